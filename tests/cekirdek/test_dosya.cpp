// The file helpers: the size limit of the one regular-file read, what counts as no file,
// containment of a sub-folder's files, the lock file, the limited copy and the permissions
// an atomic replace keeps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

TEST(DosyaKilidi, BekleyenYazarBirakipHemenAlaniBeklerkenDeAlir)
{
    // A writer that takes the lock again as soon as it has released it (saves back to back):
    // a waiter blocked in the lock call is woken by each release and gets in; one that
    // polls finds it held nearly every time it looks (2 % of the time it is free).
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    std::atomic<bool> dur{false};
    std::atomic<int> tur{0};
    auto ilk = dosya::Kilit::dene(yol);
    ASSERT_TRUE(ilk);
    std::thread yazar([&, tutulan = std::move(ilk)]() mutable {
        while (!dur) {
            // A save's work under the lock (its fsync); none between saves.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tutulan.reset();
            tutulan = std::make_unique<dosya::Kilit>(yol, std::chrono::seconds(60));
            ++tur;
        }
    });
    int alinan = 0;
    for (int i = 0; i < 20; ++i) {
        try {
            const dosya::Kilit kilit(yol, std::chrono::milliseconds(50));
            ++alinan;
        } catch (const kr::DosyaHatasi& e) {
            ADD_FAILURE() << i << ". bekleyiş: " << e.mesaj().toStdString() << " (yazarın turu " << tur << ")";
        }
    }
    dur = true;
    yazar.join();
    EXPECT_EQ(alinan, 20);
}

