#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QFontInfo>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdlib>

#include "kr/destekler.h"
#include "kr/hatalar.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/sayfalar/destek_listesi.h"
#include "kr/pencere/sayfalar/destek_rehberi.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/stil.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::json::Deger;

namespace {

const QString HEPSI = "Bütün destekler; doğrudan başvurulamayanlar en sonda.";
const QString ONCE_BASTA = " · özel koşulu olanlar başta";

class DestekRehberiSinama : public ::testing::Test {
protected:
    kr::destekler::Destekler ds{sinama::fikstur("destek/rehber.json")};
    std::function<bool(const QString&)> eski_acici = p::adresi_ac;
    QStringList acilan;

    void SetUp() override
    {
        p::adresi_ac = [this](const QString& a) {
            acilan << a;
            return true;
        };
    }
    void TearDown() override { p::adresi_ac = eski_acici; }

    // 2026-05-30 is 180 days after 2025-12-01 and 181 after 2025-11-30.
    std::unique_ptr<p::DestekRehberi> yap(std::optional<QDate> bugun = QDate(2026, 5, 30))
    {
        return std::make_unique<p::DestekRehberi>(&ds, bugun);
    }

    Deger kayit(const QString& kimlik) { return *ds.kayit(kimlik); }
};

QStringList kimlikleri(const std::vector<Deger>& kayitlar)
{
    QStringList s;
    for (const auto& k : kayitlar) s << QString::fromStdString(k.at("kimlik").get<std::string>());
    return s;
}

// The page's scrolled layout from top to bottom: a label by its text, "[satır]" for a row,
// "[boşluk N]" for fixed spacing, "[liste]" for the card view; the filters' part as
// "[süzgeçler]" followed by what it holds.
QStringList duzen(const QLayout* d)
{
    QStringList s;
    for (int i = 0; i < d->count(); ++i) {
        QLayoutItem* o = d->itemAt(i);
        if (auto* e = qobject_cast<QLabel*>(o->widget()))
            s << e->text();
        else if (qobject_cast<p::DestekListesi*>(o->widget()))
            s << "[liste]";
        else if (QWidget* w = o->widget(); w && w->layout())
            s << "[süzgeçler]" << duzen(w->layout());
        else if (o->layout())
            s << "[satır]";
        else if (o->spacerItem())
            s << "[boşluk " + QString::number(o->spacerItem()->sizeHint().height()) + "]";
    }
    return s;
}
QStringList duzen(const p::DestekRehberi& r)
{
    return duzen(r.kaydirma->widget()->layout());
}

}  // namespace

