// The file helpers: the size limit of the one regular-file read, what counts as no file,
// containment of a sub-folder's files, and the lock file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "kr/dosya.h"
#include "kr/json.h"
#include "yardimci.h"

namespace dosya = kr::dosya;

namespace {

QString hata_mesaji(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kr::DosyaHatasi& e) {
        return e.mesaj();
    }
    return QStringLiteral("<dosya hatası yok>");
}

}  // namespace

TEST(DosyaOku, BildirilenBoyutSinirdanBuyukseOkunmaz)
{
    sinama::GeciciKlasor k;
    const QString sinirda = k.dosya("sinirda.json");
    const QString asan = k.dosya("asan.json");
    const QString dev = k.dosya("dev.json");
    ASSERT_TRUE(sinama::seyrek_dosya(sinirda, dosya::EN_BUYUK_VERI));
    ASSERT_TRUE(sinama::seyrek_dosya(asan, dosya::EN_BUYUK_VERI + 1));
    EXPECT_EQ(dosya::oku(sinirda).size(), dosya::EN_BUYUK_VERI);
    // Messages show the path as the user's system writes it.
    const QString beklenen = "Dosya çok büyük (en çok 16 MB): '" + QDir::toNativeSeparators(asan) + "'";
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(asan); }), beklenen);
    EXPECT_EQ(hata_mesaji([&] { dosya::varsa_oku(asan); }), beklenen);
    EXPECT_EQ(hata_mesaji([&] { kr::json::oku(asan); }), beklenen);
    // A limit of the caller's own (the pictures of a draft have theirs).
    EXPECT_EQ(dosya::oku(asan, dosya::EN_BUYUK_RESIM).size(), dosya::EN_BUYUK_VERI + 1);
    // A sparse terabyte is refused by its stated size, before anything is read.
    if (!sinama::seyrek_dosya(dev, qint64(1) << 40))
        GTEST_SKIP() << "bu dosya sisteminde seyrek 1 TB dosya yapılamıyor";
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(dev); }),
              "Dosya çok büyük (en çok 16 MB): '" + QDir::toNativeSeparators(dev) + "'");
}

#ifndef Q_OS_WIN
TEST(DosyaOku, BoyutunuSifirBildirenSonsuzDosyaSinirdaKesilir)
{
    // A pseudo-file states size 0 and never ends: the bytes read are limited too.
    if (!QFileInfo::exists("/proc/self/pagemap")) GTEST_SKIP() << "/proc/self/pagemap yok";
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("fikir.json");
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", yol));
    EXPECT_EQ(hata_mesaji([&] { dosya::varsa_oku(yol); }), "Dosya çok büyük (en çok 16 MB): '" + yol + "'");
}

TEST(DosyaOku, SoketVeBaglantiDongusuDosyaSayilmaz)
{
    sinama::GeciciKlasor k;
    const QString soket = k.dosya("soket.json");
    const int fd = sinama::soket_bagla(soket);
    ASSERT_GE(fd, 0);
    const QString dongu = k.dosya("dongu.json");
    ASSERT_TRUE(QFile::link(dongu, dongu));
    for (const QString& yol : {soket, dongu}) {
        EXPECT_EQ(dosya::varsa_oku(yol), std::nullopt) << yol.toStdString();
        EXPECT_EQ(kr::json::varsa_nesne_oku(yol), std::nullopt) << yol.toStdString();
    }
    ::close(fd);
}

TEST(DosyaAltKlasor, BaglantiOlanAltKlasordekiDosyaIcerdeSayilmaz)
{
    sinama::GeciciKlasor k;
    sinama::yaz(k.dosya("disari/001.png"), "png");
    sinama::yaz(k.dosya("fikir/eskizler/001.png"), "png");
    const QString fikir = k.dosya("fikir");
    EXPECT_TRUE(dosya::alt_klasorde_dosya(fikir, "eskizler", fikir + "/eskizler/001.png"));
    // The idea folder itself may be reached through a link.
    ASSERT_TRUE(QFile::link(fikir, k.dosya("fikre-baglanti")));
    EXPECT_TRUE(dosya::alt_klasorde_dosya(k.dosya("fikre-baglanti"), "eskizler", fikir + "/eskizler/001.png"));
    // The sub-folder itself a link to outside: nothing in it counts as inside.
    QDir(fikir + "/eskizler").removeRecursively();
    ASSERT_TRUE(QFile::link(k.dosya("disari"), fikir + "/eskizler"));
    EXPECT_TRUE(dosya::baglanti_mi(fikir + "/eskizler"));
    EXPECT_FALSE(dosya::gercek_klasor_mu(fikir + "/eskizler"));
    EXPECT_FALSE(dosya::alt_klasorde_dosya(fikir, "eskizler", fikir + "/eskizler/001.png"));
    // Resolving the link, as a check of the folder alone does, would let it in.
    EXPECT_TRUE(dosya::klasorde_dosya(fikir + "/eskizler", fikir + "/eskizler/001.png"));
}
#endif

// A file that is there but may not be read stays an error: it is not taken for an absent one.
TEST(DosyaOku, OkunamayanDosyaYokSayilmaz)
{
    sinama::GeciciKlasor k;
    const QString kapali = k.dosya("kapali.json");
    sinama::yaz(kapali, "{}");
    if (!sinama::okunamaz_yap(kapali)) GTEST_SKIP() << "okunamayan bir dosya burada yapılamıyor";
    EXPECT_THROW(dosya::varsa_oku(kapali), kr::DosyaHatasi);
    EXPECT_THROW(kr::json::varsa_nesne_oku(kapali), kr::DosyaHatasi);
}

TEST(DosyaKilidi, IkinciTutucuBekleyipSuresiDolunca)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("ayarlar.json.lock");
    std::optional<dosya::Kilit> ilk(std::in_place, yol, std::chrono::milliseconds(0));
    EXPECT_TRUE(QFileInfo(yol).isFile());
    EXPECT_EQ(hata_mesaji([&] { dosya::Kilit(yol, std::chrono::milliseconds(50)); }),
              "Kilit beklenirken süre doldu: '" + QDir::toNativeSeparators(yol) + "'");
    // Released while the second one waits: the second one gets it.
    std::atomic<bool> aldi{false};
    std::thread bekleyen([&] {
        dosya::Kilit ikinci(yol, std::chrono::seconds(10));
        aldi = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(aldi);
    ilk.reset();
    bekleyen.join();
    EXPECT_TRUE(aldi);
    EXPECT_TRUE(QFileInfo(yol).isFile());  // the lock file stays
}
