// The idea card's edit state on its own: what a save writes, what each box shows after a show,
// a save's merge or a read again, and which edits met another writer's. No widget is built.
#include <gtest/gtest.h>

#include <algorithm>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/pencere/kayit/kart_durumu.h"

namespace p = kr::pencere;
using kr::json::Deger;
using Tur = p::KartAlani::Tur;

namespace {

// Two questions, one of them with a number in cm or m.
p::KartVerisi veri()
{
    p::KartVerisi v;
    p::KartVerisi::Soru sorun;
    sorun.kimlik = "sorun";
    sorun.metin = "Sorun ne?";
    p::KartVerisi::Soru boyut;
    boyut.kimlik = "boyut";
    boyut.metin = "Boyutu ne?";
    boyut.sayili = true;
    boyut.birimler = {{"cm", "cm", "santimetre"}, {"m", "m", "metre"}};
    v.ihtiyac_sorulari = {sorun, boyut};
    return v;
}

const Deger KAYIT = Deger{{"baslik", "Raf"},
                          {"anlatim", "eski not"},
                          {"etiketler", {"depo", "duvar"}},
                          {"asama", 2},
                          {"ihtiyac", {{"sorun", "yer yok"}}},
                          {"sayilar", {{"boyut", {{"deger", 80}, {"birim", "cm"}}}}}};

class KartDurumuSinama : public ::testing::Test {
protected:
    p::KartVerisi v = veri();
    p::KartDurumu d{v};

    std::size_t sira(Tur t, const QString& k = {}) const { return *d.sira(t, k); }
    // The boxes as the state last filled them: nothing typed.
    std::vector<p::KutuMetni> kutular() const
    {
        std::vector<p::KutuMetni> k;
        for (const auto& a : d.alanlar()) k.push_back({a.metin, a.birim});
        return k;
    }
    void goster(const Deger& kayit) { d.goster(kayit, {}, true); }
};

}  // namespace

TEST_F(KartDurumuSinama, SatirlarVeGosterim)
{
    // One row per field, in the card's order, each with its place in the record.
    std::vector<std::pair<Tur, QString>> turler;
    for (const auto& a : d.alanlar()) turler.push_back({a.tur, a.kimlik});
    EXPECT_EQ(turler, (std::vector<std::pair<Tur, QString>>{{Tur::Baslik, ""},
                                                            {Tur::Not, ""},
                                                            {Tur::Etiketler, ""},
                                                            {Tur::Cevap, "sorun"},
                                                            {Tur::Cevap, "boyut"},
                                                            {Tur::Sayi, "boyut"},
                                                            {Tur::Asama, ""},
                                                            {Tur::Hazirlik, ""},
                                                            {Tur::Eskizler, ""}}));

    // A show gives every row, texts as the boxes show them.
    const struct {
        Deger kayit;
        Tur tur;
        QString kimlik;
        p::KutuMetni metin;
    } durumlar[] = {
        {KAYIT, Tur::Baslik, "", {"Raf", ""}},
        {KAYIT, Tur::Etiketler, "", {"depo, duvar", ""}},
        {KAYIT, Tur::Cevap, "sorun", {"yer yok", ""}},
        {KAYIT, Tur::Cevap, "boyut", {"", ""}},
        {KAYIT, Tur::Sayi, "boyut", {"80", "cm"}},
        {Deger{{"ihtiyac", {{"sorun", 12}}}}, Tur::Cevap, "sorun", {"12", ""}},
        {Deger{{"sayilar", {{"boyut", 12.5}}}}, Tur::Sayi, "boyut", {"12,5", ""}},
        // A unit the box does not offer shows as none.
        {Deger{{"sayilar", {{"boyut", {{"deger", 3}, {"birim", "kg"}}}}}}, Tur::Sayi, "boyut", {"3", ""}},
        {Deger{{"etiketler", "depo"}}, Tur::Etiketler, "", {"", ""}},
        {Deger{{"baslik", 12}}, Tur::Baslik, "", {"12", ""}},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.kayit.dump());
        p::KartDurumu yeni{v};
        const auto g = yeni.goster(c.kayit, {}, true);
        EXPECT_EQ(g.size(), yeni.alanlar().size());
        const std::size_t i = *yeni.sira(c.tur, c.kimlik);
        const auto it = std::find_if(g.begin(), g.end(), [&](const auto& x) { return x.sira == i; });
        ASSERT_NE(it, g.end());
        EXPECT_EQ(it->metin, c.metin);
        EXPECT_EQ(it->imlec, -1);
    }
}

