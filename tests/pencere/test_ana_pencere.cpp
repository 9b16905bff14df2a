#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kr/aile.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/destek_talebi.h"
#include "kr/destekler.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/kr.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/sayfalar/aile_kapisi.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/ana_pencere.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/sayfalar/destek_listesi.h"
#include "kr/pencere/sayfalar/destek_rehberi.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/sayfalar/yol_haritasi.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;

namespace {

class AnaPencereSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    kr::kurulu::Bulucu bulucu = kr::kurulu::hic_bulmayan();
    kr::kurulu::Acici acici = kr::kurulu::hic_acmayan();
    std::function<bool(const QString&)> eski_acici = p::adresi_ac;

    void TearDown() override { p::adresi_ac = eski_acici; }

    std::unique_ptr<p::AnaPencere> yap() { return std::make_unique<p::AnaPencere>(df, nullptr, bulucu, acici); }
};

}  // namespace

TEST_F(AnaPencereSinama, KurulusSonrasi)
{
    auto w = yap();
    EXPECT_EQ(w->windowTitle(), kr::AD);
    // The offscreen screen is smaller than 1280 × 820: the first size is fitted to it.
    EXPECT_EQ(w->size(), p::ilk_geometri(w->screen()->availableGeometry()).size());
    EXPECT_EQ(w->styleSheet(), p::STIL);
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
    EXPECT_THROW(w->sayfa_sec("aile kapısı"), kr::BicimHatasi);
    EXPECT_THROW(w->sayfa_sec(""), kr::BicimHatasi);
    EXPECT_EQ(w->menu->currentRow(), 3);
    EXPECT_EQ(w->sayfalar->currentWidget(), w->aile_kapisi);
    // A row outside the list leaves the page on show.
    w->menu->setCurrentRow(9);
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
        kr::destekler::Destekler ds(kr::destekler::DOSYA());
        auto w = std::make_unique<p::AnaPencere>(df, nullptr, bulucu, acici, &ds, QDate(2026, 1, 2));
        EXPECT_EQ(w->destek_rehberi->ds, &ds);
        EXPECT_EQ(w->destek_rehberi->bugun, QDate(2026, 1, 2));
    }
    // A catalogue that cannot be read: logged once, and the window opens without it.
    sinama::GeciciKlasor veri;
    for (const auto& ad : {"aile.json", "birimler.json", "yonlendirme.json"})
        QFile::copy(QDir(kr::veri::klasor()).filePath(ad), veri.dosya(ad));
    sinama::yaz(veri.dosya("destekler.json"), "{ bozuk");
    kr::veri::klasor_ayarla(veri.yol());
    {
        auto w = yap();
        EXPECT_EQ(w->destek_rehberi->ds, nullptr);
    }
    kr::veri::klasor_ayarla({});
    EXPECT_EQ(gunluk.say("HATA | Destek verisi okunamadı"), 1);
}

TEST_F(AnaPencereSinama, YolHaritasiVeAileKapisiVeriyleKurulur)
{
    QStringList sorulan;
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
    EXPECT_EQ(ilk, static_cast<qsizetype>(urunler.size()) - 1);
    // Shown again each time the page is chosen.
    w->show();
    w->sayfa_sec("Aile Kapısı");
    EXPECT_EQ(sorulan.size(), 2 * ilk);
}

namespace {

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
    // Handed to the save before the next page is shown, not left to the timer.
    bool verilmisti = false;
    QObject::connect(w->sayfalar, &QStackedWidget::currentChanged,
                     [&](int) { verilmisti = !kart->bos() || dosyadaki_baslik(f) == "Sayfa değişmeden"; });
    sinama::duzenle(kart->baslik, "Sayfa değişmeden");
    w->sayfa_sec("Yol Haritası");
    EXPECT_TRUE(verilmisti);
    EXPECT_FALSE(kart->zamanlayici->isActive());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(dosyadaki_baslik(f), "Sayfa değişmeden");

