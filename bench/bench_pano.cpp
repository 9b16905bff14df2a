// Encoding a pasted picture as PNG, which the card and the first screen do on a thread of their
// own, at the clipboard's pixel limit (a whole 8K screen): a screen's capture, a photograph-like
// picture whose PNG stays under the sketches' byte limit (the slowest kind that is taken) and
// random pixels, which that limit refuses once encoded. `taban_kodla` encodes the first two at
// Qt's default zlib level, as before, for comparison. `kart_yapistir` and `ilk_ekran_yapistir`
// time what a paste holds the GUI thread for: the paste key's handler, from the key to its
// return; `teslim_ms` is the time until the picture has landed (or been refused), not timed, and
// the CPU column the GUI thread's CPU time over all the runs, the landing (the file's write, the
// save, the thumbnail) included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "kr/defter.h"
#include "kr/dosya.h"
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

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    p::Uygulama uygulama(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
