// What the idea card reads of the guidance data, checked without building a card.
#include <gtest/gtest.h>

#include <algorithm>

#include "kr/json.h"
#include "kr/pencere/kayit/kart_verisi.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

namespace p = kr::pencere;
using kr::json::Deger;

namespace {

// The shipped guidance data with `degistir` applied to the idea gate, read from a temporary file.
template <class F>
p::KartVerisi degismis(sinama::GeciciKlasor& k, F degistir)
{
    Deger veri = kr::json::oku(kr::yonlendirme::DOSYA());
    for (auto& kapi : veri["kapilar"])
        if (kapi["kimlik"] == "fikir") degistir(kapi);
    kr::json::yaz(k.dosya("yonlendirme.json"), veri);
    const kr::yonlendirme::Yonlendirme y(k.dosya("yonlendirme.json"));
    return p::kart_verisi_oku(y);
}

}  // namespace

TEST(KartVerisi, SevkedilenVeri)
{
    const p::KartVerisi v = p::kart_verisi_oku(kr::yonlendirme::ortak());
    ASSERT_EQ(v.asamalar.size(), 7u);
    EXPECT_EQ(v.asamalar[1].no, 2);
    EXPECT_EQ(v.asamalar[1].baslik, "İhtiyaç");
    EXPECT_TRUE(v.asamalar[1].programlar.startsWith("Bu aşamanın programları: "));
    EXPECT_TRUE(v.asamalar[1].programlar.contains(p::urun_satiri("dovrani")));
    EXPECT_EQ(v.urun_satirlari.value("dovrani"), p::urun_satiri("dovrani"));

    // The need summary of stage 2: its draft, its questions and its product.
    const auto& maddeler = v.asama(2)->maddeler;
    const auto ozet = std::find_if(maddeler.begin(), maddeler.end(),
                                   [](const p::KartVerisi::Madde& m) { return m.kimlik == "ihtiyac-ozeti"; });
    ASSERT_NE(ozet, maddeler.end());
    EXPECT_EQ(ozet->taslak, "ihtiyac_ozeti");
    EXPECT_FALSE(ozet->metin.isEmpty());

    // A question with a number offers its known units, with the Turkish name as the hint.
    const auto boyut = std::find_if(v.ihtiyac_sorulari.begin(), v.ihtiyac_sorulari.end(),
                                    [](const p::KartVerisi::Soru& s) { return s.kimlik == "boyut"; });
    ASSERT_NE(boyut, v.ihtiyac_sorulari.end());
    EXPECT_TRUE(boyut->sayili);
    ASSERT_EQ(boyut->birimler.size(), 3u);
    EXPECT_EQ(boyut->birimler[0].anahtar, "mm");
    EXPECT_EQ(boyut->birimler[0].ipucu, "milimetre");
    EXPECT_FALSE(v.ayrinti_sorulari.empty());
}

TEST(KartVerisi, AyniNumaraliAsamaVeBilinmeyenBirim)
{
    sinama::GeciciKlasor k;
    const p::KartVerisi v = degismis(k, [](Deger& kapi) {
        Deger kopya = kapi["asamalar"][1];
        kopya["baslik"]["tr"] = "İkinci kopya";
        kapi["asamalar"].insert(kapi["asamalar"].begin() + 2, kopya);
        for (auto& s : kapi["asamalar"][1]["sorular"])
            if (s["kimlik"] == "boyut") s["sayi"]["birimler"] = Deger::array({"parsek", "cm"});
    });
    // Equal stage numbers: the first in data order is the stage, as the data's own look-up gives it.
    EXPECT_EQ(v.asama(2)->baslik, "İhtiyaç");
    EXPECT_EQ(v.asama(99), nullptr);
    const auto boyut = std::find_if(v.ihtiyac_sorulari.begin(), v.ihtiyac_sorulari.end(),
                                    [](const p::KartVerisi::Soru& s) { return s.kimlik == "boyut"; });
    ASSERT_NE(boyut, v.ihtiyac_sorulari.end());
    // A unit the unit list does not know is left out; the rest keep their order.
    ASSERT_EQ(boyut->birimler.size(), 1u);
    EXPECT_EQ(boyut->birimler[0].anahtar, "cm");
}

TEST(KartVerisi, EksikAnahtarKurulusuDurdurur)
{
    sinama::GeciciKlasor k;
    EXPECT_THROW(degismis(k, [](Deger& kapi) { kapi["asamalar"][0]["hazirlik"][0].erase("kimlik"); }),
                 kr::AnahtarHatasi);
}
