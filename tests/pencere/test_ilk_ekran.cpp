#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "kr/defter.h"
#include "kr/kilit.h"
#include "kr/json.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/veri.h"
#include "pencere_yardimci.h"
#include "yardimci.h"

namespace p = kr::pencere;

namespace {

class IlkEkranSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    sinama::GeciciKlasor gecici;
    // The temporary folder: TMPDIR, on Windows TMP.
    sinama::OrtamDegiskeni tmpdir{"TMPDIR", gecici.yol().toUtf8()};
    sinama::OrtamDegiskeni tmp{"TMP", gecici.yol().toUtf8()};
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    std::unique_ptr<p::IlkEkran> ekran;

    void SetUp() override
    {
        ekran = std::make_unique<p::IlkEkran>(df);
        ekran->sifirla(true);
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    QString resim(const QString& ad)
    {
        QImage r(8, 8, QImage::Format_RGB32);
        r.fill(Qt::green);
        const QString yol = kok.dosya(ad);
        r.save(yol);
        return yol;
    }
    void goster_etkinlestir()
    {
        ekran->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ekran.get()));
    }
    static void pano_resmi()
    {
        QImage r(5, 4, QImage::Format_RGB32);
        r.fill(Qt::red);
        auto* m = new QMimeData;
        m->setImageData(r);
        QApplication::clipboard()->setMimeData(m);
    }
    static void pano_dosyalari(const QStringList& yollar)
    {
        auto* m = new QMimeData;
        QList<QUrl> u;
        for (const auto& y : yollar) u << QUrl::fromLocalFile(y);
        m->setUrls(u);
        QApplication::clipboard()->setMimeData(m);
    }
    // The paste key's handler, then the events until its picture's encode has delivered.
    void yapistir()
    {
        ekran->_yapistir();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
    }
    QStringList pano_dosyalari_kalan() const
    {
        return QDir(gecici.yol()).entryList({"kiresta_pano*"}, QDir::AllEntries);
    }
    // The n-th clipboard file in the screen's private folder.
    QString pano(int n) const
    {
        EXPECT_FALSE(ekran->pano_klasoru().isEmpty());
        return QDir::toNativeSeparators(
            QDir(ekran->pano_klasoru()).filePath(QStringLiteral("kiresta_pano_%1.png").arg(n)));
    }
};

}  // namespace

TEST_F(IlkEkranSinama, BosBaslikReddedilir)
{
    goster_etkinlestir();
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    ekran->anlatim->setFocus();
    ekran->baslik->setText(" \t\u00a0 ");
    EXPECT_FALSE(sinama::ilk_kaydet(*ekran));
    EXPECT_EQ(ekran->ileti->text(), "Fikre bir ad verin.");
    EXPECT_EQ(ekran->ileti->textFormat(), Qt::PlainText);
    EXPECT_TRUE(ekran->baslik->hasFocus());
    EXPECT_EQ(kaydedilen.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(df->kok));
    EXPECT_EQ(gunluk.satirlar().size(), 1);  // only the opening line
}

TEST_F(IlkEkranSinama, EnterKaydederNotKirpilir)
{
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    ekran->baslik->setText("  Rafa   kendi giden kaldıraç ");
    ekran->anlatim->setPlainText(" \n  \t\n");
    QTest::keyClick(ekran->baslik, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kaydedilen.count() == 1; }, sinama::KAYIT_SINIRI_MS));
    const QString kimlik = kaydedilen.at(0).at(0).toString();
    const auto fikir = df->getir(kimlik);
    ASSERT_TRUE(fikir);
    EXPECT_EQ(fikir->baslik(), "Rafa kendi giden kaldıraç");
    EXPECT_EQ(fikir->anlatim(), "");
    EXPECT_EQ(gunluk.say("BİLGİ | Fikir oluşturuldu | " + kimlik + " · 0 eskiz"), 1);
    // Saving leaves the screen as it was until the next reset.
    EXPECT_EQ(ekran->baslik->text(), "  Rafa   kendi giden kaldıraç ");
}

