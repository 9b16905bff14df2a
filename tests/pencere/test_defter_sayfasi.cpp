#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/defter_ic.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/kilit.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/kart/urun_eylemleri.h"
#include "kr/pencere/defter/fikir_listesi.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/defter/satir_havuzu.h"
#include "kr/pencere/stil.h"
#include "kr/yonlendirme.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::defter::Fikir;
using kr::json::Deger;

namespace {

// The style's own height of row `satir`, wrapped at the width the list gives its text (what
// the list's quick measure must agree with).
int stilin_yuksekligi(QListWidget* liste, int satir)
{
    QStyledItemDelegate stil;
    QStyleOptionViewItem secenek;
    secenek.initFrom(liste);
    secenek.widget = liste;
    secenek.font = liste->font();
    secenek.features = QStyleOptionViewItem::WrapText;
    secenek.rect = QRect(0, 0, liste->viewport()->width() - 2 * p::SATIR_DOLGUSU - p::SECILI_SATIR_CIZGISI, 1000);
    return stil.sizeHint(secenek, liste->model()->index(satir, 0)).height();
}

class DefterSayfasiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));

    // `tarayan`, when given, runs the page's background scans (a held one).
    std::unique_ptr<p::DefterSayfasi> yap(kr::defter::Tarayan tarayan = {})
    {
        return std::make_unique<p::DefterSayfasi>(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                                  kr::kurulu::hic_acmayan(), nullptr, std::nullopt, std::move(tarayan));
    }
    // A new idea with `ek` merged into its record, last changed at `degisme`.
    Fikir fikir(const QString& baslik, const QString& degisme, const Deger& ek = Deger::object())
    {
        Fikir f = df->yeni(baslik);
        for (const auto& [k, v] : ek.items()) f.veri[k] = v;
        df->kaydet(f, degisme);
        return f;
    }
    void bozuk_fikir() { sinama::yaz(QDir(df->kok).filePath("bozuk/fikir.json"), "{ bozuk"); }
    static Deger kayit(const Fikir& f) { return kr::json::oku(QDir(f.klasor).filePath("fikir.json")); }
    // Runs the event loop until the save of the idea on `kart` has failed: its changes wait
    // for the next one.
    static bool kaydedilemesin(p::FikirKarti& kart)
    {
        return QTest::qWaitFor([&] { return kart.kayit() && kart.kayit()->durum() == p::FikirKaydi::Durum::Basarisiz; },
                               sinama::KAYIT_SINIRI_MS);
    }
    // Waits, without running the event loop, until the lock files' threads have run every job
    // handed to them: their outcomes are posted to the window, and none has been taken yet.
    static bool isler_bitsin()
    {
        const QDeadlineTimer sinir(sinama::KAYIT_SINIRI_MS);
        while (!kr::kilit::bos()) {
            if (sinir.hasExpired()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static QString kimlik(QListWidgetItem* o) { return o ? o->data(Qt::UserRole).toString() : QString(); }
    static QStringList kimlikler(const p::DefterSayfasi& s)
    {
        QStringList k;
        for (int i = 0; i < s.liste->count(); ++i) k << kimlik(s.liste->item(i));
        return k;
    }
};

}  // namespace

namespace {

// The page shown in a window that carries the program's style sheet, as the main window
// holds it; the page leaves the window again before the window goes.
struct StilliPencere {
    QWidget pencere;
    QWidget* sayfa;
    explicit StilliPencere(QWidget* s) : sayfa(s)
    {
        pencere.setStyleSheet(p::STIL);
        (new QVBoxLayout(&pencere))->addWidget(s);
        pencere.resize(1000, 700);
        pencere.show();
    }
    ~StilliPencere() { sayfa->setParent(nullptr); }
};

}  // namespace

TEST_F(DefterSayfasiSinama, BosDefterIlkEkranlaAcilir)
{
    bozuk_fikir();
    auto s = yap();
    EXPECT_EQ(s->currentWidget(), s->ilk);
    EXPECT_EQ(s->indexOf(s->ilk), 0);
    EXPECT_EQ(s->indexOf(s->gorunum), 1);
    EXPECT_TRUE(s->ilk->vazgec->isHidden());
    EXPECT_EQ(s->liste->count(), 0);
    EXPECT_EQ(s->sayi->text(), "");
    EXPECT_FALSE(s->kart->fikir);
    // The unreadable idea is not listed, not counted and not logged before a refresh.
    EXPECT_FALSE(gunluk.icerir("Fikir dosyası okunamadı"));

    // The first idea saved there: one row, current, shown on the card.
    s->ilk->baslik->setText("İlk fikir");
    ASSERT_TRUE(sinama::ilk_kaydet(*s->ilk));
    s->aramayi_bekle();
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    ASSERT_EQ(s->liste->count(), 1);
    EXPECT_EQ(s->liste->currentRow(), 0);
    ASSERT_TRUE(s->kart->fikir);
    EXPECT_EQ(s->kart->fikir->baslik(), "İlk fikir");
    EXPECT_EQ(s->sayi->text(), "1 fikir");
    EXPECT_EQ(gunluk.say("UYARI | Fikir dosyası okunamadı | bozuk: "), 1);
}

TEST_F(DefterSayfasiSinama, ListeSatirlariVeSayac)
{
    const Fikir a = fikir("Rafa kendi giden kaldıraç", "2026-11-09T16:40:12",
                          Deger{{"asama", 2}, {"eskizler", {Deger{{"dosya", "eskizler/001.png"}}}}});
    const Fikir b = fikir("Balkon sulama kutusu", "2026-11-01T12:00:00");
    const Fikir c = fikir("Katlanır masa", "2026-10-15T18:20:00", Deger{{"asama", 4}});
    // An idea without a change time lists last, with an empty date.
    const Fikir d = df->yeni("Tarihsiz");
    sinama::yaz(QDir(d.klasor).filePath("fikir.json"), "{\"bicim\": 1, \"baslik\": \"Tarihsiz\"}");
    bozuk_fikir();
    auto s = yap();
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(s->liste->objectName(), "fikirler");
    EXPECT_EQ(s->liste->width(), 300);
    EXPECT_EQ(kimlikler(*s), (QStringList{a.kimlik, b.kimlik, c.kimlik, d.kimlik}));
    EXPECT_EQ(s->liste->item(0)->text(), "Rafa kendi giden kaldıraç\n2 · İhtiyaç  ·  09.11.2026  ·  1 eskiz");
    EXPECT_EQ(s->liste->item(1)->text(), "Balkon sulama kutusu\n1 · Fikir  ·  01.11.2026  ·  0 eskiz");
    EXPECT_EQ(s->liste->item(2)->text(), "Katlanır masa\n4 · Malzeme ve maliyet  ·  15.10.2026  ·  0 eskiz");
    EXPECT_EQ(s->liste->item(3)->text(), "Tarihsiz\n1 · Fikir  ·    ·  0 eskiz");
    EXPECT_EQ(s->sayi->text(), "4 fikir");
    EXPECT_EQ(s->liste->currentRow(), 0);
    ASSERT_TRUE(s->kart->fikir);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(gunluk.say("UYARI | Fikir dosyası okunamadı | bozuk: "), 1);
    // Each refresh shows the current row's idea anew; the unreadable file, unchanged, is not
    // logged again.
    s->kart->durum->setText("eski");
    s->tazele();
    EXPECT_EQ(gunluk.say("UYARI | Fikir dosyası okunamadı | bozuk: "), 1);
    EXPECT_EQ(s->kart->durum->text(), "");
    EXPECT_EQ(s->liste->currentRow(), 0);
}

TEST_F(DefterSayfasiSinama, OkunamayanFikirDosyasiHerHaliIcinBirKezGunluge)
{
    fikir("Masa", "2026-11-09T16:40:12");
    // Cut off inside its note: neither the reason nor the line quotes the note.
    const QString not_ = QStringLiteral("Annemin gizli tarifi: iki ölçü un, bir ölçü su");
    const QString yol = QDir(df->kok).filePath("yarim/fikir.json");
    sinama::yaz(yol, ("{\n \"bicim\": 1,\n \"baslik\": \"Kek\",\n \"anlatim\": \"" + not_).toUtf8());
    auto s = yap();
    const QString olay = "UYARI | Fikir dosyası okunamadı | yarim: Geçersiz JSON: parse error at line 4, column ";
    EXPECT_EQ(gunluk.say(olay), 1);
    // Every keystroke of a search scans again: still one line.
    for (const char* sorgu : {"m", "ma", "mas", "masa", ""}) s->arama->setText(sorgu);
    s->aramayi_bekle();
    s->tazele();
    EXPECT_EQ(gunluk.say(olay), 1);
    // Changed, though still unreadable: logged once more, then quiet again.
    sinama::yaz(yol, ("{\"baslik\": \"Kek\", \"anlatim\": \"" + not_ + " ve şeker").toUtf8());
    s->tazele();
    s->arama->setText("k");
    s->aramayi_bekle();
    const QString yeni = "UYARI | Fikir dosyası okunamadı | yarim: Geçersiz JSON: parse error at line 1, column ";
    EXPECT_EQ(gunluk.say(yeni), 1);
    EXPECT_EQ(gunluk.say("Fikir dosyası okunamadı"), 2);
    for (const QString& parca : {QStringLiteral("gizli"), QStringLiteral("ölçü"), QStringLiteral("Kek")})
        EXPECT_EQ(gunluk.say(parca), 0) << gunluk.satirlar().join("\n").toStdString();
}

TEST_F(DefterSayfasiSinama, DefterinYeriBaglantisi)
{
    df = std::make_shared<kr::defter::Defter>(kok.dosya("O'Brien & <Co> \"defter\""));
    auto s = yap();
    const QString yer = df->kok;
    // The text shows the path; the link Qt hands over on a click is the folder's address as
    // it stands, the apostrophe, "&" and the quotes included.
    QTextDocument belge;
    belge.setHtml(s->yer->text());
    EXPECT_EQ(belge.toPlainText(), "Defterinizin yeri: " + yer);
    QString hedef;
    for (auto b = belge.begin(); b != belge.end(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) hedef = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(hedef, QUrl::fromLocalFile(yer).toString());
    EXPECT_EQ(QUrl(hedef).toLocalFile(), yer);
    EXPECT_EQ(s->yer->toolTip(), yer + "\nKlasörü açmak için tıklayın.");
    EXPECT_FALSE(s->yer->wordWrap());
    EXPECT_EQ(s->yer->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    // The link opens the notebook's folder through the program's folder opener.
    EXPECT_FALSE(s->yer->openExternalLinks());
    {
        const sinama::Acicilar acicilar;
        emit s->yer->linkActivated(hedef);
        EXPECT_EQ(acicilar.klasorler, QStringList{yer});
        EXPECT_TRUE(acicilar.adresler.isEmpty());
    }
    EXPECT_EQ(s->arama->placeholderText(), "Ara: başlık, not, etiket, cevap");
    EXPECT_TRUE(s->arama->isClearButtonEnabled());
    EXPECT_EQ(s->yeni_dugme->text(), "+ Yeni fikir");
    EXPECT_EQ(s->yeni_dugme->objectName(), "birincil");
}

TEST_F(DefterSayfasiSinama, AramaVeSayac)
{
    const Fikir a = fikir("Akıllı çay demliği", "2026-11-03T10:00:00");
    const Fikir b = fikir("Balkon sulama kutusu", "2026-11-02T10:00:00", Deger{{"etiketler", {"bahçe"}}});
    const Fikir c = fikir("Bahçe hortumu", "2026-11-01T10:00:00");
    auto s = yap();
    s->arama->setText("BAHCE");
    s->aramayi_bekle();
    EXPECT_EQ(kimlikler(*s), (QStringList{b.kimlik, c.kimlik}));
    EXPECT_EQ(s->sayi->text(), "2 / 3 fikir");
    // The search hid the row on show: the first match is current and shown.
    EXPECT_EQ(kimlik(s->liste->currentItem()), b.kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);

    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, c.kimlik);
    // Blanks only: every idea matches, yet it counts as a search.
    s->arama->setText("   ");
    s->aramayi_bekle();
    EXPECT_EQ(s->liste->count(), 3);
    EXPECT_EQ(s->sayi->text(), "3 / 3 fikir");
    EXPECT_EQ(kimlik(s->liste->currentItem()), c.kimlik);
    // Nothing matches: an empty list, and the card keeps its idea.
    s->arama->setText("yokyok");
    s->aramayi_bekle();
    EXPECT_EQ(s->liste->count(), 0);
    EXPECT_EQ(s->sayi->text(), "0 / 3 fikir");
    EXPECT_EQ(s->kart->fikir->kimlik, c.kimlik);
    // Cleared: the most recently changed idea, not the one the card showed.
    s->arama->clear();
    s->aramayi_bekle();
    EXPECT_EQ(s->sayi->text(), "3 fikir");
    EXPECT_EQ(s->liste->currentRow(), 0);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
}

TEST_F(DefterSayfasiSinama, AramaGizledigiFikirOnceKaydedilir)
{
    const Fikir a = fikir("Çay demliği", "2026-11-03T10:00:00");
    const Fikir b = fikir("Sulama kutusu", "2026-11-02T10:00:00");
    auto s = yap();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    sinama::duzenle(s->kart->baslik, "Çay demliği, akıllı");
    s->arama->setText("sulama");
    s->aramayi_bekle();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kayit(a)["baslik"], "Çay demliği, akıllı");
    EXPECT_EQ(kimlikler(*s), QStringList{b.kimlik});
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_FALSE(s->kart->zamanlayici->isActive());
}

TEST_F(DefterSayfasiSinama, AramaSirasindaDuzenlemeKaybolmaz)
{
    // An edit not yet saved when the search box changes: the idea shown again must carry
    // it, on screen and in what the next save writes.
    const Fikir a = fikir("Çay demliği", "2026-11-03T10:00:00");
    fikir("Sulama kutusu", "2026-11-02T10:00:00");
    auto s = yap();
    sinama::duzenle(s->kart->cevaplar.at("sorun"), "Demleme süresi unutuluyor");
    s->arama->setText("çay");
    s->aramayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->kart->cevaplar.at("sorun")->text(), "Demleme süresi unutuluyor");
    s->kart->zamanlayici->setInterval(0);
    sinama::duzenle(s->kart->cevaplar.at("malzeme"), "cam");
    QTRY_VERIFY(!s->kart->zamanlayici->isActive());
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    const Deger k = kayit(a);
    EXPECT_EQ(k["ihtiyac"].value("sorun", ""), "Demleme süresi unutuluyor");
    EXPECT_EQ(k["ihtiyac"].value("malzeme", ""), "cam");
    // The same through a row click on the idea on show.
    sinama::duzenle(s->kart->cevaplar.at("sorun"), "ikinci");
    s->tazele();
    EXPECT_EQ(s->kart->cevaplar.at("sorun")->text(), "ikinci");
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(s->kart->cevaplar.at("sorun")->text(), "ikinci");
    EXPECT_EQ(kayit(a)["ihtiyac"].value("sorun", ""), "ikinci");
}

