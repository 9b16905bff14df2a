// The notebook page on notebooks of 1,000 and 10,000 generated ideas: a refresh of the list
// (which also shows the chosen idea on the card) and one keystroke in the search box, next
// to one scan of the notebook, the floor of both.
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <memory>

#include "kr/defter.h"
#include "kr/pencere/defter_sayfasi.h"
#include "kr/pencere/uygulama.h"
#include "kr/yonlendirme.h"
#include "ornek_defter.h"

namespace {

namespace p = kr::pencere;

std::unique_ptr<p::DefterSayfasi> sayfa(int adet)
{
    return std::make_unique<p::DefterSayfasi>(std::make_shared<kr::defter::Defter>(bench::ornek_defter(adet)),
                                              &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                              kr::kurulu::hic_acmayan());
}

void tarama(benchmark::State& durum)
{
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
}

void tazele(benchmark::State& durum)
{
    auto s = sayfa(static_cast<int>(durum.range(0)));
    for (auto _ : durum) s->tazele();
}

// Typing the last letter of a word and taking it back: each is one keystroke.
void arama_tusu(benchmark::State& durum)
{
    auto s = sayfa(static_cast<int>(durum.range(0)));
    bool uzun = false;
    for (auto _ : durum) {
        uzun = !uzun;
        s->arama->setText(uzun ? QStringLiteral("ahşap") : QStringLiteral("ahşa"));
    }
}

}  // namespace

BENCHMARK(tarama)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(tazele)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(arama_tusu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    p::Uygulama uygulama(qt_argc, argv);
    // The notebooks are generated before any timing starts.
    bench::ornek_defter(1000);
    bench::ornek_defter(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
