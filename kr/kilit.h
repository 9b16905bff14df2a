// The locks every writer of the notebook and of the settings takes: an exclusive lock on a
// lock file, taken in turns, and one thread per lock file that waits for it and runs the work
// handed to it under it. A caller that must not wait (the GUI thread) hands its work over and
// goes on; however many jobs wait, one thread and one descriptor wait for a lock file.
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "kr/hatalar.h"

namespace kr::platform {
class DosyaKilidi;
}

namespace kr::kilit {

namespace ic {
struct Sira;
// Tests only: called by a bounded wait (Kilit) after its look, which found the lock held
// and kept the turnstile, just before it joins the lock file's queue, so that a test can hand
// a job over at exactly that moment.
extern std::function<void()> siraya_girmeden;
// Tests only: called on the lock file's thread when it has found the lock held and is about
// to wait for it (for a job after its `bekliyor`), so that a test can act on that wait.
extern std::function<void()> beklemeye_gecerken;
}  // namespace ic

// A wait for a lock that gave up: another holder kept it longer.
class SureDoldu : public DosyaHatasi {
public:
    using DosyaHatasi::DosyaHatasi;
    QString tur() const override { return QStringLiteral("KilitSuresiDoldu"); }
};

// A held exclusive lock on the lock file `yol`, released when the object is destroyed (on
// any thread). The lock file is created when missing, never removed, and opened read-only
// where writing is refused: the lock needs no write access. Where it cannot be opened at all,
// or something other than a regular file stands there (a link is never followed), the lock
// is taken on yedek_kilit_yolu(yol) instead, which the warning hook hears of once per run and
// folder.
//
// Turns: every taker first holds the turnstile beside the lock file (sira_yolu) while it
// waits, and lets it go once it has the lock. A writer that lets the lock go and wants it
// again at once meets the turnstile held by the writer already waiting, and queues behind
// it, whatever the scheduler does. Sibling programs that take only the lock file are not
// held up by the turnstile.
class Kilit {
public:
    // Takes the lock, waiting at most `bekleme`; SureDoldu "Kilit beklenirken süre doldu" when
    // another holder keeps it longer. The wait is the lock file's own thread's (see gonder):
    // one given up leaves nothing behind but that thread, which lets the lock go when it
    // comes. Called on that thread for its own lock file it would wait for itself: refused
    // with std::logic_error.
    Kilit(const QString& yol, std::chrono::milliseconds bekleme);
    // The lock when it is free now, none when another holds it or waits for it (no wait at
    // all). DosyaHatasi when the lock file cannot be opened.
    static std::unique_ptr<Kilit> dene(const QString& yol);
    ~Kilit();
    Kilit(const Kilit&) = delete;
    Kilit& operator=(const Kilit&) = delete;

    // The lock file asked for (also where the per-user one stands in for it).
    const QString& yol() const noexcept { return _yol; }

private:
    friend struct ic::Sira;
    Kilit(QString yol, std::unique_ptr<platform::DosyaKilidi> kilit);

    QString _yol;
    std::unique_ptr<platform::DosyaKilidi> _kilit;
};

// The per-user stand-in for the lock file `yol`: kilitler/<hash>.kilit in the per-user
// folder, the hash that of the canonical absolute path of the folder `yol` lies in
// (case-folded on Windows, where names are compared so), so that every copy of the program
// that spells that folder otherwise still shares it. The turnstile's stand-in is
// kilitler/<hash>.sira.
QString yedek_kilit_yolu(const QString& yol);
// The turnstile of the lock file `yol`: "<yol>.sira" beside it.
QString sira_yolu(const QString& yol);

// Who handed jobs over may give them up: a job not yet begun then never begins, and a lock
// its thread takes for it is let go at once.
class Bilet {
public:
    // Gives up every job of the ticket that has not begun. False when one had begun already
    // (it runs to its end).
    bool birak();
    bool birakildi() const;
    // Internal: a job of the ticket begins; false when the ticket was given up.
    bool basla();

private:
    mutable std::mutex _m;
    bool _birakildi = false;
    bool _basladi = false;
};

// One job for a lock file's thread. Each callback runs on that thread; they must catch what
// they throw (what escapes is dropped).
struct Is {
    // The work, with the lock held (none for a job `kilitsiz`, which takes no lock).
    std::function<void(const Kilit* kilit)> calis;
    // The lock could not be taken (its file cannot be opened, the system's call failed):
    // `calis` does not run.
    std::function<void(const DosyaHatasi& hata)> olmadi;
    // Another holder keeps the lock: the job waits for it, in its own turn or queued behind
    // the job the thread waits for (which waits for the same lock). Called once a wait, before
    // it: on the lock file's thread, or, for a job handed over while that thread waits, on the
    // thread that hands it over, inside gonder; it must hand over no job itself. Once the
    // outcome of a job queued before it has come, a job told so waits no more, unless told
    // again.
    std::function<void()> bekliyor;
    // Runs first, before the lock file is opened (the folder it lies in, made when missing);
    // a DosyaHatasi it throws goes to `olmadi`.
    std::function<void()> hazirla;
    // The program's end gave it up: it would have waited for another holder's lock past the
    // end's bound (see bitir). Called once, on whichever thread gives it up; `calis` and
    // `olmadi` do not run. A job given up by its ticket is not told: its asker gave it up.
    std::function<void()> birakildi;
    // Work that needs the file's state only (a read): it runs, in its turn, on a second
    // thread of the lock file's, which never waits for the lock.
    bool kilitsiz = false;
    std::shared_ptr<Bilet> bilet;
};

// Hands `is` to the thread of the lock file `yol` (started when none runs): jobs with the
// lock run one at a time in the order handed, the lock taken in turns for each; jobs
// `kilitsiz` in their own order beside them. DosyaHatasi when no thread can be started.
void gonder(const QString& yol, Is is);

// The program's end: every job handed over and not given up runs, however long the queue,
// but for what would wait for another holder's lock: a job that still waits for it `en_cok`
// after the call, or finds it held after that, is given up (its `birakildi`), and so is
// every job behind it on that lock file, which would wait for the same lock. A bounded wait
// of another thread (Kilit) still queued is told at once. A job running is always waited for.
// A thread still blocked in the system's lock call is left to the process's end and touches
// nothing when it wakes. Later jobs start new threads.
void bitir(std::chrono::milliseconds en_cok);
// True when no job is queued or running for any lock file.
bool bos();

// What the lock reports (the stand-in taken instead of a lock file that cannot be used): the
// log's hook, set by the layer above. Nothing is reported without one.
void bildirimi_kur(std::function<void(const QString& olay, const QString& ayrinti)> bildir);

}  // namespace kr::kilit