    // Closing lets the save it hands over land first, then closes.
    w->sayfa_sec("Fikir Defteri");
    sinama::duzenle(kart->baslik, "Kapanmadan");
    w->show();
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, sinama::KAYIT_SINIRI_MS));
    // (A look at the file for other writers may still run: it writes nothing.)
    EXPECT_FALSE(kart->yolda());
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
    EXPECT_FALSE(QDir(df->kok).exists());
}

TEST_F(AnaPencereSinama, KaydedilemeyenDuzenlemeKapanirkenSorulur)
{
    const kr::defter::Fikir f = df->yeni("Raf");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    w->show();
    // Another program holds the lock: the save waits for it, and closing asks.
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->baslik, "Duvar rafı");
    // A page switch keeps the edit on the card and asks nothing.
    w->sayfa_sec("Yol Haritası");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->kilit_bekleniyor());
    EXPECT_TRUE(sorulan.isEmpty());
    // Closing asks; "Hayır" keeps the window and the edit.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(sorulan.size(), 1);
    // The reason the status line gives; a save that only waits is said to wait.
    EXPECT_EQ(sorulan[0],
              "Bu fikirdeki değişiklikler henüz kaydedilmedi: fikir defterine başka bir program yazıyor. "
              "Devam edilirse kaybolur. Yine de kapatılsın mı?");
    EXPECT_EQ(kart->durum->text(), "Kaydedilmeyi bekliyor: fikir defterine başka bir program yazıyor…");
    EXPECT_EQ(kart->baslik->text(), "Duvar rafı");
    cevap = true;
    EXPECT_TRUE(w->close());
    // The save given up writes nothing when the lock comes.
    kilit.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(dosyadaki_baslik(f), "Raf");
}

// Another program holds the lock; an idea was left with its save waiting, and the idea on show
// has typing not handed over yet. The close hands it over and asks only once that save has
// found the lock held too: the question names both ideas. "Hayır" keeps the window; "Evet"
// lets both go, each in the log, and nothing of them is written when the lock comes.
TEST_F(AnaPencereSinama, KilitBaskasindaykenKapanisHerFikriAdlandirir)
{
    const kr::defter::Fikir a = df->yeni("Raf");
    const kr::defter::Fikir b = df->yeni("Dolap");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    w->show();
    auto kilit = sinama::defteri_kilitle(df->kok);
    const bool a_gosteriliyor = kart->fikir->kimlik == a.kimlik;
    const kr::defter::Fikir& ilk = a_gosteriliyor ? a : b;
    const kr::defter::Fikir& ikinci = a_gosteriliyor ? b : a;
    sinama::duzenle(kart->baslik, ilk.baslik() + " yeni");
    kart->goster(ikinci);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kart->yolda(); }, sinama::KAYIT_SINIRI_MS));
    sinama::duzenle(kart->baslik, ikinci.baslik() + " yeni");
    ASSERT_TRUE(kart->zamanlayici->isActive());
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sorulan.isEmpty(); }, sinama::KAYIT_SINIRI_MS));
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (fikir defterine başka bir program "
              "yazıyor): '" +
                  ikinci.baslik() + " yeni' ve '" + ilk.baslik() +
                  " yeni'. Devam edilirse kaybolur. Yine de kapatılsın mı?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(kart->baslik->text(), ikinci.baslik() + " yeni");
    // "Evet": both are let go, each named in the log, and the window closes.
    cevap = true;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(sorulan.size(), 2);
    EXPECT_FALSE(w->isVisible());
    for (const kr::defter::Fikir* f : {&ilk, &ikinci})
        EXPECT_EQ(gunluk.say("UYARI | Kaydedilemeyen değişiklikler bırakıldı | " + f->kimlik), 1);
    kilit.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(dosyadaki_baslik(ilk), ilk.baslik());
    EXPECT_EQ(dosyadaki_baslik(ikinci), ikinci.baslik());
}

