// A card's save of an idea that a sibling program filled with 200,000 members of its own
// (about 7 MB, within the size limit), as a ratio to one parse of the same file (json::coz):
//   cozumleme         one json::coz of the file's bytes, the unit of the figures;
//   kart_kaydi        what the card does for one edit: its change check over the whole record
//                     (json::esit of the record as read against the one it holds, which finds
//                     nothing changed and so walks every member), the edit, the merging save
//                     (Defter::guncelle: the lock, the read and parse of the file, the merge,
//                     the object written, the replace) and the record kept as the new base;
//   yerine_yazma      the replace alone (temporary file, synced, renamed over, folder synced)
//                     of the bytes the save writes;
//   kart_kaydi_gui    the GUI thread's share of the idea card's save of one edit of the note:
//                     the CPU time the GUI thread spends from the edit through handing the
//                     save over to the save's result shown on the card (the read, merge and
//                     replace run on the lock file's thread meanwhile, while the GUI thread
//                     sleeps in its event loop). Its ratio to cozumleme's CPU time is the one
//                     that matters.
// Each runs on a notebook in memory (/bellek: tmpfs, where a sync costs nothing) and on the
// disk (/disk), so that the disk's sync is timed apart: kart_kaydi/bellek is the save without
// it, yerine_yazma/disk what the disk adds. kart_kaydi_sira_degismis: the sibling wrote its
// members back in reverse order since the card read them, so that the merge finds them through
// its index rather than side by side. The file is put back as the sibling wrote it before each
// save, untimed. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=5 (or more); the ratios are printed at the end, from the medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/kilit.h"
#include "kr/kurulu.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/kayit/fikir_kaydi.h"
#include "kr/pencere/uygulama.h"
#include "kr/yonlendirme.h"
#include "tutus_ornekleri.h"

namespace {

using kr::json::Deger;

using bench::UYE_SAYISI;
constexpr int GUI_KAYITLARI = 20;  // saves timed in each repetition of kart_kaydi_gui

// The idea as the sibling program wrote it: its own members first (numbers, texts and small
// objects), then the idea's known ones; `ters`: its members in reverse order.
Deger kardesin_kaydi(bool ters)
{
    Deger d = Deger::object();
    // Appended: the keys are new, and the map's own insertion would search the members each time.
    auto& uyeler = static_cast<Deger::object_t::Container&>(d.get_ref<Deger::object_t&>());
    for (int j = 0; j < UYE_SAYISI; ++j) {
        const int i = ters ? UYE_SAYISI - 1 - j : j;
        uyeler.emplace_back("kardes_" + std::to_string(i), bench::kardes_degeri(i));
    }
    d["baslik"] = "Katlanır balkon masası";
    d["anlatim"] = "Küçük balkonlar için duvara katlanan bir masa.";
    d["etiketler"] = Deger::array({"balkon", "masa"});
    d["asama"] = 3;
    d["ihtiyac"] = Deger{{"sorun", "Balkonda yer yok."}, {"kim", "Kiracılar"}};
    d["sayilar"] = Deger{{"fiyat", Deger{{"deger", 1250.0}, {"birim", "TRY"}}}};
    d["hazirlik"] = Deger{{"ihtiyac-ozeti", "2026-11-10"}};
    d["eskizler"] =
        Deger::array({Deger{{"dosya", "eskizler/001.png"}, {"ad", "ilk.png"}, {"eklendi", "2026-11-10T14:03:27"}}});
    d["olusturma"] = "2026-11-10T14:03:27";
    d["degisme"] = "2026-11-10T14:03:27";
    return d;
}

QByteArray yazilisi(const Deger& d)
{
    return QByteArray::fromStdString(kr::json::metin(d) + "\n");
}

// One notebook with the sibling's idea, in memory or on the disk.
struct Ortam {
    explicit Ortam(bool bellekte)
        : klasor(
              (bellekte && QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
              QStringLiteral("/kr-bench-kayit-XXXXXX")),
          df(klasor.path())
    {
        if (!klasor.isValid()) throw std::runtime_error("geçici klasör yok");
        QDir().mkpath(klasor.filePath(QStringLiteral("fikir")));
        yol = klasor.filePath(QStringLiteral("fikir/fikir.json"));
        for (bool ters : {false, true}) bayt[ters] = yazilisi(kardesin_kaydi(ters));
        okunan = kr::json::coz(std::string_view(bayt[false].constData(), static_cast<std::size_t>(bayt[false].size())));
    }
    void dosyayi_koy(bool ters) const
    {
        QFile f(yol);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bayt[ters]) != bayt[ters].size())
            throw std::runtime_error("yazılamadı");
    }

