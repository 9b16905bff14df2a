#include "fikir_karti_sinamasi.h"

#include "kr/kilit.h"
#include "kr/pencere/kart/urun_eylemleri.h"

#include <functional>
#include <utility>
#include <vector>

// --- sketches, checklist lines, links, products, handover files, address -------------------

namespace {

// A finder that finds the desktop records whose appid it holds (each program "installed"
// under /opt) and counts its calls, and a launcher that records its calls.
struct Programlar {
    QStringList kurulu;
    QString bozuk;  // the appid for which the finder raises
    QStringList sorulan;
    QList<QPair<QString, QStringList>> baslatilan;
    std::optional<QString> baslatma_hatasi;

    kr::kurulu::Bulucu bulucu()
    {
        return [this](const std::optional<Deger>& m) -> std::optional<kr::kurulu::Kurulu> {
            const QString appid = QString::fromStdString((*m)["appid"].get<std::string>());
            sorulan << appid;
            if (appid == bozuk) throw kr::DosyaHatasi("kayıt defteri okunamadı");
            if (!kurulu.contains(appid)) return std::nullopt;
            const QString exe = QString::fromStdString((*m)["exe"].get<std::string>());
            return kr::kurulu::Kurulu("/opt/" + appid, "1.0", "/opt/" + appid + "/" + exe, "HKLM");
        };
    }
    kr::kurulu::Acici acici()
    {
        return [this](const QString& exe, const QStringList& argumanlar) {
            if (baslatma_hatasi) throw kr::DosyaHatasi(*baslatma_hatasi);
            baslatilan.append({exe, argumanlar});
        };
    }
};

QString png(const QString& yol)
{
    QImage r(6, 4, QImage::Format_RGB32);
    r.fill(Qt::blue);
    r.save(yol);
    return yol;
}

}  // namespace

class KartEylemleriSinama : public FikirKartiSinama {
protected:
    Programlar programlar;
    sinama::Acicilar acicilar;
    QStringList sorular_soruldu;
    QList<bool> sor_cevaplari;  // answered in order; No when none is left
    QStringList istenen_adresler;
    QList<std::optional<QString>> adres_cevaplari;
    QList<QPair<QString, QString>> uyarilar;
    sinama::AdresAlici alici;  // what Qt's desktop services are asked to open
    // The product actions' timers, held: each fires when the test says (zamani_gecir).
    std::vector<std::pair<int, std::function<void()>>> zamanlar;

    void SetUp() override
    {
        kart = std::make_unique<p::FikirKarti>(df, yon, programlar.bulucu(), programlar.acici());
        kart->urunler->zamanla = [this](int ms, std::function<void()> f) { zamanlar.emplace_back(ms, std::move(f)); };
        kart->sor = [this](const QString& metin) {
            sorular_soruldu << metin;
            return !sor_cevaplari.isEmpty() && sor_cevaplari.takeFirst();
        };
        kart->adres_iste = [this](const QString& mevcut) -> std::optional<QString> {
            istenen_adresler << mevcut;
            return adres_cevaplari.isEmpty() ? std::nullopt : adres_cevaplari.takeFirst();
        };
        kart->uyari_goster = [this](const QString& b, const QString& m) { uyarilar.append({b, m}); };
        kart->dosya_sec = [] { return QStringList(); };
    }
    void TearDown() override
    {
        // Nothing handed to a lock file's thread outlives the test: a job left running would
        // write into the removed folder, or read the guidance data while the program ends.
        EXPECT_TRUE(hepsi_bitsin());
    }

    // Runs the events until nothing the card handed over waits or runs, nor any other job of
    // a lock file's thread (a picture pasted into an idea the card left, the settings' write),
    // and what they delivered has been handled.
    bool hepsi_bitsin()
    {
        const bool bitti =
            QTest::qWaitFor([&] { return (!kart || kart->bos()) && kr::kilit::bos(); }, sinama::KAYIT_SINIRI_MS);
        QCoreApplication::sendPostedEvents();
        return bitti;
    }

    // The clock past every timer set so far: each fires once, in the order set.
    void zamani_gecir()
    {
        for (auto z = std::exchange(zamanlar, {}); auto& [ms, f] : z) f();
    }
    // Runs the events until no save of the card is on its way: it landed, failed or waits
    // for another program's lock.
    bool yolda_kalmasin()
    {
        return QTest::qWaitFor([&] { return !kart->yolda(); }, sinama::KAYIT_SINIRI_MS);
    }

    // The checklist row of the item `kimlik`.
    const p::HazirlikSatiri& satir(const QString& kimlik) const
    {
        for (const auto& s : kart->hazirlik_satirlari)
            if (QString::fromStdString(s.madde["kimlik"].get<std::string>()) == kimlik) return s;
        ADD_FAILURE() << "satır yok: " << kimlik.toStdString();
        return kart->hazirlik_satirlari.front();
    }
    // The row's information line once the folders' listing asked last has come.
    QString bilgi(const QString& kimlik) const
    {
        if (!QTest::qWaitFor([&] { return !kart->hazirlik->sayiliyor(); }, sinama::KAYIT_SINIRI_MS))
            ADD_FAILURE() << "klasörler listelenmedi";
        return satir(kimlik).bilgi->text();
    }
    QString devir_dosyasi(const Fikir& f, const QString& urun) const
    {
        return QDir(f.klasor).filePath("devir/" + urun + ".json");
    }
    // Whether the status line says "Kaydedildi HH:mm" of a save that landed between `once`
    // (taken before it was handed over) and now: the minute may turn while it is on its way.
    ::testing::AssertionResult kaydedildi_der(const QTime& once) const
    {
        const QString metin = kart->durum->text();
        const QString bas = "Kaydedildi ";
        const QTime saat = QTime::fromString(metin.mid(bas.size()), "HH:mm");
        const QTime ilk(once.hour(), once.minute());
        const QTime simdi = QTime::currentTime();
        // Past midnight the stretch wraps round.
        const bool icinde = ilk <= simdi ? ilk <= saat && saat <= simdi : ilk <= saat || saat <= simdi;
        if (metin.startsWith(bas) && saat.isValid() && icinde) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "durum: " << metin.toStdString() << ", kayıt " << ilk.toString("HH:mm").toStdString() << " ile "
               << simdi.toString("HH:mm").toStdString() << " arasında";
    }
    static qsizetype eskiz_dosyalari(const Fikir& f)
    {
        return QDir(QDir(f.klasor).filePath("eskizler")).entryList(QDir::Files).size();
    }
    // The paste key's handler, then the events until its picture's encode has delivered and
    // the sketch's save has landed.
    void yapistir()
    {
        kart->_yapistir();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kart->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    }
    static QString satir_(const QString& urun) { return p::kacis(p::urun_satiri(urun)); }
    // The answer text that a handover file carries for question `soru`.
    static std::string cevap(const QString& dosya, const char* soru)
    {
        const Deger d = kr::json::oku(dosya);
        for (const auto& c : d.at("cevaplar"))
            if (c.at("soru") == soru) return c.at("metin").get<std::string>();
        return "<yok>";
    }
};

TEST_F(KartEylemleriSinama, HazirlikBilgiSatirlari)
{
    // Without an idea: the product line has no links, there is no folder line and no draft
    // count, but the draft link and the answer counts are there.
    kart->hazirlik->_hazirlik_goster(2);
    EXPECT_EQ(bilgi("ihtiyac-ozeti"), "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · 0 / 10 cevap dolu");
    EXPECT_EQ(bilgi("ihtiyac-butce"), satir_("dovrani") + "<br>0 / 2 cevap dolu");
    EXPECT_FALSE(satir("ihtiyac-kullanici").kutu->isChecked());
    EXPECT_TRUE(satir("ihtiyac-kullanici").kutu->toolTip().isEmpty());

    const Fikir a = fikir("A", Deger{{"asama", 2}, {"ihtiyac", {{"sorun", "dar"}, {"kullanici", "  "}}}});
    kart->goster(a);
    // The own product gets no product or folder line; the web product its two action links.
    EXPECT_EQ(bilgi("ihtiyac-ozeti"), "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · 1 / 10 cevap dolu");
    EXPECT_EQ(bilgi("ihtiyac-butce"),
              satir_("dovrani") +
                  " · <a href='ac:dovrani'>Aç</a> · <a href='hazirla:dovrani'>Aktarılacak dosyayı hazırla</a><br>"
                  "<a href=\"klasor:dovrani\">dovrani\\ klasörü</a><br>0 / 2 cevap dolu");
    // The counts follow the typing, before any save; blanks are no answer.
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "1 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanim_yeri"), "depo");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "2 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanici"), "ustalar");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "3 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanici"), " ");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "2 / 3 cevap dolu");

    // Drafts of the item's template count (another template's and Word's lock file do not).
    QDir(a.klasor).mkpath("belgeler");
    for (const char* ad :
         {"2026-01-02_ihtiyac_ozeti.docx", "2026-01-02_teklif_talebi.docx", "~$26-01-02_ihtiyac_ozeti.docx"})
        sinama::yaz(QDir(a.klasor).filePath(QString("belgeler/") + ad), "x");
    kart->hazirlik->_hazirlik_tazele();
    EXPECT_EQ(bilgi("ihtiyac-ozeti"),
              "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · "
              "<a href='klasor:belgeler'>belgeler\\ klasörü</a> (1 taslak) · 2 / 10 cevap dolu");

    // The product folder: missing, empty, three files with two of the product's labels.
    kart->asama_dugmeleri.at(3)->click();
    const QString cizim = satir_("belvani") + "<br><a href=\"klasor:belvani\">belvani\\ klasörü</a>";
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim);
    QDir(a.klasor).mkpath("belvani/alt");
    kart->hazirlik->_hazirlik_tazele();
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim + " (boş)");
    for (const char* ad : {"belvani/parca.STEP", "belvani/alt/govde.vbqa", "belvani/not.txt"})
        sinama::yaz(QDir(a.klasor).filePath(ad), "x");
    kart->hazirlik->_hazirlik_tazele();
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim + " (3 dosya) — 3B model var · STEP var");
    // An item with only links to outside pages shows them; one with nothing to say is hidden.
    EXPECT_EQ(bilgi("tasarim-tescil"), p::kopru_metni(yon->hazirlik(3)[2]["kopruler"]));
    kart->asama_dugmeleri.at(1)->click();
    EXPECT_EQ(bilgi("fikir-yaz"), "");
    EXPECT_TRUE(satir("fikir-yaz").bilgi->isHidden());
    EXPECT_FALSE(satir("fikir-benzer").bilgi->isHidden());
}