// Another program holds the lock while two ideas are typed into, one after the other: the
// second's save waits behind the first's. Closing names both, and "Evet" closes the window at
// once, dropping both, each in the log; neither is written when the lock comes.
TEST_F(AnaPencereSinama, KapanisSiradakiKaydiDaAdlandirir)
{
    kr::defter::Fikir a = df->yeni("Ahşap raf");
    df->kaydet(a, "2026-11-03T10:00:00");
    kr::defter::Fikir b = df->yeni("Bambu tabure");
    df->kaydet(b, "2026-11-02T10:00:00");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_EQ(kart->fikir->kimlik, a.kimlik);
    QStringList sorulan;
    bool cevap = true;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    w->show();
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->baslik, "Duvar rafı");
    w->defter_sayfasi->liste->setCurrentRow(1);
    w->defter_sayfasi->okumayi_bekle();
    ASSERT_EQ(kart->fikir->kimlik, b.kimlik);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kart->yolda(); }, sinama::KAYIT_SINIRI_MS));
    sinama::duzenle(kart->baslik, "Bambu sehpa");
    // The save of the idea on show waits behind the other's, is told so, and says so.
    kart->kaydet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kart->yolda(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(kart->durum->text(), "Kaydedilmeyi bekliyor: fikir defterine başka bir program yazıyor…");
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (fikir defterine başka bir program yazıyor): "
              "'Bambu sehpa' ve 'Duvar rafı'. Devam edilirse kaybolur. Yine de kapatılsın mı?");
    EXPECT_EQ(gunluk.say("UYARI | Kaydedilemeyen değişiklikler bırakıldı | " + a.kimlik), 1);
    EXPECT_EQ(gunluk.say("UYARI | Kaydedilemeyen değişiklikler bırakıldı | " + b.kimlik), 1);
    kilit.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(dosyadaki_baslik(a), "Ahşap raf");
    EXPECT_EQ(dosyadaki_baslik(b), "Bambu tabure");
}

// Closing while pictures pasted on the card are still encoded: the window stays, the card in
// view saying so, and closes itself once they have landed in the idea.
TEST_F(AnaPencereSinama, KapanisYapistirilanResimleriBekler)
{
    const kr::defter::Fikir f = df->yeni("Raf");
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    sinama::TutulanKodlayici tutulan;
    kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
    QImage r(8, 5, QImage::Format_RGB32);
    r.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(r);
    for (int i = 0; i < 3; ++i) kart->_yapistir();
    w->sayfa_sec("Aile Kapısı");
    w->show();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->sayfalar->currentWidget(), w->defter_sayfasi);
    EXPECT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->gorunum);
    EXPECT_EQ(kart->durum->text(), "Yapıştırılan resimler ekleniyor; bitince pencere kapanacak…");
    tutulan.birak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, sinama::KODLAMA_SINIRI_MS));
    EXPECT_EQ(df->getir(f.kimlik)->eskizler().size(), 3u);
    EXPECT_FALSE(gunluk.icerir("Beklenmeyen hata"));
}

// A picture pasted before the close is encoded, then refused as its record is written (its
// idea's sketch folder cannot be made): the window stays, with the reason on the status line,
// and closes when the user closes it again.
TEST_F(AnaPencereSinama, KapanistaReddedilenResimPencereyiAcikTutar)
{
    const kr::defter::Fikir f = df->yeni("Raf");
    QDir(f.klasor).rmdir("eskizler");
    QFile engel(f.klasor + "/eskizler");
    ASSERT_TRUE(engel.open(QIODevice::WriteOnly));
    engel.close();
    auto w = yap();
    p::FikirKarti* kart = w->defter_sayfasi->kart;
    ASSERT_TRUE(kart->fikir);
    sinama::TutulanKodlayici tutulan;
    kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
    QImage r(8, 5, QImage::Format_RGB32);
    r.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(r);
    kart->_yapistir();
    w->show();
    EXPECT_FALSE(w->close());
    tutulan.birak();
    const QString kapanis = "Yapıştırılan resimler ekleniyor; bitince pencere kapanacak…";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !kart->yolda() && kart->durum->text() != kapanis; }, sinama::KODLAMA_SINIRI_MS));
    // The closes the window posts to itself meanwhile have run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(kart->durum->text(), "");
    EXPECT_TRUE(df->getir(f.kimlik)->eskizler().empty());
    EXPECT_TRUE(w->close());
}

