// What the user feels of the notebook, on generated notebooks (ornek_defter.h), next to the
// floors of the same run (kati_taban.h):
//   acilis       the program's start with --cik (the window built, shown and closed), on an
//                empty notebook and on 1,000 to 50,000 ideas: the notebook's cost is the
//                difference to the empty one;
//   ilk_boyama   the same with --ekran-goruntusu, which also paints the window once;
//   boyamaya_kadar the program's start until the window's first paint is done (on screen when
//                the platform has one), the first layout of the list timed apart (`dizilim_ms`);
//   baslangic_taramasi the start's own scan alone: every idea's summary and row text, the first
//                idea's whole record;
//   satir_tiklama a click on a row until the card shows its idea (satir_tiklama_boyama: and
//                has painted it);
//   tazele, arama_tusu, arama_temizle  a refresh of the list, one keystroke in the search box
//                and clearing a narrow search, next to one scan (tarama), the floor of all;
//   yazma        ten keys 50 ms apart: from the last key to the list of the last text;
//   genis_tus, genis_geri  a broad key ("v", which drops about one idea in a hundred of the
//                generated notebook) to its painted list,
//                and Backspace from it back to every row;
//   tus_dolarken, tus_dinlenik  a key typed while a broad key's list is being filled, from
//                the key to its glyph painted in the box, and the same key typed at rest.
// The refresh and the search entries run on the page shown as a window of its own, with the
// program's style sheet, until the list is laid out and painted; the `dizilim` counter says
// how often the list was laid out per refill. QT_QPA_PLATFORM, when set, chooses the platform
// (offscreen otherwise), so that the same entries can run in a real X server.
// At the end the ratios the figures are read by are printed, from the medians when run with
// --benchmark_repetitions. Before any timing, a child process of this program measures the
// resident memory of the window after start and after 15 cycles of a broad key and
// Backspace at 10,000 ideas, each once the list has rested and the memory it gave back has
// left the resident size (--bellek-yok skips it;
// --bellek-olc N measures N alone), and what giving freed memory back costs; at 50,000 too.
// --en-cok N keeps the run to the notebooks of at most N ideas (the largest is 100,000).
// After the entries, unless --gercek-yok is given, the start to the first paint and a broad key
// are measured in child processes on three platforms in shuffled rounds (--gercek-tur N, 5
// unless given): offscreen, and in a real X server (an Xvfb of the run's own) with Qt's
// accessibility off and on (a session bus of the run's own with the accessibility bus, and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as a screen reader switches it on); with
// KR_ERISILEBILIRLIK_ISTEMCISI naming a program, that program runs beside the accessible
// window as a fourth, with the child's process id as its argument (a client that reads the
// list's rows, say).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTextCursor>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kati_taban.h"
#include "kr/defter.h"
#include "kr/defter_ic.h"
#include "kr/dosya.h"
#include "kr/pencere/ana_pencere.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/fikir_listesi.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/platform/platform.h"
#include "kr/yonlendirme.h"
#include "ornek_defter.h"
#include "velmora_kiresta.h"

