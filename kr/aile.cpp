/*
 * Loads the product registry from disk on first use, keeps it as one cached JSON value and answers
 * lookups from it. sicil() probes the candidate files and lets sicil_denetle check the one it
 * reads before it is kept. urun_kaydi then finds a record by key, and the name, status, site and
 * slogan lookups take their members from that record. References and pointers into the cache hold
 * only until the hook registered with veri clears it; the next call then reads the disk again.
 */
#include "kr/aile.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "kr/alan.h"
#include "kr/metin.h"
#include "kr/veri.h"

namespace kr::aile {

namespace {

const QString NE = QStringLiteral("aile sicili");
const QString UNE = QStringLiteral("aile sicili ürünü");

json::Deger bos_sicil()
{
    return json::Deger{{"urunler", json::Deger::array()}, {"durum_adlari", json::Deger::object()}};
}

// Called for the exceptions alone, so the returned texts are dropped: an absent or null member
// passes, one of another kind raises BicimHatasi.
void metinler(const json::Deger& d, std::initializer_list<const char*> uyeler, const QString& ne)
{
    for (const char* u : uyeler) alan::secimli_metin(d, u, ne);
}

// The whole form, checked once when the file is read: every function below and every page
// that reads the product records directly can then take each member as the kind it expects.
void sicil_denetle(const json::Deger& s)
{
    alan::nesne(s, NE);
    if (const json::Deger* urunler = alan::secimli_liste(s, "urunler", NE)) {
        for (const auto& u : *urunler) {
            alan::nesne(u, UNE);
            metinler(u, {"anahtar", "ad", "durum", "tanim_tr"}, UNE);
            // secimli_metin adds the member's name to the prefix, so a numeric `adres` is reported
            // as "aile sicili ürünü.site.adres".
            if (const json::Deger* site = alan::secimli_nesne(u, "site", UNE))
                alan::secimli_metin(*site, "adres", UNE + QStringLiteral(".site"));
            // Languages are free keys, so the values are checked whatever their key. A null slogan
            // is refused here, unlike a null optional member, because alan::metin accepts texts
            // only.
            if (const json::Deger* slogan = alan::secimli_nesne(u, "slogan", UNE))
                for (const auto& [dil, metin] : slogan->items()) alan::metin(metin, UNE + QStringLiteral(".slogan"));
            if (const json::Deger* m = alan::secimli_nesne(u, "masaustu", UNE))
                metinler(*m, {"appid", "exe", "iss", "proje_secenegi"}, UNE + QStringLiteral(".masaustu"));
        }
    }
    if (const json::Deger* d = alan::secimli_nesne(s, "durum_adlari", NE))
        for (const auto& [anahtar, ad] : d->items()) alan::metin(ad, NE + QStringLiteral(".durum_adlari"));
}

std::unique_ptr<json::Deger>& onbellek()
{
    static std::unique_ptr<json::Deger> _SICIL;
    static bool kayitli = false;
    // The flag keeps the reset hook from being registered again on later calls.
    if (!kayitli) {
        kayitli = true;
        veri::sifirlayici_ekle([] { _SICIL.reset(); });
    }
    return _SICIL;
}

// Gives a pointer into the cache, or nullptr. The scan runs in file order, so the first of two
// records with the same key wins.
const json::Deger* urun_kaydi(const QString& anahtar)
{
    const json::Deger& s = sicil();
    auto l = s.find("urunler");
    if (l == s.end() || l->is_null()) return nullptr;
    const std::string a = json::u8(anahtar);
    for (const auto& u : *l) {
        auto k = u.find("anahtar");
        // The load check lets a null or absent `anahtar` through, so the kind is tested before the
        // text is taken; such a record never matches.
        if (k != u.end() && k->is_string() && k->get_ref<const std::string&>() == a) return &u;
    }
    return nullptr;
}

QString metin_uyesi(const json::Deger& d, const char* uye)
{
    auto it = d.find(uye);
    return it != d.end() && it->is_string() ? json::q(it->get_ref<const std::string&>()) : QString();
}

}  // namespace

QStringList ADAYLAR()
{
    // A data folder /a/b/c/veri makes the second candidate /a/aile/aile.json; cleanPath folds the
    // ".." parts as text, without looking at the disk.
    const QString veri_klasoru = veri::klasor();
    // The data folder lies in the modules' folder; the master copy two levels above that.
    const QString ana = QDir::cleanPath(veri_klasoru + QStringLiteral("/../../../aile/aile.json"));
    return {QDir(veri_klasoru).filePath(QStringLiteral("aile.json")), ana};
}

const json::Deger& sicil()
{
    auto& _SICIL = onbellek();
    if (_SICIL) return *_SICIL;
    // Stored before the disk is looked at, so that a failed read is final too.
    _SICIL = std::make_unique<json::Deger>(bos_sicil());
    for (const QString& aday : ADAYLAR()) {
        const QFileInfo bilgi(aday);
        // Only a missing or non-regular candidate passes the turn to the next one. A file that
        // exists but fails to read or check ends the search with its exception.
        if (!bilgi.exists() || !bilgi.isFile()) continue;
        json::Deger okunan = json::oku(aday);
        // Checked while still a local value, so a throw here leaves the empty registry in the
        // cache and not an unchecked one.
        sicil_denetle(okunan);
        *_SICIL = std::move(okunan);
        break;
    }
    return *_SICIL;
}

// Returns a copy, which stays valid after the cache is cleared.
std::optional<json::Deger> urun(const QString& anahtar)
{
    const json::Deger* u = urun_kaydi(anahtar);
    if (!u) return std::nullopt;
    return *u;
}

std::vector<json::Deger> urunler()
{
    const json::Deger& s = sicil();
    auto l = s.find("urunler");
    if (l == s.end() || l->is_null()) return {};
    return std::vector<json::Deger>(l->begin(), l->end());
}

QString urun_adi(const QString& anahtar)
{
    const json::Deger* u = urun_kaydi(anahtar);
    if (!u) return metin::buyuk(anahtar);
    // The load check accepts a product without `ad`, so one nameless record does not cost the
    // whole registry; the error comes only when that name is asked for.
    const json::Deger* ad = alan::uye(*u, "ad", UNE);
    if (!ad || ad->is_null())
        throw AnahtarHatasi(NE + QStringLiteral(": '") + anahtar + QStringLiteral("' ürününün 'ad' değeri eksik"));
    return alan::metin(*ad, UNE + QStringLiteral(".ad"));
}

QString durum_adi(const QString& anahtar)
{
    const json::Deger* u = urun_kaydi(anahtar);
    if (!u) return {};
    const QString durum = metin_uyesi(*u, "durum");
    if (durum.isEmpty()) return {};
    const json::Deger& s = sicil();
    auto adlar = s.find("durum_adlari");
    // `durum_adlari` may be null or absent. With {"x": "Y"} a `durum` of "x" gives "Y", while "z"
    // falls through and is returned raw.
    if (adlar != s.end() && adlar->is_object()) {
        auto ad = adlar->find(json::u8(durum));
        if (ad != adlar->end() && ad->is_string()) return json::q(ad->get_ref<const std::string&>());
    }
    return durum;
}

QString site(const QString& anahtar)
{
    const json::Deger* u = urun_kaydi(anahtar);
    if (!u) return {};
    auto s = u->find("site");
    if (s == u->end() || !s->is_object()) return {};
    return metin_uyesi(*s, "adres");
}

QString slogan(const QString& dil)
{
    const json::Deger* u = urun_kaydi(KENDI);
    if (!u) return {};
    auto s = u->find("slogan");
    if (s == u->end() || !s->is_object()) return {};
    // The temporary text behind c_str() lives until the end of this full expression, so the
    // pointer is valid for the whole call.
    return metin_uyesi(*s, json::u8(dil).c_str());
}

}  // namespace kr::aile
