#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <stdexcept>

#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/pencere/sayfalar/aile_kapisi.h"
#include "kr/pencere/stil.h"
#include "kr/veri.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::kurulu::Kurulu;

namespace {

const char* SICIL = R"({"urunler": [
  {"anahtar": "kiresta", "ad": "VELMORA KIRESTA", "durum": "beta", "tanim_tr": "Bu program",
   "site": {"adres": "https://kiresta.example/"}, "masaustu": {"appid": "Velmora.Kiresta", "exe": "VelmoraKiresta.exe"}},
  {"anahtar": "belvani", "ad": "VELMORA <i>BELVANI</i>", "durum": "yayinda", "tanim_tr": "Çizim <b>ve</b> model",
   "site": {"adres": "https://belvani.example/"}, "masaustu": {"appid": "Velmora.Belvani", "exe": "VelmoraBelvani.exe"}},
  {"anahtar": "torendi", "ad": "VELMORA TORENDI", "durum": "beta",
   "masaustu": {"appid": "Velmora.Torendi", "exe": "VelmoraTorendi.exe"}},
  {"anahtar": "galvoti", "ad": "VELMORA GALVOTI", "durum": "gelistiriliyor",
   "masaustu": {"appid": "Velmora.Galvoti", "exe": "VelmoraGalvoti.exe"}},
  {"anahtar": "dovrani", "ad": "VELMORA DOVRANI", "durum": "yayinda", "site": {"adres": "https://dovrani.example/"}}
 ],
 "durum_adlari": {"yayinda": "Yayında", "beta": "Deneme sürümü", "gelistiriliyor": "Geliştiriliyor"}})";

class AileKapisiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor veri;
    sinama::GeciciGunluk gunluk;
    std::unique_ptr<sinama::VeriKlasoru> ortam;
    // Every opener records: a link from data reaches the desktop only through `adresi_ac`.
    sinama::Acicilar acicilar;

    // The finder's answers by appid; appids it fails for; what it was asked ("-" for none).
    QMap<QString, Kurulu> kurulu;
    QStringList hatali;
    QStringList sorulan;
    // What the launcher was given; the error it raises when set.
    QList<std::pair<QString, QStringList>> acilan;
    std::function<void()> acici_hatasi;

    kr::kurulu::Bulucu bulucu = [this](const std::optional<kr::json::Deger>& m) -> std::optional<Kurulu> {
        const QString appid = m ? QString::fromStdString(m->value("appid", "")) : QStringLiteral("-");
        sorulan << appid;
        if (hatali.contains(appid)) throw kr::BicimHatasi(QStringLiteral("bozuk kayıt"));
        if (auto it = kurulu.find(appid); it != kurulu.end()) return *it;
        return std::nullopt;
    };
    kr::kurulu::Acici acici = [this](const QString& exe, const QStringList& argumanlar) {
        acilan.append({exe, argumanlar});
        if (acici_hatasi) acici_hatasi();
    };

    void SetUp() override
    {
        sinama::yaz(veri.dosya("aile.json"), SICIL);
        ortam = std::make_unique<sinama::VeriKlasoru>(veri.yol());
    }
    void TearDown() override { ortam.reset(); }

    std::unique_ptr<p::AileKapisi> yap() { return std::make_unique<p::AileKapisi>(bulucu, acici); }

    static QStringList durumlar(const p::AileKapisi& s)
    {
        QStringList d;
        for (const auto& [anahtar, k] : s.kartlar)
            d << anahtar + QStringLiteral(": ") + k.durum->text() + (k.ac->isHidden() ? "" : " [Aç]");
        return d;
    }
};

}  // namespace

