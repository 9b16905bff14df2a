// The file helpers: the size limit of the one regular-file read, what counts as no file,
// containment of a sub-folder's files, the limited copy, the permissions an atomic replace
// keeps and the names its failures give.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/devir.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

namespace dosya = kr::dosya;

namespace {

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
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(asan); }), beklenen);
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::varsa_oku(asan); }), beklenen);
    EXPECT_EQ(sinama::hata_mesaji([&] { kr::json::oku(asan); }), beklenen);
    // A limit of the caller's own (the pictures of a draft have theirs).
    EXPECT_EQ(dosya::oku(asan, dosya::EN_BUYUK_RESIM).size(), dosya::EN_BUYUK_VERI + 1);
    // A sparse terabyte is refused by its stated size, before anything is read.
    if (!sinama::seyrek_dosya(dev, qint64(1) << 40))
        GTEST_SKIP() << "bu dosya sisteminde seyrek 1 TB dosya yapılamıyor";
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(dev); }),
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
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::varsa_oku(yol); }), "Dosya çok büyük (en çok 16 MB): '" + yol + "'");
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

TEST(DosyaOku, NormalOlmayanDosyaAdiylaBildirilir)
{
    sinama::GeciciKlasor k;
    const auto yerli = [](const QString& yol) { return "'" + QDir::toNativeSeparators(yol) + "'"; };
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(k.dosya("yok.json")); }),
              "Böyle bir dosya yok: " + yerli(k.dosya("yok.json")));
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(k.yol()); }), "Bir klasör, dosya değil: " + yerli(k.yol()));
    // A pipe, a device (also through a link) or a socket where a data or handover file should
    // be is there but is no file to read: said so, and the read never waits on it.
    const QString boru = k.dosya("devir.json");
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    EXPECT_TRUE(sinama::boruda_takilmaz(boru, [&] {
        EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(boru); }), "Normal bir dosya değil: " + yerli(boru));
        EXPECT_EQ(sinama::hata_mesaji([&] { kr::json::oku(boru); }), "Normal bir dosya değil: " + yerli(boru));
    }));
#ifndef Q_OS_WIN
    const QString aygit = k.dosya("ayarlar.json");
    ASSERT_TRUE(QFile::link("/dev/null", aygit));
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(aygit); }), "Normal bir dosya değil: " + yerli(aygit));
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku("/dev/zero"); }), "Normal bir dosya değil: '/dev/zero'");
    const QString soket = k.dosya("soket.json");
    const int fd = sinama::soket_bagla(soket);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(soket); }), "Normal bir dosya değil: " + yerli(soket));
    ::close(fd);
    // A link that leads nowhere is no file at all.
    ASSERT_TRUE(QFile::link(k.dosya("hic"), k.dosya("sarkik.json")));
    EXPECT_EQ(sinama::hata_mesaji([&] { dosya::oku(k.dosya("sarkik.json")); }),
              "Böyle bir dosya yok: " + yerli(k.dosya("sarkik.json")));
#endif
}