// A long run without a place to break a line, pasted into the note box: the box lays its
// lines out itself until it is reset, the words beside the run whole, and the note is saved
// as pasted.
TEST_F(IlkEkranSinama, UzunDiziliNotOlduguGibiKaydedilir)
{
    const auto olagan = ekran->anlatim->wordWrapMode();
    const QString kelimeler = QStringLiteral("Sağlama, dosyanın indirildiği sayfadan kopyalandı: ").repeated(4);
    const QString dizi = QStringLiteral("9f3a").repeated(400);
    const QString not_ = kelimeler + dizi + QStringLiteral(" ve son\n5\u00A0kg\u2028son");
    ekran->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ekran.get()));
    ekran->baslik->setText("Uzun not");
    ekran->anlatim->insertPlainText(not_);
    EXPECT_EQ(ekran->anlatim->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(sinama::kelimeler_butun(*ekran->anlatim, int(kelimeler.size()), int(kelimeler.size() + dizi.size())));
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    (void)sinama::ilk_kaydet(*ekran);
    ASSERT_EQ(kaydedilen.count(), 1);
    EXPECT_EQ(df->getir(kaydedilen.at(0).at(0).toString())->anlatim(), not_);
    ekran->sifirla(true);
    EXPECT_EQ(ekran->anlatim->wordWrapMode(), olagan);
}

TEST_F(IlkEkranSinama, BekleyenEskizlerVeEksikDosya)
{
    const QString a = resim("a.png");
    const QString yok = kok.dosya("yok.png");
    ekran->dosya_sec = [] { return QStringList(); };  // cancelled
    ekran->_sec();
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    ekran->dosya_sec = [&] { return QStringList{a, yok}; };
    ekran->_sec();
    ekran->_ekle({a});
    ekran->_ekle({a.toUpper()});  // another path, another entry
    EXPECT_EQ(ekran->bekleyen, (QStringList{a, yok, a.toUpper()}));
    ASSERT_EQ(ekran->eskizler->count(), 3);
    EXPECT_EQ(ekran->eskizler->item(1)->text(), "yok.png");
    ekran->bekleyen.removeLast();
    ekran->_goster();

    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    std::optional<kr::defter::Fikir> gelen;
    QObject::connect(ekran.get(), &p::IlkEkran::kaydedildi,
                     [&](const QString&, const kr::defter::Fikir& f) { gelen = f; });
    ekran->baslik->setText("Kalem");
    const auto fikir = sinama::ilk_kaydet(*ekran);
    ASSERT_TRUE(fikir);
    ASSERT_EQ(kaydedilen.count(), 1);
    EXPECT_EQ(df->getir(fikir->kimlik)->eskizler().size(), 1u);
    // The record handed on is the file's as the sketches left it: the card shows it as it is.
    ASSERT_TRUE(gelen);
    EXPECT_EQ(gelen->kimlik, fikir->kimlik);
    EXPECT_EQ(gelen->veri.deger(), kr::json::oku(QDir(fikir->klasor).filePath("fikir.json")));
    const QStringList s = gunluk.satirlar();
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[1].endsWith("BİLGİ | Fikir oluşturuldu | " + fikir->kimlik + " · 1 eskiz"));
    EXPECT_TRUE(s[2].endsWith("UYARI | Eskiz eklenemedi | yok.png: Dosya bulunamadı: " + yok)) << s[2].toStdString();
    EXPECT_EQ(ekran->ileti->text(), "");
}

TEST_F(IlkEkranSinama, SifirlaVeVazgec)
{
    goster_etkinlestir();
    QSignalSpy vazgecilen(ekran.get(), &p::IlkEkran::vazgecildi);
    ekran->baslik->setText("x");
    ekran->anlatim->setPlainText("y");
    ekran->_ekle({resim("a.png")});
    ekran->ileti->setText("eski");
    ekran->kaydet_dugme->setFocus();
    ekran->sifirla(false);
    EXPECT_TRUE(ekran->baslik->text().isEmpty());
    EXPECT_TRUE(ekran->anlatim->toPlainText().isEmpty());
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_EQ(ekran->eskizler->count(), 0);
    EXPECT_TRUE(ekran->ileti->text().isEmpty());
    EXPECT_FALSE(ekran->vazgec->isVisible());
    EXPECT_TRUE(ekran->baslik->hasFocus());
    ekran->sifirla(true);
    EXPECT_TRUE(ekran->vazgec->isVisible());
    QTest::mouseClick(ekran->vazgec, Qt::LeftButton);
    EXPECT_EQ(vazgecilen.count(), 1);
    EXPECT_EQ(ekran->kaydet_dugme->objectName(), "birincil");
}

// Tab and Shift+Tab leave the note box for the boxes beside it, as they leave the title box;
// the note keeps what was typed. A keyboard sends Shift+Tab as Backtab.
TEST_F(IlkEkranSinama, SekmeNotKutusundanCikar)
{
    goster_etkinlestir();
    ekran->anlatim->setFocus();
    QTest::keyClicks(ekran->anlatim, "Bir not");
    QTest::keyClick(ekran->anlatim, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ekran->eskizler);
    QTest::keyClick(ekran->eskizler, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ekran->anlatim);
    QTest::keyClick(ekran->anlatim, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ekran->baslik);
    QTest::keyClick(ekran->baslik, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ekran->anlatim);
    QTest::keyClick(ekran->anlatim, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ekran->baslik);
    EXPECT_EQ(p::not_metni(ekran->anlatim), "Bir not");
}