// The rows' folders are listed off the GUI thread, in one job for every row (a product that
// two rows name is walked once), on each show and each save that lands, and laid into the rows
// when they come; until then another idea's rows show the links alone. A listing for an idea
// no longer shown is dropped.
TEST_F(KartEylemleriSinama, KlasorSayilariArkadaListelenir)
{
    const Fikir a = fikir("A", Deger{{"asama", 4}});
    const Fikir b = fikir("B", Deger{{"asama", 4}});
    for (const char* ad : {"torendi/liste.csv", "torendi/alt/fiyat.csv", "galvoti/secim.txt"})
        sinama::yaz(QDir(a.klasor).filePath(ad), "x");
    QDir(b.klasor).mkpath("torendi");
    struct Tutan : p::Yurutucu {
        std::vector<kr::kilit::Is> isler;
        void gonder(const QString&, kr::kilit::Is is) override { isler.push_back(std::move(is)); }
        void bitir(std::size_t i)
        {
            isler[i].calis(nullptr);
            QCoreApplication::sendPostedEvents();
        }
    } tutan;
    kart->hazirlik->yurutucu = &tutan;
    const QString torendi = "<a href=\"klasor:torendi\">torendi\\ klasörü</a>";
    const QString galvoti = "<a href=\"klasor:galvoti\">galvoti\\ klasörü</a>";
    // The row's folder line now, without waiting for the listing.
    const auto simdi = [&](const QString& k) { return satir(k).bilgi->text().split("<br>").value(1); };

    kart->goster(a);
    int urunlu = 0;
    for (const auto& s : kart->hazirlik_satirlari) urunlu += s.kaynak->urun == "torendi" || s.kaynak->urun == "galvoti";
    ASSERT_EQ(urunlu, 3);
    ASSERT_EQ(tutan.isler.size(), 1u);
    EXPECT_TRUE(tutan.isler[0].kilitsiz);
    EXPECT_TRUE(kart->hazirlik->sayiliyor());
    EXPECT_EQ(simdi("malzeme-liste"), torendi);
    tutan.bitir(0);
    EXPECT_FALSE(kart->hazirlik->sayiliyor());
    EXPECT_EQ(simdi("malzeme-liste"), torendi + " (2 dosya)");
    EXPECT_EQ(simdi("malzeme-fiyat"), torendi + " (2 dosya)");
    EXPECT_EQ(simdi("malzeme-secim"), galvoti + " (1 dosya)");

    // Another idea: A's counts are not shown for it, nor is A's listing, begun before B came.
    kart->goster(a);
    ASSERT_EQ(tutan.isler.size(), 2u);
    ASSERT_TRUE(tutan.isler[1].bilet->basla());
    kart->goster(b);
    ASSERT_EQ(tutan.isler.size(), 3u);
    EXPECT_EQ(simdi("malzeme-liste"), torendi);
    tutan.bitir(1);
    EXPECT_EQ(simdi("malzeme-liste"), torendi);
    EXPECT_EQ(simdi("malzeme-secim"), galvoti);
    EXPECT_TRUE(kart->hazirlik->sayiliyor());
    tutan.bitir(2);
    EXPECT_EQ(simdi("malzeme-liste"), torendi + " (boş)");
    EXPECT_EQ(simdi("malzeme-secim"), galvoti);

    // A save that lands lists once more; the rows keep their counts till the new ones come.
    sinama::yaz(QDir(b.klasor).filePath("torendi/yeni.csv"), "x");
    sinama::duzenle(kart->baslik, "B2");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(tutan.isler.size(), 4u);
    EXPECT_EQ(simdi("malzeme-liste"), torendi + " (boş)");
    tutan.bitir(3);
    EXPECT_EQ(simdi("malzeme-liste"), torendi + " (1 dosya)");
    kart->hazirlik->yurutucu = &p::varsayilan_yurutucu();
}

TEST_F(KartEylemleriSinama, CevapTusuKlasorleriListelemez)
{
    const Fikir a = fikir("A", Deger{{"asama", 2}});
    QDir(a.klasor).mkpath("dovrani");
    kart->goster(a);
    const QString bos = "<a href=\"klasor:dovrani\">dovrani\\ klasörü</a> (boş)";
    const QString degistir = "adresi değiştir";
    ASSERT_TRUE(bilgi("ihtiyac-butce").contains(bos)) << bilgi("ihtiyac-butce").toStdString();
    ASSERT_FALSE(bilgi("ihtiyac-butce").contains(degistir));
    const long long listeleme = kart->hazirlik->listeleme_sayisi();
    // A file arrives in the product folder and another instance stores the management address,
    // both behind the card's back: keystrokes in an answer box recount the answers but read
    // neither the folder nor the settings again.
    sinama::yaz(QDir(a.klasor).filePath("dovrani/gelen.txt"), "x");
    kr::ayarlar::koy("dovrani_adresi", "https://firma.ornek.tr");
    sinama::duzenle(kart->cevaplar.at("butce"), "5000");
    sinama::duzenle(kart->cevaplar.at("sorun"), "dar");
    EXPECT_TRUE(bilgi("ihtiyac-butce").contains(bos));
    EXPECT_FALSE(bilgi("ihtiyac-butce").contains(degistir));
    EXPECT_TRUE(bilgi("ihtiyac-butce").endsWith("1 / 2 cevap dolu")) << bilgi("ihtiyac-butce").toStdString();
    EXPECT_EQ(kart->hazirlik->listeleme_sayisi(), listeleme);
    // The save lists it and reads the address, once, when it lands.
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(bilgi("ihtiyac-butce").contains("dovrani\\ klasörü</a> (1 dosya)"))
        << bilgi("ihtiyac-butce").toStdString();
    EXPECT_TRUE(bilgi("ihtiyac-butce").contains(degistir));
    EXPECT_EQ(kart->hazirlik->listeleme_sayisi(), listeleme + 1);
    // A tick and a stage click each list once, the immediate save after them included.
    satir("ihtiyac-butce").kutu->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kayit(a)["hazirlik"].contains("ihtiyac-butce"));
    EXPECT_EQ(kart->hazirlik->listeleme_sayisi(), listeleme + 2);
    kart->asama_dugmeleri.at(3)->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(kayit(a)["asama"], 3);
    EXPECT_EQ(kart->hazirlik->listeleme_sayisi(), listeleme + 3);
}

TEST_F(KartEylemleriSinama, HazirlikEtiketleriKendiLinkleriniAcmaz)
{
    // The labels hand every link to the card: with Qt opening them itself the draft and
    // folder links would never arrive.
    kart->goster(fikir("A", Deger{{"asama", 2}}));
    QDesktopServices::setUrlHandler("taslak", &alici, "ac");
    kart->resize(900, 700);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    QLabel* etiket = satir("ihtiyac-ozeti").bilgi;
    kart->ensureWidgetVisible(etiket);
    QApplication::processEvents();
    // The line starts with the draft link: a click just right of the indent lands on it.
    const QPoint yer(etiket->contentsMargins().left() + 6, etiket->height() / 2);
    QTest::mouseClick(etiket, Qt::LeftButton, {}, yer);
    QDesktopServices::unsetUrlHandler("taslak");
    EXPECT_TRUE(alici.adresler.isEmpty());
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturuldu: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(acicilar.belgeler.size(), 1);
}