TEST_F(AileKapisiSinama, KartlarSicilSirasindaVeDurumlari)
{
    kurulu.insert("Velmora.Belvani", Kurulu("C:\\B\\", "2.1", "C:\\B\\VelmoraBelvani.exe", "HKCU"));
    kurulu.insert("Velmora.Torendi", Kurulu("C:\\T\\", "", "C:\\T\\VelmoraTorendi.exe", "HKLM"));
    hatali << "Velmora.Galvoti";
    auto s = yap();

    EXPECT_EQ(durumlar(*s),
              (QStringList{"kiresta: Bu program", "belvani: Kurulu · sürüm 2.1 [Aç]", "torendi: Kurulu [Aç]",
                           "galvoti: Geliştiriliyor · kurulu değil", "dovrani: Yayında"}));
    // Never asked for this program; asked with no record for a product without one.
    EXPECT_EQ(sorulan, (QStringList{"Velmora.Belvani", "Velmora.Torendi", "Velmora.Galvoti", "-"}));
    EXPECT_EQ(s->bulunan.anahtarlar(), (std::vector<QString>{"belvani", "torendi"}));
    EXPECT_EQ(s->bulunan.at("belvani").exe, "C:\\B\\VelmoraBelvani.exe");
    // The failing finder is logged with the product at every probe, and the others still run.
    EXPECT_EQ(gunluk.say("HATA | Kurulu program yoklanamadı | galvoti"), 1);
    s->tazele();
    EXPECT_EQ(gunluk.say("HATA | Kurulu program yoklanamadı | galvoti"), 2);
    EXPECT_TRUE(gunluk.icerir("BicimHatasi: bozuk kayıt"));

    // The card: the registry's name and description as rich text, the status in plain text,
    // "Aç" in the primary style, "Sitesi" only where the registry gives a site.
    const p::AileKapisi::Kart& b = s->kartlar.at("belvani");
    QLayout* satir = b.durum->parentWidget()->layout();
    ASSERT_EQ(satir->count(), 4);
    auto* ad = qobject_cast<QLabel*>(satir->itemAt(0)->widget());
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->text(),
              "<b>VELMORA <i>BELVANI</i></b><br><span style='color:" + p::SOLUK + "'>Çizim <b>ve</b> model</span>");
    EXPECT_EQ(ad->textFormat(), Qt::AutoText);
    EXPECT_EQ(b.durum->parentWidget()->objectName(), "kart");
    EXPECT_EQ(b.durum->textFormat(), Qt::PlainText);
    EXPECT_EQ(b.ac->objectName(), "birincil");
    ASSERT_NE(b.site, nullptr);
    EXPECT_EQ(b.site->text(), "Sitesi");
    EXPECT_EQ(s->kartlar.at("torendi").site, nullptr);
    EXPECT_EQ(s->kartlar.at("torendi").durum->parentWidget()->layout()->count(), 3);
    ASSERT_NE(s->kartlar.at("kiresta").site, nullptr);
    EXPECT_TRUE(s->kartlar.at("kiresta").ac->isHidden());
}

TEST_F(AileKapisiSinama, StandartDisiHataAtanBulucuKurulmamisSayilir)
{
    // A finder can fail with anything (a foreign library's exception that is no std::exception):
    // the page still builds, the product counts as not installed and the failure is logged.
    bulucu = [](const std::optional<kr::json::Deger>& m) -> std::optional<Kurulu> {
        if (m && m->value("appid", "") == "Velmora.Torendi") throw 42;
        return std::nullopt;
    };
    auto s = yap();
    EXPECT_EQ(s->kartlar.at("torendi").durum->text(), "Deneme sürümü · kurulu değil");
    EXPECT_TRUE(s->kartlar.at("torendi").ac->isHidden());
    EXPECT_EQ(gunluk.say("HATA | Kurulu program yoklanamadı | torendi"), 1);
}

TEST_F(AileKapisiSinama, HerGosterimdeYenidenYoklanir)
{
    kurulu.insert("Velmora.Belvani", Kurulu("/b/", "2.1", "/b/VelmoraBelvani.exe", "HKLM"));
    auto s = yap();
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    EXPECT_TRUE(s->kartlar.at("belvani").ac->isVisible());
    EXPECT_EQ(sorulan.count("Velmora.Belvani"), 2);  // built, then shown

    // Removed while the page was away, installed elsewhere: the next show sees both.
    kurulu.remove("Velmora.Belvani");
    kurulu.insert("Velmora.Galvoti", Kurulu("/g/", "0.9", "/g/VelmoraGalvoti.exe", "HKLM"));
    s->hide();
    s->show();
    EXPECT_EQ(sorulan.count("Velmora.Belvani"), 3);
    EXPECT_FALSE(s->kartlar.at("belvani").ac->isVisible());
    EXPECT_EQ(s->kartlar.at("belvani").durum->text(), "Yayında · kurulu değil");
    EXPECT_TRUE(s->kartlar.at("galvoti").ac->isVisible());
    EXPECT_EQ(s->bulunan.anahtarlar(), std::vector<QString>{"galvoti"});
}

