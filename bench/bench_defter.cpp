// Listing and searching generated notebooks of 1,000, 10,000 and 50,000 ideas (see
// ornek_defter.h), on one thread and on every core, next to three floors:
//   kati_taban   the physical floor: the root folder opened once, each idea file opened
//                relative to it and read with one read into a reused buffer, then parsed
//                with simdjson (nothing kept);
//   okuma_tabani the same without the parse: what the disk and the system calls cost;
//   taban        our own read path and our reference reader, one idea after another.
// Every figure is meant as a ratio to kati_taban/<size>/1 of the same run: run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=7 (or more), since
// the machines are noisy. The counter "fikir" is the time per idea.
//
// Before anything is timed the program checks that the scan gives what the reference reader
// gives on each notebook (listing, order, unreadable files and the bytes a save writes) and
// stops when it does not; --yalniz-denetle does only that (on the 1,000-idea notebook),
// --denetlemeden skips it (profiles).
#include <benchmark/benchmark.h>

#include <QDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/metin.h"
#include "ornek_defter.h"

#if KR_SIMDJSON && !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <simdjson.h>
#define KR_KATI_TABAN 1
#endif

namespace {

constexpr int BOYUTLAR[] = {1000, 10000, 50000};

void fikir_basina(benchmark::State& durum)
{
    durum.counters["fikir"] =
        benchmark::Counter(static_cast<double>(durum.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

unsigned is_sayisi(benchmark::State& durum)
{
    return static_cast<unsigned>(durum.range(1));
}

void taban(benchmark::State& durum)
{
    const QString kok = bench::ornek_defter(static_cast<int>(durum.range(0)));
    for (auto _ : durum) {
        std::size_t n = 0;
        for (const auto& g : std::filesystem::directory_iterator(kr::dosya::fsyol(kok))) {
            const QByteArray bayt = kr::dosya::oku(kr::dosya::qyol(g.path() / "fikir.json"));
            n += kr::json::coz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size()))).size();
        }
        benchmark::DoNotOptimize(n);
    }
    fikir_basina(durum);
}

#ifdef KR_KATI_TABAN
// Reads (and with `coz` parses) every idea file of `kok`, split over `is` threads.
std::size_t kati_tara(int kok, const std::vector<std::string>& adlar, unsigned is, bool coz)
{
    std::atomic<std::size_t> toplam{0};
    auto isci = [&](unsigned no) {
        simdjson::dom::parser ayristirici;
        std::vector<char> tampon((1 << 20) + simdjson::SIMDJSON_PADDING);
        std::size_t n = 0;
        char yol[512];
        for (std::size_t i = no; i < adlar.size(); i += is) {
            std::snprintf(yol, sizeof yol, "%s/fikir.json", adlar[i].c_str());
            const int fd = ::openat(kok, yol, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
            const ssize_t okunan = ::read(fd, tampon.data(), tampon.size() - simdjson::SIMDJSON_PADDING);
            ::close(fd);
            if (okunan <= 0) continue;
            if (!coz) {
                n += static_cast<std::size_t>(okunan);
                continue;
            }
            simdjson::dom::element kok_deger;
            if (!ayristirici.parse(tampon.data(), static_cast<std::size_t>(okunan), false).get(kok_deger))
                n += kok_deger.is_object();
        }
        toplam += n;
    };
    std::vector<std::thread> iscilar;
    for (unsigned no = 1; no < is; ++no) iscilar.emplace_back(isci, no);
    isci(0);
    for (auto& t : iscilar) t.join();
    return toplam;
}

void kati(benchmark::State& durum, bool coz)
{
    const QString kok = bench::ornek_defter(static_cast<int>(durum.range(0)));
    const int fd = ::open(QFile::encodeName(kok).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const unsigned is = is_sayisi(durum) ? is_sayisi(durum) : std::thread::hardware_concurrency();
    for (auto _ : durum) {
        // The listing is part of every scan.
        std::vector<std::string> adlar;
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

void kati_taban(benchmark::State& durum)
{
    kati(durum, true);
}

void okuma_tabani(benchmark::State& durum)
{
    kati(durum, false);
}
#endif

void fikirler(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
    fikir_basina(durum);
}

void ara(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.ara(QStringLiteral("ahsap MASA")).size());
    fikir_basina(durum);
}

// Listing, then reading one member of every record, as a page showing all of them does.
void fikirler_okunarak(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) {
        qsizetype n = 0;
        for (const auto& f : df.fikirler()) n += f.baslik().size();
        benchmark::DoNotOptimize(n);
    }
    fikir_basina(durum);
}

// The scan on one thread and on every core against the reference scan, on the notebook of
// `adet` ideas: the same ideas in the same order, the same unreadable files, the same bytes a
// save writes, and the same search result. False, with what differs, when it is not.
bool ayni_mi(int adet)
{
    const QString& kok = bench::ornek_defter(adet);
    QList<QPair<QString, QString>> referans_bozuklar;
    const QList<kr::defter::Fikir> referans = kr::defter::_referans_fikirler(kok, referans_bozuklar);
    const QString sorgu = QStringLiteral("ahsap MASA");
    QStringList referans_arama;
    for (const auto& f : referans)
        if (kr::metin::_eslesir_tam(sorgu, f.aranan_metin())) referans_arama << f.kimlik;
    for (unsigned is : {1u, 0u}) {
        kr::defter::tarama_iscileri(is);
        kr::defter::Defter df(kok);
        const QList<kr::defter::Fikir> liste = df.fikirler();
        bool ayni = liste.size() == referans.size() && df.bozuklar == referans_bozuklar;
        for (qsizetype i = 0; ayni && i < liste.size(); ++i)
            ayni = liste[i].kimlik == referans[i].kimlik && kr::json::metin(kr::defter::dosya_nesnesi(liste[i])) ==
                                                                kr::json::metin(kr::defter::dosya_nesnesi(referans[i]));
        QStringList arama;
        for (const auto& f : df.ara(sorgu)) arama << f.kimlik;
        if (!ayni || arama != referans_arama) {
            std::fprintf(stderr, "%d fikir, %u iş parçacığı: tarama başvuru okuyucusundan farklı\n", adet, is);
            return false;
        }
    }
    kr::defter::tarama_iscileri(0);
    std::printf("%d fikir: tarama, sıra, bozuklar, yazılan baytlar ve arama (%lld sonuç) başvuruyla aynı\n", adet,
                static_cast<long long>(referans_arama.size()));
    return true;
}

void boyutlar(benchmark::internal::Benchmark* b, bool is_sayili)
{
    for (int adet : BOYUTLAR) {
        b->Args({adet, 1});
        if (is_sayili) b->Args({adet, 0});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(taban)->Apply([](auto* b) { boyutlar(b, false); });
#ifdef KR_KATI_TABAN
BENCHMARK(kati_taban)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(okuma_tabani)->Apply([](auto* b) { boyutlar(b, true); });
#endif
BENCHMARK(fikirler)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(ara)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(fikirler_okunarak)->Apply([](auto* b) { boyutlar(b, true); });

int main(int argc, char** argv)
{
    bool yalniz_denetle = false, denetle = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--yalniz-denetle") == 0) yalniz_denetle = true;
        if (std::strcmp(argv[i], "--denetlemeden") == 0) denetle = false;
    }
    // The notebooks are generated (and checked) before any timing starts.
    for (int adet : BOYUTLAR) {
        // The test suite runs the check alone on the smallest notebook (tests/test_defter
        // checks the same on harsher records); a benchmark run checks every size.
        if (yalniz_denetle && adet > 1000) continue;
        (void)bench::ornek_defter(adet);
        std::printf("%d fikir: %.1f MB JSON, ortalama %.0f bayt\n", adet, bench::ornek_defter_baytlari(adet) / 1e6,
                    static_cast<double>(bench::ornek_defter_baytlari(adet)) / adet);
        if (denetle && !ayni_mi(adet)) return 1;
    }
    if (yalniz_denetle) return 0;
#ifdef __GLIBC__
    // The check's trees are freed, but their scattered free memory would shape every timing.
    ::malloc_trim(0);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
