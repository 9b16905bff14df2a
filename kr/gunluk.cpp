#include "kr/gunluk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/kilit.h"
#include "kr/kr.h"
#include "kr/platform/platform.h"
#include "kr/zaman.h"

namespace kr::gunluk {

std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };

namespace {

#ifdef Q_OS_WIN
const QString SATIR_SONU = QStringLiteral("\r\n");
#else
const QString SATIR_SONU = QStringLiteral("\n");
#endif

const QString BILGI = QStringLiteral("BİLGİ");
const QString UYARI = QStringLiteral("UYARI");
const QString HATA = QStringLiteral("HATA");

struct SeyrekKayit {
    QString olay;
    QString ayrinti;
    double zaman;
    qint64 sayi;
};

std::unique_ptr<platform::EkDosya> _isleyici;
QList<SeyrekKayit> _seyrek;
QHash<QPair<QString, QString>, qsizetype> _seyrek_dizini;  // (event, detail) to its place in _seyrek
// The open day's file does not end with a line end: a record was cut short (a full disk,
// a file-size limit), by this run or an earlier one.
bool _yarim = false;
QString _acik_yol;  // the open day's file
// Every record and the tables behind them: the lock's thread and the saves' workers report
// too, beside the GUI thread.
std::recursive_mutex _m;

QString zaman_metni()
{
    return zaman::saat(saat().time());
}

QByteArray satir_sonlari(const QString& metin)
{
    QString s = metin;
    if (SATIR_SONU != QLatin1String("\n")) s.replace(QLatin1Char('\n'), SATIR_SONU);
    return s.toUtf8();
}

// True when the file at `yol` is empty, missing or ends with a line end: a record written
// now starts on a line of its own.
bool satir_basinda(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return true;
    char son = '\n';
    return !f.seek(f.size() - 1) || !f.getChar(&son) || son == '\n';
}

// One record's bytes, on a fresh line after a torn one.
QByteArray kayit_baytlari(const QString& metin, bool yarim)
{
    return satir_sonlari((yarim ? QStringLiteral("\n") : QString()) + metin + QLatin1Char('\n'));
}

void kayit(const QString& seviye, const QString& metin)
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    if (!_isleyici) return;
    const QByteArray bayt =
        kayit_baytlari(zaman_metni() + QStringLiteral(" | ") + seviye + QStringLiteral(" | ") + metin, _yarim);
    // One write per record, unbuffered; a record that cannot be written (a full disk) is
    // lost and the caller goes on. A part of it may have reached the file: the next record
    // then begins with a line end of its own, instead of continuing the torn line.
    if (_isleyici->yaz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size()))))
        _yarim = false;
    else
        _yarim = !satir_basinda(_acik_yol);
}

QString sondaki_bosluksuz(QString s)
{
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// A name that counts for pruning: ".log" at its end and a calendar date in its first
// ten characters, earlier than the limit.
bool eski_gun_dosyasi(const QString& ad, const QDate& sinir)
{
    if (!ad.endsWith(QLatin1String(".log"))) return false;
    const auto gun = zaman::tarih_oku(QStringView(ad).left(10));
    return gun && *gun < sinir;
}

void buda()
{
    const QString yer = klasor();
    const QDate sinir = saat().date().addDays(-SAKLA_GUN);
    std::error_code hk;
    std::filesystem::directory_iterator it(dosya::fsyol(yer), hk);
    if (hk) throw dosya_hatasi(hk, yer);
    for (; it != std::filesystem::directory_iterator(); it.increment(hk)) {
        if (hk) break;
        const QString ad = dosya::qyol(it->path().filename());
        if (!eski_gun_dosyasi(ad, sinir)) continue;
        // A folder stays. A link named like a day file goes like one: removing it leaves
        // what it points to untouched. A failure (a day file another run holds open on
        // Windows) leaves the entry in place.
        std::error_code hk2;
        if (platform::baglanti_mi(it->path()) || !it->is_directory(hk2)) std::filesystem::remove(it->path(), hk2);
    }
}

QString acilis_ayrintisi()
{
    QString windows;
    if (auto s = platform::windows_surumu())
        windows = QStringLiteral("%1.%2.%3").arg((*s)[0]).arg((*s)[1]).arg((*s)[2]);
    return AD + QLatin1Char(' ') + SURUM + QStringLiteral(" · ") +
           (DERLENMIS ? QStringLiteral("derlenmiş") : QStringLiteral("kaynak")) + QStringLiteral(" · pid ") +
           QString::number(platform::surec_kimligi()) + QStringLiteral(" · Windows ") + windows +
           QStringLiteral(" · Qt ") + QString::fromLatin1(qVersion());
}

double monoton_saniye()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

QString klasor()
{
    const QString ortam = qEnvironmentVariable("VQ_KIRESTA_GUNLUK");
    if (!ortam.isEmpty()) return ortam;
    return dosya::birlestir(dosya::kullanici_klasoru(), QStringLiteral("gunluk"));
}

QString dosya_yolu(std::optional<QDate> gun)
{
    const QDate g = gun.value_or(saat().date());
    return dosya::birlestir(klasor(), zaman::tarih(g) + QStringLiteral(".log"));
}

bool acik()
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    return _isleyici != nullptr;
}

