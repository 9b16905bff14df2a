#include "kr/dosya.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "kr/kr.h"
#include "kr/platform/platform.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kr::dosya {

std::filesystem::path fsyol(const QString& yol)
{
    const QByteArray u8 = yol.toUtf8();
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(u8.constData()), static_cast<std::size_t>(u8.size())));
}

QString qyol(const std::filesystem::path& yol)
{
    const std::u8string u8 = yol.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), static_cast<qsizetype>(u8.size()));
}

std::optional<QString> kesin_qyol(const std::filesystem::path& yol)
{
    try {
        QString metin = qyol(yol);
        if (fsyol(metin) == yol) return metin;
    } catch (const std::exception&) {
        // A name the platform cannot even convert (a lone surrogate on Windows).
    }
    return std::nullopt;
}

QString birlestir(const QString& a, const QString& b)
{
    // Qt hands out paths with "/", the system and the registry with "\\" (on Windows): a
    // joined path is in the platform's one form throughout, as the user reads it.
    if (a.isEmpty()) return QDir::toNativeSeparators(b);
    // A folder given with either separator at its end (an install folder from the registry
    // ends with "\\") gets no second one.
    const QChar son = a.back();
    if (son == QLatin1Char('/') || son == QLatin1Char('\\') || son == QDir::separator())
        return QDir::toNativeSeparators(a + b);
    return QDir::toNativeSeparators(a + QDir::separator() + b);
}

namespace {

// True when the real path of the regular file `yol` begins with the folder `kok`.
bool gercek_yolu_altinda(const QString& yol, QString kok)
{
    const QFileInfo bilgi(yol);
    if (!bilgi.isFile()) return false;
    const QString gercek = bilgi.canonicalFilePath();
    if (gercek.isEmpty() || kok.isEmpty()) return false;
    if (!kok.endsWith(QLatin1Char('/'))) kok += QLatin1Char('/');
#ifdef Q_OS_WIN
    return gercek.startsWith(kok, Qt::CaseInsensitive);
#else
    return gercek.startsWith(kok);
#endif
}

DosyaHatasi sinir_hatasi(qint64 en_cok, const QString& yol)
{
    return dosya_hatasi(QStringLiteral("Dosya çok büyük (en çok %1 MB)").arg(en_cok / (1024 * 1024)), yol);
}

}  // namespace

bool klasorde_dosya(const QString& klasor, const QString& yol)
{
    return gercek_yolu_altinda(yol, QFileInfo(klasor).canonicalFilePath());
}

bool alt_klasorde_dosya(const QString& ust, const QString& ad, const QString& yol)
{
    // The real path of the parent and the literal name: a sub-folder that is a link leads
    // somewhere else and never passes, wherever that is.
    QString gercek_ust = QFileInfo(ust).canonicalFilePath();
    if (gercek_ust.isEmpty()) return false;
    if (!gercek_ust.endsWith(QLatin1Char('/'))) gercek_ust += QLatin1Char('/');
    return gercek_yolu_altinda(yol, gercek_ust + ad);
}

bool baglanti_mi(const QString& yol)
{
    return platform::baglanti_mi(fsyol(yol));
}

bool gercek_klasor_mu(const QString& yol)
{
    return QFileInfo(yol).isDir() && !baglanti_mi(yol);
}

void agaci_dolas(const QString& kok, const std::function<void(const std::filesystem::path&)>& dosya_icin)
{
    namespace fs = std::filesystem;
    if (platform::baglanti_mi(fsyol(kok))) return;
    std::vector<fs::path> bekleyen{fsyol(kok)};
    while (!bekleyen.empty()) {
        const fs::path klasor = std::move(bekleyen.back());
        bekleyen.pop_back();
        std::error_code hk;
        fs::directory_iterator it(klasor, fs::directory_options::skip_permission_denied, hk);
        for (; !hk && it != fs::directory_iterator(); it.increment(hk)) {
            std::error_code hk2;
            const bool klasor_mu = fs::is_directory(it->status(hk2));
            if (platform::baglanti_mi(it->path())) {
                if (!klasor_mu) dosya_icin(it->path());
            } else if (klasor_mu) {
                bekleyen.push_back(it->path());
            } else {
                dosya_icin(it->path());
            }
        }
    }
}

