// The notebook's and the settings' lock: a bounded wait and its message, the lock file's one
// thread however many jobs wait for it, giving jobs up, the program's end, the turnstile that
// makes a writer saving back to back queue behind a waiter, and the per-user stand-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/kilit.h"
#include "kr/platform/platform.h"
#include "yardimci.h"

namespace kilit = kr::kilit;
using namespace std::chrono_literals;

namespace {

// Until `kosul` holds; false when it still does not after `sinir`, which only ends a failing test.
bool olana_dek(const std::function<bool()>& kosul, std::chrono::milliseconds sinir = 120s)
{
    QDeadlineTimer son(sinir);
    while (!kosul()) {
        if (son.hasExpired()) return false;
        std::this_thread::yield();
    }
    return true;
}

// Something a job waits on until the test lets it go.
struct Kapi {
    std::mutex m;
    std::condition_variable cv;
    bool acik = false;
    void ac()
    {
        const std::lock_guard<std::mutex> g(m);
        acik = true;
        cv.notify_all();
    }
    void bekle()
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return acik; });
    }
};

#ifdef __linux__
int sayi(const char* klasor)
{
    return static_cast<int>(QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}
#endif

}  // namespace

TEST(Kilit, IkinciTutucuBekleyipSuresiDolunca)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("ayarlar.json.lock");
    std::optional<kilit::Kilit> ilk(std::in_place, yol, 0ms);
    EXPECT_TRUE(QFileInfo(yol).isFile());
    const QString mesaj = sinama::hata_mesaji([&] { kilit::Kilit(yol, 50ms); });
    EXPECT_EQ(mesaj, "Kilit beklenirken süre doldu: '" + QDir::toNativeSeparators(yol) + "'");
    try {
        kilit::Kilit(yol, 0ms);
        ADD_FAILURE() << "kilit alındı";
    } catch (const kilit::SureDoldu& e) {
        EXPECT_EQ(e.tur(), "KilitSuresiDoldu");
    }
    // Released while the second one waits: the second one gets it.
    std::atomic<bool> aldi{false};
    std::thread bekleyen([&] {
        kilit::Kilit ikinci(yol, 10min);
        aldi = true;
    });
    EXPECT_FALSE(aldi);
    ilk.reset();
    bekleyen.join();
    EXPECT_TRUE(aldi);
    EXPECT_TRUE(QFileInfo(yol).isFile());  // the lock file stays
    EXPECT_TRUE(QFileInfo(kilit::sira_yolu(yol)).isFile());
}

TEST(Kilit, KendiIpligindeBeklenmez)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    std::promise<std::string> sonuc;
    kilit::Is is;
    is.calis = [&](const kilit::Kilit*) {
        try {
            kilit::Kilit ic(yol, 1s);
            sonuc.set_value("alındı");
        } catch (const std::logic_error&) {
            sonuc.set_value("reddedildi");
        } catch (const kr::DosyaHatasi& e) {
            sonuc.set_value(e.mesaj().toStdString());
        }
    };
    kilit::gonder(yol, std::move(is));
    EXPECT_EQ(sonuc.get_future().get(), "reddedildi");
}

