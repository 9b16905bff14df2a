// Listing and searching notebooks of 1,000 and 10,000 generated ideas, next to the floor:
// reading and parsing the same fikir.json files with nothing else.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"

namespace {

const char* KELIMELER[] = {"masa", "ahşap", "çay", "güneş", "sulama", "akıllı", "kahve", "ışık", "bahçe", "ölçü"};

// One generated notebook per size, made once and removed at exit.
const QString& defter(int adet)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> klasorler;
    static std::map<int, QString> yollar;
    if (auto it = yollar.find(adet); it != yollar.end()) return it->second;
    auto klasor = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < adet; ++i) {
        const QString ad = QStringLiteral("2026-%1-%2_fikir-%3")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(i);
        QDir(klasor->path()).mkpath(ad + QStringLiteral("/eskizler"));
        kr::json::Deger d = kr::json::Deger::object();
        d["bicim"] = 1;
        d["baslik"] = std::string(KELIMELER[i % 10]) + " " + KELIMELER[(i / 10) % 10] + " fikri " + std::to_string(i);
        d["anlatim"] = "Uzunca bir açıklama: " + std::string(KELIMELER[(i * 7) % 10]) + " için küçük işletmelere yönelik bir ürün.";
        d["etiketler"] = kr::json::Deger::array({KELIMELER[(i * 3) % 10], "etiket"});
        d["asama"] = 1 + i % 7;
        d["ihtiyac"] = kr::json::Deger{{"kim", "Küçük balkonlu evlerde yaşayanlar"}, {"sorun", "Yer darlığı"},
                                       {"butce", "50.000 TL"}};
        d["sayilar"] = kr::json::Deger{{"butce", kr::json::Deger{{"deger", 50000.0}, {"birim", "try"}}}};
        d["hazirlik"] = kr::json::Deger{{"ihtiyac-ozeti", "2026-11-10"}};
        d["eskizler"] = kr::json::Deger::array(
            {kr::json::Deger{{"dosya", "eskizler/001.png"}, {"ad", "ön.png"}, {"eklendi", "2026-11-10T14:03:27"}}});
        d["olusturma"] = "2026-11-10T14:03:27";
        d["degisme"] = "2026-11-" + std::to_string(10 + i % 18) + "T14:03:27";
        kr::json::yaz(QDir(klasor->path()).filePath(ad + QStringLiteral("/fikir.json")), d);
    }
    yollar[adet] = klasor->path();
    klasorler[adet] = std::move(klasor);
    return yollar[adet];
}

void taban(benchmark::State& durum)
{
    const QString kok = defter(static_cast<int>(durum.range(0)));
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
    kr::defter::Defter df(defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
}

void ara(benchmark::State& durum)
{
    kr::defter::Defter df(defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.ara(QStringLiteral("ahsap MASA")).size());
}

}  // namespace

BENCHMARK(taban)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(fikirler)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ara)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The notebooks are generated before any timing starts.
    defter(1000);
    defter(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
