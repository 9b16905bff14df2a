/*
 * Turns Qt dates and times into fixed-width text from their numeric fields, so the locale has no
 * say, and reads one of those forms back. The longer forms are joined from tarih and saat, so a
 * change there reaches them as well.
 */
#include "kr/zaman.h"

#include <cstdlib>

namespace kr::zaman {

namespace {

QString iki(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString dort(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

QString tarih(const QDate& gun)
{
    return dort(gun.year()) + QLatin1Char('-') + iki(gun.month()) + QLatin1Char('-') + iki(gun.day());
}

QString saat(const QTime& s)
{
    return iki(s.hour()) + QLatin1Char(':') + iki(s.minute()) + QLatin1Char(':') + iki(s.second());
}

QString an(const QDateTime& a)
{
    return tarih(a.date()) + QLatin1Char('T') + saat(a.time());
}

QString an_farkli(const QDateTime& a)
{
    const int fark = a.offsetFromUtc();
    // Sign and size are split first, since dividing a negative offset would leave a minus in the
    // minutes: -12600 s gives 210 min, so "-03:30".
    const int dakika = std::abs(fark) / 60;
    return an(a) + (fark < 0 ? QLatin1Char('-') : QLatin1Char('+')) + iki(dakika / 60) + QLatin1Char(':') +
           iki(dakika % 60);
}

QString gosterilen(const QDate& gun)
{
    return iki(gun.day()) + QLatin1Char('.') + iki(gun.month()) + QLatin1Char('.') + dort(gun.year());
}

std::optional<QDate> tarih_oku(QStringView s)
{
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return std::nullopt;
    auto sayi = [&](qsizetype bas, qsizetype uzunluk) {
        int n = 0;
        for (qsizetype i = bas; i < bas + uzunluk; ++i) {
            // Compared by code, because QChar::isDigit also accepts digits of other scripts.
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int yil = sayi(0, 4), ay = sayi(5, 2), gun = sayi(8, 2);
    if (yil < 1 || ay < 0 || gun < 0 || !QDate::isValid(yil, ay, gun)) return std::nullopt;
    return QDate(yil, ay, gun);
}

}  // namespace kr::zaman