TEST_F(KartEylemleriSinama, UrunBaglantilariVeYoklama)
{
    programlar.kurulu = {"Velmora.Belvani", "Velmora.Galvoti", "Velmora.Kiresta"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    // Two items of galvoti, one of belvani: one question each.
    EXPECT_EQ(programlar.sorulan, (QStringList{"Velmora.Galvoti", "Velmora.Belvani"}));
    EXPECT_EQ(kart->hazirlik->_kurulular.anahtarlar(), (std::vector<QString>{"galvoti", "belvani"}));
    EXPECT_EQ(kart->hazirlik->_urun_baglantilari("belvani"), QStringList{"<a href=\"ac:belvani\">Aç</a>"});
    EXPECT_TRUE(bilgi("prototip-yap").startsWith(satir_("belvani") + " · <a href=\"ac:belvani\">Aç</a><br>"));
    // Not probed, not found, or not a product that takes a handover file: no links.
    EXPECT_TRUE(kart->hazirlik->_urun_baglantilari("torendi").isEmpty());
    kart->hazirlik->_kurulular.ekle("kiresta", kart->hazirlik->_kurulular.at("belvani"));
    EXPECT_TRUE(kart->hazirlik->_urun_baglantilari("kiresta").isEmpty());
    programlar.kurulu.removeAll("Velmora.Belvani");
    programlar.sorulan.clear();
    kart->hazirlik->_kurulu_yokla();
    EXPECT_EQ(programlar.sorulan.size(), 2);
    EXPECT_TRUE(kart->hazirlik->_urun_baglantilari("belvani").isEmpty());
    EXPECT_FALSE(kart->hazirlik->_kurulular.contains("kiresta"));

    // A stage whose products have no desktop record asks nothing, the own program is asked
    // for; a finder that fails for one product is logged and the others are still asked.
    programlar.sorulan.clear();
    kart->asama_dugmeleri.at(2)->click();
    EXPECT_EQ(programlar.sorulan, QStringList{"Velmora.Kiresta"});

    // The web product, which stage 2 names: its two links whether or not an address is
    // stored; with one (read with the folders, on their listing's worker: a read of the
    // settings file), the address can be changed.
    const QStringList dovrani{"<a href='ac:dovrani'>Aç</a>",
                              "<a href='hazirla:dovrani'>Aktarılacak dosyayı hazırla</a>"};
    EXPECT_EQ(kart->hazirlik->_urun_baglantilari("dovrani"), dovrani);
    kr::ayarlar::koy("dovrani_adresi", "https://firma.ornek.tr");
    kart->hazirlik->_hazirlik_tazele();
    EXPECT_EQ(kart->hazirlik->_urun_baglantilari("dovrani"), dovrani);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kart->hazirlik->sayiliyor(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(kart->hazirlik->_urun_baglantilari("dovrani"),
              (QStringList{dovrani[0] + " (<a href='adres:dovrani'>adresi değiştir</a>)", dovrani[1]}));

    programlar.bozuk = "Velmora.Perundi";
    programlar.kurulu << "Velmora.Torendi";
    kart->asama_dugmeleri.at(6)->click();
    EXPECT_EQ(gunluk.say("HATA | Kurulu program yoklanamadı"), 1);
    EXPECT_TRUE(gunluk.icerir("kayıt defteri okunamadı"));
    ASSERT_TRUE(kart->hazirlik->_kurulular.contains("perundi"));
    EXPECT_FALSE(kart->hazirlik->_kurulular.at("perundi"));
    EXPECT_TRUE(kart->hazirlik->_kurulular.at("torendi"));
    // The program becoming active again asks again.
    programlar.sorulan.clear();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(programlar.sorulan, (QStringList{"Velmora.Perundi", "Velmora.Torendi"}));
    // A stage without items leaves nothing.
    kart->hazirlik->_hazirlik_goster(std::nullopt);
    EXPECT_TRUE(kart->hazirlik->_kurulular.empty());
}

TEST_F(KartEylemleriSinama, BaglantiDilbilgisi)
{
    // With no idea on show the idea's links do nothing at all.
    for (const char* hedef : {"taslak:ihtiyac_ozeti", "klasor:belgeler", "ac:dovrani", "hazirla:dovrani", "ac"})
        kart->hazirlik->_baglanti(hedef);
    EXPECT_FALSE(QDir(df->kok).exists());
    EXPECT_TRUE(istenen_adresler.isEmpty());
    EXPECT_TRUE(kart->durum->text().isEmpty());

    const Fikir a = fikir("A", Deger{{"asama", 2}});
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // "taslak:" with nothing after it reaches the draft writer as it is, which refuses it.
    kart->hazirlik->_baglanti("taslak:");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturulamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Taslak oluşturulamadı | " + a.kimlik + " · "), 1);
    EXPECT_FALSE(QDir(a.klasor).exists("belgeler"));
    EXPECT_EQ(degisen.size(), 1);  // the idea was saved first
    // "ac" alone: the save, then no program to open.
    kart->durum->clear();
    const QTime once = QTime::currentTime();
    kart->hazirlik->_baglanti("ac");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_TRUE(kaydedildi_der(once));
    EXPECT_TRUE(programlar.baslatilan.isEmpty());

    // Sub-folders: the sketch folder is the notebook's own, a path is no name.
    for (const char* hedef : {"klasor:eskizler", "klasor:../disari", "klasor:"}) {
        kart->hazirlik->_baglanti(hedef);
        EXPECT_TRUE(kart->durum->text().startsWith("Klasör açılamadı: Geçersiz alt klasör adı: ")) << hedef;
    }
    EXPECT_EQ(gunluk.say("HATA | Ürün klasörü açılamadı | " + a.kimlik), 3);
    EXPECT_TRUE(acicilar.klasorler.isEmpty());
    kart->hazirlik->_baglanti("klasor:belgeler");
    const QString belgeler = QDir::toNativeSeparators(QDir(a.klasor).filePath("belgeler"));
    EXPECT_TRUE(QFileInfo(belgeler).isDir());
    EXPECT_EQ(acicilar.klasorler, QStringList{belgeler});
    EXPECT_EQ(gunluk.say("BİLGİ | Ürün klasörü açıldı | " + a.kimlik + " · belgeler"), 1);
    // A product folder made by its link shows as empty at once.
    kart->hazirlik->_baglanti("klasor:dovrani");
    EXPECT_TRUE(bilgi("ihtiyac-butce").contains("dovrani\\ klasörü</a> (boş)"));

    // Other targets are web addresses of the data, opened through the one web gate: only http
    // and https ones reach the desktop.
    kart->hazirlik->_baglanti("https://www.turkpatent.gov.tr/arastirma?q=a&b=c");
    kart->hazirlik->_baglanti(" http://ornek.tr ");
    kart->hazirlik->_baglanti("file:///etc/passwd");
    kart->hazirlik->_baglanti("ms-settings:privacy");
    kart->hazirlik->_baglanti("https://");
    EXPECT_EQ(acicilar.adresler, (QStringList{"https://www.turkpatent.gov.tr/arastirma?q=a&b=c", "http://ornek.tr"}));
    for (const char* hedef : {"file:///etc/passwd", "ms-settings:privacy", "https://"})
        EXPECT_EQ(gunluk.say(QString("UYARI | Bağlantı açılmadı | ") + hedef), 1) << hedef;
}

TEST(HazirlikListesi, HedeflerTekListedenYazilipOkunur)
{
    using p::Fiil;
    // What the rows write is what the router reads back, verb and argument alike.
    for (const auto& [fiil, yazi] : std::vector<std::pair<Fiil, QString>>{{Fiil::Taslak, "taslak:ihtiyac_ozeti"},
                                                                          {Fiil::Ac, "ac:dovrani"},
                                                                          {Fiil::Hazirla, "hazirla:dovrani"},
                                                                          {Fiil::Adres, "adres:dovrani"},
                                                                          {Fiil::Klasor, "klasor:belgeler"}}) {
        const QString arguman = yazi.mid(yazi.indexOf(':') + 1);
        EXPECT_EQ(p::hedef_yaz(fiil, arguman), yazi);
        const std::optional<p::Hedef> h = p::hedef_coz(yazi);
        ASSERT_TRUE(h) << yazi.toStdString();
        EXPECT_EQ(h->fiil, fiil) << yazi.toStdString();
        EXPECT_EQ(h->arguman, arguman);
    }
    // The argument is all after the first colon; "ac" alone is the verb with no argument, while
    // "taslak" and "klasor" alone, like any other scheme, are web addresses.
    EXPECT_EQ(p::hedef_coz("taslak:a:b")->arguman, "a:b");
    ASSERT_TRUE(p::hedef_coz("ac"));
    EXPECT_TRUE(p::hedef_coz("ac")->arguman.isEmpty());
    for (const char* web : {"taslak", "klasor", "https://ornek.tr", "file:///etc/passwd", "Ac:dovrani", ""})
        EXPECT_FALSE(p::hedef_coz(web)) << web;
}

TEST_F(KartEylemleriSinama, MasaustuUrunuAc)
{
    programlar.kurulu = {"Velmora.Belvani", "Velmora.Galvoti"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "ekranda kalan");

    // With a project option: the product's folder is made and the program gets exactly the
    // option and the idea's folder, once the save and the handover file have landed.
    kart->hazirlik->_baglanti("ac:belvani");
    EXPECT_TRUE(programlar.baslatilan.isEmpty());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(programlar.baslatilan.size(), 1);
    EXPECT_EQ(programlar.baslatilan[0].first, "/opt/Velmora.Belvani/VelmoraBelvani.exe");
    EXPECT_EQ(programlar.baslatilan[0].second, (QStringList{"--proje", a.klasor}));
    EXPECT_TRUE(QFileInfo(QDir(a.klasor).filePath("belvani")).isDir());
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "ekranda kalan");
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "ekranda kalan");
    EXPECT_EQ(kart->durum->text(),
              kr::aile::urun_adi("belvani") + " açıldı (fikrin klasörüyle) · devir notu devir\\belvani.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı | belvani · " + a.kimlik + " · fikrin klasörüyle"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · belvani"), 1);
    // The file now exists, so the row counts it.
    EXPECT_TRUE(bilgi("prototip-yap").contains("belvani\\ klasörü</a> (boş)"));

    // Without one: no arguments, no folder.
    kart->hazirlik->_baglanti("ac:galvoti");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(programlar.baslatilan.size(), 2);
    EXPECT_EQ(programlar.baslatilan[1].second, QStringList{});
    EXPECT_FALSE(QDir(a.klasor).exists("galvoti"));
    EXPECT_EQ(kart->durum->text(), kr::aile::urun_adi("galvoti") + " açıldı · devir notu devir\\galvoti.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı | galvoti · " + a.kimlik), 1);

    // A program the last probe did not find: only the save.
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->hazirlik->_baglanti("ac:torendi");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(programlar.baslatilan.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "torendi")));

    // A start that fails: a warning box, the log, and the status as the save left it.
    programlar.baslatma_hatasi = "Dosya bulunamadı: '/opt/Velmora.Galvoti/VelmoraGalvoti.exe'";
    const QTime once = QTime::currentTime();
    kart->hazirlik->_baglanti("ac:galvoti");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(uyarilar.size(), 1);
    EXPECT_EQ(uyarilar[0].first, kr::AD);
    EXPECT_EQ(uyarilar[0].second, kr::aile::urun_adi("galvoti") + " açılamadı:\n" + *programlar.baslatma_hatasi);
    EXPECT_EQ(gunluk.say("HATA | Program açılamadı | galvoti"), 1);
    EXPECT_TRUE(kaydedildi_der(once));
}