TEST_F(DefterSayfasiSinama, AramaMetniSecilecekFikirOlmaz)
{
    // Both notes hold the older idea's folder name; the search text must stay a filter.
    const Fikir b = fikir("Eski", "2026-11-01T10:00:00");
    const Fikir a = fikir("Yeni", "2026-11-02T10:00:00");
    for (Fikir f : {a, b}) {
        f.anlatim_ayarla("bkz. " + b.kimlik);
        df->kaydet(f, f.degisme());
    }
    auto s = yap();
    ASSERT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
    s->arama->setText(b.kimlik);
    s->aramayi_bekle();
    EXPECT_EQ(s->liste->count(), 2);
    EXPECT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
}

TEST_F(DefterSayfasiSinama, YeniFikirVeVazgec)
{
    fikir("A", "2026-11-03T10:00:00");
    const Fikir b = fikir("B", "2026-11-02T10:00:00");
    auto s = yap();
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, b.kimlik);
    s->kart->anlatim->setPlainText("B'nin notu");
    s->yeni_dugme->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kayit(b)["anlatim"], "B'nin notu");
    EXPECT_EQ(s->currentWidget(), s->ilk);
    EXPECT_FALSE(s->ilk->vazgec->isHidden());
    s->ilk->vazgec->click();
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(s->liste->currentRow(), 1);
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
}

TEST_F(DefterSayfasiSinama, AramaninGizledigiYeniFikirSecilir)
{
    fikir("Sulama kutusu", "2026-11-02T10:00:00");
    fikir("Çay demliği", "2026-11-01T10:00:00");
    auto s = yap();
    s->arama->setText("çay");
    s->aramayi_bekle();
    s->yeni_dugme->click();
    s->ilk->baslik->setText("Katlanır masa");
    const auto yeni = sinama::ilk_kaydet(*s->ilk);
    s->aramayi_bekle();
    ASSERT_TRUE(yeni);
    EXPECT_EQ(s->arama->text(), "");
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(s->liste->count(), 3);
    EXPECT_EQ(kimlik(s->liste->currentItem()), yeni->kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, yeni->kimlik);
    EXPECT_EQ(s->sayi->text(), "3 fikir");
    // The refresh scanned the emptied box itself: no search of the cleared text is left running.
    EXPECT_FALSE(s->aramada());

    // A refresh while a search runs scans its text and drops that search.
    s->arama->setText("sulama");
    ASSERT_TRUE(s->aramada());
    s->tazele();
    EXPECT_FALSE(s->aramada());
    EXPECT_EQ(s->sayi->text(), "1 / 3 fikir");
    EXPECT_EQ(s->liste->count(), 1);
}

// A row's read parses the idea's file on its worker: the record it hands the card is built.
TEST_F(DefterSayfasiSinama, SatirOkumasiKaydiIsciyeKurar)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-04T10:00:00");
    const p::SatirOkumasi o = p::satiri_oku(df->kok, a.kimlik);
    ASSERT_TRUE(o.fikir);
    EXPECT_TRUE(o.fikir->veri.kurulu());
    EXPECT_EQ(o.fikir->baslik(), "Ahşap raf");
    EXPECT_FALSE(p::satiri_oku(df->kok, "2026-01-01_yok").fikir);
}

namespace {

// The page's reads, held until the test runs them as their worker would.
struct TutulanOkumalar : p::Yurutucu {
    std::vector<kr::kilit::Is> isler;
    void gonder(const QString&, kr::kilit::Is is) override { isler.push_back(std::move(is)); }
    // The read `i` begins; false when its ticket was given up before.
    bool basla(std::size_t i) { return !isler[i].bilet || isler[i].bilet->basla(); }
    void bitir(std::size_t i)
    {
        isler[i].calis(nullptr);
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

// A row chosen is read off the GUI thread: the click returns at once, the card keeps the idea
// it shows, takes no typing and says that it reads; a row chosen meanwhile wins, whether the
// older read had begun or not.
TEST_F(DefterSayfasiSinama, SatirinFikriArkadaOkunur)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-04T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-03T10:00:00");
    const Fikir c = fikir("Cam vazo", "2026-11-02T10:00:00");
    const Fikir d = fikir("Demir askı", "2026-11-01T10:00:00");
    auto s = yap();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    TutulanOkumalar tutan;
    s->yurutucu = &tutan;
    s->kart->durum->setText("Kaydedildi");

    s->liste->setCurrentRow(1);
    ASSERT_EQ(tutan.isler.size(), 1u);
    EXPECT_TRUE(tutan.isler[0].kilitsiz);
    EXPECT_EQ(s->okunan(), b.kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_TRUE(s->kart->okunuyor());
    EXPECT_EQ(s->kart->durum->text(), p::OKUNUYOR);
    QTest::keyClicks(s->kart->baslik, "x");
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap raf");

    // The read of b has begun when c is chosen; the one of c is given up for d before it begins.
    ASSERT_TRUE(tutan.basla(0));
    s->liste->setCurrentRow(2);
    s->liste->setCurrentRow(3);
    ASSERT_EQ(tutan.isler.size(), 3u);
    EXPECT_FALSE(tutan.basla(1));
    tutan.bitir(0);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->okunan(), d.kimlik);
    EXPECT_TRUE(s->kart->okunuyor());
    ASSERT_TRUE(tutan.basla(2));
    tutan.bitir(2);
    EXPECT_FALSE(s->okunuyor());
    ASSERT_TRUE(s->kart->fikir);
    EXPECT_EQ(s->kart->fikir->kimlik, d.kimlik);
    EXPECT_EQ(s->kart->baslik->text(), "Demir askı");
    EXPECT_FALSE(s->kart->okunuyor());
    EXPECT_EQ(s->kart->durum->text(), "");
    s->kart->baslik->end(false);
    QTest::keyClicks(s->kart->baslik, "!");
    EXPECT_EQ(s->kart->baslik->text(), "Demir askı!");
    EXPECT_EQ(kimlik(s->liste->currentItem()), d.kimlik);

    // Back on the idea on show during a refill's read: the read is dropped, the card takes
    // typing again with the line it had.
    s->kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    s->kart->durum->setText("Kaydedildi");
    s->liste->setCurrentRow(0);
    ASSERT_TRUE(s->okunuyor());
    s->liste->setCurrentRow(3);
    // A read that finds the idea gone leaves the card on its idea.
    EXPECT_EQ(s->okunan(), d.kimlik);
    ASSERT_TRUE(QDir(d.klasor).removeRecursively());
    const std::size_t son = tutan.isler.size() - 1;
    ASSERT_TRUE(tutan.basla(son));
    tutan.bitir(son);
    EXPECT_FALSE(s->okunuyor());
    EXPECT_EQ(s->kart->fikir->kimlik, d.kimlik);
    EXPECT_EQ(s->kart->durum->text(), "Kaydedildi");
    s->yurutucu = &p::varsayilan_yurutucu();
}

// The new idea is on the card from the first screen's record as soon as it lands, before the
// list is scanned again; the scan runs off the GUI thread and ends on its row.
TEST_F(DefterSayfasiSinama, YeniFikirListedenOnceKartta)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-04T10:00:00");
    fikir("Bambu tabure", "2026-11-03T10:00:00");
    auto s = yap();
    s->yeni_dugme->click();
    s->ilk->baslik->setText("Katlanır masa");
    struct Gorulen {
        QString kart;
        bool aramada = false;
        int satir = 0;
    };
    std::optional<Gorulen> gorulen;
    // Connected after the page: it sees what the landing left.
    QObject::connect(s->ilk, &p::IlkEkran::kaydedildi, [&](const QString& k, const Fikir& f) {
        EXPECT_EQ(f.kimlik, k);
        gorulen = Gorulen{s->kart->fikir ? s->kart->fikir->kimlik : QString(), s->aramada(), s->liste->count()};
    });
    const auto yeni = sinama::ilk_kaydet(*s->ilk);
    ASSERT_TRUE(yeni);
    ASSERT_TRUE(gorulen);
    EXPECT_EQ(gorulen->kart, yeni->kimlik);
    EXPECT_TRUE(gorulen->aramada);
    EXPECT_EQ(gorulen->satir, 2);
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(s->kart->baslik->text(), "Katlanır masa");
    s->aramayi_bekle();
    EXPECT_EQ(s->liste->count(), 3);
    EXPECT_EQ(kimlik(s->liste->currentItem()), yeni->kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, yeni->kimlik);
    EXPECT_EQ(s->sayi->text(), "3 fikir");
    EXPECT_NE(s->kart->fikir->kimlik, a.kimlik);
}

// However long the list's scan takes, the new idea is on the card and takes typing; the list
// keeps its old rows until the scan is done, and what was typed meanwhile is neither lost nor
// overwritten by the record the scan read.
TEST_F(DefterSayfasiSinama, YeniFikirTaramaSurerkenKarttaYazilir)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-04T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-03T10:00:00");
    sinama::TutulanTarayici tutan;
    auto s = yap(tutan.tarayan());
    s->yeni_dugme->click();
    s->ilk->baslik->setText("Katlanır masa");
    const auto yeni = sinama::ilk_kaydet(*s->ilk);
    ASSERT_TRUE(yeni);
    // The list's scan has read the notebook before anything below is saved.
    ASSERT_TRUE(tutan.okusun(1));
    const auto tutulurken = [&](const char* ne) {
        SCOPED_TRACE(ne);
        // The event loop has its turns while the scan is held.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(s->aramada());
        EXPECT_EQ(kimlikler(*s), QStringList({a.kimlik, b.kimlik}));
        EXPECT_EQ(s->sayi->text(), "2 fikir");
        EXPECT_EQ(s->currentWidget(), s->gorunum);
        ASSERT_TRUE(s->kart->fikir);
        EXPECT_EQ(s->kart->fikir->kimlik, yeni->kimlik);
        EXPECT_FALSE(s->kart->okunuyor());
        EXPECT_TRUE(s->kart->baslik->isEnabled());
        EXPECT_FALSE(s->kart->baslik->isReadOnly());
        EXPECT_TRUE(s->kart->anlatim->isEnabled());
    };
    tutulurken("kaydedilince");
    EXPECT_EQ(s->kart->baslik->text(), "Katlanır masa");

    s->kart->baslik->end(false);
    QTest::keyClicks(s->kart->baslik, " ve sandalye");
    EXPECT_EQ(s->kart->baslik->text(), "Katlanır masa ve sandalye");
    // A save that lands meanwhile has the held scan given up and asked for again, held too.
    s->kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    tutulurken("başlık kaydedilince");
    // Typed after that save: waits for the next one when the scan ends.
    QTest::keyClicks(s->kart->anlatim, "Ceviz, iki kanat");
    tutulurken("not yazılınca");
    EXPECT_EQ(s->kart->anlatim->toPlainText(), "Ceviz, iki kanat");

    tutan.birak();
    s->aramayi_bekle();
    EXPECT_GE(tutan.okuyan(), 2);
    EXPECT_TRUE(tutan.gui_disinda());
    ASSERT_EQ(s->liste->count(), 3);
    EXPECT_EQ(kimlik(s->liste->currentItem()), yeni->kimlik);
    EXPECT_EQ(s->sayi->text(), "3 fikir");
    // The scan shown is the one asked for after the title's save.
    EXPECT_TRUE(s->liste->currentItem()->text().contains("Katlanır masa ve sandalye"));
    ASSERT_TRUE(s->kart->fikir);
    EXPECT_EQ(s->kart->fikir->kimlik, yeni->kimlik);
    EXPECT_EQ(s->kart->baslik->text(), "Katlanır masa ve sandalye");
    EXPECT_EQ(s->kart->anlatim->toPlainText(), "Ceviz, iki kanat");
    s->kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kayit(*yeni)["baslik"], "Katlanır masa ve sandalye");
    EXPECT_EQ(kayit(*yeni)["anlatim"], "Ceviz, iki kanat");
}

TEST_F(DefterSayfasiSinama, AyniBaslikliIkiFikir)
{
    const Fikir a = fikir("Aynı ad", "2026-11-02T10:00:00");
    const Fikir b = fikir("Aynı ad", "2026-11-01T10:00:00");
    ASSERT_NE(a.kimlik, b.kimlik);
    auto s = yap();
    ASSERT_EQ(s->liste->count(), 2);
    EXPECT_EQ(s->liste->item(0)->text(), s->liste->item(1)->text().replace("01.11", "02.11"));
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    s->liste->setCurrentRow(0);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
}

