/*
 * Builds the roadmap page from two small JSON texts and compares the widgets it creates, label by
 * label, with the expected markup. The fixture writes the registry to a temporary folder before
 * each test, and its page builder writes the guidance text, loads it and hands it to a new page.
 * Helper functions then flatten a section's layout into string lists, so one comparison covers
 * card order, escaping and absent labels together. Later tests show the page in a real window to
 * check scrolling and mouse clicks, and the last one swaps the fixture's data for the program's
 * own.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include "kr/aile.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/pencere/sayfalar/yol_haritasi.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::json::Deger;

namespace {

// Each entry stands for a different case: a site on the program's own entry, a name that needs
// escaping with an address holding a user, a port and quotes, an entry with neither status nor
// site, and an address without a scheme. Changing one alters expected strings in several tests.
const char* SICIL = R"({"urunler": [
  {"anahtar": "kiresta", "ad": "VELMORA KIRESTA", "durum": "beta", "site": {"adres": "https://kiresta.example/"}},
  {"anahtar": "belvani", "ad": "Bel & <Vani>", "durum": "yayinda",
   "site": {"adres": "https://ali@belvani.example:8443/yol?x='1'"}},
  {"anahtar": "durumsuz", "ad": "DURUMSUZ"},
  {"anahtar": "yalin", "ad": "YALIN", "durum": "yayinda", "site": {"adres": "yalin.example/giris"}}
 ],
 "durum_adlari": {"yayinda": "Yayında", "beta": "Deneme sürümü"}})";

// Inside the href the single quotes become &#x27;, while _duz leaves quotes in visible text as
// they are. The closing tag is left out because the link text differs: the product's name in one
// place, the site's host in another.
const char* BELVANI_LINKI = "<a href=\"https://ali@belvani.example:8443/yol?x=&#x27;1&#x27;\">";

// The gates are listed out of their fixed order on purpose.
const char* YONLENDIRME = R"J({"bicim": 1, "surum": "t",
 "sayfa": {"baslik": {"tr": "Yol <Haritası>"}, "giris": {"tr": "Dört kapı & yol"},
           "kapsam_notu": {"tr": "Bu rehber <b>genel</b> bir yol çizer."}},
 "kapilar": [
  {"kimlik": "hangisi", "baslik": {"tr": "Hangisi"}, "ozet": {"tr": "Hangi program"},
   "bolum": {"ust_yazi": {"tr": "Hangisi?"}, "baslik": {"tr": "Hangi iş?"}, "giris": {"tr": "Kartlar"}},
   "kartlar": [
    {"etiket": {"tr": "Çizim"}, "baslik": {"tr": "Model <3B>"}, "urun": "belvani", "metin": {"tr": "yok sayılır"},
     "kopruler": {"tr": [{"etiket": "Kılavuz", "adres": "https://k.example/"}]}},
    {"etiket": {"tr": "Ürünsüz"}, "baslik": {"tr": "Düz"}, "metin": {"tr": "A & B"},
     "kopruler": {"tr": [{"etiket": "Bağ"}]}},
    {"etiket": {"tr": "Boş"}, "baslik": {"tr": "Hiçbiri"}},
    {"etiket": {"tr": "Kendi"}, "baslik": {"tr": "Bu"}, "urun": "kiresta"},
    {"etiket": {"tr": "Sitesiz"}, "baslik": {"tr": "S"}, "urun": "durumsuz"}]},
  {"kimlik": "asamalar", "baslik": {"tr": "On aşama"}, "ozet": {"tr": "Tablo"},
   "bolum": {"ust_yazi": {"tr": "On aşama"}, "baslik": {"tr": "Üretimin aşamaları"}, "giris": {"tr": "Tablo girişi"}},
   "asamalar": [
    {"no": 3, "baslik": {"tr": "Üç"}, "satirlar": []},
    {"no": 1, "baslik": {"tr": "Bir"}, "satirlar": [
      {"urun": "belvani", "metin": {"tr": "çizer <ve> ölçer"},
       "kopruler": {"tr": [{"etiket": "a", "adres": "https://a.example/"}, {"etiket": "b", "ek": "(yakında)"}]}},
      {"urun": "bilinmez", "metin": {"tr": "düz"}}],
     "not": {"metin": {"tr": ""}, "kopruler": {"tr": [{"etiket": "Not bağı", "adres": "https://n.example/"}]}}},
    {"no": 1, "baslik": {"tr": "Bir-ikinci"}, "satirlar": [], "not": {}},
    {"no": 2, "baslik": {"tr": "İki"}, "satirlar": [], "not": {"metin": {"tr": "gri not"}}}]},
  {"kimlik": "fikir", "baslik": {"tr": "Fikirden ürüne"}, "ozet": {"tr": "Yedi aşama"},
   "bolum": {"ust_yazi": {"tr": "Ar&Ge"}, "baslik": {"tr": "Fikir kapısı"}, "giris": {"tr": "Aşamalar"}},
   "durum_notu": {"tr": "Aşamalar <b>zorunlu değildir</b>."},
   "asamalar": [
    {"kimlik": "c", "no": 3, "baslik": {"tr": "Üretim & teklif"}, "ozet": {"tr": "ö3"},
     "urunler": ["kiresta", "belvani", "durumsuz"], "baglanti": {"kapi": "asamalar"}},
    {"kimlik": "a", "no": 1, "baslik": {"tr": "Fikir"}, "ozet": {"tr": "ö1 <x>"}, "urunler": [], "baglanti": {}},
    {"kimlik": "b", "no": 2, "baslik": {"tr": "İhtiyaç"}, "ozet": {"tr": "ö2"}},
    {"kimlik": "b2", "no": 2, "baslik": {"tr": "İhtiyaç 2"}, "ozet": {"tr": "ö2b"}, "baglanti": {"x": 1}}]},
  {"kimlik": "kurulum", "baslik": {"tr": "Kurulum"}, "ozet": {"tr": "Programlar"},
   "bolum": {"ust_yazi": {"tr": "Kurulum"}, "baslik": {"tr": "Programların kurulumu"}, "giris": {"tr": "Kutular"}},
   "durum_notu": {"tr": ""},
   "kutular": [
    {"urun": "yalin", "konular": [{"metin": {"tr": "Sonra"}}]},
    {"urun": "belvani", "durum_notu": {"tr": "Bu program <b>yayında</b>"}, "konular": [
      {"metin": {"tr": "Kurun <hemen>"}},
      {"metin": {"tr": "İki bağ"}, "kopruler": {"tr": [{"etiket": "İndir", "adres": "https://d.example/?a='1'"},
                                                       {"etiket": "Sor", "ek": "e-posta & telefon"}]}}]},
    {"urun": "kiresta", "konular": []}]}
 ]})J";

// What one widget of a layout shows: a label's text, a button's as "[text]".
QString gorunen(QWidget* w)
{
    // text() returns the raw markup, so comparisons see the escapes and not the rendered
    // characters. QLabel is itself a QFrame, but it is caught here first; a plain card falls
    // through to its class name and reads "<QFrame>".
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* d = qobject_cast<QPushButton*>(w)) return QStringLiteral("[") + d->text() + QStringLiteral("]");
    return QStringLiteral("<") + QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(">");
}

// Lists the widgets placed directly in a layout, in layout order. Spacers and nested layouts have
// no widget of their own and are skipped, so the counts taken from the result leave them out. The
// layout must not be null.
QList<QWidget*> ogeler(QLayout* duzen)
{
    QList<QWidget*> s;
    for (int i = 0; i < duzen->count(); ++i)
        if (QWidget* w = duzen->itemAt(i)->widget()) s << w;
    return s;
}

// The texts of a section's top level (cards as "<QFrame>") and of each of its cards.
struct Bolum {
    // Holds the cards' placeholders too, so it shows where the cards start among the labels.
    QStringList ust;
    // One list per card, in the order the cards stand in the section.
    QList<QStringList> kartlar;
};

// Goes two levels deep: the section's own widgets, then the contents of those named "kart". The
// object name decides, not the class, so a frame with another name is listed but not opened. The
// section and each card must have a layout.
Bolum bolum_oku(QWidget* bolum)
{
    Bolum b;
    for (QWidget* w : ogeler(bolum->layout())) {
        b.ust << gorunen(w);
        if (w->objectName() == QLatin1String("kart")) {
            QStringList k;
            for (QWidget* ic : ogeler(w->layout())) k << gorunen(ic);
            b.kartlar << k;
        }
    }
    return b;
}

// Members are destroyed in reverse order, so the folder in `veri` outlives everything made from
// its path. `yon` belongs to the fixture because the page receives only a raw pointer to it.
class YolHaritasiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor veri;
    sinama::GeciciGunluk gunluk;
    std::unique_ptr<kr::yonlendirme::Yonlendirme> yon;
    std::unique_ptr<sinama::VeriKlasoru> ortam;
    // Every opener records: a link from data reaches the desktop only through `adresi_ac`.
    sinama::Acicilar acicilar;

    void SetUp() override
    {
        // The registry is written before the folder is put to use, so a reader that looks there
        // after the switch finds it.
        sinama::yaz(veri.dosya("aile.json"), SICIL);
        ortam = std::make_unique<sinama::VeriKlasoru>(veri.yol());
    }
    void TearDown() override { ortam.reset(); }

    // Writes the text to the same file name on each call and replaces `yon`, which frees the
    // object a previous page was built from. After a second call, use only the newest page. Errors
    // in the data come out of this call as exceptions, either from loading or from building the
    // page.
    std::unique_ptr<p::YolHaritasi> yap(const char* metin = YONLENDIRME)
    {
        const QString yol = veri.dosya("yonlendirme.json");
        sinama::yaz(yol, metin);
        yon = std::make_unique<kr::yonlendirme::Yonlendirme>(yol);
        return std::make_unique<p::YolHaritasi>(yon.get());
    }
};

}  // namespace

TEST_F(YolHaritasiSinama, MetinVeKartIslevleri)
{
    // Only &, < and > are escaped; both kinds of quote stay. A null value or one with no "tr" text
    // gives an empty string, as the next two checks show, and not an exception.
    EXPECT_EQ(p::_duz(kr::json::coz(R"({"tr": "A & <b> \"c\" 'd'"})")), "A &amp; &lt;b&gt; \"c\" 'd'");
    EXPECT_EQ(p::_duz(Deger()), "");
    EXPECT_EQ(p::_duz(kr::json::coz(R"({"en": "x"})")), "");

    struct Durum {
        const char* anahtar;
        // Asks for a link. It has no effect on the program's own entry or on one without a site,
        // so "durumsuz" gives bare text even with true.
        bool bagli;
        QString beklenen;
    };
    // A line is the escaped name, then a dash and the status name looked up in "durum_adlari";
    // with no status the dash goes too. An unknown key is shown in capitals by the Turkish rule,
    // so "bilinmez" becomes "BİLİNMEZ" with dotted capitals, where plain ASCII rules would give
    // "BILINMEZ".
    const Durum tablo[] = {
        {"belvani", true, BELVANI_LINKI + QStringLiteral("Bel &amp; &lt;Vani&gt;</a> — Yayında")},
        {"belvani", false, "Bel &amp; &lt;Vani&gt; — Yayında"},
        // The program's own entry: never linked, no status, whatever the registry gives it.
        {"kiresta", true, "VELMORA KIRESTA — bu program"},
        {"durumsuz", true, "DURUMSUZ"},
        {"bilinmez", true, "BİLİNMEZ"},
        {"yalin", true, "<a href=\"yalin.example/giris\">YALIN</a> — Yayında"},
    };
    for (const auto& d : tablo) EXPECT_EQ(p::urun_metni(d.anahtar, d.bagli), d.beklenen) << d.anahtar;

    // The link text is the address's authority, with user and port kept: the scheme, the path and
    // the query are dropped from view but stay in the href.
    EXPECT_EQ(p::site_koprusu("belvani"), BELVANI_LINKI + QStringLiteral("ali@belvani.example:8443</a>"));
    EXPECT_EQ(p::site_koprusu("kiresta"), "<a href=\"https://kiresta.example/\">kiresta.example</a>");
    // A bare host and path has no authority: the link is there, its text is empty.
    EXPECT_EQ(p::site_koprusu("yalin"), "<a href=\"yalin.example/giris\"></a>");
    EXPECT_EQ(p::site_koprusu("durumsuz"), "");
    EXPECT_EQ(p::site_koprusu("bilinmez"), "");

    // Empty and null parts are dropped before joining, so no stray <br> appears: "", "a", null,
    // "b" gives "a<br>b". Parts are taken as finished markup and are not escaped again.
    EXPECT_EQ(p::_satir({"<b>x</b>", ""}), "<b>x</b>");
    EXPECT_EQ(p::_satir({"", "a", QString(), "b"}), "a<br>b");
    EXPECT_EQ(p::_satir({"", ""}), "");

    // Each call makes a new frame together with the layout already installed on it. These frames
    // have no parent here, so the test deletes them, and each layout goes with its frame.
    auto [k1, d1] = p::_kart();
    auto [k2, d2] = p::_kart();
    EXPECT_NE(k1, k2);
    EXPECT_EQ(k1->objectName(), "kart");
    EXPECT_EQ(k1->layout(), d1);
    EXPECT_EQ(k2->layout(), d2);
    delete k1;
    delete k2;
}

TEST_F(YolHaritasiSinama, KapilarSabitSiradaIlkiSecili)
{
    auto s = yap();
    EXPECT_EQ(s->objectName(), "zemin");
    // The data lists hangisi, asamalar, fikir, kurulum. Buttons, sections and stack pages must all
    // follow this constant instead, and the stack index must match the position in it.
    const std::vector<QString> sira(kr::yonlendirme::KAPI_SIRASI.begin(), kr::yonlendirme::KAPI_SIRASI.end());
    EXPECT_EQ(s->dugmeler.anahtarlar(), sira);
    EXPECT_EQ(s->bolumler.anahtarlar(), sira);
    ASSERT_EQ(s->yigin->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->yigin->widget(i), s->bolumler.at(sira[i]));

    // The header, then the gate row with the buttons in that order, then the stack, in the
    // page's one scroll view.
    auto* duzen = s->kaydirma->widget()->layout();
    const QList<QWidget*> ust = ogeler(duzen);
    // The gate row is a nested layout, which `ogeler` skips, so the four are title, introduction,
    // scope note and stack. The title and introduction are escaped, while the note keeps its <b>
    // tags.
    ASSERT_EQ(ust.size(), 4);
    EXPECT_EQ(gorunen(ust[0]), "Yol &lt;Haritası&gt;");
    EXPECT_EQ(gorunen(ust[1]), "Dört kapı &amp; yol");
    EXPECT_EQ(gorunen(ust[2]), "Bu rehber <b>genel</b> bir yol çizer.");
    EXPECT_EQ(ust[3], s->yigin);
    // The row is found as the nested layout among the page's items. If another were added after
    // it, this loop would pick that one.
    QLayout* sira_duzeni = nullptr;
    for (int i = 0; i < duzen->count(); ++i)
        if (duzen->itemAt(i)->layout()) sira_duzeni = duzen->itemAt(i)->layout();
    ASSERT_NE(sira_duzeni, nullptr);
    QStringList yazilar;
    for (QWidget* w : ogeler(sira_duzeni)) yazilar << gorunen(w);
    // An ampersand in the data shows as itself, not as a shortcut marker.
    EXPECT_EQ(yazilar, (QStringList{"[Ar&&Ge]", "[Kurulum]", "[On aşama]", "[Hangisi?]"}));

    QPushButton* fikir = s->dugmeler.at("fikir");
    EXPECT_EQ(fikir->objectName(), "kapi");
    EXPECT_TRUE(fikir->isCheckable());
    // The tooltip takes the gate's own title and summary, while the button's face shows the
    // section's "ust_yazi". For this gate those are "Fikirden ürüne" and "Ar&Ge".
    EXPECT_EQ(fikir->toolTip(), "Fikirden ürüne — Yedi aşama");
    EXPECT_TRUE(fikir->isChecked());
    for (const char* k : {"kurulum", "asamalar", "hangisi"}) EXPECT_FALSE(s->dugmeler.at(k)->isChecked());
    EXPECT_EQ(s->yigin->currentWidget(), s->bolumler.at("fikir"));

    // An unknown gate changes nothing.
    EXPECT_THROW(s->goster("yok"), kr::AnahtarHatasi);
    EXPECT_TRUE(fikir->isChecked());
    EXPECT_EQ(s->yigin->currentWidget(), s->bolumler.at("fikir"));

    // Every text sits in a rich-text label whose links go through the one web gate, never
    // straight to the desktop.
    for (QLabel* l : s->findChildren<QLabel*>()) {
        EXPECT_EQ(l->textFormat(), Qt::RichText) << l->text().toStdString();
        EXPECT_FALSE(l->openExternalLinks()) << l->text().toStdString();
        EXPECT_TRUE(l->wordWrap());
    }
}

TEST_F(YolHaritasiSinama, VeriBaglantilariYalnizcaWebKapisindan)
{
    // The guidance data's notes go in as curated markup, so any link target can stand in a
    // label: only http and https ones reach the desktop, through `adresi_ac`.
    auto s = yap();
    const QStringList& kotu = sinama::KOTU_BAGLANTILAR;
    const QList<QLabel*> etiketler = s->findChildren<QLabel*>();
    ASSERT_FALSE(etiketler.isEmpty());
    for (QLabel* l : etiketler) {
        // Emitting the signal by hand stands for a click and works on every label, even one whose
        // text holds no link. A label left unconnected would therefore show up as a missing entry
        // in the counts below.
        for (const QString& adres : kotu) emit l->linkActivated(adres);
        emit l->linkActivated("https://ornek.tr/a?b=c&d=e");
    }
    // The whole list is compared, so it proves two things: each label opened the good address once
    // with its & intact, and none of the bad ones got through.
    EXPECT_EQ(acicilar.adresler, QStringList(etiketler.size(), "https://ornek.tr/a?b=c&d=e"));
    // A refusal is not silent: each bad address leaves one warning per label in the log.
    for (const QString& adres : kotu)
        EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | " + adres), etiketler.size()) << adres.toStdString();
}

TEST_F(YolHaritasiSinama, NotlarYoksaEtiketYok)
{
    Deger d = kr::json::coz(YONLENDIRME);
    // An absent note and a note with empty text must give the same result: no label at all, not an
    // empty one taking up space. Three widgets then remain: title, introduction and stack.
    d["sayfa"].erase("kapsam_notu");
    auto s = yap(kr::json::metin(d).c_str());
    EXPECT_EQ(ogeler(s->kaydirma->widget()->layout()).size(), 3);
    d["sayfa"]["kapsam_notu"] = kr::json::coz(R"({"tr": ""})");
    // The new page is built before the assignment destroys the old one, so for a moment both exist
    // while `yon` already belongs to the new one.
    s = yap(kr::json::metin(d).c_str());
    EXPECT_EQ(ogeler(s->kaydirma->widget()->layout()).size(), 3);
    // The setup gate's status note is empty: only title and introduction above the boxes.
    const Bolum kurulum = bolum_oku(s->bolumler.at("kurulum"));
    EXPECT_EQ(kurulum.ust.mid(0, 3), (QStringList{"Programların kurulumu", "Kutular", "<QFrame>"}));
}

TEST_F(YolHaritasiSinama, FikirKapisi)
{
    auto s = yap();
    const Bolum b = bolum_oku(s->bolumler.at("fikir"));
    EXPECT_EQ(b.ust.mid(0, 3), (QStringList{"Fikir kapısı", "Aşamalar", "Aşamalar <b>zorunlu değildir</b>."}));
    // Stages are sorted by "no", so the data's 3, 1, 2, 2 becomes 1, 2, 2, 3. An empty or absent
    // product list adds no label, and a "baglanti" without "kapi" adds no button. The button's
    // text is the title of the target gate's section, not that of the gate.
    const QList<QStringList> beklenen = {
        {"1 · Fikir", "ö1 &lt;x&gt;"},
        {"2 · İhtiyaç", "ö2"},
        {"2 · İhtiyaç 2", "ö2b"},
        {"3 · Üretim &amp; teklif", "ö3",
         QStringLiteral("VELMORA KIRESTA — bu program<br>") + BELVANI_LINKI +
             QStringLiteral("Bel &amp; &lt;Vani&gt;</a> — Yayında<br>DURUMSUZ"),
         "[Üretimin aşamaları  →]"},
    };
    EXPECT_EQ(b.kartlar, beklenen);

    // The transition button selects the target gate and shows it from its top.
    QPushButton* gecis = s->bolumler.at("fikir")->findChildren<QPushButton*>().at(0);
    QTest::mouseClick(gecis, Qt::LeftButton);
    EXPECT_TRUE(s->dugmeler.at("asamalar")->isChecked());
    EXPECT_FALSE(s->dugmeler.at("fikir")->isChecked());
    EXPECT_EQ(s->yigin->currentWidget(), s->bolumler.at("asamalar"));
}

TEST_F(YolHaritasiSinama, KurulumKapisi)
{
    auto s = yap();
    // Boxes keep the data's order and are not sorted. In a topic the text is escaped and set bold,
    // then its links follow after a <br>, joined by " · ". A link without an address becomes plain
    // text, and "ek" is added after a space, escaped. The box's status note goes in as markup, and
    // an empty topic list leaves only the product line.
    const QList<QStringList> beklenen = {
        {"<a href=\"yalin.example/giris\">YALIN</a> — Yayında", "<b>Sonra</b>"},
        {BELVANI_LINKI + QStringLiteral("Bel &amp; &lt;Vani&gt;</a> — Yayında"), "Bu program <b>yayında</b>",
         "<b>Kurun &lt;hemen&gt;</b>",
         "<b>İki bağ</b><br><a href=\"https://d.example/?a=&#x27;1&#x27;\">İndir</a> · Sor e-posta &amp; telefon"},
        {"VELMORA KIRESTA — bu program"},
    };
    EXPECT_EQ(bolum_oku(s->bolumler.at("kurulum")).kartlar, beklenen);
}

TEST_F(YolHaritasiSinama, AsamaTablosu)
{
    auto s = yap();
    // Product names here are bold, with neither link nor status. A note with empty text but with
    // links shows just the links, and an empty note object gives no label. The two stages numbered
    // 1 stay in data order.
    const QList<QStringList> beklenen = {
        {"1 · Bir",
         "<b>Bel &amp; &lt;Vani&gt;</b> — çizer &lt;ve&gt; ölçer<br><a href=\"https://a.example/\">a</a> · b (yakında)",
         "<b>BİLİNMEZ</b> — düz", "<a href=\"https://n.example/\">Not bağı</a>"},
        {"1 · Bir-ikinci"},
        {"2 · İki", "gri not"},
        {"3 · Üç"},
    };
    EXPECT_EQ(bolum_oku(s->bolumler.at("asamalar")).kartlar, beklenen);
    // The note is grey; the product lines have no style of their own.
    QList<QLabel*> notlar;
    for (QLabel* l : s->bolumler.at("asamalar")->findChildren<QLabel*>())
        if (l->text() == "gri not") notlar << l;
    ASSERT_EQ(notlar.size(), 1);
    // The colour is read from the page's own constant, so a palette change does not break this
    // check.
    EXPECT_EQ(notlar[0]->styleSheet(), "color: " + p::SOLUK + ";");
}

TEST_F(YolHaritasiSinama, EsitNumaralarVeriSirasinda)
{
    // Enough stages that an unstable sort would reorder those with one number.
    Deger d = kr::json::coz(YONLENDIRME);
    Deger fikir = Deger::array(), tablo = Deger::array();
    QList<QStringList> beklenen_fikir, beklenen_tablo;
    for (int i = 0; i < 40; ++i) {
        // As 7 leaves remainder 1 when divided by 3, this equals i % 3: stages 0, 1, 2, 3 get the
        // numbers 0, 1, 2, 0. Equal numbers are thus spread over the whole list and sorting has to
        // move nearly everything.
        const int no = (i * 7) % 3;
        const std::string ad = "s" + std::to_string(i);
        // Nested braces whose items are pairs starting with a string become JSON objects, so
        // {{"tr", ad}} is {"tr": ad} and not an array.
        fikir.push_back({{"kimlik", ad}, {"no", no}, {"baslik", {{"tr", ad}}}, {"ozet", {{"tr", "ö"}}}});
        tablo.push_back({{"no", no}, {"baslik", {{"tr", ad}}}, {"satirlar", Deger::array()}});
    }
    // Builds the expected order without sorting: for each number it walks the stages in data
    // order, which gives s0, s3, s6 and so on, then s1, s4.
    for (int no = 0; no < 3; ++no)
        for (int i = 0; i < 40; ++i)
            if ((i * 7) % 3 == no) {
                const QString baslik = QString::number(no) + " · s" + QString::number(i);
                beklenen_fikir << QStringList{baslik, "ö"};
                beklenen_tablo << QStringList{baslik};
            }
    // These indexes follow the order in the JSON text, where 1 is "asamalar" and 2 is "fikir", not
    // the order of the buttons.
    d["kapilar"][1]["asamalar"] = tablo;
    d["kapilar"][2]["asamalar"] = fikir;
    auto s = yap(kr::json::metin(d).c_str());
    EXPECT_EQ(bolum_oku(s->bolumler.at("fikir")).kartlar, beklenen_fikir);
    EXPECT_EQ(bolum_oku(s->bolumler.at("asamalar")).kartlar, beklenen_tablo);
}

TEST_F(YolHaritasiSinama, HangisiKapisi)
{
    auto s = yap();
    // A card with a product shows that product's line without a link and ignores its own "metin".
    // The site link comes first in the link line, before the card's own links. With neither
    // product nor text the third label is still there but empty, whereas a card with nothing to
    // link gets no fourth label.
    const QList<QStringList> beklenen = {
        {"Çizim", "Model &lt;3B&gt;", "Bel &amp; &lt;Vani&gt; — Yayında",
         BELVANI_LINKI + QStringLiteral("ali@belvani.example:8443</a> · <a href=\"https://k.example/\">Kılavuz</a>")},
        {"Ürünsüz", "Düz", "A &amp; B", "Bağ"},
        {"Boş", "Hiçbiri", ""},
        {"Kendi", "Bu", "VELMORA KIRESTA — bu program", "<a href=\"https://kiresta.example/\">kiresta.example</a>"},
        {"Sitesiz", "S", "DURUMSUZ"},
    };
    EXPECT_EQ(bolum_oku(s->bolumler.at("hangisi")).kartlar, beklenen);
}

TEST_F(YolHaritasiSinama, KapiDugmeleriVeKaydirma)
{
    // A gate's button shows its section from the top of the page, the button of the gate on
    // show too; the page scrolls as far as the section on show reaches, not the longest one.
    auto s = yap();
    // The window is kept low so that the content overflows; the range checks below stop the test
    // if it does not.
    s->resize(700, 330);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    QScrollBar* cubuk = s->kaydirma->verticalScrollBar();
    // Pending layout events must run first, or the bar would still have the range of the section
    // shown before. It returns the new maximum so callers can check that there was something to
    // scroll.
    const auto sona = [&] {
        QApplication::processEvents();
        cubuk->setValue(cubuk->maximum());
        return cubuk->maximum();
    };
    ASSERT_GT(sona(), 0);

    QTest::mouseClick(s->dugmeler.at("kurulum"), Qt::LeftButton);
    EXPECT_TRUE(s->dugmeler.at("kurulum")->isChecked());
    EXPECT_FALSE(s->dugmeler.at("fikir")->isChecked());
    EXPECT_EQ(s->yigin->currentWidget(), s->bolumler.at("kurulum"));
    EXPECT_EQ(cubuk->value(), 0);
    const int kurulum = sona();
    ASSERT_GT(kurulum, 0);
    // The gate is already on show and the bar is at its end. The click must neither uncheck the
    // button nor be ignored: it still scrolls back to the top.
    QTest::mouseClick(s->dugmeler.at("kurulum"), Qt::LeftButton);
    EXPECT_TRUE(s->dugmeler.at("kurulum")->isChecked());
    EXPECT_EQ(cubuk->value(), 0);

    // Each section's last card is in view at the page's end, and the end is no further.
    for (const char* k : {"fikir", "kurulum", "asamalar", "hangisi"}) {
        SCOPED_TRACE(k);
        s->goster(k);
        // Read before any events are processed, so the jump to the top has to happen inside
        // `goster`. From the second round on, the previous round has left the bar at its end.
        EXPECT_EQ(cubuk->value(), 0);
        sona();
        // The name filter matters: labels are frames too, and without it the last match could be a
        // label inside a card.
        const QList<QFrame*> kartlar = s->bolumler.at(k)->findChildren<QFrame*>("kart");
        ASSERT_FALSE(kartlar.isEmpty());
        const QWidget* gorunum = s->kaydirma->viewport();
        // Card coordinates are relative to its parent, so they are mapped to the viewport before
        // being compared with the visible area.
        const QRect son(kartlar.last()->mapTo(gorunum, QPoint(0, 0)), kartlar.last()->size());
        EXPECT_TRUE(gorunum->rect().contains(son)) << son.top() << " " << son.bottom();
        // A section that fits has no range, and the space below it then depends on the window, so
        // the gap is measured only when the page scrolls. At the end at most 60 pixels may follow
        // the card: a viewport 300 high with the card's bottom at 250 leaves 50 and passes.
        if (cubuk->maximum() > 0) {
            EXPECT_LE(gorunum->height() - son.bottom(), 60);
        }
    }
    EXPECT_EQ(s->yigin->currentWidget(), s->bolumler.at("hangisi"));
}

TEST_F(YolHaritasiSinama, SayfaTekParcaKayar)
{
    // On a low page one view scrolls, and it holds the page's title as well as the section's
    // last card: no view scrolls inside another, whichever gate is shown.
    auto s = yap();
    s->resize(700, 330);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    QLabel* baslik = nullptr;
    for (QLabel* l : s->findChildren<QLabel*>())
        if (l->text() == "Yol &lt;Haritası&gt;") baslik = l;
    ASSERT_NE(baslik, nullptr);
    for (const auto& [kimlik, dugme] : s->dugmeler) {
        SCOPED_TRACE(kimlik.toStdString());
        QTest::mouseClick(dugme, Qt::LeftButton);
        QApplication::processEvents();
        QList<QAbstractScrollArea*> kayan;
        // A view counts as scrolling only if its bar has a range; one whose content fits has a
        // maximum of 0.
        for (QAbstractScrollArea* a : s->findChildren<QAbstractScrollArea*>())
            if (a->verticalScrollBar()->maximum() > 0) kayan << a;
        // The first gate must overflow, otherwise the checks below could be skipped for every gate
        // and the test would pass without proving anything. Shorter sections may fit, so for them
        // zero is allowed as well.
        if (kimlik == "fikir") {
            ASSERT_EQ(kayan.size(), 1);
        }
        ASSERT_LE(kayan.size(), 1);
        if (kayan.isEmpty()) continue;
        EXPECT_TRUE(kayan[0]->isAncestorOf(baslik));
        EXPECT_TRUE(kayan[0]->isAncestorOf(s->bolumler.at(kimlik)->findChildren<QFrame*>("kart").last()));
    }
}

TEST_F(YolHaritasiSinama, BaglantiEtiketinCagirdigiTarayici)
{
    auto s = yap();
    s->resize(900, 700);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    s->goster("hangisi");
    // The own product's card: its link line starts with the site link at the left edge.
    QLabel* bag = nullptr;
    for (QLabel* l : s->bolumler.at("hangisi")->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("<a href=\"https://kiresta.example/\">"))) bag = l;
    ASSERT_NE(bag, nullptr);
    // Four pixels from the left edge and at half height lands on the first characters of the link,
    // since the line begins with it. A longer text before the link would make this miss.
    const QPoint yer(4, bag->height() / 2);
    // Real mouse events go through the label's own link detection, unlike the test that emits the
    // signal directly. Press and release must hit the same spot for the label to report the link.
    QTest::mousePress(bag, Qt::LeftButton, {}, yer);
    QTest::mouseRelease(bag, Qt::LeftButton, {}, yer);
    EXPECT_EQ(acicilar.adresler, QStringList{"https://kiresta.example/"});
}

TEST_F(YolHaritasiSinama, EksikVeriKurulusuDurdurur)
{
    // Each row is a JSON pointer and a replacement; an empty replacement means the key is removed.
    // The first takes away a required text, the second points a stage's button to a gate that does
    // not exist.
    const std::pair<const char*, const char*> tablo[] = {
        {"/sayfa/giris", ""},
        {"/kapilar/2/asamalar/0/baglanti/kapi", "yok"},
    };
    for (const auto& [yol, deger] : tablo) {
        // Parsed afresh for each row, so one defect does not carry over into the next.
        Deger d = kr::json::coz(YONLENDIRME);
        const Deger::json_pointer isaret(yol);
        // Removal has to go through the parent object: "/sayfa/giris" splits into "/sayfa" and the
        // key "giris".
        if (*deger)
            d[isaret] = deger;
        else
            d[isaret.parent_pointer()].erase(isaret.back());
        EXPECT_THROW(yap(kr::json::metin(d).c_str()), kr::AnahtarHatasi) << yol;
    }
}

TEST_F(YolHaritasiSinama, GercekVeriIleAsamaBasliklari)
{
    // The shipped data: what the smoke test finds, every idea stage as "no · title".
    kr::veri::klasor_ayarla({});
    const auto& y = kr::yonlendirme::ortak();
    p::YolHaritasi s(&y);
    QStringList metinler;
    for (QLabel* l : s.bolumler.at("fikir")->findChildren<QLabel*>()) metinler << l->text();
    const auto asamalar = y.fikir_asamalari();
    // Ties the test to the shipped data: adding or removing an idea stage there means changing
    // this number.
    EXPECT_EQ(asamalar.size(), 7u);
    for (const auto& a : asamalar) {
        const QString baslik =
            QString::number(kr::yonlendirme::asama_no(a)) + QStringLiteral(" · ") + p::_tr(a.at("baslik"));
        EXPECT_TRUE(metinler.contains(baslik)) << baslik.toStdString();
    }
    // The stage that leads to the stage table has its button.
    EXPECT_EQ(s.bolumler.at("fikir")->findChildren<QPushButton*>().size(), 1);
}