TEST_F(KartEylemleriSinama, YonetimAdresi)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    // Cancelled: only the save; no handover file, no browser.
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(istenen_adresler, QStringList{""});
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "dovrani")));
    EXPECT_TRUE(acicilar.adresler.isEmpty());

    // Refused: said so, nothing stored.
    adres_cevaplari = {QString("firma.ornek.tr")};
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text(), "Adres http:// ya da https:// ile başlamalı.");
    EXPECT_FALSE(QFileInfo::exists(kr::ayarlar::yol()));
    EXPECT_TRUE(acicilar.adresler.isEmpty());

    // Stored trimmed on the settings' thread, the browser opens it, the status names the file
    // to upload.
    adres_cevaplari = {QString("  https://firma.ornek.tr/yonetim  ")};
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_EQ(kr::ayarlar::oku(), (Deger{{"dovrani_adresi", "https://firma.ornek.tr/yonetim"}}));
    EXPECT_EQ(acicilar.adresler, QStringList{"https://firma.ornek.tr/yonetim"});
    EXPECT_TRUE(QFileInfo::exists(devir_dosyasi(a, "dovrani")));
    EXPECT_EQ(kart->durum->text(), "Yüklenecek dosya: devir\\dovrani.json (Fırsatlar ▸ KIRESTA devrini al)");
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI adresi girildi"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI açıldı | " + a.kimlik), 1);
    EXPECT_FALSE(gunluk.icerir("firma.ornek.tr"));
    EXPECT_TRUE(bilgi("pazar-yonetim").contains("adresi değiştir"));
    // The second time: no question.
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(istenen_adresler.size(), 3);
    EXPECT_EQ(acicilar.adresler.size(), 2);

    // Changing it offers the stored one; cancelling keeps it, a new one replaces it.
    kart->hazirlik->_baglanti("adres:dovrani");
    EXPECT_EQ(istenen_adresler.last(), "https://firma.ornek.tr/yonetim");
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), "https://firma.ornek.tr/yonetim");
    adres_cevaplari = {QString("http://yeni.ornek.tr")};
    kart->hazirlik->_baglanti("adres:dovrani");
    // Used at once, said when its write has ended.
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), "http://yeni.ornek.tr");
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_EQ(kart->durum->text(), "Adres saklandı.");
    EXPECT_EQ(kr::ayarlar::oku()["dovrani_adresi"], "http://yeni.ornek.tr");
    // Only the web product has an address.
    kart->hazirlik->_baglanti("adres:belvani");
    EXPECT_EQ(istenen_adresler.size(), 5);

    // A stored value that is no web address is asked for again, never opened.
    for (const Deger& elle : {Deger("file:///etc/passwd"), Deger(5)}) {
        kr::ayarlar::koy("dovrani_adresi", elle);
        acicilar.adresler.clear();
        adres_cevaplari = {std::nullopt};
        kart->hazirlik->_baglanti("ac:dovrani");
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(istenen_adresler.last(), elle.is_string() ? "file:///etc/passwd" : "") << elle.dump();
        EXPECT_TRUE(acicilar.adresler.isEmpty());
    }
    EXPECT_EQ(istenen_adresler.size(), 7);
}

TEST_F(KartEylemleriSinama, AdresSaklanamazsa)
{
    sinama::yaz(kok.dosya("engel"), "bir dosya, klasör değil");
    sinama::OrtamDegiskeni engel("VQ_KIRESTA_AYAR", kok.dosya("engel/ayarlar.json").toUtf8());
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    // Changing it: the failure stays on the status line once the write has ended, and the
    // links are as before.
    adres_cevaplari = {QString("https://firma.ornek.tr")};
    kart->hazirlik->_baglanti("adres:dovrani");
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_TRUE(kart->durum->text().startsWith("Adres saklanamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | DOVRANI adresi saklanamadı"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI adresi girildi"), 1);
    EXPECT_FALSE(bilgi("pazar-yonetim").contains("adresi değiştir"));
    // "Aç": the typed address is used this time, and asked for again the next. The store's
    // failure is said first: the notebook is held meanwhile, so the save and the handover
    // file land after it, and the file to upload is what the status line says last. The
    // bound of the wait for the file is held, never past: the browser opens when it lands.
    adres_cevaplari = {QString("https://firma.ornek.tr")};
    {
        const auto kilit = sinama::defteri_kilitle(df->kok);
        kart->hazirlik->_baglanti("ac:dovrani");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return kart->kilit_bekleniyor() && gunluk.say("HATA | DOVRANI adresi saklanamadı") == 2; },
            sinama::KAYIT_SINIRI_MS));
        EXPECT_TRUE(acicilar.adresler.isEmpty());
        ASSERT_EQ(zamanlar.size(), 1u);
        EXPECT_EQ(zamanlar[0].first, p::AC_BEKLEMESI_MS);
    }
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_EQ(acicilar.adresler, QStringList{"https://firma.ornek.tr"});
    EXPECT_EQ(kart->durum->text(), "Yüklenecek dosya: devir\\dovrani.json (Fırsatlar ▸ KIRESTA devrini al)");
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(istenen_adresler.size(), 3);
}

// "Aç" goes on whatever its save's outcome: the handover file is written from the record on
// the card, and the program starts (the browser opens) with it; without it when that write
// fails too, the success text then in place of the failure's. "hazırla" writes its file too.
TEST_F(KartEylemleriSinama, AcKaydedilemeseDeSurer)
{
    programlar.kurulu = {"Velmora.Belvani", "Velmora.Galvoti"};
    // Another program left the title empty: the notebook refuses every save of the idea.
    const Fikir a = elle_yazilmis("Raf", R"({"baslik": "", "asama": 5})");
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "ekranda kalan");
    kart->hazirlik->_baglanti("ac:belvani");
    ASSERT_TRUE(yolda_kalmasin());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(kart->kayit()->durum(), p::FikirKaydi::Durum::Basarisiz);
    ASSERT_EQ(programlar.baslatilan.size(), 1);
    EXPECT_EQ(programlar.baslatilan[0].second, (QStringList{"--proje", a.klasor}));
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "ekranda kalan");
    EXPECT_EQ(kart->durum->text(),
              kr::aile::urun_adi("belvani") + " açıldı (fikrin klasörüyle) · devir notu devir\\belvani.json");
    kart->hazirlik->_baglanti("hazirla:dovrani");
    ASSERT_TRUE(yolda_kalmasin());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(cevap(devir_dosyasi(a, "dovrani"), "sorun"), "ekranda kalan");
    EXPECT_EQ(acicilar.klasorler, QStringList{QDir::toNativeSeparators(QDir(a.klasor).filePath("devir"))});

    // The idea's folder gone: neither the save nor the handover file is written, and the
    // program starts all the same; the browser opens the stored address.
    const Fikir b = fikir("Tabure", Deger{{"asama", 5}});
    kart->goster(b);
    ASSERT_TRUE(QDir().rename(b.klasor, b.klasor + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "kayıp");
    kart->hazirlik->_baglanti("ac:galvoti");
    ASSERT_TRUE(yolda_kalmasin());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(programlar.baslatilan.size(), 2);
    EXPECT_EQ(programlar.baslatilan[1].first, "/opt/Velmora.Galvoti/VelmoraGalvoti.exe");
    EXPECT_EQ(kart->durum->text(), kr::aile::urun_adi("galvoti") + " açıldı");
    EXPECT_EQ(gunluk.say("HATA | Devir dosyası yazılamadı | " + b.kimlik + " · galvoti"), 1);
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + b.kimlik), 1);
    kr::ayarlar::koy("dovrani_adresi", "https://firma.ornek.tr");
    kart->hazirlik->_baglanti("ac:dovrani");
    ASSERT_TRUE(yolda_kalmasin());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(acicilar.adresler, QStringList{"https://firma.ornek.tr"});
    EXPECT_TRUE(kart->durum->text().startsWith("Devir dosyası yazılamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI açıldı | " + b.kimlik), 1);
    // Nothing made the idea's folder anew around the handover file.
    EXPECT_FALSE(QFileInfo::exists(b.klasor));
    ASSERT_TRUE(QDir().rename(b.klasor + "-gecici", b.klasor));
    // Both ideas' saves stay failed: the card goes with them.
    kart.reset();
}