QString kullanici_klasoru()
{
    return birlestir(qyol(platform::kullanici_klasoru()), TEKNIK_AD);
}

DosyaHatasi hata(const std::system_error& e, const QString& yol)
{
    // The platform names the path its operation failed on (the source or the target of a copy).
    if (const auto* y = dynamic_cast<const platform::YolHatasi*>(&e); y && !y->yol().empty())
        return dosya_hatasi(e.code(), qyol(y->yol()));
    return dosya_hatasi(e.code(), yol);
}

std::optional<QByteArray> varsa_oku(const QString& yol, qint64 en_cok)
{
    try {
        auto icerik = platform::dosya_oku(fsyol(yol), static_cast<std::uint64_t>(en_cok));
        if (!icerik) return std::nullopt;
        return QByteArray::fromStdString(*icerik);
    } catch (const platform::SinirHatasi&) {
        throw sinir_hatasi(en_cok, yol);
    } catch (const std::system_error& e) {
        throw hata(e, yol);
    }
}

std::optional<QString> kesin_ad(const platform::KlasorOkuyucu::Ad& ad)
{
#ifdef Q_OS_WIN
    return kesin_qyol(std::filesystem::path(ad));
#else
    // The bytes turn back into themselves exactly when they are UTF-8. Bytes that are not
    // come out as U+FFFD: without one the name is good, and only a name with one (in its own
    // right or not) is written back to be compared.
    QString metin = QString::fromUtf8(ad.data(), static_cast<qsizetype>(ad.size()));
    if (!metin.contains(QChar::ReplacementCharacter)) return metin;
    const QByteArray geri = metin.toUtf8();
    if (std::string_view(geri.constData(), static_cast<std::size_t>(geri.size())) == std::string_view(ad)) return metin;
    return std::nullopt;
#endif
}

AltDosyaOkuyucu::AltDosyaOkuyucu(const QString& klasor) : _klasor(klasor)
{
    try {
        _okuyucu = std::make_unique<platform::KlasorOkuyucu>(fsyol(klasor));
    } catch (const std::system_error& e) {
        throw dosya_hatasi(e.code(), klasor);
    }
}

std::vector<AltDosyaOkuyucu::Ad> AltDosyaOkuyucu::adlar() const
{
    try {
        return _okuyucu->adlar();
    } catch (const std::system_error& e) {
        throw dosya_hatasi(e.code(), _klasor);
    }
}

std::optional<std::size_t> AltDosyaOkuyucu::oku(const Ad& ad, const Ad& dosya, const std::function<QString()>& yol,
                                                std::vector<char>& tampon, std::size_t dolgu, qint64 en_cok) const
{
    try {
        return _okuyucu->oku(ad, dosya, tampon, static_cast<std::uint64_t>(en_cok), dolgu);
    } catch (const platform::SinirHatasi&) {
        throw sinir_hatasi(en_cok, yol());
    } catch (const std::system_error& e) {
        throw dosya_hatasi(e.code(), yol());
    }
}

QByteArray oku(const QString& yol, qint64 en_cok)
{
    auto icerik = varsa_oku(yol, en_cok);
    if (!icerik) {
        // What stands there instead, by a look that opens nothing (links followed).
        namespace fs = std::filesystem;
        std::error_code hk;
        const fs::file_status durum = fs::status(fsyol(yol), hk);
        if (fs::is_directory(durum)) throw dosya_hatasi(QStringLiteral("Bir klasör, dosya değil"), yol);
        if (fs::exists(durum)) throw dosya_hatasi(QStringLiteral("Normal bir dosya değil"), yol);
        throw dosya_hatasi(QStringLiteral("Böyle bir dosya yok"), yol);
    }
    return *icerik;
}

QString benzersiz_ek()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