TEST_F(AnaPencereSinama, BosDefterdeBaslikKutusuOdakta)
{
    // The window as the user gets it: shown and activated, keys through the platform.
    auto w = yap();
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->ilk);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* kutu = w->defter_sayfasi->ilk->baslik;
    EXPECT_EQ(QApplication::focusWidget(), kutu);
    EXPECT_EQ(w->focusWidget(), kutu);
    for (const char c : {'R', 'a', 'f'}) QTest::keyClick(w->windowHandle(), c);
    EXPECT_EQ(kutu->text(), "Raf");
    EXPECT_FALSE(w->menu->hasFocus());
}

TEST_F(AnaPencereSinama, DoluDefterdeYeniFikirBaslikKutusunaOdaklanir)
{
    df->yeni("Raf");
    auto w = yap();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->gorunum);
    // The notebook's first page is not the first screen: the focus is left where Qt puts it.
    EXPECT_NE(QApplication::focusWidget(), w->defter_sayfasi->ilk->baslik);
    w->defter_sayfasi->yeni_dugme->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_Space);
    ASSERT_EQ(w->defter_sayfasi->currentWidget(), w->defter_sayfasi->ilk);
    EXPECT_EQ(QApplication::focusWidget(), w->defter_sayfasi->ilk->baslik);
    for (const char c : {'K', 'a', 'p', 'i'}) QTest::keyClick(w->windowHandle(), c);
    EXPECT_EQ(w->defter_sayfasi->ilk->baslik->text(), "Kapi");
}

// Return on the first screen saves the new idea and shows it on the card, whose title box has
// the focus: the next keys go on with the title, at its end. From the first screen of an
// empty notebook and from "+ Yeni fikir" alike.
TEST_F(AnaPencereSinama, YeniFikirdenSonraKartBaslikKutusuOdakta)
{
    auto w = yap();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    p::DefterSayfasi* ds = w->defter_sayfasi;
    for (const char* baslik : {"Raf", "Kapi"}) {
        SCOPED_TRACE(baslik);
        if (ds->currentWidget() != ds->ilk) ds->yeni_dugme->click();
        ASSERT_EQ(ds->currentWidget(), ds->ilk);
        ASSERT_EQ(QApplication::focusWidget(), ds->ilk->baslik);
        QTest::keyClicks(ds->ilk->baslik, baslik);
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        // The new idea is made through the save's worker; the card shows it when it lands.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ds->currentWidget() == ds->gorunum; }, 60000));
        ASSERT_TRUE(ds->kart->fikir);
        EXPECT_EQ(ds->kart->fikir->baslik(), baslik);
        EXPECT_EQ(QApplication::focusWidget(), ds->kart->baslik);
        QTest::keyClick(w->windowHandle(), 'x');
        EXPECT_EQ(ds->kart->baslik->text(), QString(baslik) + "x");
    }
}

namespace {

// The Tab stops of the window from `bas` round to `bas` again (Shift+Tab with `geri`), and
// those within `sayfa` that show nothing: a stop out of view, or (going forward) one whose
// widget looks as it did at the stop before, where the focus was elsewhere (or on another of
// its links), tells the user nothing of where the focus went. Going forward, a stop comes after
// the widgets that hold it, so the stop before is never inside it.
struct SekmeTuru {
    QList<QWidget*> duraklar;
    QStringList korler;
};
SekmeTuru sekme_turu(QWidget* bas, const QWidget* sayfa, bool geri = false)
{
    const auto tab = [geri] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, geri ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    const auto ad = [](const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    };
    SekmeTuru tur;
    bas->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int i = 0; i < 300 && (tur.duraklar.isEmpty() || tur.duraklar.last() != bas); ++i) tur.duraklar << tab();
    // Again, now that the next stop is known: its look before the key and after it.
    bas->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (QWidget* w : tur.duraklar) {
        const QImage once = w->grab().toImage();
        if (tab() != w) {
            tur.korler << "the order changed";
            break;
        }
        if (!sayfa->isAncestorOf(w)) continue;
        if (w->visibleRegion().isEmpty())
            tur.korler << ad(w) + " out of view";
        else if (!geri && w->grab().toImage() == once)
            tur.korler << ad(w);
    }
    return tur;
}

}  // namespace

