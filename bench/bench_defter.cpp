// Listing and searching notebooks of 1,000 and 10,000 generated ideas, next to the floor:
// reading and parsing the same fikir.json files with nothing else.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "ornek_defter.h"

namespace {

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
}

void fikirler(benchmark::State& durum)
{
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
}

void ara(benchmark::State& durum)
{
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.ara(QStringLiteral("ahsap MASA")).size());
}

}  // namespace

BENCHMARK(taban)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(fikirler)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ara)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The notebooks are generated before any timing starts.
    bench::ornek_defter(1000);
    bench::ornek_defter(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
