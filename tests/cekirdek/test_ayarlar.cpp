#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

#include "kr/ayarlar.h"
#include "kr/kilit.h"
#include "kr/dosya.h"
#include "yardimci.h"

namespace a = kr::ayarlar;
using kr::json::Deger;

namespace {

class AyarlarSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    QString yol = kok.dosya("alt/klasor/ayarlar.json");
    sinama::OrtamDegiskeni ortam{"VQ_KIRESTA_AYAR", yol.toUtf8()};
};

}  // namespace

TEST_F(AyarlarSinama, DosyaYokkenBosVeKoyKlasoruYapar)
{
    EXPECT_EQ(a::oku(), Deger::object());
    EXPECT_EQ(a::al("dovrani_adresi"), Deger(""));
    a::koy("dovrani_adresi", "https://yonetim.ornek.com.tr/");
    EXPECT_EQ(sinama::oku(yol), QByteArray("{\n \"dovrani_adresi\": \"https://yonetim.ornek.com.tr/\"\n}\n"));
    EXPECT_FALSE(QFileInfo::exists(yol + ".tmp"));
    EXPECT_EQ(a::al("dovrani_adresi"), Deger("https://yonetim.ornek.com.tr/"));
}

TEST_F(AyarlarSinama, OkunamayanDosyaBosSayilirVeOkumaDokunmaz)
{
    const QByteArray icerikler[] = {
        "[1, 2]", "\"metin\"", "3", "null", "", "{bozuk", "\xEF\xBB\xBF{\"a\": 1}", "{\"a\": \"\xFF\"}"};
    for (const auto& icerik : icerikler) {
        sinama::yaz(yol, icerik);
        EXPECT_EQ(a::oku(), Deger::object()) << icerik.toStdString();
        EXPECT_EQ(a::al("a", "v"), Deger("v"));
        EXPECT_EQ(sinama::oku(yol), icerik);
        a::koy("dovrani_adresi", "x");
        EXPECT_EQ(a::oku(), (Deger{{"dovrani_adresi", "x"}}));
    }
    // A folder in the file's place also reads as empty.
    sinama::OrtamDegiskeni klasor("VQ_KIRESTA_AYAR", kok.yol().toUtf8());
    EXPECT_EQ(a::oku(), Deger::object());
}

TEST_F(AyarlarSinama, UyelerSiralariylaKalir)
{
    sinama::yaz(yol, "{\"b\": 1, \"dovrani_adresi\": \"eski\", \"c\": {\"d\": [true]}, \"n\": null}");
    EXPECT_EQ(a::al("n", "varsayılan"), Deger(nullptr));
    a::koy("dovrani_adresi", "yeni");
    a::koy("z", "son");
    EXPECT_EQ(sinama::oku(yol),
              QByteArray("{\n \"b\": 1,\n \"dovrani_adresi\": \"yeni\",\n \"c\": {\n  \"d\": [\n   true\n  "
                         "]\n },\n \"n\": null,\n \"z\": \"son\"\n}\n"));
}

TEST_F(AyarlarSinama, VarsayilanYerVeYazilamayanYer)
{
    sinama::OrtamDegiskeni bos("VQ_KIRESTA_AYAR", QByteArray());
    {
        sinama::OrtamDegiskeni yerel("LOCALAPPDATA", kok.yol().toUtf8());
        EXPECT_EQ(a::yol(), QDir::toNativeSeparators(QDir(kok.yol()).filePath("VelmoraKiresta/ayarlar.json")));
    }
    // The home folder: HOME, on Windows USERPROFILE.
    sinama::OrtamDegiskeni yerel("LOCALAPPDATA", QByteArray());
    sinama::OrtamDegiskeni ev("HOME", kok.yol().toUtf8());
    sinama::OrtamDegiskeni profil("USERPROFILE", kok.yol().toUtf8());
    EXPECT_EQ(a::yol(), QDir::toNativeSeparators(QDir(kok.yol()).filePath("VelmoraKiresta/ayarlar.json")));

    // A plain file where the folder should be: a file error reaches the caller.
    sinama::yaz(kok.dosya("engel"), "x");
    sinama::OrtamDegiskeni engel("VQ_KIRESTA_AYAR", kok.dosya("engel/ayarlar.json").toUtf8());
    EXPECT_THROW(a::koy("dovrani_adresi", "x"), kr::DosyaHatasi);
}

