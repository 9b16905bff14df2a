// The data files that ship with the program, read through the program's own readers: what
// the roadmap, the idea card, the handover writer, the support guide, the family gate and the
// smoke test rely on.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

#include "kr/aile.h"
#include "kr/birimler.h"
#include "kr/destekler.h"
#include "kr/json.h"
#include "kr/metin.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

using kr::json::Deger;

namespace {

// The products a question's number may be handed over to. The tests below also require that the
// guidance mentions each of them and that the family registry knows it.
const QStringList DEVIR_URUNLERI = {"belvani", "torendi", "galvoti", "perundi", "dovrani", "fenluri"};

// The tests here build their readers without a path, so the folder set in SetUp() is what makes
// them read the source tree's data.
class VeriDosyalariSinama : public ::testing::Test {
protected:
    void SetUp() override { kr::veri::klasor_ayarla(sinama::kaynak("kr/veri")); }
    void TearDown() override { kr::veri::klasor_ayarla({}); }
};

// Anything but a string, such as the null that value(key, Deger()) gives for a missing member,
// becomes an empty text. Missing and empty members thus fail the same expectation instead of
// throwing.
QString m(const Deger& d)
{
    return d.is_string() ? kr::json::q(d.get<std::string>()) : QString();
}

// A two-language text with both members filled.
void iki_dil(const Deger& d, const std::string& yer)
{
    // ASSERT returns from this helper alone; the calling test goes on with its next check.
    ASSERT_TRUE(d.is_object()) << yer;
    EXPECT_FALSE(m(d.value("tr", Deger())).trimmed().isEmpty()) << yer;
    EXPECT_FALSE(m(d.value("en", Deger())).trimmed().isEmpty()) << yer;
}

// Checks the links of the Turkish list. `adres` may be absent, but one that is there must be
// https. A `kopruler` without "tr" makes at() throw, which fails the test.
void kopruler(const Deger& sahip, const std::string& yer)
{
    // Needed before the operator[] below, which on a const value must not be given a missing key.
    if (!sahip.contains("kopruler")) return;
    for (const auto& k : sahip["kopruler"].at("tr")) {
        EXPECT_FALSE(m(k.value("etiket", Deger())).isEmpty()) << yer;
        if (k.contains("adres")) {
            EXPECT_TRUE(m(k["adres"]).startsWith("https://")) << yer;
        }
    }
}

// Every text of a value with its path, except the members that may carry markup.
void metinleri_gez(const Deger& d, const std::string& yol,
                   const std::function<void(const QString&, const std::string&)>& f)
{
    if (d.is_string()) {
        f(m(d), yol);
    } else if (d.is_array()) {
        // The path grows with the descent, so a failure names the exact place: the title of the
        // first gate comes out as "yonlendirme.json/kapilar/0/baslik/tr".
        for (std::size_t i = 0; i < d.size(); ++i) metinleri_gez(d[i], yol + "/" + std::to_string(i), f);
    } else if (d.is_object()) {
        // The two note members are skipped with all that lies under them, in whatever object they
        // occur.
        for (const auto& [k, v] : d.items())
            if (k != "kapsam_notu" && k != "durum_notu") metinleri_gez(v, yol + "/" + k, f);
    }
}

}  // namespace

