#include "kr/birimler.h"

#include <QDir>

#include "kr/alan.h"
#include "kr/veri.h"

namespace kr::birimler {

QString VERI()
{
    return veri::klasor();
}

QString YOL()
{
    return QDir(VERI()).filePath(QStringLiteral("birimler.json"));
}

Birimler::Birimler(const QString& yol_) : yol(yol_)
{
    veri = json::oku(yol);
    alan::nesne(veri, QStringLiteral("birim listesi"));
    surum = alan::metin(alan::gerekli(veri, "surum", QStringLiteral("birim listesi")), QStringLiteral("birim listesi.surum"));
}

QString Birimler::tur_adi(const QString& tur, const QString&) const { return tur; }
std::vector<json::Deger> Birimler::turdekiler(const QStringList&) const { return {}; }
std::optional<json::Deger> Birimler::bul(const QString&) const { return std::nullopt; }
std::optional<json::Deger> Birimler::birim(const QString&) const { return std::nullopt; }

const Birimler& ortak()
{
    static alan::Ortak<Birimler> _ORTAK;
    return _ORTAK.al();
}

}  // namespace kr::birimler