TEST_F(DefterSayfasiSinama, KaydedilenFikrinSatiriYerindeYenilenir)
{
    const Fikir a = fikir("A", "2026-11-03T10:00:00");
    const Fikir b = fikir("B", "2026-11-02T10:00:00");
    auto s = yap();
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    const QString a_satiri = s->liste->item(0)->text();
    s->kart->asama_dugmeleri.at(3)->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    // The row keeps its place with the new stage and today's date.
    EXPECT_EQ(kimlikler(*s), (QStringList{a.kimlik, b.kimlik}));
    EXPECT_EQ(s->liste->item(1)->text(), s->_satir_metni(*df->getir(b.kimlik)));
    EXPECT_TRUE(s->liste->item(1)->text().startsWith("B\n3 · "));
    EXPECT_EQ(s->liste->item(0)->text(), a_satiri);
    // A signal for an idea that is not the card's changes no row.
    emit s->kart->degisti(a.kimlik);
    EXPECT_EQ(s->liste->item(0)->text(), a_satiri);
    // A title typed and left at once for another row: the row left shows the saved title
    // once its save, gone on after the card left the idea, has landed.
    sinama::duzenle(s->kart->baslik, "B, yeni adıyla");
    s->liste->setCurrentRow(0);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kayit(b)["baslik"], "B, yeni adıyla");
    EXPECT_TRUE(s->liste->item(1)->text().startsWith("B, yeni adıyla\n3 · "));
    EXPECT_EQ(kimlikler(*s), (QStringList{a.kimlik, b.kimlik}));
}

TEST_F(DefterSayfasiSinama, YenidenDolanListeSatirlariniKorur)
{
    // A refill keeps the row of every idea it lists: rows a search hides wait for the next key
    // and come back as they were (not made or measured again); a row whose idea changed on disk
    // is rewritten; rows whose order changed move; the current row's idea is shown anew.
    const Fikir a = fikir("Ahşap raf", "2026-11-05T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-04T10:00:00");
    const Fikir c = fikir("Ahşap tabure", "2026-11-03T10:00:00");
    const Fikir d = fikir("Cam vazo", "2026-11-02T10:00:00");
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    const auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
    ASSERT_TRUE(liste);
    const auto ogeler = [&] {
        QList<QListWidgetItem*> o;
        for (int i = 0; i < s->liste->count(); ++i) o << s->liste->item(i);
        return o;
    };
    const QList<QListWidgetItem*> ilk = ogeler();
    ASSERT_EQ(ilk.size(), 4);
    const long long olculen = liste->olculen_satir();

    struct Adim {
        const char* arama;
        QList<int> satirlar;  // rows of `ilk`
    };
    const Adim adimlar[] = {{"ahşap", {0, 2}}, {"tabure", {1, 2}}, {"", {0, 1, 2, 3}}, {"a", {0, 1, 2, 3}}};
    for (const Adim& adim : adimlar) {
        SCOPED_TRACE(adim.arama);
        s->arama->setText(adim.arama);
        s->aramayi_bekle();
        QList<QListWidgetItem*> beklenen;
        for (int i : adim.satirlar) beklenen << ilk[i];
        EXPECT_EQ(ogeler(), beklenen);
        EXPECT_EQ(s->liste->count(), adim.satirlar.size());
        QCoreApplication::processEvents();
    }
    // Same texts: no row was measured again.
    EXPECT_EQ(liste->olculen_satir(), olculen);
    const QString c_satiri = ilk[2]->text();

    // Another copy saves c and d: c's title changes, d becomes the newest; both rows are kept,
    // d's moves to the top, c's text is rewritten.
    s->arama->clear();
    s->aramayi_bekle();
    s->liste->setCurrentItem(ilk[0]);
    s->okumayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    Fikir c2 = *df->getir(c.kimlik);
    c2.baslik_ayarla("Ahşap tabure, boyalı");
    df->kaydet(c2, "2026-11-03T10:00:00");
    Fikir d2 = *df->getir(d.kimlik);
    df->kaydet(d2, "2026-11-06T10:00:00");
    // The card shows a; its file changes too, and the refill that keeps a's row shows it anew.
    Fikir a2 = *df->getir(a.kimlik);
    a2.anlatim_ayarla("Başka bir kopyada yazıldı");
    df->kaydet(a2, "2026-11-05T10:00:00");
    s->tazele();
    EXPECT_EQ(kimlikler(*s), (QStringList{d.kimlik, a.kimlik, b.kimlik, c.kimlik}));
    EXPECT_EQ(ogeler(), (QList<QListWidgetItem*>{ilk[3], ilk[0], ilk[1], ilk[2]}));
    EXPECT_NE(ilk[2]->text(), c_satiri);
    EXPECT_EQ(ilk[2]->text(), s->_satir_metni(*df->getir(c.kimlik)));
    EXPECT_EQ(s->liste->currentItem(), ilk[0]);
    EXPECT_EQ(s->kart->fikir->anlatim(), "Başka bir kopyada yazıldı");
    EXPECT_EQ(s->liste->selectedItems(), QList<QListWidgetItem*>{ilk[0]});
}

TEST_F(DefterSayfasiSinama, YeniMetinliSatirYenidenOlculur)
{
    // A row keeps its height between layouts while its text stays: a title that grows by
    // another copy's save, or by the card, makes the row as high as its new text, in a refill
    // and in the rewrite of the current row alike; the rows around it are not measured again.
    const Fikir a = fikir("Raf", "2026-11-06T10:00:00");
    const Fikir b = fikir("Tabure", "2026-11-05T10:00:00");
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    const auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
    ASSERT_TRUE(liste);
    QListWidgetItem* a_satiri = s->liste->item(0);
    QListWidgetItem* b_satiri = s->liste->item(1);
    ASSERT_EQ(a_satiri->data(Qt::UserRole).toString(), a.kimlik);
    const int kisa = s->liste->visualItemRect(b_satiri).height();
    const auto stilin = [&](QListWidgetItem* o) { return stilin_yuksekligi(s->liste, s->liste->row(o)); };
    const QString uzun = QStringLiteral("Katlanır duvar rafı, balkon için, ahşap ve metal bağlantılı, iki boy");

    Fikir b2 = *df->getir(b.kimlik);
    b2.baslik_ayarla(uzun);
    df->kaydet(b2, "2026-11-05T10:00:00");
    long long olculen = liste->olculen_satir();
    s->tazele();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->liste->item(1), b_satiri);
    EXPECT_GT(s->liste->visualItemRect(b_satiri).height(), kisa);
    EXPECT_EQ(s->liste->visualItemRect(b_satiri).height(), stilin(b_satiri));
    EXPECT_EQ(liste->olculen_satir(), olculen + 1);

    // The card's own save rewrites the current row in place.
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    olculen = liste->olculen_satir();
    s->kart->baslik->setText(uzun + QStringLiteral(" ve üç renk"));
    s->kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    QCoreApplication::processEvents();
    EXPECT_EQ(s->liste->visualItemRect(a_satiri).height(), stilin(a_satiri));
    EXPECT_GT(s->liste->visualItemRect(a_satiri).height(), kisa);
    EXPECT_EQ(liste->olculen_satir(), olculen + 1);
}

TEST_F(DefterSayfasiSinama, AramaninListesiDilimDilimDolar)
{
    // With a slice of one row, a search's refill hands the event loop its turn between rows:
    // the list is seen part-way, a key typed meanwhile reaches the box before the refill ends,
    // and the list is laid out once, when the refill is done, with the rows of the newest text
    // in order (the rows kept from before).
    const Fikir a = fikir("Ahşap raf", "2026-11-06T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-05T10:00:00");
    const Fikir c = fikir("Ahşap tabure", "2026-11-04T10:00:00");
    const Fikir d = fikir("Cam vazo", "2026-11-03T10:00:00");
    const Fikir e = fikir("Ahşap kutu", "2026-11-02T10:00:00");
    const Fikir f = fikir("Çelik raf", "2026-11-01T10:00:00");
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    const auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
    ASSERT_TRUE(liste);
    QCoreApplication::processEvents();
    s->dilimi_ayarla(0, 1);
    QList<QListWidgetItem*> ilk;
    for (int i = 0; i < s->liste->count(); ++i) ilk << s->liste->item(i);
    ASSERT_EQ(ilk.size(), 6);

    // Each turn of the event loop while the refill runs: the rows then in the list.
    QList<int> goruldu;
    const auto gorulen = [&] {
        QStringList s;
        for (int n : goruldu) s << QString::number(n);
        return s.join(' ').toStdString();
    };
    std::function<void()> her_turda;
    QTimer tur;
    tur.setInterval(0);
    QObject::connect(&tur, &QTimer::timeout, [&] {
        if (!s->aramada()) return;
        goruldu << s->liste->count();
        if (her_turda) her_turda();
    });
    tur.start();

    // "ahşap" leaves a, c, e; Backspace, typed once the first row has left, gives "ahşa".
    bool basildi = false, dolarken_kutuda = false;
    her_turda = [&] {
        if (!basildi && s->liste->count() == 5) {
            basildi = true;
            QTest::keyClick(s->arama, Qt::Key_Backspace);
        } else if (basildi && !dolarken_kutuda) {
            dolarken_kutuda = s->arama->text() == "ahşa" && s->aramada();
        }
    };
    int dizilim = liste->dizilim_sayisi();
    s->arama->setText("ahşap");
    s->aramayi_bekle();
    EXPECT_TRUE(basildi);
    EXPECT_TRUE(dolarken_kutuda);
    EXPECT_TRUE(goruldu.contains(4)) << gorulen();
    EXPECT_EQ(kimlikler(*s), (QStringList{a.kimlik, c.kimlik, e.kimlik}));
    EXPECT_EQ(s->sayi->text(), "3 / 6 fikir");
    QCoreApplication::processEvents();
    // Laid out once for each text's refill, not once a slice.
    EXPECT_LE(liste->dizilim_sayisi() - dizilim, 2);

    // Back to every row: they come back one at a time, each at its place.
    her_turda = {};
    goruldu.clear();
    dizilim = liste->dizilim_sayisi();
    s->arama->clear();
    s->aramayi_bekle();
    EXPECT_TRUE(goruldu.contains(4) && goruldu.contains(5)) << gorulen();
    QList<QListWidgetItem*> son;
    for (int i = 0; i < s->liste->count(); ++i) son << s->liste->item(i);
    EXPECT_EQ(son, ilk);
    EXPECT_EQ(kimlikler(*s), (QStringList{a.kimlik, b.kimlik, c.kimlik, d.kimlik, e.kimlik, f.kimlik}));
    EXPECT_EQ(s->sayi->text(), "6 fikir");
    QCoreApplication::processEvents();
    EXPECT_EQ(liste->dizilim_sayisi() - dizilim, 1);
    EXPECT_GT(s->liste->visualItemRect(ilk[5]).top(), s->liste->visualItemRect(ilk[4]).top());
}