TEST(DestekRehberi, KatalogYokkenYalnizcaBaslikVeUyari)
{
    p::DestekRehberi r(nullptr);
    EXPECT_EQ(r.objectName(), "zemin");
    EXPECT_EQ(r.ds, nullptr);
    EXPECT_EQ(r.bugun, std::nullopt);
    EXPECT_EQ(r.durum, std::nullopt);
    EXPECT_TRUE(r.kimlikler.isEmpty());
    EXPECT_EQ(duzen(r), (QStringList{"Destek Rehberi", "Destek verisi okunamadı. Programı yeniden kurmayı deneyin.",
                                     "[boşluk 0]"}));
    const auto etiketler = r.findChildren<QLabel*>();
    ASSERT_EQ(etiketler.size(), 2);
    EXPECT_EQ(etiketler[0]->styleSheet(), "font-size: 18pt; font-weight: 700; color: #18365C;");
    EXPECT_EQ(etiketler[1]->styleSheet(), "color: #586474;");
    EXPECT_TRUE(r.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(r.findChildren<QCheckBox*>().isEmpty());
    EXPECT_EQ(r.liste, nullptr);
    // Nothing to refresh or route: the calls change nothing.
    r.tazele();
    r.durum_sec("A");
    r._baglanti(QUrl("#a1"));
    EXPECT_TRUE(r.kimlikler.isEmpty());
    EXPECT_EQ(r.durum, std::nullopt);
}

TEST_F(DestekRehberiSinama, Kurulus)
{
    auto r = yap();
    EXPECT_EQ(r->objectName(), "zemin");
    EXPECT_EQ(r->ds, &ds);
    EXPECT_EQ(r->bugun, QDate(2026, 5, 30));
    // One scrolled area holds the whole page; the card view below the filters has no bar.
    ASSERT_EQ(r->layout()->count(), 1);
    EXPECT_EQ(r->layout()->itemAt(0)->widget(), r->kaydirma);
    EXPECT_EQ(r->liste->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QLayout* ic = r->kaydirma->widget()->layout();
    EXPECT_EQ(ic->contentsMargins(), QMargins(32, 24, 32, 12));
    EXPECT_EQ(ic->spacing(), 6);
    EXPECT_EQ(duzen(*r),
              (QStringList{"Destek Rehberi", "Başvurmadan önce <kurumun> sitesine bakın & kontrol edin.", "[boşluk 4]",
                           "[süzgeçler]", "[satır]", HEPSI, "[satır]", "Kadın girişimci: Ek destek oranı.",
                           "Kırsal: Kırsalda <b>ek</b> puan", "6 destek", "[liste]", "[boşluk 0]"}));
    // Catalogue texts on labels are shown as text, never read as markup.
    for (auto* e : r->findChildren<QLabel*>()) {
        if (e->text().contains('<')) {
            EXPECT_EQ(e->textFormat(), Qt::PlainText) << e->text().toStdString();
        }
    }

    // Stage buttons: "Hepsi", then code and the name up to its first colon (a blank before
    // the colon stays); the whole name as the tooltip. An "&" shows as itself.
    QStringList yazilar, ipuclari;
    for (const auto& [kod, d] : r->durum_dugmeleri) {
        yazilar << d->text();
        ipuclari << d->toolTip();
        EXPECT_EQ(d->objectName(), "kapi");
        EXPECT_TRUE(d->isCheckable());
        EXPECT_EQ(d->group(), r->durum_grubu);
    }
    EXPECT_EQ(r->durum_dugmeleri.anahtarlar(), (std::vector<std::optional<QString>>{std::nullopt, "A", "B", "C", "D"}));
    EXPECT_EQ(yazilar, (QStringList{"Hepsi", "A Fikir", "B Kuruluş ", "C Büyüme && ihracat", "D Ortaklık"}));
    EXPECT_EQ(ipuclari, (QStringList{"", "Fikir: henüz şirket yok", "Kuruluş : yeni şirket", "Büyüme & ihracat",
                                     "Ortaklık: üniversite"}));
    EXPECT_TRUE(r->durum_grubu->exclusive());
    EXPECT_EQ(r->durum_grubu->checkedButton(), r->durum_dugmeleri.at(std::nullopt));
    EXPECT_EQ(r->durum, std::nullopt);

    // Seven groups: three boxes a row, the seventh alone at row 2; a tooltip only from a note.
    auto* izgara = r->findChild<QGridLayout*>();
    ASSERT_NE(izgara, nullptr);
    EXPECT_EQ(izgara->horizontalSpacing(), 18);
    EXPECT_EQ(izgara->verticalSpacing(), 2);
    const std::vector<QString> kodlar{"kadin", "genc", "engelli", "gazi", "kirsal", "teknoloji", "ihracat"};
    EXPECT_EQ(r->ozel_kutulari.anahtarlar(), kodlar);
    for (int i = 0; i < 7; ++i) {
        QCheckBox* k = r->ozel_kutulari.at(kodlar[i]);
        int satir, sutun, a, b;
        izgara->getItemPosition(izgara->indexOf(k), &satir, &sutun, &a, &b);
        EXPECT_EQ(std::pair(satir, sutun), std::pair(i / 3, i % 3)) << i;
        EXPECT_FALSE(k->isChecked());
    }
    EXPECT_EQ(r->ozel_kutulari.at("kadin")->text(), "Kadın girişimci");
    EXPECT_EQ(r->ozel_kutulari.at("kadin")->toolTip(), "Ek destek oranı.");
    EXPECT_EQ(r->ozel_kutulari.at("genc")->toolTip(), "");
    EXPECT_EQ(r->ozel_kutulari.at("engelli")->toolTip(), "");
    EXPECT_TRUE(r->secili_ozel().isEmpty());

    QStringList kosul_satiri;
    for (auto* e : r->findChildren<QLabel*>())
        if (e->text() == "Özel koşul:" || e->text() == "(kaydedilmez)" || e->text() == "Durumunuz:")
            kosul_satiri << e->text() + " " + e->styleSheet();
    EXPECT_EQ(kosul_satiri, (QStringList{"Durumunuz: font-weight: 700;", "Özel koşul: font-weight: 700;",
                                         "(kaydedilmez) color: #586474;"}));
    EXPECT_EQ(r->sayac->styleSheet(), "color: #586474;");
    EXPECT_EQ(r->durum_yazisi->styleSheet(), "color: #586474;");
    EXPECT_FALSE(r->durum_yazisi->wordWrap());
    EXPECT_EQ(r->liste->ds, &ds);
    EXPECT_EQ(r->kimlikler, (QStringList{"a1", "b1", "ab", "c1", "x'y %z", "dolayli"}));
}

// The shipped catalogue on the page as 1366 × 768 at 125 % leaves it (about 871 × 457 logical
// pixels) and on a roomy one, with Windows-like line heights: the page scrolls as one (the
// card view is as tall as its cards, no bar inside the page's), never sideways, and once the
// filters are scrolled away every card, the longest too, is wholly in view. "Durumunuz:"
// stands level with the first line of buttons.
TEST(DestekRehberiBoyu, SayfaBirlikteKayarKartlarSigar)
{
    if (!sinama::windows_yazi_tipi()) GTEST_SKIP() << sinama::YAZI_TIPI_YOK;
    p::DestekRehberi r(&kr::destekler::ortak());
    r.setStyleSheet(p::STIL);
    ASSERT_TRUE(QFontInfo(r.liste->font()).family().contains("Open Sans"))
        << QFontInfo(r.liste->font()).family().toStdString();
    for (const QSize boy : {QSize(871, 457), QSize(1500, 800)}) {
        r.resize(boy);
        r.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
        QApplication::processEvents();
        QApplication::processEvents();
        QWidget* gorunen = r.kaydirma->viewport();
        EXPECT_FALSE(r.kaydirma->horizontalScrollBar()->isVisible()) << boy.width();
        for (auto* a : r.findChildren<QAbstractScrollArea*>())
            if (a != r.kaydirma) {
                EXPECT_EQ(a->verticalScrollBar()->maximum(), 0) << boy.width();
            }
        EXPECT_GE(r.liste->height(), r.liste->document()->size().height()) << boy.width();
        // The cards begin below the filters and the counter.
        EXPECT_GT(r.liste->mapTo(r.kaydirma->widget(), QPoint()).y(),
                  r.sayac->mapTo(r.kaydirma->widget(), QPoint()).y());

        QLabel* durumunuz = nullptr;
        for (auto* e : r.suzgecler->findChildren<QLabel*>())
            if (e->text() == "Durumunuz:") durumunuz = e;
        ASSERT_NE(durumunuz, nullptr);
        const QRect hepsi = r.durum_dugmeleri.at(std::nullopt)->geometry();
        EXPECT_LE(std::abs(durumunuz->geometry().center().y() - hepsi.center().y()), 1) << boy.width();

        // Each card is a table of the view's document: its frame, in the view's coordinates.
        QList<QRect> kartlar;
        for (QTextFrame* c : r.liste->document()->rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(c))
                kartlar << r.liste->document()->documentLayout()->frameBoundingRect(t).toAlignedRect();
        ASSERT_EQ(kartlar.size(), r.kimlikler.size());
        int en_uzun = 0;
        for (const QRect& k : kartlar) en_uzun = std::max(en_uzun, k.height());
        EXPECT_LE(en_uzun, gorunen->height()) << boy.width();
        for (qsizetype i = 0; i < kartlar.size(); ++i) {
            r._capaya_git(p::kacis_tirnakli(r.kimlikler[i]));
            const QRect yer(r.liste->viewport()->mapTo(gorunen, kartlar[i].topLeft()), kartlar[i].size());
            EXPECT_TRUE(gorunen->rect().contains(yer))
                << boy.width() << " " << r.kimlikler[i].toStdString() << " " << yer.top() << "-" << yer.bottom();
        }
        r.kaydirma->verticalScrollBar()->setValue(0);
    }
    // The wheel over the cards is left to the page, which Qt hands it on to, and scrolls it.
    r.resize(871, 457);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_GT(r.kaydirma->verticalScrollBar()->maximum(), 0);
    const QPoint orta = r.liste->viewport()->rect().center();
    QWheelEvent tekerlek(orta, r.liste->viewport()->mapToGlobal(orta), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(r.liste->viewport(), &tekerlek);
    EXPECT_FALSE(tekerlek.isAccepted());
    const QPoint sayfada = r.liste->viewport()->mapTo(r.kaydirma->viewport(), orta);
    QWheelEvent sayfaya(sayfada, r.kaydirma->viewport()->mapToGlobal(sayfada), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(r.kaydirma->viewport(), &sayfaya);
    EXPECT_GT(r.kaydirma->verticalScrollBar()->value(), 0);
}

// The page lists what the catalogue's order gives for its stage and ticked conditions, and
// says so in the status line and the counter.
TEST_F(DestekRehberiSinama, SuzgeclerKatalogSirasiniIzler)
{
    auto r = yap();
    struct Adim {
        QString dugme;        // the button pressed: a stage code, "Hepsi", or "" for none
        QStringList kutular;  // the boxes clicked (toggled)
        QStringList beklenen;
        QString durum_yazisi;
        QString sayac;
    };
    const QString hepsi = "Hepsi";
    const std::vector<Adim> adimlar{
        {"A", {}, {"a1", "ab"}, "A — Fikir: henüz şirket yok", "2 destek"},
        {"B", {}, {"b1", "ab"}, "B — Kuruluş : yeni şirket", "2 destek"},
        {"B", {}, {"b1", "ab"}, "B — Kuruluş : yeni şirket", "2 destek"},  // the button already down
        {"D", {}, {}, "D — Ortaklık: üniversite", "0 destek"},
        // A condition no listed record carries changes no order, yet the counter says it.
        {"A", {"kadin"}, {"a1", "ab"}, "A — Fikir: henüz şirket yok", "2 destek" + ONCE_BASTA},
        {hepsi, {}, {"b1", "c1", "dolayli", "a1", "ab", "x'y %z"}, HEPSI, "6 destek" + ONCE_BASTA},
        {"", {"genc"}, {"b1", "ab", "c1", "dolayli", "a1", "x'y %z"}, HEPSI, "6 destek" + ONCE_BASTA},
        {"B", {}, {"b1", "ab"}, "B — Kuruluş : yeni şirket", "2 destek" + ONCE_BASTA},
        {hepsi, {"kadin", "genc"}, {"a1", "b1", "ab", "c1", "x'y %z", "dolayli"}, HEPSI, "6 destek"},
    };
    int n = 0;
    for (const Adim& a : adimlar) {
        SCOPED_TRACE(n++);
        if (a.dugme == hepsi)
            r->durum_dugmeleri.at(std::nullopt)->click();
        else if (!a.dugme.isEmpty())
            r->durum_dugmeleri.at(a.dugme)->click();
        for (const QString& k : a.kutular) r->ozel_kutulari.at(k)->click();
        EXPECT_EQ(r->kimlikler, a.beklenen);
        EXPECT_EQ(r->kimlikler, kimlikleri(ds.liste(r->durum, r->secili_ozel())));
        EXPECT_EQ(r->durum_yazisi->text(), a.durum_yazisi);
        EXPECT_EQ(r->sayac->text(), a.sayac);
        EXPECT_EQ(r->durum_grubu->checkedButton(), r->durum_dugmeleri.at(r->durum));
        EXPECT_EQ(r->liste->toPlainText().count("Nasıl başvurulur:"), a.beklenen.size());
    }
    EXPECT_THROW(r->durum_sec("Z"), kr::BicimHatasi);
    EXPECT_EQ(r->durum, std::nullopt);
}

TEST_F(DestekRehberiSinama, YalnizcaKimlikliKayitKarti)
{
    auto r = yap();
    EXPECT_EQ(r->_kart(Deger{{"kimlik", "yalniz"}}, {}),
              "<table width='100%' cellspacing='0' cellpadding='14' border='1' style='border-color:#E1E5EB; "
              "border-style:solid; background-color:#FFFFFF'><tr><td>"
              "<a name='yalniz'></a>"
              "<p style='margin:0'><span style='font-size:12pt; font-weight:700; color:#18365C'> · </span></p>"
              "<p style='margin:2px 0 6px 0; color:#586474'><a href='durum:' style='color:#586474; "
              "text-decoration:none'> · </a> · <span style='color:#9A5B00'>yeniden doğrulanmalı</span></p>"
              "<p></p>"
              "<p><b>Kime:</b> </p>"
              "<p><b>Nasıl başvurulur:</b> </p>"
              "</td></tr></table><p style='margin:0'>&nbsp;</p>");
}

TEST_F(DestekRehberiSinama, TamKayitKarti)
{
    auto r = yap();
    // Verified exactly 180 days before the page's date: not yet stale. The "Önce:" line links
    // a removed record too and drops an id that names none; official addresses are escaped
    // fully, every other data text for text.
    EXPECT_EQ(r->_kart(kayit("a1"), {}),
              "<table width='100%' cellspacing='0' cellpadding='14' border='1' style='border-color:#E1E5EB; "
              "border-style:solid; background-color:#FFFFFF'><tr><td>"
              "<a name='a1'></a>"
              "<p style='margin:0'><span style='font-size:12pt; font-weight:700; color:#18365C'>KOSGEB · "
              "Girişimci &lt;Destek&gt; &amp; Eğitim</span></p>"
              "<p style='margin:2px 0 6px 0; color:#586474'><a href='durum:DOGRULANDI' style='color:#586474; "
              "text-decoration:none'>Doğrulandı · 01.12.2025</a></p>"
              "<p>Özet bir.</p>"
              "<p><b>Kime:</b> Adaylar</p>"
              "<p style='margin-bottom:0'><b>Şartlar</b></p><ul style='margin-top:0'><li>Eğitim</li><li>Belge</li></ul>"
              "<p style='margin-bottom:0'><b>Belgeler</b></p><ul style='margin-top:0'><li>Kimlik</li></ul>"
              "<p><b>Tutar:</b> 50.000 TL</p>"
              "<p><b>Nasıl başvurulur:</b> Siteden</p>"
              "<p><b>Önce:</b> <a href='#b1'>TÜBİTAK · BiGG</a> · <a href='#eski'>Eski Kurum · Kapanan</a></p>"
              "<p><b>Resmî bağlantılar:</b> <a href='https://ornek.gov.tr/a&#x27;b&quot;c'>Resmî site</a> · "
              "<a href='https://ornek.gov.tr/ara?a=1&amp;b=2'>Arama</a> · "
              "<a href='file:///etc/passwd'>Yerel</a></p>"
              "<p style='color:#586474'>Not bir.</p>"
              "</td></tr></table><p style='margin:0'>&nbsp;</p>");
}

TEST_F(DestekRehberiSinama, KartParcalari)
{
    auto r = yap();
    const auto kart = [&](const QString& kimlik, const QStringList& secili = {}) {
        return r->_kart(kayit(kimlik), secili);
    };
    const QString eskimis = "<span style='color:#9A5B00'>yeniden doğrulanmalı</span>";
    // 181 days: stale. A status with a warning shows its explanation escaped; one without an
    // explanation still gets the (empty) paragraph; an unknown code is shown as it is.
    EXPECT_TRUE(kart("b1").contains("Kısmen doğrulandı · 30.11.2025</a> · " + eskimis + "</p>"));
    EXPECT_TRUE(kart("b1").contains("<p style='color:#9A5B00'>Kısmen &lt;doğrulandı&gt; &amp; kontrol edin.</p>"));
    EXPECT_TRUE(kart("ab").contains("'>Doğrulanmadı · 01.05.2026</a></p><p style='color:#9A5B00'></p>"));
    EXPECT_TRUE(kart("c1").contains("'>Önceden doğrulandı · 01.01.2026</a></p><p></p>"));
    EXPECT_TRUE(kart("dolayli").contains("'>BILINMEYEN · 01.05.2026</a></p><p></p>"));
    EXPECT_FALSE(kart("a1").contains("yeniden doğrulanmalı"));

    // An empty amount keeps its line, a null one has none; "Önce:" with only unknown ids is left out.
    EXPECT_TRUE(kart("b1").contains("<p><b>Tutar:</b> </p>"));
    EXPECT_FALSE(kart("ab").contains("Tutar:"));
    EXPECT_FALSE(kart("c1").contains("Önce:"));
    EXPECT_TRUE(
        kart("ab").contains("<p><b>Önce:</b> <a href='#a1'>KOSGEB · Girişimci &lt;Destek&gt; &amp; Eğitim</a></p>"));

    // The mark for a ticked condition that the record carries (a known group only).
    const QString isaret =
        " · <span style='color:#F39C12'>◆</span> <b style='color:#18365C'>sizin için özel koşul var</b></p>";
    EXPECT_TRUE(kart("c1", {"teknoloji"}).contains("01.01.2026</a>" + isaret));
    EXPECT_TRUE(kart("b1", {"genc", "kadin"}).contains(eskimis + isaret));
    EXPECT_FALSE(kart("b1", {"genc"}).contains("◆"));
    EXPECT_FALSE(kart("b1", {}).contains("◆"));

    // Ids and codes inside attributes are escaped as attributes: an apostrophe cannot end them.
    const QString tirnak = kart("x'y %z");
    EXPECT_TRUE(tirnak.contains("<a name='x&#x27;y %z'></a>"));
    EXPECT_TRUE(tirnak.contains("<a href='durum:O&#x27;K' style="));
    EXPECT_TRUE(tirnak.contains("'>O'K · 01.05.2026</a>"));
    EXPECT_TRUE(tirnak.contains("<a href='#x&#x27;y %z'>Tırnak · Kimlik</a>"));
}

TEST_F(DestekRehberiSinama, BugunVerilmezseHerTazelemeninGunu)
{
    auto r = yap(std::nullopt);
    const QDate bugun = QDate::currentDate();
    const auto dogrulanmis = [](const QDate& gun) {
        return Deger{{"kimlik", "k"}, {"dogrulama_tarihi", gun.toString(Qt::ISODate).toStdString()}};
    };
    EXPECT_FALSE(r->_kart(dogrulanmis(bugun.addDays(-180)), {}).contains("yeniden doğrulanmalı"));
    EXPECT_TRUE(r->_kart(dogrulanmis(bugun.addDays(-181)), {}).contains("yeniden doğrulanmalı"));
    // A page with a fixed date marks the same cards whatever the day.
    EXPECT_EQ(yap()->liste->toPlainText().count("yeniden doğrulanmalı"), 1);
}

TEST_F(DestekRehberiSinama, OzelKosulIsaretiYalnizcaTikliyle)
{
    auto r = yap();
    EXPECT_FALSE(r->liste->toPlainText().contains("sizin için özel koşul var"));
    r->ozel_kutulari.at("kadin")->click();
    EXPECT_EQ(r->secili_ozel(), QStringList{"kadin"});
    EXPECT_EQ(r->liste->toPlainText().count("sizin için özel koşul var"), 3);
    r->ozel_kutulari.at("teknoloji")->click();
    r->ozel_kutulari.at("genc")->click();
    EXPECT_EQ(r->secili_ozel(), (QStringList{"kadin", "genc", "teknoloji"}));
    EXPECT_EQ(r->liste->toPlainText().count("sizin için özel koşul var"), 4);
}

TEST(DestekRehberi, KacisVeDegerler)
{
    struct Durum {
        Deger deger;
        QString beklenen;
    };
    const std::vector<Durum> durumlar{
        {Deger(), ""},
        {Deger(""), ""},
        {Deger("a<b> & \"c\" 'd'"), "a&lt;b&gt; &amp; \"c\" 'd'"},
        {Deger("&lt;"), "&amp;lt;"},
        {Deger(150000), "150000"},
        {Deger(1.5), "1.5"},
        {Deger(80.0), "80.0"},
        {Deger(0), ""},
        {Deger(false), ""},
        {Deger(true), "true"},
        {Deger::array(), ""},
    };
    for (const auto& d : durumlar) EXPECT_EQ(p::_e(d.deger), d.beklenen) << d.deger.dump();
    EXPECT_EQ(p::_e(QString("<&>")), "&lt;&amp;&gt;");
    EXPECT_EQ(p::_e(QString()), "");
}

// The link router, on a page on show so that the view can scroll.
class DestekBaglantiSinama : public DestekRehberiSinama {
protected:
    std::unique_ptr<p::DestekRehberi> r;

    void SetUp() override
    {
        DestekRehberiSinama::SetUp();
        r = yap();
        r->resize(900, 500);
        r->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r.get()));
    }
    int kaydirma() const { return r->kaydirma->verticalScrollBar()->value(); }
    // In the page's view: the page scrolls, the card view does not.
    bool gorunur(const QString& capa) const
    {
        const QRect yer = sinama::capa_yeri(*r->liste, capa);
        QWidget* gorunen = r->kaydirma->viewport();
        return gorunen->rect().contains(r->liste->viewport()->mapTo(gorunen, yer.topLeft()));
    }
};

TEST_F(DestekBaglantiSinama, DurumBaglantisiHicbirSeyYapmaz)
{
    sinama::GeciciGunluk gunluk;
    r->durum_dugmeleri.at("C")->click();
    ASSERT_GE(r->kaydirma->verticalScrollBar()->maximum(), 40);
    r->kaydirma->verticalScrollBar()->setValue(40);
    const QString html = r->liste->toHtml();
    r->_baglanti(QUrl("durum:ONCEKI"));
    r->_baglanti(QUrl("durum:O'K"));
    EXPECT_EQ(r->durum, "C");
    EXPECT_EQ(kaydirma(), 40);
    EXPECT_EQ(r->liste->toHtml(), html);
    EXPECT_TRUE(acilan.isEmpty());
    EXPECT_EQ(gunluk.say("UYARI"), 0);
}

TEST_F(DestekBaglantiSinama, OnceBaglantisiKartaGider)
{
    ASSERT_GT(r->kaydirma->verticalScrollBar()->maximum(), 0);
    // Listed under the current filter: only the view moves.
    r->durum_dugmeleri.at("B")->click();
    r->ozel_kutulari.at("genc")->click();
    r->_baglanti(QUrl("#ab"));
    EXPECT_EQ(r->durum, "B");
    EXPECT_TRUE(gorunur("ab"));

    // Filtered out: every stage comes back first, the ticked boxes stay, then the view moves.
    r->_baglanti(QUrl("#c1"));
    EXPECT_EQ(r->durum, std::nullopt);
    EXPECT_EQ(r->durum_grubu->checkedButton(), r->durum_dugmeleri.at(std::nullopt));
    EXPECT_EQ(r->durum_yazisi->text(), HEPSI);
    EXPECT_EQ(r->secili_ozel(), QStringList{"genc"});
    EXPECT_EQ(r->kimlikler.size(), 6);
    EXPECT_GT(kaydirma(), 0);
    EXPECT_TRUE(gorunur("c1"));

    // An id holding an apostrophe, a blank and a percent sign, as Qt hands the link over.
    r->durum_dugmeleri.at("A")->click();
    r->_baglanti(QUrl("#x&#x27;y %z"));
    EXPECT_EQ(r->durum, std::nullopt);
    EXPECT_TRUE(gorunur("x&#x27;y %z"));  // Qt names the anchor as the card wrote it

    // A removed record: every stage is shown and the page stays where it was.
    r->durum_dugmeleri.at("A")->click();
    const int yer = kaydirma();
    r->_baglanti(QUrl("#eski"));
    EXPECT_EQ(r->durum, std::nullopt);
    EXPECT_EQ(kaydirma(), yer);
    EXPECT_TRUE(acilan.isEmpty());
}

TEST_F(DestekBaglantiSinama, YalnizcaWebAdresleriTarayiciya)
{
    sinama::GeciciGunluk gunluk;
    // Qt hands over the escaped form the card wrote; the browser gets the address itself.
    r->_baglanti(QUrl("https://ornek.gov.tr/ara?a=1&amp;b=2"));
    r->_baglanti(QUrl("http://ornek.gov.tr/"));
    r->_baglanti(QUrl("file:///etc/passwd"));
    r->_baglanti(QUrl("ozel-uygulama:calistir"));
    EXPECT_EQ(acilan, (QStringList{"https://ornek.gov.tr/ara?a=1&b=2", "http://ornek.gov.tr/"}));
    EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | file:///etc/passwd"), 1);
    EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | ozel-uygulama:calistir"), 1);
    EXPECT_EQ(r->durum, std::nullopt);
}

// Real clicks in the view reach the router with the link as written in the card.
TEST_F(DestekBaglantiSinama, TiklamalarYonlendiriciye)
{
    r->durum_dugmeleri.at("A")->click();
    auto* alan = r->liste->viewport();
    QTest::mouseClick(alan, Qt::LeftButton, {}, sinama::baglanti_noktasi(*r->liste, "durum:DOGRULANDI"));
    EXPECT_EQ(r->durum, "A");
    EXPECT_TRUE(acilan.isEmpty());

    // Qt keeps the card's escaped attribute as the link; the browser gets the data's address.
    QTest::mouseClick(alan, Qt::LeftButton, {},
                      sinama::baglanti_noktasi(*r->liste, "https://ornek.gov.tr/a&#x27;b&quot;c"));
    QTest::mouseClick(alan, Qt::LeftButton, {},
                      sinama::baglanti_noktasi(*r->liste, "https://ornek.gov.tr/ara?a=1&amp;b=2"));
    QTest::mouseClick(alan, Qt::LeftButton, {}, sinama::baglanti_noktasi(*r->liste, "file:///etc/passwd"));
    EXPECT_EQ(acilan, (QStringList{"https://ornek.gov.tr/a'b\"c", "https://ornek.gov.tr/ara?a=1&b=2"}));

    QTest::mouseClick(alan, Qt::LeftButton, {}, sinama::baglanti_noktasi(*r->liste, "#b1"));
    EXPECT_EQ(r->durum, std::nullopt);
    EXPECT_TRUE(gorunur("b1"));
}
