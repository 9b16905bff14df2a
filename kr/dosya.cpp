#include "kr/dosya.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kr/kr.h"
#include "kr/platform/platform.h"

#include <vector>

namespace kr::dosya {

std::filesystem::path fsyol(const QString& yol)
{
    const QByteArray u8 = yol.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u8.constData()),
                                               static_cast<std::size_t>(u8.size())));
}

QString qyol(const std::filesystem::path& yol)
{
    const std::u8string u8 = yol.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), static_cast<qsizetype>(u8.size()));
}

QString birlestir(const QString& a, const QString& b)
{
    if (a.isEmpty()) return b;
    // A folder given with either separator at its end (an install folder from the registry
    // ends with "\\") gets no second one.
    const QChar son = a.back();
    if (son == QLatin1Char('/') || son == QLatin1Char('\\') || son == QDir::separator()) return a + b;
    return a + QDir::separator() + b;
}

bool klasorde_dosya(const QString& klasor, const QString& yol)
{
    const QFileInfo bilgi(yol);
    if (!bilgi.isFile()) return false;
    const QString gercek = bilgi.canonicalFilePath();
    QString kok = QFileInfo(klasor).canonicalFilePath();
    if (gercek.isEmpty() || kok.isEmpty()) return false;
    if (!kok.endsWith(QLatin1Char('/'))) kok += QLatin1Char('/');
#ifdef Q_OS_WIN
    return gercek.startsWith(kok, Qt::CaseInsensitive);
#else
    return gercek.startsWith(kok);
#endif
}

void agaci_dolas(const QString& kok, const std::function<void(const std::filesystem::path&)>& dosya_icin)
{
    namespace fs = std::filesystem;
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

std::optional<QByteArray> varsa_oku(const QString& yol)
{
    try {
        auto icerik = platform::dosya_oku(fsyol(yol));
        if (!icerik) return std::nullopt;
        return QByteArray::fromStdString(*icerik);
    } catch (const std::system_error& e) {
        throw hata(e, yol);
    }
}

QByteArray oku(const QString& yol)
{
    auto icerik = varsa_oku(yol);
    if (!icerik) {
        std::error_code hk;
        const bool klasor = std::filesystem::is_directory(fsyol(yol), hk);
        throw dosya_hatasi(klasor ? QStringLiteral("Bir klasör, dosya değil") : QStringLiteral("Böyle bir dosya yok"),
                           yol);
    }
    return *icerik;
}

void atomik_yaz(const QString& yol, const QByteArray& bayt)
{
    try {
        platform::atomik_yaz(fsyol(yol), std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
    } catch (const std::system_error& e) {
        throw hata(e, yol);
    }
}

bool yeni_yaz(const QString& yol, const QByteArray& bayt)
{
    try {
        return platform::yeni_dosya_yaz(fsyol(yol),
                                        std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
    } catch (const std::system_error& e) {
        throw hata(e, yol);
    }
}

bool kopyala_zamanla(const QString& kaynak, const QString& hedef)
{
    try {
        return platform::kopyala_zamanla(fsyol(kaynak), fsyol(hedef));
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