TEST_F(DefterSayfasiSinama, DolarkenTiklananSatirKalir)
{
    // With one-row slices, a click on a painted row, or a Down key, at each turn of a search's
    // refill: the card shows that row's idea at once, and when the refill is done that row is
    // current and shown; a row the new result does not list gives way to its first row.
    const Fikir a = fikir("Ahşap raf", "2026-11-06T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-05T10:00:00");
    const Fikir c = fikir("Ahşap tabure", "2026-11-04T10:00:00");
    const Fikir d = fikir("Cam vazo", "2026-11-03T10:00:00");
    const Fikir e = fikir("Ahşap kutu", "2026-11-02T10:00:00");
    fikir("Çelik raf", "2026-11-01T10:00:00");
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    s->dilimi_ayarla(0, 1);
    struct Durum {
        const char* ne;
        const char* once;   // the search the painted list shows
        const char* sonra;  // the search whose refill runs
        QString gecerli;    // the current row's idea before
        bool tik;           // a click on the painted row of `hedef`; else a Down key
        QString hedef;      // the idea clicked or moved to
        QString sonunda;    // the idea current and shown when the refill is done
    };
    const Durum durumlar[] = {
        {"tık, listelenir", "", "ahşap", a.kimlik, true, c.kimlik, c.kimlik},
        {"tık, listelenmez", "", "ahşap", a.kimlik, true, b.kimlik, a.kimlik},
        {"tık, satırlar gelirken", "ahşap", "", a.kimlik, true, e.kimlik, e.kimlik},
        {"aşağı, listelenir", "", "ahşap", d.kimlik, false, e.kimlik, e.kimlik},
        {"aşağı, listelenmez", "", "ahşap", c.kimlik, false, d.kimlik, a.kimlik},
        {"aşağı, satırlar gelirken", "ahşap", "", a.kimlik, false, c.kimlik, c.kimlik},
    };
    const auto satiri = [&](const QString& k) -> QListWidgetItem* {
        for (int i = 0; i < s->liste->count(); ++i)
            if (kimlik(s->liste->item(i)) == k) return s->liste->item(i);
        return nullptr;
    };
    for (const Durum& du : durumlar) {
        SCOPED_TRACE(du.ne);
        int tur = 0;
        for (;; ++tur) {
            SCOPED_TRACE(tur);
            s->arama->setText(du.once);
            s->aramayi_bekle();
            ASSERT_NE(satiri(du.gecerli), nullptr);
            s->liste->setCurrentItem(satiri(du.gecerli));
            s->okumayi_bekle();
            ASSERT_EQ(s->kart->fikir->kimlik, du.gecerli);
            QCoreApplication::processEvents();
            s->liste->viewport()->repaint();
            ASSERT_NE(satiri(du.hedef), nullptr);
            const QPoint yer = s->liste->visualItemRect(satiri(du.hedef)).center();

            // The action at the `tur`th turn of the event loop while the refill holds the list.
            int goruldu = 0;
            std::optional<QString> hemen;
            bool okunuyordu = false;
            QTimer saat;
            saat.setInterval(0);
            QObject::connect(&saat, &QTimer::timeout, [&] {
                if (hemen || !s->aramada() || s->liste->viewport()->updatesEnabled()) return;
                if (goruldu++ < tur) return;
                if (du.tik)
                    QTest::mouseClick(s->liste->viewport(), Qt::LeftButton, {}, yer);
                else
                    QTest::keyClick(s->liste, Qt::Key_Down);
                // Read for the card at once, off the GUI thread: the card shows it when it comes.
                okunuyordu = s->okunuyor();
                hemen = s->okunan() ? *s->okunan() : s->kart->fikir ? s->kart->fikir->kimlik : QString();
            });
            saat.start();
            s->arama->setText(du.sonra);
            s->aramayi_bekle();
            saat.stop();
            if (!hemen) break;  // past the refill's last turn
            EXPECT_EQ(*hemen, du.hedef);
            EXPECT_TRUE(okunuyordu);
            EXPECT_EQ(kimlik(s->liste->currentItem()), du.sonunda);
            EXPECT_EQ(s->liste->selectedItems(), QList<QListWidgetItem*>{s->liste->currentItem()});
            ASSERT_TRUE(s->kart->fikir);
            EXPECT_EQ(s->kart->fikir->kimlik, du.sonunda);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(tur, 3);
    }
}

TEST_F(DefterSayfasiSinama, BilinmeyenAsamaliFikir)
{
    const Fikir a = fikir("Yazıyla", "2026-11-03T10:00:00", Deger{{"asama", "iki"}});
    const Fikir b = fikir("Dokuzuncu", "2026-11-02T10:00:00", Deger{{"asama", 9}});
    auto s = yap();
    ASSERT_EQ(s->liste->count(), 2);
    EXPECT_EQ(s->liste->item(0)->text().section('\n', 1), "? · bilinmeyen aşama  ·  03.11.2026  ·  0 eskiz");
    EXPECT_EQ(s->liste->item(1)->text().section('\n', 1), "? · bilinmeyen aşama  ·  02.11.2026  ·  0 eskiz");
    EXPECT_EQ(s->kart->asama_ozet->text(), "Bilinmeyen aşama");
    sinama::duzenle(s->kart->baslik, "Yazıyla, yeni");
    s->kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Yazıyla, yeni\n? · bilinmeyen aşama  ·  "));
    EXPECT_EQ(kayit(a)["asama"], "iki");
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_EQ(kayit(b)["asama"], 9);
}

TEST_F(DefterSayfasiSinama, SilinmisFikirSecilinceKartDegismez)
{
    const Fikir a = fikir("A", "2026-11-03T10:00:00");
    const Fikir b = fikir("B", "2026-11-02T10:00:00");
    auto s = yap();
    ASSERT_TRUE(QDir(b.klasor).removeRecursively());
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    s->tazele();
    EXPECT_EQ(kimlikler(*s), QStringList{a.kimlik});
}

TEST_F(DefterSayfasiSinama, SatirMetniKayittanOkunanlaAyni)
{
    // Rows come from the scan's summaries; each must read as the idea's own record does.
    const char* kayitlar[] = {
        "{\"baslik\": \"Aşamalı\", \"asama\": 3, \"eskizler\": [{}, {}], \"degisme\": \"2026-02-03T04:05:06\"}",
        "{\"baslik\": \"Metin aşama\", \"asama\": \" 4 \"}",
        "{\"baslik\": \"Bozuk aşama\", \"asama\": \"x\", \"eskizler\": {}}",
        "{\"baslik\": \"Kesirli\", \"asama\": 2.7}",
        "{\"baslik\": \"Sıfır\", \"asama\": -0}",
        "{\"baslik\": \"Büyük\", \"asama\": 18446744073709551615}",
        "{\"baslik\": \"Taşan\", \"asama\": 2147483648}",
        "{\"baslik\": \"Çift\", \"asama\": 2, \"asama\": 5, \"eskizler\": [1], \"eskizler\": [1, 2, 3]}",
        "{\"baslik\": 12, \"asama\": true}",
        "{\"baslik\": null, \"asama\": null, \"degisme\": 5}",
        "{\"baslik\": [\"a\"], \"degisme\": \"2026\"}",
        "{}",
    };
    int n = 0;
    const auto yaz = [&](const QByteArray& icerik) {
        sinama::yaz(QDir(df->kok).filePath(QStringLiteral("f%1/fikir.json").arg(n++, 3, 10, QLatin1Char('0'))), icerik);
    };
    for (const char* k : kayitlar) yaz(k);
    // Enough ordinary ideas for several threads.
    for (int i = 0; i < 300; ++i)
        yaz(QByteArray("{\"baslik\": \"Fikir ") + QByteArray::number(i) +
            "\", \"asama\": " + QByteArray::number(1 + i % 9) + ", \"degisme\": \"2026-0" +
            QByteArray::number(1 + i % 9) + "-01T10:00:00\", \"eskizler\": [" + QByteArray(i % 3 ? "{}" : "") + "]}");
    for (unsigned is : {1u, 4u}) {
        SCOPED_TRACE(is);
        kr::defter::tarama_iscileri(is);
        auto s = yap();
        for (const QString& sorgu : {QString(), QStringLiteral("fikir 1")}) {
            s->arama->setText(sorgu);
            s->aramayi_bekle();
            ASSERT_GT(s->liste->count(), 10);
            for (int i = 0; i < s->liste->count(); ++i) {
                const QString k = kimlik(s->liste->item(i));
                const QString klasor = QDir(df->kok).filePath(k);
                const Fikir f(k, kr::json::oku(QDir(klasor).filePath("fikir.json")), klasor);
                EXPECT_EQ(s->liste->item(i)->text(), s->_satir_metni(f)) << k.toStdString();
            }
        }
        s->arama->clear();
        s->aramayi_bekle();
        const QString satir = s->liste->findItems("Aşamalı", Qt::MatchStartsWith).value(0)->text();
        EXPECT_TRUE(satir.startsWith("Aşamalı\n3 · ")) << satir.toStdString();
        EXPECT_TRUE(satir.endsWith("  ·  03.02.2026  ·  2 eskiz")) << satir.toStdString();
    }
    kr::defter::tarama_iscileri(0);
}

TEST_F(DefterSayfasiSinama, SecilenSatirUzunListedeGorunur)
{
    // The chosen idea's row is scrolled into view at once, however far down a long list it
    // stands (a list laid out in batches would leave it out of sight).
    for (int i = 0; i < 400; ++i)
        sinama::yaz(QDir(df->kok).filePath(QStringLiteral("f%1/fikir.json").arg(i, 3, 10, QLatin1Char('0'))),
                    "{\"baslik\": \"Fikir " + QByteArray::number(i) + "\", \"degisme\": \"2026-01-01T10:00:00\"}");
    auto s = yap();
    s->resize(900, 600);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    s->tazele(QStringLiteral("f003"));
    ASSERT_EQ(kimlik(s->liste->currentItem()), "f003");
    EXPECT_GT(s->liste->currentRow(), 390);
    const QRect satir = s->liste->visualItemRect(s->liste->currentItem());
    EXPECT_TRUE(s->liste->viewport()->rect().contains(satir)) << satir.y() << " " << satir.height();
}

TEST_F(DefterSayfasiSinama, GizliykenDolanListeGosterilinceSeciliSatiraKayar)
{
    // Every idea changed later than a new one will be: the new idea's row comes last. The list
    // is refilled for it while the first screen is on show, and scrolled to it once shown:
    // after "+ Yeni fikir" from the list, and from the first screen of a notebook that was
    // empty at start and that another program has filled since (a list never shown before).
    for (const bool bos_baslar : {false, true}) {
        SCOPED_TRACE(bos_baslar);
        sinama::GeciciKlasor k;
        df = std::make_shared<kr::defter::Defter>(k.dosya("defter"));
        const auto doldur = [&] {
            for (int i = 0; i < 400; ++i)
                sinama::yaz(
                    QDir(df->kok).filePath(QStringLiteral("f%1/fikir.json").arg(i, 3, 10, QLatin1Char('0'))),
                    "{\"baslik\": \"Fikir " + QByteArray::number(i) + "\", \"degisme\": \"2099-01-01T10:00:00\"}");
        };
        if (!bos_baslar) doldur();
        auto s = yap();
        StilliPencere pencere(s.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
        if (bos_baslar) {
            ASSERT_EQ(s->currentWidget(), s->ilk);
            doldur();
        } else {
            ASSERT_EQ(s->liste->currentRow(), 0);
            s->yeni_dugme->click();
            ASSERT_EQ(s->currentWidget(), s->ilk);
        }
        s->ilk->baslik->setText("Katlanır masa");
        const auto yeni = sinama::ilk_kaydet(*s->ilk);
        s->aramayi_bekle();
        ASSERT_TRUE(yeni);
        ASSERT_EQ(s->currentWidget(), s->gorunum);
        ASSERT_EQ(kimlik(s->liste->currentItem()), yeni->kimlik);
        ASSERT_EQ(s->liste->currentRow(), 400);
        // At once and after whatever the event loop still does (layouts, a resize of the rows).
        for (int bekleme : {0, 300}) {
            SCOPED_TRACE(bekleme);
            QTest::qWait(bekleme);
            const QRect satir = s->liste->visualItemRect(s->liste->currentItem());
            EXPECT_TRUE(s->liste->viewport()->rect().contains(satir)) << satir.y() << " " << satir.height();
        }
    }
}

TEST_F(DefterSayfasiSinama, SatirlarKisaltilmadanSarilir)
{
    // Titles one letter longer each, so that some line ends within the row's padding of its
    // edge, and titles of the same length in wide and in narrow letters, with marks, several
    // blanks, other scripts and stages whose line wraps: at every width each row is exactly as
    // high as the style measures its text, wrapped at the width the text really gets.
    QString baslik = QStringLiteral("Katlanır");
    for (int i = 0; i < 40; ++i) {
        baslik += i % 6 == 5 ? QStringLiteral(" k") : QStringLiteral("a");
        fikir(baslik, QStringLiteral("2026-01-01T10:00:00"), Deger{{"asama", 1 + i % 7}});
    }
    const char* basliklar[] = {
        "WWWWWWWW MMMMMMM WWWW ŞŞŞ ĞĞĞĞ WWW",
        "iiiiiiii lllllll iiii ııı iiii iii",
        "Ahmet'in (bahçe) masası, katlanır ve hafif: üç parça!",
        "Harika fikir ! ( deneme ) / ikinci - üçüncü & dördüncü: bir, iki",
        "su-geçirmez çok-amaçlı kamp-sandalyesi ve 12/24 saatlik",
        "iki  boşluklu   başlık    ve   daha  fazla  boşluk  burada",
        "Ελληνικά και кириллица bir arada",
        "日本語のタイトルと Türkçe",
        "Gülen 😀 yüzlü fikir",
        "",
        "Çok amaçlı katlanır bahçe sandalyesi ve masası takımı",
        "Çok amaçlı katlanır bahçe sandalyesi ve masası takım",
    };
    int n = 0;
    for (const char* b : basliklar) {
        // Written as another program would: blanks and an empty title stay as they are.
        Deger kayit{
            {"baslik", b}, {"asama", 1 + n % 7}, {"eskizler", Deger::array()}, {"degisme", "2026-01-01T10:00:00"}};
        for (int i = 0; i < n % 4 * 4; ++i) kayit["eskizler"].push_back(Deger{{"dosya", "eskizler/x.png"}});
        sinama::yaz(QDir(df->kok).filePath(QStringLiteral("ozel%1/fikir.json").arg(n)),
                    QByteArray::fromStdString(kayit.dump()));
        ++n;
    }
    auto s = yap();
    s->setStyleSheet(p::STIL);  // the window's sheet, whose padding the rows get
    s->resize(900, 600);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    ASSERT_EQ(s->liste->count(), 40 + n);
    const auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
    ASSERT_TRUE(liste);
    QStyledItemDelegate stil;
    for (int genislik : {170, 230, 300, 420}) {
        SCOPED_TRACE(genislik);
        s->liste->setFixedWidth(genislik);
        QCoreApplication::processEvents();
        s->liste->doItemsLayout();
        const int metin_genisligi = s->liste->viewport()->width() - 2 * p::SATIR_DOLGUSU - p::SECILI_SATIR_CIZGISI;
        QStyleOptionViewItem secenek;
        secenek.initFrom(s->liste);
        secenek.widget = s->liste;
        secenek.font = s->liste->font();
        secenek.features = QStyleOptionViewItem::WrapText;
        secenek.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        secenek.rect = QRect(0, 0, metin_genisligi, 100000);
        const QFontMetrics fm(s->liste->font());
        for (int i = 0; i < s->liste->count(); ++i) {
            QListWidgetItem* o = s->liste->item(i);
            const int yukseklik = s->liste->visualItemRect(o).height();
            EXPECT_EQ(yukseklik, stil.sizeHint(secenek, s->liste->model()->index(i, 0)).height())
                << o->text().toStdString();
            const int gereken =
                fm.boundingRect(QRect(0, 0, metin_genisligi, 100000), Qt::TextWordWrap, o->text()).height();
            // Counted in lines: fonts round their line heights differently from one layout to
            // another, and the style lays a row's lines out without the font's leading while the
            // bounding rectangle adds it to each line (Windows fonts have one, Linux ones mostly not).
            const double satir = fm.height();
            const double olculen_satir = fm.lineSpacing();
            const int bos = 2 * p::SATIR_DOLGUSU + 1;  // padding and the bottom line
            EXPECT_GE(std::lround((yukseklik - bos) / satir), std::lround(gereken / olculen_satir))
                << o->text().toStdString();
        }
    }
    // Most rows were measured from their words, not by the style.
    EXPECT_LT(liste->stille_olculen_satir() * 2, liste->olculen_satir());
}

TEST_F(DefterSayfasiSinama, EskizSayisiSozcugundenAyrilmaz)
{
    // A row's second line wraps, and at some widths its plain text would break between the
    // sketch count and "eskiz": as painted they stay on one line, while the row's text keeps
    // its plain blank; and each row is as high as the style measures the text it paints.
    const char* basliklar[] = {"Raf", "Katlanır bahçe sandalyesi", "WWW MMM"};
    int n = 0;
    for (const char* b : basliklar)
        for (const int eskiz : {1, 7, 12}) {
            Deger kayit{
                {"baslik", b}, {"asama", 1 + n % 7}, {"eskizler", Deger::array()}, {"degisme", "2026-01-01T10:00:00"}};
            for (int i = 0; i < eskiz; ++i) kayit["eskizler"].push_back(Deger{{"dosya", "eskizler/x.png"}});
            sinama::yaz(QDir(df->kok).filePath(QStringLiteral("e%1/fikir.json").arg(n++)),
                        QByteArray::fromStdString(kayit.dump()));
        }
    auto s = yap();
    s->setStyleSheet(p::STIL);
    s->resize(900, 600);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    ASSERT_EQ(s->liste->count(), n);
    auto* temsilci = qobject_cast<QStyledItemDelegate*>(s->liste->itemDelegate());
    ASSERT_TRUE(temsilci);
    const QLocale yerel;
    // The lines of `metin` wrapped at `genislik`, as the style wraps an item's text.
    const auto satirlar = [&](const QString& metin, int genislik) {
        QString duz = metin;
        duz.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout dizgi(duz, s->liste->font());
        QTextOption secenek;
        secenek.setWrapMode(QTextOption::WordWrap);
        dizgi.setTextOption(secenek);
        QStringList sonuc;
        dizgi.beginLayout();
        for (QTextLine l = dizgi.createLine(); l.isValid(); l = dizgi.createLine()) {
            l.setLineWidth(genislik);
            sonuc << duz.mid(l.textStart(), l.textLength());
        }
        dizgi.endLayout();
        return sonuc;
    };
    const auto bolunur = [](const QStringList& s) {
        for (const QString& l : s)
            if (l.startsWith("eskiz")) return true;
        return false;
    };
    int bolunecekti = 0;
    for (int i = 0; i < s->liste->count(); ++i) {
        QListWidgetItem* o = s->liste->item(i);
        ASSERT_TRUE(o->text().endsWith(" eskiz")) << o->text().toStdString();
        const QString boyanan = temsilci->displayText(o->data(Qt::DisplayRole), yerel);
        for (int genislik = 60; genislik <= 400; ++genislik) {
            if (bolunur(satirlar(o->text(), genislik))) ++bolunecekti;
            EXPECT_FALSE(bolunur(satirlar(boyanan, genislik))) << o->text().toStdString() << " " << genislik;
        }
    }
    ASSERT_GT(bolunecekti, 0);

    // The heights, as the style measures the painted text at the width it gets.
    struct Boyanan : QStyledItemDelegate {
        const QStyledItemDelegate* liste;
        QString displayText(const QVariant& d, const QLocale& y) const override { return liste->displayText(d, y); }
    } stil;
    stil.liste = temsilci;
    for (int genislik : {150, 170, 200, 230, 260, 300}) {
        SCOPED_TRACE(genislik);
        s->liste->setFixedWidth(genislik);
        QCoreApplication::processEvents();
        s->liste->doItemsLayout();
        QStyleOptionViewItem secenek;
        secenek.initFrom(s->liste);
        secenek.widget = s->liste;
        secenek.font = s->liste->font();
        secenek.features = QStyleOptionViewItem::WrapText;
        secenek.rect =
            QRect(0, 0, s->liste->viewport()->width() - 2 * p::SATIR_DOLGUSU - p::SECILI_SATIR_CIZGISI, 100000);
        for (int i = 0; i < s->liste->count(); ++i)
            EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(),
                      stil.sizeHint(secenek, s->liste->model()->index(i, 0)).height())
                << s->liste->item(i)->text().toStdString();
    }
}

namespace {

// The list's own delegate as the style sees it: the text the list paints (its display text)
// and the option a row is laid out in.
struct BoyananSatir : QStyledItemDelegate {
    const QStyledItemDelegate* liste;
    explicit BoyananSatir(const QListWidget* l) : liste(qobject_cast<const QStyledItemDelegate*>(l->itemDelegate())) {}
    QString displayText(const QVariant& d, const QLocale& y) const override { return liste->displayText(d, y); }
    using QStyledItemDelegate::initStyleOption;
};

}  // namespace

TEST_F(DefterSayfasiSinama, KenardaKirilanSatirBoyandigiKadarYuksek)
{
    // Rows whose line breaks within a pixel of the edge: a pixel narrower than the line needs,
    // its last word goes down; as wide as it needs, and a pixel wider, the word stays. At each
    // of those widths every row is as high as the style measures the text the list paints:
    // sums of word widths cannot tell them apart, only breaking the line as Qt does can.
    // The list checks its quick measure against the style's on the first rows of each width:
    // the short rows on top take those checks, so that the rows below are measured as the rows
    // of a long list are.
    for (int i = 0; i < 20; ++i)
        fikir(QStringLiteral("Raf%1").arg(i), QStringLiteral("2026-12-%1T10:00:00").arg(i + 1, 2, 10, QLatin1Char('0')),
              Deger{{"asama", 1}});
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
    ASSERT_TRUE(liste);
    const QFont yazi = liste->font();
    // The letter whose ink reaches farthest past its advance in the list's font (two pixels:
    // DejaVu Sans's "ď"): a word that ends in it needs that much more room.
    const QFontMetricsF olcu(yazi);
    const QRawFont ham = QRawFont::fromFont(yazi);
    QChar tasan = u'r';
    for (char16_t c = 0xC0; c < 0x250; ++c)
        if (QChar(c).isLetter() && ham.supportsCharacter(QChar(c)) &&
            olcu.rightBearing(QChar(c)) < olcu.rightBearing(tasan))
            tasan = QChar(c);

    // Each row breaks near the edge in one paragraph only: in its title (the second line of
    // the first stage is short), or in its second line (the sixth stage's title is long).
    struct Durum {
        const char* ad;
        QString baslik;
        int asama, eskiz;
        // What fills a line at the edge, from the start of its paragraph (empty: all of it).
        QString kenar;
        bool ikinci_satirda;  // that paragraph is the second line as painted, not the title
        bool iner;            // a pixel narrower, a word goes down to the next line
    };
    const QString uzun = QStringLiteral("Çokamaçlıkatlanırbahçesandalyesi");
    const std::vector<Durum> durumlar{
        {"kelimeler arasında",
         QStringLiteral("Katlanır bahçe sandalyesi ve masası, iki kişilik"),
         1,
         0,
         {},
         false,
         true},
        {"mürekkebi taşan harfte",
         QStringLiteral("Katlanır bahçe masası için duvar rafı ve askılar"),
         1,
         0,
         {},
         false,
         true},
        {"en çok taşan harfte",
         QStringLiteral("Katlanır bahçe masası için duvar rafı ve Kapa") + tasan,
         1,
         0,
         {},
         false,
         true},
        {"tek işaretten sonra", QStringLiteral("Katlanır bahçe masası için duvar rafı / askı"), 1, 0, {}, false, true},
        {"satırı dolduran kelime", uzun + QStringLiteral(" ve masası"), 1, 0, uzun, false, false},
        {"eskiz sayısında", QStringLiteral("Raf"), 6, 12, {}, true, true},
    };
    std::vector<QString> kimlikler_;
    for (const Durum& d : durumlar) {
        Deger eskizler = Deger::array();
        for (int i = 0; i < d.eskiz; ++i) eskizler.push_back(Deger{{"dosya", "eskizler/x.png"}});
        kimlikler_.push_back(
            fikir(d.baslik, QStringLiteral("2026-01-01T10:00:00"), Deger{{"asama", d.asama}, {"eskizler", eskizler}})
                .kimlik);
    }
    s->tazele();
    QCoreApplication::processEvents();
    ASSERT_EQ(s->liste->count(), 20 + static_cast<int>(durumlar.size()));

    BoyananSatir stil(s->liste);
    const QLocale yerel;
    const auto secenek = [&](int satir_genisligi) {
        QStyleOptionViewItem o;
        o.initFrom(s->liste);
        o.widget = s->liste;
        o.font = yazi;
        o.features = QStyleOptionViewItem::WrapText;
        o.rect = QRect(0, 0, satir_genisligi, 100000);
        return o;
    };
    // The width a row's text is broken at, inside the row's padding and the chosen row's bar and
    // the style's own margin of an item's text.
    const auto metin_genisligi = [&] {
        const int satir = s->liste->viewport()->width() - 2 * p::SATIR_DOLGUSU - p::SECILI_SATIR_CIZGISI;
        QStyleOptionViewItem o = secenek(satir);
        stil.initStyleOption(&o, s->liste->model()->index(0, 0));
        return satir - 2 * (s->liste->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, s->liste) + 1);
    };
    const auto genislige = [&](int hedef) {
        for (int i = 0; i < 4 && metin_genisligi() != hedef; ++i) {
            s->liste->setFixedWidth(s->liste->width() + hedef - metin_genisligi());
            QCoreApplication::processEvents();
            s->liste->doItemsLayout();
        }
        return metin_genisligi() == hedef;
    };
    // The lines `metin` breaks into at `genislik`, and whether it takes one line no wider.
    const auto satirlar = [&](const QString& metin, int genislik) {
        QTextLayout dizgi(metin, yazi);
        QTextOption o;
        o.setWrapMode(QTextOption::WordWrap);
        dizgi.setTextOption(o);
        QList<qreal> genislikler;
        dizgi.beginLayout();
        for (QTextLine l = dizgi.createLine(); l.isValid(); l = dizgi.createLine()) {
            l.setLineWidth(genislik);
            genislikler << l.naturalTextWidth();
        }
        dizgi.endLayout();
        return genislikler;
    };
    const auto sigar = [&](const QString& metin, int genislik) {
        const QList<qreal> g = satirlar(metin, genislik);
        return g.size() == 1 && g.front() <= genislik;
    };
    const auto boyanan = [&](int satir) {
        return stil.displayText(s->liste->item(satir)->data(Qt::DisplayRole), yerel);
    };

    for (std::size_t k = 0; k < durumlar.size(); ++k) {
        const Durum& d = durumlar[k];
        SCOPED_TRACE(d.ad);
        int satir = -1;
        for (int i = 0; i < s->liste->count(); ++i)
            if (kimlik(s->liste->item(i)) == kimlikler_[k]) satir = i;
        ASSERT_GE(satir, 20);
        const QStringList paragraflar = boyanan(satir).split(QChar::LineSeparator);
        ASSERT_EQ(paragraflar.size(), 2);
        const QString& paragraf = paragraflar[d.ikinci_satirda ? 1 : 0];
        const QString& obur = paragraflar[d.ikinci_satirda ? 0 : 1];
        const QString kenar = d.kenar.isEmpty() ? paragraf : d.kenar;
        // The narrowest width that holds it on one line, ink included.
        int sinir = static_cast<int>(std::ceil(olcu.horizontalAdvance(kenar))) + 8;
        ASSERT_TRUE(sigar(kenar, sinir));
        while (sigar(kenar, sinir - 1)) --sinir;
        if (d.iner) {
            ASSERT_EQ(satirlar(kenar, sinir - 1).size(), 2);
        }
        ASSERT_EQ(satirlar(obur, sinir - 3).size(), satirlar(obur, sinir + 3).size());
        int yukseklik[3];
        for (int fark : {-1, 0, 1}) {
            const int genislik = sinir + fark;
            SCOPED_TRACE(genislik);
            ASSERT_TRUE(genislige(genislik));
            const QStyleOptionViewItem o =
                secenek(s->liste->viewport()->width() - 2 * p::SATIR_DOLGUSU - p::SECILI_SATIR_CIZGISI);
            for (int i = 0; i < s->liste->count(); ++i) {
                // The rows above break nowhere near the edge.
                if (i < 20) {
                    ASSERT_TRUE(sigar(boyanan(i).section(QChar::LineSeparator, 1), genislik - 3))
                        << boyanan(i).toStdString();
                }
                EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(),
                          stil.sizeHint(o, s->liste->model()->index(i, 0)).height())
                    << boyanan(i).toStdString();
            }
            yukseklik[fark + 1] = s->liste->visualItemRect(s->liste->item(satir)).height();
        }
        // A line more a pixel short of the edge; none more a pixel past it.
        EXPECT_EQ(yukseklik[0] > yukseklik[1], d.iner) << yukseklik[0] << " " << yukseklik[1];
        EXPECT_EQ(yukseklik[2], yukseklik[1]);
    }
}