// Another program holds the notebook's lock: "Aç" waits for its handover file until its bound
// has passed, then starts the program (opens the browser) without it and says the file waits;
// the file lands when the lock comes, and the status line names it then.
TEST_F(KartEylemleriSinama, AcKilitBeklenirkenSuresiDolunca)
{
    programlar.kurulu = {"Velmora.Belvani"};
    kr::ayarlar::koy("dovrani_adresi", "https://firma.ornek.tr");
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "kilitliyken");
    struct Durum {
        const char* urun;
        std::function<qsizetype()> acilan;
        QString bekliyor;
    };
    const QString devir_bekliyor = " · devir dosyası bekliyor: fikir defterine başka bir program yazıyor…";
    const std::vector<Durum> durumlar{
        {"belvani", [&] { return programlar.baslatilan.size(); },
         kr::aile::urun_adi("belvani") + " açıldı (fikrin klasörüyle)" + devir_bekliyor},
        {"dovrani", [&] { return acicilar.adresler.size(); },
         kr::aile::urun_adi("dovrani") + " açıldı" + devir_bekliyor},
    };
    for (const Durum& d : durumlar) {
        const QString urun = d.urun;
        auto kilit = sinama::defteri_kilitle(df->kok);
        kart->hazirlik->_baglanti("ac:" + urun);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kart->kilit_bekleniyor(); }, sinama::KAYIT_SINIRI_MS)) << d.urun;
        EXPECT_EQ(d.acilan(), 0) << d.urun;
        ASSERT_EQ(zamanlar.size(), 1u) << d.urun;
        EXPECT_EQ(zamanlar[0].first, p::AC_BEKLEMESI_MS);
        zamani_gecir();
        EXPECT_EQ(d.acilan(), 1) << d.urun;
        EXPECT_EQ(kart->durum->text(), d.bekliyor) << d.urun;
        EXPECT_EQ(gunluk.say("UYARI | Devir dosyası beklenmeden açıldı | " + a.kimlik + " · " + urun), 1);
        EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, urun))) << d.urun;
        // The lock free: the save and the file land, and nothing starts again.
        kilit.reset();
        ASSERT_TRUE(hepsi_bitsin());
        EXPECT_EQ(kart->durum->text(), "Devir dosyası yazıldı: devir\\" + urun + ".json") << d.urun;
        EXPECT_EQ(cevap(devir_dosyasi(a, urun), "sorun"), "kilitliyken") << d.urun;
        EXPECT_EQ(d.acilan(), 1) << d.urun;
    }
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "kilitliyken");
    EXPECT_EQ(programlar.baslatilan[0].second, (QStringList{"--proje", a.klasor}));
}

// A handover file only slow to come (its save held on the card's runner, no other program
// holding the lock): "Aç" does not open the product without it once the wait passes, nor says
// another program writes; it opens once, with the file, when the file lands.
TEST_F(KartEylemleriSinama, AcYavasDevirDosyasiniBekler)
{
    programlar.kurulu = {"Velmora.Belvani"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    struct Tutan : p::Yurutucu {
        std::vector<kr::kilit::Is> isler;
        void gonder(const QString&, kr::kilit::Is is) override { isler.push_back(std::move(is)); }
    } tutan;
    kart->yurutucu = &tutan;
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "yavaş disk");
    kart->hazirlik->_baglanti("ac:belvani");
    ASSERT_FALSE(tutan.isler.empty());
    ASSERT_EQ(zamanlar.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        zamani_gecir();
        EXPECT_TRUE(programlar.baslatilan.empty());
        EXPECT_FALSE(kart->durum->text().contains("başka bir program")) << kart->durum->text().toStdString();
    }
    EXPECT_EQ(gunluk.say("UYARI | Devir dosyası beklenmeden açıldı | " + a.kimlik + " · belvani"), 0);
    // The jobs run, in their order, as the lock file's thread would run them.
    for (std::size_t i = 0; i < tutan.isler.size(); ++i) {
        kr::kilit::Is is = std::move(tutan.isler[i]);
        auto k = kr::kilit::Kilit::dene(df->kilit_yolu());
        ASSERT_TRUE(k);
        is.calis(k.get());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return programlar.baslatilan.size() == 1; }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "yavaş disk");
    zamani_gecir();
    EXPECT_EQ(programlar.baslatilan.size(), 1u);
    kart->yurutucu = &p::varsayilan_yurutucu();
}

// The management address handed to the settings' write still waits for another process's
// lock on them when the program ends: the end gives it up, and says so in the log.
TEST_F(KartEylemleriSinama, BekleyenAdresProgramBitinceGunluge)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    kr::ayarlar::klasoru_hazirla();
    auto baskasi = kr::kilit::Kilit::dene(kr::ayarlar::kilit_yolu());
    ASSERT_TRUE(baskasi);
    adres_cevaplari = {QString("https://firma.ornek.tr")};
    kart->hazirlik->_baglanti("adres:dovrani");
    ASSERT_TRUE(QTest::qWaitFor([&] { return kart->urunler->adres_bekliyor(); }, sinama::KAYIT_SINIRI_MS));
    kart.reset();
    kr::kilit::bitir(std::chrono::milliseconds(0));
    EXPECT_EQ(gunluk.say("UYARI | Saklanamayan yönetim sistemi adresi bırakıldı"), 1);
    // Nothing writes it once the holder lets go: the thread that waited lets the lock go to
    // the next taker untouched.
    baskasi.reset();
    {
        const kr::kilit::Kilit sonraki(kr::ayarlar::kilit_yolu(), std::chrono::minutes(10));
    }
    EXPECT_FALSE(kr::ayarlar::oku().contains("dovrani_adresi"));
}

// A Word draft that cannot be written says so on the status line, and the failure of the save
// it handed over, which lands after it, leaves that there (the log has both).
TEST_F(KartEylemleriSinama, TaslakYazilamazsaDurumSatirindaKalir)
{
    const Fikir a = fikir("Raf", Deger{{"asama", 2}});
    kart->goster(a);
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "Ağır kutular");
    kart->hazirlik->_baglanti("taslak:ihtiyac_ozeti");
    const QString metin = kart->durum->text();
    EXPECT_TRUE(metin.startsWith("Taslak oluşturulamadı: ")) << metin.toStdString();
    ASSERT_TRUE(yolda_kalmasin());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(kart->kayit()->durum(), p::FikirKaydi::Durum::Basarisiz);
    EXPECT_EQ(kart->durum->text(), metin);
    EXPECT_EQ(gunluk.say("HATA | Taslak oluşturulamadı | " + a.kimlik + " · ihtiyac_ozeti"), 1);
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + a.kimlik), 1);
    EXPECT_TRUE(acicilar.belgeler.isEmpty());
    // Nothing made the idea's folder anew around the draft.
    EXPECT_FALSE(QFileInfo::exists(a.klasor));
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
    kart->kaydet();
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "Ağır kutular");
}

TEST_F(KartEylemleriSinama, DevirDosyasiHazirla)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    const QString devir = QDir::toNativeSeparators(QDir(a.klasor).filePath("devir"));
    kart->hazirlik->_baglanti("hazirla:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(acicilar.klasorler, QStringList{devir});
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · dovrani"), 1);
    // Again without edits: found up to date and left as it is, the folder opened again.
    const QByteArray once = sinama::oku(devir_dosyasi(a, "dovrani"));
    const QDateTime zaman = QFileInfo(devir_dosyasi(a, "dovrani")).lastModified();
    kart->hazirlik->_baglanti("hazirla:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(acicilar.klasorler, (QStringList{devir, devir}));
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası güncel | " + a.kimlik + " · dovrani"), 1);
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), once);
    EXPECT_EQ(QFileInfo(devir_dosyasi(a, "dovrani")).lastModified(), zaman);
    // A product that takes no handover file.
    kart->hazirlik->_baglanti("hazirla:kiresta");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text(), "Devir dosyası yazılamadı: Devir dosyası olmayan ürün: 'kiresta'");
    EXPECT_EQ(gunluk.say("HATA | Devir dosyası yazılamadı | " + a.kimlik + " · kiresta"), 1);
    EXPECT_EQ(acicilar.klasorler.size(), 2);
}

TEST_F(KartEylemleriSinama, DevirDosyalariKayittaGuncellenir)
{
    programlar.kurulu = {"Velmora.Belvani"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    kart->hazirlik->_baglanti("hazirla:dovrani");
    kart->hazirlik->_baglanti("ac:belvani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(QFileInfo::exists(devir_dosyasi(a, "dovrani")));
    ASSERT_TRUE(QFileInfo::exists(devir_dosyasi(a, "belvani")));
    sinama::duzenle(kart->cevaplar.at("sorun"), "yeni cevap");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(cevap(devir_dosyasi(a, "dovrani"), "sorun"), "yeni cevap");
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "yeni cevap");
    EXPECT_EQ(gunluk.say("Devir dosyası güncellendi | " + a.kimlik + " · dovrani"), 1);
    EXPECT_EQ(gunluk.say("Devir dosyası güncellendi | " + a.kimlik + " · belvani"), 1);
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "galvoti")));
}

TEST_F(KartEylemleriSinama, OkunamayanDevirDosyasi)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    QDir(a.klasor).mkpath("devir");
    const QByteArray bozuk = "{ kardeş program yarım bıraktı";
    sinama::yaz(devir_dosyasi(a, "dovrani"), bozuk);
    kart->goster(a);
    // Saves leave it byte for byte and only log it.
    sinama::duzenle(kart->cevaplar.at("sorun"), "x");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), bozuk);
    EXPECT_EQ(gunluk.say("Devir dosyası okunamıyor, güncellenmedi | " + a.kimlik + " · dovrani"), 1);
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));

    // A request asks, once the save has landed and the file was found unreadable; No keeps it.
    kart->hazirlik->_baglanti("hazirla:dovrani");
    EXPECT_TRUE(sorular_soruldu.isEmpty());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(sorular_soruldu.size(), 1);
    EXPECT_TRUE(sorular_soruldu[0].startsWith("dovrani.json okunamıyor: ")) << sorular_soruldu[0].toStdString();
    EXPECT_TRUE(sorular_soruldu[0].endsWith(".\n\nÜstüne yeni devir dosyası yazılsın mı?"));
    const QString mesaj = sorular_soruldu[0].chopped(QString(".\n\nÜstüne yeni devir dosyası yazılsın mı?").size());
    EXPECT_EQ(kart->durum->text(), "Devir dosyası yazılmadı: " + mesaj);
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), bozuk);
    EXPECT_EQ(gunluk.say("UYARI | Devir dosyası okunamıyor, üstüne yazılmadı | " + a.kimlik + " · dovrani"), 1);
    EXPECT_TRUE(acicilar.klasorler.isEmpty());
    // Yes replaces it with a handover file, written on the save's thread again.
    sor_cevaplari = {true};
    kart->hazirlik->_baglanti("hazirla:dovrani");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(sorular_soruldu.size(), 2);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(cevap(devir_dosyasi(a, "dovrani"), "sorun"), "x");
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · dovrani"), 1);
}