TEST_F(IlkEkranSinama, PanoResmiNumaralanirHicbirDosyaEzilmez)
{
    goster_etkinlestir();
    // A file of that name in the shared temporary folder (another user's, or a link placed
    // there) is neither written nor read.
    const QString ortak = gecici.dosya("kiresta_pano_1.png");
    sinama::yaz(ortak, "başkasının");
    ekran->eskizler->setFocus();
    pano_resmi();
    yapistir();
    EXPECT_EQ(ekran->bekleyen, QStringList{pano(1)});
    EXPECT_EQ(QImage(pano(1)).size(), QSize(5, 4));
    ekran->_ekle({resim("a.png")});
    yapistir();
    EXPECT_EQ(ekran->bekleyen.last(), pano(3));
    EXPECT_EQ(sinama::oku(ortak), QByteArray("başkasının"));

    // The folder is the screen's own, in the temporary folder, for its owner alone.
    const QFileInfo klasor(ekran->pano_klasoru());
    EXPECT_EQ(klasor.absolutePath(), QFileInfo(gecici.yol()).absoluteFilePath());
    EXPECT_TRUE(klasor.fileName().startsWith("kiresta_pano-")) << klasor.fileName().toStdString();
#ifndef Q_OS_WIN
    EXPECT_EQ(klasor.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif

    // After a reset the numbering starts again, in a new folder.
    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    yapistir();
    EXPECT_EQ(ekran->bekleyen, QStringList{pano(1)});
    EXPECT_NE(ekran->pano_klasoru(), klasor.filePath());
}

TEST_F(IlkEkranSinama, PanoKlasoruKayittaSifirlamadaVazgecisteVeKapanistaGider)
{
    struct Durum {
        const char* ad;
        std::function<void()> yap;
    };
    const Durum tablo[] = {
        {"kaydet",
         [&] {
             ekran->baslik->setText("Kalem");
             const auto fikir = sinama::ilk_kaydet(*ekran);
             ASSERT_TRUE(fikir);
             // The idea has its own copy, under the clipboard file's name.
             const auto eskizler = df->getir(fikir->kimlik)->eskizler();
             ASSERT_EQ(eskizler.size(), 1u);
             EXPECT_EQ(eskizler[0]["ad"], "kiresta_pano_1.png");
             EXPECT_EQ(
                 QImage(QDir(fikir->klasor).filePath(QString::fromStdString(eskizler[0]["dosya"].get<std::string>())))
                     .size(),
                 QSize(5, 4));
         }},
        {"sifirla", [&] { ekran->sifirla(false); }},
        {"vazgeç", [&] { ekran->vazgec->click(); }},
        {"kapanış", [&] { ekran.reset(); }},
    };
    for (const auto& d : tablo) {
        SCOPED_TRACE(d.ad);
        if (!ekran) ekran = std::make_unique<p::IlkEkran>(df);
        ekran->sifirla(true);
        ekran->eskizler->setFocus();
        pano_resmi();
        yapistir();
        const QString klasor = ekran->pano_klasoru();
        ASSERT_TRUE(QFileInfo::exists(pano(1)));
        d.yap();
        EXPECT_FALSE(QFileInfo::exists(klasor));
        if (ekran) {
            EXPECT_TRUE(ekran->pano_klasoru().isEmpty());
        }
    }
    // A title the notebook refuses saves nothing: the pending picture stays with its folder.
    ekran = std::make_unique<p::IlkEkran>(df);
    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    yapistir();
    ekran->baslik->setText(" ");
    EXPECT_FALSE(sinama::ilk_kaydet(*ekran));
    EXPECT_TRUE(QFileInfo::exists(pano(1)));
    // Nothing else of the temporary folder went with them.
    EXPECT_EQ(QDir(gecici.yol()).entryList({"kiresta_pano*"}, QDir::AllEntries).size(), 1);
}

// A pasted picture is encoded off the GUI thread: its file joins the list when the encode
// ends, unless the new idea was reset or left meanwhile; nothing of it is left then, nor when
// the screen ends while it is encoded.
TEST_F(IlkEkranSinama, PanoResmiKodlanirkenEkranDegisir)
{
    struct Durum {
        const char* ad;
        std::function<void()> arada;  // while the encode is held
        bool eklenir;
    };
    const Durum tablo[] = {
        {"beklenir", [] {}, true},
        {"sifirla", [&] { ekran->sifirla(true); }, false},
        {"vazgeç", [&] { ekran->vazgec->click(); }, false},
    };
    for (const auto& d : tablo) {
        SCOPED_TRACE(d.ad);
        ekran->sifirla(true);
        ekran->eskizler->setFocus();
        sinama::TutulanKodlayici tutulan;
        ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
        pano_resmi();
        ekran->_yapistir();
        EXPECT_EQ(ekran->ileti->text(), "Panodaki resim ekleniyor…");
        QCoreApplication::processEvents();
        EXPECT_TRUE(ekran->bekleyen.isEmpty());
        d.arada();
        tutulan.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        EXPECT_EQ(ekran->ileti->text(), "");
        if (d.eklenir) {
            EXPECT_EQ(ekran->bekleyen, QStringList{pano(1)});
            EXPECT_EQ(QImage(pano(1)).size(), QSize(5, 4));
        } else {
            EXPECT_TRUE(ekran->bekleyen.isEmpty());
            EXPECT_TRUE(ekran->pano_klasoru().isEmpty());
            EXPECT_TRUE(pano_dosyalari_kalan().isEmpty());
        }
    }
    // The screen ends with the picture encoded or its delivery queued: it waits, and drops it.
    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    {
        sinama::TutulanKodlayici tutulan;
        ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
        ekran->_yapistir();
        tutulan.birak();
        ekran.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(pano_dosyalari_kalan().isEmpty());
}

// Three pictures pasted at once: two are encoded, the third waits its turn, and the message line
// says a picture is being prepared until the last has joined. A reset drops the one waiting.
TEST_F(IlkEkranSinama, UcYapistirmaSirayla)
{
    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    pano_resmi();
    {
        sinama::TutulanKodlayici tutulan;
        ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
        for (int i = 0; i < 3; ++i) ekran->_yapistir();
        EXPECT_EQ(ekran->png_kodlamalari().suren(), 3);
        EXPECT_EQ(ekran->png_kodlamalari().kodlanan(), 2);
        tutulan.birak();
        QStringList arada;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const bool bitti = ekran->png_kodlamalari().suren() == 0;
                if (!bitti) arada << ekran->ileti->text();
                return bitti;
            },
            sinama::KODLAMA_SINIRI_MS));
        arada.removeDuplicates();
        EXPECT_EQ(arada, QStringList{"Panodaki resim ekleniyor…"});
        EXPECT_EQ(ekran->ileti->text(), "");
        EXPECT_EQ(ekran->bekleyen.size(), 3);
    }
    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    sinama::TutulanKodlayici tutulan;
    ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
    for (int i = 0; i < 3; ++i) ekran->_yapistir();
    ekran->sifirla(true);
    EXPECT_EQ(ekran->png_kodlamalari().suren(), 2);
    tutulan.birak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_TRUE(pano_dosyalari_kalan().isEmpty());
}