TEST_F(VeriDosyalariSinama, YonlendirmeKapilariVeAsamalari)
{
    const kr::yonlendirme::Yonlendirme y;
    EXPECT_FALSE(y.surum.isEmpty());
    QStringList kapilar;
    for (const auto& k : y.kapilar()) kapilar << m(k["kimlik"]);
    // Compares lists, so the order of the gates counts as well as their names.
    EXPECT_EQ(kapilar, kr::yonlendirme::KAPI_SIRASI);
    // Counted in the raw data and not through kapilar(), so the file itself must hold exactly
    // four.
    EXPECT_EQ(y.veri["kapilar"].size(), 4u);

    const auto asamalar = y.fikir_asamalari();
    ASSERT_EQ(asamalar.size(), 7u);
    int ihtiyac = 0;
    for (std::size_t i = 0; i < asamalar.size(); ++i) {
        const Deger& a = asamalar[i];
        // The stages must be numbered 1 to 7 in list order: index 0 has number 1. hazirlik() is
        // called with these numbers, as in hazirlik(2) below.
        EXPECT_EQ(kr::yonlendirme::asama_no(a), static_cast<long long>(i + 1));
        iki_dil(a.at("baslik"), "aşama başlığı");
        iki_dil(a.at("ozet"), "aşama özeti");
        if (m(a.at("kimlik")) == "ihtiyac") ++ihtiyac;
    }
    EXPECT_EQ(ihtiyac, 1);

    // The smoke test drives this item.
    bool ozet = false;
    for (const auto& madde : y.hazirlik(2))
        if (m(madde["kimlik"]) == "ihtiyac-ozeti") ozet = m(madde.value("taslak", Deger())) == "ihtiyac_ozeti";
    EXPECT_TRUE(ozet);

    // Links between gates name one of the four, and the stage table is reachable.
    int baglanti = 0;
    for (const auto& a : asamalar) {
        if (!a.contains("baglanti")) continue;
        ++baglanti;
        EXPECT_TRUE(kr::yonlendirme::KAPI_SIRASI.contains(m(a["baglanti"].at("kapi"))));
        // Covers the lookup of the gate and the chain of at() calls together: an unknown gate or a
        // missing heading would throw.
        EXPECT_NO_THROW(y.kapi(m(a["baglanti"]["kapi"])).at("bolum").at("baslik").at("tr"));
    }
    // Without at least one link the loop above would have checked nothing.
    EXPECT_GE(baglanti, 1);
}

TEST_F(VeriDosyalariSinama, YonlendirmeSorulari)
{
    const kr::yonlendirme::Yonlendirme y;
    const kr::birimler::Birimler birimler;
    const auto ihtiyac = y.ihtiyac_sorulari();
    const auto ayrinti = y.ayrinti_sorulari();
    EXPECT_GE(ihtiyac.size(), 8u);
    EXPECT_FALSE(ayrinti.empty());

    // One set for both lists, so an id used once among the needs and again among the details fails
    // too. The preparation items further down look up their questions here.
    QSet<QString> kimlikler;
    int sayili = 0;
    for (const auto* liste : {&ihtiyac, &ayrinti}) {
        for (const auto& s : *liste) {
            const QString kimlik = m(s.at("kimlik"));
            // The anchored pattern has to match the whole id; unanchored, "a-B" would pass on its
            // "a".
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern("[a-z0-9_]+")).match(kimlik).hasMatch());
            EXPECT_FALSE(kimlikler.contains(kimlik)) << kimlik.toStdString();
            kimlikler.insert(kimlik);
            EXPECT_FALSE(m(s.at("tr")).isEmpty());
            EXPECT_FALSE(m(s.value("en", Deger())).isEmpty());
            if (s.contains("ipucu")) iki_dil(s["ipucu"], kimlik.toStdString());
            // A question without `sayi` takes no number, and the rest of the loop is about
            // numbers.
            if (!s.contains("sayi")) continue;
            ++sayili;
            const Deger& sayi = s["sayi"];
            ASSERT_FALSE(sayi.at("birimler").empty()) << kimlik.toStdString();
            ASSERT_FALSE(sayi.at("urunler").empty()) << kimlik.toStdString();
            for (const auto& b : sayi["birimler"]) {
                const auto birim = birimler.birim(m(b));
                // Must stop the test, because the next check dereferences the unit.
                ASSERT_TRUE(birim.has_value()) << m(b).toStdString();
                const Deger& turler = sayi.at("turler");
                // The unit's own kind has to be among the kinds that the question accepts, so a
                // unit of another kind cannot slip into the list.
                EXPECT_NE(std::find(turler.begin(), turler.end(), (*birim)["tur"]), turler.end()) << m(b).toStdString();
            }
            for (const auto& u : sayi["urunler"]) EXPECT_TRUE(DEVIR_URUNLERI.contains(m(u))) << m(u).toStdString();
        }
    }
    EXPECT_GE(sayili, 4);

    // The budget's number goes to the web management product alone.
    bool butce = false;
    // Compared with the whole array, so a second product beside "dovrani" fails as much as a
    // missing one. Without a `butce` question the flag stays false.
    for (const auto& s : ihtiyac)
        if (m(s["kimlik"]) == "butce") butce = s.at("sayi").at("urunler") == Deger::parse(R"(["dovrani"])");
    EXPECT_TRUE(butce);

    // Preparation items: unique ids, texts, known questions and products, a small set of templates.
    QSet<QString> maddeler, taslaklar;
    for (const auto& a : y.fikir_asamalari()) {
        // The set of item ids spans the stages, so the same id in two different stages is a
        // failure.
        for (const auto& madde : y.hazirlik(kr::yonlendirme::asama_no(a))) {
            const QString kimlik = m(madde.at("kimlik"));
            EXPECT_FALSE(maddeler.contains(kimlik)) << kimlik.toStdString();
            maddeler.insert(kimlik);
            iki_dil(madde.at("metin"), kimlik.toStdString());
            // Needs `kimlikler` complete, which is why the items come after both question lists.
            for (const auto& s : madde.value("sorular", Deger::array()))
                EXPECT_TRUE(kimlikler.contains(m(s))) << kimlik.toStdString() << " " << m(s).toStdString();
            if (madde.contains("taslak")) taslaklar.insert(m(madde["taslak"]));
            kopruler(madde, kimlik.toStdString());
        }
    }
    // Equality of sets catches both a template name that is new here and one that no item uses any
    // more.
    EXPECT_EQ(taslaklar, (QSet<QString>{"ihtiyac_ozeti", "teklif_talebi"}));
}