TEST_F(DefterSayfasiSinama, ListeGosterilinceBirKezOlculur)
{
    // The window takes in a page it was handed filled (its style sheet reaches the list) and
    // is shown: each row is measured once, at the width it is painted at, and the scroll bar
    // is there from the first paint when the rows do not fit. A list with few rows, and one
    // with just enough to need the bar, are right at once too.
    for (int adet : {3, 14, 80}) {
        SCOPED_TRACE(adet);
        sinama::GeciciKlasor k;
        df = std::make_shared<kr::defter::Defter>(k.dosya("defter"));
        for (int i = 0; i < adet; ++i)
            fikir(QStringLiteral("Fikir %1 ve biraz daha uzun bir ad").arg(i), QStringLiteral("2026-01-01T10:00:00"));
        auto s = yap();
        StilliPencere pencere(s.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
        const auto* liste = dynamic_cast<p::FikirListesi*>(s->liste);
        ASSERT_TRUE(liste);
        if (adet == 80) {
            EXPECT_EQ(liste->dizilim_sayisi(), 1);
            EXPECT_EQ(liste->olculen_satir(), adet);
            EXPECT_TRUE(s->liste->verticalScrollBar()->isVisible());
        }
        const int en_alt = s->liste->visualItemRect(s->liste->item(adet - 1)).bottom();
        EXPECT_EQ(s->liste->verticalScrollBar()->isVisible(), en_alt >= s->liste->viewport()->height());
        for (int i = 0; i < adet; ++i)
            EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(), stilin_yuksekligi(s->liste, i));
    }
}