TEST(DosyaKopyala, YalnizcaNormalDosyaSinirinaKadar)
{
    using kr::platform::Kopyalama;
    sinama::GeciciKlasor k;
    const QString kaynak = k.dosya("kaynak.png");
    sinama::yaz(kaynak, QByteArray(100, 'x'));
    const auto bos_mu = [&] {
        return QDir(k.dosya("hedef")).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QDir().mkpath(k.dosya("hedef"));

    // The limit counts: up to it the copy is made, one byte over nothing is.
    EXPECT_EQ(dosya::kopyala_zamanla(kaynak, k.dosya("hedef/99.png"), 99), Kopyalama::CokBuyuk);
    EXPECT_TRUE(bos_mu());
    EXPECT_EQ(dosya::kopyala_zamanla(kaynak, k.dosya("hedef/100.png"), 100), Kopyalama::Kopyalandi);
    EXPECT_EQ(sinama::oku(k.dosya("hedef/100.png")), QByteArray(100, 'x'));
    EXPECT_EQ(dosya::kopyala_zamanla(kaynak, k.dosya("hedef/100.png"), 100), Kopyalama::AdAlinmis);
    EXPECT_EQ(sinama::oku(k.dosya("hedef/100.png")), QByteArray(100, 'x'));
    QFile::remove(k.dosya("hedef/100.png"));

    // No regular file at the source: nothing is made.
    QDir().mkpath(k.dosya("klasor.png"));
    for (const QString& yok : {k.dosya("yok.png"), k.dosya("klasor.png")})
        EXPECT_EQ(dosya::kopyala_zamanla(yok, k.dosya("hedef/yok.png"), 1000), Kopyalama::KaynakYok)
            << yok.toStdString();
    EXPECT_TRUE(bos_mu());

    // A pipe at the source (as when the file was swapped after the caller looked) is judged on
    // the opened file: the copy neither waits for a writer nor reads it.
    const QString boru = k.dosya("boru.png");
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    EXPECT_TRUE(sinama::boruda_takilmaz(
        boru, [&] { EXPECT_EQ(dosya::kopyala_zamanla(boru, k.dosya("hedef/boru.png"), 1000), Kopyalama::KaynakYok); }));
    EXPECT_TRUE(bos_mu());
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link("/dev/zero", k.dosya("aygit.png")));
    EXPECT_EQ(dosya::kopyala_zamanla(k.dosya("aygit.png"), k.dosya("hedef/aygit.png"), 1000), Kopyalama::KaynakYok);
    const int soket = sinama::soket_bagla(k.dosya("soket.png"));
    ASSERT_GE(soket, 0);
    EXPECT_EQ(dosya::kopyala_zamanla(k.dosya("soket.png"), k.dosya("hedef/soket.png"), 1000), Kopyalama::KaynakYok);
    ::close(soket);
    EXPECT_TRUE(bos_mu());

    // A file that gives more than it states (as one that grows while it is copied): the copy
    // stops at the limit and leaves nothing behind. A pseudo-file states 0 and gives its text.
    const QString durum = "/proc/self/status";
    if (!QFileInfo(durum).isFile()) GTEST_SKIP() << durum.toStdString() << " yok";
    ASSERT_EQ(QFileInfo(durum).size(), 0);
    EXPECT_EQ(dosya::kopyala_zamanla(durum, k.dosya("hedef/durum.png"), 100), Kopyalama::CokBuyuk);
    EXPECT_TRUE(bos_mu());
    EXPECT_EQ(dosya::kopyala_zamanla(durum, k.dosya("hedef/durum.png"), 1 << 20), Kopyalama::Kopyalandi);
    EXPECT_TRUE(sinama::oku(k.dosya("hedef/durum.png")).startsWith("Name:"));
#endif
}

#ifndef Q_OS_WIN
namespace {

// The copy's permission bits for each source mode: read and write bits alone, read-only kept.
// Each case copies `kaynak` (made with the mode) into `klasor`; gives the cases whose copy had
// other bits, as "<source> -> <copy>", empty when all were right.
std::string kopya_kiplerini_denetle(const std::string& klasor)
{
    static const mode_t kipler[] = {06755, 04755, 02755, 01777, 0777, 0755, 0644, 0444, 0600, 0400};
    std::string yanlis;
    for (const mode_t kip : kipler) {
        char ad[32];
        std::snprintf(ad, sizeof ad, "/kaynak_%04o.png", static_cast<unsigned>(kip));
        const std::string kaynak = klasor + ad, hedef = kaynak + ".kopya";
        const int fd = ::open(kaynak.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ::write(fd, "png", 3) != 3 || ::close(fd) != 0 || ::chmod(kaynak.c_str(), kip) != 0)
            return "kaynak yapılamadı: " + kaynak;
        struct stat st {};
        ::stat(kaynak.c_str(), &st);
        const mode_t verilen = st.st_mode & 07777;  // what the system let this user set
        try {
            if (kr::platform::kopyala_zamanla(kaynak, hedef, 100) != kr::platform::Kopyalama::Kopyalandi)
                return "kopyalanmadı: " + kaynak;
        } catch (const std::exception& e) {
            return "kopyalanmadı: " + kaynak + ": " + e.what();
        }
        ::stat(hedef.c_str(), &st);
        if ((st.st_mode & 07777) != (verilen & 0666)) {
            char satir[48];
            std::snprintf(satir, sizeof satir, "%04o -> %04o; ", static_cast<unsigned>(verilen),
                          static_cast<unsigned>(st.st_mode & 07777));
            yanlis += satir;
        }
    }
    return yanlis;
}

}  // namespace

