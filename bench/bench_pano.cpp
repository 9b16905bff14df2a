// Encoding a pasted picture as PNG, which the card and the first screen do on the GUI thread,
// at the clipboard's pixel limit (a whole 8K screen): a screen's capture, a photograph-like
// picture whose PNG stays under the sketches' byte limit (the slowest kind that is taken) and
// random pixels, which that limit refuses once encoded. `taban_kodla` encodes the first two at
// Qt's default zlib level, as before, for comparison.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "kr/dosya.h"
#include "kr/pencere/yardimcilar.h"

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

}  // namespace

BENCHMARK(kodla)->ArgName("tur")->Arg(EKRAN)->Arg(FOTO)->Arg(GURULTU)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(taban_kodla)->ArgName("tur")->Arg(EKRAN)->Arg(FOTO)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QGuiApplication uygulama(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