// Walks the members page by page with at(), so a missing one throws and fails the test, while
// optional ones are tested with contains() first.
TEST_F(VeriDosyalariSinama, YolHaritasiSayfalarininOkuduklari)
{
    const kr::yonlendirme::Yonlendirme y;
    iki_dil(y.veri.at("sayfa").at("baslik"), "sayfa başlığı");
    // The at("sayfa") of the line before has already proved the member is there; operator[] on a
    // const value makes no such check.
    iki_dil(y.veri["sayfa"].at("giris"), "sayfa girişi");
    for (const auto& k : y.kapilar()) {
        const std::string kimlik = k["kimlik"].get<std::string>();
        iki_dil(k.at("baslik"), kimlik);
        iki_dil(k.at("ozet"), kimlik);
        for (const char* u : {"ust_yazi", "baslik", "giris"}) iki_dil(k.at("bolum").at(u), kimlik + " " + u);
    }
    for (const auto& kutu : y.kapi("kurulum").at("kutular")) {
        EXPECT_TRUE(kutu.at("urun").is_string());
        for (const auto& konu : kutu.at("konular")) {
            iki_dil(konu.at("metin"), "kurulum konusu");
            kopruler(konu, "kurulum konusu");
        }
    }
    const Deger& on = y.kapi("asamalar").at("asamalar");
    // This gate has a table of ten stages of its own, apart from the seven idea stages that
    // fikir_asamalari() gives.
    EXPECT_EQ(on.size(), 10u);
    for (const auto& a : on) {
        EXPECT_TRUE(a.at("no").is_number_integer());
        iki_dil(a.at("baslik"), "on aşama");
        for (const auto& s : a.at("satirlar")) {
            EXPECT_TRUE(s.at("urun").is_string());
            iki_dil(s.at("metin"), "on aşama satırı");
        }
        if (a.contains("not")) {
            iki_dil(a["not"].at("metin"), "on aşama notu");
            kopruler(a["not"], "on aşama notu");
        }
    }
    for (const auto& kart : y.kapi("hangisi").at("kartlar")) {
        iki_dil(kart.at("etiket"), "kart");
        iki_dil(kart.at("baslik"), "kart");
        // A card that names a product may do without a text of its own.
        if (!kart.contains("urun")) iki_dil(kart.at("metin"), "ürünsüz kart");
        kopruler(kart, "kart");
    }

    // The idea card and the family gate insert some of these texts as rich text unescaped:
    // outside the two note members no text carries markup characters.
    for (const QString& dosya : {QStringLiteral("yonlendirme.json"), QStringLiteral("aile.json"),
                                 QStringLiteral("destekler.json"), QStringLiteral("birimler.json")}) {
        // The files are read raw and walked whole, so texts that no check above reaches are
        // covered as well.
        const Deger d = kr::json::oku(sinama::kaynak("kr/veri/" + dosya));
        metinleri_gez(d, dosya.toStdString(), [](const QString& metin, const std::string& yol) {
            EXPECT_FALSE(metin.contains('<') || metin.contains('>') || metin.contains('&')) << yol;
        });
    }
}