bool benzersiz_ek_mi(QStringView ek)
{
    return ek.size() == 16 && std::all_of(ek.begin(), ek.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

void eski_gecicileri_sil(const QString& klasor, const std::function<bool(const QString&)>& ad_uyar,
                         std::chrono::seconds omur)
{
    namespace fs = std::filesystem;
    std::error_code hk;
    fs::directory_iterator it(fsyol(klasor.isEmpty() ? QStringLiteral(".") : klasor), hk);
    const auto sinir = fs::file_time_type::clock::now() - omur;
    for (; !hk && it != fs::directory_iterator(); it.increment(hk)) {
        const auto ad = kesin_qyol(it->path().filename());
        if (!ad || !ad_uyar(*ad)) continue;
        std::error_code hk2;
        if (!fs::is_regular_file(it->symlink_status(hk2)) || platform::baglanti_mi(it->path())) continue;
        const auto degisme = fs::last_write_time(it->path(), hk2);
        if (!hk2 && (omur.count() == 0 || degisme < sinir)) fs::remove(it->path(), hk2);
    }
}

void atomik_yaz(const QString& yol, const QByteArray& bayt, std::chrono::seconds omur)
{
    if (bayt.size() > EN_BUYUK_VERI) throw sinir_hatasi(EN_BUYUK_VERI, yol);
    const std::filesystem::path hedef = fsyol(yol);
    const QString ad = qyol(hedef.filename());
    try {
        // Each write has a temporary file of its own: two writers of one file (the program
        // started twice, a sibling program) never touch each other's.
        bool yazildi = false;
        for (int deneme = 0; !yazildi && deneme < 100; ++deneme) {
            const QString gecici = yol + QLatin1Char('.') + benzersiz_ek() + QStringLiteral(".tmp");
            yazildi = platform::atomik_yaz(hedef, fsyol(gecici),
                                           std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
        }
        if (!yazildi) throw dosya_hatasi(QStringLiteral("Geçici dosya için boş bir ad bulunamadı"), yol);
    } catch (const platform::SaltOkunurHatasi&) {
        throw dosya_hatasi(QStringLiteral("Dosya salt okunur"), yol);
    } catch (const std::system_error& e) {
        // The user knows the file, not its temporary name: every failure names the target.
        throw dosya_hatasi(e.code(), yol);
    }
    // "<name>.<unique>.tmp"
    const QString onek = ad + QLatin1Char('.'), sonek = QStringLiteral(".tmp");
    eski_gecicileri_sil(
        qyol(hedef.parent_path()),
        [&](const QString& aday) {
            return aday.size() == onek.size() + 16 + sonek.size() && aday.startsWith(onek) && aday.endsWith(sonek) &&
                   benzersiz_ek_mi(QStringView(aday).sliced(onek.size(), 16));
        },
        omur);
}

bool yeni_yaz(const QString& yol, const QByteArray& bayt, const QString& bildirilen)
{
    try {
        return platform::yeni_dosya_yaz(fsyol(yol),
                                        std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
    } catch (const std::system_error& e) {
        if (!bildirilen.isEmpty()) throw dosya_hatasi(e.code(), bildirilen);
        throw hata(e, yol);
    }
}

platform::Tasima ustune_yazmadan_tasi(const QString& kaynak, const QString& hedef)
{
    try {
        return platform::ustune_yazmadan_tasi(fsyol(kaynak), fsyol(hedef));
    } catch (const std::system_error& e) {
        // The name being given, which the user knows, also when the source failed.
        throw dosya_hatasi(e.code(), hedef);
    }
}

platform::Kopyalama kopyala_zamanla(const QString& kaynak, const QString& hedef, qint64 en_cok)
{
    try {
        return platform::kopyala_zamanla(fsyol(kaynak), fsyol(hedef), static_cast<std::uint64_t>(en_cok));
    } catch (const std::system_error& e) {
        throw hata(e, hedef);
    }
}

void klasor_olustur(const QString& yol)
{
    std::error_code hk;
    std::filesystem::create_directories(fsyol(yol), hk);
    if (hk) throw dosya_hatasi(hk, yol);
    // create_directories is content with an existing entry of any kind: a plain file
    // standing at the path is an error here.
    if (!QFileInfo(yol).isDir()) throw dosya_hatasi(QStringLiteral("Klasör oluşturulamadı (yolda bir dosya var)"), yol);
}

}  // namespace kr::dosya