TEST_F(KartEylemleriSinama, WordTaslagi)
{
    const Fikir a = fikir("Raf kaldıracı", Deger{{"asama", 2}});
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "Ağır kutular rafa çıkmıyor");
    const bool isaretli = satir("ihtiyac-ozeti").kutu->isChecked();
    emit satir("ihtiyac-ozeti").bilgi->linkActivated("taslak:ihtiyac_ozeti");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));

    const QString gun = kr::zaman::tarih(QDate::currentDate());
    const QString ilk = QDir::toNativeSeparators(QDir(a.klasor).filePath("belgeler/" + gun + "_ihtiyac_ozeti.docx"));
    ASSERT_TRUE(QFileInfo(ilk).isFile());
    EXPECT_EQ(acicilar.belgeler, QStringList{ilk});
    EXPECT_EQ(kart->durum->text(), "Taslak oluşturuldu: " + gun + "_ihtiyac_ozeti.docx — doldurulacak yerler sarı");
    EXPECT_EQ(gunluk.say("BİLGİ | Taslak oluşturuldu | " + a.kimlik + " · " + gun + "_ihtiyac_ozeti.docx"), 1);
    // A real Word document with the title and the answer on screen (saved first).
    const docx::OkunanBelge belge = docx::oku(sinama::oku(ilk));
    EXPECT_TRUE(belge.metin().contains("Raf kaldıracı"));
    EXPECT_TRUE(belge.metin().contains("Ağır kutular rafa çıkmıyor"));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "Ağır kutular rafa çıkmıyor");
    EXPECT_TRUE(bilgi("ihtiyac-ozeti").contains("belgeler\\ klasörü</a> (1 taslak)"));
    EXPECT_EQ(satir("ihtiyac-ozeti").kutu->isChecked(), isaretli);

    // The second one of the day gets its own name; nothing is overwritten.
    const QByteArray ilk_bayt = sinama::oku(ilk);
    kart->hazirlik->_baglanti("taslak:ihtiyac_ozeti");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text(), "Taslak oluşturuldu: " + gun + "_ihtiyac_ozeti_2.docx — doldurulacak yerler sarı");
    EXPECT_EQ(sinama::oku(ilk), ilk_bayt);
    EXPECT_TRUE(bilgi("ihtiyac-ozeti").contains("(2 taslak)"));
    // A template that does not exist.
    kart->hazirlik->_baglanti("taslak:yok_boyle");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturulamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Taslak oluşturulamadı | " + a.kimlik + " · yok_boyle"), 1);
    EXPECT_EQ(acicilar.belgeler.size(), 2);
}

TEST_F(KartEylemleriSinama, EskizEkle)
{
    const QString iyi = png(kok.dosya("iyi.png"));
    sinama::yaz(kok.dosya("metin.txt"), "x");
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // No idea: nothing at all.
    kart->_eskiz_ekle({iyi});
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_FALSE(gunluk.icerir("Eskiz"));

    const Fikir a = fikir("A");
    kart->goster(a);
    kart->_eskiz_ekle({iyi, kok.dosya("metin.txt"), kok.dosya("yok.png"), iyi});
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    const Deger eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 2u);
    EXPECT_EQ(eskizler[0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(eskizler[1]["dosya"], "eskizler/002.png");
    EXPECT_EQ(kart->eskizler->count(), 2);
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz eklendi | " + a.kimlik), 2);
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | metin.txt: Resim dosyası değil: metin.txt"), 1);
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | yok.png: Dosya bulunamadı: "), 1);
    EXPECT_TRUE(kart->durum->text().startsWith("Dosya bulunamadı: ")) << kart->durum->text().toStdString();

    // The chooser cancelled: still a refresh and a signal. A drop onto the list adds.
    kart->eskiz_dugmesi->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 2);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(iyi)});
    QDragEnterEvent giris(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &giris);
    QDragMoveEvent hareket(QPoint(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &hareket);
    QDropEvent birak(QPointF(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &birak);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 3);
    EXPECT_EQ(kart->eskizler->count(), 3);
    kart->dosya_sec = [&] { return QStringList{iyi}; };
    kart->eskiz_dugmesi->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->eskizler->count(), 4);
    EXPECT_EQ(kayit(a)["eskizler"][3]["ad"], "iyi.png");
}

TEST_F(KartEylemleriSinama, PanodanYapistir)
{
    QClipboard* pano = QGuiApplication::clipboard();
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    pano->setImage(resim);
    // No idea: ignored.
    yapistir();
    EXPECT_FALSE(gunluk.icerir("Eskiz"));

    const Fikir a = fikir("A");
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // An image: a PNG sketch named "pano".
    yapistir();
    Deger eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 1u);
    EXPECT_EQ(eskizler[0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(eskizler[0]["ad"], "pano");
    EXPECT_EQ(QImage(QDir(a.klasor).filePath("eskizler/001.png")).size(), QSize(8, 5));
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz yapıştırıldı | " + a.kimlik), 1);
    EXPECT_EQ(kart->eskizler->count(), 1);
    EXPECT_EQ(degisen.size(), 1);

    // Image files come before the image; text alone does nothing.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(png(kok.dosya("dosya.png")))});
    mime->setImageData(resim);
    pano->setMimeData(mime);
    yapistir();
    eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 2u);
    EXPECT_EQ(eskizler[1]["ad"], "dosya.png");
    pano->setText("yalnız yazı");
    yapistir();
    EXPECT_EQ(kayit(a)["eskizler"].size(), 2u);
    EXPECT_EQ(degisen.size(), 2);

    // Image data that is no image, and a sketch folder that cannot be written: said and
    // logged, no signal.
    mime = new QMimeData;
    mime->setImageData(QImage());
    pano->setMimeData(mime);
    yapistir();
    EXPECT_EQ(kart->durum->text(), "Geçersiz resim verisi.");
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | pano: Geçersiz resim verisi."), 1);
    ASSERT_TRUE(QDir(a.klasor).rename("eskizler", "eskizler-yedek"));
    sinama::yaz(QDir(a.klasor).filePath("eskizler"), "klasör değil");
    pano->setImage(resim);
    yapistir();
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | pano: "), 2);
    EXPECT_FALSE(kart->durum->text().isEmpty());
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_EQ(kayit(a)["eskizler"].size(), 2u);

    // An image above a whole 8K screen is refused before it is encoded, one whose PNG passes
    // 64 MB before it is written: said and logged.
    ASSERT_TRUE(QDir(a.klasor).remove("eskizler"));
    ASSERT_TRUE(QDir(a.klasor).rename("eskizler-yedek", "eskizler"));
    const std::pair<QImage, QString> buyukler[] = {
        {QImage(7681, 4320, QImage::Format_Mono), "Panodaki resim çok büyük (en çok 33 megapiksel)."},
        {sinama::cok_baytli_pano_resmi(), "Panodaki resim çok büyük (en çok 64 MB)."},
    };
    for (const auto& [buyuk, neden] : buyukler) {
        pano->setImage(buyuk);
        yapistir();
        EXPECT_EQ(kart->durum->text(), neden);
        EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | pano: " + neden), 1);
    }
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_EQ(kayit(a)["eskizler"].size(), 2u);
    EXPECT_EQ(QDir(QDir(a.klasor).filePath("eskizler")).entryList(QDir::Files).size(), 2);
}