// Tab from "+ Yeni fikir" reaches the card's title at once, and from the side menu the first
// screen's title box: the scroll areas around them take no stop of their own. No stop on the
// notebook page or the first screen leaves the screen as it was, round the whole window either
// way: a stop that Shift+Tab reaches from below a scrolled part is brought into view as well.
TEST_F(AnaPencereSinama, HerSekmeDuragiGorunur)
{
    df->yeni("Rafa kendi giden kaldıraç");
    auto w = yap();
    w->resize(p::ilk_geometri(QRect(0, 0, 1093, 576)).size());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    p::DefterSayfasi* ds = w->defter_sayfasi;
    ASSERT_EQ(ds->currentWidget(), ds->gorunum);

    const SekmeTuru defter = sekme_turu(ds->arama, ds->gorunum);
    const qsizetype yeni = defter.duraklar.indexOf(ds->yeni_dugme);
    ASSERT_GE(yeni, 0);
    ASSERT_LT(yeni + 1, defter.duraklar.size());
    EXPECT_EQ(defter.duraklar[yeni + 1], ds->kart->baslik);
    EXPECT_FALSE(defter.duraklar.contains(ds->kart));
    EXPECT_GT(defter.duraklar.size(), 20);
    EXPECT_EQ(defter.korler, QStringList{});
    const SekmeTuru defter_geri = sekme_turu(ds->arama, ds->gorunum, true);
    EXPECT_EQ(QList<QWidget*>(defter_geri.duraklar.rbegin() + 1, defter_geri.duraklar.rend()),
              defter.duraklar.first(defter.duraklar.size() - 1));
    EXPECT_EQ(defter_geri.korler, QStringList{});

    ds->yeni_fikir();
    QApplication::processEvents();
    ASSERT_EQ(ds->currentWidget(), ds->ilk);
    const SekmeTuru ilk = sekme_turu(w->menu, ds->ilk);
    ASSERT_FALSE(ilk.duraklar.isEmpty());
    EXPECT_EQ(ilk.duraklar.front(), ds->ilk->baslik);
    EXPECT_TRUE(ilk.duraklar.contains(ds->ilk->kaydet_dugme));
    EXPECT_EQ(ilk.korler, QStringList{});
    EXPECT_EQ(sekme_turu(w->menu, ds->ilk, true).korler, QStringList{});
}

// The first geometry on screens of several sizes, scalings and taskbar places (free areas
// in logical pixels): 1280 × 820 in each direction where it fits with the frame, else the
// free area less the frame and a margin; with its frame it lies inside the area, centred.
TEST(IlkGeometri, EkranaGoreSigarVeOrtalanir)
{
    struct Durum {
        QRect alan;
        QSize beklenen;
    };
    const std::vector<Durum> durumlar{
        {QRect(0, 0, 1920, 1040), QSize(1280, 820)},      // 1920 × 1080, 40 px taskbar
        {QRect(0, 0, 1312, 875), QSize(1280, 820)},       // just room for it with its frame
        {QRect(0, 0, 1311, 874), QSize(1279, 819)},       // one pixel short each way
        {QRect(0, 0, 1366, 720), QSize(1280, 665)},       // 1366 × 768, 48 px taskbar
        {QRect(0, 0, 1093, 576), QSize(1061, 521)},       // the same at 125 %
        {QRect(0, 0, 1280, 688), QSize(1248, 633)},       // 1920 × 1080 at 150 %
        {QRect(0, 0, 1024, 720), QSize(992, 665)},        // 1024 × 768
        {QRect(0, 48, 1366, 720), QSize(1280, 665)},      // the taskbar on top
        {QRect(1920, 0, 1366, 728), QSize(1280, 673)},    // a second screen on the right
        {QRect(-1024, 100, 1024, 768), QSize(992, 713)},  // one on the left, lower down
    };
    for (const auto& d : durumlar) {
        const QRect g = p::ilk_geometri(d.alan);
        EXPECT_EQ(g.size(), d.beklenen) << d.alan.width() << "x" << d.alan.height();
        // The frame of a Windows window: its borders and, above, its title bar.
        const QRect cerceveli = g.adjusted(-8, -31, 8, 8);
        EXPECT_TRUE(d.alan.contains(cerceveli)) << d.alan.width() << "x" << d.alan.height();
        EXPECT_LE(std::abs((cerceveli.left() - d.alan.left()) - (d.alan.right() - cerceveli.right())), 1)
            << d.alan.width() << "x" << d.alan.height();
        EXPECT_LE(std::abs((cerceveli.top() - d.alan.top()) - (d.alan.bottom() - cerceveli.bottom())), 1)
            << d.alan.width() << "x" << d.alan.height();
    }
}