TEST(Kilit, IslerSiraylaTekIplikteBekler)
{
    // Another holder keeps the lock while jobs and bounded waits pile up: one thread and the
    // two descriptors of its wait stand for all of them, the waits given up add none, and the
    // jobs run in the order handed once the lock is free.
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    auto baskasi = kilit::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
#ifdef __linux__
    const int iplik = sayi("/proc/self/task"), tanitici = sayi("/proc/self/fd");
#endif
    std::mutex m;
    std::vector<int> sira;
    std::atomic<int> bekleyen{0};
    for (int i = 0; i < 50; ++i) {
        kilit::Is is;
        is.bekliyor = [&] { ++bekleyen; };
        is.calis = [&, i](const kilit::Kilit* kl) {
            EXPECT_TRUE(kl);
            const std::lock_guard<std::mutex> g(m);
            sira.push_back(i);
        };
        kilit::gonder(yol, std::move(is));
    }
    // Every job waits for the other holder's lock, the one the thread waits for and those
    // queued behind it: each hears so, once.
    ASSERT_TRUE(olana_dek([&] { return bekleyen == 50; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(sinama::hata_mesaji([&] { kilit::Kilit(yol, 1ms); }).startsWith("Kilit beklenirken süre doldu"));
#ifdef __linux__
    EXPECT_LE(sayi("/proc/self/task"), iplik + 1);
    EXPECT_LE(sayi("/proc/self/fd"), tanitici + 2);
#endif
    baskasi.reset();
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    EXPECT_EQ(bekleyen, 50);
    std::vector<int> beklenen(50);
    for (int i = 0; i < 50; ++i) beklenen[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(sira, beklenen);
    // Every wait that gave up let the lock go again: it is free.
    EXPECT_TRUE(kilit::Kilit::dene(yol));
}

TEST(Kilit, ArkadakiIslerDeBeklediginiDuyar)
{
    // Jobs queued behind the one the thread waits for wait for the same lock: each is told so
    // when the wait begins (queued before) or as it is handed over (queued during the wait),
    // once; and all run in the order handed when the lock comes.
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    auto baskasi = kilit::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
    std::mutex m;
    std::vector<std::string> olanlar;
    const auto kaydet = [&](std::string s) {
        const std::lock_guard<std::mutex> g(m);
        olanlar.push_back(std::move(s));
    };
    const auto olan = [&] {
        const std::lock_guard<std::mutex> g(m);
        return olanlar;
    };
    Kapi bakmadan;
    const auto is = [&](const std::string& ad) {
        kilit::Is i;
        i.bekliyor = [&, ad] { kaydet(ad + " bekliyor"); };
        i.calis = [&, ad](const kilit::Kilit*) { kaydet(ad + " yazdı"); };
        return i;
    };
    kilit::Is a = is("a");
    a.hazirla = [&] { bakmadan.bekle(); };
    kilit::gonder(yol, std::move(a));
    kilit::gonder(yol, is("b"));
    // The thread has not looked at the lock yet: nobody waits so far.
    EXPECT_TRUE(olan().empty());
    bakmadan.ac();
    ASSERT_TRUE(olana_dek([&] { return olan().size() == 2; }, 20s));
    std::vector<std::string> ilk_ikisi = olan();
    std::sort(ilk_ikisi.begin(), ilk_ikisi.end());
    EXPECT_EQ(ilk_ikisi, (std::vector<std::string>{"a bekliyor", "b bekliyor"}));
    // Handed over during the wait: told before gonder returns.
    kilit::gonder(yol, is("c"));
    EXPECT_EQ(olan().back(), "c bekliyor");
    baskasi.reset();
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    const std::vector<std::string> son = olan();
    ASSERT_EQ(son.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(son.begin() + 2, son.end()),
              (std::vector<std::string>{"c bekliyor", "a yazdı", "b yazdı", "c yazdı"}));
}

TEST(Kilit, BirakilanIsBaslamazBaslamisOlanBiter)
{
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    auto baskasi = kilit::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
    auto bilet = std::make_shared<kilit::Bilet>();
    std::atomic<int> calisan{0};
    std::atomic<bool> bekliyor{false};
    for (int i = 0; i < 3; ++i) {
        kilit::Is is;
        is.bilet = bilet;
        is.bekliyor = [&] { bekliyor = true; };
        is.calis = [&](const kilit::Kilit*) { ++calisan; };
        kilit::gonder(yol, std::move(is));
    }
    ASSERT_TRUE(olana_dek([&] { return bekliyor.load(); }));
    EXPECT_TRUE(bilet->birak());
    EXPECT_TRUE(bilet->birakildi());
    baskasi.reset();
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    EXPECT_EQ(calisan, 0);
    EXPECT_TRUE(kilit::Kilit::dene(yol));  // taken for the job given up and let go at once

    // Given up while it runs: it runs to its end, and the ticket says it had begun.
    auto bilet2 = std::make_shared<kilit::Bilet>();
    Kapi kapi;
    std::atomic<bool> basladi{false}, bitti{false};
    kilit::Is is;
    is.bilet = bilet2;
    is.calis = [&](const kilit::Kilit*) {
        basladi = true;
        kapi.bekle();
        bitti = true;
    };
    kilit::gonder(yol, std::move(is));
    ASSERT_TRUE(olana_dek([&] { return basladi.load(); }));
    EXPECT_FALSE(bilet2->birak());
    kapi.ac();
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    EXPECT_TRUE(bitti);
}

TEST(Kilit, BitirCalisaniBeklerBaskasininKilidiniBekleyeniBirakir)
{
    sinama::GeciciKlasor k;
    // A job running when the end comes is waited for.
    {
        const QString yol = k.dosya("a.kilit");
        Kapi kapi;
        std::atomic<bool> basladi{false}, bitti{false};
        kilit::Is is;
        is.calis = [&](const kilit::Kilit*) {
            basladi = true;
            kapi.bekle();
            bitti = true;
        };
        kilit::gonder(yol, std::move(is));
        ASSERT_TRUE(olana_dek([&] { return basladi.load(); }));
        std::thread acan([&] { kapi.ac(); });
        kilit::bitir(0ms);
        EXPECT_TRUE(bitti);
        acan.join();
    }
    // A job that waits for another holder's lock past the bound is given up, with the jobs
    // behind it, each told so: nothing of theirs runs when the lock comes.
    {
        const QString yol = k.dosya("b.kilit");
        auto baskasi = kilit::Kilit::dene(yol);
        ASSERT_TRUE(baskasi);
        std::atomic<bool> bekliyor{false};
        std::atomic<int> calisan{0}, birakilan{0};
        for (int i = 0; i < 2; ++i) {
            kilit::Is is;
            is.bekliyor = [&] { bekliyor = true; };
            is.calis = [&](const kilit::Kilit*) { ++calisan; };
            is.birakildi = [&] { ++birakilan; };
            kilit::gonder(yol, std::move(is));
        }
        ASSERT_TRUE(olana_dek([&] { return bekliyor.load(); }));
        kilit::bitir(0ms);
        EXPECT_EQ(birakilan, 2);
        baskasi.reset();
        // The thread that waited takes the lock and lets it go without running anything: a
        // later taker gets it after that.
        const kilit::Kilit sonraki(yol, 10min);
        EXPECT_EQ(calisan, 0);
    }
    // Later jobs start anew.
    std::promise<void> calisti;
    kilit::Is is;
    is.calis = [&](const kilit::Kilit*) { calisti.set_value(); };
    kilit::gonder(k.dosya("c.kilit"), std::move(is));
    calisti.get_future().get();
}

TEST(Kilit, BekleyenVarkenBirakipHemenIsteyenSirayaGirer)
{
    // Another copy of the program holds the lock; a job of this one waits for it. The other
    // lets it go and wants it again at once: it gets it only after the waiter, whatever the
    // scheduler does, since the waiter holds the turnstile from its first look.
    sinama::GeciciKlasor k;
    const QString yol = kr::dosya::birlestir(k.yol(), kr::defter::KILIT_DOSYASI);
    const QString sira = k.dosya("sira.txt");
    QProcess oteki;
    oteki.start(KR_FIKIR_YAZICI, {"tekrar", k.yol(), sira});
    ASSERT_TRUE(oteki.waitForStarted(-1)) << oteki.errorString().toStdString();
    ASSERT_TRUE(olana_dek([&] {
        oteki.waitForReadyRead(100);
        return oteki.canReadLine();
    }));
    ASSERT_EQ(oteki.readLine().trimmed(), "kilitli");

    std::promise<void> calisti;
    kilit::Is is;
    is.calis = [&](const kilit::Kilit*) {
        QFile f(sira);
        EXPECT_TRUE(f.open(QIODevice::Append));
        EXPECT_EQ(f.write("W"), 1);
        calisti.set_value();
    };
    kilit::gonder(yol, std::move(is));
    // Until the waiter holds the turnstile (a look that finds it free lets it go at once).
    ASSERT_TRUE(olana_dek([&] {
        kr::platform::DosyaKilidi bakan(kr::dosya::fsyol(kilit::sira_yolu(yol)));
        return !bakan.dene();
    }));
    oteki.write("birak\n");
    ASSERT_TRUE(oteki.waitForBytesWritten(-1));
    ASSERT_TRUE(oteki.waitForFinished(-1));
    EXPECT_EQ(oteki.exitCode(), 0) << oteki.readAllStandardError().toStdString();
    calisti.get_future().get();
    EXPECT_EQ(sinama::oku(sira), QByteArray("WA"));
}

TEST(Kilit, YedekKilidiKlasorunHerYazilisindaAyni)
{
    sinama::GeciciKlasor k;
    const sinama::OrtamDegiskeni yerel("LOCALAPPDATA", k.dosya("yerel").toUtf8());
    ASSERT_TRUE(QDir().mkpath(k.dosya("defter")));
    ASSERT_TRUE(QDir().mkpath(k.dosya("baska")));
    const QString yedek = kilit::yedek_kilit_yolu(k.dosya("defter/.kiresta.kilit"));
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(QDir::toNativeSeparators(
                                                                   kr::dosya::kullanici_klasoru() + "/kilitler/")) +
                                                               "[0-9a-f]{32}\\.kilit"))
            .match(yedek)
            .hasMatch())
        << yedek.toStdString();
    EXPECT_EQ(kilit::yedek_kilit_yolu(k.dosya("baska/../defter/./.kiresta.kilit")), yedek);
    // The turnstile's stand-in lies beside it.
    EXPECT_EQ(kilit::yedek_kilit_yolu(kilit::sira_yolu(k.dosya("defter/.kiresta.kilit"))), yedek.chopped(6) + ".sira");
#ifdef Q_OS_WIN
    EXPECT_EQ(kilit::yedek_kilit_yolu(k.dosya("DEFTER/.kiresta.kilit")), yedek);
    EXPECT_EQ(kilit::yedek_kilit_yolu(QDir::toNativeSeparators(k.dosya("defter/.kiresta.kilit"))), yedek);
#endif
    EXPECT_NE(kilit::yedek_kilit_yolu(k.dosya("baska/.kiresta.kilit")), yedek);
    BAGLANTI_YOKSA_ATLA(k.dosya("defter"), k.dosya("baglanti"));
    EXPECT_EQ(kilit::yedek_kilit_yolu(k.dosya("baglanti/.kiresta.kilit")), yedek);
}

TEST(Kilit, KullanilamayanYedekKilitTekNedenleReddedilir)
{
    // The lock file cannot be opened (its folder is a file), and what stands at the per-user
    // stand-ins' place is no folder, or the stand-in is no file: one reason naming the
    // per-user place; a link there is never followed, and nothing there is removed.
    sinama::GeciciKlasor k;
    const sinama::OrtamDegiskeni yerel("LOCALAPPDATA", k.dosya("yerel").toUtf8());
    sinama::yaz(k.dosya("engel"), "dosya");
    const QString yol = k.dosya("engel/defter.kilit");
    const QString yedek = kilit::yedek_kilit_yolu(yol);
    const QString kilitler = QFileInfo(yedek).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kilitler).path()));
    ASSERT_TRUE(QDir().mkpath(k.dosya("hedef")));
    const QString yer_degil =
        "Kullanıcı klasöründeki yedek kilitlerin yeri bir klasör değil: '" + QDir::toNativeSeparators(kilitler) + "'";
    const struct {
        const char* ad;
        std::function<bool()> hazirla;
        QString mesaj;  // "" for the message's beginning only
        QString baslangic;
    } durumlar[] = {
        {"kilitler bir dosya", [&] { return sinama::yaz(kilitler, "dosya"), true; }, yer_degil, {}},
        {"kilitler bir klasöre bağlantı", [&] { return sinama::baglanti(k.dosya("hedef"), kilitler); }, yer_degil, {}},
        {"kilitler boşa bağlantı", [&] { return sinama::baglanti(k.dosya("hic-yok"), kilitler); }, yer_degil, {}},
        {"yedek kilit bir klasör",
         [&] { return QDir().mkpath(yedek); },
         {},
         "Kullanıcı klasöründeki yedek kilit kullanılamıyor ("},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.ad);
        QFile::remove(kilitler);
        QDir(kilitler).removeRecursively();
        if (!c.hazirla()) {
            std::cout << "[ ATLANDI ] " << c.ad << ": bu sistemde yapılamıyor\n";
            continue;
        }
        const QString mesaj = sinama::hata_mesaji([&] { (void)kilit::Kilit::dene(yol); });
        if (!c.mesaj.isEmpty())
            EXPECT_EQ(mesaj, c.mesaj);
        else
            EXPECT_TRUE(mesaj.startsWith(c.baslangic) && mesaj.endsWith("'" + QDir::toNativeSeparators(yedek) + "'"))
                << mesaj.toStdString();
        EXPECT_FALSE(mesaj.contains("bağlantı düzeyi")) << mesaj.toStdString();
        // A job's lock fails so too, through its own callback.
        std::promise<QString> olmadi;
        kilit::Is is;
        is.calis = [&](const kilit::Kilit*) { olmadi.set_value("çalıştı"); };
        is.olmadi = [&](const kr::DosyaHatasi& e) { olmadi.set_value(e.mesaj()); };
        kilit::gonder(yol, std::move(is));
        EXPECT_EQ(olmadi.get_future().get(), mesaj);
        // Left as it was: the link's target gets nothing, the link stays.
        EXPECT_TRUE(QDir(k.dosya("hedef")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(k.dosya("hic-yok")));
    }
}