// What a box shows when the record changes under it: a box without unsaved typing takes the
// new value, the focused box too, its cursor kept (or at the end of a shorter text); unsaved
// typing stays; a member the record did not change is not touched.
TEST_F(KartDurumuSinama, KayitDegisinceKutular)
{
    const struct {
        const char* ad;
        Tur tur;
        QString kimlik;
        p::KutuMetni kutuda;  // empty metin: the box as filled
        bool odakta;
        int imlec;
        Deger yeni;  // the record's new member value (at its place)
        std::optional<p::KutuMetni> gosterilen;
        int yeni_imlec;
    } durumlar[] = {
        {"dokunulmamış not", Tur::Not, "", {}, false, 0, "yeni not", p::KutuMetni{"yeni not", ""}, -1},
        {"odaktaki not, imleç yerinde",
         Tur::Not,
         "",
         {},
         true,
         3,
         "kardeşin notu",
         p::KutuMetni{"kardeşin notu", ""},
         3},
        {"odaktaki not, kısalan metin", Tur::Not, "", {}, true, 7, "kısa", p::KutuMetni{"kısa", ""}, 4},
        {"yazılmış not kalır", Tur::Not, "", {"eski not ve daha", ""}, true, 3, "kardeşin notu", std::nullopt, -1},
        {"cevap", Tur::Cevap, "sorun", {}, true, 2, "B-cevap", p::KutuMetni{"B-cevap", ""}, 2},
        {"yazılmış cevap", Tur::Cevap, "sorun", {"A", ""}, false, 0, "B-cevap", std::nullopt, -1},
        {"sayı ve birimi",
         Tur::Sayi,
         "boyut",
         {},
         false,
         0,
         Deger{{"deger", 90}, {"birim", "m"}},
         p::KutuMetni{"90", "m"},
         -1},
        {"birimi değişmiş sayı", Tur::Sayi, "boyut", {"80", "m"}, false, 0, Deger{{"deger", 90}}, std::nullopt, -1},
        {"etiketler", Tur::Etiketler, "", {}, true, 11, Deger::array({"depo"}), p::KutuMetni{"depo", ""}, 4},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.ad);
        goster(KAYIT);
        std::vector<p::KutuMetni> k = kutular();
        const std::size_t i = sira(c.tur, c.kimlik);
        if (!c.kutuda.metin.isEmpty()) k[i] = c.kutuda;
        Deger kayit = KAYIT;
        const auto& a = d.alanlar()[i];
        (a.alt.empty() ? kayit[a.uye] : kayit[a.uye][a.alt]) = c.yeni;
        const auto g = d.goster(kayit, k, false,
                                c.odakta ? std::optional<std::pair<std::size_t, int>>({i, c.imlec}) : std::nullopt);
        // Only the changed member's box, if any.
        ASSERT_EQ(g.size(), c.gosterilen ? 1u : 0u);
        if (c.gosterilen) {
            EXPECT_EQ(g[0].sira, i);
            EXPECT_EQ(g[0].metin, *c.gosterilen);
            EXPECT_EQ(g[0].imlec, c.yeni_imlec);
            // The box now shows the record: nothing is left to write.
            d.gosterildi(i, g[0].metin);
            k[i] = g[0].metin;
            EXPECT_TRUE(d.degisenler(k).empty());
        } else {
            EXPECT_EQ(d.degisenler(k), std::vector<std::size_t>{i});
        }
    }
}

