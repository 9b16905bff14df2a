// Encoding a pasted picture as PNG, which the card and the first screen do on a thread of their
// own, at the clipboard's pixel limit (a whole 8K screen): a screen's capture, a photograph-like
// picture whose PNG stays under the sketches' byte limit (the slowest kind that is taken) and
// random pixels, which that limit refuses once encoded. `taban_kodla` encodes the first two at
// Qt's default zlib level, as before, for comparison. `kart_yapistir` and `ilk_ekran_yapistir`
// time what a paste holds the GUI thread for: the paste key's handler, from the key to its
// return; `teslim_ms` is the time until the picture has landed (or been refused), not timed, and
// the CPU column the GUI thread's CPU time over all the runs, the landing (the file's write, the
// save, the thumbnail) included.
//
// `goster` times what showing an idea of ten 4000 x 3000 phone photos (JPEG, 3-5 MB each) on
// the card (shown as a window) holds the GUI thread for: `goster` itself and the events it
// leaves, until the card is painted; with thumbnails made anew (`sicak:0`) or kept from its
// last showing (`sicak:1`). Each iteration shows an idea without sketches the same way first:
// `oran` is the median of the two's ratio within an iteration, `eskizsiz_ms` the median of the
// other. Then, not in the time, the GUI thread's time until every thumbnail is in its place and
// painted, its waits for the thumbnails' threads left out (`resimler_ms`), the time from the
// showing to the last thumbnail painted (`duvar_ms`) and the longest the window was held at a
// time (`en_uzun_ms`, over all); `fotolu_ms` is the median of the timed showing. The run ends
// with the ratios and the machine's load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/kurulu.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"

