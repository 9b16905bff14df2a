// How long the window is held while the work under test runs: a thread of the probe's own
// posts a ping to the GUI thread every few milliseconds, and the GUI thread answers each one
// when its event loop comes to it, as it would come to a key or a paint. The longest a ping
// waited for its answer is the longest the window could not answer the user; a handler that
// runs for a second on the GUI thread shows as a second, whatever the event loop does around
// it. The idle run (the probe alone, nothing done) is the floor: the machine's own delays.
// The probe is made on the GUI thread just before the action and stopped there once the
// action's result has landed (see olaylarla_bekle), never after a fixed time.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace bench {

// What one probe saw.
struct Tutus {
    double en_uzun_ms = 0;  // the longest a ping waited for its answer
    int ping = 0;           // pings answered
    int gec = 0;            // ... of them later than TutusSondasi::GEC_MS
    double sure_ms = 0;     // from the start to the stop
    // The largest resident size the probe's thread read while it ran (0 where /proc does not
    // tell): memory that comes and goes between two reads of VmHWM.
    double en_cok_rss_mb = 0;
};

class TutusSondasi {
public:
    // A ping every ARALIK_MS; one answered later than GEC_MS is counted as late.
    static constexpr int ARALIK_MS = 5;
    static constexpr int GEC_MS = 50;

    // Starts pinging at once; made on the GUI thread.
    explicit TutusSondasi(int aralik_ms = ARALIK_MS);
    ~TutusSondasi();
    TutusSondasi(const TutusSondasi&) = delete;
    TutusSondasi& operator=(const TutusSondasi&) = delete;

    // Stops pinging; the pings still waiting are answered here, with the time they waited
    // (the window had not answered them yet). Called once, on the GUI thread.
    Tutus durdur();

private:
    class Yanitlayici;
    void _calis();

    std::unique_ptr<Yanitlayici> _yanit;
    const int _aralik_ms;
    std::mutex _kilit;
    std::condition_variable _uyandir;
    bool _dur = false;
    std::atomic<int> _gonderilen{0};
    std::atomic<double> _en_cok_rss{0};
    std::int64_t _baslangic_ns = 0;
    bool _durdu = false;
    std::thread _ip;
};

// Runs the event loop until `bitti` holds, looked at after the events that come and at least
// every millisecond; false when `en_cok_ms` passed first.
bool olaylarla_bekle(const std::function<bool()>& bitti, int en_cok_ms = 180'000);
// Runs the event loop for `ms` milliseconds with nothing else done: the idle run's span.
void bos_bekle(int ms);

// The process's resident size and its high-water mark (VmRSS, VmHWM) in MB; none where
// /proc does not tell.
std::optional<double> yerlesik_mb();
std::optional<double> tepe_mb();
// Sets the high-water mark back to the resident size now (Linux's clear_refs); false where
// that cannot be done, the mark then being the process's whole-life one.
bool tepeyi_sifirla();
// The machine's load averages as /proc/loadavg gives them; "bilinmiyor" elsewhere.
QString makine_yuku();
// The one-minute load average; 0 where unknown.
double yuk_1dk();

}  // namespace bench