namespace {

// A long notebook whose list is laid out a slice at a time after its first paint: `adet` ideas
// (every third with a title that wraps, so that a row's lines unwrapped are not its height),
// a list laid out whole only up to 50 rows, and one row measured a turn of the event loop.
class IlkDizilimSinama : public DefterSayfasiSinama {
protected:
    static constexpr int ADET = 300;
    std::unique_ptr<p::DefterSayfasi> s;
    p::FikirListesi* liste = nullptr;
    std::unique_ptr<StilliPencere> pencere;

    void SetUp() override
    {
        for (int i = 0; i < ADET; ++i) {
            const QByteArray baslik =
                i % 3 ? "Fikir " + QByteArray::number(i)
                      : "Katlanır duvar rafı, balkon için, ahşap ve metal bağlantılı, iki boy " + QByteArray::number(i);
            sinama::yaz(QDir(df->kok).filePath(QStringLiteral("f%1/fikir.json").arg(i, 3, 10, QLatin1Char('0'))),
                        "{\"baslik\": \"" + baslik + "\", \"degisme\": \"2026-01-01T10:00:00\"}");
        }
        yeni_sayfa();
    }
    void yeni_sayfa()
    {
        pencere.reset();
        s = yap();
        liste = dynamic_cast<p::FikirListesi*>(s->liste);
        ASSERT_TRUE(liste);
        liste->bir_kerede_olculeni_ayarla(50);
        s->dilimi_ayarla(0, 1);
    }
    void TearDown() override { pencere.reset(); }
    // Shown as the window shows it.
    void goster()
    {
        pencere = std::make_unique<StilliPencere>(s.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere->pencere));
    }
    // The rows in view, each as high as the style measures it.
    std::vector<int> gorunenler() const
    {
        std::vector<int> g;
        for (int i = 0; i < s->liste->count(); ++i)
            if (s->liste->visualItemRect(s->liste->item(i)).intersects(s->liste->viewport()->rect())) g.push_back(i);
        return g;
    }
    void gorunenler_olculmus() const
    {
        const std::vector<int> g = gorunenler();
        ASSERT_FALSE(g.empty());
        for (int i : g)
            EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(), stilin_yuksekligi(s->liste, i)) << i;
    }
    bool gorunuyor(QListWidgetItem* o) const
    {
        return s->liste->viewport()->rect().contains(s->liste->visualItemRect(o));
    }
};

// The list's paints: whether its first layout was still under way at the first one.
struct BoyamaSayaci : QObject {
    const p::FikirListesi* liste;
    int boyama = 0;
    std::optional<bool> ilkte_dilimleniyor;
    long long ilkte_olculen = -1;
    explicit BoyamaSayaci(const p::FikirListesi* l) : liste(l) { l->viewport()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* olay) override
    {
        if (olay->type() == QEvent::Paint && boyama++ == 0) {
            ilkte_dilimleniyor = liste->dilimleniyor();
            ilkte_olculen = liste->olculen_satir();
        }
        return false;
    }
};

// The rows measured when each slice of the list's first layout begins: the list's own events
// are its slices (the page's come to the page).
struct DilimGozcusu : QObject {
    const p::FikirListesi* liste;
    std::vector<long long> olculen;
    explicit DilimGozcusu(p::FikirListesi* l) : liste(l) { l->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* olay) override
    {
        if (olay->type() >= QEvent::User && liste->dilimleniyor()) olculen.push_back(liste->olculen_satir());
        return false;
    }
};

}  // namespace

TEST_F(IlkDizilimSinama, IlkBoyamadanSonraDilimDilimDizilir)
{
    // The window is painted before every row is measured: the rows in view are, as high as the
    // style makes them, while the others wait for the slices that follow. At the end every row
    // was measured once and the list is laid out with their heights.
    BoyamaSayaci sayac(liste);
    goster();
    QCoreApplication::processEvents();
    ASSERT_GT(sayac.boyama, 0);
    EXPECT_EQ(sayac.ilkte_dilimleniyor, true);
    EXPECT_GT(sayac.ilkte_olculen, 0);
    EXPECT_LT(sayac.ilkte_olculen, ADET);
    EXPECT_TRUE(liste->dilimleniyor());
    EXPECT_LT(liste->olculen_satir(), ADET);
    gorunenler_olculmus();
    EXPECT_EQ(s->liste->currentRow(), 0);

    s->dizilimi_bekle();
    EXPECT_FALSE(liste->dilimleniyor());
    // Each row once (the card's look at its idea's file may have the current row rewritten).
    EXPECT_GE(liste->olculen_satir(), ADET);
    EXPECT_LE(liste->olculen_satir(), ADET + 1);
    for (int i = 0; i < ADET; ++i)
        EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(), stilin_yuksekligi(s->liste, i)) << i;
    EXPECT_GT(s->liste->visualItemRect(s->liste->item(ADET - 1)).top(),
              s->liste->visualItemRect(s->liste->item(ADET - 2)).top());
    // The scroll range holds every row: the last one can be brought into view.
    s->liste->verticalScrollBar()->setValue(s->liste->verticalScrollBar()->maximum());
    EXPECT_TRUE(gorunuyor(s->liste->item(ADET - 1)));
}

TEST_F(IlkDizilimSinama, DilimlerSatirlariBirerBirerOlcer)
{
    // The rows the first paint left unmeasured are measured by the slices, a row each here,
    // between events: a last layout that measured them all at once would hold the window as
    // long as the whole list's first layout did. So most slices begin with more rows measured
    // than the paint had and fewer than all, and the last one, with the layout that ends it,
    // measures its own row (and the current row again, when the card's look at its idea's
    // file rewrote it meanwhile).
    goster();
    QCoreApplication::processEvents();
    ASSERT_TRUE(liste->dilimleniyor());
    const long long boyamada = liste->olculen_satir();
    DilimGozcusu gozcu(liste);
    s->dizilimi_bekle();
    ASSERT_FALSE(liste->dilimleniyor());
    ASSERT_FALSE(gozcu.olculen.empty());
    const auto arada = std::count_if(gozcu.olculen.begin(), gozcu.olculen.end(),
                                     [&](long long n) { return n > boyamada && n < ADET; });
    EXPECT_GE(arada, (ADET - boyamada) / 2) << boyamada;
    EXPECT_GE(gozcu.olculen.back(), ADET - 1);
    EXPECT_LE(liste->olculen_satir() - gozcu.olculen.back(), 2);
}

TEST_F(IlkDizilimSinama, OlculmemisSatiraKaydirmaOnaVarir)
{
    // A row far below the measured ones, scrolled to while the first layout is under way, lands
    // in view, its neighbours as high as they are painted, and stays in view once every row is
    // measured: scrolled to itself, and as the current row a refresh keeps.
    struct Durum {
        const char* ne;
        std::function<void(p::DefterSayfasi&, QListWidgetItem*)> kaydir;
    };
    const Durum durumlar[] = {
        {"scrollToItem", [](p::DefterSayfasi& s, QListWidgetItem* o) { s.liste->scrollToItem(o); }},
        {"korunan geçerli satır",
         [](p::DefterSayfasi& s, QListWidgetItem* o) {
             {
                 const QSignalBlocker kilit(s.liste);
                 s.liste->setCurrentItem(o);
             }
             s.liste->verticalScrollBar()->setValue(0);
             s.tazele();
             ASSERT_EQ(s.liste->currentItem(), o);
         }},
    };
    for (const Durum& du : durumlar) {
        SCOPED_TRACE(du.ne);
        yeni_sayfa();
        goster();
        QCoreApplication::processEvents();
        ASSERT_TRUE(liste->dilimleniyor());
        QListWidgetItem* hedef = s->liste->item(ADET - 40);
        du.kaydir(*s, hedef);
        EXPECT_TRUE(liste->dilimleniyor());
        QCoreApplication::processEvents();
        EXPECT_TRUE(gorunuyor(hedef)) << s->liste->visualItemRect(hedef).y();
        gorunenler_olculmus();
        s->dizilimi_bekle();
        ASSERT_FALSE(liste->dilimleniyor());
        QCoreApplication::processEvents();
        EXPECT_TRUE(gorunuyor(hedef)) << s->liste->visualItemRect(hedef).y();
    }
}

TEST_F(IlkDizilimSinama, IlkDizilimdeTiklamaBoyananSatiraGider)
{
    // While the first layout is under way, a click and an arrow key go to the rows as painted,
    // among the first ones and after a scroll to rows not measured yet (measured before they
    // are painted): the card shows that row's idea at once, and the row stays current and in
    // view once every row is measured.
    goster();
    QCoreApplication::processEvents();
    ASSERT_TRUE(liste->dilimleniyor());
    const auto tikla = [&](int satir) {
        QListWidgetItem* o = s->liste->item(satir);
        QTest::mouseClick(s->liste->viewport(), Qt::LeftButton, {}, s->liste->visualItemRect(o).center());
        EXPECT_EQ(s->liste->currentItem(), o);
        EXPECT_EQ(s->okunan(), kimlik(o));
    };
    tikla(4);
    QTest::keyClick(s->liste, Qt::Key_Down);
    EXPECT_EQ(s->liste->currentRow(), 5);
    EXPECT_EQ(s->okunan(), kimlik(s->liste->item(5)));

    s->liste->verticalScrollBar()->setValue(ADET / 2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(liste->dilimleniyor());
    gorunenler_olculmus();
    const std::vector<int> g = gorunenler();
    const int satir = g[g.size() / 2];
    tikla(satir);
    QTest::keyClick(s->liste, Qt::Key_Down);
    EXPECT_EQ(s->liste->currentRow(), satir + 1);
    EXPECT_EQ(s->okunan(), kimlik(s->liste->item(satir + 1)));
    EXPECT_TRUE(liste->dilimleniyor());

    s->dizilimi_bekle();
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, kimlik(s->liste->item(satir + 1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(s->liste->currentRow(), satir + 1);
    EXPECT_TRUE(gorunuyor(s->liste->currentItem()));
    EXPECT_EQ(s->kart->fikir->kimlik, kimlik(s->liste->item(satir + 1)));
}

TEST_F(IlkDizilimSinama, IlkDizilimdeAramaListeyiDoldurur)
{
    // A search typed while the first layout is under way holds it while its refill runs; the
    // rows it lists, and every row once the search is cleared, end up as high as the style
    // makes them. A search that finds nothing leaves nothing to measure, and the wait ends.
    goster();
    QCoreApplication::processEvents();
    ASSERT_TRUE(liste->dilimleniyor());
    const auto hepsi_olculmus = [&] {
        for (int i = 0; i < s->liste->count(); ++i)
            EXPECT_EQ(s->liste->visualItemRect(s->liste->item(i)).height(), stilin_yuksekligi(s->liste, i)) << i;
    };
    struct Adim {
        const char* arama;
        int satir;
    };
    for (const Adim& a : {Adim{"katlanır", ADET / 3}, Adim{"yok böyle bir fikir", 0}, Adim{"", ADET}}) {
        SCOPED_TRACE(a.arama);
        s->arama->setText(a.arama);
        s->aramayi_bekle();
        s->dizilimi_bekle();
        EXPECT_FALSE(liste->dilimleniyor());
        ASSERT_EQ(s->liste->count(), a.satir);
        hepsi_olculmus();
    }
}

TEST_F(DefterSayfasiSinama, SatirSecmekYalnizFikrinDosyasiniOkur)
{
    const Fikir a = fikir("A", "2026-11-03T10:00:00");
    const Fikir b = fikir("B", "2026-11-02T10:00:00");
    bozuk_fikir();
    auto s = yap();
    ASSERT_EQ(df->bozuklar.size(), 1);
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, b.kimlik);
    // The unreadable idea beside it was not read again.
    EXPECT_TRUE(df->bozuklar.isEmpty());
}

TEST_F(DefterSayfasiSinama, VerilenTaramadanBaslar)
{
    // The start-up's scan is shown as it is: the page does not scan again.
    const Fikir a = fikir("A", "2026-11-03T10:00:00");
    kr::defter::Tarama tarama = df->tara(QString());
    fikir("Sonradan", "2026-11-04T10:00:00");
    auto s = std::make_unique<p::DefterSayfasi>(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                                kr::kurulu::hic_acmayan(), nullptr, std::move(tarama));
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(kimlikler(*s), QStringList{a.kimlik});
    EXPECT_EQ(s->sayi->text(), "1 fikir");
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    s->tazele();
    EXPECT_EQ(s->liste->count(), 2);
}

TEST_F(DefterSayfasiSinama, KaydedilemeyenDuzenlemeSormadanBirakilmaz)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    auto s = yap();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    QStringList sorulan;
    bool cevap = false;
    s->kart->sor = sinama::soru_kaydi(sorulan, cevap);
    // The idea's folder gone for a moment: its save fails, and the edit waits on the card.
    const QString gecici = a.klasor + "-gecici";
    ASSERT_TRUE(QDir().rename(a.klasor, gecici));
    sinama::duzenle(s->kart->baslik, "Ahşap duvar rafı");
    s->kart->kaydet();
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    const QString neden =
        "Fikrin klasörü bulunamadı: '" + QDir::toNativeSeparators(a.klasor) + "'. Taşınmış ya da silinmiş olabilir.";
    ASSERT_EQ(s->kart->durum->text(), "Kaydedilemedi: " + neden);

    // Another row, "Hayır": the card stays on the idea with its edit, and so does the list.
    // Each way out tries the save again, which fails again.
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0], "Bu fikirdeki değişiklikler kaydedilemedi: " + neden +
                              " Devam edilirse kaybolur. Yine de devam edilsin mi?");
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    EXPECT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    // A search that would choose another idea; "+ Yeni fikir"; the program's end.
    sinama::duzenle(s->arama, "bambu");
    s->aramayi_bekle();
    EXPECT_EQ(sorulan.size(), 2);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->liste->currentItem(), nullptr);
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    s->yeni_fikir();
    EXPECT_EQ(sorulan.size(), 3);
    EXPECT_EQ(s->currentWidget(), s->gorunum);
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    EXPECT_FALSE(s->kaydet(true));
    ASSERT_EQ(sorulan.size(), 4);
    EXPECT_TRUE(sorulan[3].endsWith(" Devam edilirse kaybolur. Yine de kapatılsın mı?")) << sorulan[3].toStdString();
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    ASSERT_TRUE(kaydedilemesin(*s->kart));

    // The folder back: the next save writes the edit, its row shows it, and the ways out
    // ask nothing more.
    ASSERT_TRUE(QDir().rename(gecici, a.klasor));
    sinama::duzenle(s->arama, "");
    s->aramayi_bekle();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(sorulan.size(), 4);
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap duvar rafı");
    ASSERT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
    EXPECT_TRUE(s->liste->currentItem()->text().startsWith("Ahşap duvar rafı\n"));
    EXPECT_TRUE(s->kaydet(true));
    EXPECT_EQ(sorulan.size(), 4);

    // "Evet": the edit is let go, the other idea shown, and nothing writes the edit later.
    ASSERT_TRUE(QDir().rename(a.klasor, gecici));
    sinama::duzenle(s->kart->baslik, "Bırakılan");
    s->kart->kaydet();
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    cevap = true;
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(sorulan.size(), 5);
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    // The save let go may have begun already: it has failed before the folder comes back.
    ASSERT_TRUE(isler_bitsin());
    ASSERT_TRUE(QDir().rename(gecici, a.klasor));
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap duvar rafı");
    s->liste->setCurrentRow(0);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    EXPECT_EQ(sorulan.size(), 5);
}