namespace {

// Runs the event loop until `kosul` holds; false when it still does not after `sinir` (the
// bound only ends a failing test).
bool olana_dek(const std::function<bool()>& kosul, std::chrono::milliseconds sinir = std::chrono::seconds(30))
{
    QDeadlineTimer son(sinir);
    while (!kosul()) {
        if (son.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(KilitBekleyisi, BirakilanKilidiBaglamininIpligindeTeslimEder)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    auto baskasi = dosya::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
    EXPECT_FALSE(dosya::Kilit::dene(yol));  // another holder in this very process

    QObject baglam;
    std::unique_ptr<dosya::Kilit> gelen;
    std::thread::id teslim_ipligi;
    int teslim = 0;
    dosya::KilitBekleyisi bekleyis(yol, &baglam, [&](std::unique_ptr<dosya::Kilit> kilit) {
        gelen = std::move(kilit);
        teslim_ipligi = std::this_thread::get_id();
        ++teslim;
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(bekleyis.suruyor());
    EXPECT_EQ(teslim, 0);

    baskasi.reset();
    ASSERT_TRUE(olana_dek([&] { return teslim > 0; }));
    ASSERT_TRUE(gelen);
    EXPECT_EQ(gelen->yol(), yol);
    EXPECT_EQ(teslim_ipligi, std::this_thread::get_id());
    EXPECT_FALSE(bekleyis.suruyor());
    // It is held until the one handed it lets it go.
    EXPECT_FALSE(dosya::Kilit::dene(yol));
    gelen.reset();
    EXPECT_TRUE(dosya::Kilit::dene(yol));
    QCoreApplication::processEvents();
    EXPECT_EQ(teslim, 1);
}

TEST(KilitBekleyisi, VazgecilenBekleyisGelenKilidiHemenBirakir)
{
    // Given up before the lock came, by the end of its owner or by a wait that ran out: the
    // lock that comes later goes nowhere, and `teslim` is never called.
    const std::pair<const char*, std::function<void(std::unique_ptr<dosya::KilitBekleyisi>&)>> durumlar[] = {
        {"yok edildi", [](std::unique_ptr<dosya::KilitBekleyisi>& b) { b.reset(); }},
        {"bekleyişi doldu",
         [](std::unique_ptr<dosya::KilitBekleyisi>& b) {
             EXPECT_FALSE(b->bekle(std::chrono::milliseconds(20)));
             EXPECT_FALSE(b->suruyor());
         }},
    };
    for (const auto& [ad, vazgec] : durumlar) {
        SCOPED_TRACE(ad);
        sinama::GeciciKlasor k;
        const QString yol = k.dosya("defter.kilit");
        auto baskasi = dosya::Kilit::dene(yol);
        ASSERT_TRUE(baskasi);
        QObject baglam;
        int teslim = 0;
        auto bekleyis =
            std::make_unique<dosya::KilitBekleyisi>(yol, &baglam, [&](std::unique_ptr<dosya::Kilit>) { ++teslim; });
        vazgec(bekleyis);
        baskasi.reset();
        // The waiting thread takes it and lets it go at once: a later writer gets it.
        std::unique_ptr<dosya::Kilit> sonraki;
        EXPECT_NO_THROW(sonraki = std::make_unique<dosya::Kilit>(yol, std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        EXPECT_EQ(teslim, 0);
        bekleyis.reset();
    }
}

TEST(KilitBekleyisi, BekleGelenKilidiAlirTeslimCagrilmaz)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    for (const bool tutuluyordu : {false, true}) {
        SCOPED_TRACE(tutuluyordu ? "başkası tutuyordu" : "boştu");
        auto baskasi = tutuluyordu ? dosya::Kilit::dene(yol) : nullptr;
        QObject baglam;
        int teslim = 0;
        dosya::KilitBekleyisi bekleyis(yol, &baglam, [&](std::unique_ptr<dosya::Kilit>) { ++teslim; });
        std::thread birakan([&] { baskasi.reset(); });
        const auto kilit = bekleyis.bekle(std::chrono::seconds(30));
        birakan.join();
        ASSERT_TRUE(kilit);
        EXPECT_FALSE(bekleyis.suruyor());
        EXPECT_FALSE(dosya::Kilit::dene(yol));
        // The arrival's queued call finds the lock taken.
        QCoreApplication::processEvents();
        EXPECT_EQ(teslim, 0);
        EXPECT_FALSE(bekleyis.bekle(std::chrono::milliseconds(0)));
    }
}

TEST(KilitBekleyisi, AcilamayanKilitDosyasindaKurulmaz)
{
    sinama::GeciciKlasor k;
    // A folder given for the lock file's folder's place: neither it nor the per-user stand-in
    // opens (the per-user folder is a plain file).
    sinama::yaz(k.dosya("yerel"), "dosya");
    const sinama::OrtamDegiskeni yerel("LOCALAPPDATA", k.dosya("yerel").toUtf8());
    sinama::yaz(k.dosya("engel"), "dosya");
    QObject baglam;
    EXPECT_THROW(dosya::KilitBekleyisi(k.dosya("engel/defter.kilit"), &baglam, [](std::unique_ptr<dosya::Kilit>) {}),
                 kr::DosyaHatasi);
    EXPECT_THROW(dosya::Kilit::dene(k.dosya("engel/defter.kilit")), kr::DosyaHatasi);
}

TEST(Kilit, YedekKilidiKlasorunHerYazilisindaAyni)
{
    sinama::GeciciKlasor k;
    const sinama::OrtamDegiskeni yerel("LOCALAPPDATA", k.dosya("yerel").toUtf8());
    ASSERT_TRUE(QDir().mkpath(k.dosya("defter")));
    ASSERT_TRUE(QDir().mkpath(k.dosya("baska")));
    const QString yedek = dosya::yedek_kilit_yolu(k.dosya("defter/.kiresta.kilit"));
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(QDir::toNativeSeparators(
                                                                   dosya::kullanici_klasoru() + "/kilitler/")) +
                                                               "[0-9a-f]{32}\\.kilit"))
            .match(yedek)
            .hasMatch())
        << yedek.toStdString();
    EXPECT_EQ(dosya::yedek_kilit_yolu(k.dosya("baska/../defter/./.kiresta.kilit")), yedek);
#ifdef Q_OS_WIN
    EXPECT_EQ(dosya::yedek_kilit_yolu(k.dosya("DEFTER/.kiresta.kilit")), yedek);
    EXPECT_EQ(dosya::yedek_kilit_yolu(QDir::toNativeSeparators(k.dosya("defter/.kiresta.kilit"))), yedek);
#endif
    EXPECT_NE(dosya::yedek_kilit_yolu(k.dosya("baska/.kiresta.kilit")), yedek);
    BAGLANTI_YOKSA_ATLA(k.dosya("defter"), k.dosya("baglanti"));
    EXPECT_EQ(dosya::yedek_kilit_yolu(k.dosya("baglanti/.kiresta.kilit")), yedek);
}

TEST(DosyaOku, NormalOlmayanDosyaAdiylaBildirilir)
{
    sinama::GeciciKlasor k;
    const auto yerli = [](const QString& yol) { return "'" + QDir::toNativeSeparators(yol) + "'"; };
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(k.dosya("yok.json")); }),
              "Böyle bir dosya yok: " + yerli(k.dosya("yok.json")));
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(k.yol()); }), "Bir klasör, dosya değil: " + yerli(k.yol()));
    // A pipe, a device (also through a link) or a socket where a data or handover file should
    // be is there but is no file to read: said so, and the read never waits on it.
    const QString boru = k.dosya("devir.json");
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    EXPECT_TRUE(sinama::boruda_takilmaz(boru, [&] {
        EXPECT_EQ(hata_mesaji([&] { dosya::oku(boru); }), "Normal bir dosya değil: " + yerli(boru));
        EXPECT_EQ(hata_mesaji([&] { kr::json::oku(boru); }), "Normal bir dosya değil: " + yerli(boru));
    }));
#ifndef Q_OS_WIN
    const QString aygit = k.dosya("ayarlar.json");
    ASSERT_TRUE(QFile::link("/dev/null", aygit));
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(aygit); }), "Normal bir dosya değil: " + yerli(aygit));
    EXPECT_EQ(hata_mesaji([&] { dosya::oku("/dev/zero"); }), "Normal bir dosya değil: '/dev/zero'");
    const QString soket = k.dosya("soket.json");
    const int fd = sinama::soket_bagla(soket);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(soket); }), "Normal bir dosya değil: " + yerli(soket));
    ::close(fd);
    // A link that leads nowhere is no file at all.
    ASSERT_TRUE(QFile::link(k.dosya("hic"), k.dosya("sarkik.json")));
    EXPECT_EQ(hata_mesaji([&] { dosya::oku(k.dosya("sarkik.json")); }),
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