namespace {

// Whether `w` is shown whole: inside each of its parents up to the window, scroll views
// included. `yatay`: in width only (what is below may be scrolled to).
bool gorunur(const QWidget* w, bool yatay = false)
{
    if (!w->isVisible()) return false;
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        const QRect r(w->mapTo(a, QPoint()), w->size());
        if (r.left() < 0 || r.right() > a->rect().right()) return false;
        if (!yatay && (r.top() < 0 || r.bottom() > a->rect().bottom())) return false;
        if (a->isWindow()) break;
    }
    return true;
}

// No scroll area of the page shown has a sideways bar.
void yana_kaymaz(const QWidget* sayfa, const std::string& ne)
{
    for (const auto* a : sayfa->findChildren<QAbstractScrollArea*>())
        if (a->isVisible()) {
            EXPECT_FALSE(a->horizontalScrollBar()->isVisible()) << ne << " " << a->metaObject()->className();
        }
    if (const auto* a = qobject_cast<const QAbstractScrollArea*>(sayfa)) {
        EXPECT_FALSE(a->horizontalScrollBar()->isVisible()) << ne;
    }
}

// No text of the page shown is cut short: a wrapped one is as tall as its lines, another as
// wide as its text (unless it is meant to be cut, as a long folder path).
void kesik_yazi_yok(const QWidget* sayfa, const std::string& ne)
{
    for (const auto* e : sayfa->findChildren<QLabel*>()) {
        if (!e->isVisible() || e->text().isEmpty()) continue;
        if (e->wordWrap()) {
            EXPECT_GE(e->height(), e->heightForWidth(e->width())) << ne << " " << e->text().toStdString();
        } else if (e->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            EXPECT_GE(e->width(), e->sizeHint().width()) << ne << " " << e->text().toStdString();
        }
    }
}

}  // namespace

