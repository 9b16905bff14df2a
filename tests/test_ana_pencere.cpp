/*
 * Drives a complete main window over a notebook in a temporary folder and checks what a user would
 * meet: the menu and its pages, the support request, unsaved edits, and keyboard focus. The
 * fixture owns the notebook, the captured log and the replaceable finder and opener, and tests
 * build the window from these after preparing whatever state it should see at construction.
 * Results are read from the window's public members, from log line counts and from the idea's JSON
 * file on disk. The support address hook, the data folder and the shared catalogues are
 * process-wide, so a test that changes one has to have it put back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "kr/aile.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/destek_talebi.h"
#include "kr/destekler.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/kr.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/aile_kapisi.h"
#include "kr/pencere/ana_pencere.h"
#include "kr/pencere/defter_sayfasi.h"
#include "kr/pencere/destek_rehberi.h"
#include "kr/pencere/fikir_karti.h"
#include "kr/pencere/ilk_ekran.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yol_haritasi.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;

namespace {

class AnaPencereSinama : public ::testing::Test {
protected:
    // Declaration order matters: df is initialised from kok, so the folder must be constructed
    // first, and it is destroyed after the fixture's reference to the notebook is gone.
    sinama::GeciciKlasor kok;
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    kr::kurulu::Bulucu bulucu = kr::kurulu::hic_bulmayan();
    kr::kurulu::Acici acici = kr::kurulu::hic_acmayan();
    // Copies the process-wide hook before the test body runs. TearDown puts it back, because a
    // test's lambda may capture locals by reference and would dangle in the next test.
    std::function<bool(const QString&)> eski_acici = p::adresi_ac;

    void TearDown() override { p::adresi_ac = eski_acici; }

    // Reads df, bulucu and acici at the moment of the call, so a test that replaces one of them
    // must do so before calling this.
    std::unique_ptr<p::AnaPencere> yap() { return std::make_unique<p::AnaPencere>(df, nullptr, bulucu, acici); }
};

}  // namespace

TEST_F(AnaPencereSinama, KurulusSonrasi)
{
    auto w = yap();
    EXPECT_EQ(w->windowTitle(), kr::AD);
    EXPECT_EQ(w->size(), QSize(1280, 820));
    EXPECT_EQ(w->styleSheet(), p::STIL);
    // yap() passes a null pointer as the second argument, and the window then falls back to the
    // shared routing object.
    EXPECT_EQ(w->yon, &kr::yonlendirme::ortak());
    EXPECT_EQ(w->df, df);
    ASSERT_EQ(w->menu->count(), 4);
    QStringList adlar;
    for (int i = 0; i < w->menu->count(); ++i) adlar << w->menu->item(i)->text();
    EXPECT_EQ(adlar, (QStringList{"Fikir Defteri", "Yol Haritası", "Destek Rehberi", "Aile Kapısı"}));
    EXPECT_EQ(w->menu->objectName(), "menu");
    EXPECT_EQ(w->menu->width(), 190);
    EXPECT_EQ(w->menu->currentRow(), 0);
    ASSERT_EQ(w->sayfalar->count(), 4);
    // Menu row and stack index have to agree, since choosing row n shows page n. A page inserted
    // in one list but not the other would break this.
    EXPECT_EQ(w->sayfalar->widget(0), w->defter_sayfasi);
    EXPECT_EQ(w->sayfalar->widget(1), w->yol_haritasi);
    EXPECT_EQ(w->sayfalar->widget(2), w->destek_rehberi);
    EXPECT_EQ(w->sayfalar->widget(3), w->aile_kapisi);
    EXPECT_EQ(w->sayfalar->currentWidget(), w->defter_sayfasi);
    EXPECT_NE(w->defter_sayfasi->kart, nullptr);
    EXPECT_EQ(w->destek_rehberi->ds, &kr::destekler::ortak());
    EXPECT_EQ(w->centralWidget()->objectName(), "zemin");

    // The top bar: the name and the version, white through the sheet (no colour of their own).
    auto* ust = w->findChild<QFrame*>("ust");
    ASSERT_NE(ust, nullptr);
    QStringList yazilar;
    for (auto* e : ust->findChildren<QLabel*>()) yazilar << e->text();
    EXPECT_EQ(yazilar, (QStringList{kr::AD, "sürüm " + kr::SURUM}));
    EXPECT_EQ(ust->findChildren<QLabel*>()[0]->styleSheet(), "font-size: 13pt; font-weight: 700;");

    EXPECT_EQ(w->yardim_menusu->title(), "&Yardım");
    EXPECT_EQ(w->yardim_menusu->actions().size(), 1);
    EXPECT_EQ(w->destek_eylemi->text(), "Destek talebi");
    // The notice pointer stays null until opening the browser has failed.
    EXPECT_EQ(w->destek_uyarisi, nullptr);
}

TEST_F(AnaPencereSinama, SayfaSecAdla)
{
    auto w = yap();
    w->sayfa_sec("Destek Rehberi");
    EXPECT_EQ(w->menu->currentRow(), 2);
    EXPECT_EQ(w->sayfalar->currentWidget(), w->destek_rehberi);
    w->sayfa_sec("Aile Kapısı");
    EXPECT_EQ(w->sayfalar->currentWidget(), w->aile_kapisi);
    // Names match exactly, including case. The throw comes before anything moves, so row 3 and its
    // page are still current afterwards.
    EXPECT_THROW(w->sayfa_sec("aile kapısı"), kr::BicimHatasi);
    EXPECT_THROW(w->sayfa_sec(""), kr::BicimHatasi);
    EXPECT_EQ(w->menu->currentRow(), 3);
    EXPECT_EQ(w->sayfalar->currentWidget(), w->aile_kapisi);
    // A row outside the list leaves the page on show.
    w->menu->setCurrentRow(9);
    // Row 9 has no item in a four-row list, so Qt clears the current item and reports row -1. The
    // page must survive that value too.
    EXPECT_EQ(w->sayfalar->currentWidget(), w->aile_kapisi);
}

TEST_F(AnaPencereSinama, DestekTalebiTarayiciAcarsa)
{
    auto w = yap();
    QStringList acilan;
    p::adresi_ac = [&](const QString& a) {
        acilan << a;
        return true;
    };
    w->destek_eylemi->trigger();
    EXPECT_EQ(acilan, QStringList{kr::destek_talebi::adres()});
    // Counted before the direct call below, which goes through the same path a second time.
    EXPECT_EQ(gunluk.say("BİLGİ | Destek talebi açıldı"), 1);
    EXPECT_EQ(w->destek_uyarisi, nullptr);
    EXPECT_TRUE(w->destek_talebi());
}

TEST_F(AnaPencereSinama, DestekTalebiTarayiciAcmazsaAdresGorunur)
{
    auto w = yap();
    w->show();
    p::adresi_ac = [](const QString&) { return false; };
    // Returns at once: the notice never runs a modal loop of its own.
    EXPECT_FALSE(w->destek_talebi());
    EXPECT_EQ(gunluk.say("UYARI | Destek talebi: tarayıcı açılamadı"), 1);
    ASSERT_NE(w->destek_uyarisi, nullptr);
    // This pointer is good only until the next failure, which replaces the box. The later check
    // therefore goes through the window's member instead.
    QMessageBox* kutu = w->destek_uyarisi;
    EXPECT_EQ(kutu->windowTitle(), "Destek talebi");
    EXPECT_EQ(kutu->text(), "Tarayıcı açılamadı. Destek talebi için bu adresi açın:\n\n" + kr::destek_talebi::adres());
    EXPECT_EQ(kutu->icon(), QMessageBox::Information);
    EXPECT_EQ(kutu->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(kutu->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_EQ(kutu->parent(), w.get());
    EXPECT_TRUE(kutu->isVisible());
    EXPECT_EQ(kutu->windowModality(), Qt::WindowModal);

    // A second failure replaces the notice.
    w->destek_eylemi->trigger();
    EXPECT_NE(w->destek_uyarisi, nullptr);
    EXPECT_EQ(gunluk.say("UYARI | Destek talebi: tarayıcı açılamadı"), 2);
}

TEST_F(AnaPencereSinama, VerilenKatalogVeBozukKatalog)
{
    {
        // Declared before the window so that it outlives it: the guide page keeps a plain pointer
        // to this catalogue.
        kr::destekler::Destekler ds(kr::destekler::DOSYA());
        auto w = std::make_unique<p::AnaPencere>(df, nullptr, bulucu, acici, &ds, QDate(2026, 1, 2));
        EXPECT_EQ(w->destek_rehberi->ds, &ds);
        EXPECT_EQ(w->destek_rehberi->bugun, QDate(2026, 1, 2));
    }
    // A catalogue that cannot be read: logged once, and the window opens without it.
    sinama::GeciciKlasor veri;
    // The other data files are copied intact, so the broken catalogue is the one thing that can
    // fail while the window is built.
    for (const auto& ad : {"aile.json", "birimler.json", "yonlendirme.json"})
        QFile::copy(QDir(kr::veri::klasor()).filePath(ad), veri.dosya(ad));
    sinama::yaz(veri.dosya("destekler.json"), "{ bozuk");
    kr::veri::klasor_ayarla(veri.yol());
    {
        auto w = yap();
        EXPECT_EQ(w->destek_rehberi->ds, nullptr);
    }
    // An empty path ends the override, which would otherwise stay in force for later tests once
    // the temporary folder is gone.
    kr::veri::klasor_ayarla({});
    // The log covers the whole test, so the single line also shows that the first window, given a
    // good catalogue, logged no such error.
    EXPECT_EQ(gunluk.say("HATA | Destek verisi okunamadı"), 1);
}

TEST_F(AnaPencereSinama, YolHaritasiVeAileKapisiVeriyleKurulur)
{
    QStringList sorulan;
    // Set before yap(), which hands the finder to the window. It records the appid of each probe,
    // or "-" when called without a value, and always answers that nothing was found.
    bulucu = [&](const std::optional<kr::json::Deger>& m) {
        sorulan << (m ? QString::fromStdString(m->value("appid", "")) : QStringLiteral("-"));
        return std::optional<kr::kurulu::Kurulu>();
    };
    auto w = yap();
    EXPECT_EQ(w->yol_haritasi->yon, w->yon);
    const std::vector<QString> sira(kr::yonlendirme::KAPI_SIRASI.begin(), kr::yonlendirme::KAPI_SIRASI.end());
    EXPECT_EQ(w->yol_haritasi->dugmeler.anahtarlar(), sira);
    EXPECT_EQ(w->yol_haritasi->bolumler.anahtarlar(), sira);

    // The family gate gets the window's finder and probes every product but this program.
    std::vector<QString> urunler;
    for (const auto& u : kr::aile::urunler()) urunler.push_back(QString::fromStdString(u.at("anahtar")));
    EXPECT_GE(urunler.size(), 7u);
    EXPECT_EQ(w->aile_kapisi->kartlar.anahtarlar(), urunler);
    EXPECT_FALSE(sorulan.contains("Velmora.Kiresta"));
    const qsizetype ilk = sorulan.size();
    // One probe for each product except one: with seven products, six probes during construction.
    EXPECT_EQ(ilk, static_cast<qsizetype>(urunler.size()) - 1);
    // Shown again each time the page is chosen.
    w->show();
    w->sayfa_sec("Aile Kapısı");
    // Showing the window adds no probes, as the gate is not the current page. Choosing it repeats
    // the full round, so six becomes twelve.
    EXPECT_EQ(sorulan.size(), 2 * ilk);
}

namespace {

// Reads the title from disk rather than from the notebook object, so only a finished write counts.
// The folder is the one f had at creation, which relies on a title change leaving the folder in
// place.
QString dosyadaki_baslik(const kr::defter::Fikir& f)
{
    return QString::fromStdString(kr::json::oku(QDir(f.klasor).filePath("fikir.json"))["baslik"]);
}

}  // namespace

TEST_F(AnaPencereSinama, KarttakiBaslikSayfaDegisinceVeKapanirkenKaydedilir)
{
    const kr::defter::Fikir f = df->yeni("Eski başlık");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    // Saved before the next page is shown, not by the timer later.
    QString gosterilirken;
    // The slot reads the file at the instant the page changes. A save made after the switch would
    // leave the old title in gosterilirken.
    QObject::connect(w->sayfalar, &QStackedWidget::currentChanged, [&](int) { gosterilirken = dosyadaki_baslik(f); });
    sinama::duzenle(kart->baslik, "Sayfa değişmeden");
    w->sayfa_sec("Yol Haritası");
    EXPECT_EQ(gosterilirken, "Sayfa değişmeden");
    EXPECT_FALSE(kart->zamanlayici->isActive());

    w->sayfa_sec("Fikir Defteri");
    sinama::duzenle(kart->baslik, "Kapanmadan");
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(dosyadaki_baslik(f), "Kapanmadan");
    EXPECT_FALSE(gunluk.icerir("Beklenmeyen hata"));
}

TEST_F(AnaPencereSinama, FikirYokkenGecisVeKapanisYazmaz)
{
    auto w = yap();
    EXPECT_FALSE(w->defter_sayfasi->kart->fikir);
    w->sayfa_sec("Aile Kapısı");
    w->show();
    EXPECT_TRUE(w->close());
    // Building the window, switching pages and closing must not even create the notebook's folder
    // when there is no idea to save.
    EXPECT_FALSE(QDir(df->kok).exists());
}

TEST_F(AnaPencereSinama, KartinKarsilamadigiKayitHatasiGecisiVeKapanisiDurdurmaz)
{
    df->yeni("A");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    // A number JSON cannot hold: the writer refuses it with a format error, which the card's
    // save does not handle (it handles the notebook's and the disk's refusals only).
    kart->fikir->veri["olcu"] = std::nan("");
    sinama::duzenle(kart->baslik, "Yeni");
    w->sayfa_sec("Destek Rehberi");
    // The error is logged with its type name and goes no further, so the menu and the stack still
    // end on the same page.
    EXPECT_EQ(w->sayfalar->currentWidget(), w->destek_rehberi);
    EXPECT_EQ(w->menu->currentRow(), 2);
    EXPECT_EQ(gunluk.say("HATA | Beklenmeyen hata | BicimHatasi: "), 1);
    // The failed write is still pending, so closing tries again, fails the same way, and closes.
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(gunluk.say("HATA | Beklenmeyen hata | BicimHatasi: "), 2);
}

TEST_F(AnaPencereSinama, KaydedilemeyenDuzenlemeKapanirkenSorulur)
{
    const kr::defter::Fikir f = df->yeni("Raf");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    QStringList sorulan;
    bool cevap = false;
    // Replaces the card's question and records its text. cevap is captured by reference, so
    // changing it later changes the next answer: first refuse, then accept.
    kart->sor = [&](const QString& m) {
        sorulan << m;
        return cevap;
    };
    w->show();
    // Holding the notebook's lock makes the card's saves fail. The pointer lets the test release
    // it before the end of the scope.
    auto kilit = std::make_unique<kr::dosya::Kilit>(QDir(df->kok).filePath(kr::defter::KILIT_DOSYASI),
                                                    std::chrono::milliseconds(0));
    sinama::duzenle(kart->baslik, "Duvar rafı");
    // A page switch keeps the edit on the card and asks nothing.
    w->sayfa_sec("Yol Haritası");
    EXPECT_TRUE(sorulan.isEmpty());
    // Closing asks; "Hayır" keeps the window and the edit.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(sorulan.size(), 1);
    // Only the two ends of the message are fixed; the reason for the failure stands between them.
    EXPECT_TRUE(sorulan[0].startsWith("Bu fikirdeki değişiklikler kaydedilemedi: "));
    EXPECT_TRUE(sorulan[0].endsWith(". Devam edilirse kaybolur. Yine de kapatılsın mı?"));
    EXPECT_EQ(kart->baslik->text(), "Duvar rafı");
    cevap = true;
    EXPECT_TRUE(w->close());
    kilit.reset();
    // Accepting the question discards the edit, so the file keeps the title it was created with.
    EXPECT_EQ(dosyadaki_baslik(f), "Raf");
}

TEST_F(AnaPencereSinama, BosDefterdeBaslikKutusuOdakta)
{
    // The window as the user gets it: shown and activated, keys through the platform.
    auto w = yap();
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->ilk);
    w->show();
    // Qt reports no application focus widget until a window is active, so the focus checks below
    // need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* kutu = w->defter_sayfasi->ilk->baslik;
    EXPECT_EQ(QApplication::focusWidget(), kutu);
    EXPECT_EQ(w->focusWidget(), kutu);
    // Keys are sent to the native window, and Qt passes them to whichever widget has focus.
    // Sending them straight to the box would pass even with the focus elsewhere.
    for (const char c : {'R', 'a', 'f'}) QTest::keyClick(w->windowHandle(), c);
    EXPECT_EQ(kutu->text(), "Raf");
    EXPECT_FALSE(w->menu->hasFocus());
}

TEST_F(AnaPencereSinama, DoluDefterdeYeniFikirBaslikKutusunaOdaklanir)
{
    // Added before the window is built, so the notebook page opens on its list view and not on the
    // first screen.
    df->yeni("Raf");
    auto w = yap();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->gorunum);
    // The notebook's first page is not the first screen: the focus is left where Qt puts it.
    EXPECT_NE(QApplication::focusWidget(), w->defter_sayfasi->ilk->baslik);
    w->defter_sayfasi->yeni_dugme->setFocus();
    // Space clicks the focused button, so the new idea screen is reached by keyboard alone and
    // must take the focus over from that button.
    QTest::keyClick(w->windowHandle(), Qt::Key_Space);
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->ilk);
    EXPECT_EQ(QApplication::focusWidget(), w->defter_sayfasi->ilk->baslik);
    for (const char c : {'K', 'a', 'p', 'i'}) QTest::keyClick(w->windowHandle(), c);
    EXPECT_EQ(w->defter_sayfasi->ilk->baslik->text(), "Kapi");
}