// Another writer keeps the notebook's lock: the edits and the sketch of the idea left wait for
// it without a question, in the background, and land once it is free; the idea's row follows
// what lands. Only the program's end asks while they wait.
TEST_F(DefterSayfasiSinama, KilitBeklenirkenAyrilanFikirArkadaKaydedilir)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    auto s = yap();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    QStringList sorulan;
    bool cevap = false;
    s->kart->sor = sinama::soru_kaydi(sorulan, cevap);
    QImage resim(4, 3, QImage::Format_RGB32);
    resim.fill(Qt::red);
    ASSERT_TRUE(resim.save(kok.dosya("plan.png")));
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(s->kart->baslik, "Ahşap duvar rafı");
    s->kart->_eskiz_ekle({kok.dosya("plan.png")});
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    ASSERT_TRUE(s->kart->kilit_bekleniyor());
    EXPECT_TRUE(s->kart->durum->text().startsWith("Kaydedilmeyi bekliyor: ")) << s->kart->durum->text().toStdString();

    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_TRUE(sorulan.isEmpty()) << sorulan.join('\n').toStdString();
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_EQ(kimlik(s->liste->currentItem()), b.kimlik);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s->kart->yolda(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap raf");
    EXPECT_FALSE(QFileInfo::exists(QDir(a.klasor).filePath("eskizler/001.png")));
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Ahşap raf\n"));
    // The program's end asks; "Hayır" keeps them waiting.
    EXPECT_FALSE(s->kaydet(true));
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "'Ahşap duvar rafı' fikrindeki değişiklikler henüz kaydedilmedi: fikir defterine başka bir program "
              "yazıyor. Devam edilirse kaybolur. Yine de kapatılsın mı?");

    // The lock free: both land on the idea left, whose row shows them; the card stays on b.
    kilit.reset();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    const Deger k = kayit(a);
    EXPECT_EQ(k["baslik"], "Ahşap duvar rafı");
    ASSERT_EQ(k["eskizler"].size(), 1u);
    EXPECT_EQ(k["eskizler"][0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(k["eskizler"][0]["ad"], "plan.png");
    EXPECT_EQ(s->liste->item(0)->text(), s->_satir_metni(*df->getir(a.kimlik)));
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Ahşap duvar rafı\n"));
    EXPECT_TRUE(s->liste->item(0)->text().endsWith("  ·  1 eskiz"));
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_EQ(kimlik(s->liste->currentItem()), b.kimlik);
    EXPECT_TRUE(s->kaydet(true));
    EXPECT_EQ(sorulan.size(), 1);
}

// Another program holds the notebook's lock and another the settings': the edits of three
// ideas left one after the other and the management address all wait. The close names every
// one; "Hayır" keeps them all, and they land once the locks are free; "Evet" lets each go,
// in the log by name, and nothing writes them later.
TEST_F(DefterSayfasiSinama, KapanisBekleyenHerFikriVeAdresiAdlandirir)
{
    sinama::OrtamDegiskeni ayar{"VQ_KIRESTA_AYAR", kok.dosya("ayarlar.json").toUtf8()};
    const std::vector<Fikir> fikirler{
        fikir("Ahşap raf", "2026-11-04T10:00:00"), fikir("Bambu tabure", "2026-11-03T10:00:00"),
        fikir("Cam dolap", "2026-11-02T10:00:00"), fikir("Demir askı", "2026-11-01T10:00:00", Deger{{"asama", 7}})};
    auto s = yap();
    ASSERT_EQ(kimlikler(*s),
              (QStringList{fikirler[0].kimlik, fikirler[1].kimlik, fikirler[2].kimlik, fikirler[3].kimlik}));
    QStringList sorulan;
    bool cevap = false;
    s->kart->sor = sinama::soru_kaydi(sorulan, cevap);
    s->kart->adres_iste = [](const QString&) -> std::optional<QString> { return QString("https://firma.ornek.tr"); };
    kr::ayarlar::klasoru_hazirla();
    const QString soru =
        "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (fikir defterine başka bir program "
        "yazıyor): 'Ahşap raf', 'Bambu tabure' ve 'Cam dolap'. Yönetim sistemi adresi henüz "
        "saklanmadı: ayarlara başka bir program yazıyor. Devam edilirse kaybolur. Yine de "
        "kapatılsın mı?";
    // Each idea typed into and left, then the address given; all of it waits.
    const auto bekleyenler = [&](const QString& metin) {
        s->liste->setCurrentRow(0);
        s->okumayi_bekle();
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(s->kart->fikir->kimlik, fikirler[i].kimlik);
            sinama::duzenle(s->kart->cevaplar.at("sorun"), metin + QString::number(i));
            s->liste->setCurrentRow(i + 1);
            s->okumayi_bekle();
        }
        s->kart->hazirlik->_baglanti("adres:dovrani");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->kart->yolda() && s->kart->urunler->adres_bekliyor(); },
                                    sinama::KAYIT_SINIRI_MS));
    };
    const auto cevaplar = [&] {
        QStringList c;
        for (int i = 0; i < 3; ++i)
            c << QString::fromStdString(kayit(fikirler[i])["ihtiyac"]["sorun"].get<std::string>());
        return c;
    };

    auto defter_kilidi = sinama::defteri_kilitle(df->kok);
    auto ayar_kilidi = kr::kilit::Kilit::dene(kr::ayarlar::kilit_yolu());
    ASSERT_TRUE(ayar_kilidi);
    bekleyenler("ilk ");
    EXPECT_TRUE(sorulan.isEmpty()) << sorulan.join('\n').toStdString();
    EXPECT_FALSE(s->kaydet(true));
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0], soru);
    defter_kilidi.reset();
    ayar_kilidi.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->kart->bos() && kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(cevaplar(), (QStringList{"ilk 0", "ilk 1", "ilk 2"}));
    EXPECT_EQ(kr::ayarlar::oku()["dovrani_adresi"], "https://firma.ornek.tr");
    EXPECT_EQ(gunluk.say("bırakıldı"), 0);

    kr::ayarlar::koy("dovrani_adresi", Deger());
    defter_kilidi = sinama::defteri_kilitle(df->kok);
    ayar_kilidi = kr::kilit::Kilit::dene(kr::ayarlar::kilit_yolu());
    ASSERT_TRUE(ayar_kilidi);
    bekleyenler("son ");
    cevap = true;
    EXPECT_TRUE(s->kaydet(true));
    ASSERT_EQ(sorulan.size(), 2);
    EXPECT_EQ(sorulan[1], soru);
    for (const Fikir& f : std::vector(fikirler.begin(), fikirler.begin() + 3))
        EXPECT_EQ(gunluk.say("UYARI | Kaydedilemeyen değişiklikler bırakıldı | " + f.kimlik), 1)
            << f.baslik().toStdString();
    EXPECT_EQ(gunluk.say("UYARI | Saklanamayan yönetim sistemi adresi bırakıldı"), 1);
    defter_kilidi.reset();
    ayar_kilidi.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(cevaplar(), (QStringList{"ilk 0", "ilk 1", "ilk 2"}));
    EXPECT_TRUE(kr::ayarlar::oku()["dovrani_adresi"].is_null());
}

namespace {

// A row of the list's own kind that notes every read of its data. Made right after rows were
// deleted, rows of this kind take the memory the freed ones leave (a heap hands a freed block
// of a size out again to the next one of that size): a pointer kept to a deleted row then
// reads one of these instead of whatever the block held, in a build without a memory checker.
struct TuzakSatir : p::SatirOgesi {
    static inline int okunan = 0;
    TuzakSatir() : SatirOgesi(QStringLiteral("tuzak"), QStringLiteral("tuzak")) {}
    QVariant data(int rol) const override
    {
        ++okunan;
        return SatirOgesi::data(rol);
    }
};
static_assert(sizeof(TuzakSatir) == sizeof(p::SatirOgesi));

}  // namespace

TEST_F(DefterSayfasiSinama, SoruSirasindaGidenSatirKullanilmaz)
{
    // The end of a refill chooses its row, and the card, holding edits it cannot write, asks
    // first. While the question is open another copy takes that idea away and the list is
    // refilled with every idea, which drops its row: the ending refill must not use it.
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    auto s = yap();
    StilliPencere pencere(s.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere.pencere));
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    // a's folder gone for a moment: its save fails, and its edits stay on the card.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(s->kart->baslik, "Ahşap duvar rafı");
    s->kart->kaydet();
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    ASSERT_TRUE(s->kart->durum->text().startsWith("Kaydedilemedi: "));
    int soru = 0;
    std::vector<std::unique_ptr<TuzakSatir>> tuzaklar;
    TuzakSatir::okunan = 0;
    s->kart->sor = [&](const QString&) {
        if (++soru == 1) {
            sinama::GeciciKlasor bos;
            EXPECT_TRUE(QDir().rename(b.klasor, bos.dosya("b")));
            s->arama->clear();
            s->aramayi_bekle();
            EXPECT_FALSE(kimlikler(*s).contains(b.kimlik));
            // The rows dropped just now leave their memory to these.
            for (int i = 0; i < 64; ++i) tuzaklar.push_back(std::make_unique<TuzakSatir>());
            EXPECT_TRUE(QDir().rename(bos.dosya("b"), b.klasor + "-geri"));
        }
        return false;
    };
    s->arama->setText("tabure");
    s->aramayi_bekle();
    QCoreApplication::processEvents();
    EXPECT_GE(soru, 1);
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    for (int i = 0; i < s->liste->count(); ++i) EXPECT_NE(kimlik(s->liste->item(i)), b.kimlik);
    // Nothing read a row deleted during the question.
    EXPECT_EQ(TuzakSatir::okunan, 0);
}

// A real click on another row, after a failed save, answered "Hayır": the highlighted row
// stays the idea on the card, also once Qt's mouse handling is through; "Evet" moves both.
TEST_F(DefterSayfasiSinama, HayirdanSonraListeVeKartAyniFikirde)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    auto s = yap();
    s->resize(1000, 700);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    QStringList sorulan;
    bool cevap = false;
    s->kart->sor = sinama::soru_kaydi(sorulan, cevap);
    // The idea's folder gone for a moment: its save fails.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(s->kart->baslik, "Ahşap duvar rafı");
    s->kart->kaydet();
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    ASSERT_TRUE(s->kart->durum->text().startsWith("Kaydedilemedi: "));

    const auto tikla = [&](int satir) {
        const QPoint yer = s->liste->visualItemRect(s->liste->item(satir)).center();
        QTest::mouseClick(s->liste->viewport(), Qt::LeftButton, {}, yer);
        QCoreApplication::processEvents();
        s->okumayi_bekle();
    };
    const auto secili = [&] {
        QStringList k;
        for (QListWidgetItem* o : s->liste->selectedItems()) k << kimlik(o);
        return k;
    };
    tikla(1);
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_TRUE(sorulan[0].endsWith("Yine de devam edilsin mi?"));
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
    EXPECT_EQ(secili(), QStringList{a.kimlik});
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    // A click on the row on show asks nothing.
    tikla(0);
    EXPECT_EQ(sorulan.size(), 1);
    EXPECT_EQ(secili(), QStringList{a.kimlik});

    cevap = true;
    tikla(1);
    EXPECT_EQ(sorulan.size(), 2);
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_EQ(kimlik(s->liste->currentItem()), b.kimlik);
    EXPECT_EQ(secili(), QStringList{b.kimlik});
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
}