// "Kaydet" while a picture is encoded: the idea is made once the picture has joined, with it.
// A picture refused when its encode ends stops that save; the red line says why.
TEST_F(IlkEkranSinama, KaydetKodlananResmiBekler)
{
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    {
        sinama::TutulanKodlayici tutulan;
        ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
        ekran->eskizler->setFocus();
        pano_resmi();
        ekran->_yapistir();
        ekran->baslik->setText("Kalem");
        EXPECT_FALSE(sinama::ilk_kaydet(*ekran));
        EXPECT_EQ(ekran->ileti->text(), "Panodaki resim ekleniyor…");
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(df->kok));
        EXPECT_EQ(kaydedilen.size(), 0);
        tutulan.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kaydedilen.size() == 1; }, sinama::KODLAMA_SINIRI_MS));
    }
    const auto fikir = df->getir(kaydedilen.at(0).at(0).toString());
    ASSERT_TRUE(fikir);
    EXPECT_EQ(fikir->baslik(), "Kalem");
    const auto eskizler = fikir->eskizler();
    ASSERT_EQ(eskizler.size(), 1u);
    EXPECT_EQ(eskizler[0]["ad"], "kiresta_pano_1.png");
    EXPECT_TRUE(pano_dosyalari_kalan().isEmpty());

    ekran->sifirla(true);
    ekran->eskizler->setFocus();
    sinama::TutulanKodlayici tutulan;
    ekran->png_kodlamalari().kodlayici = tutulan.kodlayici();
    QApplication::clipboard()->setImage(sinama::cok_baytli_pano_resmi());
    ekran->_yapistir();
    ekran->baslik->setText("Fırça");
    EXPECT_FALSE(sinama::ilk_kaydet(*ekran));
    tutulan.birak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
    EXPECT_EQ(ekran->ileti->text(), "Panodaki resim çok büyük (en çok 64 MB).");
    EXPECT_EQ(kaydedilen.size(), 1);
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_EQ(ekran->baslik->text(), "Fırça");
    EXPECT_EQ(df->fikirler().size(), 1);
}