// The free areas of 1024 × 768 at 100 % and of 1366 × 768 at 125 %, each with a 48 px taskbar:
// the window opens at its first size there (what it holds asks for no more), and at that size
// and at its smallest every page shows what must be reached: nothing needs a sideways scroll,
// "+ Yeni fikir", the idea count and the card's title are in view, "Kaydet" is in view, the
// gate buttons show whole, the support guide's filters and cards are within the width.
TEST_F(AnaPencereSinama, KucukEkranlardaHerSayfaSigar)
{
    df->yeni("Rafa kendi giden kaldıraç");
    df->yeni("Çocuk için ayarlanabilir çalışma masası, büyüdükçe uzayan bir tasarım");
    for (const QRect alan : {QRect(0, 0, 1024, 720), QRect(0, 0, 1093, 576)}) {
        const QSize ilk = p::ilk_geometri(alan).size();
        auto w = yap();
        w->resize(ilk);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::processEvents();
        const QSize en_kucuk = w->minimumSizeHint();
        EXPECT_LE(en_kucuk.width(), ilk.width()) << alan.width();
        EXPECT_LE(en_kucuk.height(), ilk.height()) << alan.width();
        for (const QSize boy : {ilk, en_kucuk}) {
            const std::string ne =
                std::to_string(alan.width()) + ":" + std::to_string(boy.width()) + "x" + std::to_string(boy.height());
            w->resize(boy);
            w->sayfa_sec("Fikir Defteri");
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(w->size(), boy) << ne;
            p::DefterSayfasi* ds = w->defter_sayfasi;
            ASSERT_EQ(ds->currentWidget(), ds->gorunum);
            ASSERT_TRUE(ds->kart->fikir);
            yana_kaymaz(ds->gorunum, ne);
            kesik_yazi_yok(ds->gorunum, ne);
            EXPECT_TRUE(gorunur(ds->yeni_dugme)) << ne;
            EXPECT_TRUE(gorunur(ds->sayi)) << ne;
            EXPECT_TRUE(gorunur(ds->kart->baslik)) << ne;

            ds->yeni_fikir();
            QApplication::processEvents();
            QApplication::processEvents();
            ASSERT_EQ(ds->currentWidget(), ds->ilk);
            yana_kaymaz(ds->ilk, ne);
            kesik_yazi_yok(ds->ilk, ne);
            EXPECT_TRUE(gorunur(ds->ilk->kaydet_dugme)) << ne;
            ds->ilk->vazgec->click();

            w->sayfa_sec("Yol Haritası");
            QApplication::processEvents();
            yana_kaymaz(w->yol_haritasi, ne);
            kesik_yazi_yok(w->yol_haritasi, ne);
            for (const auto& [kimlik, d] : w->yol_haritasi->dugmeler) {
                EXPECT_TRUE(gorunur(d)) << ne << " " << kimlik.toStdString();
            }
            EXPECT_GT(w->yol_haritasi->yigin->height(), 150) << ne;

            w->sayfa_sec("Destek Rehberi");
            QApplication::processEvents();
            p::DestekRehberi* r = w->destek_rehberi;
            yana_kaymaz(r, ne);
            kesik_yazi_yok(r, ne);
            // The page scrolls as one: the card view has no bar of its own.
            // (the cards' height follows their width a few layout passes later)
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(r->liste->verticalScrollBar()->maximum(), 0) << ne;
            for (const auto& [kod, d] : r->durum_dugmeleri) {
                EXPECT_TRUE(gorunur(d, true)) << ne;
            }
            EXPECT_TRUE(gorunur(r->sayac, true)) << ne;
            EXPECT_GT(r->liste->height(), 60) << ne;

            w->sayfa_sec("Aile Kapısı");
            QApplication::processEvents();
            yana_kaymaz(w->aile_kapisi, ne);
            kesik_yazi_yok(w->aile_kapisi, ne);
            for (const auto& [anahtar, k] : w->aile_kapisi->kartlar)
                if (k.site) {
                    EXPECT_TRUE(gorunur(k.site, true)) << ne << " " << anahtar.toStdString();
                }
        }
    }
}

