/*
 * Loads the support catalogue, checks its form in the constructor, and then answers queries from
 * the same JSON tree in `veri`. The id index `_tum` holds positions in the `kayitlar` list, not
 * copies, so it stays right only while `veri` is unchanged. The constructor's order matters:
 * resolving `once` needs the complete index, and the list checks must come before `once` elements
 * are taken as text. The queries hand out copies; liste builds on kayitlar and sizin_icin, and
 * sizin_icin on ozel_kodlari. The staleness test stands apart and works on a single record.
 */
#include "kr/destekler.h"

#include <algorithm>
#include <set>

#include "kr/alan.h"
#include "kr/zaman.h"
#include "kr/veri.h"

namespace kr::destekler {

namespace {

const QString NE = QStringLiteral("destek verisi");

// The returned texts are dropped on purpose: the calls are made for the error they raise when a
// member is there with the wrong kind.
void metinler_denetle(const json::Deger& d, std::initializer_list<const char*> uyeler, const QString& ne)
{
    for (const char* u : uyeler) alan::secimli_metin(d, u, ne);
}

// The context text grows with the member's name, so a fault in `sartlar` of a record is reported
// under "destek verisi kaydı.sartlar".
void metin_listeleri_denetle(const json::Deger& d, std::initializer_list<const char*> uyeler, const QString& ne)
{
    for (const char* u : uyeler)
        if (const json::Deger* l = alan::secimli_liste(d, u, ne))
            alan::metin_listesi(*l, ne + QLatin1Char('.') + QLatin1String(u));
}

// A required text member of a catalogue element.
void gerekli_metin(const json::Deger& d, const char* uye, const QString& ne)
{
    alan::metin(alan::gerekli(d, uye, ne), ne + QLatin1Char('.') + QLatin1String(uye));
}

// A static, because ust_liste returns a reference: a temporary empty list would be gone before the
// caller could walk it.
const json::Deger& bos_liste()
{
    static const json::Deger l = json::Deger::array();
    return l;
}

// The top-level list `uye`, or an empty list.
const json::Deger& ust_liste(const json::Deger& veri, const char* uye)
{
    const json::Deger* l = alan::secimli_liste(veri, uye, NE);
    return l ? *l : bos_liste();
}

QString metin_uyesi(const json::Deger& d, const char* uye)
{
    auto it = d.find(uye);
    return it != d.end() && it->is_string() ? json::q(it->get_ref<const std::string&>()) : QString();
}

// An absent member is passed on as a null pointer and alan::bos decides. The loader does not check
// the kind of this member, so a value of any kind that alan::bos does not count as empty removes
// the record.
bool kaldirildi(const json::Deger& kayit)
{
    auto it = kayit.find("kaldirildi");
    return !alan::bos(it == kayit.end() ? nullptr : &*it);
}

bool asamali(const json::Deger& kayit)
{
    auto it = kayit.find("asamalar");
    return !alan::bos(it == kayit.end() ? nullptr : &*it);
}

}  // namespace

QString VERI()
{
    return veri::klasor();
}

QString DOSYA()
{
    return alan::veri_dosyasi(QStringLiteral("destekler.json"));
}

Destekler::Destekler(const QString& yol_) : yol(yol_.isEmpty() ? DOSYA() : yol_)
{
    veri = alan::bicimli_oku(yol, BICIM, QStringLiteral("destekler"), NE);
    surum = alan::gerekli(veri, "surum", NE);

    const json::Deger& kayitlar_ = ust_liste(veri, "kayitlar");
    const QString kne = NE + QStringLiteral(" kaydı");
    // Ids are kept as UTF-8, the form JSON strings already have, so an `once` element can be
    // looked up without conversion. With the ids a, b, a the index holds a at 2 and b at 1; the
    // first a is still in the list and kayitlar can still return it.
    for (std::size_t i = 0; i < kayitlar_.size(); ++i) {
        const json::Deger& k = kayitlar_[i];
        const std::string kimlik =
            json::u8(alan::metin(alan::gerekli(k, "kimlik", kne), kne + QStringLiteral(".kimlik")));
        _tum[kimlik] = i;  // a later record with the same id wins
    }

    // The rest of the form is checked here once, so that the guide page, which reads these
    // members directly, never meets a value of the wrong kind.
    alan::secimli_metin(veri, "genel_uyari", NE);
    const QString ane = NE + QStringLiteral(" aşaması");
    for (const auto& a : ust_liste(veri, "asamalar")) {
        gerekli_metin(a, "kod", ane);
        gerekli_metin(a, "ad", ane);
    }
    const QString gne = NE + QStringLiteral(" özel koşul grubu");
    for (const auto& g : ust_liste(veri, "ozel_gruplar")) {
        gerekli_metin(g, "kod", gne);
        gerekli_metin(g, "ad", gne);
        alan::secimli_metin(g, "not", gne);
    }
    // Only the explanations are checked; the status codes are free, and durum_aciklamasi gives an
    // empty text for one that is not listed.
    if (const json::Deger* d = alan::secimli_nesne(veri, "durumlar", NE))
        for (const auto& [kod, aciklama] : d->items()) alan::metin(aciklama, NE + QStringLiteral(".durumlar"));
    for (const auto& k : kayitlar_) {
        metinler_denetle(k, {"kurum", "ad", "durum", "dogrulama_tarihi", "ozet", "kime", "tutar", "basvuru", "not"},
                         kne);
        metin_listeleri_denetle(k, {"asamalar", "ozel", "once", "sartlar", "belgeler"}, kne);
        if (const json::Deger* b = alan::secimli_liste(k, "baglanti", kne)) {
            const QString bne = kne + QStringLiteral(".baglanti");
            for (const auto& bag : *b) {
                gerekli_metin(bag, "adres", bne);
                gerekli_metin(bag, "etiket", bne);
            }
        }
        // A record named in `once` is linked by its institution and name.
        if (const json::Deger* once = alan::secimli_liste(k, "once", kne)) {
            // The elements are read as text with no test here, which relies on
            // metin_listeleri_denetle having gone over `once` just before.
            for (const auto& id : *once) {
                auto it = _tum.find(id.get_ref<const std::string&>());
                // An id that no record has is passed over, so a dangling reference does not stop
                // the catalogue from loading.
                if (it == _tum.end()) continue;
                const json::Deger& hedef = kayitlar_[it->second];
                // Only presence is required here. The kind of both members is checked by
                // metinler_denetle when the outer loop visits the target, which may come before or
                // after this record.
                alan::gerekli(hedef, "kurum", kne);
                alan::gerekli(hedef, "ad", kne);
            }
        }
    }
}

QString Destekler::genel_uyari() const
{
    return alan::secimli_metin(veri, "genel_uyari", NE);
}

std::vector<json::Deger> Destekler::asamalar() const
{
    const json::Deger& l = ust_liste(veri, "asamalar");
    return std::vector<json::Deger>(l.begin(), l.end());
}

QString Destekler::asama_adi(const QString& kod) const
{
    for (const auto& a : ust_liste(veri, "asamalar"))
        if (metin_uyesi(a, "kod") == kod) return metin_uyesi(a, "ad");
    return kod;
}

std::vector<json::Deger> Destekler::ozel_gruplar() const
{
    const json::Deger& l = ust_liste(veri, "ozel_gruplar");
    return std::vector<json::Deger>(l.begin(), l.end());
}

QString Destekler::durum_aciklamasi(const QString& durum) const
{
    const json::Deger* d = alan::secimli_nesne(veri, "durumlar", NE);
    if (!d) return {};
    auto it = d->find(json::u8(durum));
    return it != d->end() && it->is_string() ? json::q(it->get_ref<const std::string&>()) : QString();
}

// The one place where removed records are filtered out; liste starts from this result, while kayit
// reads the unfiltered list.
std::vector<json::Deger> Destekler::kayitlar() const
{
    std::vector<json::Deger> sonuc;
    for (const auto& k : ust_liste(veri, "kayitlar"))
        if (!kaldirildi(k)) sonuc.push_back(k);
    return sonuc;
}

std::optional<json::Deger> Destekler::kayit(const QString& kimlik) const
{
    auto it = _tum.find(json::u8(kimlik));
    if (it == _tum.end()) return std::nullopt;
    // The index counts positions in the unfiltered list. Applied to the result of kayitlar it
    // would miss, because each removed record shifts the later ones.
    return ust_liste(veri, "kayitlar")[it->second];
}

// The record comes from the caller, so its kind is tested again instead of relying on the load
// checks. With groups a and b, a record's `ozel` of [b, x, a] gives [b, a]; a repeated known code
// stays repeated.
QStringList Destekler::ozel_kodlari(const json::Deger& kayit) const
{
    std::set<QString> bilinen;
    for (const auto& g : ust_liste(veri, "ozel_gruplar")) bilinen.insert(metin_uyesi(g, "kod"));
    QStringList sonuc;
    if (!kayit.is_object()) return sonuc;
    auto it = kayit.find("ozel");
    if (it == kayit.end() || !it->is_array()) return sonuc;
    for (const auto& kod : *it) {
        if (!kod.is_string()) continue;
        const QString k = json::q(kod.get_ref<const std::string&>());
        if (bilinen.count(k)) sonuc << k;
    }
    return sonuc;
}

bool Destekler::sizin_icin(const json::Deger& kayit, const QStringList& secili) const
{
    if (secili.isEmpty()) return false;
    const QStringList kodlar = ozel_kodlari(kayit);
    return std::any_of(kodlar.begin(), kodlar.end(), [&](const QString& k) { return secili.contains(k); });
}

// Take file order A, B, C, D, where only B and D have stages. Without a stage code the two passes
// give B, D, A, C. If the selection then matches only C, the result is C, B, D, A: the partition
// must be stable, or the order inside both halves would be lost.
std::vector<json::Deger> Destekler::liste(const std::optional<QString>& durum, const QStringList& secili) const
{
    const std::vector<json::Deger> gecerli = kayitlar();
    std::vector<json::Deger> sonuc;
    if (!durum) {
        for (const auto& k : gecerli)
            if (asamali(k)) sonuc.push_back(k);
        for (const auto& k : gecerli)
            if (!asamali(k)) sonuc.push_back(k);
    } else {
        const std::string kod = json::u8(*durum);
        for (const auto& k : gecerli) {
            auto it = k.find("asamalar");
            if (it == k.end() || !it->is_array()) continue;
            // Stopping at the first hit also keeps a record that names the stage twice from being
            // listed twice.
            if (std::any_of(it->begin(), it->end(), [&](const json::Deger& a) { return a.is_string() && a == kod; }))
                sonuc.push_back(k);
        }
    }
    if (!secili.isEmpty())
        std::stable_partition(sonuc.begin(), sonuc.end(), [&](const json::Deger& k) { return sizin_icin(k, secili); });
    return sonuc;
}

bool eskimis(const json::Deger& kayit, std::optional<QDate> bugun)
{
    QString metin;
    if (kayit.is_object()) {
        auto it = kayit.find("dogrulama_tarihi");
        // Null stands for an absent date, as when loading; any other kind than text is no date
        // at all, and loading refuses it too.
        if (it != kayit.end() && !it->is_null())
            metin = alan::metin(*it, NE + QStringLiteral(" kaydı.dogrulama_tarihi"));
    }
    const std::optional<QDate> tarih = zaman::tarih_oku(metin);
    if (!tarih) return true;
    // An invalid date from the caller is treated like none, since day counts with an invalid QDate
    // mean nothing.
    const QDate gun = bugun && bugun->isValid() ? *bugun : QDate::currentDate();
    // The limit itself is still fresh: 180 days gives false, 181 gives true. A verification date
    // in the future gives a negative count and is not stale.
    return tarih->daysTo(gun) > ESKIME_GUN;
}

const Destekler& ortak()
{
    static alan::Ortak<Destekler> _ORTAK;
    return _ORTAK.al();
}

}  // namespace kr::destekler