TEST_F(IlkEkranSinama, CokBuyukPanoResmiReddedilir)
{
    goster_etkinlestir();
    ekran->eskizler->setFocus();
    // Above the pixel limit: refused before it is encoded.
    QApplication::clipboard()->setImage(QImage(7681, 4320, QImage::Format_Mono));
    yapistir();
    EXPECT_EQ(ekran->ileti->text(), "Panodaki resim çok büyük (en çok 33 megapiksel).");
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_TRUE(ekran->pano_klasoru().isEmpty());

    // Within it, but its PNG above the sketches' byte limit: nothing is written.
    QApplication::clipboard()->setImage(sinama::cok_baytli_pano_resmi());
    yapistir();
    EXPECT_EQ(ekran->ileti->text(), "Panodaki resim çok büyük (en çok 64 MB).");
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_TRUE(ekran->pano_klasoru().isEmpty());
    EXPECT_TRUE(pano_dosyalari_kalan().isEmpty());
}

TEST_F(IlkEkranSinama, YapistirmaOdagaGore)
{
    goster_etkinlestir();
    const QString a = resim("a.png");
    // Image files win whatever has the focus, through the text box's own Ctrl+V too.
    pano_dosyalari({a, kok.dosya("not.txt")});
    ekran->baslik->setFocus();
    QTest::keySequence(ekran->baslik, QKeySequence::Paste);
    EXPECT_EQ(ekran->bekleyen, QStringList{a});
    EXPECT_TRUE(ekran->baslik->text().isEmpty());
    ekran->anlatim->setFocus();
    QTest::keySequence(ekran->anlatim, QKeySequence::Paste);
    EXPECT_EQ(ekran->bekleyen, QStringList{a});
    EXPECT_TRUE(ekran->anlatim->toPlainText().isEmpty());

    // Image data with the note box focused pastes into the box: no temporary file.
    pano_resmi();
    yapistir();
    EXPECT_EQ(ekran->bekleyen, QStringList{a});
    EXPECT_TRUE(ekran->pano_klasoru().isEmpty());

    // Plain text goes into the focused box; with a button focused nothing happens.
    QApplication::clipboard()->setText("yapıştırılan");
    ekran->baslik->setFocus();
    QTest::keySequence(ekran->baslik, QKeySequence::Paste);
    EXPECT_EQ(ekran->baslik->text(), "yapıştırılan");
    ekran->kaydet_dugme->setFocus();
    yapistir();
    EXPECT_EQ(ekran->baslik->text(), "yapıştırılan");
    EXPECT_EQ(ekran->bekleyen, QStringList{a});
}

TEST_F(IlkEkranSinama, PanoResmiYazilamazsaEklenmez)
{
    const QString dosya = kok.dosya("dosya");
    sinama::yaz(dosya, "x");
    sinama::OrtamDegiskeni yanlis("TMPDIR", dosya.toUtf8());
    sinama::OrtamDegiskeni yanlis_win("TMP", dosya.toUtf8());
    pano_resmi();
    ekran->eskizler->setFocus();
    yapistir();
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_TRUE(ekran->ileti->text().startsWith("Panodaki resim kaydedilemedi: "))
        << ekran->ileti->text().toStdString();
}

TEST_F(IlkEkranSinama, FikirKlasoruYapilamazsaKirmiziSatir)
{
    // The notebook's root is a file: the folder cannot be made.
    sinama::yaz(df->kok, "dosya");
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    ekran->baslik->setText("Kalem");
    EXPECT_FALSE(sinama::ilk_kaydet(*ekran));
    EXPECT_EQ(kaydedilen.count(), 0);
    EXPECT_FALSE(ekran->ileti->text().isEmpty());
    EXPECT_EQ(gunluk.say("HATA | Fikir oluşturulamadı"), 1);
    EXPECT_EQ(ekran->baslik->text(), "Kalem");
}