TEST(Kilit, BitirSiradakiIsleriSuresizCalistirir)
{
    // The end comes while a job runs and others queue behind it: none of them waits for
    // another holder's lock, so every one runs, however long the first takes (a pasted
    // picture's record handed over as the window closed would be lost otherwise).
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    Kapi kapi;
    std::atomic<bool> basladi{false};
    std::atomic<int> calisan{0}, birakilan{0};
    kilit::Is ilk;
    ilk.calis = [&](const kilit::Kilit*) {
        basladi = true;
        kapi.bekle();
    };
    kilit::gonder(yol, std::move(ilk));
    for (int i = 0; i < 500; ++i) {
        kilit::Is is;
        is.calis = [&](const kilit::Kilit* kl) {
            EXPECT_TRUE(kl);
            ++calisan;
        };
        is.birakildi = [&] { ++birakilan; };
        kilit::gonder(yol, std::move(is));
    }
    ASSERT_TRUE(olana_dek([&] { return basladi.load(); }));
    std::thread bitiren([] { kilit::bitir(0ms); });
    // The end has begun once the lock files are no longer listed (the first job still runs).
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    kapi.ac();
    bitiren.join();
    EXPECT_EQ(calisan, 500);
    EXPECT_EQ(birakilan, 0);
}

TEST(Kilit, BitirBekleyenKilidiHemenBildirir)
{
    // A bounded wait of another thread for a lock another holder keeps: the end tells it at
    // once, not after its ten minutes, and it never gets the lock later.
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("ayarlar.json.lock");
    auto baskasi = kilit::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
    // The end comes while the lock file's thread waits for the lock on the Kilit's behalf.
    std::promise<void> bekliyor;
    std::atomic<bool> bir_kez{false};
    kilit::ic::beklemeye_gecerken = [&] {
        if (!bir_kez.exchange(true)) bekliyor.set_value();
    };
    auto bekleyen = std::async(std::launch::async,
                               [&] { return sinama::hata_mesaji([&] { kilit::Kilit bekleyen_kilit(yol, 10min); }); });
    ASSERT_EQ(bekliyor.get_future().wait_for(2min), std::future_status::ready);
    kilit::bitir(0ms);
    kilit::ic::beklemeye_gecerken = nullptr;
    ASSERT_EQ(bekleyen.wait_for(2min), std::future_status::ready);
    EXPECT_TRUE(bekleyen.get().startsWith("Kilit beklenirken süre doldu"));
    baskasi.reset();
    // The lock file's thread, woken by the release, lets the lock go without handing it on.
    EXPECT_TRUE(olana_dek([&] { return kilit::Kilit::dene(yol) != nullptr; }));
}