TEST_F(AyarlarSinama, SinirdanBuyukDosyaBosSayilirKoyYerineYazar)
{
    // A sparse terabyte: reading it whole would exhaust memory.
    if (!sinama::seyrek_dosya(yol, qint64(1) << 40))
        GTEST_SKIP() << "bu dosya sisteminde seyrek 1 TB dosya yapılamıyor";
    EXPECT_EQ(a::oku(), Deger::object());
    EXPECT_EQ(a::al("dovrani_adresi", "yok"), Deger("yok"));
    a::koy("dovrani_adresi", "x");
    EXPECT_EQ(a::oku(), (Deger{{"dovrani_adresi", "x"}}));
}

TEST_F(AyarlarSinama, IkiOrnekAyniAndaYazincaHicbirUyeKaybolmaz)
{
    // Two instances of the program, each storing members of its own, while a third reads.
    a::koy("ilk", 0);
    constexpr int N = 40;
    std::atomic<bool> bitti{false};
    std::atomic<int> basarisiz{0}, yanlis_okuma{0};
    auto yazici = [&](char onek) {
        for (int i = 0; i < N; ++i) {
            // A wait for the other's write may run out on a busy machine: the caller then
            // tries again, and nothing of either may be lost.
            for (;;) {
                try {
                    a::koy(QString(QLatin1Char(onek)) + QString::number(i), i);
                    break;
                } catch (const kr::kilit::SureDoldu&) {
                } catch (const kr::Hata&) {
                    ++basarisiz;
                    break;
                }
            }
        }
    };
    std::thread okuyucu([&] {
        while (!bitti) {
            try {
                // The program's own reader (Windows lets a replace in progress refuse an open).
                if (!kr::json::oku(yol).contains("ilk")) ++yanlis_okuma;
            } catch (const std::exception&) {
                ++yanlis_okuma;
            }
        }
    });
    std::thread x(yazici, 'x'), y(yazici, 'y');
    x.join();
    y.join();
    bitti = true;
    okuyucu.join();
    EXPECT_EQ(basarisiz, 0);
    EXPECT_EQ(yanlis_okuma, 0);
    const Deger son = a::oku();
    EXPECT_EQ(son.size(), 2u * N + 1);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(son.value("x" + std::to_string(i), -1), i);
        EXPECT_EQ(son.value("y" + std::to_string(i), -1), i);
    }
    // The lock lies on a file of its own beside the settings, with its turnstile; no
    // temporary file stays.
    EXPECT_EQ(QDir(QFileInfo(yol).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"ayarlar.json", "ayarlar.json.lock", "ayarlar.json.lock.sira"}));
}

TEST_F(AyarlarSinama, OldurulenYazmalarinGecicileriHemenSilinir)
{
    // Killed writes left their temporary files a moment ago: the next write, under the lock,
    // removes them and nothing else.
    a::koy("a", 1);
    const sinama::Artiklar artik = sinama::artiklar_birak(yol);
    a::koy("a", 2);
    EXPECT_EQ(sinama::artiklar_denetle(artik), "");
    EXPECT_EQ(a::al("a"), Deger(2));
}

TEST_F(AyarlarSinama, KilitBirakilmazsaKoySinirliBekleyipDosyaHatasiVerir)
{
    a::koy("a", 1);
    const kr::kilit::Kilit baskasi(yol + ".lock", std::chrono::milliseconds(0));
    try {
        a::koy("a", 2);
        FAIL() << "kilit beklenmedi";
    } catch (const kr::DosyaHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Kilit beklenirken süre doldu: '" + QDir::toNativeSeparators(yol + ".lock") + "'");
    }
    // Nothing was written; reading never waits for the lock.
    EXPECT_EQ(a::al("a"), Deger(1));
}