// The card keeps its own 720 px, centred, where the window has room, and narrows with a
// narrower window; the screen scrolls up and down, never sideways, and the buttons and the
// red message below the scrolled part are in view without scrolling, in line with the card's
// boxes. No wrapped text is cut short.
TEST_F(IlkEkranSinama, KartEkranaSigar)
{
    ekran->setStyleSheet(p::STIL);
    auto* kaydirma = ekran->findChild<p::DikeyKaydirma*>();
    ASSERT_NE(kaydirma, nullptr);
    auto* kart = ekran->findChild<QFrame*>("kart");
    ASSERT_NE(kart, nullptr);
    QWidget* gorunen = kaydirma->viewport();
    ekran->resize(1100, 900);
    ekran->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ekran.get()));
    // Well within the page beside the side menu on a 1024 px screen (about 800 px).
    const int en_dar = ekran->minimumSizeHint().width();
    EXPECT_LE(en_dar, 600);
    for (const QSize boy : {QSize(1100, 900), QSize(en_dar, 420), QSize(600, 420)}) {
        ekran->resize(boy);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(ekran->size(), boy);
        if (boy.width() == 1100) {
            EXPECT_EQ(kart->width(), 720);
            const int sol = kart->mapTo(gorunen, QPoint()).x();
            EXPECT_LE(std::abs(sol - (gorunen->width() - sol - kart->width())), 1);
        } else {
            EXPECT_EQ(kart->width(), gorunen->width() - 80) << boy.width();
            EXPECT_TRUE(kaydirma->verticalScrollBar()->isVisible()) << boy.width();
        }
        EXPECT_FALSE(kaydirma->horizontalScrollBar()->isVisible()) << boy.width();
        for (auto* e : ekran->findChildren<QLabel*>()) {
            if (e->text().isEmpty()) continue;
            if (e->wordWrap()) {
                EXPECT_GE(e->height(), e->heightForWidth(e->width())) << boy.width() << " " << e->text().toStdString();
            } else {
                EXPECT_GE(e->width(), e->sizeHint().width()) << boy.width() << " " << e->text().toStdString();
            }
        }
        for (const QWidget* w : {static_cast<QWidget*>(ekran->vazgec), static_cast<QWidget*>(ekran->kaydet_dugme),
                                 static_cast<QWidget*>(ekran->ileti)}) {
            EXPECT_TRUE(sinama::butun_gorunur(w)) << boy.width() << " " << w->metaObject()->className();
            EXPECT_FALSE(kart->isAncestorOf(w));
        }
        // The row's right end under the boxes' right end.
        const int kutu_sagi = ekran->baslik->mapTo(ekran.get(), QPoint(ekran->baslik->width(), 0)).x();
        const int dugme_sagi = ekran->kaydet_dugme->mapTo(ekran.get(), QPoint(ekran->kaydet_dugme->width(), 0)).x();
        EXPECT_LE(std::abs(kutu_sagi - dugme_sagi), kaydirma->verticalScrollBar()->isVisible() ? 16 : 1) << boy.width();
    }
}

// "+ Yeni fikir" after the screen was scrolled down: the reset brings it back to its top,
// with the title box, which has the focus, in view.
TEST_F(IlkEkranSinama, SifirlaBasaKaydirir)
{
    ekran->setStyleSheet(p::STIL);
    auto* kaydirma = ekran->findChild<p::DikeyKaydirma*>();
    ASSERT_NE(kaydirma, nullptr);
    ekran->resize(700, 380);
    goster_etkinlestir();
    ASSERT_GT(sinama::en_alta_kaydir(kaydirma->verticalScrollBar()), 0);
    ekran->sifirla(true);
    EXPECT_EQ(sinama::kaydirma_yeri(kaydirma->verticalScrollBar()), 0);
    EXPECT_TRUE(sinama::butun_gorunur(ekran->baslik));
    EXPECT_TRUE(ekran->baslik->hasFocus());
}

TEST(IlkEkranSlogan, DuzMetinYaDaHic)
{
    sinama::GeciciKlasor veri;
    for (const auto& ad : {"birimler.json", "yonlendirme.json", "destekler.json"})
        QFile::copy(QDir(kr::veri::klasor()).filePath(ad), veri.dosya(ad));
    auto sicil = kr::json::oku(QDir(kr::veri::klasor()).filePath("aile.json"));
    auto df = std::make_shared<kr::defter::Defter>(veri.dosya("defter"));
    for (auto& u : sicil["urunler"])
        if (u["anahtar"] == "kiresta") u["slogan"]["tr"] = "<b>Fikir</b> & ürün";
    kr::json::yaz(veri.dosya("aile.json"), sicil);
    kr::veri::klasor_ayarla(veri.yol());
    {
        p::IlkEkran e(df);
        ASSERT_NE(e.slogan, nullptr);
        EXPECT_EQ(e.slogan->text(), "<b>Fikir</b> & ürün");
        EXPECT_EQ(e.slogan->textFormat(), Qt::PlainText);
    }
    for (auto& u : sicil["urunler"])
        if (u["anahtar"] == "kiresta") u.erase("slogan");
    kr::json::yaz(veri.dosya("aile.json"), sicil);
    kr::veri::klasor_ayarla(veri.yol());
    {
        p::IlkEkran e(df);
        EXPECT_EQ(e.slogan, nullptr);
    }
    kr::veri::klasor_ayarla({});
}