TEST(Kilit, TurnikeSirayaGirerkenKararlastirilir)
{
    // A bounded wait found the lock held and kept the turnstile; a job of this process is
    // handed over just before the wait joins the queue. The turnstile is let go as the wait
    // joins behind that job: kept, the job would wait for ever for the turnstile of the wait
    // queued behind it.
    sinama::GeciciKlasor k;
    const QString yol = k.dosya("defter.kilit");
    auto baskasi = kilit::Kilit::dene(yol);
    ASSERT_TRUE(baskasi);
    std::mutex m;
    QStringList sira;
    std::atomic<bool> verildi{false};
    kilit::ic::siraya_girmeden = [&] {
        if (verildi.exchange(true)) return;
        kilit::Is is;
        is.calis = [&](const kilit::Kilit*) {
            const std::lock_guard<std::mutex> g(m);
            sira << "iş";
        };
        kilit::gonder(yol, std::move(is));
    };
    auto bekleyen = std::async(std::launch::async, [&] {
        return sinama::hata_mesaji([&] {
            const kilit::Kilit alinan(yol, 2min);
            const std::lock_guard<std::mutex> g(m);
            sira << "bekleyen";
        });
    });
    ASSERT_TRUE(olana_dek([&] { return verildi.load(); }));
    baskasi.reset();
    EXPECT_EQ(bekleyen.get(), "<hata yok>");
    kilit::ic::siraya_girmeden = nullptr;
    ASSERT_TRUE(olana_dek([] { return kilit::bos(); }));
    EXPECT_EQ(sira, QStringList({"iş", "bekleyen"}));
}