TEST_F(KartDurumuSinama, YazilanlarKayda)
{
    kr::defter::Fikir f("raf", KAYIT, "/yok");
    const Deger once = f.veri.deger();
    goster(once);
    std::vector<p::KutuMetni> k = kutular();
    EXPECT_TRUE(d.degisenler(k).empty());
    EXPECT_TRUE(d.yaz(f, k).bos());
    EXPECT_EQ(f.veri.deger(), once);

    k[sira(Tur::Baslik)] = {"  Duvar   rafı", ""};
    k[sira(Tur::Cevap, "sorun")] = {"raf yok", ""};
    k[sira(Tur::Sayi, "boyut")] = {"1,5", "m"};
    k[sira(Tur::Etiketler)] = {"depo, , Depo, köşe", ""};
    EXPECT_EQ(d.degisenler(k).size(), 4u);
    const p::KayitIstegi istek = d.yaz(f, k);
    EXPECT_EQ(istek.uyari, "");
    EXPECT_EQ(istek.denetimler.size(), 4u);
    // What it hands over, laid over the record read, is the record written.
    Deger uygulanan = once;
    for (const p::Degisiklik& c : istek.degisiklikler) p::uygula(uygulanan, c);
    EXPECT_EQ(uygulanan, f.veri.deger());
    EXPECT_EQ(f.veri["baslik"], "Duvar rafı");
    EXPECT_EQ(f.veri["ihtiyac"]["sorun"], "raf yok");
    EXPECT_EQ(f.veri["sayilar"]["boyut"], (Deger{{"deger", 1.5}, {"birim", "m"}}));
    EXPECT_EQ(f.veri["etiketler"], Deger::array({"depo", "köşe"}));
    // Written: the boxes keep their texts as typed, which are no unsaved typing any more,
    // and a record that reads as what they show leaves them alone.
    EXPECT_TRUE(d.degisenler(k).empty());
    EXPECT_TRUE(d.goster(f.veri.deger(), k, false).empty());
    // Typing that reads as the stored value hands nothing over.
    k[sira(Tur::Sayi, "boyut")] = {"1,50", "m"};
    EXPECT_TRUE(d.yaz(f, k).bos());

    // An emptied title keeps the stored one; a number that is no number is refused and stays
    // unsaved typing, with its message.
    k[sira(Tur::Baslik)] = {"  ", ""};
    k[sira(Tur::Sayi, "boyut")] = {"abc", "m"};
    const p::KayitIstegi reddedilen = d.yaz(f, k);
    EXPECT_TRUE(reddedilen.uyari.startsWith("Sayı kaydedilmedi: "));
    EXPECT_TRUE(reddedilen.bos());
    EXPECT_EQ(f.veri["baslik"], "Duvar rafı");
    EXPECT_EQ(f.veri["sayilar"]["boyut"]["deger"], 1.5);
    EXPECT_EQ(d.degisenler(k), (std::vector<std::size_t>{sira(Tur::Baslik), sira(Tur::Sayi, "boyut")}));
}

// An edit met another writer's when both changed the same field from what the box showed,
// to different values.
TEST_F(KartDurumuSinama, Cakismalar)
{
    const struct {
        Tur tur;
        QString kimlik;
        p::KutuMetni benim;
        const char* uye;
        Deger dosyada;
        QStringList adlar;
    } durumlar[] = {
        {Tur::Not, "", {"A", ""}, "anlatim", "B", {"Not"}},
        {Tur::Not, "", {"A", ""}, "anlatim", "A", {}},
        {Tur::Not, "", {"A", ""}, "anlatim", "eski not", {}},
        {Tur::Baslik, "", {"  Duvar   rafı", ""}, "baslik", "Duvar rafı", {}},
        {Tur::Baslik, "", {"Duvar", ""}, "baslik", "Köşe", {"Başlık"}},
        {Tur::Etiketler, "", {"a", ""}, "etiketler", Deger::array({"b"}), {"Etiketler"}},
        {Tur::Cevap, "sorun", {"A", ""}, "ihtiyac", Deger{{"sorun", "B"}}, {"“Sorun ne?” cevabı"}},
        // Another answer of the same member: no meeting.
        {Tur::Cevap, "sorun", {"A", ""}, "ihtiyac", Deger{{"sorun", "yer yok"}, {"boyut", "B"}}, {}},
        {Tur::Sayi, "boyut", {"1", "cm"}, "sayilar", Deger{{"boyut", 2}}, {"“Boyutu ne?” sayısı"}},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(std::string(c.uye) + " " + c.dosyada.dump());
        goster(KAYIT);
        kr::defter::Fikir f("raf", KAYIT, "/yok");
        std::vector<p::KutuMetni> k = kutular();
        k[sira(c.tur, c.kimlik)] = c.benim;
        std::vector<p::Denetim> denetimler = d.yaz(f, k).denetimler;
        Deger dosyada = KAYIT;
        dosyada[c.uye] = c.dosyada;
        EXPECT_EQ(p::KartDurumu::cakisanlar(denetimler, f.veri.deger(), dosyada), c.adlar);
        // Typed again before the save lands: the save keeps the first value its box showed.
        k[sira(c.tur, c.kimlik)].metin += "2";
        for (const p::Denetim& y : d.yaz(f, k).denetimler)
            if (std::none_of(denetimler.begin(), denetimler.end(),
                             [&](const p::Denetim& x) { return x.uye == y.uye && x.alt == y.alt; }))
                denetimler.push_back(y);
        if (!c.adlar.isEmpty()) {
            EXPECT_EQ(p::KartDurumu::cakisanlar(denetimler, f.veri.deger(), dosyada), c.adlar);
        }
    }

    // Typing kept while the file brought another value: the save meets it.
    goster(KAYIT);
    kr::defter::Fikir f("raf", KAYIT, "/yok");
    std::vector<p::KutuMetni> k = kutular();
    k[sira(Tur::Not)] = {"A", ""};
    Deger dosyada = KAYIT;
    dosyada["anlatim"] = "B";
    EXPECT_TRUE(d.goster(dosyada, k, false).empty());
    EXPECT_EQ(p::KartDurumu::cakisanlar(d.yaz(f, k).denetimler, f.veri.deger(), dosyada), QStringList{"Not"});

    EXPECT_EQ(p::KartDurumu::cakisma_metni({"Not"}), "Not başka bir yerde de değiştirilmişti; son yazılan kaydedildi.");
    EXPECT_EQ(p::KartDurumu::cakisma_metni({}), "");
}

