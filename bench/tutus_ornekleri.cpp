/*
 * Makes unusually heavy inputs: an idea with a huge file, an idea with a crowded product folder,
 * and large pictures. The two idea makers first let the notebook create an ordinary idea, then
 * write to its folder directly with QFile, the way another program would. Values and pictures
 * follow from the index or a fixed seed, so repeated runs get the same content. Failed reads and
 * writes end the process through qFatal, so no check runs on half-made input.
 */
#include "tutus_ornekleri.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QRandomGenerator>

#include <string>
#include <string_view>
#include <utility>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/pencere/kart/hazirlik_listesi.h"

namespace bench {

// The remainder by 4 picks the kind: 4 gives the number 4, 5 the text "ölçü 5", 6 the fraction
// 1.5. Objects fall on 3, 7, 11 and so on, and "etkin" alternates among them: true for 3, false
// for 7.
kr::json::Deger kardes_degeri(int i)
{
    switch (i % 4) {
        case 0:
            return i;
        case 1:
            return "ölçü " + std::to_string(i);
        case 2:
            return i * 0.25;
        default:
            return kr::json::Deger{{"no", i}, {"etkin", i % 8 == 3}};
    }
}

QString buyuk_fikir_ekle(kr::defter::Defter& df, const QString& degisme)
{
    const kr::defter::Fikir f = df.yeni(QStringLiteral("Kardeş programın doldurduğu fikir"));
    const QString yol = QDir(f.klasor).filePath(kr::defter::DOSYA);
    QFile oku(yol);
    if (!oku.open(QIODevice::ReadOnly)) qFatal("fikir dosyası okunamadı");
    const QByteArray b = oku.readAll();
    oku.close();
    kr::json::Deger d = kr::json::coz(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    // Set in the file itself, since this idea isn't saved through df afterwards. An empty degisme
    // leaves the time as it was.
    if (!degisme.isEmpty()) d["degisme"] = degisme.toStdString();
    // Appended: the keys are new, and the map's own insertion would search the members each time.
    auto& uyeler = static_cast<kr::json::Deger::object_t::Container&>(d.get_ref<kr::json::Deger::object_t&>());
    for (int i = 0; i < UYE_SAYISI; ++i) uyeler.emplace_back("kardes_" + std::to_string(i), kardes_degeri(i));
    const std::string metin = kr::json::metin(d) + "\n";
    QFile yaz(yol);
    if (!yaz.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        yaz.write(metin.data(), static_cast<qint64>(metin.size())) != static_cast<qint64>(metin.size()))
        qFatal("fikir dosyası yazılamadı");
    return f.kimlik;
}

// The stage and change time are saved before the folder is filled. The files are put there
// straight through the file system, so df isn't told of them.
QString dolu_urun_fikri(kr::defter::Defter& df, int adet, QString* klasor, const QString& degisme)
{
    kr::defter::Fikir f = df.yeni(QStringLiteral("Dolu ürün klasörü %1").arg(adet));
    f.asama_ayarla(2);
    df.kaydet(f, degisme);
    const QString yer = df.alt_klasor(f, kr::pencere::WEB_URUNU, true);
    for (int i = 0; i < adet; ++i) {
        // Opening for writing is enough to create the file, which stays empty: the number of
        // entries matters here, not their size. Each is closed at the end of its turn, so
        // descriptors don't pile up.
        QFile d(yer + QStringLiteral("/%1_ihtiyac_ozeti.docx").arg(i));
        if (!d.open(QIODevice::WriteOnly)) qFatal("ürün klasörüne yazılamadı");
    }
    if (klasor) *klasor = yer;
    return f.kimlik;
}

// Drawing text needs a running QGuiApplication, so the screenshot kind can't be made without one.
QImage ornek_resim(Resim tur, int genislik)
{
    // Multiplied before dividing, so nothing is lost for widths that are multiples of 16: 7,680
    // gives 4,320.
    const int yukseklik = genislik * 9 / 16;
    QImage r(genislik, yukseklik, QImage::Format_RGB32);
    QRandomGenerator uretec(7);
    if (tur == GURULTU) {
        for (int y = 0; y < yukseklik; ++y) {
            auto* satir = reinterpret_cast<QRgb*>(r.scanLine(y));
            // The top byte makes the pixel opaque; the other three are random.
            for (int x = 0; x < genislik; ++x) satir[x] = 0xff000000u | (uretec.generate() & 0xffffffu);
        }
        return r;
    }
    if (tur == FOTO) {
        for (int y = 0; y < yukseklik; ++y) {
            auto* satir = reinterpret_cast<QRgb*>(r.scanLine(y));
            for (int x = 0; x < genislik; ++x) {
                // The same grain, 0 to 23, goes into all three channels, so it changes brightness
                // more than colour. The mask keeps sums in a byte: 255 + 23 wraps to 22.
                const int n = static_cast<int>(uretec.bounded(24));
                satir[x] = qRgb((x / 30 + n) & 255, (y / 17 + n) & 255, ((x + y) / 50 + n) & 255);
            }
        }
        return r;
    }
    r.fill(QColor(0xee, 0xf1, 0xf5));
    QPainter boya(&r);
    QFont yazi;
    yazi.setPixelSize(15);
    boya.setFont(yazi);
    const int en = genislik / 4, boy = yukseklik / 3;
    for (int pencere = 0; pencere < 12; ++pencere) {
        // The bounds leave room for a full window, so none reaches past the picture's edge.
        // Windows may overlap, with later ones on top.
        const QRect alan(uretec.bounded(genislik - en), uretec.bounded(yukseklik - boy), en, boy);
        boya.fillRect(alan, Qt::white);
        boya.fillRect(alan.x(), alan.y(), alan.width(), 40, QColor(0x1f, 0x3a, 0x5f));
        // Text starts below the 40-pixel title bar, one line every 22 pixels. The y in each line
        // keeps the lines from being identical.
        for (int y = alan.y() + 60; y < alan.bottom() - 20; y += 22)
            boya.drawText(alan.x() + 20, y,
                          QStringLiteral("Rafa kendi giden kaldıraç: ahşap gövde, çelik taşıyıcı %1").arg(y));
    }
    return r;
}

}  // namespace bench