// The title box's larger type stays in the box: its right-click menu keeps the normal font.
TEST_F(IlkEkranSinama, BaslikMenusuOlaganYaziTipinde)
{
    ekran->ensurePolished();
    ekran->baslik->ensurePolished();
    EXPECT_EQ(ekran->baslik->font().pointSizeF(), 14);
    QLineEdit olagan;
    std::unique_ptr<QMenu> beklenen(olagan.createStandardContextMenu());
    std::unique_ptr<QMenu> menu(ekran->baslik->createStandardContextMenu());
    beklenen->ensurePolished();
    menu->ensurePolished();
    EXPECT_EQ(menu->font().pointSizeF(), beklenen->font().pointSizeF());
}

// While its save runs (the lock is its own, the sketches are being copied), the screen takes
// no typing, no added file and no paste: none of it would be in the idea the save makes, and
// the screen is reset when it lands.
TEST_F(IlkEkranSinama, KayitSurerkenYazilanVeEklenenAlinmaz)
{
    struct Tutan : p::Yurutucu {
        std::optional<kr::kilit::Is> is;
        void gonder(const QString&, kr::kilit::Is i) override { is = std::move(i); }
    } tutan;
    ekran->yurutucu = &tutan;
    goster_etkinlestir();
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    const QString resim = gecici.dosya("kroki.png");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(resim));
    ekran->baslik->setText("Raf");
    ekran->baslik->setFocus();
    ekran->kaydet();
    ASSERT_TRUE(tutan.is);
    QTest::keyClicks(ekran->baslik, " ve dolap");
    emit ekran->eskizler->birakildi({resim});
    EXPECT_EQ(ekran->baslik->text(), "Raf");
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    EXPECT_EQ(ekran->eskizler->count(), 0);
    // The job runs and lands: the screen takes input again for the next idea.
    if (tutan.is->hazirla) tutan.is->hazirla();
    const auto kilit = kr::kilit::Kilit::dene(df->kilit_yolu());
    ASSERT_TRUE(kilit);
    tutan.is->calis(kilit.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kaydedilen.size() == 1; }, 60000));
    EXPECT_EQ(df->getir(kaydedilen[0][0].toString())->baslik(), "Raf");
    EXPECT_FALSE(ekran->baslik->isReadOnly());
}

namespace {

// The lock file's thread, held: every job waits until the test runs it.
struct TutulanYurutucu : p::Yurutucu {
    std::vector<kr::kilit::Is> isler;
    void gonder(const QString&, kr::kilit::Is i) override { isler.push_back(std::move(i)); }
};

}  // namespace