namespace {

namespace p = kr::pencere;

// The broad key: a letter about 99 % of the generated ideas hold in their searched text
// (about 10,000 to 9,880 rows at 10,000 ideas), so that its refill takes rows out and Backspace
// puts them back, as a user's first letter does.
const QString GENIS = QStringLiteral("v");
constexpr Qt::Key GENIS_TUS = Qt::Key_V;

// The folder of an empty notebook (0) or of a generated one.
QString defter_klasoru(int adet)
{
    static QTemporaryDir bos;
    return adet == 0 ? bos.path() : bench::ornek_defter(adet);
}

std::unique_ptr<p::DefterSayfasi> sayfa(const QString& kok)
{
    return std::make_unique<p::DefterSayfasi>(std::make_shared<kr::defter::Defter>(kok), &kr::yonlendirme::ortak(),
                                              kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
}

std::unique_ptr<p::DefterSayfasi> sayfa(int adet)
{
    return sayfa(bench::ornek_defter(adet));
}

// The page shown as the window shows it (size and style sheet), so that every refill lays the
// list out as on screen.
std::unique_ptr<p::DefterSayfasi> gosterilen_sayfa(benchmark::State& durum)
{
    auto s = sayfa(static_cast<int>(durum.range(0)));
    s->setStyleSheet(p::STIL);
    s->resize(1090, 780);
    s->show();
    if (!QTest::qWaitForWindowExposed(s.get())) durum.SkipWithError("pencere gösterilemedi");
    // The rows measured after the first paint, not during the entry's own timing.
    s->dizilimi_bekle();
    QCoreApplication::processEvents();
    return s;
}

// Counts the list's layouts over a benchmark's refills: a refill that laid nothing out
// measured less than the user waits for.
class Dizilim {
public:
    explicit Dizilim(const p::DefterSayfasi& s)
        : liste_(dynamic_cast<const p::FikirListesi*>(s.liste)), ilk_(liste_ ? liste_->dizilim_sayisi() : 0)
    {
    }
    // `doldurma` refills, each of which changed the rows (`degisen`); a refill that keeps every
    // row as it was has nothing to lay out, and is only counted.
    void bitir(benchmark::State& durum, qint64 doldurma, bool degisen = true) const
    {
        const int n = liste_ ? liste_->dizilim_sayisi() - ilk_ : 0;
        durum.counters["dizilim"] = doldurma > 0 ? static_cast<double>(n) / static_cast<double>(doldurma) : 0;
        if (degisen && n < doldurma) durum.SkipWithError("liste her dolduruluşta dizilmedi");
    }

private:
    const p::FikirListesi* liste_;
    int ilk_;
};

// The search's result shown: collected, then what the event loop does with it (the list's
// layout when it was not done at once, the paint).
void aramayi_goster(p::DefterSayfasi& s)
{
    s.aramayi_bekle();
    QCoreApplication::processEvents();
}

void tarama(benchmark::State& durum)
{
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    for (auto _ : durum) benchmark::DoNotOptimize(df.fikirler().size());
}

// The start's own scan, as the program's start makes it (velmora_kiresta.cpp); the result is
// dropped outside the timing, as the start keeps it.
void baslangic_taramasi(benchmark::State& durum)
{
    kr::defter::Defter df(bench::ornek_defter(static_cast<int>(durum.range(0))));
    const kr::defter::SatirYapici satir = p::satir_yapici(p::SatirYazici(kr::yonlendirme::ortak()));
    kr::defter::TaramaSureleri sureler;
    kr::defter::tarama_sureleri(&sureler);
    for (auto _ : durum) {
        kr::defter::Tarama t = df.tara(QString(), satir);
        if (t.fikirler.size() != durum.range(0) || !t.secilen) durum.SkipWithError("tarama eksik");
        durum.PauseTiming();
        t = {};
        durum.ResumeTiming();
    }
    kr::defter::tarama_sureleri(nullptr);
    // Its parts, the serial ones on the calling thread: the listing, the gather with the sort,
    // and the results moved out with the scan's own entries freed.
    const auto ms = [&](std::int64_t ns) {
        return benchmark::Counter(static_cast<double>(ns) / 1e6 / std::max(1, sureler.tarama));
    };
    durum.counters["listeleme_ms"] = ms(sureler.listeleme);
    durum.counters["okuma_ms"] = ms(sureler.okuma);
    durum.counters["toplama_ms"] = ms(sureler.toplama);
    durum.counters["dizme_ms"] = ms(sureler.dizme);
}

// What the serial part is weighed against: as many ideas' listed values (a folder name, a
// summary and a row text, as long as the generated ones) moved into a std::vector each, the
// values made and freed outside the timing.
void tasima_tabani(benchmark::State& durum)
{
    const auto n = static_cast<std::size_t>(durum.range(0));
    for (auto _ : durum) {
        durum.PauseTiming();
        std::vector<kr::defter::Listelenen> kaynak;
        std::vector<QString> satirlar;
        kaynak.reserve(n);
        satirlar.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            kaynak.push_back({QStringLiteral("2026-05-01_ahsap-masa-ve-sandalye-takimi-%1").arg(i),
                              {QStringLiteral("Ahşap masa ve sandalye takımı %1").arg(i), 3,
                               QStringLiteral("2026-05-01T10:00:00"), 2}});
            satirlar.push_back(kaynak.back().ozet.baslik +
                               QStringLiteral("\n3 · Tasarım ve çizim  ·  01.05.2026  ·  2 eskiz"));
        }
        durum.ResumeTiming();
        std::vector<kr::defter::Listelenen> v;
        std::vector<QString> r;
        v.reserve(n);
        r.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            v.push_back(std::move(kaynak[i]));
            r.push_back(std::move(satirlar[i]));
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(r.data());
        durum.PauseTiming();
        v = {};
        r = {};
        kaynak = {};
        satirlar = {};
        durum.ResumeTiming();
    }
}

void tazele(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    for (auto _ : durum) {
        s->tazele();
        QCoreApplication::processEvents();
    }
    // The notebook does not change between refreshes: the rows stay as they are.
    dizilim.bitir(durum, durum.iterations(), false);
}

// Typing the last letter of a word and taking it back: each is one keystroke, from the key
// to the list refilled for it (the scan runs off the GUI thread; the page collects it).
void arama_tusu(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    bool uzun = false;
    for (auto _ : durum) {
        uzun = !uzun;
        s->arama->setText(uzun ? QStringLiteral("ahşap") : QStringLiteral("ahşa"));
        aramayi_goster(*s);
    }
    // Both keys find the same ideas in the generated notebook: the rows stay as they are.
    dizilim.bitir(durum, durum.iterations(), false);
}

// Clearing a narrow search: from the key to every row back in the list.
void arama_temizle(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    for (auto _ : durum) {
        durum.PauseTiming();
        s->arama->setText(QStringLiteral("ahşap"));
        aramayi_goster(*s);
        durum.ResumeTiming();
        s->arama->setText(QString());
        aramayi_goster(*s);
    }
    dizilim.bitir(durum, 2 * durum.iterations());
}

// Ten keys typed 50 ms apart, the list's text changing with each: the time from the last key
// until the list of the last text shows. Keys that come while a scan runs replace it.
void yazma(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    const QString kelime = QStringLiteral("ahşap raf ");
    for (auto _ : durum) {
        QElapsedTimer saat;
        for (int i = 1; i <= kelime.size(); ++i) {
            s->arama->setText(kelime.left(i));
            saat.start();
            while (i < kelime.size() && saat.elapsed() < 50) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                QThread::usleep(200);
            }
        }
        aramayi_goster(*s);
        durum.SetIterationTime(static_cast<double>(saat.nsecsElapsed()) / 1e9);
        if (s->sayi->text().isEmpty()) durum.SkipWithError("liste dolmadı");
        s->arama->setText(QString());
        aramayi_goster(*s);
    }
    // At least the last key's list and the cleared one, each time.
    dizilim.bitir(durum, 2 * durum.iterations());
}

// Another running copy of the program holding the notebook's lock, in a process of its own
// (this program started with --kilitle): it holds it until it is ended.
class KilitSahibi {
public:
    explicit KilitSahibi(const QString& kok)
    {
        surec_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--kilitle"), kok});
        hazir_ = surec_.waitForReadyRead(20000) && surec_.readAll().startsWith("kilitli");
    }
    ~KilitSahibi()
    {
        surec_.kill();
        surec_.waitForFinished(20000);
    }
    bool hazir() const { return hazir_; }

private:
    QProcess surec_;
    bool hazir_ = false;
};

// A copy of the notebook of `adet` ideas that the card may write into, the generated one left
// as the other benchmarks read it.
std::unique_ptr<QTemporaryDir> defter_kopyasi(int adet)
{
    auto kopya = std::make_unique<QTemporaryDir>();
    std::filesystem::copy(bench::ornek_defter(adet).toStdString(), kopya->path().toStdString(),
                          std::filesystem::copy_options::recursive);
    return kopya;
}