TEST(DosyaKopyala, OzelIzinBitleriVeCalistirmaKopyalanmaz)
{
    // As whoever runs the tests.
    {
        sinama::GeciciKlasor k;
        EXPECT_EQ(kopya_kiplerini_denetle(dosya::fsyol(k.yol()).string()), "");
    }
    if (::geteuid() != 0) GTEST_SKIP() << "root değil: başka kullanıcının dosyası ve yetki bırakma denenmedi";
    const passwd* hic_kimse = ::getpwnam("nobody");
    if (!hic_kimse) GTEST_SKIP() << "'nobody' hesabı yok";

    // Root adds another user's set-user-ID program: the copy, root's, has no special bit.
    {
        sinama::GeciciKlasor k;
        const std::string kaynak = dosya::fsyol(k.dosya("baskasinin.png")).string();
        sinama::yaz(k.dosya("baskasinin.png"), "png");
        ASSERT_EQ(::chown(kaynak.c_str(), hic_kimse->pw_uid, hic_kimse->pw_gid), 0);
        ASSERT_EQ(::chmod(kaynak.c_str(), 06755), 0);
        const std::string hedef = kaynak + ".kopya";
        ASSERT_EQ(kr::platform::kopyala_zamanla(kaynak, hedef, 100), kr::platform::Kopyalama::Kopyalandi);
        struct stat st {};
        ASSERT_EQ(::stat(hedef.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }

    // A plain user: a child that drops root for 'nobody' copies its own files.
    sinama::GeciciKlasor k;
    ASSERT_TRUE(QFile::setPermissions(k.yol(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther));
    const std::string klasor = dosya::fsyol(k.yol()).string();
    int boru[2];
    ASSERT_EQ(::pipe(boru), 0);
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
        ::close(boru[0]);
        std::string sonuc;
        if (::setgroups(0, nullptr) != 0 || ::setgid(hic_kimse->pw_gid) != 0 || ::setuid(hic_kimse->pw_uid) != 0)
            sonuc = "!yetki bırakılamadı";
        else if (::access(klasor.c_str(), W_OK | X_OK) != 0)
            sonuc = "!'nobody' geçici klasöre yazamıyor";
        else
            sonuc = kopya_kiplerini_denetle(klasor);
        (void)!::write(boru[1], sonuc.data(), sonuc.size());
        ::_exit(0);
    }
    ::close(boru[1]);
    std::string sonuc;
    char tampon[256];
    for (ssize_t n; (n = ::read(boru[0], tampon, sizeof tampon)) > 0;) sonuc.append(tampon, static_cast<size_t>(n));
    ::close(boru[0]);
    int durum = 0;
    ASSERT_EQ(::waitpid(cocuk, &durum, 0), cocuk);
    ASSERT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0);
    if (sonuc.starts_with('!')) GTEST_SKIP() << sonuc.substr(1);
    EXPECT_EQ(sonuc, "");
}
#endif

#ifndef _WIN32
TEST(AtomikYazma, HatasiGecicininDegilDosyanin)
{
    // A write the disk refuses (here a file-size limit, as a full disk would) names the file
    // the user knows, for an idea's save and for the settings alike.
    sinama::GeciciKlasor k;
    const sinama::OrtamDegiskeni ayar("VQ_KIRESTA_AYAR", k.dosya("ayarlar.json").toUtf8());
    kr::defter::Defter df(k.dosya("defter"));
    kr::defter::Fikir f = df.yeni("Raf");
    const struct {
        QString hedef;
        std::function<void()> yaz;
    } durumlar[] = {
        {f.klasor + "/fikir.json",
         [&] {
             f.anlatim_ayarla(QString(8192, 'x'));
             df.kaydet(f);
         }},
        {k.dosya("ayarlar.json"), [] { kr::ayarlar::koy("uzun", std::string(8192, 'x')); }},
    };
    kr::ayarlar::koy("kisa", "x");  // its lock file and folder made before the limit
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.hedef.toStdString());
        const auto eski_isaret = std::signal(SIGXFSZ, SIG_IGN);
        rlimit eski{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &eski), 0);
        rlimit kucuk = eski;
        kucuk.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kucuk), 0);
        const QString mesaj = sinama::hata_mesaji(c.yaz);
        setrlimit(RLIMIT_FSIZE, &eski);
        std::signal(SIGXFSZ, eski_isaret);
        EXPECT_TRUE(mesaj.endsWith(": '" + QDir::toNativeSeparators(c.hedef) + "'")) << mesaj.toStdString();
        EXPECT_FALSE(mesaj.contains(".tmp")) << mesaj.toStdString();
    }
}
#endif