    QTemporaryDir klasor;
    kr::defter::Defter df;
    QString yol;
    QByteArray bayt[2];
    Deger okunan;  // the record as the card read it: the sibling's file in its first order
};

Ortam& ortam(bool bellekte)
{
    static std::map<bool, std::unique_ptr<Ortam>> ortamlar;
    auto& o = ortamlar[bellekte];
    if (!o) o = std::make_unique<Ortam>(bellekte);
    return *o;
}

void cozumleme(benchmark::State& durum)
{
    const QByteArray& bayt = ortam(true).bayt[false];
    for (auto _ : durum)
        benchmark::DoNotOptimize(
            kr::json::coz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size()))).size());
    durum.counters["MB"] = bayt.size() / 1e6;
}

void kart_kaydi(benchmark::State& durum, bool bellekte, bool ters)
{
    Ortam& o = ortam(bellekte);
    kr::defter::Fikir f(QStringLiteral("fikir"), Deger::object(), o.klasor.filePath(QStringLiteral("fikir")));
    Deger taban;
    int n = 0;
    for (auto _ : durum) {
        durum.PauseTiming();
        o.dosyayi_koy(ters);
        f.veri = o.okunan;
        durum.ResumeTiming();
        // The card's check that finds nothing changed, its edit, the save and the new base.
        if (!kr::json::esit(o.okunan, f.veri.deger())) throw std::runtime_error("kayıt farklı");
        f.anlatim_ayarla(QStringLiteral("Düzenleme %1").arg(++n));
        const kr::defter::Kayit k = o.df.guncelle(f, o.okunan);
        if (!k.birlesti) throw std::runtime_error("birleşmedi");
        taban = f.veri.deger();
        benchmark::DoNotOptimize(taban.size());
    }
    if (taban.size() != static_cast<std::size_t>(UYE_SAYISI) + kr::defter::_ALANLAR.size())
        durum.SkipWithError("birleşen kayıtta üyeler eksik");
}

// The calling thread's CPU time, in seconds.
double iplik_suresi()
{
#ifdef _WIN32
    FILETIME olusma, bitis, cekirdek, kullanici;
    GetThreadTimes(GetCurrentThread(), &olusma, &bitis, &cekirdek, &kullanici);
    const auto sn = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
    };
    return sn(cekirdek) + sn(kullanici);
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}