// The page over a copy of the notebook, an idea on the card, and with range(1) another
// process holding the notebook's lock.
struct KilitliSayfa {
    std::unique_ptr<QTemporaryDir> kopya;
    std::unique_ptr<p::DefterSayfasi> s;
    std::unique_ptr<KilitSahibi> sahip;

    explicit KilitliSayfa(benchmark::State& durum) : kopya(defter_kopyasi(static_cast<int>(durum.range(0))))
    {
        s = std::make_unique<p::DefterSayfasi>(std::make_shared<kr::defter::Defter>(kopya->path()),
                                               &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                               kr::kurulu::hic_acmayan());
        s->setStyleSheet(p::STIL);
        s->resize(1090, 780);
        s->show();
        if (!QTest::qWaitForWindowExposed(s.get())) durum.SkipWithError("pencere gösterilemedi");
        s->dizilimi_bekle();
        QCoreApplication::processEvents();
        // The card on an idea that both search texts list, so that no keystroke changes the
        // idea on show (which would time leaving it); a question would stop the run.
        s->arama->setText(QStringLiteral("ahşap"));
        aramayi_goster(*s);
        s->kart->sor = [&durum](const QString&) {
            durum.SkipWithError("kart bir soru sordu");
            return false;
        };
        if (durum.range(1)) {
            sahip = std::make_unique<KilitSahibi>(kopya->path());
            if (!sahip->hazir()) durum.SkipWithError("kilit tutulamadı");
        }
    }
    // One key typed at the end of the note (the card's edit that the next save writes).
    void not_tusu() const
    {
        QPlainTextEdit* n = s->kart->anlatim;
        n->moveCursor(QTextCursor::End);
        QTest::keyClick(n, Qt::Key_A);
    }
};

// A search keystroke with an edit on the card, which the page saves before the scan:
// range(1) 1 while another process holds the notebook's lock, 0 without.
void kilitli_arama_tusu(benchmark::State& durum)
{
    KilitliSayfa k(durum);
    // The box holds "ahşap": the first key takes its last letter back.
    bool uzun = true;
    for (auto _ : durum) {
        durum.PauseTiming();
        k.not_tusu();
        durum.ResumeTiming();
        uzun = !uzun;
        k.s->arama->setText(uzun ? QStringLiteral("ahşap") : QStringLiteral("ahşa"));
        aramayi_goster(*k.s);
    }
    if (durum.range(1) && !k.s->kart->kilit_bekleniyor())
        durum.SkipWithError(("kayıt kilidi beklemedi: " + k.s->kart->durum->text()).toStdString().c_str());
}

// A keystroke in the note and the autosave that writes it, with and without the lock held
// elsewhere (range(1) as above).
void kilitli_not_tusu(benchmark::State& durum)
{
    KilitliSayfa k(durum);
    for (auto _ : durum) {
        k.not_tusu();
        k.s->kart->kaydet();
        QCoreApplication::processEvents();
    }
    if (durum.range(1) && !k.s->kart->kilit_bekleniyor()) durum.SkipWithError("kayıt kilidi beklemedi");
}

// The search box set to `metin` and its list shown, outside the timing.
void arama_yap(benchmark::State& durum, p::DefterSayfasi& s, const QString& metin)
{
    durum.PauseTiming();
    s.arama->setText(metin);
    aramayi_goster(s);
    durum.ResumeTiming();
}

// A broad key from every row, to its list painted (the rows it drops leave, the others stay).
void genis_tus(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    for (auto _ : durum) {
        s->arama->setText(GENIS);
        aramayi_goster(*s);
        durum.counters["satir"] = s->liste->count();
        arama_yap(durum, *s, QString());
    }
    dizilim.bitir(durum, 2 * durum.iterations());
}

// Backspace after the broad key: back to every row.
void genis_geri(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    const Dizilim dizilim(*s);
    for (auto _ : durum) {
        arama_yap(durum, *s, GENIS);
        s->arama->setText(QString());
        aramayi_goster(*s);
    }
    dizilim.bitir(durum, 2 * durum.iterations());
}

// Times a key from the moment it is posted to the box until the box has painted its glyph.
class TusSaati : public QObject {
public:
    explicit TusSaati(QLineEdit* kutu) : kutu_(kutu) { kutu_->installEventFilter(this); }
    void bas(QChar harf)
    {
        harf_ = harf;
        bitti_ = false;
        saat_.start();
        QCoreApplication::postEvent(kutu_, new QKeyEvent(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QString(harf)));
        QCoreApplication::postEvent(kutu_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, QString(harf)));
    }
    bool bitti() const { return bitti_; }
    double ms() const { return sure_ms_; }

protected:
    bool eventFilter(QObject* o, QEvent* olay) override
    {
        if (o == kutu_ && olay->type() == QEvent::Paint && !bitti_ && saat_.isValid() &&
            kutu_->text().endsWith(harf_)) {
            // The glyph is painted once the box's own paint is done.
            kutu_->removeEventFilter(this);
            const bool sonuc = kutu_->event(olay);
            kutu_->installEventFilter(this);
            sure_ms_ = static_cast<double>(saat_.nsecsElapsed()) / 1e6;
            bitti_ = true;
            return sonuc;
        }
        return false;
    }

private:
    QLineEdit* kutu_;
    QElapsedTimer saat_;
    QChar harf_;
    bool bitti_ = true;
    double sure_ms_ = 0;
};