QString kur()
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    if (_isleyici) return dosya_yolu();
    dosya::klasor_olustur(klasor());
    buda();
    const QString yol = dosya_yolu();
    try {
        _isleyici = std::make_unique<platform::EkDosya>(dosya::fsyol(yol));
    } catch (const std::system_error& e) {
        throw dosya::hata(e, yol);
    }
    _acik_yol = yol;
    // An earlier run's last record may have been cut short.
    _yarim = !satir_basinda(yol);
    kilit::bildirimi_kur([](const QString& olay, const QString& ayrinti) { uyari(olay, ayrinti); });
    bilgi(QStringLiteral("Açıldı"), acilis_ayrintisi());
    return yol;
}

void kapat()
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    if (!_isleyici) return;
    for (const auto& k : _seyrek)
        if (k.sayi > 0)
            bilgi(k.olay, k.ayrinti + QStringLiteral(" · arada yazılmayan ") + QString::number(k.sayi) +
                              QStringLiteral(" tekrar (kapanış)"));
    _seyrek.clear();
    _seyrek_dizini.clear();
    bilgi(QStringLiteral("Kapandı"));
    _isleyici.reset();
}

QString _satir(const QString& olay, const QString& ayrinti)
{
    return ayrinti.isEmpty() ? olay : olay + QStringLiteral(" | ") + ayrinti;
}

void bilgi(const QString& olay, const QString& ayrinti)
{
    kayit(BILGI, _satir(olay, ayrinti));
}

void uyari(const QString& olay, const QString& ayrinti)
{
    kayit(UYARI, _satir(olay, ayrinti));
}

void hata(const QString& olay, const std::exception* ex, const QString& ayrinti)
{
    QString metin = _satir(olay, ayrinti);
    if (ex) metin += QLatin1Char('\n') + sondaki_bosluksuz(hata_izi(*ex));
    kayit(HATA, metin);
}

namespace {

bool seyrek_kayit(const QString& seviye, const QString& olay, const QString& ayrinti, double aralik,
                  std::optional<double> simdi)
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    const double su_an = simdi.value_or(monoton_saniye());
    // Found through an index: a caller may keep many pairs (one per unreadable idea file).
    const auto it = _seyrek_dizini.constFind({olay, ayrinti});
    SeyrekKayit* k = it == _seyrek_dizini.cend() ? nullptr : &_seyrek[*it];
    if (k && su_an - k->zaman < aralik) {
        ++k->sayi;
        return false;
    }
    const qint64 n = k ? k->sayi : 0;
    kayit(seviye, _satir(olay, n == 0 ? ayrinti
                                      : ayrinti + QStringLiteral(" · arada yazılmayan ") + QString::number(n) +
                                            QStringLiteral(" tekrar")));
    if (k) {
        k->zaman = su_an;
        k->sayi = 0;
    } else {
        _seyrek_dizini.insert({olay, ayrinti}, _seyrek.size());
        _seyrek.append({olay, ayrinti, su_an, 0});
    }
    return true;
}

}  // namespace

bool seyrek(const QString& olay, const QString& ayrinti, double aralik, std::optional<double> simdi)
{
    return seyrek_kayit(BILGI, olay, ayrinti, aralik, simdi);
}

bool seyrek_uyari(const QString& olay, const QString& ayrinti, double aralik, std::optional<double> simdi)
{
    return seyrek_kayit(UYARI, olay, ayrinti, aralik, simdi);
}

QString beklenmeyen(const QString& tur, const QString& deger, const QString& iz)
{
    const std::lock_guard<std::recursive_mutex> g(_m);
    const QString baslik = QStringLiteral("Beklenmeyen hata | ") + tur + QStringLiteral(": ") + deger;
    const QString izm = sondaki_bosluksuz(iz);
    if (_isleyici) {
        kayit(HATA, baslik + QLatin1Char('\n') + izm);
        return klasor();
    }
    try {
        dosya::klasor_olustur(klasor());
        const QString yol = dosya_yolu();
        const QByteArray bayt = kayit_baytlari(
            zaman_metni() + QStringLiteral(" | HATA | ") + baslik + QLatin1Char('\n') + izm, !satir_basinda(yol));
        std::unique_ptr<platform::EkDosya> f;
        try {
            f = std::make_unique<platform::EkDosya>(dosya::fsyol(yol));
        } catch (const std::system_error& e) {
            throw dosya::hata(e, yol);
        }
        if (!f->yaz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size()))))
            throw dosya_hatasi(QStringLiteral("Günlüğe yazılamadı"), yol);
    } catch (const DosyaHatasi&) {
        platform::akisa_yaz(true, (izm + QLatin1Char('\n')).toStdString());
    }
    return klasor();
}

QString beklenmeyen(std::exception_ptr hata)
{
    try {
        std::rethrow_exception(hata);
    } catch (const std::exception& e) {
        return beklenmeyen(hata_turu(e), hata_mesaji(e), hata_izi(e));
    } catch (...) {
        const QString tur = QStringLiteral("bilinmeyen hata");
        return beklenmeyen(tur, QString(), tur + QStringLiteral(": "));
    }
}

}  // namespace kr::gunluk
