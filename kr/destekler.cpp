#include "kr/destekler.h"

#include <QDir>

#include "kr/alan.h"
#include "kr/veri.h"

namespace kr::destekler {

QString VERI()
{
    return veri::klasor();
}

QString DOSYA()
{
    return QDir(VERI()).filePath(QStringLiteral("destekler.json"));
}

Destekler::Destekler(const QString& yol_) : yol(yol_.isEmpty() ? DOSYA() : yol_)
{
    veri = json::oku(yol);
    alan::nesne(veri, QStringLiteral("destek verisi"));
    alan::bicim_denetle(veri, BICIM, QStringLiteral("destekler"));
    surum = alan::gerekli(veri, "surum", QStringLiteral("destek verisi"));
}

QString Destekler::genel_uyari() const { return {}; }
std::vector<json::Deger> Destekler::asamalar() const { return {}; }
QString Destekler::asama_adi(const QString& kod) const { return kod; }
std::vector<json::Deger> Destekler::ozel_gruplar() const { return {}; }
QString Destekler::durum_aciklamasi(const QString&) const { return {}; }
std::vector<json::Deger> Destekler::kayitlar() const { return {}; }
std::optional<json::Deger> Destekler::kayit(const QString&) const { return std::nullopt; }
QStringList Destekler::ozel_kodlari(const json::Deger&) const { return {}; }
bool Destekler::sizin_icin(const json::Deger&, const QStringList&) const { return false; }
std::vector<json::Deger> Destekler::liste(const std::optional<QString>&, const QStringList&) const { return {}; }

bool eskimis(const json::Deger&, std::optional<QDate>) { return true; }

const Destekler& ortak()
{
    static alan::Ortak<Destekler> _ORTAK;
    return _ORTAK.al();
}

}  // namespace kr::destekler