TEST_F(VeriDosyalariSinama, KurulumKutulariUrunlerinDurumunaUyar)
{
    const kr::yonlendirme::Yonlendirme y;
    // Matches a note that begins with these words and captures what stands between the tags: "Bu
    // program <b>x</b>" gives "x".
    const QRegularExpression durum_notu(QStringLiteral("^Bu program <b>([^<]+)</b>"));
    int durumu_anilan = 0;
    for (const auto& kutu : y.kapi("kurulum").at("kutular")) {
        const QString urun = m(kutu.at("urun"));
        const auto kayit = kr::aile::urun(urun);
        // Stops the test for an unknown product, since the record is dereferenced from here on.
        ASSERT_TRUE(kayit.has_value()) << urun.toStdString();
        // An installer is offered only for a desktop program that has a version out.
        const QString durum = m(kayit->value("durum", Deger()));
        // Both conditions are needed: a released product without a `masaustu` entry has no
        // installer, nor has a desktop one in another status.
        const bool indirilir =
            kayit->contains("masaustu") && (durum == QLatin1String("yayinda") || durum == QLatin1String("beta"));
        for (const auto& konu : kutu.at("konular")) {
            // The defaults turn a missing `kopruler` or "tr" into an empty list, so a topic
            // without links is passed over.
            for (const auto& k : konu.value("kopruler", Deger::object()).value("tr", Deger::array())) {
                if (m(k.value("ek", Deger())).contains(QStringLiteral("kurulum dosyası"))) {
                    EXPECT_TRUE(indirilir) << urun.toStdString();
                }
            }
        }
        // A note that names the program's status says what the registry calls it.
        const auto eslesme = durum_notu.match(m(kutu.value("durum_notu", Deger::object()).value("tr", Deger())));
        if (eslesme.hasMatch()) {
            ++durumu_anilan;
            EXPECT_EQ(eslesme.captured(1), kr::metin::kucuk(kr::aile::durum_adi(urun))) << urun.toStdString();
        }
    }
    // If the wording of the notes changed so that the pattern matched none, the comparison above
    // would never run; this makes that visible.
    EXPECT_GE(durumu_anilan, 1);
}

TEST_F(VeriDosyalariSinama, ButceIpucuTaslaklarlaUyusur)
{
    // The budget's hint tells where the answer goes; the draft templates decide it.
    const kr::yonlendirme::Yonlendirme y;
    QString ipucu;
    for (const auto& s : y.ihtiyac_sorulari())
        if (m(s["kimlik"]) == "butce") ipucu = m(s.at("ipucu").at("tr"));
    ASSERT_FALSE(ipucu.isEmpty());
    // Tells whether the template keeps the budget out. at() throws if the list is missing, so both
    // templates must carry one, even an empty one.
    auto konmaz = [](const char* taslak) {
        const Deger t = kr::json::oku(sinama::kaynak(QStringLiteral("kr/veri/taslaklar/%1.json").arg(taslak)));
        const Deger& l = t.at("konmaz");
        return std::find(l.begin(), l.end(), Deger("butce")) != l.end();
    };
    // The comparison works in both directions: the sentence must be in the hint exactly when the
    // need summary does not list `butce`. The next line is the opposite case, its sentence saying
    // that the budget stays out, so it has no negation.
    EXPECT_EQ(ipucu.contains(QStringLiteral("ihtiyaç özetinizde yer alır")), !konmaz("ihtiyac_ozeti"));
    EXPECT_EQ(ipucu.contains(QStringLiteral("teklif talebine girmez")), konmaz("teklif_talebi"));
}

TEST_F(VeriDosyalariSinama, YonlendirmeninAndigiUrunlerSicilde)
{
    const kr::yonlendirme::Yonlendirme y;
    // Gathers product keys from the idea stages, their preparation items, the setup boxes, the
    // ten-stage table and the cards. A new place that names products has to be added here to be
    // checked.
    QSet<QString> anilan;
    for (const auto& a : y.fikir_asamalari()) {
        for (const auto& u : a.value("urunler", Deger::array())) anilan.insert(m(u));
        for (const auto& madde : a.value("hazirlik", Deger::array()))
            if (madde.contains("urun")) anilan.insert(m(madde["urun"]));
    }
    for (const auto& kutu : y.kapi("kurulum")["kutular"]) anilan.insert(m(kutu["urun"]));
    for (const auto& a : y.kapi("asamalar")["asamalar"])
        for (const auto& s : a["satirlar"]) anilan.insert(m(s["urun"]));
    for (const auto& kart : y.kapi("hangisi")["kartlar"])
        if (kart.contains("urun")) anilan.insert(m(kart["urun"]));
    // Two directions: the hand-over products must all be mentioned somewhere, and whatever is
    // mentioned must be in the registry.
    for (const QString& u : DEVIR_URUNLERI) EXPECT_TRUE(anilan.contains(u)) << u.toStdString();
    for (const QString& u : anilan) EXPECT_TRUE(kr::aile::urun(u).has_value()) << u.toStdString();
}

