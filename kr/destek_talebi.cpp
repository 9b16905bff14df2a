/*
 * Builds the address of a support page, with a query carrying the program's version and the
 * Windows build. Both texts pass through a filter that drops disallowed characters and caps the
 * length, then each value is form-encoded as it joins the query. The Windows build is read from
 * the platform only when the caller gives none. No state is kept between calls.
 */
#include "kr/destek_talebi.h"

#include <QByteArray>

#include <charconv>
#include <utility>

#include "kr/metin.h"
#include "kr/platform/platform.h"

namespace kr::destek_talebi {

namespace {

constexpr qsizetype SURUM_SINIRI = 30;
constexpr qsizetype WINDOWS_SINIRI = 40;

// application/x-www-form-urlencoded of one text, from its UTF-8 bytes.
void kodla(QByteArray& cikti, const QString& metin)
{
    static constexpr char ONALTI[] = "0123456789ABCDEF";
    for (const char ch : metin.toUtf8()) {
        // Bytes above 0x7F must be unsigned here, or the shift below could give a negative index:
        // "ç" is C3 A7 in UTF-8 and becomes "%C3%A7".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-') {
            cikti += static_cast<char>(c);
        } else if (c == ' ') {
            cikti += '+';
        } else {
            cikti += '%';
            cikti += ONALTI[c >> 4];
            cikti += ONALTI[c & 0x0F];
        }
    }
}

}  // namespace

bool _izinsiz(char32_t c)
{
    if (c == U'_') return true;
    if (c == U'.' || c == U' ' || c == U'(' || c == U')' || c == U'-') return false;
    return !metin::harf_ya_da_rakam(c);
}

QString windows_yapisi()
{
    return _yapi_metni(platform::windows_surumu());
}

// Joins the three numbers with dots, so {10, 0, 19045} gives "10.0.19045"; an absent version gives
// an empty text.
QString _yapi_metni(const std::optional<std::array<unsigned, 3>>& surum)
{
    if (!surum) return {};
    QString sonuc;
    for (std::size_t i = 0; i < surum->size(); ++i) {
        char tampon[16];
        const auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, (*surum)[i]);
        if (hata != std::errc()) return {};
        if (i) sonuc += QLatin1Char('.');
        sonuc += QString::fromLatin1(tampon, static_cast<qsizetype>(son - tampon));
    }
    return sonuc;
}

// `sinir` counts the characters kept, not those read: dropped ones use up none of it, and a
// surrogate pair counts as one.
QString _temiz(const QString& deger, qsizetype sinir)
{
    QString sonuc;
    qsizetype adet = 0;
    for (qsizetype i = 0; i < deger.size() && adet < sinir; ++i) {
        char32_t c = deger[i].unicode();
        qsizetype genislik = 1;
        if (deger[i].isHighSurrogate() && i + 1 < deger.size() && deger[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(deger[i], deger[i + 1]);
            genislik = 2;
        } else if (deger[i].isSurrogate()) {
            continue;  // a lone half of a pair is no character at all
        }
        if (!_izinsiz(c)) {
            sonuc += deger.mid(i, genislik);
            ++adet;
        }
        // Steps over the pair's second half, kept or not; the loop adds the other step.
        i += genislik - 1;
    }
    return sonuc;
}

QString adres(const QString& surum, const std::optional<QString>& windows, const QString& dil)
{
    // A given but empty `windows` stays empty, and its key is still sent.
    const std::pair<const char*, QString> ciftler[] = {
        {"urun", URUN},
        {"surum", _temiz(surum, SURUM_SINIRI)},
        {"windows", _temiz(windows ? *windows : windows_yapisi(), WINDOWS_SINIRI)},
        {"kaynak", QStringLiteral("program")},
    };
    QByteArray sorgu;
    for (const auto& [anahtar, deger] : ciftler) {
        if (!sorgu.isEmpty()) sorgu += '&';
        sorgu += anahtar;
        sorgu += '=';
        kodla(sorgu, deger);
    }
    QString sonuc = KOK;
    if (dil == QLatin1String("en")) sonuc += QStringLiteral("en/");
    // The encoded query is pure ASCII, so Latin-1 loses nothing.
    return sonuc + QLatin1Char('?') + QString::fromLatin1(sorgu);
}

}  // namespace kr::destek_talebi