namespace {

namespace p = kr::pencere;

enum Tur : int { EKRAN, FOTO, GURULTU };

constexpr int GENISLIK = 7680, YUKSEKLIK = 4320;
static_assert(qint64{GENISLIK} * YUKSEKLIK == p::EN_BUYUK_PANO_PIKSEL);

QImage resim(Tur tur)
{
    QImage r(GENISLIK, YUKSEKLIK, QImage::Format_RGB32);
    QRandomGenerator uretec(7);
    if (tur == EKRAN) {
        // Windows of flat colours and lines of text, as a desktop shows them.
        r.fill(QColor(0xee, 0xf1, 0xf5));
        QPainter boya(&r);
        QFont yazi;
        yazi.setPixelSize(15);
        boya.setFont(yazi);
        for (int pencere = 0; pencere < 12; ++pencere) {
            const QRect alan(uretec.bounded(GENISLIK - 2000), uretec.bounded(YUKSEKLIK - 1400), 2000, 1400);
            boya.fillRect(alan, Qt::white);
            boya.fillRect(alan.x(), alan.y(), alan.width(), 40, QColor(0x1f, 0x3a, 0x5f));
            for (int y = alan.y() + 60; y < alan.bottom() - 20; y += 22)
                boya.drawText(alan.x() + 20, y,
                              QStringLiteral("Rafa kendi giden kaldıraç: ahşap gövde, çelik taşıyıcı %1").arg(y));
        }
    } else {
        for (int y = 0; y < YUKSEKLIK; ++y) {
            auto* satir = reinterpret_cast<QRgb*>(r.scanLine(y));
            for (int x = 0; x < GENISLIK; ++x) {
                if (tur == GURULTU) {
                    satir[x] = 0xff000000u | uretec.generate();
                } else {
                    // Smooth light with grain: what a camera gives.
                    const int n = static_cast<int>(uretec.bounded(24));
                    satir[x] = qRgb((x / 30 + n) & 255, (y / 17 + n) & 255, ((x + y) / 50 + n) & 255);
                }
            }
        }
    }
    return r;
}

const QImage& ornek(Tur tur)
{
    static const QImage resimler[] = {resim(EKRAN), resim(FOTO), resim(GURULTU)};
    return resimler[tur];
}

void sonuc_yaz(benchmark::State& durum, qint64 bayt)
{
    durum.counters["MB"] = static_cast<double>(bayt) / (1024 * 1024);
    durum.counters["alinir"] = bayt <= kr::dosya::EN_BUYUK_RESIM ? 1 : 0;
}

void kodla(benchmark::State& durum)
{
    const QImage& r = ornek(static_cast<Tur>(durum.range(0)));
    qint64 bayt = 0;
    for (auto _ : durum) {
        const QByteArray b = p::png_bayt(r);
        bayt = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    sonuc_yaz(durum, bayt);
}

void taban_kodla(benchmark::State& durum)
{
    const QImage& r = ornek(static_cast<Tur>(durum.range(0)));
    qint64 bayt = 0;
    for (auto _ : durum) {
        QByteArray b;
        QBuffer tampon(&b);
        tampon.open(QIODevice::WriteOnly);
        r.save(&tampon, "PNG");
        bayt = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    sonuc_yaz(durum, bayt);
}

// One handler run timed, then the events until its encode has delivered, then `sonra`.
template <class Isleyici, class Sonra>
void yapistir_olc(benchmark::State& durum, Isleyici&& isleyici, p::PngKodlamalari& kodlamalar, Sonra&& sonra)
{
    QGuiApplication::clipboard()->setImage(ornek(static_cast<Tur>(durum.range(0))));
    double teslim = 0;
    for (auto _ : durum) {
        QElapsedTimer saat;
        saat.start();
        isleyici();
        durum.SetIterationTime(static_cast<double>(saat.nsecsElapsed()) / 1e9);
        while (kodlamalar.suren() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        teslim += static_cast<double>(saat.nsecsElapsed()) / 1e6;
        sonra();
    }
    durum.counters["teslim_ms"] = teslim / static_cast<double>(durum.iterations());
}

void kart_yapistir(benchmark::State& durum)
{
    const QTemporaryDir klasor;
    auto df = std::make_shared<kr::defter::Defter>(klasor.path());
    p::FikirKarti kart(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
    kart.goster(df->yeni(QStringLiteral("Pano")));
    kart.eskizler->setFocus();
    yapistir_olc(
        durum, [&] { kart._yapistir(); }, kart.png_kodlamalari(), [] {});
}

void ilk_ekran_yapistir(benchmark::State& durum)
{
    const QTemporaryDir klasor;
    p::IlkEkran ekran(std::make_shared<kr::defter::Defter>(klasor.path()));
    ekran.sifirla(false);
    ekran.eskizler->setFocus();
    // Each paste for a new idea: the pictures do not pile up in the private folder.
    yapistir_olc(
        durum, [&] { ekran._yapistir(); }, ekran.png_kodlamalari(),
        [&] {
            ekran.sifirla(false);
            ekran.eskizler->setFocus();
        });
}

// The application, timing each event it hands out from the event loop: what the GUI thread
// spends in handlers, painting included, and nothing of its waits.
class OlcenUygulama : public p::Uygulama {
public:
    using p::Uygulama::Uygulama;

    bool notify(QObject* alici, QEvent* olay) override
    {
        if (_derinlik++ > 0) {
            const bool sonuc = p::Uygulama::notify(alici, olay);
            --_derinlik;
            return sonuc;
        }
        QElapsedTimer saat;
        saat.start();
        const bool sonuc = p::Uygulama::notify(alici, olay);
        --_derinlik;
        const qint64 ns = saat.nsecsElapsed();
        toplam_ns += ns;
        en_uzun_ns = std::max(en_uzun_ns, ns);
        return sonuc;
    }

    qint64 toplam_ns = 0, en_uzun_ns = 0;

private:
    int _derinlik = 0;
};

OlcenUygulama& uygulama()
{
    return *static_cast<OlcenUygulama*>(QCoreApplication::instance());
}

// Handles the events waiting until none is left (a layout put off to a zero timer, the paint
// it asks for), without waiting for any to come.
void bosalana_dek()
{
    QEventLoop dongu;
    while (dongu.processEvents(QEventLoop::AllEvents)) {
    }
}

// What the GUI thread spends, in nanoseconds: on `is` (a direct call) and the events it leaves,
// its paint among them (`is_ns`); then on the events it handles until `bitti` holds and what
// that left is done (`sonra_ns`); and the longest it was held at a time over both.
struct GuiSuresi {
    qint64 is_ns = 0, sonra_ns = 0, en_uzun_ns = 0;
};
GuiSuresi gui_suresi(const std::function<void()>& is, const std::function<bool()>& bitti)
{
    OlcenUygulama& u = uygulama();
    QElapsedTimer saat;
    saat.start();
    is();
    const qint64 dogrudan = saat.nsecsElapsed();
    u.toplam_ns = 0;
    u.en_uzun_ns = 0;
    bosalana_dek();
    GuiSuresi s{dogrudan + u.toplam_ns, 0, std::max(dogrudan, u.en_uzun_ns)};
    u.toplam_ns = 0;
    while (!bitti()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bosalana_dek();
    s.sonra_ns = u.toplam_ns;
    s.en_uzun_ns = std::max(s.en_uzun_ns, u.en_uzun_ns);
    return s;
}

// Ten phone photos: 4000 x 3000, smooth light with the grain and detail of a camera's, as JPEG
// of 3-5 MB; each its own, so that none is decoded for another.
std::vector<QByteArray> fotograflar()
{
    std::vector<QByteArray> jpegler;
    for (int n = 0; n < 10; ++n) {
        QImage r(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator uretec(100 + n);
        for (int y = 0; y < r.height(); ++y) {
            auto* satir = reinterpret_cast<QRgb*>(r.scanLine(y));
            for (int x = 0; x < r.width(); ++x) {
                const int tane = static_cast<int>(uretec.bounded(20));
                // Light across the frame, a pattern of edges (leaves, fabric, text) and grain.
                const int desen = ((x / (7 + n)) ^ (y / (5 + n))) & 1 ? 40 : 0;
                satir[x] = qRgb((x / 20 + n * 20 + tane + desen) & 255, (y / 13 + tane + desen) & 255,
                                ((x + y) / 30 + tane) & 255);
            }
        }
        QByteArray b;
        QBuffer tampon(&b);
        tampon.open(QIODevice::WriteOnly);
        r.save(&tampon, "JPEG", 85);
        jpegler.push_back(std::move(b));
    }
    return jpegler;
}

// One notebook for the run: an idea without sketches, one of ten photos and one to leave for;
// the card shown as a window.
class KartOrtami {
public:
    KartOrtami() : df(std::make_shared<kr::defter::Defter>(klasor.path()))
    {
        eskizsiz = df->yeni(QStringLiteral("Eskizsiz")).kimlik;
        ara = df->yeni(QStringLiteral("Ara")).kimlik;
        kr::defter::Fikir f = df->yeni(QStringLiteral("Fotoğraflı"));
        kr::json::Deger kayitlar = kr::json::Deger::array();
        qint64 toplam = 0;
        const std::vector<QByteArray> jpegler = fotograflar();
        for (std::size_t i = 0; i < jpegler.size(); ++i) {
            const std::string dosya = "eskizler/" + std::to_string(i + 1) + ".jpg";
            QFile yaz(QDir(f.klasor).filePath(QString::fromStdString(dosya)));
            yaz.open(QIODevice::WriteOnly);
            yaz.write(jpegler[i]);
            toplam += jpegler[i].size();
            kayitlar.push_back({{"dosya", dosya}, {"ad", "foto " + std::to_string(i + 1) + ".jpg"}});
        }
        f.veri["eskizler"] = kayitlar;
        df->kaydet(f);
        fotolu = f.kimlik;
        foto_mb = static_cast<double>(toplam) / static_cast<double>(jpegler.size()) / (1024 * 1024);
        kart = std::make_unique<p::FikirKarti>(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                               kr::kurulu::hic_acmayan());
        kart->resize(1100, 800);
        kart->show();
        QApplication::processEvents();
    }

    kr::defter::Fikir getir(const QString& kimlik) const { return *df->getir(kimlik); }

    QTemporaryDir klasor;
    std::shared_ptr<kr::defter::Defter> df;
    QString eskizsiz, ara, fotolu;
    double foto_mb = 0;
    std::unique_ptr<p::FikirKarti> kart;
};

// Made on first use and gone before the application, which its widgets need.
std::unique_ptr<KartOrtami> kart_ortami_;
KartOrtami& kart_ortami()
{
    if (!kart_ortami_) kart_ortami_ = std::make_unique<KartOrtami>();
    return *kart_ortami_;
}

// One showing of `is` from another idea on the card, all of it done: `hazirla` before it,
// untimed; `bitti` tells when its work is in (thumbnails, a landing). Another measure of the
// same kind (the landing of a paste) is this with its own action and end.
GuiSuresi gecerek_olc(const std::function<void()>& hazirla, const std::function<void()>& is,
                      const std::function<bool()>& bitti)
{
    KartOrtami& o = kart_ortami();
    o.kart->goster(o.getir(o.ara));
    hazirla();
    while (o.kart->eskizler->resim_bekliyor()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bosalana_dek();
    return gui_suresi(is, bitti);
}

double ortanca(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration shows the idea without sketches, then the idea of ten photos, each from
// another idea; their ratio is taken within the iteration, so that a load that comes and goes
// weighs on both alike. The time is the photos' showing.
void goster(benchmark::State& durum)
{
    KartOrtami& o = kart_ortami();
    const bool sicak = durum.range(0) > 0;
    const kr::defter::Fikir eskizsiz = o.getir(o.eskizsiz), fotolu = o.getir(o.fotolu);
    const auto resimler_geldi = [&] { return !o.kart->eskizler->resim_bekliyor(); };
    if (sicak) {
        o.kart->goster(fotolu);
        while (!resimler_geldi()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::vector<double> bos_ms, fotolu_ms, oranlar, resimler_ms, duvar_ms;
    double en_uzun = 0;
    for (auto _ : durum) {
        const GuiSuresi bos = gecerek_olc([] {}, [&] { o.kart->goster(eskizsiz); }, resimler_geldi);
        QElapsedTimer saat;
        const GuiSuresi f = gecerek_olc(
            [&] {
                if (!sicak) p::EskizListesi::onbellegi_bosalt();
            },
            [&] {
                saat.start();
                o.kart->goster(fotolu);
            },
            resimler_geldi);
        duvar_ms.push_back(static_cast<double>(saat.nsecsElapsed()) / 1e6);
        durum.SetIterationTime(static_cast<double>(f.is_ns) / 1e9);
        bos_ms.push_back(static_cast<double>(bos.is_ns) / 1e6);
        fotolu_ms.push_back(static_cast<double>(f.is_ns) / 1e6);
        oranlar.push_back(static_cast<double>(f.is_ns) / static_cast<double>(bos.is_ns));
        resimler_ms.push_back(static_cast<double>(f.sonra_ns) / 1e6);
        en_uzun =
            std::max({en_uzun, static_cast<double>(f.en_uzun_ns) / 1e6, static_cast<double>(bos.en_uzun_ns) / 1e6});
    }
    durum.counters["fotolu_ms"] = ortanca(fotolu_ms);
    durum.counters["eskizsiz_ms"] = ortanca(bos_ms);
    durum.counters["oran"] = ortanca(oranlar);
    durum.counters["resimler_ms"] = ortanca(resimler_ms);
    durum.counters["duvar_ms"] = ortanca(duvar_ms);
    durum.counters["en_uzun_ms"] = en_uzun;
    durum.counters["foto_MB"] = o.foto_mb;
}

std::string makine_yuku()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return "bilinmiyor";
    return f.readAll().trimmed().toStdString();
}

// Collects the showing's counters (those of the median of repetitions, when there are some) and prints
// their ratios to the idea without sketches at the end.
class Oranlar : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& kosular) override
    {
        for (const Run& k : kosular) {
            if (k.error_occurred) continue;
            const bool al = (k.run_type == Run::RT_Iteration && !_olcumler.count(k.run_name.str())) ||
                            (k.run_type == Run::RT_Aggregate && k.aggregate_name == "median");
            if (!al) continue;
            Olcum& o = _olcumler[k.run_name.str()];
            for (const auto& [ad, sayac] : k.counters) o.sayaclar[ad] = sayac.value;
        }
        ConsoleReporter::ReportRuns(kosular);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool baslik = false;
        for (const auto& [ad, ne] : {std::pair<const char*, const char*>{"goster/sicak:0", "küçük resimler yeni"},
                                     {"goster/sicak:1", "küçük resimler saklı"}}) {
            const Olcum* t = bul(ad);
            if (!t) continue;
            if (!baslik) std::printf("\nOranlar (ortanca; GUI iş parçacığının meşgul olduğu süre, beklediği değil):\n");
            baslik = true;
            std::printf(
                "  10 fotoğraflı fikri göstermek (%s): %.2f ms, aynı turdaki eskizsiz fikrin (%.2f ms) %.2f "
                "katı (hedef ≤ 1.5); ardından küçük resimlerin yerine konması %.2f ms, son resim %.0f ms "
                "sonra; pencereyi en uzun tutuş %.2f ms\n",
                ne, t->sayac("fotolu_ms"), t->sayac("eskizsiz_ms"), t->sayac("oran"), t->sayac("resimler_ms"),
                t->sayac("duvar_ms"), t->sayac("en_uzun_ms"));
        }
        if (baslik) std::printf("  makinenin yükü: %s\n", makine_yuku().c_str());
    }

private:
    struct Olcum {
        std::map<std::string, double> sayaclar;
        double sayac(const char* ad) const
        {
            const auto s = sayaclar.find(ad);
            return s == sayaclar.end() ? 0 : s->second;
        }
    };
    // The run whose name begins with `ad` (its iteration count follows).
    const Olcum* bul(const std::string& ad) const
    {
        for (const auto& [k, v] : _olcumler)
            if (k.rfind(ad, 0) == 0) return &v;
        return nullptr;
    }
    std::map<std::string, Olcum> _olcumler;
};

}  // namespace

BENCHMARK(kodla)->ArgName("tur")->Arg(EKRAN)->Arg(FOTO)->Arg(GURULTU)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(taban_kodla)->ArgName("tur")->Arg(EKRAN)->Arg(FOTO)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each run encodes for seconds off the thread: a few runs, their handler's time alone counted.
BENCHMARK(kart_yapistir)
    ->ArgName("tur")
    ->Arg(FOTO)
    ->Arg(GURULTU)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(ilk_ekran_yapistir)
    ->ArgName("tur")
    ->Arg(FOTO)
    ->Arg(GURULTU)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);

// Each run shows the idea from another one; the idea without sketches is the ratios' base.
// Each run shows an idea twice (fill and thumbnails included): a few dozen runs.
BENCHMARK(goster)->ArgName("sicak")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    OlcenUygulama uygulama(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    Oranlar oranlar;
    benchmark::RunSpecifiedBenchmarks(&oranlar);
    kart_ortami_.reset();
    benchmark::Shutdown();
    return 0;
}
