// The notebook's scan away from the GUI thread: one scan of a root touching no notebook
// object, and the background scanner that runs them on a thread of its own.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kr/defter.h"

namespace kr::defter {

// `Defter::tara` of the notebook rooted at `kok`, touching no notebook object: for a scan on a
// thread of its own. Once `vazgec` is set the scan stops early and its result is partial.
Tarama tara(const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec = nullptr,
            const SatirYapici& satir = {}, const std::optional<QString>& sec = {});
// What a background scanner calls for each scan, with `tara`'s arguments: `tara` itself unless
// the tests hold the scans with one of their own.
using Tarayan = std::function<Tarama(const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec,
                                     const SatirYapici& satir, const std::optional<QString>& sec)>;

// Scans one notebook on a thread of its own, so that the GUI thread never waits for one: each
// request replaces the one not yet begun and stops a running one (its result would be
// dropped); the caller collects the newest request's result when it is there. Freed memory
// is given back on that thread too, when asked. Nothing on this thread or the scan's workers
// may use QRegularExpression or a thread_local with a destructor: in the MinGW build a thread
// that did crashes as it ends. Given a row maker, its scans give the rows' texts too.
class ArkaTarayici {
public:
    struct Sonuc {
        std::uint64_t no;
        Tarama tarama;
        std::exception_ptr hata;  // what the scan raised, for the caller to rethrow
    };

    // `hazir`, when given, is called on the scan's thread each time a result is there to be
    // collected: for the caller to post itself a wake-up (it must touch nothing of the caller's).
    // `tarayan`, when given, runs each scan instead of `tara`, on the scan's thread.
    explicit ArkaTarayici(QString kok, SatirYapici satir = {}, std::function<void()> hazir = {}, Tarayan tarayan = {});
    ~ArkaTarayici();  // stops a running scan and waits for the thread
    ArkaTarayici(const ArkaTarayici&) = delete;
    ArkaTarayici& operator=(const ArkaTarayici&) = delete;

    // A scan of `sorgu` numbered `no`, whose whole record is that of `sec` (see Defter::tara);
    // numbers grow with each request.
    void iste(std::uint64_t no, const QString& sorgu, const std::optional<QString>& sec = {});
    // The newest request's result once it is done; none before, and none for an older one.
    std::optional<Sonuc> al();
    // Drops the waiting request and the result not yet collected, and stops the running scan
    // without a result: the caller has scanned for itself.
    void vazgec();
    // True while a request waits, runs, or its result waits to be collected.
    bool mesgul() const;
    // Gives the memory that scans freed back to the system, once no scan runs.
    void bellegi_birak();
    // Destroys `tarama` on the scan's thread, between scans: freeing a large result's records
    // would hold the GUI thread for milliseconds.
    void cope_at(Tarama tarama);

private:
    struct Istek {
        std::uint64_t no;
        QString sorgu;
        std::optional<QString> sec;
    };
    void _calis() noexcept;

    const QString _kok;
    const SatirYapici _satir;
    const std::function<void()> _hazir_haberi;
    const Tarayan _tarayan;
    mutable std::mutex _mutex;
    std::condition_variable _uyandir;
    std::optional<Istek> _istek;
    std::optional<Sonuc> _hazir;
    std::vector<Tarama> _cop;  // results to destroy here
    std::uint64_t _son = 0;
    std::atomic<bool> _vazgec{false};
    bool _calisiyor = false;
    bool _birak = false;
    bool _dur = false;
    std::thread _ip;  // last: it starts once everything above is there
};

}  // namespace kr::defter
