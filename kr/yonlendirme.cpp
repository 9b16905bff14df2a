#include "kr/yonlendirme.h"

#include <algorithm>

#include "kr/alan.h"
#include "kr/metin.h"
#include "kr/veri.h"

namespace kr::yonlendirme {

namespace {

const QString NE = QStringLiteral("yönlendirme verisi");

// A two-language text: an object whose present members `tr` and `en` are texts.
void iki_dil_denetle(const json::Deger* d, const QString& ne)
{
    if (!d || d->is_null()) return;
    alan::secimli_metin(*d, "tr", ne);
    alan::secimli_metin(*d, "en", ne);
}

void kopruler_denetle(const json::Deger& sahip, const QString& ne)
{
    const json::Deger* k = alan::secimli_nesne(sahip, "kopruler", ne);
    if (!k) return;
    const json::Deger* tr = alan::secimli_liste(*k, "tr", ne + QStringLiteral(".kopruler"));
    if (!tr) return;
    const QString kne = ne + QStringLiteral(".kopruler.tr öğesi");
    for (const auto& kopru : *tr) {
        alan::nesne(kopru, kne);
        alan::secimli_metin(kopru, "etiket", kne);
        alan::secimli_metin(kopru, "adres", kne);
        alan::secimli_metin(kopru, "ek", kne);
    }
}

// The members of a question that the idea card, the handover writer and the draft writer
// read, checked for their kind, so that none of them meets a value it cannot take.
void soru_denetle(const json::Deger& s, const QString& ne)
{
    alan::nesne(s, ne);
    alan::secimli_metin(s, "kimlik", ne);
    alan::secimli_metin(s, "tr", ne);
    alan::secimli_metin(s, "en", ne);
    iki_dil_denetle(alan::secimli_nesne(s, "ipucu", ne), ne + QStringLiteral(".ipucu"));
    if (const json::Deger* sayi = alan::secimli_nesne(s, "sayi", ne)) {
        const QString sne = ne + QStringLiteral(".sayi");
        for (const char* uye : {"birimler", "urunler", "turler"})
            if (const json::Deger* l = alan::secimli_liste(*sayi, uye, sne))
                alan::metin_listesi(*l, sne + QLatin1Char('.') + QLatin1String(uye));
    }
}

void madde_denetle(const json::Deger& m, const QString& ne)
{
    alan::nesne(m, ne);
    alan::secimli_metin(m, "kimlik", ne);
    iki_dil_denetle(alan::secimli_nesne(m, "metin", ne), ne + QStringLiteral(".metin"));
    alan::secimli_metin(m, "urun", ne);
    alan::secimli_metin(m, "taslak", ne);
    if (const json::Deger* l = alan::secimli_liste(m, "sorular", ne))
        alan::metin_listesi(*l, ne + QStringLiteral(".sorular"));
    kopruler_denetle(m, ne);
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

const json::Deger& Yonlendirme::kapi(const QString& kimlik) const
{
    const json::Deger& liste = alan::liste(alan::gerekli(veri, "kapilar", NE), NE + QStringLiteral(".kapilar"));
    const QString ne = NE + QStringLiteral(" kapısı");
    for (const auto& k : liste) {
        if (alan::metin(alan::gerekli(k, "kimlik", ne), ne + QStringLiteral(".kimlik")) == kimlik) return k;
    }
    throw AnahtarHatasi(QStringLiteral("Yönlendirme verisinde '") + kimlik + QStringLiteral("' kapısı yok"));
}

std::vector<json::Deger> Yonlendirme::kapilar() const
{
    std::vector<json::Deger> sonuc;
    for (const QString& k : KAPI_SIRASI) sonuc.push_back(kapi(k));
    return sonuc;
}

const json::Deger& Yonlendirme::_asama_listesi() const
{
    const json::Deger& fikir = kapi(QStringLiteral("fikir"));
    const json::Deger* a = alan::uye(fikir, "asamalar", NE);
    if (alan::yok_sayilir(a)) throw AnahtarHatasi(NE + QStringLiteral(": 'fikir' kapısının 'asamalar' listesi eksik"));
    const json::Deger& liste = alan::liste(*a, NE + QStringLiteral(".fikir.asamalar"));
    for (const auto& asama : liste) asama_no(asama);
    return liste;
}

std::vector<json::Deger> Yonlendirme::fikir_asamalari() const
{
    const json::Deger& liste = _asama_listesi();
    std::vector<json::Deger> sonuc(liste.begin(), liste.end());
    std::stable_sort(sonuc.begin(), sonuc.end(),
                     [](const json::Deger& a, const json::Deger& b) { return asama_no(a) < asama_no(b); });
    return sonuc;
}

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
    for (const auto& a : fikir_asamalari()) {
        if (alan::metin(alan::gerekli(a, "kimlik", ne), ne + QStringLiteral(".kimlik")) != QLatin1String("ihtiyac"))
            continue;
        const json::Deger* l = alan::secimli_liste(a, uye, ne);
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
    const json::Deger* l = alan::secimli_liste(a, "hazirlik", NE + QStringLiteral(" aşaması"));
    if (!l) return {};
    const QString ne = NE + QStringLiteral(" hazırlık maddesi");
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
    if (!madde.is_object()) return sayim;
    auto it = madde.find("sorular");
    if (it == madde.end() || !it->is_array()) return sayim;
    for (const auto& kimlik : *it) {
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
