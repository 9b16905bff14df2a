#include "kr/kilit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include "kr/dosya.h"
#include "kr/platform/platform.h"

namespace kr::kilit {

namespace fs = std::filesystem;

// --- the lock file and its stand-in ------------------------------------------------------

QString yedek_kilit_yolu(const QString& yol)
{
    const QFileInfo bilgi(yol);
    QString klasor = QFileInfo(bilgi.absolutePath()).canonicalFilePath();
    if (klasor.isEmpty()) klasor = QDir::cleanPath(bilgi.absolutePath());
#ifdef Q_OS_WIN
    klasor = QDir::fromNativeSeparators(klasor).toCaseFolded();
#endif
    const QByteArray ozet = QCryptographicHash::hash(klasor.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString uzanti = yol.endsWith(QStringLiteral(".sira")) ? QStringLiteral(".sira") : QStringLiteral(".kilit");
    return dosya::birlestir(dosya::birlestir(dosya::kullanici_klasoru(), QStringLiteral("kilitler")),
                            QString::fromLatin1(ozet) + uzanti);
}

QString sira_yolu(const QString& yol)
{
    return yol + QStringLiteral(".sira");
}

namespace {

std::mutex& bildirim_kilidi()
{
    static std::mutex m;
    return m;
}

std::function<void(const QString&, const QString&)>& bildirim()
{
    static std::function<void(const QString&, const QString&)> b;
    return b;
}

void bildir(const QString& olay, const QString& ayrinti)
{
    std::function<void(const QString&, const QString&)> b;
    {
        const std::lock_guard<std::mutex> g(bildirim_kilidi());
        b = bildirim();
    }
    if (b) b(olay, ayrinti);
}

DosyaHatasi kilit_hatasi(const std::system_error& e, const QString& yol)
{
    if (dynamic_cast<const platform::NormalDegilHatasi*>(&e))
        return dosya_hatasi(QStringLiteral("Normal bir dosya değil"), yol);
    return dosya::hata(e, yol);
}

SureDoldu sure_doldu(const QString& yol)
{
    const DosyaHatasi h = dosya_hatasi(QStringLiteral("Kilit beklenirken süre doldu"), yol);
    return SureDoldu(h.mesaj());
}

// The per-user folder of the stand-ins, made when missing. What stands there instead (a link,
// even one to a folder, a file) is left as it is and never followed: the lock fails with
// that folder's name.
void yedek_klasoru_hazirla(const QString& klasor)
{
    const fs::path yol = dosya::fsyol(klasor);
    std::error_code hk;
    fs::file_status durum = fs::symlink_status(yol, hk);
    if (durum.type() == fs::file_type::not_found) {
        dosya::klasor_olustur(QFileInfo(klasor).path());
        fs::create_directory(yol, hk);
        durum = fs::symlink_status(yol, hk);
    }
    if (fs::is_symlink(durum) || !fs::is_directory(durum))
        throw dosya_hatasi(QStringLiteral("Kullanıcı klasöründeki yedek kilitlerin yeri bir klasör değil"), klasor);
}

// Opens the lock file `yol`, else its per-user stand-in (see Kilit).
std::unique_ptr<platform::DosyaKilidi> kilit_dosyasi_ac(const QString& yol)
{
    try {
        return std::make_unique<platform::DosyaKilidi>(dosya::fsyol(yol));
    } catch (const std::system_error& e) {
        const QString yedek = yedek_kilit_yolu(yol);
        yedek_klasoru_hazirla(QFileInfo(yedek).path());
        std::unique_ptr<platform::DosyaKilidi> kilit;
        try {
            kilit = std::make_unique<platform::DosyaKilidi>(dosya::fsyol(yedek));
        } catch (const std::system_error& e2) {
            // Neither can be used: the stand-in, in the per-user folder, is the one the user
            // can mend.
            throw dosya_hatasi(QStringLiteral("Kullanıcı klasöründeki yedek kilit kullanılamıyor (") +
                                   kilit_hatasi(e2, yedek).mesaj().section(QStringLiteral(": '"), 0, 0) +
                                   QLatin1Char(')'),
                               yedek);
        }
        // Once per run and folder, however its path is spelt.
        static std::mutex mutex;
        static QSet<QString> bildirilen;
        bool ilk;
        {
            const std::lock_guard<std::mutex> kilitle(mutex);
            ilk = !bildirilen.contains(yedek);
            bildirilen.insert(yedek);
        }
        if (ilk)
            bildir(QStringLiteral("Kilit dosyası kullanılamıyor, kullanıcı klasöründeki kilit kullanılıyor"),
                   kilit_hatasi(e, yol).mesaj() + QStringLiteral(" -> ") + yedek);
        return kilit;
    }
}

// The two files a taker holds: the lock file and, while it waits, its turnstile.
struct Tutamaclar {
    std::unique_ptr<platform::DosyaKilidi> ana;
    std::unique_ptr<platform::DosyaKilidi> sira;  // held from a look that found the lock taken
    QString yol;

    explicit Tutamaclar(const QString& y) : ana(kilit_dosyasi_ac(y)), yol(y) {}

    // The lock when it is free and nobody waits for it (the turnstile free too). With
    // `kalirsa_sira`, a look that finds the lock held keeps the turnstile it took: the
    // taker is in the queue from that look on, with no moment between looking and waiting
    // in which a writer letting the lock go could take it back.
    bool simdi(bool kalirsa_sira)
    {
        auto s = kilit_dosyasi_ac(sira_yolu(yol));
        try {
            if (!s->dene()) return false;
            if (ana->dene()) return true;
        } catch (const std::system_error& e) {
            throw kilit_hatasi(e, yol);
        }
        if (kalirsa_sira) sira = std::move(s);
        return false;
    }
    // Waits in turn: the turnstile first (unless a look kept it), held until the lock is.
    void bekle()
    {
        try {
            if (!sira) {
                sira = kilit_dosyasi_ac(sira_yolu(yol));
                sira->al_bekle();
            }
            ana->al_bekle();
        } catch (const std::system_error& e) {
            sira.reset();
            throw kilit_hatasi(e, yol);
        }
        sira.reset();
    }
};

// A Kilit waiting on another thread for the lock file's thread to hand it the lock.
struct Teslim {
    std::mutex m;
    std::condition_variable cv;
    bool bitti = false;
    bool vazgecildi = false;
    std::unique_ptr<platform::DosyaKilidi> kilit;
    std::optional<DosyaHatasi> hata;
};

thread_local const void* bu_sira = nullptr;

}  // namespace

// --- the lock file's threads ---------------------------------------------------------------

namespace ic {

std::function<void()> siraya_girmeden;
std::function<void()> beklemeye_gecerken;

// How long the lock-free thread stays for the next job once its queue is empty: the card's
// look at its file every quarter second then starts no thread each time.
constexpr std::chrono::seconds KILITSIZ_BEKLEME{30};

struct Sira : std::enable_shared_from_this<Sira> {
    enum class Evre { Bos, Aliniyor, Bekliyor, Calisiyor };
    struct Istek {
        Is is;
        std::shared_ptr<Teslim> teslim;  // a Kilit waiting elsewhere, instead of a job
        // The files its caller's look opened, with the turnstile it kept: the wait goes on
        // from that look (see teslim_ekle).
        std::shared_ptr<Tutamaclar> bakilan;
        // Told that it waits for the wait under way for another holder's lock (its `bekliyor`
        // called): while queued behind the job the thread waits for, or in its own turn.
        bool bekledi = false;
    };

    QString yol;
    std::mutex m;
    std::condition_variable degisti;
    std::deque<Istek> kilitli, kilitsiz;
    bool kilitli_ipligi = false, kilitsiz_ipligi = false;
    bool kilitsiz_calisiyor = false;
    Evre evre = Evre::Bos;
    std::shared_ptr<Bilet> simdiki;           // the ticket of the job the lock is taken or held for
    std::shared_ptr<Teslim> simdiki_teslim;   // ... or the Kilit it is taken for
    std::function<void()> simdiki_birakildi;  // ... and what to tell when the end gives it up
    bool kapandi = false;
    // The program's end has begun: a job that finds the lock held after `son` is given up.
    bool bitiyor = false;
    std::chrono::steady_clock::time_point son;

    // A Kilit's wait, from its caller's look that found the lock held. While this process
    // has nothing else queued or running for the lock file, the turnstile that look kept is
    // handed on, so that the caller is in the queue from its look on; otherwise it is let go
    // (a job of this process ahead would wait for it) and the queue gives the order.
    void teslim_ekle(std::shared_ptr<Teslim> teslim, std::shared_ptr<Tutamaclar> bakilan)
    {
        ekle({{}, std::move(teslim), std::move(bakilan)});
    }

    void ekle(Istek i)
    {
        if (i.teslim && siraya_girmeden) siraya_girmeden();
        const bool kilitsiz_mi = i.is.kilitsiz;
        std::unique_lock<std::mutex> g(m);
        if (kapandi) {
            g.unlock();
            return birak(i);
        }
        // Decided under the lock that queues it: a job queued meanwhile would wait for the
        // turnstile this wait keeps.
        if (i.bakilan && (!kilitli.empty() || evre != Evre::Bos)) i.bakilan->sira.reset();
        if (i.bakilan && !i.bakilan->sira) i.bakilan.reset();
        (kilitsiz_mi ? kilitsiz : kilitli).push_back(std::move(i));
        // Queued behind a job that waits for another holder's lock, it waits for that lock
        // too: its asker hears so now, not only once it reaches the head. Told under the
        // queue's mutex, so that nothing takes the job from the queue meanwhile.
        if (!kilitsiz_mi && evre == Evre::Bekliyor) beklediginde(kilitli.back());
        bool& var = kilitsiz_mi ? kilitsiz_ipligi : kilitli_ipligi;
        if (var) {
            // The lock-free thread may be waiting for its next job.
            degisti.notify_all();
            return;
        }
        try {
            if (kilitsiz_mi)
                std::thread([s = shared_from_this()] { s->kilitsiz_dongusu(); }).detach();
            else
                std::thread([s = shared_from_this()] { s->kilitli_dongusu(); }).detach();
        } catch (const std::system_error& e) {
            (kilitsiz_mi ? kilitsiz : kilitli).pop_back();
            throw dosya_hatasi(e.code(), yol);
        }
        var = true;
    }

    static void guvenle(const std::function<void()>& f)
    {
        if (!f) return;
        try {
            f();
        } catch (...) {
            // The job's own handlers report what it meets; nothing may end this thread.
        }
    }

    // A request the end gives up: a Kilit waiting elsewhere is told at once, a job hears of it,
    // unless its ticket gave it up (its asker knows).
    static void birak(Istek& i)
    {
        if (i.teslim) return vazgec(i);
        if (i.is.bilet && i.is.bilet->birakildi()) return;
        guvenle(i.is.birakildi);
    }

    // A job queued behind the wait for another holder's lock hears that it waits, once a wait.
    static void beklediginde(Istek& i)
    {
        if (i.teslim || i.bekledi || (i.is.bilet && i.is.bilet->birakildi())) return;
        i.bekledi = true;
        guvenle(i.is.bekliyor);
    }

    static bool terk_edildi(const Istek& i)
    {
        if (!i.teslim) return false;
        const std::lock_guard<std::mutex> g(i.teslim->m);
        return i.teslim->vazgecildi;
    }

    void kilitsiz_dongusu()
    {
        for (;;) {
            Istek i;
            {
                std::unique_lock<std::mutex> g(m);
                degisti.wait_for(g, KILITSIZ_BEKLEME, [&] { return !kilitsiz.empty() || kapandi; });
                // The jobs handed before the end still run: a read never waits for a lock.
                if (kilitsiz.empty()) {
                    kilitsiz_ipligi = false;
                    degisti.notify_all();
                    return;
                }
                i = std::move(kilitsiz.front());
                kilitsiz.pop_front();
                if (i.is.bilet && !i.is.bilet->basla()) continue;
                kilitsiz_calisiyor = true;
            }
            guvenle([&] { i.is.calis(nullptr); });
            {
                const std::lock_guard<std::mutex> g(m);
                kilitsiz_calisiyor = false;
            }
            // What the job held goes outside the queue's mutex.
            i = {};
            degisti.notify_all();
        }
    }

    void kilitli_dongusu()
    {
        for (;;) {
            Istek i;
            {
                std::unique_lock<std::mutex> g(m);
                if (kilitli.empty() || kapandi) {
                    std::deque<Istek> kalan;
                    kalan.swap(kilitli);
                    kilitli_ipligi = false;
                    evre = Evre::Bos;
                    g.unlock();
                    for (Istek& k : kalan) birak(k);
                    degisti.notify_all();
                    return;
                }
                i = std::move(kilitli.front());
                kilitli.pop_front();
                if (i.is.bilet && i.is.bilet->birakildi()) {
                    vazgec(i);
                    continue;
                }
                // A Kilit that stopped waiting: nobody to hand the lock to.
                if (terk_edildi(i)) continue;
                evre = Evre::Aliniyor;
                simdiki = i.is.bilet;
                simdiki_teslim = i.teslim;
                simdiki_birakildi = i.is.birakildi;
            }
            calistir(i);
            i = {};
            {
                const std::lock_guard<std::mutex> g(m);
                evre = Evre::Bos;
                simdiki.reset();
                simdiki_teslim.reset();
                simdiki_birakildi = nullptr;
            }
            degisti.notify_all();
        }
    }

    static void vazgec(Istek& i)
    {
        if (!i.teslim) return;
        const std::lock_guard<std::mutex> g(i.teslim->m);
        i.teslim->bitti = true;
        i.teslim->cv.notify_all();
    }

    void calistir(Istek& i)
    {
        std::optional<Tutamaclar> t;
        try {
            if (i.is.hazirla) i.is.hazirla();
            bool alindi;
            if (i.bakilan) {
                // In the queue since its caller's look: the lock may have come meanwhile.
                t.emplace(std::move(*i.bakilan));
                i.bakilan.reset();
                try {
                    alindi = t->ana->dene();
                } catch (const std::system_error& e) {
                    throw kilit_hatasi(e, yol);
                }
                if (alindi) t->sira.reset();
            } else {
                t.emplace(yol);
                // This thread is the only one of the process that waits for the lock file:
                // it may keep the turnstile from its look on.
                alindi = t->simdi(true);
            }
            if (!alindi) {
                {
                    std::unique_lock<std::mutex> g(m);
                    // The end's bound has passed: what would wait now is given up at once.
                    if (bitiyor && std::chrono::steady_clock::now() >= son) {
                        simdiki_birakildi = nullptr;
                        g.unlock();
                        t.reset();
                        birak(i);
                        return;
                    }
                    evre = Evre::Bekliyor;
                    for (Istek& k : kilitli) beklediginde(k);
                }
                degisti.notify_all();
                if (!i.bekledi) guvenle(i.is.bekliyor);
                if (beklemeye_gecerken) beklemeye_gecerken();
                t->bekle();
            }
        } catch (const DosyaHatasi& e) {
            if (i.teslim) {
                const std::lock_guard<std::mutex> g(i.teslim->m);
                i.teslim->hata = e;
                i.teslim->bitti = true;
                i.teslim->cv.notify_all();
                return;
            }
            if (i.is.olmadi) guvenle([&] { i.is.olmadi(e); });
            return;
        }
        {
            const std::lock_guard<std::mutex> g(m);
            // The wait is over: a job behind it that finds the lock held again in its own turn
            // waits anew, and hears so.
            for (Istek& k : kilitli) k.bekledi = false;
            // The end gave it up while the lock was waited for (and told it so): it goes back
            // at once.
            if (kapandi) {
                t.reset();
                vazgec(i);
                return;
            }
            evre = Evre::Calisiyor;
        }
        if (i.teslim) {
            // Nothing of this process waits or runs for the lock file any more once the lock
            // is handed on: its holder's next look may keep the turnstile (teslim_ekle).
            {
                const std::lock_guard<std::mutex> g(m);
                if (kilitli.empty()) evre = Evre::Bos;
            }
            const std::lock_guard<std::mutex> g(i.teslim->m);
            if (!i.teslim->vazgecildi) i.teslim->kilit = std::move(t->ana);
            i.teslim->bitti = true;
            i.teslim->cv.notify_all();
            return;
        }
        if (i.is.bilet && !i.is.bilet->basla()) return;
        const Kilit kilit(yol, std::move(t->ana));
        bu_sira = this;
        guvenle([&] { i.is.calis(&kilit); });
        bu_sira = nullptr;
    }

    bool bos_mu() const { return kilitli.empty() && kilitsiz.empty() && evre == Evre::Bos && !kilitsiz_calisiyor; }
    // Nothing left that will run: every job queued is given up or a wait abandoned, and the
    // thread, if it waits for the lock, waits for one of those.
    bool yapacak_yok() const
    {
        if (!kilitsiz.empty() || kilitsiz_calisiyor) return false;
        for (const Istek& i : kilitli) {
            if (i.teslim ? !terk_edildi(i) : !i.is.bilet || !i.is.bilet->birakildi()) return false;
        }
        if (evre == Evre::Bos) return true;
        if (evre != Evre::Bekliyor) return false;
        if (simdiki_teslim) {
            const std::lock_guard<std::mutex> g(simdiki_teslim->m);
            return simdiki_teslim->vazgecildi;
        }
        return simdiki && simdiki->birakildi();
    }

    // The program's end on this lock file (see kilit::bitir).
    void bitir(std::chrono::steady_clock::time_point son_)
    {
        std::unique_lock<std::mutex> g(m);
        bitiyor = true;
        son = son_;
        for (;;) {
            if (yapacak_yok()) break;
            if (evre == Evre::Bekliyor && std::chrono::steady_clock::now() >= son) {
                // Blocked on another holder's lock past the bound: it and every job behind it,
                // which would wait for the same lock, are given up; the thread touches nothing
                // when it wakes.
                kapandi = true;
                std::deque<Istek> kalan;
                kalan.swap(kilitli);
                std::function<void()> simdiki_ = std::exchange(simdiki_birakildi, nullptr);
                if (simdiki && simdiki->birakildi()) simdiki_ = nullptr;
                std::shared_ptr<Teslim> teslim = simdiki_teslim;
                g.unlock();
                guvenle(simdiki_);
                if (teslim) {
                    Istek bekleyen{{}, teslim, nullptr};
                    vazgec(bekleyen);
                }
                for (Istek& k : kalan) birak(k);
                g.lock();
                break;
            }
            if (evre == Evre::Bekliyor)
                degisti.wait_until(g, son);
            else
                degisti.wait(g);
        }
        // The reads run to their end: none waits for a lock.
        degisti.wait(g, [&] { return kilitsiz.empty() && !kilitsiz_calisiyor; });
        kapandi = true;
        degisti.notify_all();
    }
};

}  // namespace ic

namespace {

struct Kayit {
    std::mutex m;
    std::map<QString, std::shared_ptr<ic::Sira>> siralar;
};

Kayit& kayit()
{
    static Kayit* k = new Kayit;  // never destroyed: threads may outlive static destruction
    return *k;
}

QString anahtar(const QString& yol)
{
    return QDir::cleanPath(QFileInfo(yol).absoluteFilePath());
}

std::shared_ptr<ic::Sira> sira(const QString& yol)
{
    Kayit& k = kayit();
    const std::lock_guard<std::mutex> g(k.m);
    std::shared_ptr<ic::Sira>& s = k.siralar[anahtar(yol)];
    if (!s) {
        s = std::make_shared<ic::Sira>();
        s->yol = yol;
    }
    return s;
}

}  // namespace

// --- Kilit ---------------------------------------------------------------------------------

Kilit::Kilit(QString yol, std::unique_ptr<platform::DosyaKilidi> kilit) : _yol(std::move(yol)), _kilit(std::move(kilit))
{
}

Kilit::Kilit(const QString& yol, std::chrono::milliseconds bekleme) : _yol(yol)
{
    std::shared_ptr<ic::Sira> s = sira(yol);
    if (bu_sira == s.get()) throw std::logic_error("kilit kendi ipliğinde bekleniyor");
    auto bakilan = std::make_shared<Tutamaclar>(yol);
    if (bakilan->simdi(true)) {
        _kilit = std::move(bakilan->ana);
        return;
    }
    if (bekleme <= std::chrono::milliseconds::zero()) throw sure_doldu(yol);
    auto teslim = std::make_shared<Teslim>();
    s->teslim_ekle(teslim, std::move(bakilan));
    std::unique_lock<std::mutex> g(teslim->m);
    teslim->cv.wait_for(g, bekleme, [&] { return teslim->bitti; });
    if (teslim->hata) throw *teslim->hata;
    if (!teslim->kilit) {
        // A lock handed over later is let go by the lock file's thread.
        teslim->vazgecildi = true;
        throw sure_doldu(yol);
    }
    _kilit = std::move(teslim->kilit);
}

std::unique_ptr<Kilit> Kilit::dene(const QString& yol)
{
    Tutamaclar t(yol);
    if (!t.simdi(false)) return nullptr;
    return std::unique_ptr<Kilit>(new Kilit(yol, std::move(t.ana)));
}

Kilit::~Kilit() = default;

// --- Bilet ---------------------------------------------------------------------------------

bool Bilet::birak()
{
    const std::lock_guard<std::mutex> g(_m);
    _birakildi = true;
    return !_basladi;
}

bool Bilet::birakildi() const
{
    const std::lock_guard<std::mutex> g(_m);
    return _birakildi;
}

bool Bilet::basla()
{
    const std::lock_guard<std::mutex> g(_m);
    if (_birakildi) return false;
    _basladi = true;
    return true;
}

// --- the queue -----------------------------------------------------------------------------

void gonder(const QString& yol, Is is)
{
    sira(yol)->ekle({std::move(is), nullptr});
}

void bitir(std::chrono::milliseconds en_cok)
{
    std::vector<std::shared_ptr<ic::Sira>> hepsi;
    {
        Kayit& k = kayit();
        const std::lock_guard<std::mutex> g(k.m);
        for (auto& [ad, s] : k.siralar) hepsi.push_back(s);
        k.siralar.clear();
    }
    const auto son = std::chrono::steady_clock::now() + en_cok;
    // One lock file's end at a time: a job of one never waits for another's.
    for (const auto& s : hepsi) s->bitir(son);
}

bool bos()
{
    std::vector<std::shared_ptr<ic::Sira>> hepsi;
    {
        Kayit& k = kayit();
        const std::lock_guard<std::mutex> g(k.m);
        for (auto& [ad, s] : k.siralar) hepsi.push_back(s);
    }
    for (const auto& s : hepsi) {
        const std::lock_guard<std::mutex> g(s->m);
        if (!s->bos_mu()) return false;
    }
    return true;
}

void bildirimi_kur(std::function<void(const QString& olay, const QString& ayrinti)> b)
{
    const std::lock_guard<std::mutex> g(bildirim_kilidi());
    bildirim() = std::move(b);
}

}  // namespace kr::kilit