// The first screen as a newcomer meets it on 1366 × 768 at 125 % with a 48 px taskbar and on
// 1920 × 1080 at 150 % with a 72 px one (free areas in logical pixels), at the first size and
// maximised, with Windows-like line heights: "Eskiz ekle…", "Vazgeç", "Kaydet" and the red
// message are in view without scrolling, as is the title box. The sketch list keeps a row of
// thumbnails with their names: two sketches added show whole, names and all, in view, while
// the buttons stay where they were.
TEST_F(AnaPencereSinama, IlkEkranDugmeleriGorunur)
{
    if (!sinama::windows_yazi_tipi()) GTEST_SKIP() << sinama::YAZI_TIPI_YOK;
    df->yeni("Rafa kendi giden kaldıraç");
    QStringList resimler;
    for (const char* ad : {"kroki.png", "on-yuz.png"}) {
        QImage r(300, 200, QImage::Format_RGB32);
        r.fill(Qt::darkGreen);
        resimler << kok.dosya(ad);
        ASSERT_TRUE(r.save(resimler.last()));
    }
    for (const QRect alan : {QRect(0, 0, 1093, 576), QRect(0, 0, 1280, 672)}) {
        // Maximised: the free area less the title bar.
        for (const QSize boy : {p::ilk_geometri(alan).size(), QSize(alan.width(), alan.height() - 31)}) {
            const std::string ne = std::to_string(boy.width()) + "x" + std::to_string(boy.height());
            auto w = yap();
            w->resize(boy);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            ASSERT_TRUE(QFontInfo(w->font()).family().contains("Open Sans")) << ne;
            p::DefterSayfasi* ds = w->defter_sayfasi;
            ds->yeni_fikir();
            ds->ilk->kaydet();  // no title: the red message
            QApplication::processEvents();
            QApplication::processEvents();
            ASSERT_EQ(ds->currentWidget(), ds->ilk) << ne;
            EXPECT_EQ(ds->ilk->ileti->text(), "Fikre bir ad verin.") << ne;
            QPushButton* ekle = nullptr;
            for (auto* d : ds->ilk->findChildren<QPushButton*>())
                if (d->text() == "Eskiz ekle…") ekle = d;
            ASSERT_NE(ekle, nullptr);
            for (const QWidget* g : std::initializer_list<const QWidget*>{ekle, ds->ilk->vazgec, ds->ilk->kaydet_dugme,
                                                                          ds->ilk->ileti, ds->ilk->baslik}) {
                EXPECT_TRUE(sinama::butun_gorunur(g)) << ne << " " << g->metaObject()->className();
            }
            EXPECT_GE(ds->ilk->ileti->height(), ds->ilk->ileti->heightForWidth(ds->ilk->ileti->width())) << ne;

            p::EskizListesi* liste = ds->ilk->eskizler;
            ds->ilk->_ekle(resimler);
            QApplication::processEvents();
            QApplication::processEvents();
            ASSERT_EQ(liste->count(), 2) << ne;
            EXPECT_GE(liste->height(), p::KUCUK_RESIM + 40) << ne;
            EXPECT_TRUE(sinama::butun_gorunur(liste)) << ne;
            for (int i = 0; i < liste->count(); ++i) {
                const QRect oge = liste->visualItemRect(liste->item(i));
                EXPECT_TRUE(liste->viewport()->rect().contains(oge)) << ne << " " << i;
                // The thumbnail and a line of its name under it.
                EXPECT_GE(oge.height(), p::KUCUK_RESIM + liste->fontMetrics().height()) << ne << " " << i;
            }
            for (const QWidget* g :
                 std::initializer_list<const QWidget*>{ekle, ds->ilk->vazgec, ds->ilk->kaydet_dugme, ds->ilk->ileti}) {
                EXPECT_TRUE(sinama::butun_gorunur(g)) << ne << " " << g->metaObject()->className();
            }
        }
    }
}

// Texts from the disk and the system's registry, one long word each (an idea folder's name,
// an installed version), never widen the window: its smallest width is what it is with short
// ones, and the texts are there whole in the tooltips.
TEST_F(AnaPencereSinama, UzunAdlarPencereyiGenisletmez)
{
    const auto en_kucuk = [&](const QString& klasor, const QString& surum) {
        sinama::GeciciKlasor yer;
        df = std::make_shared<kr::defter::Defter>(yer.dosya("defter"));
        sinama::yaz(QDir(df->kok).filePath(klasor + "/fikir.json"), "{\"baslik\": \"Raf\"}");
        bulucu = [surum](const std::optional<kr::json::Deger>&) {
            return std::optional<kr::kurulu::Kurulu>(kr::kurulu::Kurulu("C:\\P\\", surum, "C:\\P\\p.exe", "HKLM"));
        };
        auto w = yap();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::processEvents();
        EXPECT_EQ(w->defter_sayfasi->kart->fikir->kimlik, klasor);
        EXPECT_TRUE(w->defter_sayfasi->kart->tarih->toolTip().endsWith(klasor));
        w->sayfa_sec("Aile Kapısı");
        QApplication::processEvents();
        for (const auto& [anahtar, k] : w->aile_kapisi->kartlar)
            if (k.ac->isVisibleTo(w->aile_kapisi)) {
                EXPECT_EQ(k.durum->toolTip(), surum.size() > 32 ? surum : QString()) << anahtar.toStdString();
            }
        return w->minimumSizeHint().width();
    };
    const int kisa = en_kucuk("2026-12-17_raf", "1.2.3");
    EXPECT_EQ(en_kucuk("yedek_" + QString(150, 'a'), "1." + QString(120, '9')), kisa);
}