TEST_F(VeriDosyalariSinama, AileSicili)
{
    const auto urunler = kr::aile::urunler();
    EXPECT_GE(urunler.size(), 7u);
    // Restricts a key to lower-case ASCII letters, digits, underscore and hyphen, over its whole
    // length.
    const QRegularExpression klasor_adi(QRegularExpression::anchoredPattern("[a-z0-9_-]+"));
    QSet<QString> anahtarlar;
    int proje_secenekli = 0;
    for (const auto& u : urunler) {
        const QString a = m(u.at("anahtar"));
        EXPECT_TRUE(klasor_adi.match(a).hasMatch()) << a.toStdString();
        // Sketches are stored under "eskizler/", so a product key of that name would clash with
        // them as a folder.
        EXPECT_NE(a, "eskizler");
        EXPECT_FALSE(anahtarlar.contains(a)) << a.toStdString();
        anahtarlar.insert(a);
        EXPECT_FALSE(kr::aile::urun_adi(a).isEmpty());
        EXPECT_FALSE(m(u.value("tanim_tr", Deger())).isEmpty()) << a.toStdString();
        EXPECT_TRUE(kr::aile::site(a).startsWith("https://")) << a.toStdString();
        // Every status has a name for the user.
        EXPECT_NE(kr::aile::durum_adi(a), m(u.at("durum"))) << a.toStdString();
        // The web product must not have a desktop entry; the others must have one, with an
        // application id and an .exe name.
        if (a == "dovrani") {
            EXPECT_FALSE(u.contains("masaustu"));
        } else {
            // Stops before the lines below index `masaustu`, which must exist for operator[] on a
            // const value.
            ASSERT_TRUE(u.contains("masaustu")) << a.toStdString();
            EXPECT_FALSE(m(u["masaustu"].value("appid", Deger())).isEmpty());
            EXPECT_TRUE(m(u["masaustu"].value("exe", Deger())).endsWith(".exe"));
            if (u["masaustu"].contains("proje_secenegi")) ++proje_secenekli;
        }
    }
    EXPECT_TRUE(anahtarlar.contains(kr::aile::KENDI));
    for (const QString& u : DEVIR_URUNLERI) EXPECT_TRUE(anahtarlar.contains(u)) << u.toStdString();
    EXPECT_GE(proje_secenekli, 1);
    EXPECT_FALSE(kr::aile::slogan().isEmpty());
    EXPECT_FALSE(kr::aile::slogan("en").isEmpty());
}

TEST_F(VeriDosyalariSinama, BirimListesi)
{
    const kr::birimler::Birimler b;
    EXPECT_FALSE(b.surum.isEmpty());
    QSet<QString> anahtarlar;
    for (const auto& birim : b.veri.at("birimler")) {
        const QString a = m(birim.at("anahtar"));
        EXPECT_FALSE(anahtarlar.contains(a)) << a.toStdString();
        anahtarlar.insert(a);
        EXPECT_FALSE(m(birim.at("tr")).isEmpty());
        EXPECT_FALSE(m(birim.at("en")).isEmpty());
        // A result equal to the raw key means that the kind has no name to show; Turkish and
        // English are checked separately.
        EXPECT_NE(b.tur_adi(m(birim.at("tur"))), m(birim["tur"])) << a.toStdString();
        EXPECT_NE(b.tur_adi(m(birim["tur"]), "en"), m(birim["tur"])) << a.toStdString();
        // No unit's written form is shadowed by an earlier unit.
        QStringList adaylar = {a,
                               m(birim["tr"]),
                               m(birim["en"]),
                               m(birim.value("tr_ad", Deger())),
                               m(birim.value("en_ad", Deger())),
                               m(birim.value("kod", Deger()))};
        for (const auto& y : birim.value("yazimlar", Deger::array())) adaylar << m(y);
        for (const QString& aday : adaylar) {
            if (aday.isEmpty()) continue;
            // If two units shared a form, bul() could return just one of them, and the other would
            // fail here under its own key.
            const auto bulunan = b.bul(aday);
            ASSERT_TRUE(bulunan.has_value()) << aday.toStdString();
            EXPECT_EQ(m((*bulunan)["anahtar"]), a) << aday.toStdString();
        }
    }
}

