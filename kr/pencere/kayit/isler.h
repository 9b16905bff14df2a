// One kind of job for every write of an idea's file and of the settings, and for the reads
// beside them: its work under a lock file's lock, and its result. The runner numbers the jobs,
// hands them to the lock file's thread, logs their failures, waits and drops, and brings each
// outcome back to the object that asked, on its thread through its event loop (to nobody once
// that object is gone). A new writer is its work alone.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "kr/hatalar.h"
#include "kr/kilit.h"

namespace kr::pencere {

// Why a write waits, as the status lines and the questions say it.
inline const QString BEKLEME_NEDENI = QStringLiteral("fikir defterine başka bir program yazıyor");

// Where a job's work runs: under a lock file's lock, on a thread of its own. Tests hand in one
// whose lock arrives, waits, fails or is dropped at the end when they say.
class Yurutucu {
public:
    virtual ~Yurutucu() = default;
    virtual void gonder(const QString& kilit_yolu, kilit::Is is) = 0;
};
// kilit::gonder's.
Yurutucu& varsayilan_yurutucu();

// Hands what a worker made to an object's thread, through its event loop; once the object's
// end has begun (`kapat`, called from its destructor), nothing reaches it any more.
class Teslimat {
public:
    explicit Teslimat(QObject* hedef);
    void kapat();
    // Runs `f` on the object's thread, unless the object is gone by then.
    void operator()(std::function<void()> f) const;

private:
    struct Ic {
        std::mutex m;
        QObject* hedef = nullptr;
    };
    std::shared_ptr<Ic> _ic;
};

// Why a job failed: an error kind of its own for each cause the window tells apart, never a
// message's text.
struct KayitHatasi {
    enum class Tur { Dosya, Defter, Kilit, Diger };
    Tur tur = Tur::Diger;
    QString mesaj;
};
// The kind of a caught error: a file's, the notebook's, the lock's (its file cannot be used,
// the system's lock call failed, a wait that gave up), or another.
KayitHatasi kayit_hatasi(const std::exception& e);

// How the log names a job: the event of its failure ("Fikir kaydedilemedi"; none: its work
// logs its own), of its wait for another program's lock (through seyrek; none: not logged),
// of its drop at the program's end, and the detail (an idea's folder name, never its content).
struct IsGunlugu {
    QString olmadi;
    QString bekliyor;
    QString birakildi;
    QString ayrinti;
    // The failure goes in as a warning with its message after the detail (a sketch that was
    // not added), not as an error with its trace.
    bool uyari = false;
    // The notebook's own refusal (an empty title) is the user's to read, not the log's.
    bool defter_hatasi_gunluklenmez = false;
};

// A number for the next job: jobs handed over later get larger ones.
std::uint64_t yeni_is_no();

// One job. `calis` runs under the lock (none for a job `kilitsiz`, which takes no lock and
// never waits) and gives the result; what it throws fails the job. `alinamazsa`, when given,
// runs on the worker when the lock cannot be taken and gives a result that loses nothing, or
// none (the job failed). The job's callables are let go on the worker before its outcome is
// handed back, so that what they hold is gone when the asker hears of it.
template <typename Sonuc>
struct Is {
    QString kilit_yolu;
    std::uint64_t no = 0;  // 0: yeni_is_no()
    std::function<void()> hazirla;
    std::function<Sonuc(const kilit::Kilit* kilit)> calis;
    std::function<std::optional<Sonuc>(const DosyaHatasi& hata)> alinamazsa;
    bool kilitsiz = false;
    std::shared_ptr<kilit::Bilet> bilet;
    IsGunlugu gunluk;
};

// What reaches the asker, on its thread, each with the job's number: the job waits for
// another program's lock (before the wait); it landed; it failed; the program's end dropped
// it. A result that is an empty optional reaches no one (a look that found nothing new).
template <typename Sonuc>
struct Yanit {
    std::function<void(std::uint64_t no)> bekliyor;
    std::function<void(std::uint64_t no, Sonuc sonuc)> geldi;
    std::function<void(std::uint64_t no, const KayitHatasi& hata)> olmadi;
    std::function<void(std::uint64_t no)> birakildi;
};

namespace ic {

template <typename T>
struct Bos_mu : std::false_type {
    static bool bos(const T&) { return false; }
};
template <typename T>
struct Bos_mu<std::optional<T>> : std::true_type {
    static bool bos(const std::optional<T>& o) { return !o; }
};

void olmadi_gunlukle(const IsGunlugu& g, const std::exception& e);
void bekliyor_gunlukle(const IsGunlugu& g);
void birakildi_gunlukle(const IsGunlugu& g);

}  // namespace ic

// Hands `is` to its lock file's thread through `yurutucu`; the outcome goes to `yanit` through
// `soran`. Gives the job's number. A job that cannot be handed over (no thread for its lock
// file) fails as a job does.
template <typename Sonuc>
std::uint64_t isi_gonder(Yurutucu& yurutucu, const Teslimat& soran, Is<Sonuc> is, Yanit<Sonuc> yanit)
{
    const std::uint64_t no = is.no ? is.no : yeni_is_no();
    struct Durum {
        Is<Sonuc> is;
        Yanit<Sonuc> yanit;
        Teslimat soran;
        std::uint64_t no;
        // Runs on the worker: the job's callables go first, then the outcome is handed back.
        void teslim_et(std::function<void(Yanit<Sonuc>&)> f)
        {
            is.calis = nullptr;
            is.alinamazsa = nullptr;
            is.hazirla = nullptr;
            soran([y = std::make_shared<Yanit<Sonuc>>(std::move(yanit)), f = std::move(f)] { f(*y); });
        }
        void geldi(Sonuc s)
        {
            if (ic::Bos_mu<Sonuc>::bos(s)) {
                is.calis = nullptr;
                is.alinamazsa = nullptr;
                return;
            }
            const std::uint64_t n = no;
            teslim_et([n, s = std::make_shared<Sonuc>(std::move(s))](Yanit<Sonuc>& y) {
                if (y.geldi) y.geldi(n, std::move(*s));
            });
        }
        // `kilitten`: the lock could not be taken, whatever the error's own kind.
        void olmadi(const std::exception& e, bool kilitten = false)
        {
            KayitHatasi h = kayit_hatasi(e);
            if (kilitten) h.tur = KayitHatasi::Tur::Kilit;
            if (!(is.gunluk.defter_hatasi_gunluklenmez && h.tur == KayitHatasi::Tur::Defter))
                ic::olmadi_gunlukle(is.gunluk, e);
            const std::uint64_t n = no;
            teslim_et([n, h](Yanit<Sonuc>& y) {
                if (y.olmadi) y.olmadi(n, h);
            });
        }
    };
    auto d = std::make_shared<Durum>(Durum{std::move(is), std::move(yanit), soran, no});
    kilit::Is k;
    k.kilitsiz = d->is.kilitsiz;
    k.bilet = d->is.bilet;
    if (d->is.hazirla) k.hazirla = [d] { d->is.hazirla(); };
    k.calis = [d](const kilit::Kilit* kilit) {
        std::optional<Sonuc> s;
        try {
            s.emplace(d->is.calis(kilit));
        } catch (const std::exception& e) {
            return d->olmadi(e);
        }
        d->geldi(std::move(*s));
    };
    k.olmadi = [d](const DosyaHatasi& e) {
        std::optional<Sonuc> s;
        if (d->is.alinamazsa) {
            try {
                s = d->is.alinamazsa(e);
            } catch (const std::exception& e2) {
                return d->olmadi(e2);
            }
        }
        if (s) return d->geldi(std::move(*s));
        d->olmadi(e, true);
    };
    k.bekliyor = [d] {
        ic::bekliyor_gunlukle(d->is.gunluk);
        // Copied here: the outcome moves the answer away on this thread later.
        d->soran([b = d->yanit.bekliyor, n = d->no] {
            if (b) b(n);
        });
    };
    k.birakildi = [d] {
        ic::birakildi_gunlukle(d->is.gunluk);
        const std::uint64_t n = d->no;
        d->teslim_et([n](Yanit<Sonuc>& y) {
            if (y.birakildi) y.birakildi(n);
        });
    };
    const QString yol = d->is.kilit_yolu;
    try {
        yurutucu.gonder(yol, std::move(k));
    } catch (const DosyaHatasi& e) {
        d->olmadi(e);
    }
    return no;
}

// Lets `deger` go on a worker's thread beside the lock file `kilit_yolu`: freeing a large
// record would hold the window. Where no worker can take it, it goes here.
template <typename T>
void ardinda_birak(Yurutucu& yurutucu, const QString& kilit_yolu, T deger)
{
    kilit::Is k;
    k.kilitsiz = true;
    k.calis = [d = std::make_shared<T>(std::move(deger))](const kilit::Kilit*) {};
    try {
        yurutucu.gonder(kilit_yolu, std::move(k));
    } catch (const DosyaHatasi&) {
    }
}

}  // namespace kr::pencere