TEST_F(AileKapisiSinama, AcDugmesiVeBaslatmaHatasi)
{
    kurulu.insert("Velmora.Belvani", Kurulu("/b/", "2.1", "/b/VelmoraBelvani.exe", "HKLM"));
    auto s = yap();
    QList<std::pair<QString, QString>> uyarilar;
    s->uyari_goster = [&](const QString& b, const QString& m) { uyarilar.append({b, m}); };
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));

    // Started with the program file alone: no idea folder, no option.
    QTest::mouseClick(s->kartlar.at("belvani").ac, Qt::LeftButton);
    EXPECT_EQ(acilan, (QList<std::pair<QString, QStringList>>{{"/b/VelmoraBelvani.exe", {}}}));
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı | belvani"), 1);
    // Nothing found for a product: nothing to start.
    s->_ac("galvoti");
    s->_ac("kiresta");
    EXPECT_EQ(acilan.size(), 1);

    acici_hatasi = [] { throw kr::DosyaHatasi(QStringLiteral("Erişim engellendi: '/b/VelmoraBelvani.exe'")); };
    QTest::mouseClick(s->kartlar.at("belvani").ac, Qt::LeftButton);
    EXPECT_EQ(gunluk.say("HATA | Program açılamadı | belvani"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı"), 1);
    EXPECT_EQ(uyarilar,
              (QList<std::pair<QString, QString>>{
                  {kr::AD, "VELMORA <i>BELVANI</i> açılamadı:\nErişim engellendi: '/b/VelmoraBelvani.exe'"}}));
    EXPECT_TRUE(s->kartlar.at("belvani").ac->isVisible());

    // Any other failure is not the page's to handle.
    acici_hatasi = [] { throw std::runtime_error("beklenmedik"); };
    EXPECT_THROW(s->_ac("belvani"), std::runtime_error);
    EXPECT_EQ(uyarilar.size(), 1);
}

TEST_F(AileKapisiSinama, SitesiMasaustuHizmetineGider)
{
    auto s = yap();
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    QTest::mouseClick(s->kartlar.at("belvani").site, Qt::LeftButton);
    QTest::mouseClick(s->kartlar.at("kiresta").site, Qt::LeftButton);
    EXPECT_EQ(acicilar.adresler, (QStringList{"https://belvani.example/", "https://kiresta.example/"}));
    EXPECT_EQ(gunluk.say("Bağlantı"), 0);
}

TEST_F(AileKapisiSinama, SitesiYalnizcaWebAdresiAcar)
{
    // A registry site that is no web address never reaches the desktop, which on Windows
    // would run it: only the one web gate decides, and it says so in the log.
    const QStringList& kotu = sinama::KOTU_BAGLANTILAR;
    kr::json::Deger sicil = kr::json::coz(SICIL);
    for (const QString& adres : kotu) {
        sicil["urunler"][1]["site"]["adres"] = adres.toStdString();
        kr::json::yaz(veri.dosya("aile.json"), sicil);
        ortam.reset();
        ortam = std::make_unique<sinama::VeriKlasoru>(veri.yol());
        auto s = yap();
        QTest::mouseClick(s->kartlar.at("belvani").site, Qt::LeftButton);
        EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | " + adres), 1) << adres.toStdString();
    }
    EXPECT_TRUE(acicilar.adresler.isEmpty()) << acicilar.adresler.join(", ").toStdString();
}

TEST_F(AileKapisiSinama, HicBulmayanSahteVeVarsayilanBulucu)
{
    // The smoke test's fakes, then the program's own finder and launcher (which find nothing
    // here): no "Aç", the desktop products read as not installed, nothing logged.
    auto s = yap();
    p::AileKapisi varsayilan;
    for (const p::AileKapisi* k : {s.get(), &varsayilan}) {
        EXPECT_EQ(durumlar(*k), (QStringList{"kiresta: Bu program", "belvani: Yayında · kurulu değil",
                                             "torendi: Deneme sürümü · kurulu değil",
                                             "galvoti: Geliştiriliyor · kurulu değil", "dovrani: Yayında"}));
        EXPECT_TRUE(k->bulunan.empty());
    }
    EXPECT_EQ(gunluk.say("HATA"), 0);
    EXPECT_EQ(gunluk.say("Program"), 0);
}

TEST_F(AileKapisiSinama, BosVeEksikSicil)
{
    QFile::remove(veri.dosya("aile.json"));
    kr::veri::klasor_ayarla(veri.yol());
    {
        auto s = yap();
        EXPECT_TRUE(s->kartlar.empty());
        QStringList metinler;
        for (QLabel* l : s->widget()->findChildren<QLabel*>()) metinler << l->text();
        EXPECT_EQ(metinler, (QStringList{"Aile Kapısı",
                                         "VELMORA ailesinin programları. Bilgisayarınızda kurulu olanı buradan "
                                         "açabilirsiniz; kurulu değilse sitesine gidebilirsiniz."}));
        EXPECT_TRUE(sorulan.isEmpty());
        EXPECT_EQ(s->widget()->objectName(), "zemin");
        EXPECT_TRUE(s->widgetResizable());
        EXPECT_EQ(s->frameShape(), QFrame::NoFrame);
    }
    // A product without a name stops the page.
    sinama::yaz(veri.dosya("aile.json"), R"({"urunler": [{"anahtar": "adsiz"}]})");
    kr::veri::klasor_ayarla(veri.yol());
    EXPECT_THROW(yap(), kr::AnahtarHatasi);
}
