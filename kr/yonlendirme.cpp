/*
 * Serves the records of one guidance file and checks them at the moment they are asked for.
 * kapi_bul finds a gate and kapi() runs kapi_denetle over it; the stage, question and preparation
 * accessors go through kapi() for the gate "fikir" and check the smaller records themselves. The
 * helpers come in two forms: one lets a left-out member pass and tests only its kind, the other
 * throws when it is left out. References handed out point into `veri` and last as long as the
 * reader.
 */
#include "kr/yonlendirme.h"

#include <algorithm>

#include "kr/alan.h"
#include "kr/metin.h"
#include "kr/veri.h"

namespace kr::yonlendirme {

namespace {

const QString NE = QStringLiteral("yönlendirme verisi");

// The records are checked when an accessor hands them out: a member of the wrong kind is a
// BicimHatasi, a required member that is left out an AnahtarHatasi, so that no caller meets a
// value it cannot take. Left out means absent, null or an empty text, list or object. Within
// one record the kinds are checked before the required members.

QString alt(const QString& ne, const char* ad)
{
    return ne + QLatin1Char('.') + QLatin1String(ad);
}

void secimli_metin(const json::Deger& d, const char* ad, const QString& ne)
{
    if (const json::Deger* u = alan::dolu(d, ad, ne)) alan::metin(*u, alt(ne, ad));
}

void gerekli_metin(const json::Deger& d, const char* ad, const QString& ne)
{
    alan::metin(alan::gerekli_dolu(d, ad, ne), alt(ne, ad));
}

// The pointer leads into `d` and is null for a left-out list, so callers cannot tell `[]` from no
// list at all; where that difference counts, gerekli_liste is used.
const json::Deger* secimli_liste(const json::Deger& d, const char* ad, const QString& ne)
{
    const json::Deger* u = alan::dolu(d, ad, ne);
    return u ? &alan::liste(*u, alt(ne, ad)) : nullptr;
}

const json::Deger* secimli_nesne(const json::Deger& d, const char* ad, const QString& ne)
{
    const json::Deger* u = alan::dolu(d, ad, ne);
    return u ? &alan::nesne(*u, alt(ne, ad)) : nullptr;
}

void metin_listesi(const json::Deger& d, const char* ad, const QString& ne)
{
    if (const json::Deger* l = secimli_liste(d, ad, ne)) alan::metin_listesi(*l, alt(ne, ad));
}

// A list that must be there but may be empty.
const json::Deger& gerekli_liste(const json::Deger& d, const char* ad, const QString& ne)
{
    // `uye` and not `dolu`: the latter counts an empty list as left out, while `"konular": []` has
    // to pass here. Null still counts as missing.
    const json::Deger* u = alan::uye(d, ad, ne);
    if (!u || u->is_null())
        throw AnahtarHatasi(ne + QStringLiteral(": '") + QLatin1String(ad) + QStringLiteral("' eksik"));
    return alan::liste(*u, alt(ne, ad));
}

// A two-language text: an object whose members `tr` and `en` are texts.
void iki_dil(const json::Deger& d, const char* ad, const QString& ne)
{
    // Neither language is required at this level, so {"en": "x"} passes.
    if (const json::Deger* m = secimli_nesne(d, ad, ne)) {
        secimli_metin(*m, "tr", alt(ne, ad));
        secimli_metin(*m, "en", alt(ne, ad));
    }
}

void gerekli_iki_dil(const json::Deger& d, const char* ad, const QString& ne)
{
    // The kind goes first, so a text in place of the object is reported as a wrong form. What
    // follows asks only for a filled object, not for a particular language in it.
    iki_dil(d, ad, ne);
    alan::gerekli_dolu(d, ad, ne);
}

// A two-language text whose `tr` must be there.
void tr_gerekli_iki_dil(const json::Deger& d, const char* ad, const QString& ne)
{
    gerekli_iki_dil(d, ad, ne);
    // `at` needs the line before it: by now the member is known to be there and to be an object,
    // otherwise the JSON library's own exception would leave here instead of AnahtarHatasi.
    alan::gerekli_dolu(d.at(ad), "tr", alt(ne, ad));
}

// A link list: {"tr": [{etiket, adres, ek}]}.
void kopruler_denetle(const json::Deger& sahip, const QString& ne)
{
    const json::Deger* k = secimli_nesne(sahip, "kopruler", ne);
    if (!k) return;
    const json::Deger* tr = secimli_liste(*k, "tr", alt(ne, "kopruler"));
    if (!tr) return;
    const QString kne = ne + QStringLiteral(".kopruler.tr öğesi");
    for (const auto& kopru : *tr) {
        alan::nesne(kopru, kne);
        secimli_metin(kopru, "etiket", kne);
        secimli_metin(kopru, "adres", kne);
        secimli_metin(kopru, "ek", kne);
        gerekli_metin(kopru, "etiket", kne);
    }
}

// A question as the idea card, the handover writer and the draft writer read it.
void soru_denetle(const json::Deger& s, const QString& ne)
{
    alan::nesne(s, ne);
    for (const char* uye : {"kimlik", "tr", "en"}) secimli_metin(s, uye, ne);
    iki_dil(s, "ipucu", ne);
    if (const json::Deger* sayi = secimli_nesne(s, "sayi", ne))
        for (const char* uye : {"birimler", "urunler", "turler"}) metin_listesi(*sayi, uye, alt(ne, "sayi"));
    gerekli_metin(s, "kimlik", ne);
    gerekli_metin(s, "tr", ne);
}

void madde_denetle(const json::Deger& m, const QString& ne)
{
    alan::nesne(m, ne);
    for (const char* uye : {"kimlik", "urun", "taslak"}) secimli_metin(m, uye, ne);
    iki_dil(m, "metin", ne);
    // Here `sorular` holds question ids, the keys that soru_sayaci looks up among the answers, not
    // question records as in a stage.
    metin_listesi(m, "sorular", ne);
    kopruler_denetle(m, ne);
    gerekli_metin(m, "kimlik", ne);
    gerekli_iki_dil(m, "metin", ne);
}

// The gate record without any check; nullptr when no gate has that id.
const json::Deger* kapi_bul(const json::Deger& veri, const QString& kimlik)
{
    // The search stops at the first match, so a broken `kimlik` in a later gate goes unnoticed
    // while one in an earlier gate throws. Only ids are read here, which keeps this usable from
    // inside the checks.
    const json::Deger& liste = alan::liste(alan::gerekli(veri, "kapilar", NE), NE + QStringLiteral(".kapilar"));
    const QString ne = NE + QStringLiteral(" kapısı");
    for (const auto& k : liste)
        if (alan::metin(alan::gerekli(k, "kimlik", ne), alt(ne, "kimlik")) == kimlik) return &k;
    return nullptr;
}

[[noreturn]] void kapi_yok(const QString& kimlik)
{
    throw AnahtarHatasi(QStringLiteral("Yönlendirme verisinde '") + kimlik + QStringLiteral("' kapısı yok"));
}

// An idea stage. `tam`: also the members that only the roadmap and the idea card read, which
// the handover writer's walk over the stages does without.
void asama_denetle(const json::Deger& veri, const json::Deger& a, bool tam)
{
    const QString ne = NE + QStringLiteral(" aşaması");
    alan::nesne(a, ne);
    secimli_metin(a, "kimlik", ne);
    // Called for its exception only: `no` is required even without `tam`, since fikir_asamalari
    // sorts by it and asama() compares it.
    asama_no(a);
    iki_dil(a, "baslik", ne);
    iki_dil(a, "ozet", ne);
    metin_listesi(a, "urunler", ne);
    if (const json::Deger* b = secimli_nesne(a, "baglanti", ne)) {
        const QString bne = alt(ne, "baglanti");
        secimli_metin(*b, "kapi", bne);
        if (const json::Deger* hedef = alan::dolu(*b, "kapi", bne)) {
            const QString kimlik = json::q(hedef->get_ref<const std::string&>());
            // The target is only looked up. Going through kapi() would check the target whole, and
            // a stage that links back to "fikir" would then send the checks round without end.
            if (!kapi_bul(veri, kimlik)) kapi_yok(kimlik);
        }
    }
    // Only the lists themselves are tested; their entries are checked when _sorular or hazirlik
    // hands them out.
    for (const char* uye : {"sorular", "ayrinti_sorular", "hazirlik"}) secimli_liste(a, uye, ne);
    if (!tam) return;
    gerekli_metin(a, "kimlik", ne);
    tr_gerekli_iki_dil(a, "baslik", ne);
    tr_gerekli_iki_dil(a, "ozet", ne);
}

// A record of the ten-stage table.
void on_asama_denetle(const json::Deger& a, const QString& ne)
{
    alan::nesne(a, ne);
    iki_dil(a, "baslik", ne);
    const QString sne = ne + QStringLiteral(" satırı");
    if (const json::Deger* satirlar = secimli_liste(a, "satirlar", ne)) {
        for (const auto& s : *satirlar) {
            alan::nesne(s, sne);
            secimli_metin(s, "urun", sne);
            iki_dil(s, "metin", sne);
            kopruler_denetle(s, sne);
            gerekli_metin(s, "urun", sne);
            gerekli_iki_dil(s, "metin", sne);
        }
    }
    if (const json::Deger* n = secimli_nesne(a, "not", ne)) {
        const QString nne = alt(ne, "not");
        iki_dil(*n, "metin", nne);
        kopruler_denetle(*n, nne);
        gerekli_iki_dil(*n, "metin", nne);
    }
    alan::tamsayi(alan::gerekli(a, "no", ne), alt(ne, "no"));
    gerekli_iki_dil(a, "baslik", ne);
    gerekli_liste(a, "satirlar", ne);
}

void kutu_denetle(const json::Deger& k, const QString& ne)
{
    alan::nesne(k, ne);
    secimli_metin(k, "urun", ne);
    iki_dil(k, "durum_notu", ne);
    const QString kne = ne + QStringLiteral(" konusu");
    if (const json::Deger* konular = secimli_liste(k, "konular", ne)) {
        for (const auto& konu : *konular) {
            alan::nesne(konu, kne);
            iki_dil(konu, "metin", kne);
            kopruler_denetle(konu, kne);
            gerekli_iki_dil(konu, "metin", kne);
        }
    }
    gerekli_metin(k, "urun", ne);
    // A box without topics is valid as long as it says so with an empty list.
    gerekli_liste(k, "konular", ne);
}

void kart_denetle(const json::Deger& k, const QString& ne)
{
    alan::nesne(k, ne);
    for (const char* uye : {"etiket", "baslik", "metin"}) iki_dil(k, uye, ne);
    secimli_metin(k, "urun", ne);
    kopruler_denetle(k, ne);
    gerekli_iki_dil(k, "etiket", ne);
    gerekli_iki_dil(k, "baslik", ne);
}

// A gate record: the kinds of all its members and the required members of the records in it.
// `tam`: also the gate's own members that the roadmap reads (title, summary, section texts and
// the gate's list), and the idea stages whole.
void kapi_denetle(const json::Deger& veri, const json::Deger& k, bool tam)
{
    // `k` has to come from kapi_bul, which has already proved that `kimlik` is there and is a
    // text; these unchecked reads rest on that.
    const QString kimlik = json::q(k.at("kimlik").get_ref<const std::string&>());
    const QString ne = NE + QStringLiteral(" '") + kimlik + QStringLiteral("' kapısı");
    iki_dil(k, "baslik", ne);
    iki_dil(k, "ozet", ne);
    iki_dil(k, "durum_notu", ne);
    if (const json::Deger* bolum = secimli_nesne(k, "bolum", ne)) {
        const QString bne = alt(ne, "bolum");
        for (const char* uye : {"ust_yazi", "baslik", "giris"}) iki_dil(*bolum, uye, bne);
        // A second loop, so that a wrong kind in `giris` is reported before a missing `ust_yazi`.
        // The three texts are required whenever the section exists, even without `tam`.
        for (const char* uye : {"ust_yazi", "baslik", "giris"}) gerekli_iki_dil(*bolum, uye, bne);
    }
    const char* liste_adi = nullptr;
    if (kimlik == QLatin1String("fikir")) {
        liste_adi = "asamalar";
        if (const json::Deger* l = secimli_liste(k, liste_adi, ne))
            for (const auto& a : *l) asama_denetle(veri, a, tam);
    } else if (kimlik == QLatin1String("kurulum")) {
        liste_adi = "kutular";
        if (const json::Deger* l = secimli_liste(k, liste_adi, ne))
            for (const auto& kutu : *l) kutu_denetle(kutu, ne + QStringLiteral(" kutusu"));
    } else if (kimlik == QLatin1String("asamalar")) {
        // Same member name as in the gate "fikir" but another record form: these are rows of the
        // ten-stage table and need on_asama_denetle.
        liste_adi = "asamalar";
        if (const json::Deger* l = secimli_liste(k, liste_adi, ne))
            for (const auto& a : *l) on_asama_denetle(a, ne + QStringLiteral(" aşaması"));
    } else if (kimlik == QLatin1String("hangisi")) {
        liste_adi = "kartlar";
        if (const json::Deger* l = secimli_liste(k, liste_adi, ne))
            for (const auto& kart : *l) kart_denetle(kart, ne + QStringLiteral(" kartı"));
    }
    if (!tam) return;
    gerekli_iki_dil(k, "baslik", ne);
    gerekli_iki_dil(k, "ozet", ne);
    alan::gerekli_dolu(k, "bolum", ne);
    // An empty list fails here, although the kind check above let it pass.
    if (liste_adi) alan::gerekli_dolu(k, liste_adi, ne);
}

}  // namespace

QString VERI()
{
    return veri::klasor();
}

QString DOSYA()
{
    return alan::veri_dosyasi(QStringLiteral("yonlendirme.json"));
}

Yonlendirme::Yonlendirme(const QString& yol_) : yol(yol_.isEmpty() ? DOSYA() : yol_)
{
    veri = alan::bicimli_oku(yol, BICIM, QStringLiteral("yönlendirme"), NE);
    const json::Deger* s = alan::uye(veri, "surum", NE);
    if (alan::yok_sayilir(s)) throw AnahtarHatasi(NE + QStringLiteral(": 'surum' eksik"));
    surum = alan::metin(*s, NE + QStringLiteral(".surum"));
}

// The gate is walked again on each call and nothing is remembered; the reference points into
// `veri`.
const json::Deger& Yonlendirme::kapi(const QString& kimlik) const
{
    const json::Deger* k = kapi_bul(veri, kimlik);
    if (!k) kapi_yok(kimlik);
    kapi_denetle(veri, *k, false);
    return *k;
}

std::vector<json::Deger> Yonlendirme::kapilar() const
{
    // The roadmap reads the four gates whole: everything it takes is checked here.
    std::vector<json::Deger> sonuc;
    for (const QString& k : KAPI_SIRASI) {
        const json::Deger& kayit = kapi(k);
        kapi_denetle(veri, kayit, true);
        sonuc.push_back(kayit);
    }
    return sonuc;
}

const json::Deger& Yonlendirme::_asama_listesi() const
{
    // kapi() has checked the stages' kinds.
    const json::Deger& fikir = kapi(QStringLiteral("fikir"));
    // `dolu` makes an empty stage list an error too, so callers can count on at least one stage.
    const json::Deger* a = alan::dolu(fikir, "asamalar", NE);
    if (!a) throw AnahtarHatasi(NE + QStringLiteral(": 'fikir' kapısının 'asamalar' listesi eksik"));
    return *a;
}

std::vector<json::Deger> Yonlendirme::fikir_asamalari() const
{
    const json::Deger& liste = _asama_listesi();
    std::vector<json::Deger> sonuc(liste.begin(), liste.end());
    // The comparison cannot throw here, because kapi() has already read every `no`. Numbers 2, 1,
    // 2 come out as 1, then the two stages numbered 2 in file order.
    std::stable_sort(sonuc.begin(), sonuc.end(),
                     [](const json::Deger& a, const json::Deger& b) { return asama_no(a) < asama_no(b); });
    return sonuc;
}

// Walks the list in `veri` and not the sorted copies of fikir_asamalari, since the returned
// reference must outlive the call.
const json::Deger& Yonlendirme::asama(long long no) const
{
    // Of stages with one number the stable sort keeps file order, so the first in the file wins.
    for (const auto& a : _asama_listesi())
        if (asama_no(a) == no) return a;
    throw AnahtarHatasi(QStringLiteral("Yönlendirme verisinde ") + QString::number(no) +
                        QStringLiteral(" numaralı aşama yok"));
}

std::vector<json::Deger> Yonlendirme::_sorular(const char* uye) const
{
    const QString ne = NE + QStringLiteral(" aşaması");
    // The sorted copy lives until the loop ends, and `l` below points into it, so the questions
    // have to be copied out before leaving. Among several stages "ihtiyac" the lowest `no` wins.
    for (const auto& a : fikir_asamalari()) {
        if (alan::metin(alan::gerekli_dolu(a, "kimlik", ne), ne + QStringLiteral(".kimlik")) !=
            QLatin1String("ihtiyac"))
            continue;
        const json::Deger* l = secimli_liste(a, uye, ne);
        if (!l) return {};
        const QString sne = NE + QStringLiteral(" sorusu");
        for (const auto& s : *l) soru_denetle(s, sne);
        return std::vector<json::Deger>(l->begin(), l->end());
    }
    return {};
}

std::vector<json::Deger> Yonlendirme::ihtiyac_sorulari() const
{
    return _sorular("sorular");
}

std::vector<json::Deger> Yonlendirme::ayrinti_sorulari() const
{
    return _sorular("ayrinti_sorular");
}

std::vector<json::Deger> Yonlendirme::hazirlik(long long no) const
{
    const json::Deger& a = asama(no);
    const json::Deger* l = secimli_liste(a, "hazirlik", NE + QStringLiteral(" aşaması"));
    if (!l) return {};
    const QString ne = NE + QStringLiteral(" hazırlık maddesi");
    // All items are checked before the first is copied, so one bad item fails the whole call.
    for (const auto& m : *l) madde_denetle(m, ne);
    return std::vector<json::Deger>(l->begin(), l->end());
}

long long asama_no(const json::Deger& asama)
{
    const QString ne = NE + QStringLiteral(" aşaması");
    return alan::tamsayi(alan::gerekli(asama, "no", ne), ne + QStringLiteral(".no"));
}

Sayim soru_sayaci(const json::Deger& madde, const QHash<QString, QString>& cevaplar)
{
    Sayim sayim;
    // Wrong forms are answered with zeros, not exceptions: the function takes any JSON value and
    // does not rely on madde_denetle.
    if (!madde.is_object()) return sayim;
    auto it = madde.find("sorular");
    if (it == madde.end() || !it->is_array()) return sayim;
    for (const auto& kimlik : *it) {
        // Counted before the kind test, so an entry that is not a text adds to the total and can
        // never be answered. With ["a", 5, "b"] and the answers a = "evet" and b = "  " the result
        // is 1 of 3.
        ++sayim.toplam;
        if (!kimlik.is_string()) continue;
        const QString cevap = cevaplar.value(json::q(kimlik.get_ref<const std::string&>()));
        if (!metin::kirp(cevap).isEmpty()) ++sayim.dolu;
    }
    return sayim;
}

const Yonlendirme& ortak()
{
    static alan::Ortak<Yonlendirme> _ORTAK;
    return _ORTAK.al();
}

}  // namespace kr::yonlendirme
