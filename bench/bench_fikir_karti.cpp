// Opening a note on the idea card, and one keystroke in it afterwards: a note that is one
// long run without a place to break a line (a pasted hash, a line of digits) at 100k, 400k
// and 1.5M characters, next to ordinary words and to runs just as long as the note box
// still wraps at word boundaries. Each opening is timed until the card is laid out and
// painted, as the user sees it. Also such a run pasted into the first screen's note box, and a
// keystroke in an answer box beside product and drafts folders holding many files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <map>
#include <memory>

#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/kurulu.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/uygulama.h"
#include "kr/yonlendirme.h"

namespace {

namespace p = kr::pencere;

// SINIRDA: runs of UZUN_DIZI characters between single blanks.
enum Tur : int { DIZI, KELIMELER, SINIRDA };

QString not_metni(Tur tur, qsizetype uzunluk)
{
    QString s;
    s.reserve(uzunluk + 16);
    if (tur == DIZI) {
        static const QString hane = QStringLiteral("0123456789abcdef");
        while (s.size() < uzunluk) s += hane;
    } else if (tur == SINIRDA) {
        const QString dizi(p::UZUN_DIZI, QLatin1Char('a'));
        while (s.size() < uzunluk) s += dizi + QLatin1Char(' ');
    } else {
        static const QString kelimeler[] = {QStringLiteral("raf"),      QStringLiteral("kaldıraç"),
                                            QStringLiteral("ahşap"),    QStringLiteral("dayanım"),
                                            QStringLiteral("yük"),      QStringLiteral("tekerlekli"),
                                            QStringLiteral("depoda"),   QStringLiteral("çelik"),
                                            QStringLiteral("taşıyıcı"), QStringLiteral("ve")};
        for (int i = 0; s.size() < uzunluk; ++i) {
            s += kelimeler[(i * 7) % 10];
            s += QLatin1Char(' ');
        }
    }
    s.truncate(uzunluk);
    return s;
}

// One notebook for the whole run: an empty idea to leave for, and one idea per note.
class Ortam {
public:
    Ortam() : df(std::make_shared<kr::defter::Defter>(klasor.path()))
    {
        bos = df->yeni(QStringLiteral("Boş")).kimlik;
        kart = std::make_unique<p::FikirKarti>(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                               kr::kurulu::hic_acmayan());
        kart->resize(900, 700);
        kart->show();
        kart->ensureWidgetVisible(kart->anlatim);
        QApplication::processEvents();
    }

    kr::defter::Fikir fikir(Tur tur, qsizetype uzunluk)
    {
        auto& kimlik = fikirler[{tur, uzunluk}];
        if (kimlik.isEmpty()) kimlik = df->yeni(QStringLiteral("Uzun not"), not_metni(tur, uzunluk)).kimlik;
        return *df->getir(kimlik);
    }
    kr::defter::Fikir bos_fikir() { return *df->getir(bos); }

