#include "kr/kurulu.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "kr/alan.h"
#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/metin.h"
#include "kr/platform/platform.h"

namespace kr::kurulu {

namespace {

// A member of the desktop record as text; "" when absent or null.
QString uye_metni(const json::Deger& kayit, const char* ad)
{
    auto it = kayit.find(ad);
    if (it == kayit.end() || it->is_null()) return {};
    if (!it->is_string())
        throw BicimHatasi(QStringLiteral("masaustu.") + QLatin1String(ad) + QStringLiteral(" metin değil"));
    return json::q(it->get<std::string>());
}

// The registry's program file must name a file below the install folder: no absolute
// path, no drive or stream (":"), no ".." step. Anything else could make a registry
// entry that we do not control point us at an arbitrary program.
bool goreli_ve_icerde(const QString& exe)
{
    if (exe.isEmpty() || exe.startsWith(QLatin1Char('/')) || exe.startsWith(QLatin1Char('\\')) ||
        exe.contains(QLatin1Char(':')))
        return false;
    static const QRegularExpression ayirici(QStringLiteral("[/\\\\]"));
    for (const QString& parca : exe.split(ayirici))
        if (parca == QStringLiteral("..")) return false;
    return true;
}

}  // namespace

Kurulu::Kurulu(QString yer_, QString surum_, QString exe_, QString kaynak_)
    : yer(std::move(yer_)), surum(std::move(surum_)), exe(std::move(exe_)), kaynak(std::move(kaynak_))
{
}

QString Kurulu::metin() const
{
    return QStringLiteral("Kurulu(") + metin::tirnakla(exe) + QStringLiteral(", ") + metin::tirnakla(surum) +
           QStringLiteral(", ") + kaynak + QLatin1Char(')');
}

std::optional<Degerler> kayit_oku(const QString& kok, const QString& yol, int bit)
{
    platform::Kovan kovan;
    if (kok == QStringLiteral("HKLM"))
        kovan = platform::Kovan::Makine;
    else if (kok == QStringLiteral("HKCU"))
        kovan = platform::Kovan::Kullanici;
    else
        throw AnahtarHatasi(QStringLiteral("Bilinmeyen kayıt kökü: '") + kok + QLatin1Char('\''));
    std::vector<std::string> adlar;
    for (const QString& ad : DEGERLER) adlar.push_back(json::u8(ad));
    const auto okunan = platform::kayit_degerleri(
        kovan, bit == 64 ? platform::Gorunum::Bit64 : platform::Gorunum::Bit32, json::u8(yol), adlar);
    if (!okunan) return std::nullopt;
    Degerler sonuc;
    for (const auto& [ad, deger] : *okunan) sonuc.insert(json::q(ad), json::q(deger));
    return sonuc;
}

std::optional<Kurulu> bul(const std::optional<json::Deger>& masaustu, const Okuyucu& okuyucu)
{
    // No record, or an empty one ([], "", {}): nothing to look up, the registry is not read.
    if (!masaustu || alan::bos(&*masaustu)) return std::nullopt;
    if (!masaustu->is_object()) throw BicimHatasi(QStringLiteral("masaustu bir nesne değil"));
    const QString appid = uye_metni(*masaustu, "appid");
    const QString exe = uye_metni(*masaustu, "exe");
    if (appid.isEmpty() || exe.isEmpty()) return std::nullopt;
    if (!goreli_ve_icerde(exe)) return std::nullopt;

    const QString yol = KALDIRMA + QLatin1Char('\\') + appid + QStringLiteral("_is1");
    for (const Yer& yer : YERLER) {
        const std::optional<Degerler> d = okuyucu(yer.kok, yol, yer.bit);
        if (!d || d->isEmpty()) continue;
        const QString konum = d->value(QStringLiteral("InstallLocation"));
        if (konum.isEmpty()) continue;
        const QString program = dosya::birlestir(konum, exe);
        // An entry whose program was deleted by hand (or points outside its folder) does not count.
        if (!dosya::klasorde_dosya(konum, program)) continue;
        return Kurulu(konum, d->value(QStringLiteral("DisplayVersion")), program,
                      yer.bit == 64 ? yer.kok : yer.kok + QStringLiteral(" 32 bit"));
    }
    return std::nullopt;
}

void ac(const QString& exe, const QStringList& argumanlar)
{
    std::vector<std::string> liste;
    liste.reserve(static_cast<std::size_t>(argumanlar.size()));
    for (const QString& a : argumanlar) liste.push_back(json::u8(a));
    try {
        platform::ayrik_baslat(dosya::fsyol(exe), liste);
    } catch (const std::system_error& e) {
        throw dosya::hata(e, exe);
    }
}

Bulucu varsayilan_bulucu()
{
    return [](const std::optional<json::Deger>& masaustu) { return bul(masaustu); };
}

Acici varsayilan_acici()
{
    return [](const QString& exe, const QStringList& argumanlar) { ac(exe, argumanlar); };
}

Bulucu hic_bulmayan()
{
    return [](const std::optional<json::Deger>&) { return std::optional<Kurulu>(); };
}

Acici hic_acmayan()
{
    return [](const QString&, const QStringList&) {};
}

}  // namespace kr::kurulu