// A search keystroke while another process holds the notebook's lock: the card's save waits
// instead of the window, the scan reads the file as it is, and the row is written again when
// the save lands.
TEST_F(DefterSayfasiSinama, KilitBaskaSurecteykenAramaBeklemez)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    fikir("Bambu tabure", "2026-11-02T10:00:00");
    auto s = yap();
    QProcess sahip;
    sahip.start(KR_FIKIR_YAZICI, {"kilitle", df->kok});
    ASSERT_TRUE(sahip.waitForReadyRead(20000)) << sahip.errorString().toStdString();
    ASSERT_TRUE(sahip.readAll().startsWith("kilitli"));
    sinama::duzenle(s->kart->baslik, "Ahşap duvar rafı");
    sinama::duzenle(s->arama, "ahşap");
    s->aramayi_bekle();
    EXPECT_EQ(kimlikler(*s), QStringList{a.kimlik});
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Ahşap raf\n")) << s->liste->item(0)->text().toStdString();
    EXPECT_EQ(s->kart->baslik->text(), "Ahşap duvar rafı");
    // The save's thread finds the lock held in its own time, the search's end aside.
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    ASSERT_TRUE(s->kart->kilit_bekleniyor());
    EXPECT_TRUE(s->kart->durum->text().startsWith("Kaydedilmeyi bekliyor: ")) << s->kart->durum->text().toStdString();
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap raf");
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Ahşap raf\n"));

    sahip.kill();
    ASSERT_TRUE(sahip.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(s->liste->item(0)->text().startsWith("Ahşap duvar rafı\n"), sinama::KAYIT_SINIRI_MS);
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap duvar rafı");
    EXPECT_EQ(kimlik(s->liste->currentItem()), a.kimlik);
}

TEST_F(DefterSayfasiSinama, KaydedilemeyenEskizKaydiSormadanBirakilmaz)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    // Another program left a without a title, which the notebook refuses to save: a sketch's
    // file goes into the folder, its record is not written.
    sinama::yaz(QDir(a.klasor).filePath("fikir.json"),
                "{\"bicim\": 1, \"baslik\": \"\", \"degisme\": \"2026-11-03T10:00:00\"}");
    auto s = yap();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    QStringList sorulan;
    const bool cevap = false;
    s->kart->sor = sinama::soru_kaydi(sorulan, cevap);
    QImage resim(4, 3, QImage::Format_RGB32);
    resim.fill(Qt::red);
    ASSERT_TRUE(resim.save(kok.dosya("plan.png")));
    s->kart->_eskiz_ekle({kok.dosya("plan.png")});
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    EXPECT_EQ(s->kart->durum->text(), "Kaydedilemedi: Fikre bir ad verin.");
    EXPECT_TRUE(QFileInfo::exists(QDir(a.klasor).filePath("eskizler/001.png")));
    EXPECT_EQ(kayit(a)["eskizler"].size(), 0u);

    // Another row: the record's save is tried again, fails, and the user is asked; "Hayır"
    // keeps the idea with its sketch.
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Bu fikirdeki değişiklikler kaydedilemedi: Fikre bir ad verin. Devam edilirse kaybolur. Yine de "
              "devam edilsin mi?");
    EXPECT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(s->kart->eskizler->count(), 1);
    ASSERT_TRUE(kaydedilemesin(*s->kart));
    EXPECT_EQ(kayit(a)["eskizler"].size(), 0u);

    // A title given: the next save writes the sketch's record with it, the row shows the
    // sketch, and leaving asks nothing.
    sinama::duzenle(s->kart->baslik, "Ahşap raf");
    s->kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    const Deger eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 1u);
    EXPECT_EQ(eskizler[0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(eskizler[0]["ad"], "plan.png");
    EXPECT_EQ(kayit(a)["baslik"], "Ahşap raf");
    EXPECT_TRUE(s->liste->item(0)->text().endsWith("  ·  1 eskiz")) << s->liste->item(0)->text().toStdString();
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    EXPECT_EQ(sorulan.size(), 1);
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);
}

TEST_F(DefterSayfasiSinama, AramaGirisiBeklemezEnYeniMetinGosterilir)
{
    const Fikir a = fikir("Ahşap raf", "2026-11-03T10:00:00");
    const Fikir b = fikir("Bambu tabure", "2026-11-02T10:00:00");
    const Fikir c = fikir("Bambu raf", "2026-11-01T10:00:00");
    auto s = yap();
    // Keys typed while a scan runs are not queued behind it: the newest text's list shows.
    for (const char* metin : {"b", "ba", "bam", "bambu t"}) s->arama->setText(metin);
    EXPECT_TRUE(s->aramada());
    s->aramayi_bekle();
    EXPECT_EQ(kimlikler(*s), QStringList{b.kimlik});
    EXPECT_EQ(s->sayi->text(), "1 / 3 fikir");
    EXPECT_EQ(s->kart->fikir->kimlik, b.kimlik);

    // A row clicked while the search runs stays chosen when its idea is among the results.
    s->arama->setText("");
    s->aramayi_bekle();
    s->arama->setText("bambu");
    s->liste->setCurrentRow(2);
    s->okumayi_bekle();
    EXPECT_EQ(s->kart->fikir->kimlik, c.kimlik);
    s->aramayi_bekle();
    EXPECT_EQ(kimlikler(*s), (QStringList{b.kimlik, c.kimlik}));
    EXPECT_EQ(kimlik(s->liste->currentItem()), c.kimlik);
    EXPECT_EQ(s->kart->fikir->kimlik, c.kimlik);

    // A save of the card that lands while the search runs: the list is read after it, and
    // shows it. The save is written before the window takes any outcome, so it lands before
    // the search's refill can end, whether or not the scan is done by then.
    s->arama->setText("raf");
    sinama::duzenle(s->kart->baslik, "Bambu raf dolabı");
    s->kart->kaydet();
    ASSERT_TRUE(isler_bitsin());
    ASSERT_TRUE(s->aramada());
    s->aramayi_bekle();
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    EXPECT_EQ(kimlikler(*s), (QStringList{c.kimlik, a.kimlik}));
    EXPECT_TRUE(s->liste->item(0)->text().startsWith("Bambu raf dolabı\n")) << s->liste->item(0)->text().toStdString();
    EXPECT_EQ(s->kart->fikir->kimlik, c.kimlik);
}

TEST_F(DefterSayfasiSinama, BaskaFikirGosterilinceKartUsttenAcilir)
{
    const Fikir a = fikir("Çay demliği", "2026-11-03T10:00:00");
    const Fikir b = fikir("Sulama kutusu", "2026-11-02T10:00:00");
    auto s = yap();
    s->resize(1000, 600);
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    QScrollBar* bar = s->kart->verticalScrollBar();
    const auto asagi = [&] { return sinama::en_alta_kaydir(bar); };
    const auto yerlesik = [&] { return sinama::kaydirma_yeri(bar); };
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    const int en_alt = asagi();
    ASSERT_GT(en_alt, 0);

    // The user's edit saved, by the timer or by a refresh that keeps the idea: the place stays.
    s->kart->zamanlayici->setInterval(0);
    sinama::duzenle(s->kart->cevaplar.at("sorun"), "Demleme süresi unutuluyor");
    QTRY_VERIFY(!s->kart->zamanlayici->isActive());
    ASSERT_TRUE(sinama::kayit_bitsin(*s->kart));
    ASSERT_EQ(kayit(a)["ihtiyac"].value("sorun", ""), "Demleme süresi unutuluyor");
    EXPECT_EQ(yerlesik(), en_alt);
    s->tazele();
    EXPECT_EQ(yerlesik(), en_alt);

    // A row click.
    s->liste->setCurrentRow(1);
    s->okumayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, b.kimlik);
    EXPECT_EQ(yerlesik(), 0);
    // A search that chooses another idea; one that keeps the idea on show stays in place.
    asagi();
    s->arama->setText("çay");
    s->aramayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(yerlesik(), 0);
    asagi();
    s->arama->setText("ça");
    s->aramayi_bekle();
    ASSERT_EQ(s->kart->fikir->kimlik, a.kimlik);
    EXPECT_EQ(yerlesik(), en_alt);
    // A new idea from the first screen.
    s->yeni_dugme->click();
    s->ilk->baslik->setText("Kapı tutucu");
    ASSERT_TRUE(sinama::ilk_kaydet(*s->ilk));
    s->aramayi_bekle();
    ASSERT_EQ(s->kart->fikir->baslik(), "Kapı tutucu");
    EXPECT_EQ(yerlesik(), 0);
    EXPECT_TRUE(s->kart->viewport()->geometry().contains(
        QRect(s->kart->baslik->mapTo(s->kart, QPoint(0, 0)), s->kart->baslik->size())));
}

TEST(SatirHavuzu, AdlaBulurAyniOzetteAdlariAyirir)
{
    // Names that share a hash stay apart (the probe goes on to the name that matches), the
    // table grows past its first size, and the rows sorted out are gone while the rest stay.
    std::vector<std::unique_ptr<p::SatirOgesi>> satirlar;
    p::SatirHavuzu havuz;
    const auto ekle = [&](const QString& ad, std::optional<std::uint64_t> ozet = std::nullopt) {
        satirlar.push_back(std::make_unique<p::SatirOgesi>(ad, ad + QStringLiteral("\nsatır")));
        havuz.ekle(satirlar.back().get(), ozet.value_or(havuz.ozet(ad)));
        return satirlar.back().get();
    };
    p::SatirOgesi* a = ekle(QStringLiteral("2026-01-01_a"), 7);
    p::SatirOgesi* b = ekle(QStringLiteral("2026-01-01_b"), 7);
    for (int i = 0; i < 500; ++i) ekle(QStringLiteral("2026-02-01_fikir-%1").arg(i));
    EXPECT_EQ(havuz.size(), 502u);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-01-01_a"), 7), a);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-01-01_b"), 7), b);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-01-01_c"), 7), nullptr);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-02-01_fikir-499"))->kimlik(), QStringLiteral("2026-02-01_fikir-499"));
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-02-01_fikir-500")), nullptr);

    havuz.ayikla([](p::SatirOgesi* o) { return o->kimlik().endsWith(u'0') || o->kimlik().endsWith(u'a'); });
    EXPECT_EQ(havuz.size(), 502u - 50u - 1u);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-01-01_a"), 7), nullptr);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-01-01_b"), 7), b);
    EXPECT_EQ(havuz.bul(QStringLiteral("2026-02-01_fikir-10")), nullptr);
    EXPECT_NE(havuz.bul(QStringLiteral("2026-02-01_fikir-11")), nullptr);
    std::size_t sayilan = 0;
    havuz.her_biri([&](p::SatirOgesi*) { ++sayilan; });
    EXPECT_EQ(sayilan, havuz.size());
}

TEST(SatirHavuzu, CakisanAdlarTohumlaDagilir)
{
    // Folder names made so that the plain FNV-1a hashes of all of them share their low 17
    // bits (the last two letters chosen for it): with any seed a row is found within a few
    // probes, not at the end of one run of all the rows.
    constexpr std::uint64_t CARPAN = 1099511628211ull;
    std::uint64_t ters = CARPAN;  // the multiplier's inverse modulo 2^64, by Newton's steps
    for (int i = 0; i < 5; ++i) ters *= 2 - CARPAN * ters;
    ASSERT_EQ(CARPAN * ters, 1u);
    constexpr std::uint64_t MASKE = (1u << 17) - 1, HEDEF = 0x1B2C3;
    const std::uint64_t gereken = (HEDEF * ters) & MASKE;  // the state before the last step
    const auto adim = [](std::uint64_t h, char16_t c) { return (h ^ c) * CARPAN; };
    QStringList adlar;
    for (int i = 0; adlar.size() < 3000; ++i) {
        const QString bas = QStringLiteral("2026-01-01_fikir-%1-").arg(i);
        const std::uint64_t h = p::kisa_ozet(bas);
        for (char16_t c = u'a'; c <= u'z'; ++c) {
            const std::uint64_t once = adim(h, c);
            if (((once ^ gereken) >> 16 & 1) != 0) continue;
            const auto son = static_cast<char16_t>((once ^ gereken) & 0xFFFF);
            adlar << bas + QChar(c) + QChar(son);
            break;
        }
    }
    for (const QString& ad : adlar) ASSERT_EQ(p::kisa_ozet(ad) & MASKE, HEDEF) << ad.toStdString();

    for (const std::uint64_t tohum : {0ull, 0x9E3779B97F4A7C15ull, 0x0123456789ABCDEFull}) {
        SCOPED_TRACE(tohum);
        std::vector<std::unique_ptr<p::SatirOgesi>> satirlar;
        p::SatirHavuzu havuz(tohum);
        for (const QString& ad : adlar) {
            satirlar.push_back(std::make_unique<p::SatirOgesi>(ad, ad));
            havuz.ekle(satirlar.back().get(), havuz.ozet(ad));
        }
        EXPECT_LE(havuz.en_uzun_yoklama(), 40u);
        for (const auto& o : satirlar) ASSERT_EQ(havuz.bul(o->kimlik()), o.get());
    }
}
