/*
 * Loads the unit list into one JSON tree and answers each lookup by walking that tree again in
 * file order, without an index. The constructor checks just the top level and `surum`; the units
 * and kinds are checked as a lookup reaches them, so a malformed entry surfaces as an exception
 * from that lookup, not at loading. Units are handed out as copies, so callers cannot alter the
 * shared tree.
 */
#include "kr/birimler.h"

#include "kr/alan.h"
#include "kr/metin.h"
#include "kr/veri.h"

namespace kr::birimler {

namespace {

// These begin the member paths given to the checks, as in "birim listesi birimi.tr".
const QString NE = QStringLiteral("birim listesi");
const QString BNE = QStringLiteral("birim listesi birimi");

const json::Deger& birim_listesi(const json::Deger& veri)
{
    return alan::liste(alan::gerekli(veri, "birimler", NE), NE + QStringLiteral(".birimler"));
}

QString gerekli_metin(const json::Deger& b, const char* uye)
{
    return alan::metin(alan::gerekli(b, uye, BNE), BNE + QLatin1Char('.') + QLatin1String(uye));
}

}  // namespace

QString VERI()
{
    return veri::klasor();
}

QString YOL()
{
    return alan::veri_dosyasi(QStringLiteral("birimler.json"));
}

Birimler::Birimler(const QString& yol_) : yol(yol_)
{
    veri = json::oku(yol);
    alan::nesne(veri, NE);
    surum = alan::metin(alan::gerekli(veri, "surum", NE), NE + QStringLiteral(".surum"));
}

QString Birimler::tur_adi(const QString& tur, const QString& dil) const
{
    const json::Deger& turler = alan::nesne(alan::gerekli(veri, "turler", NE), NE + QStringLiteral(".turler"));
    auto it = turler.find(json::u8(tur));
    if (it == turler.end()) return tur;
    const QString tne = NE + QStringLiteral(".turler.") + tur;
    const json::Deger* ad = alan::uye(*it, json::u8(dil), tne);
    if (!ad) return tur;
    return alan::metin(*ad, tne + QLatin1Char('.') + dil);
}

std::vector<json::Deger> Birimler::turdekiler(const QStringList& turler) const
{
    std::vector<json::Deger> sonuc;
    // A unit without a text `tur` throws here, even when `turler` is empty.
    for (const auto& b : birim_listesi(veri))
        if (turler.contains(gerekli_metin(b, "tur"))) sonuc.push_back(b);
    return sonuc;
}

std::optional<json::Deger> Birimler::bul(const QString& yazim) const
{
    const QString aranan = metin::kucuk(metin::kirp(yazim));
    if (aranan.isEmpty()) return std::nullopt;
    for (const auto& b : birim_listesi(veri)) {
        // Units are checked up to the first match: a broken one throws if it stands before the
        // match and goes unnoticed after it.
        QStringList adaylar = {gerekli_metin(b, "anahtar"), gerekli_metin(b, "tr"), gerekli_metin(b, "en")};
        for (const char* uye : {"tr_ad", "en_ad", "kod"}) adaylar << alan::secimli_metin(b, uye, BNE);
        if (const json::Deger* y = alan::secimli_liste(b, "yazimlar", BNE))
            adaylar << alan::metin_listesi(*y, BNE + QStringLiteral(".yazimlar"));
        for (const QString& aday : adaylar)
            if (!aday.isEmpty() && metin::kucuk(aday) == aranan) return b;
    }
    return std::nullopt;
}

std::optional<json::Deger> Birimler::birim(const QString& anahtar) const
{
    // More lenient than bul(): an absent or null list gives none, and units without a text
    // `anahtar` are passed over.
    const auto it = veri.find("birimler");
    if (it == veri.end() || it->is_null()) return std::nullopt;
    for (const auto& b : alan::liste(*it, NE + QStringLiteral(".birimler"))) {
        const json::Deger* a = alan::uye(b, "anahtar", BNE);
        if (!a || !a->is_string() || json::q(a->get_ref<const std::string&>()) != anahtar) continue;
        // Called for the check alone, the result dropped: the caller may rely on a text `tr`.
        gerekli_metin(b, "tr");
        alan::secimli_metin(b, "tr_ad", BNE);
        return b;
    }
    return std::nullopt;
}

const Birimler& ortak()
{
    static alan::Ortak<Birimler> _ORTAK;
    return _ORTAK.al();
}

}  // namespace kr::birimler