TEST_F(VeriDosyalariSinama, DestekKatalogu)
{
    const kr::destekler::Destekler d;
    EXPECT_FALSE(d.liste().empty());
    QStringList kodlar;
    for (const auto& a : d.asamalar()) kodlar << m(a["kod"]);
    // The list is compared in order, so the stages must also come as A to E.
    EXPECT_EQ(kodlar, (QStringList{"A", "B", "C", "D", "E"}));
    QSet<QString> gruplar;
    for (const auto& g : d.ozel_gruplar()) gruplar.insert(m(g["kod"]));
    EXPECT_FALSE(gruplar.isEmpty());
    for (const char* durum : {"DOGRULANDI", "ONCEKI", "KISMEN", "DOGRULANMADI"})
        EXPECT_FALSE(d.durum_aciklamasi(durum).isEmpty()) << durum;
    EXPECT_FALSE(d.genel_uyari().isEmpty());

    QSet<QString> kimlikler;
    // Besides its own texts a record refers to stages, special groups and other records by code;
    // the sets gathered above and kayit() make sure none of these references points nowhere.
    for (const auto& k : d.kayitlar()) {
        const QString kimlik = m(k["kimlik"]);
        EXPECT_FALSE(kimlikler.contains(kimlik)) << kimlik.toStdString();
        kimlikler.insert(kimlik);
        EXPECT_FALSE(m(k.value("kurum", Deger())).isEmpty());
        EXPECT_FALSE(m(k.value("ad", Deger())).isEmpty());
        EXPECT_FALSE(m(k.value("ozet", Deger())).isEmpty());
        EXPECT_FALSE(m(k.value("basvuru", Deger())).isEmpty());
        for (const auto& a : k.value("asamalar", Deger::array())) EXPECT_TRUE(kodlar.contains(m(a)));
        for (const auto& o : k.value("ozel", Deger::array())) EXPECT_TRUE(gruplar.contains(m(o)));
        // `once` names other records by id; an id that is not in the catalogue gives no value
        // here.
        for (const auto& o : k.value("once", Deger::array())) EXPECT_TRUE(d.kayit(m(o)).has_value());
        // Stops on a record without links, as the loop below would index a member that may not
        // exist.
        ASSERT_FALSE(k.value("baglanti", Deger::array()).empty()) << kimlik.toStdString();
        for (const auto& b : k["baglanti"]) EXPECT_TRUE(m(b["adres"]).startsWith("https://"));
        // Nothing here was checked against the institutions, so no record claims a verification,
        // and every one shows as to be checked again.
        EXPECT_EQ(m(k.value("durum", Deger())), "DOGRULANMADI") << kimlik.toStdString();
        EXPECT_FALSE(k.contains("dogrulama_tarihi")) << kimlik.toStdString();
        EXPECT_TRUE(kr::destekler::eskimis(k));
        // The card shows the status already; a note says only what is particular to the programme.
        EXPECT_FALSE(m(k.value("not", Deger())).contains(QStringLiteral("doğrulanmadı"))) << kimlik.toStdString();
    }
}

// A plain TEST and not the fixture, because SetUp() would point the readers at the source tree.
TEST(VeriKlasoru, ProgramYanindakiKopyaOkunur)
{
    // The build copies the data beside the programs, as the installer does.
    kr::veri::klasor_ayarla({});
    // With the empty folder set above, the path is worked out by the program itself; the objects
    // below are built afterwards for the same reason.
    EXPECT_TRUE(kr::yonlendirme::DOSYA().endsWith("kr/veri/yonlendirme.json"));
    EXPECT_EQ(kr::yonlendirme::Yonlendirme().kapilar().size(), 4u);
    EXPECT_FALSE(kr::destekler::Destekler().liste().empty());
    EXPECT_FALSE(kr::birimler::Birimler().surum.isEmpty());
    EXPECT_GE(kr::aile::urunler().size(), 7u);
    kr::veri::klasor_ayarla({});
}
