// Reading an object and building the object a save writes, for an idea with many members:
// both must grow linearly with the member count (a sibling program may add thousands).
#include <benchmark/benchmark.h>

#include <string>

#include "kr/defter.h"
#include "kr/json.h"

namespace {

std::string nesne_metni(int adet)
{
    std::string s = "{\"baslik\": \"Çok üyeli fikir\"";
    for (int i = 0; i < adet; ++i) s += ", \"uye_" + std::to_string(i) + "\": " + std::to_string(i);
    return s + "}";
}

void okuma(benchmark::State& durum)
{
    const std::string metin = nesne_metni(static_cast<int>(durum.range(0)));
    for (auto _ : durum) benchmark::DoNotOptimize(kr::json::coz(metin).size());
    durum.SetComplexityN(durum.range(0));
}

void kayit_nesnesi(benchmark::State& durum)
{
    const kr::defter::Fikir fikir(QStringLiteral("x"), kr::json::coz(nesne_metni(static_cast<int>(durum.range(0)))),
                                  QStringLiteral("/yok"));
    for (auto _ : durum) benchmark::DoNotOptimize(kr::defter::dosya_nesnesi(fikir).size());
    durum.SetComplexityN(durum.range(0));
}

}  // namespace

BENCHMARK(okuma)->RangeMultiplier(4)->Range(2500, 160000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(kayit_nesnesi)->RangeMultiplier(4)->Range(2500, 160000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
