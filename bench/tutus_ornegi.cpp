// The real program's hold check's ground (scripts/tutus_sinamasi.py), made as the hold bench
// makes its own: a notebook of generated ideas copied into <folder>/defter, with the idea a
// sibling program filled with 200,000 members, an idea whose web product's folder holds 50,000
// files and an ordinary idea to paste into; and the pictures pasted, as PNG files. Prints what it
// made as one line of JSON.
//     kr_tutus_ornegi <folder> [ideas, 100000]
// The generated notebook is kept in <folder>/uretilen for the next run (see ornek_defter.h).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>

#include "kr/defter.h"
#include "ornek_defter.h"
#include "tutus_ornekleri.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "kullanım: kr_tutus_ornegi <klasör> [fikir sayısı]\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QGuiApplication uygulama(qt_argc, argv);
    const QDir kok(QString::fromLocal8Bit(argv[1]));
    const int adet = argc > 2 ? std::atoi(argv[2]) : 100'000;
    qputenv("KR_ORNEK_DEFTER", kok.filePath(QStringLiteral("uretilen")).toLocal8Bit());
    const QString uretilen = bench::ornek_defter(adet);
    const QString defter = kok.filePath(QStringLiteral("defter"));
    std::filesystem::remove_all(defter.toStdString());
    std::filesystem::copy(uretilen.toStdString(), defter.toStdString(), std::filesystem::copy_options::recursive);
    kr::defter::Defter df(defter);
    QJsonObject cikti{{"defter", defter}, {"fikir", adet}};
    // Changed after every generated idea (whose times reach the year's end): their rows are the
    // list's first, in view without scrolling.
    cikti["buyuk"] = bench::buyuk_fikir_ekle(df, QStringLiteral("2026-12-31T23:57:00"));
    QString urun_klasoru;
    cikti["urun"] = bench::dolu_urun_fikri(df, 50'000, &urun_klasoru, QStringLiteral("2026-12-31T23:58:00"));
    cikti["urun_klasoru"] = urun_klasoru;
    kr::defter::Fikir pano = df.yeni(QStringLiteral("Pano fikri"));
    df.kaydet(pano, QStringLiteral("2026-12-31T23:59:00"));
    cikti["pano"] = pano.kimlik;
    QJsonObject resimler;
    const struct {
        const char* ad;
        bench::Resim tur;
        int genislik;
    } tablo[] = {{"ekran-3840", bench::EKRAN, 3840},
                 {"ekran-7680", bench::EKRAN, 7680},
                 {"foto-7680", bench::FOTO, 7680},
                 {"gurultu-7680", bench::GURULTU, 7680}};
    for (const auto& r : tablo) {
        const QString yol = kok.filePath(QString::fromLatin1(r.ad) + QStringLiteral(".png"));
        if (!QFileInfo::exists(yol) && !bench::ornek_resim(r.tur, r.genislik).save(yol, "PNG"))
            qFatal("resim yazılamadı");
        resimler[QString::fromLatin1(r.ad)] = yol;
    }
    cikti["resimler"] = resimler;
    std::printf("%s\n", QJsonDocument(cikti).toJson(QJsonDocument::Compact).constData());
    return 0;
}
