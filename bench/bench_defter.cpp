// Listing and searching generated notebooks of 1,000, 10,000 and 50,000 ideas (see
// ornek_defter.h), on one thread and on every core, next to three floors: kati_taban and
// okuma_tabani (kati_taban.h), and
//   taban        our own read path and our reference reader, one idea after another;
// fikirler_basvuru is the scan itself with the reference reader alone, as a build without
// simdjson scans.
// Every figure is meant as a ratio to kati_taban/<size>/1 of the same run: run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=7 (or more), since
// the machines are noisy. The counter "fikir" is the time per idea.
//
// Before anything is timed the program checks that the scan gives what the reference reader
// gives on each notebook (listing, order, unreadable files and the bytes a save writes) and
// stops when it does not; --yalniz-denetle does only that (on the 1,000-idea notebook),
// --denetlemeden skips it (profiles), and --en-cok N makes and checks no larger notebook than
// N ideas (a run filtered to the smaller ones, as under Wine).
#include <benchmark/benchmark.h>

#include <QDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kr/defter.h"
#include "kr/defter_ic.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/metin.h"
#include "kati_taban.h"
#include "ornek_defter.h"

namespace {

constexpr int BOYUTLAR[] = {1000, 10000, 50000};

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
    bench::fikir_basina(durum);
}

void fikirler(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
    bench::fikir_basina(durum);
}

// The same scan with the reference reader alone, as a build without simdjson reads: the
// ratio fikirler / fikirler_basvuru is what simdjson gives the scan on this platform.
void fikirler_basvuru(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::tarama_hizli_okuyucu(false);
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
    kr::defter::tarama_hizli_okuyucu(true);
    bench::fikir_basina(durum);
}

void ara(benchmark::State& durum)
{
    kr::defter::tarama_iscileri(is_sayisi(durum));
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.ara(QStringLiteral("ahsap MASA")).size());
    bench::fikir_basina(durum);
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
    bench::fikir_basina(durum);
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
[[maybe_unused]] const auto* const kati_kaydi =
    benchmark::RegisterBenchmark("kati_taban", bench::kati_taban) -> Apply([](auto* b) { boyutlar(b, true); });
[[maybe_unused]] const auto* const okuma_kaydi =
    benchmark::RegisterBenchmark("okuma_tabani", bench::okuma_tabani) -> Apply([](auto* b) { boyutlar(b, true); });
#endif
BENCHMARK(fikirler)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(fikirler_basvuru)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(ara)->Apply([](auto* b) { boyutlar(b, true); });
BENCHMARK(fikirler_okunarak)->Apply([](auto* b) { boyutlar(b, true); });

int main(int argc, char** argv)
{
    bool yalniz_denetle = false, denetle = true;
    int en_cok = BOYUTLAR[std::size(BOYUTLAR) - 1];
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--yalniz-denetle") == 0) yalniz_denetle = true;
        if (std::strcmp(argv[i], "--denetlemeden") == 0) denetle = false;
        if (std::strcmp(argv[i], "--en-cok") == 0 && i + 1 < argc) en_cok = std::atoi(argv[i + 1]);
    }
    // The notebooks are generated (and checked) before any timing starts.
    for (int adet : BOYUTLAR) {
        // The test suite runs the check alone on the smallest notebook (tests/test_defter
        // checks the same on harsher records); a benchmark run checks every size.
        if ((yalniz_denetle && adet > 1000) || adet > en_cok) continue;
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