// A second "Kaydet" and a Return while the save is on its way hand nothing more over: one idea
// is made. Meanwhile the boxes and "Kaydet" take nothing and look disabled, each keeping the
// focus it has, and the wait for another program's lock is said as a notice, not an error.
TEST_F(IlkEkranSinama, KayitYoldaykenIkinciKaydetTekFikir)
{
    TutulanYurutucu tutan;
    ekran->yurutucu = &tutan;
    ekran->setStyleSheet(p::STIL);
    goster_etkinlestir();
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    ekran->baslik->setText("Raf");
    ekran->baslik->setFocus();
    ekran->ensurePolished();
    const QColor yazi = ekran->baslik->palette().color(QPalette::Text);
    const QColor dugme = ekran->kaydet_dugme->palette().color(QPalette::ButtonText);
    ASSERT_NE(yazi, QColor(p::SOLUK));
    ASSERT_NE(dugme, QColor(p::SOLUK));

    QTest::keyClick(ekran->baslik, Qt::Key_Return);
    ASSERT_EQ(tutan.isler.size(), 1u);
    ASSERT_TRUE(ekran->kaydediliyor());
    // Taking nothing, and looking so, with the focus where it was.
    EXPECT_TRUE(ekran->baslik->isReadOnly());
    EXPECT_TRUE(ekran->anlatim->isReadOnly());
    EXPECT_TRUE(ekran->baslik->hasFocus());
    QTest::keyClick(ekran->baslik, Qt::Key_Return);
    QTest::mouseClick(ekran->kaydet_dugme, Qt::LeftButton);
    EXPECT_EQ(tutan.isler.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), ekran->kaydet_dugme);
    EXPECT_EQ(ekran->baslik->palette().color(QPalette::Text), QColor(p::SOLUK));
    EXPECT_EQ(ekran->anlatim->palette().color(QPalette::Text), QColor(p::SOLUK));
    EXPECT_EQ(ekran->kaydet_dugme->palette().color(QPalette::ButtonText), QColor(p::SOLUK));

    // Another program holds the lock: said muted, not in the error's red.
    tutan.isler[0].bekliyor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->kaydediliyor() && !ekran->yaziliyor(); }, 60000));
    EXPECT_EQ(ekran->ileti->text(), "Kaydedilmeyi bekliyor: fikir defterine başka bir program yazıyor…");
    ekran->ileti->ensurePolished();
    EXPECT_EQ(ekran->ileti->palette().color(ekran->ileti->foregroundRole()), QColor(p::SOLUK));
    QTest::mouseClick(ekran->kaydet_dugme, Qt::LeftButton);
    QTest::keyClick(ekran->baslik, Qt::Key_Return);
    EXPECT_EQ(tutan.isler.size(), 1u);

    // The lock comes: one idea, and the screen looks and takes input as before.
    if (tutan.isler[0].hazirla) tutan.isler[0].hazirla();
    {
        const auto kilit = kr::kilit::Kilit::dene(df->kilit_yolu());
        ASSERT_TRUE(kilit);
        tutan.isler[0].calis(kilit.get());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return kaydedilen.size() == 1; }, 60000));
    EXPECT_EQ(df->tara(QString()).toplam, 1);
    EXPECT_EQ(tutan.isler.size(), 1u);
    EXPECT_FALSE(ekran->baslik->isReadOnly());
    EXPECT_EQ(ekran->baslik->palette().color(QPalette::Text), yazi);
    EXPECT_EQ(ekran->kaydet_dugme->palette().color(QPalette::ButtonText), dugme);
    EXPECT_TRUE(ekran->ileti->text().isEmpty());
}

// While another program holds the notebook's lock the save waits: a paste adds nothing and
// starts no encode; "Vazgeç" asks, and "Evet" gives the new idea up, so that none is made,
// not even once the lock is free.
TEST_F(IlkEkranSinama, BekleyenKayittanVazgecilinceFikirOlmaz)
{
    QStringList sorulan;
    bool cevap = true;
    ekran->sor = sinama::soru_kaydi(sorulan, cevap);
    QSignalSpy vazgecilen(ekran.get(), &p::IlkEkran::vazgecildi);
    QSignalSpy kaydedilen(ekran.get(), &p::IlkEkran::kaydedildi);
    goster_etkinlestir();
    ASSERT_TRUE(QDir().mkpath(df->kok));
    auto kilit = sinama::defteri_kilitle(df->kok);
    ekran->baslik->setText("Raf");
    ekran->kaydet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ekran->kaydediliyor() && !ekran->yaziliyor(); }, sinama::KAYIT_SINIRI_MS));
    const QString bekliyor = ekran->ileti->text();
    ASSERT_TRUE(bekliyor.startsWith("Kaydedilmeyi bekliyor: ")) << bekliyor.toStdString();

    // A paste: neither the image files nor the picture on the clipboard are taken.
    pano_dosyalari({resim("kroki.png")});
    ekran->_yapistir();
    EXPECT_TRUE(ekran->bekleyen.isEmpty());
    ekran->eskizler->setFocus();
    pano_resmi();
    ekran->_yapistir();
    EXPECT_EQ(ekran->png_kodlamalari().suren(), 0);
    EXPECT_EQ(ekran->ileti->text(), bekliyor);
    EXPECT_TRUE(ekran->bekleyen.isEmpty());

    QTest::mouseClick(ekran->vazgec, Qt::LeftButton);
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Yeni fikir henüz kaydedilmedi: fikir defterine başka bir program yazıyor. Devam edilirse "
              "kaybolur. Yine de vazgeçilsin mi?");
    EXPECT_EQ(vazgecilen.size(), 1);
    EXPECT_FALSE(ekran->kaydediliyor());
    EXPECT_EQ(gunluk.say("UYARI | Kaydedilmeyi bekleyen yeni fikir bırakıldı"), 1);
    // The holder lets go: the job given up takes the lock and lets it go, writing nothing.
    kilit.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(kaydedilen.size(), 0);
    EXPECT_EQ(df->tara(QString()).toplam, 0);
    EXPECT_EQ(QDir(df->kok).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}