    QTemporaryDir klasor;
    std::shared_ptr<kr::defter::Defter> df;
    QString bos;
    std::map<std::pair<int, qsizetype>, QString> fikirler;
    std::unique_ptr<p::FikirKarti> kart;
};

// Made on first use and gone before the application, which its widgets need.
std::unique_ptr<Ortam> ortam_;
Ortam& ortam()
{
    if (!ortam_) ortam_ = std::make_unique<Ortam>();
    return *ortam_;
}

void ac(benchmark::State& durum)
{
    Ortam& o = ortam();
    const kr::defter::Fikir f = o.fikir(static_cast<Tur>(durum.range(0)), durum.range(1));
    const kr::defter::Fikir bos = o.bos_fikir();
    for (auto _ : durum) {
        o.kart->goster(f);
        QApplication::processEvents();
        durum.PauseTiming();
        o.kart->goster(bos);
        QApplication::processEvents();
        durum.ResumeTiming();
    }
}

// A letter typed at the end of the open note and taken back again: each is one keystroke.
void tus(benchmark::State& durum)
{
    Ortam& o = ortam();
    o.kart->goster(o.fikir(static_cast<Tur>(durum.range(0)), durum.range(1)));
    QApplication::processEvents();
    QTextCursor imlec = o.kart->anlatim->textCursor();
    imlec.movePosition(QTextCursor::End);
    o.kart->anlatim->setTextCursor(imlec);
    bool yazili = false;
    for (auto _ : durum) {
        yazili = !yazili;
        if (yazili)
            o.kart->anlatim->insertPlainText(QStringLiteral("x"));
        else
            o.kart->anlatim->textCursor().deletePreviousChar();
        QApplication::processEvents();
    }
    // The note is left as stored, so leaving it saves nothing.
    if (yazili) o.kart->anlatim->textCursor().deletePreviousChar();
    o.kart->zamanlayici->stop();
    o.kart->goster(o.bos_fikir());
    QApplication::processEvents();
}

// The run pasted into the first screen's empty note box, which then empties again.
void ilk_ekran_yapistir(benchmark::State& durum)
{
    Ortam& o = ortam();
    p::IlkEkran ekran(o.df);
    ekran.resize(900, 700);
    ekran.show();
    ekran.sifirla(false);
    QApplication::processEvents();
    const QString metin = not_metni(static_cast<Tur>(durum.range(0)), durum.range(1));
    for (auto _ : durum) {
        ekran.anlatim->insertPlainText(metin);
        QApplication::processEvents();
        durum.PauseTiming();
        ekran.anlatim->clear();
        QApplication::processEvents();
        durum.ResumeTiming();
    }
}

// One keystroke in an answer box of stage 2, whose checklist names the web product, while
// that product's folder and the drafts folder hold `dosya` files each and a management
// address is stored: the answers are recounted, neither the folders nor the settings are read
// again. With `olaylar` each key is timed until Qt has also laid the card out and painted it.
void cevap_tusu(benchmark::State& durum)
{
    Ortam& o = ortam();
    qputenv("VQ_KIRESTA_AYAR", o.klasor.filePath(QStringLiteral("ayarlar.json")).toUtf8());
    kr::ayarlar::koy(QStringLiteral("dovrani_adresi"), "https://yonetim.ornek.com.tr/");
    kr::defter::Fikir f = o.df->yeni(QStringLiteral("Dolu klasörler"));
    f.asama_ayarla(2);
    o.df->kaydet(f);
    for (const char* alt : {"dovrani", "belgeler"}) {
        const QString klasor = o.df->alt_klasor(f, QString::fromLatin1(alt), true);
        for (qint64 i = 0; i < durum.range(0); ++i) {
            QFile d(klasor + QStringLiteral("/%1_ihtiyac_ozeti.docx").arg(i));
            (void)d.open(QIODevice::WriteOnly);
        }
    }
    o.kart->goster(*o.df->getir(f.kimlik));
    QLineEdit* kutu = o.kart->cevaplar.at(QStringLiteral("butce"));
    o.kart->ensureWidgetVisible(kutu);
    QApplication::processEvents();
    const long long listeleme = o.kart->hazirlik->listeleme_sayisi();
    // sayac:1 empties and fills the box in turn, so that the answer count changes at every key
    // (the card's labels change and Qt lays the card out again); sayac:0 types a digit into a
    // filled box and deletes it again, as most keys do.
    const bool sayac = durum.range(2) != 0;
    if (!sayac) kutu->setText(QStringLiteral("5000"));
    bool yazili = false;
    for (auto _ : durum) {
        yazili = !yazili;
        kutu->setText(sayac ? (yazili ? QStringLiteral("5000") : QString())
                            : (yazili ? QStringLiteral("50000") : QStringLiteral("5000")));
        emit kutu->textEdited(kutu->text());
        if (durum.range(1)) QApplication::processEvents();
    }
    if (o.kart->hazirlik->listeleme_sayisi() != listeleme) durum.SkipWithError("tuş klasörleri ya da ayarları okudu");
    o.kart->zamanlayici->stop();
    kutu->clear();
    emit kutu->textEdited(QString());
    o.kart->zamanlayici->stop();
    o.kart->goster(o.bos_fikir());
    QApplication::processEvents();
}

}  // namespace

BENCHMARK(cevap_tusu)
    ->ArgNames({"dosya", "olaylar", "sayac"})
    ->Args({0, 1, 1})
    ->Args({20'000, 0, 1})
    ->Args({20'000, 1, 1})
    ->Args({20'000, 1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ac)
    ->ArgNames({"tur", "uzunluk"})
    ->Args({DIZI, 100'000})
    ->Args({DIZI, 400'000})
    ->Args({DIZI, 1'500'000})
    ->Args({KELIMELER, 400'000})
    ->Args({KELIMELER, 1'500'000})
    ->Args({SINIRDA, 400'000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tus)
    ->ArgNames({"tur", "uzunluk"})
    ->Args({DIZI, 400'000})
    ->Args({KELIMELER, 400'000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ilk_ekran_yapistir)
    ->ArgNames({"tur", "uzunluk"})
    ->Args({DIZI, 400'000})
    ->Args({KELIMELER, 400'000})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    p::Uygulama uygulama(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ortam_.reset();
    return 0;
}