TEST(AtomikYazma, HedefinIzinleriKalirSaltOkunurDegistirilmez)
{
    namespace fs = std::filesystem;
    // Each replacing writer of the program: a save of an idea, of the settings, of a handover
    // file. `yaz(n)` writes its file anew (different content each time) and gives its path.
    struct Satir {
        const char* ad;
        std::function<QString(int)> yaz;
    };
    sinama::GeciciKlasor k;
    kr::defter::Defter df(k.dosya("defter"));
    kr::defter::Fikir fikir = df.yeni("Masa");
    const kr::yonlendirme::Yonlendirme yon(sinama::fikstur(QStringLiteral("devir/veri/yonlendirme.json")));
    const sinama::OrtamDegiskeni ayar("VQ_KIRESTA_AYAR", k.dosya("ayar/ayarlar.json").toUtf8());
    const Satir satirlar[] = {
        {"fikir.json",
         [&](int n) {
             fikir.baslik_ayarla("Masa " + QString::number(n));
             df.kaydet(fikir);
             return QDir(fikir.klasor).filePath("fikir.json");
         }},
        {"ayarlar.json",
         [&](int n) {
             kr::ayarlar::koy("dovrani_adresi", "https://ornek.com.tr/" + std::to_string(n));
             return kr::ayarlar::yol();
         }},
        {"devir dosyası",
         [&](int n) {
             fikir.baslik_ayarla("Kapak " + QString::number(n));
             return kr::devir::yaz(df, fikir, QStringLiteral("galvoti"), yon, false).first;
         }},
    };
    const auto izinler = [](const QString& yol) {
        return fs::status(dosya::fsyol(yol)).permissions() & fs::perms::mask;
    };
    const auto gecici_yok = [](const QString& yol) {
        return QDir(QFileInfo(yol).path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    };
    for (const Satir& s : satirlar) {
        SCOPED_TRACE(s.ad);
        const QString yol = s.yaz(1);
#ifndef Q_OS_WIN
        // A private file stays private; other bits are kept as they stand too.
        for (const auto kip : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
            fs::permissions(dosya::fsyol(yol), kip);
            const QByteArray once = sinama::oku(yol);
            EXPECT_EQ(s.yaz(2 + static_cast<int>(kip)), yol);
            EXPECT_NE(sinama::oku(yol), once);
            EXPECT_EQ(izinler(yol), kip) << static_cast<int>(izinler(yol));
        }
#endif
        // Read-only by its mode bits: refused, also for root, whom an access check lets write.
        ASSERT_TRUE(
            QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray once = sinama::oku(yol);
        QString mesaj;
        try {
            s.yaz(100);
        } catch (const kr::DosyaHatasi& e) {
            mesaj = e.mesaj();
        }
        EXPECT_EQ(mesaj, "Dosya salt okunur: '" + QDir::toNativeSeparators(yol) + "'");
        EXPECT_EQ(sinama::oku(yol), once);
        EXPECT_TRUE(gecici_yok(yol));
        ASSERT_TRUE(QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
}
