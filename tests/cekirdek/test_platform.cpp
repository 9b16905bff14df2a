#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/platform/platform.h"
#include "yardimci.h"

namespace p = kr::platform;

namespace {

int icerideki_islev(int x)
{
    return x + 1;
}

}  // namespace

// A save's thread matches expressions (numbers with grouped thousands) and ends when its queue
// is empty, while the GUI thread goes on: its end must not crash (Qt's per-thread JIT stack,
// freed under MinGW's emulated thread-local storage before its destructor ran, did).
TEST(PlatformIplik, DuzenliIfadeEslestirenIplikSorunsuzBiter)
{
    static const QRegularExpression GRUPLU(QStringLiteral("^[+-]?([0-9]{1,3})((?:\\.[0-9]{3})+)(?=,|\\z)"));
    std::atomic<int> eslesen = 0;
    std::atomic<bool> bitti = false;
    std::thread ayirici([&bitti] {
        // Another thread's allocations take what an ending thread frees.
        std::vector<std::unique_ptr<char[]>> bloklar;
        while (!bitti) {
            bloklar.emplace_back(new char[48]());
            if (bloklar.size() > 256) bloklar.clear();
        }
    });
    for (int tur = 0; tur < 40; ++tur) {
        std::thread ip([&eslesen] {
            if (GRUPLU.match(QStringLiteral("12.500,75")).hasMatch()) ++eslesen;
        });
        ip.join();
    }
    bitti = true;
    ayirici.join();
    EXPECT_EQ(eslesen, 40);
}

TEST(PlatformYigin, ModulDisindakiAdreslerAtilir)
{
    // A null return address ends many stacks; an address in no module is a misread frame.
    void* kendi = reinterpret_cast<void*>(&icerideki_islev);
    const std::vector<void*> adresler = {nullptr, reinterpret_cast<void*>(std::uintptr_t{0x10}), kendi,
                                         reinterpret_cast<void*>(~std::uintptr_t{0} - 0xfff)};
    const auto satirlar = p::yigin_satirlari(adresler);
    ASSERT_EQ(satirlar.size(), 1u);
    EXPECT_NE(satirlar[0].find("test_platform"), std::string::npos) << satirlar[0];

    const auto yigin = p::yigin_yakala();
    ASSERT_FALSE(yigin.empty());
    const auto gercek = p::yigin_satirlari(yigin);
    EXPECT_FALSE(gercek.empty());
    for (const auto& s : gercek) {
        EXPECT_FALSE(s.empty());
        EXPECT_EQ(s.find("(nil)"), std::string::npos) << s;
    }
}

TEST(PlatformHata, SistemMetniNoktasizVeSatirSonusuz)
{
    // ENOENT/ERROR_FILE_NOT_FOUND, EACCES/ERROR_ACCESS_DENIED; 193 is ERROR_BAD_EXE_FORMAT,
    // whose Windows text holds an insert.
    for (int kod : {2, 5, 13, 193}) {
        const std::string m = p::hata_metni(kod);
        ASSERT_FALSE(m.empty()) << kod;
        EXPECT_NE(m.back(), '.') << m;
        EXPECT_NE(m.back(), ' ') << m;
        EXPECT_EQ(m.find_first_of("\r\n%"), std::string::npos) << m;
    }
    const QString mesaj = kr::dosya_hatasi(2, QStringLiteral("yok.txt")).mesaj();
    EXPECT_TRUE(mesaj.endsWith(QStringLiteral(": 'yok.txt'"))) << mesaj.toStdString();
    EXPECT_FALSE(mesaj.contains(QStringLiteral(".:"))) << mesaj.toStdString();
}

#ifndef Q_OS_WIN
// The reasons a user meets with files are the program's own Turkish texts, whichever category
// the code comes in (the standard library's file calls give the generic one); others stay
// the system's.
TEST(PlatformHata, DosyaNedenleriTurkce)
{
    const std::pair<int, const char*> metinler[] = {
        {ENOSPC, "Diskte yer kalmadı"},       {EACCES, "Erişim izni yok"}, {EPERM, "Erişim izni yok"},
        {EROFS, "Disk salt okunur"},          {ENOENT, "Bulunamadı"},      {EFBIG, "Dosya çok büyük"},
        {ELOOP, "Çok fazla bağlantı düzeyi"}, {EISDIR, "Bir klasör"},
    };
    for (const auto& [kod, metin] : metinler) {
        EXPECT_EQ(p::hata_metni(kod), metin) << kod;
        EXPECT_EQ(kr::dosya_hatasi(std::error_code(kod, std::generic_category()), QStringLiteral("/d/x")).mesaj(),
                  QString::fromUtf8(metin) + QStringLiteral(": '/d/x'"))
            << kod;
        EXPECT_EQ(kr::dosya_hatasi(std::error_code(kod, std::system_category()), QStringLiteral("/d/x")).mesaj(),
                  QString::fromUtf8(metin) + QStringLiteral(": '/d/x'"))
            << kod;
    }
    EXPECT_EQ(p::hata_metni(EBUSY), std::system_category().message(EBUSY));
    // A real refusal: a file created in a folder that is not there.
    try {
        (void)kr::dosya::yeni_yaz(QStringLiteral("/yok/boyle/bir/dosya"), "x");
        ADD_FAILURE() << "yazıldı";
    } catch (const kr::DosyaHatasi& e) {
        EXPECT_EQ(e.mesaj(), QStringLiteral("Bulunamadı: '/yok/boyle/bir/dosya'"));
    }
}
#endif

#ifdef Q_OS_WIN
TEST(PlatformWindows, BelgelerVeKayitDefteriSistemin)
{
    // The Documents known folder is a real, absolute folder, not one made from HOME.
    const auto belgeler = p::belgeler_klasoru();
    ASSERT_FALSE(belgeler.empty());
    EXPECT_TRUE(belgeler.is_absolute());
    EXPECT_TRUE(QFileInfo(QString::fromStdWString(belgeler.wstring())).isDir());
    sinama::OrtamDegiskeni ev("HOME", QByteArray("C:/baska"));
    EXPECT_EQ(p::belgeler_klasoru(), belgeler);

    // A key every Windows has reads through the registry; a missing one reads as absent.
    const auto surum =
        p::kayit_degerleri(p::Kovan::Makine, p::Gorunum::Bit64, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                           {"CurrentBuildNumber", "YokBoyleDeger"});
    ASSERT_TRUE(surum);
    EXPECT_TRUE(surum->count("CurrentBuildNumber"));
    EXPECT_FALSE(surum->count("YokBoyleDeger"));
    EXPECT_FALSE(p::kayit_degerleri(p::Kovan::Kullanici, p::Gorunum::Bit32, "SOFTWARE\\YokBoyleAnahtar\\Velmora",
                                    {"DisplayVersion"}));
    ASSERT_TRUE(p::windows_surumu());
}

TEST(PlatformWindows, AcikTutulanDosyaBirazBeklenipDegistirilir)
{
    // Another program reading the file (Qt, like most, opens it without sharing its
    // deletion) keeps it from being replaced until it lets go: the save waits for it.
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    sinama::yaz(hedef, "eski");
    QFile okuyucu(hedef);
    ASSERT_TRUE(okuyucu.open(QIODevice::ReadOnly));
    std::thread birak([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        okuyucu.close();
    });
    EXPECT_NO_THROW(kr::json::yaz(hedef, kr::json::Deger{{"a", 1}}));
    birak.join();
    EXPECT_EQ(sinama::oku(hedef), QByteArray("{\n \"a\": 1\n}\n"));
}
#endif
