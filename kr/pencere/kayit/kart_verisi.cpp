/*
 * Copies the guidance data into a KartVerisi in one pass. kart_verisi_oku goes through the stages
 * with their checklist items, then hands each need and detail question to soru_oku. The product
 * lines that urun_satiri composes collect in one map in the result, which stages and items share,
 * so a product named repeatedly is composed once. An exception on the way leaves the caller with
 * no partly filled result.
 */
#include "kr/pencere/kayit/kart_verisi.h"

#include <optional>

#include "kr/aile.h"
#include "kr/alan.h"
#include "kr/birimler.h"
#include "kr/metin.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/kayit/veri_metinleri.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

namespace {

const QString NE = QStringLiteral("yönlendirme verisi");

// One question, its members read in the order the card once read them while building its rows.
KartVerisi::Soru soru_oku(const json::Deger& s)
{
    const QString ne = NE + QStringLiteral(" sorusu");
    KartVerisi::Soru soru;
    soru.kayit = s;
    soru.metin = alan::metin(alan::gerekli(s, "tr", ne), ne);
    soru.kimlik = alan::metin(alan::gerekli(s, "kimlik", ne), ne);
    if (const json::Deger* ipucu = alan::uye(s, "ipucu", ne)) soru.ipucu = _tr(*ipucu);
    const json::Deger* tanim = alan::dolu(s, "sayi", ne);
    // A question without a number definition ends here with sayili false; one whose definition
    // lists no units ends below with sayili true and birimler empty.
    if (!tanim) return soru;
    soru.sayili = true;
    const QString tne = ne + QStringLiteral(".sayi");
    const json::Deger* izinli = alan::secimli_liste(*tanim, "birimler", tne);
    if (!izinli) return soru;
    const birimler::Birimler& liste = birimler::ortak();
    for (const QString& anahtar : alan::metin_listesi(*izinli, tne)) {
        const std::optional<json::Deger> b = liste.birim(anahtar);
        // A key that the shared unit list does not know is dropped silently, so birimler can be
        // shorter than the list in the data, or even empty.
        if (!b) continue;
        const QString tr = alan::metin((*b)["tr"], QStringLiteral("birim"));
        const QString tr_ad = alan::secimli_metin(*b, "tr_ad", QStringLiteral("birim"));
        soru.birimler.push_back({anahtar, tr, tr_ad.isEmpty() ? tr : tr_ad});
    }
    return soru;
}

}  // namespace

QString urun_satiri(const QString& anahtar)
{
    const QString ad = aile::urun_adi(anahtar);
    if (anahtar == aile::KENDI) return ad + QStringLiteral(" (bu program)");
    const QString durum = aile::durum_adi(anahtar);
    if (durum.isEmpty()) return ad;
    return ad + QStringLiteral(" (") + metin::kucuk(durum) + QLatin1Char(')');
}

const KartVerisi::Asama* KartVerisi::asama(long long no) const
{
    // The pointer leads into asamalar, so it holds only until that vector changes or its
    // KartVerisi goes.
    for (const auto& a : asamalar)
        if (a.no == no) return &a;
    return nullptr;
}

KartVerisi kart_verisi_oku(const yonlendirme::Yonlendirme& yon)
{
    KartVerisi v;
    // Returns a copy of the line: a reference into the map could dangle once a later product made
    // its vector grow.
    auto urun_satiri_ekle = [&v](const QString& u) {
        if (!v.urun_satirlari.contains(u)) v.urun_satirlari.ekle(u, urun_satiri(u));
        return v.urun_satirlari.at(u);
    };
    const QString ane = NE + QStringLiteral(" aşaması");
    const QString mne = NE + QStringLiteral(" hazırlık maddesi");
    for (const auto& a : yon.fikir_asamalari()) {
        KartVerisi::Asama asama;
        asama.kayit = a;
        asama.no = yonlendirme::asama_no(a);
        asama.baslik = _tr(alan::gerekli(a, "baslik", ane));
        asama.ozet = _tr(alan::gerekli(a, "ozet", ane));
        QStringList programlar;
        if (const json::Deger* urunler = alan::secimli_liste(a, "urunler", ane))
            for (const QString& u : alan::metin_listesi(*urunler, ane)) programlar << urun_satiri_ekle(u);
        if (!programlar.isEmpty())
            asama.programlar = QStringLiteral("Bu aşamanın programları: ") + programlar.join(" · ");
        // Items are fetched by stage number, not by record, so stages with equal numbers ask for
        // the same items.
        for (const auto& m : yon.hazirlik(asama.no)) {
            const QString u = alan::secimli_metin(m, "urun", mne);
            const json::Deger* sorular = alan::secimli_liste(m, "sorular", mne);
            asama.maddeler.push_back({m, alan::metin(alan::gerekli(m, "kimlik", mne), mne),
                                      _tr(alan::gerekli(m, "metin", mne)), u, alan::secimli_metin(m, "taslak", mne),
                                      sorular && !sorular->empty(), kopru_metni(m.value("kopruler", json::Deger()))});
            // Puts the item's product into the map only; the stage's programs line was already
            // joined above from its own list.
            if (!u.isEmpty()) urun_satiri_ekle(u);
        }
        v.asamalar.push_back(std::move(asama));
    }
    for (const auto& s : yon.ihtiyac_sorulari()) v.ihtiyac_sorulari.push_back(soru_oku(s));
    for (const auto& s : yon.ayrinti_sorulari()) v.ayrinti_sorulari.push_back(soru_oku(s));
    return v;
}

}  // namespace kr::pencere