void kart_kaydi_gui(benchmark::State& durum)
{
    Ortam& o = ortam(true);
    o.dosyayi_koy(false);
    auto df = std::make_shared<kr::defter::Defter>(o.klasor.path());
    std::optional<kr::defter::Fikir> f = df->getir(QStringLiteral("fikir"));
    if (!f) return durum.SkipWithError("fikir okunamadı");
    kr::pencere::FikirKarti kart(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
    kart.goster(std::move(*f));
    // Only the save is timed: no look at the file for other writers comes in between.
    kart.kayit()->izle(0);
    QEventLoop dongu;
    QObject::connect(&kart, &kr::pencere::FikirKarti::degisti, &dongu, &QEventLoop::quit);
    int n = 0;
    for (auto _ : durum) {
        // As the sibling wrote it, untimed: each save merges its 200,000 members again.
        o.dosyayi_koy(false);
        const double bas = iplik_suresi();
        kart.anlatim->setPlainText(QStringLiteral("Düzenleme %1").arg(++n));
        kart.kaydet();
        dongu.exec();
        durum.SetIterationTime(iplik_suresi() - bas);
    }
    if (!kart.bos() ||
        kart.fikir->veri.deger().size() != static_cast<std::size_t>(UYE_SAYISI) + kr::defter::_ALANLAR.size())
        durum.SkipWithError("kayıt yerine oturmadı");
}

void yerine_yazma(benchmark::State& durum, bool bellekte)
{
    Ortam& o = ortam(bellekte);
    const QString yol = o.klasor.filePath(QStringLiteral("yerine.json"));
    for (auto _ : durum) kr::dosya::atomik_yaz(yol, o.bayt[false], std::chrono::seconds(0));
}

// Collects each benchmark's real and CPU times (the medians of repetitions, when there are
// some) and prints the ratios at the end: on a loaded machine the CPU time's are the steadier.
class Oranlar : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& kosular) override
    {
        for (const Run& k : kosular) {
            if (k.error_occurred) continue;
            const bool ilk = k.run_type == Run::RT_Iteration && !_sureler.count(k.run_name.str());
            if (ilk || (k.run_type == Run::RT_Aggregate && k.aggregate_name == "median"))
                _sureler[k.run_name.str()] = {ms(k, k.GetAdjustedRealTime()), ms(k, k.GetAdjustedCPUTime())};
        }
        ConsoleReporter::ReportRuns(kosular);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto coz = sure("cozumleme");
        if (!coz) return;
        std::printf("\nOranlar (ortanca süreler; bir json::coz %.1f ms, işlemci zamanı %.1f ms):\n", coz->first,
                    coz->second);
        if (const auto t = sure("kart_kaydi_gui/bellek"))
            std::printf("  %-32s %8.2f ms  %6.3f kat (işlemci zamanına)\n", "kart_kaydi_gui/bellek", t->first,
                        t->first / coz->second);
        for (const char* ad : {"kart_kaydi/bellek", "kart_kaydi_sira_degismis/bellek", "kart_kaydi/disk",
                               "kart_kaydi_sira_degismis/disk", "yerine_yazma/bellek", "yerine_yazma/disk"})
            if (const auto t = sure(ad))
                std::printf("  %-32s %8.1f ms  %5.2f kat   işlemci zamanı %8.1f ms  %5.2f kat\n", ad, t->first,
                            t->first / coz->first, t->second, t->second / coz->second);
        const auto disk = sure("kart_kaydi/disk"), yazma = sure("yerine_yazma/disk"),
                   bellekte = sure("yerine_yazma/bellek");
        if (disk && yazma && bellekte)
            std::printf("  kart_kaydi/disk, diskin eşitlemesi dışında: %.2f kat\n",
                        (disk->first - (yazma->first - bellekte->first)) / coz->first);
    }

private:
    using Sure = std::pair<double, double>;  // real, CPU (ms)
    static double ms(const Run& k, double t) { return t / benchmark::GetTimeUnitMultiplier(k.time_unit) * 1e3; }
    std::optional<Sure> sure(const std::string& ad) const
    {
        for (const std::string& tur :
             {std::string("/real_time"), "/iterations:" + std::to_string(GUI_KAYITLARI) + "/manual_time"})
            if (const auto it = _sureler.find(ad + tur); it != _sureler.end()) return it->second;
        return std::nullopt;
    }
    std::map<std::string, Sure> _sureler;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    kr::pencere::Uygulama uygulama(qt_argc, argv);
    const auto ayarla = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); };
    ayarla(benchmark::RegisterBenchmark("cozumleme", cozumleme));
    for (bool bellekte : {true, false}) {
        const std::string yer = bellekte ? "/bellek" : "/disk";
        ayarla(benchmark::RegisterBenchmark(("kart_kaydi" + yer).c_str(), kart_kaydi, bellekte, false));
        ayarla(benchmark::RegisterBenchmark(("kart_kaydi_sira_degismis" + yer).c_str(), kart_kaydi, bellekte, true));
        ayarla(benchmark::RegisterBenchmark(("yerine_yazma" + yer).c_str(), yerine_yazma, bellekte));
    }
    // A fixed count: the GUI thread's share is a small part of each save's run, and the library
    // would otherwise run saves until that share alone added up to its minimum time.
    benchmark::RegisterBenchmark("kart_kaydi_gui/bellek", kart_kaydi_gui)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(GUI_KAYITLARI);
    // The files are made before any timing starts.
    for (bool bellekte : {true, false}) (void)ortam(bellekte);
    std::printf("%d üyeli fikir: %.1f MB JSON\n", UYE_SAYISI, ortam(true).bayt[false].size() / 1e6);
    benchmark::Initialize(&argc, argv);
    Oranlar rapor;
    benchmark::RunSpecifiedBenchmarks(&rapor);
    benchmark::Shutdown();
    kr::kilit::bitir(std::chrono::minutes(1));
    return 0;
}