// A pasted picture is encoded off the GUI thread: the handler returns while the encode is
// held, and the picture lands in the idea it was pasted into, wherever the card is by then.
TEST_F(KartEylemleriSinama, YapistirilanResimYapistirildigiFikreGider)
{
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    struct Durum {
        const char* ad;
        bool buyuk;  // a picture whose PNG passes 64 MB
        // What happens while the encode is held; then it is let go.
        std::function<void(const Fikir& a, const Fikir& b)> arada;
        bool eklenir;
        QString gunluk_satiri;  // %1: the idea's folder name
    };
    const Durum tablo[] = {
        {"gösterilirken", false, [](const Fikir&, const Fikir&) {}, true, "BİLGİ | Eskiz yapıştırıldı | %1"},
        {"fikir bırakılınca", false, [&](const Fikir&, const Fikir& b) { kart->goster(b); }, true,
         "BİLGİ | Eskiz yapıştırıldı | %1"},
        {"fikir silinince", false,
         [&](const Fikir& a, const Fikir& b) {
             kart->goster(b);
             ASSERT_TRUE(QDir(a.klasor).removeRecursively());
         },
         false, "UYARI | Eskiz eklenemedi | pano: %1 · fikir bulunamadı"},
        {"çok büyük, gösterilirken", true, [](const Fikir&, const Fikir&) {}, false,
         "UYARI | Eskiz eklenemedi | pano: Panodaki resim çok büyük (en çok 64 MB)."},
        {"çok büyük, fikir bırakılınca", true, [&](const Fikir&, const Fikir& b) { kart->goster(b); }, false,
         "UYARI | Eskiz eklenemedi | pano: %1 · Panodaki resim çok büyük (en çok 64 MB)."},
    };
    for (const auto& d : tablo) {
        SCOPED_TRACE(d.ad);
        const Fikir a = fikir(QStringLiteral("A ") + d.ad);
        const Fikir b = fikir(QStringLiteral("B ") + d.ad);
        kart->goster(a);
        // An edit of the card's, saved: the sketch's later save keeps it.
        sinama::duzenle(kart->cevaplar.at("sorun"), "raf düşüyor");
        kart->kaydet(true);
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
        sinama::TutulanKodlayici tutulan;
        kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
        QGuiApplication::clipboard()->setImage(d.buyuk ? sinama::cok_baytli_pano_resmi() : resim);
        kart->_yapistir();
        EXPECT_EQ(kart->png_kodlamalari().suren(), 1);
        EXPECT_EQ(kart->durum->text(), "Panodaki resim ekleniyor…");
        QCoreApplication::processEvents();
        EXPECT_EQ(eskiz_dosyalari(a), 0);
        d.arada(a, b);
        const int once = degisen.size();
        tutulan.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kart->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        // Then its save, through the card's or, for an idea left, through the notebook alone.
        ASSERT_TRUE(hepsi_bitsin());
        EXPECT_EQ(gunluk.say(QString(d.gunluk_satiri).replace("%1", a.kimlik)), 1);
        EXPECT_EQ(degisen.size() - once, d.eklenir ? 1 : 0);
        if (d.eklenir && !degisen.isEmpty()) {
            EXPECT_EQ(degisen.last().at(0).toString(), a.kimlik);
        }
        if (QFileInfo::exists(a.klasor)) {
            const Deger k = kayit(a);
            ASSERT_EQ(k["eskizler"].size(), d.eklenir ? 1u : 0u);
            if (d.eklenir) {
                EXPECT_EQ(k["eskizler"][0]["dosya"], "eskizler/001.png");
                EXPECT_EQ(k["eskizler"][0]["ad"], "pano");
                EXPECT_EQ(QImage(QDir(a.klasor).filePath("eskizler/001.png")).size(), QSize(8, 5));
            }
            EXPECT_EQ(k["ihtiyac"]["sorun"], "raf düşüyor");
            EXPECT_EQ(eskiz_dosyalari(a), d.eklenir ? 1 : 0);
        } else {
            // Nothing made the folder again.
            EXPECT_FALSE(QFileInfo::exists(a.klasor));
        }
        // The other idea got nothing.
        EXPECT_TRUE(kayit(b)["eskizler"].empty());
        EXPECT_EQ(eskiz_dosyalari(b), 0);
        if (kart->fikir->kimlik == a.kimlik) {
            EXPECT_EQ(kart->eskizler->count(), d.eklenir ? 1 : 0);
            EXPECT_EQ(kart->durum->text(), d.buyuk ? "Panodaki resim çok büyük (en çok 64 MB)." : "");
        } else {
            // The card shows the other idea, and says nothing of the first one's picture.
            EXPECT_EQ(kart->eskizler->count(), 0);
            EXPECT_EQ(kart->durum->text(), "");
        }
    }
}

// What the card's sketches show right after each of these and once the work is done, and
// whether the window's end waits for it: a picture whose thumbnail is not made yet, one that
// cannot be made, a file changed since its thumbnail was made (shown again after another
// idea), and three pictures pasted, one beyond the encodes at once, when the window closes.
TEST_F(KartEylemleriSinama, EskizResimleriVeKapanis)
{
    const auto eskizli = [&](const QString& baslik, const QByteArray& bayt) {
        Fikir a = fikir(baslik);
        sinama::yaz(QDir(a.klasor).filePath("eskizler/001.png"), bayt);
        a.veri["eskizler"] = Deger::array({Deger{{"dosya", "eskizler/001.png"}, {"ad", "ön.png"}}});
        df->kaydet(a);
        return *df->getir(a.kimlik);
    };
    const auto resim = [](QSize boy, QColor renk) {
        QImage r(boy, QImage::Format_RGB32);
        r.fill(renk);
        return p::png_bayt(r);
    };
    const QString kapanis = "Yapıştırılan resimler ekleniyor; bitince pencere kapanacak…";
    struct Durum {
        const char* ad;
        std::function<void(const QString& ad)> eylem;
        QStringList hemen, sonra;
        qsizetype yapistirilan;  // pastes that have not landed right after
    };
    const Durum tablo[] = {
        {"yapılmamış",
         [&](const QString& ad) {
             kart->goster(eskizli(ad, resim({60, 30}, Qt::blue)));
         },
         {"yer"},
         {"150x75 #0000ff"},
         0},
        {"yapılamayan", [&](const QString& ad) { kart->goster(eskizli(ad, "resim değil")); }, {"yer"}, {"gri"}, 0},
        {"değişen",
         [&](const QString& ad) {
             const Fikir a = eskizli(ad, resim({60, 30}, Qt::blue));
             kart->goster(a);
             ASSERT_TRUE(sinama::resimleri_bekle(*kart->eskizler));
             kart->goster(fikir(ad + " başka"));
             const QString yol = QDir(a.klasor).filePath("eskizler/001.png");
             const QDateTime once = QFileInfo(yol).lastModified();
             sinama::yaz(yol, resim({30, 60}, Qt::red));
             QFile dosya(yol);
             ASSERT_TRUE(dosya.open(QIODevice::ReadWrite));
             ASSERT_TRUE(dosya.setFileTime(once.addSecs(5), QFileDevice::FileModificationTime));
             dosya.close();
             kart->goster(*df->getir(a.kimlik));
         },
         {"yer"},
         {"75x150 #ff0000"},
         0},
        {"kapanışta yapıştırılan",
         [&](const QString& ad) {
             kart->goster(fikir(ad));
             QImage r(8, 5, QImage::Format_RGB32);
             r.fill(Qt::green);
             QGuiApplication::clipboard()->setImage(r);
             for (int i = 0; i < 3; ++i) kart->_yapistir();
         },
         {},
         {"150x93 #00ff00", "150x93 #00ff00", "150x93 #00ff00"},
         3},
    };
    for (const auto& d : tablo) {
        SCOPED_TRACE(d.ad);
        sinama::TutulanKodlayici tutulan;
        kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
        d.eylem(QString::fromUtf8(d.ad));
        EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), d.hemen);
        EXPECT_EQ(kart->png_kodlamalari().suren(), d.yapistirilan);
        EXPECT_EQ(kart->png_kodlamalari().kodlanan(), std::min<qsizetype>(d.yapistirilan, p::EN_COK_KODLAMA));
        // Thumbnails keep no window open; pictures pasted do, until they have landed.
        int kapandi = 0;
        EXPECT_EQ(kart->kapanabilir([&] { ++kapandi; }), d.yapistirilan == 0);
        if (d.yapistirilan > 0) {
            EXPECT_EQ(kart->durum->text(), kapanis);
            QCoreApplication::processEvents();
            EXPECT_EQ(kapandi, 0);
        }
        tutulan.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kart->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        // Encoded, each picture's record lands through the save.
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        ASSERT_TRUE(sinama::resimleri_bekle(*kart->eskizler));
        EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), d.sonra);
        EXPECT_EQ(kapandi, d.yapistirilan > 0 ? 1 : 0);
        EXPECT_EQ(kart->fikir->eskizler().size(), static_cast<std::size_t>(d.sonra.size()));
        EXPECT_EQ(kayit(*kart->fikir)["eskizler"].size(), static_cast<std::size_t>(d.sonra.size()));
    }
}

namespace {

// Another program's picture on the clipboard: the PNG file's bytes alone, as an X server's
// clipboard hands them over.
void png_panosu(const QImage& resim)
{
    auto* m = new QMimeData;
    m->setData("image/png", p::png_bayt(resim));
    QGuiApplication::clipboard()->setMimeData(m);
}

}  // namespace

// Another program's picture is decoded off the GUI thread: while its decode is held, the card
// takes typing and saves it; the picture lands after, beside the saved answer.
TEST_F(KartEylemleriSinama, YapistirilanResimCozulurkenKartKullanilir)
{
    const Fikir a = fikir("A");
    kart->goster(a);
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    png_panosu(resim);
    sinama::TutulanCozucu cozucu;
    kart->png_kodlamalari().cozucu = cozucu.cozucu();
    kart->_yapistir();
    EXPECT_EQ(kart->png_kodlamalari().suren(), 1);
    EXPECT_EQ(kart->durum->text(), "Panodaki resim ekleniyor…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cozucu.cozulen() == 1; }, sinama::KODLAMA_SINIRI_MS));
    sinama::duzenle(kart->cevaplar.at("sorun"), "raf düşüyor");
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "raf düşüyor");
    EXPECT_TRUE(kayit(a)["eskizler"].empty());
    EXPECT_EQ(kart->png_kodlamalari().suren(), 1);
    cozucu.birak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kart->png_kodlamalari().suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_TRUE(cozucu.gui_disinda());
    const Deger k = kayit(a);
    ASSERT_EQ(k["eskizler"].size(), 1u);
    EXPECT_EQ(QImage(QDir(a.klasor).filePath("eskizler/001.png")).size(), QSize(8, 5));
    EXPECT_EQ(k["ihtiyac"]["sorun"], "raf düşüyor");
}