void tusu_bekle(const TusSaati& saat)
{
    QElapsedTimer sinir;
    sinir.start();
    while (!saat.bitti() && sinir.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A key typed as the broad key's list starts filling (its first row leaves the list): from the
// key to its glyph in the box. The list goes on filling for the broad key meanwhile.
void tus_dolarken(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    TusSaati saat(s->arama);
    bool bekleniyor = false;
    const auto baslat = [&] {
        if (!bekleniyor) return;
        bekleniyor = false;
        saat.bas(QLatin1Char('h'));
    };
    const auto b1 = QObject::connect(s->liste->model(), &QAbstractItemModel::rowsAboutToBeRemoved, baslat);
    const auto b2 = QObject::connect(s->liste->model(), &QAbstractItemModel::rowsAboutToBeInserted, baslat);
    for (auto _ : durum) {
        bekleniyor = true;
        s->arama->setText(GENIS);
        // Until the refill's first row leaves (the key is then on its way) or the refill ends
        // without one.
        QElapsedTimer sinir;
        sinir.start();
        while (bekleniyor && s->aramada() && sinir.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        tusu_bekle(saat);
        durum.SetIterationTime(saat.ms() / 1e3);
        if (!saat.bitti() || bekleniyor) durum.SkipWithError("tuş kutuda görünmedi");
        aramayi_goster(*s);
        s->arama->setText(QString());
        aramayi_goster(*s);
    }
    QObject::disconnect(b1);
    QObject::disconnect(b2);
}

// The same key typed at rest, the broad key's list shown.
void tus_dinlenik(benchmark::State& durum)
{
    auto s = gosterilen_sayfa(durum);
    TusSaati saat(s->arama);
    for (auto _ : durum) {
        s->arama->setText(GENIS);
        aramayi_goster(*s);
        saat.bas(QLatin1Char('h'));
        tusu_bekle(saat);
        durum.SetIterationTime(saat.ms() / 1e3);
        if (!saat.bitti()) durum.SkipWithError("tuş kutuda görünmedi");
        aramayi_goster(*s);
        s->arama->setText(QString());
        aramayi_goster(*s);
    }
}

// The program itself, as a user starts it, with `ek` after the notebook's folder.
void program(benchmark::State& durum, const QStringList& ek)
{
    const QStringList argumanlar =
        QStringList{QStringLiteral("--defter"), defter_klasoru(static_cast<int>(durum.range(0)))} + ek;
    for (auto _ : durum) {
        if (velmora_kiresta::main(argumanlar) != 0) durum.SkipWithError("program 0 dışında bir kodla bitti");
        // Every start installs Qt's catalogue once more: the next start begins without it.
        durum.PauseTiming();
        qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
        durum.ResumeTiming();
    }
}

// The clock of one start, from its making until the first paint of a window is done: the
// first widget's paint posts a word, which comes once that paint (the whole window's, and its
// flush to the screen) is over; the word then ends the program's event loop. The list's
// layouts until then are read from the list.
class IlkBoyamaSaati : public QObject {
public:
    IlkBoyamaSaati()
    {
        qApp->installEventFilter(this);
        saat_.start();
    }
    ~IlkBoyamaSaati() override { qApp->removeEventFilter(this); }
    std::optional<double> ms;  // the start to the first paint
    double dizilim_ms = 0;     // of which the list's layouts
    int satir = -1;            // the list's rows then

protected:
    bool eventFilter(QObject* o, QEvent* olay) override
    {
        if (!boyandi_ && olay->type() == QEvent::Paint && o->isWidgetType()) {
            boyandi_ = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
        return false;
    }
    bool event(QEvent* olay) override
    {
        if (olay->type() != QEvent::User) return QObject::event(olay);
        ms = static_cast<double>(saat_.nsecsElapsed()) / 1e6;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = dynamic_cast<p::FikirListesi*>(w->findChild<QListWidget*>(QStringLiteral("fikirler")))) {
                dizilim_ms = static_cast<double>(l->dizilim_suresi()) / 1e6;
                satir = l->count();
            }
        // Queued: the paint may come before the program's loop runs.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return true;
    }

private:
    QElapsedTimer saat_;
    bool boyandi_ = false;
};

// One start of the program on the notebook `kok` until its first paint: its time and
// that of the list's layouts in it; false when the program failed.
bool bir_baslangic(const QString& kok, double& ms, double& dizilim_ms)
{
    IlkBoyamaSaati saat;
    const int kod = velmora_kiresta::main(QStringList{QStringLiteral("--defter"), kok});
    // Every start installs Qt's catalogue once more: the next start begins without it.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    if (kod != 0 || !saat.ms) return false;
    ms = *saat.ms;
    dizilim_ms = saat.dizilim_ms;
    return true;
}

void boyamaya_kadar(benchmark::State& durum)
{
    double dizilim = 0;
    for (auto _ : durum) {
        double ms = 0, d = 0;
        if (!bir_baslangic(defter_klasoru(static_cast<int>(durum.range(0))), ms, d)) {
            durum.SkipWithError("program boyamadan bitti");
            break;
        }
        durum.SetIterationTime(ms / 1e3);
        dizilim += d;
    }
    durum.counters["dizilim_ms"] = benchmark::Counter(dizilim, benchmark::Counter::kAvgIterations);
}

void acilis(benchmark::State& durum)
{
    program(durum, {QStringLiteral("--cik")});
}

void ilk_boyama(benchmark::State& durum)
{
    static QTemporaryDir klasor;
    program(durum, {QStringLiteral("--ekran-goruntusu"), klasor.filePath(QStringLiteral("pencere.png"))});
}

// Two rows on screen clicked in turn: from the press to the card showing the row's idea;
// with `boyayarak` also the events that follow (the card's and the list's repaint).
void tiklama(benchmark::State& durum, bool boyayarak)
{
    auto s = sayfa(static_cast<int>(durum.range(0)));
    s->resize(1090, 780);
    s->show();
    if (!QTest::qWaitForWindowExposed(s.get())) durum.SkipWithError("pencere gösterilemedi");
    // The rows measured after the first paint, not during the entry's own timing.
    s->dizilimi_bekle();
    QCoreApplication::processEvents();
    int satir = 0;
    for (auto _ : durum) {
        satir = satir == 1 ? 2 : 1;
        QListWidgetItem* oge = s->liste->item(satir);
        QTest::mouseClick(s->liste->viewport(), Qt::LeftButton, {}, s->liste->visualItemRect(oge).center());
        if (!boyayarak) durum.PauseTiming();
        QCoreApplication::processEvents();
        if (!boyayarak) durum.ResumeTiming();
        if (!s->kart->fikir || s->kart->fikir->kimlik != oge->data(Qt::UserRole).toString())
            durum.SkipWithError("kart tıklanan fikri göstermiyor");
    }
}

void satir_tiklama(benchmark::State& durum)
{
    tiklama(durum, false);
}

void satir_tiklama_boyama(benchmark::State& durum)
{
    tiklama(durum, true);
}

// The resident memory of this process in MB; none where /proc does not tell.
std::optional<double> yerlesik_mb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> alanlar = f.readAll().split(' ');
    if (alanlar.size() < 2) return std::nullopt;
    return alanlar[1].toDouble() * 4096.0 / (1024.0 * 1024.0);
}

// What the event loop would do between two keys, widgets left for deletion included (outside
// a running loop Qt keeps those).
void olaylari_isle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void bekle(int ms)
{
    QElapsedTimer sure;
    sure.start();
    while (sure.elapsed() < ms) {
        olaylari_isle();
        QThread::msleep(10);
    }
}

// The resident memory once the list has rested and the memory it gave back has left the
// resident size: giving it back runs on the scan thread and takes a second or more on a large
// heap of a loaded machine. Read when it has not moved for a second (at most 15 s more).
std::optional<double> dinlenmis_mb()
{
    bekle(p::BELLEK_BEKLEMESI_MS);
    std::optional<double> onceki = yerlesik_mb();
    int durgun = 0;
    for (int i = 0; i < 60 && onceki && durgun < 4; ++i) {
        bekle(250);
        const std::optional<double> simdi = yerlesik_mb();
        durgun = simdi && std::abs(*simdi - *onceki) < 0.25 ? durgun + 1 : 0;
        onceki = simdi;
    }
    return onceki;
}

// The window on `adet` ideas, shown; then 15 times a broad key and Backspace in the search
// box. Prints the resident memory after start, after each cycle, and the last to the first.
int bellek_olc(int adet)
{
    QTemporaryDir gunluk;
    qputenv("VQ_KIRESTA_GUNLUK", gunluk.filePath(QStringLiteral("gunluk")).toUtf8());
    qputenv("VQ_KIRESTA_AYAR", gunluk.filePath(QStringLiteral("ayarlar.json")).toUtf8());
    const QString kok = bench::ornek_defter(adet);
    p::AnaPencere pencere(std::make_shared<kr::defter::Defter>(kok));
    pencere.show();
    if (!QTest::qWaitForWindowExposed(&pencere)) return 1;
    pencere.defter_sayfasi->dizilimi_bekle();
    olaylari_isle();
    const auto ilk = dinlenmis_mb();
    if (!ilk) {
        std::printf("bellek: bu sistemde ölçülemiyor\n");
        return 0;
    }
    QLineEdit* arama = pencere.defter_sayfasi->arama;
    // A broad key and Backspace, each until its list shows.
    const auto dongu = [&] {
        for (Qt::Key tus : {GENIS_TUS, Qt::Key_Backspace}) {
            QTest::keyClick(arama, tus);
            pencere.defter_sayfasi->aramayi_bekle();
            olaylari_isle();
        }
    };
    std::printf("bellek %d fikir: açılışta %.1f MB;", adet, *ilk);
    double son = *ilk;
    for (int i = 0; i < 15; ++i) {
        dongu();
        son = yerlesik_mb().value_or(0);
        std::printf(" %.0f", son);
    }
    // The page gives freed memory back once the list rests, as after any typing.
    son = dinlenmis_mb().value_or(0);
    std::printf(" MB; durduktan sonra %.1f MB\nbellek %d fikir: 15 döngüden sonra / açılışta = %.3f (hedef ≤ 1.2)\n",
                son, adet, son / *ilk);
    // What giving the memory back costs, after one more cycle.
    dongu();
    QElapsedTimer sure;
    sure.start();
    kr::platform::bos_bellegi_birak();
    std::printf("bellek %d fikir: belleği geri vermek %.1f ms sürdü (sayfa bunu tarama iş parçacığında yapar)\n", adet,
                sure.nsecsElapsed() / 1e6);
    pencere.close();
    return 0;
}

// A child's measures on the platform its environment gives: a start on the empty notebook
// first (what every first start in a process pays), then the start on the notebook `kok` to its
// first paint, and with `genis` three broad keys on the page shown as a window (their median).
int pencere_olc(const QString& kok, bool genis)
{
    double ms = 0, dizilim = 0;
    if (!bir_baslangic(defter_klasoru(0), ms, dizilim) || !bir_baslangic(kok, ms, dizilim)) return 1;
    std::printf("boyama %.3f %.3f\n", ms, dizilim);
    if (genis) {
        auto s = sayfa(kok);
        s->setStyleSheet(p::STIL);
        s->resize(1090, 780);
        s->show();
        if (!QTest::qWaitForWindowExposed(s.get())) return 1;
        s->dizilimi_bekle();
        QCoreApplication::processEvents();
        std::vector<double> sureler;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer saat;
            saat.start();
            s->arama->setText(GENIS);
            aramayi_goster(*s);
            sureler.push_back(static_cast<double>(saat.nsecsElapsed()) / 1e6);
            s->arama->setText(QString());
            aramayi_goster(*s);
        }
        std::sort(sureler.begin(), sureler.end());
        std::printf("genis %.3f\n", sureler[1]);
    }
    std::fflush(stdout);
    return 0;
}

double ortanca(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A program this run starts and ends, its first line of output read (a display number, a
// bus's address).
class Yardimci {
public:
    Yardimci(const QString& program, const QStringList& argumanlar)
    {
        if (program.isEmpty()) return;
        surec_.start(program, argumanlar);
        if (surec_.waitForStarted(10000) && surec_.waitForReadyRead(20000)) satir_ = surec_.readLine().trimmed();
    }
    ~Yardimci()
    {
        if (surec_.state() == QProcess::NotRunning) return;
        surec_.terminate();
        if (!surec_.waitForFinished(5000)) surec_.kill();
        surec_.waitForFinished(5000);
    }
    const QString& satir() const { return satir_; }

private:
    QProcess surec_;
    QString satir_;
};

// The start to the first paint, and a broad key at 100,000 ideas, on each platform in child
// processes, in shuffled rounds; printed as medians and ratios to offscreen.
void gercek_pencere(int tur, int en_cok)
{
    const Yardimci x(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const Yardimci yol(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (x.satir().isEmpty()) {
        std::printf("\nGerçek pencere: Xvfb yok ya da başlamadı, ölçülmedi\n");
        return;
    }
    struct Kip {
        const char* ad;
        QProcessEnvironment ortam;
        QString istemci;
    };
    QProcessEnvironment taban = QProcessEnvironment::systemEnvironment();
    taban.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (!yol.satir().isEmpty()) taban.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), yol.satir());
    std::vector<Kip> kipler;
    QProcessEnvironment e = taban;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kipler.push_back({"ekran dışı", e, {}});
    e = taban;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + x.satir());
    kipler.push_back({"X, erişilebilirlik kapalı", e, {}});
    e.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    kipler.push_back({"X, erişilebilirlik açık", e, {}});
    const QString istemci = qEnvironmentVariable("KR_ERISILEBILIRLIK_ISTEMCISI");
    if (!istemci.isEmpty()) kipler.push_back({"X, erişilebilirlik açık, satırları okuyan istemciyle", e, istemci});

    std::vector<int> adetler;
    for (int adet : {10000, 50000, 100000})
        if (adet <= en_cok) adetler.push_back(adet);
    // [kip][adet]: the starts, their layouts, the broad keys
    std::map<std::pair<std::size_t, int>, std::vector<double>> boyama, dizilim, genis;
    std::vector<std::size_t> sira(kipler.size());
    for (std::size_t i = 0; i < sira.size(); ++i) sira[i] = i;
    for (int t = 0; t < tur; ++t)
        for (int adet : adetler) {
            std::shuffle(sira.begin(), sira.end(), *QRandomGenerator::global());
            for (std::size_t k : sira) {
                QProcess cocuk;
                cocuk.setProcessEnvironment(kipler[k].ortam);
                QStringList arg{QStringLiteral("--pencere-olc"), bench::ornek_defter(adet)};
                if (adet == 100000) arg << QStringLiteral("--genis");
                cocuk.start(QCoreApplication::applicationFilePath(), arg);
                cocuk.waitForStarted(20000);
                std::unique_ptr<QProcess> okuyan;
                if (!kipler[k].istemci.isEmpty()) {
                    okuyan = std::make_unique<QProcess>();
                    okuyan->setProcessEnvironment(kipler[k].ortam);
                    okuyan->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    okuyan->start(kipler[k].istemci, {QString::number(cocuk.processId())});
                }
                cocuk.waitForFinished(900000);
                if (okuyan) {
                    okuyan->terminate();
                    if (!okuyan->waitForFinished(5000)) okuyan->kill();
                }
                for (const QByteArray& satir : cocuk.readAllStandardOutput().split('\n')) {
                    const QList<QByteArray> p = satir.split(' ');
                    if (p.size() == 3 && p[0] == "boyama") {
                        boyama[{k, adet}].push_back(p[1].toDouble());
                        dizilim[{k, adet}].push_back(p[2].toDouble());
                    } else if (p.size() == 2 && p[0] == "genis") {
                        genis[{k, adet}].push_back(p[1].toDouble());
                    }
                }
                if (cocuk.exitCode() != 0)
                    std::printf("  %s, %d fikir: ölçüm başarısız (%d)\n", kipler[k].ad, adet, cocuk.exitCode());
            }
        }
    std::printf("\nGerçek pencere (Xvfb), %d tur, ortancalar; ekran dışının katı:\n", tur);
    for (int adet : adetler) {
        const double taban_ms = ortanca(boyama[{0, adet}]);
        for (std::size_t k = 0; k < kipler.size(); ++k) {
            const double ms = ortanca(boyama[{k, adet}]);
            const double d = ortanca(dizilim[{k, adet}]);
            std::printf("  ilk boyamaya kadar, %s: %d fikirde %.1f ms (ilk dizilim %.1f ms, %%%.0f)", kipler[k].ad,
                        adet, ms, d, ms > 0 ? 100 * d / ms : 0);
            if (k > 0 && taban_ms > 0)
                std::printf(", ekran dışının %.2f katı%s", ms / taban_ms, k == 2 ? " (hedef ≤ 1.3)" : "");
            std::printf("\n");
        }
        if (genis.count({0, adet})) {
            const double taban_tus = ortanca(genis[{0, adet}]);
            for (std::size_t k = 0; k < kipler.size(); ++k)
                if (const double ms = ortanca(genis[{k, adet}]); ms > 0)
                    std::printf("  geniş tuş, %s: %d fikirde %.1f ms%s\n", kipler[k].ad, adet, ms,
                                k > 0 && taban_tus > 0
                                    ? (", ekran dışının " + QString::number(ms / taban_tus, 'f', 2).toStdString() +
                                       " katı (hedef ≤ 1.3)")
                                          .c_str()
                                    : "");
        }
    }
}

// Collects each benchmark's real time (the median of repetitions, when there are some) and
// prints the ratios at the end.
class Oranlar : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& kosular) override
    {
        for (const Run& k : kosular) {
            if (k.error_occurred) continue;
            if (k.run_type == Run::RT_Iteration && !sureler_.count(k.run_name.str()))
                sureler_[k.run_name.str()] = ms(k);
            if (k.run_type == Run::RT_Aggregate && k.aggregate_name == "median") {
                sureler_[k.run_name.str()] = ms(k);
                for (const auto& [ad, deger] : k.counters) sayaclar_[{k.run_name.str(), ad}] = deger.value;
            }
            if (k.run_type == Run::RT_Iteration)
                for (const auto& [ad, deger] : k.counters) sayaclar_.try_emplace({k.run_name.str(), ad}, deger.value);
        }
        ConsoleReporter::ReportRuns(kosular);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nOranlar (ortanca süreler):\n");
        for (const char* tur : {"acilis", "ilk_boyama"}) {
            const auto bos = sure(std::string(tur) + "/0/real_time");
            for (int adet : {1000, 10000, 50000, 100000}) {
                const auto t = sure(std::string(tur) + "/" + std::to_string(adet) + "/real_time");
                if (!bos || !t) continue;
                const auto kati = sure("kati_taban/" + std::to_string(adet) + "/0/real_time");
                std::printf("  %s: %d fikrin payı %.1f ms, fikir başına %.2f µs", tur, adet, *t - *bos,
                            (*t - *bos) * 1000.0 / adet);
                if (kati)
                    std::printf(", kati_taban/%d/0'ın %.2f katı%s", adet, (*t - *bos) / *kati,
                                std::string(tur) == "acilis" ? " (hedef ≤ 3)" : "");
                std::printf("\n");
            }
        }
        for (int adet : {10000, 50000, 100000}) {
            const std::string n = "/" + std::to_string(adet);
            const auto kati = sure("kati_taban" + n + "/0/real_time");
            if (!kati) continue;
            if (const auto t = sure("baslangic_taramasi" + n + "/real_time")) {
                const std::string ad = "baslangic_taramasi" + n + "/real_time";
                std::printf("  başlangıç taraması: %d fikirde %.1f ms, kati_taban%s/0'ın %.2f katı (hedef ≤ 1.5)\n",
                            adet, *t, n.c_str(), *t / *kati);
                const double sirali = sayac(ad, "listeleme_ms") + sayac(ad, "toplama_ms") + sayac(ad, "dizme_ms");
                std::printf(
                    "    sıralı kısmı %.1f ms: listeleme %.1f, toplama ve sıralama %.1f, dizme ve bırakma %.1f "
                    "(iş parçacıkları %.1f ms)",
                    sirali, sayac(ad, "listeleme_ms"), sayac(ad, "toplama_ms"), sayac(ad, "dizme_ms"),
                    sayac(ad, "okuma_ms"));
                if (const auto tb = sure("tasima_tabani" + n + "/real_time"))
                    std::printf("; %d değerin std::vector'a taşınması %.1f ms, toplama ile dizme onun %.2f katı", adet,
                                *tb, (sayac(ad, "toplama_ms") + sayac(ad, "dizme_ms")) / *tb);
                std::printf("\n");
            }
            const auto bos = sure("boyamaya_kadar/0/manual_time");
            if (const auto t = sure("boyamaya_kadar" + n + "/manual_time"); t && bos)
                std::printf(
                    "  ilk boyamaya kadar: %d fikrin payı %.1f ms, kati_taban%s/0'ın %.2f katı (hedef ≤ 3); ilk "
                    "dizilim %.1f ms, açılışın %%%.0f'i\n",
                    adet, *t - *bos, n.c_str(), (*t - *bos) / *kati,
                    sayac("boyamaya_kadar" + n + "/manual_time", "dizilim_ms"),
                    100 * sayac("boyamaya_kadar" + n + "/manual_time", "dizilim_ms") / *t);
        }
        for (int adet : {10000, 50000})
            if (const auto t = sure("satir_tiklama/" + std::to_string(adet) + "/real_time"))
                std::printf("  satır tıklama: %d fikirde %.2f ms (boyamasıyla %.2f ms)\n", adet, *t,
                            sure("satir_tiklama_boyama/" + std::to_string(adet) + "/real_time").value_or(0));
        for (const char* tur : {"kilitli_arama_tusu", "kilitli_not_tusu"}) {
            const auto serbest = sure(std::string(tur) + "/1000/0/real_time");
            const auto kilitli = sure(std::string(tur) + "/1000/1/real_time");
            if (serbest && kilitli)
                std::printf("  %s: kilit başkasındayken %.3f ms, değilken %.3f ms: %.2f katı\n", tur, *kilitli,
                            *serbest, *kilitli / *serbest);
        }
        for (int adet : {1000, 10000, 50000, 100000}) {
            const std::string n = "/" + std::to_string(adet);
            const auto t = sure("tarama" + n + "/real_time");
            if (!t) continue;
            const auto oran = [&](const std::string& ad, const char* ne, const char* hedef) {
                if (const auto x = sure(ad))
                    std::printf("  %s: %d fikirde %.1f ms, bir taramanın (%.1f ms) %.2f katı%s\n", ne, adet, *x, *t,
                                *x / *t, hedef);
            };
            oran("arama_tusu" + n + "/real_time", "arama tuşu", "");
            oran("genis_tus" + n + "/real_time", "geniş tuş", " (hedef ≤ 2)");
            oran("genis_geri" + n + "/real_time", "geniş tuştan geri, her satır", " (hedef ≤ 2)");
            oran("arama_temizle" + n + "/real_time", "aramayı temizlemek", " (hedef ≤ 2)");
            oran("yazma" + n + "/iterations:5/manual_time", "10 tuş 50 ms arayla: son tuştan listeye", "");
            const auto dolarken = sure("tus_dolarken" + n + "/iterations:15/manual_time");
            const auto dinlenik = sure("tus_dinlenik" + n + "/iterations:15/manual_time");
            if (dolarken && dinlenik)
                std::printf(
                    "  geniş dolum sırasında tuş: %d fikirde kutuda %.2f ms, dinlenikken %.2f ms: %.2f katı "
                    "(hedef ≤ 2)\n",
                    adet, *dolarken, *dinlenik, *dolarken / *dinlenik);
        }
        std::printf("  makinenin yükü: %s\n", yuk().c_str());
    }

    static std::string yuk()
    {
        QFile f(QStringLiteral("/proc/loadavg"));
        if (!f.open(QIODevice::ReadOnly)) return "bilinmiyor";
        return f.readAll().trimmed().toStdString();
    }

private:
    static double ms(const Run& k)
    {
        return k.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(k.time_unit) * 1e3;
    }
    std::optional<double> sure(const std::string& ad) const
    {
        const auto it = sureler_.find(ad);
        return it == sureler_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // A counter of a benchmark (the median's, when there are repetitions).
    double sayac(const std::string& ad, const std::string& sayac_adi) const
    {
        const auto it = sayaclar_.find({ad, sayac_adi});
        return it == sayaclar_.end() ? 0 : it->second;
    }
    std::map<std::string, double> sureler_;
    std::map<std::pair<std::string, std::string>, double> sayaclar_;
};

}  // namespace