// The stage, the marks and the sketches have no box: they follow the record, and a section
// the card drew itself is not drawn again.
TEST_F(KartDurumuSinama, KutusuzAlanlar)
{
    goster(KAYIT);
    Deger kayit = KAYIT;
    kayit["asama"] = 3;
    kayit["eskizler"] = Deger::array({Deger{{"dosya", "eskizler/001.png"}}});
    std::vector<std::size_t> siralar;
    for (const auto& g : d.goster(kayit, kutular(), false)) siralar.push_back(g.sira);
    EXPECT_EQ(siralar, (std::vector<std::size_t>{sira(Tur::Asama), sira(Tur::Eskizler)}));
    kayit["hazirlik"] = Deger{{"madde", "2026-01-01"}};
    d.cizildi(Tur::Hazirlik, kayit);
    EXPECT_TRUE(d.goster(kayit, kutular(), false).empty());
}

// A change handed to the save is laid over the file's record as the record's setters left it.
TEST(Degisiklik, UygulananAyarlayicininBiraktigi)
{
    const struct {
        Deger kayit;
        p::Degisiklik d;
        Deger sonra;
    } durumlar[] = {
        {Deger::object(), {"asama", "", Deger(3)}, Deger{{"asama", 3}}},
        {Deger{{"asama", 2}, {"x", 1}}, {"asama", "", std::nullopt}, Deger{{"x", 1}}},
        // A member's member: set in it, made an object first when it is none.
        {Deger{{"ihtiyac", {{"adet", "2"}}}},
         {"ihtiyac", "sorun", Deger("A")},
         Deger{{"ihtiyac", {{"adet", "2"}, {"sorun", "A"}}}}},
        {Deger{{"ihtiyac", "metin"}}, {"ihtiyac", "sorun", Deger("A")}, Deger{{"ihtiyac", {{"sorun", "A"}}}}},
        {Deger{{"ihtiyac", {{"adet", "2"}, {"sorun", "A"}}}},
         {"ihtiyac", "sorun", std::nullopt},
         Deger{{"ihtiyac", {{"adet", "2"}}}}},
        {Deger{{"ihtiyac", "metin"}}, {"ihtiyac", "sorun", std::nullopt}, Deger{{"ihtiyac", "metin"}}},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.kayit.dump() + " · " + c.d.uye + "/" + c.d.alt);
        Deger k = c.kayit;
        p::uygula(k, c.d);
        EXPECT_EQ(k, c.sonra);
    }
    // Taken from a record: a member's member where the member is an object, else the member whole.
    const Deger kayit{{"ihtiyac", {{"sorun", "A"}}}, {"sayilar", 5}};
    const p::Degisiklik cevap = p::degisiklik(kayit, "ihtiyac", "sorun");
    EXPECT_EQ(cevap.alt, "sorun");
    EXPECT_EQ(cevap.deger, Deger("A"));
    EXPECT_FALSE(p::degisiklik(kayit, "ihtiyac", "adet").deger);
    const p::Degisiklik butun = p::degisiklik(kayit, "sayilar", "boyut");
    EXPECT_EQ(butun.alt, "");
    EXPECT_EQ(butun.deger, Deger(5));
    EXPECT_FALSE(p::degisiklik(kayit, "yok").deger);
}