// The pastes queued are bounded by the pixels they decode: with room for one picture's, one is
// decoded at a time, the others wait as the clipboard's bytes with the status line's notice, and
// every one lands, in the order pasted.
TEST_F(KartEylemleriSinama, YapistirmaSirasiBellekleSinirli)
{
    const Fikir a = fikir("A");
    kart->goster(a);
    const QColor renkler[] = {Qt::red, Qt::green, Qt::blue};
    sinama::TutulanCozucu cozucu;
    kart->png_kodlamalari().cozucu = cozucu.cozucu();
    kart->png_kodlamalari().bellek_siniri = 8 * 5 * 4;
    for (const QColor& renk : renkler) {
        QImage resim(8, 5, QImage::Format_RGB32);
        resim.fill(renk);
        png_panosu(resim);
        kart->_yapistir();
    }
    EXPECT_EQ(kart->png_kodlamalari().suren(), 3);
    EXPECT_EQ(kart->png_kodlamalari().kodlanan(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cozucu.cozulen() > 0; }, sinama::KODLAMA_SINIRI_MS));
    QCoreApplication::processEvents();
    EXPECT_EQ(cozucu.cozulen(), 1);
    EXPECT_EQ(kart->durum->text(), "Panodaki resim ekleniyor…");
    cozucu.birak();
    QStringList arada;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool bitti = kart->png_kodlamalari().suren() == 0;
            if (!bitti) arada << kart->durum->text();
            return bitti;
        },
        sinama::KODLAMA_SINIRI_MS));
    arada.removeDuplicates();
    EXPECT_EQ(arada, QStringList{"Panodaki resim ekleniyor…"});
    ASSERT_TRUE(hepsi_bitsin());
    const Deger k = kayit(a);
    ASSERT_EQ(k["eskizler"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QImage r(QDir(a.klasor).filePath(QString::fromStdString(k["eskizler"][i]["dosya"].get<std::string>())));
        EXPECT_EQ(r.pixelColor(0, 0), renkler[i]) << i;
    }
}

// The card's end waits for an encode still running and adds its picture through the notebook.
TEST_F(KartEylemleriSinama, KartKapanirkenKodlananResimEklenir)
{
    const Fikir a = fikir("A");
    kart->goster(a);
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(resim);
    sinama::TutulanKodlayici tutulan;
    kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
    kart->_yapistir();
    // Let go, but its delivery never gets an event loop: the card ends with it queued or running,
    // and hands the picture to the notebook's lock file's thread.
    tutulan.birak();
    kart.reset();
    ASSERT_TRUE(hepsi_bitsin());
    const Deger k = kayit(a);
    ASSERT_EQ(k["eskizler"].size(), 1u);
    EXPECT_EQ(k["eskizler"][0]["ad"], "pano");
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz yapıştırıldı | " + a.kimlik), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(kayit(a)["eskizler"].size(), 1u);
}

// The card's end with pastes beyond those running: the waiting ones are encoded on threads as
// their turns come, never on the GUI thread one after another, and every picture is added.
TEST_F(KartEylemleriSinama, KartKapanirkenBekleyenlerIpliklerdeKodlanir)
{
    const Fikir a = fikir("A");
    kart->goster(a);
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(resim);
    sinama::TutulanKodlayici tutulan;
    kart->png_kodlamalari().kodlayici = tutulan.kodlayici();
    for (int i = 0; i < 4; ++i) kart->_yapistir();
    EXPECT_EQ(kart->png_kodlamalari().kodlanan(), p::EN_COK_KODLAMA);
    tutulan.birak();
    kart.reset();
    ASSERT_TRUE(hepsi_bitsin());
    EXPECT_TRUE(tutulan.gui_disinda());
    EXPECT_EQ(kayit(a)["eskizler"].size(), 4u);
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz yapıştırıldı | " + a.kimlik), 4);
}

TEST_F(KartEylemleriSinama, YapistirmaKardesinYazdiklariniKorur)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    // After the idea was shown a sibling program adds its own member, a tag and a new title.
    kardes_yazar(a);

    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(resim);
    yapistir();
    const Deger k = kayit(a);
    kardesinki_durur(k);
    ASSERT_EQ(k["eskizler"].size(), 1u);
    EXPECT_EQ(k["eskizler"][0]["ad"], "pano");
    EXPECT_EQ(kr::json::metin(kart->fikir->veri), kr::json::metin(k));
    // The untouched boxes show what the sibling wrote, and the card's next save keeps it.
    EXPECT_EQ(kart->baslik->text(), "Duvar rafı");
    EXPECT_EQ(kart->etiketler->text(), "depo");
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    kardesinki_durur(kayit(a));
}

TEST_F(KartEylemleriSinama, OkunamayanFikirDosyasinaEskizliKayitYazilir)
{
    const QString dosya = png(kok.dosya("plan.png"));
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    // Each way a sketch comes in, while the idea's file is broken at save time: the card's
    // record is written with the sketch, and the log says so as for any save of the card.
    const std::vector<std::pair<QString, std::function<void()>>> yollar{
        {"Bırakılan", [&] { kart->_eskiz_ekle({dosya}); }},
        {"Yapıştırılan",
         [&] {
             QGuiApplication::clipboard()->setImage(resim);
             yapistir();
         }},
    };
    for (const auto& [baslik, ekle] : yollar) {
        SCOPED_TRACE(baslik.toStdString());
        const Fikir a = fikir(baslik, Deger{{"kardes", 1}});
        kart->goster(a);
        sinama::yaz(dosya_yolu(a), "{ bozuk");
        ekle();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        const Deger k = kayit(a);
        EXPECT_EQ(k["baslik"], baslik.toStdString());
        EXPECT_EQ(k["kardes"], 1);
        ASSERT_EQ(k["eskizler"].size(), 1u);
        EXPECT_EQ(k["eskizler"][0]["dosya"], "eskizler/001.png");
        EXPECT_EQ(gunluk.say("UYARI | Fikir dosyası okunamadı, kartın kaydı yazıldı | " + a.kimlik + " · "), 1);
    }
}

TEST_F(KartEylemleriSinama, YapistirmaTusu)
{
    kart->goster(fikir("A"));
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(resim);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->eskizler->setFocus();
    QTest::keySequence(kart->eskizler, QKeySequence::Paste);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kart->eskizler->count() == 1; }, sinama::KODLAMA_SINIRI_MS));
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    // Elsewhere on the card the key is the box's own: no encode, no sketch.
    kart->cevaplar.at("sorun")->setFocus();
    QTest::keySequence(kart->cevaplar.at("sorun"), QKeySequence::Paste);
    EXPECT_EQ(kart->png_kodlamalari().suren(), 0);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->eskizler->count(), 1);
}

TEST_F(KartEylemleriSinama, UrunAdiDuzMetinGosterilir)
{
    // A registry name with markup characters shows as it reads, not as markup.
    const kr::yonlendirme::Yonlendirme y(kr::yonlendirme::DOSYA());
    sinama::GeciciKlasor veri;
    ASSERT_TRUE(QFile::copy(QDir(kr::veri::klasor()).filePath("birimler.json"), veri.dosya("birimler.json")));
    sinama::yaz(veri.dosya("aile.json"),
                "{\"urunler\": [{\"anahtar\": \"dovrani\", \"ad\": \"D & <b>E</b>\", \"durum\": \"yayinda\"}]}");
    kr::veri::klasor_ayarla(veri.yol());
    {
        auto w = yap(&y);
        w->goster(fikir("A", Deger{{"asama", 2}}));
        for (const auto& s : w->hazirlik_satirlari) {
            if (s.madde["kimlik"] != "ihtiyac-butce") continue;
            EXPECT_TRUE(s.bilgi->text().startsWith("D &amp; &lt;b&gt;E&lt;/b&gt; (yayinda) · <a href='ac:dovrani'>"))
                << s.bilgi->text().toStdString();
        }
    }
    kr::veri::klasor_ayarla({});
}

TEST_F(KartEylemleriSinama, UzunBilgiSatiriKartiGenisletmez)
{
    // The last stage's first item carries a long line of outside links: at the card's width in
    // the main window it wraps instead of widening the card past its view.
    kart->setStyleSheet(p::STIL);
    kart->resize(760, 700);
    kart->goster(fikir("A", Deger{{"asama", 7}}));
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    QApplication::processEvents();
    EXPECT_EQ(kart->horizontalScrollBar()->maximum(), 0);
    QLabel* uzun = kart->hazirlik_satirlari.front().bilgi;
    EXPECT_GT(uzun->height(), 2 * uzun->fontMetrics().height());
}

TEST_F(KartEylemleriSinama, ProgramFikrinTamKlasorunuAlir)
{
    // A notebook given as a relative path: the sibling program, started in its own folder,
    // still gets the idea's folder whole.
    const QString once = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(kok.yol()));
    programlar.kurulu = {"Velmora.Belvani"};
    auto goreli = std::make_shared<kr::defter::Defter>(QString("goreli"));
    p::FikirKarti w(goreli, yon, programlar.bulucu(), programlar.acici());
    // Its dialogs answer as the fixture's card's do: none may wait for a user.
    w.sor = kart->sor;
    w.adres_iste = kart->adres_iste;
    w.uyari_goster = kart->uyari_goster;
    Fikir f = goreli->yeni("A");
    f.asama_ayarla(5);
    goreli->kaydet(f);
    w.goster(*goreli->getir(f.kimlik));
    w.hazirlik->_baglanti("ac:belvani");
    // The save and the handover file land, and the program starts, still in that folder.
    const bool bitti = sinama::kayit_bitsin(w);
    ASSERT_TRUE(QDir::setCurrent(once));
    ASSERT_TRUE(bitti);
    ASSERT_EQ(programlar.baslatilan.size(), 1);
    EXPECT_EQ(programlar.baslatilan[0].second,
              (QStringList{"--proje", QDir::toNativeSeparators(QDir(kok.yol()).filePath("goreli/" + f.kimlik))}));
}