// The entries at the sizes up to `en_cok`.
void kaydet(int en_cok)
{
    const auto ekle = [&](const char* ad, void (*is)(benchmark::State&), std::vector<int> adetler) {
        auto* b = benchmark::RegisterBenchmark(ad, is);
        for (int adet : adetler)
            if (adet <= en_cok) b->Arg(adet);
        b->Unit(benchmark::kMillisecond);
        return b;
    };
    const std::vector<int> arama_boyu = {1000, 10000, 50000, 100000};
    ekle("tarama", tarama, arama_boyu)->UseRealTime();
    ekle("baslangic_taramasi", baslangic_taramasi, {10000, 50000, 100000})->UseRealTime();
    ekle("tasima_tabani", tasima_tabani, {10000, 50000, 100000})->UseRealTime();
    ekle("tazele", tazele, {1000, 10000})->UseRealTime();
    ekle("arama_tusu", arama_tusu, arama_boyu)->UseRealTime();
    ekle("arama_temizle", arama_temizle, arama_boyu)->UseRealTime();
    ekle("genis_tus", genis_tus, {10000, 50000, 100000})->UseRealTime();
    ekle("genis_geri", genis_geri, {10000, 50000, 100000})->UseRealTime();
    // Timed by hand from the key to its glyph, a few milliseconds, while each iteration waits
    // for whole refills: a count of its own, else the run waits for half a second of keys.
    ekle("tus_dolarken", tus_dolarken, {10000, 50000, 100000})->UseManualTime()->Iterations(15);
    ekle("tus_dinlenik", tus_dinlenik, {10000, 50000, 100000})->UseManualTime()->Iterations(15);
    ekle("yazma", yazma, {1000, 10000})->UseManualTime()->Iterations(5);
    // The lock benchmarks pair each keystroke with and without another process holding the lock.
    using Is = void (*)(benchmark::State&);
    for (const auto& [ad, is] : {std::pair<const char*, Is>{"kilitli_arama_tusu", kilitli_arama_tusu},
                                 std::pair<const char*, Is>{"kilitli_not_tusu", kilitli_not_tusu}}) {
        auto* b = benchmark::RegisterBenchmark(ad, is);
        if (en_cok >= 1000) b->Args({1000, 0})->Args({1000, 1});
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    }
#ifdef KR_KATI_TABAN
    auto* kati = benchmark::RegisterBenchmark("kati_taban", bench::kati_taban);
    for (int adet : {1000, 10000, 50000, 100000})
        if (adet <= en_cok) kati->Args({adet, 0});
    kati->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
    ekle("acilis", acilis, {0, 1000, 10000, 50000, 100000})->UseRealTime();
    ekle("ilk_boyama", ilk_boyama, {0, 10000, 50000})->UseRealTime();
    ekle("boyamaya_kadar", boyamaya_kadar, {0, 10000, 50000, 100000})->UseManualTime();
    ekle("satir_tiklama", satir_tiklama, {10000, 50000})->UseRealTime();
    ekle("satir_tiklama_boyama", satir_tiklama_boyama, {10000, 50000})->UseRealTime();
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bool bellek = true;
    std::optional<int> yalniz_bellek;
    // The other copy holding the notebook's lock for the lock benchmarks.
    if (argc == 3 && std::strcmp(argv[1], "--kilitle") == 0) {
        QCoreApplication cekirdek(argc, argv);
        const kr::kilit::Kilit kilit(kr::dosya::birlestir(QString::fromLocal8Bit(argv[2]), kr::defter::KILIT_DOSYASI),
                                     std::chrono::seconds(10));
        std::puts("kilitli");
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    }
    int en_cok = 100000;
    std::optional<QString> pencere_koku;
    bool genis = false, gercek = true;
    int tur = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bellek-yok") == 0) bellek = false;
        if (std::strcmp(argv[i], "--bellek-olc") == 0 && i + 1 < argc) yalniz_bellek = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--en-cok") == 0 && i + 1 < argc) en_cok = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--pencere-olc") == 0 && i + 1 < argc)
            pencere_koku = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--genis") == 0) genis = true;
        if (std::strcmp(argv[i], "--gercek-yok") == 0) gercek = false;
        if (std::strcmp(argv[i], "--gercek-tur") == 0 && i + 1 < argc) tur = std::atoi(argv[i + 1]);
    }
    int qt_argc = 1;
    p::Uygulama uygulama(qt_argc, argv);
    velmora_kiresta::surec_argumanlari_ayarla({argv[0]});
    if (yalniz_bellek) return bellek_olc(*yalniz_bellek);
    if (pencere_koku) {
        QTemporaryDir gunluk;
        qputenv("VQ_KIRESTA_GUNLUK", gunluk.filePath(QStringLiteral("gunluk")).toUtf8());
        qputenv("VQ_KIRESTA_AYAR", gunluk.filePath(QStringLiteral("ayarlar.json")).toUtf8());
        return pencere_olc(*pencere_koku, genis);
    }

    // The notebooks are generated before any timing starts; the memory is measured in a
    // process of its own, which nothing before it has shaped.
    for (int adet : {1000, 10000, 50000, 100000})
        if (adet <= en_cok) bench::ornek_defter(adet);
    if (bellek)
        for (int adet : {10000, 50000}) {
            if (adet > en_cok) continue;
            QProcess cocuk;
            cocuk.setProcessChannelMode(QProcess::ForwardedChannels);
            cocuk.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--bellek-olc"), QString::number(adet)});
            cocuk.waitForFinished(-1);
        }
    kaydet(en_cok);
    QTemporaryDir gunluk;
    qputenv("VQ_KIRESTA_GUNLUK", gunluk.filePath(QStringLiteral("gunluk")).toUtf8());
    qputenv("VQ_KIRESTA_AYAR", gunluk.filePath(QStringLiteral("ayarlar.json")).toUtf8());
    benchmark::Initialize(&argc, argv);
    Oranlar rapor;
    benchmark::RunSpecifiedBenchmarks(&rapor);
    benchmark::Shutdown();
    if (gercek) {
        gercek_pencere(tur, en_cok);
        std::printf("  makinenin yükü: %s\n", Oranlar::yuk().c_str());
    }
    return 0;
}
