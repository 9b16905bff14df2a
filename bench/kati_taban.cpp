/*
 * Times scans of a generated notebook at the lowest level, as a floor for other figures. Both
 * benchmarks run kati, which fetches the notebook before timing starts, then in each iteration
 * lists the root folder and hands the names to kati_tara. The workers there share the root
 * descriptor and the name list, and differ only in whether they parse what they read.
 */
#include "kati_taban.h"

#ifdef KR_KATI_TABAN
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <simdjson.h>
#endif

#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ornek_defter.h"

namespace bench {

// The counter is time divided by ideas times iterations: 1,000 ideas over 50 iterations in 2 s
// give 40 µs per idea. It relies on range(0) being the idea count.
void fikir_basina(benchmark::State& durum)
{
    durum.counters["fikir"] =
        benchmark::Counter(static_cast<double>(durum.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

#ifdef KR_KATI_TABAN
namespace {

// Reads (and with `coz` parses) every idea file of `kok`, split over `is` threads.
std::size_t kati_tara(int kok, const std::vector<std::string>& adlar, unsigned is, bool coz)
{
    std::atomic<std::size_t> toplam{0};
    auto isci = [&](unsigned no) {
        simdjson::dom::parser ayristirici;
        // Parser and buffer belong to one worker and are reused for every file it takes. simdjson
        // may read past the text, so the read below leaves the padding free; a file must fit in
        // the remaining 1 MiB.
        std::vector<char> tampon((1 << 20) + simdjson::SIMDJSON_PADDING);
        std::size_t n = 0;
        char yol[512];
        // Workers stride through the list without a shared queue: with four, worker 1 takes
        // entries 1, 5, 9.
        for (std::size_t i = no; i < adlar.size(); i += is) {
            std::snprintf(yol, sizeof yol, "%s/fikir.json", adlar[i].c_str());
            const int fd = ::openat(kok, yol, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
            const ssize_t okunan = ::read(fd, tampon.data(), tampon.size() - simdjson::SIMDJSON_PADDING);
            ::close(fd);
            if (okunan <= 0) continue;
            // The sum counts bytes here and parsed objects below; it only gives the work a result
            // that can't be optimised away.
            if (!coz) {
                n += static_cast<std::size_t>(okunan);
                continue;
            }
            simdjson::dom::element kok_deger;
            if (!ayristirici.parse(tampon.data(), static_cast<std::size_t>(okunan), false).get(kok_deger))
                n += kok_deger.is_object();
        }
        // Added once per worker, so the threads don't contend for the counter inside the loop.
        toplam += n;
    };
    std::vector<std::thread> iscilar;
    for (unsigned no = 1; no < is; ++no) iscilar.emplace_back(isci, no);
    // The calling thread is worker 0, so one thread means none is started.
    isci(0);
    for (auto& t : iscilar) t.join();
    return toplam;
}

void kati(benchmark::State& durum, bool coz)
{
    const QString kok = bench::ornek_defter(static_cast<int>(durum.range(0)));
    const int fd = ::open(QFile::encodeName(kok).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto istenen = static_cast<unsigned>(durum.range(1));
    const unsigned is = istenen ? istenen : std::thread::hardware_concurrency();
    for (auto _ : durum) {
        // The listing is part of every scan.
        std::vector<std::string> adlar;
        // closedir closes the descriptor it was given, and fd is still needed for openat and the
        // next iteration.
        DIR* klasor = ::fdopendir(::dup(fd));
        ::rewinddir(klasor);  // the duplicate shares the position the last listing left
        while (const dirent* g = ::readdir(klasor))
            if (std::strcmp(g->d_name, ".") != 0 && std::strcmp(g->d_name, "..") != 0) adlar.emplace_back(g->d_name);
        ::closedir(klasor);
        benchmark::DoNotOptimize(kati_tara(fd, adlar, is, coz));
    }
    ::close(fd);
    fikir_basina(durum);
}

}  // namespace

void kati_taban(benchmark::State& durum)
{
    kati(durum, true);
}

void okuma_tabani(benchmark::State& durum)
{
    kati(durum, false);
}
#endif

}  // namespace bench
