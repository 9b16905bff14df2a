// How long the window is held, by the probe of tutus_sondasi.h, while the user does what grows
// with the notebook or with an idea, each action from its key or click until its result has
// landed:
//   ilk_ekran_kaydet   "Kaydet" on the first screen, the notebook holding 10,000 or 100,000
//                      ideas: until the new idea is on the card, its row current and the list
//                      whole;
//   buyuk_fikre_tikla  a click on the row of an idea that a sibling program filled with
//                      200,000 members of its own (about 7 MB), in a notebook of two ideas and
//                      in one of 100,000: until the card shows it;
//   urun_klasoru_kaydet a save of an idea whose product folder holds 10,000 or 50,000 files, on
//                      the card alone and on the page over 100,000 ideas: until the save has
//                      landed and the checklist shows the folder's new count (a file is added
//                      before each save);
//   yapistir           Ctrl+V of a screenshot (1920 x 1080, 3840 x 2160, 7680 x 4320) that the
//                      clipboard holds as PNG bytes, on the card (yer:0) and on the first
//                      screen (yer:1): until its sketch is in the list;
//   sekiz_8k           eight 8K pictures pasted in a row (a screenshot, tur:0, a
//                      photograph-like picture, the slowest kind taken, tur:1, and noise,
//                      the largest PNG, which the sketches' limit refuses, tur:2) and then the
//                      window's end: the memory's peak (`tepe_MB`, VmHWM set back before the
//                      pastes, beside the resident size before them, `onceki_MB`), the time
//                      from asking for the end until it may go on (`kapanis_ms`);
//   bos                the probe alone, nothing shown and nothing done;
//   bilinen_tutus      the probe's own check: a handler that holds the GUI thread for 200 ms.
// Every round of an entry (an iteration) also runs the probe with nothing done, on the same
// window, for as long as its action took (at least 0.2 s, at most 2 s), before or after it by
// turns: `tutus_ms` is the median over the rounds of the longest hold, `en_cok_ms` the worst
// round, `bos_ms` the median idle run, `fark_ms` the median of each round's hold less its idle
// run, `asan` the rounds (of `tur`) that held the window more than 0.1 s longer than their own
// idle run, `gec_ping` the pings answered later than 50 ms, `yuk` the one-minute load at the
// entry's end. The time column is each action's own, from the key to its result. At the end
// the figures are printed as a table with the machine's load. QT_QPA_PLATFORM, when set,
// chooses the platform (offscreen otherwise), so that the same entries can run in a real X
// server.
// The notebooks and pictures are made once a run, before the first entry that needs them, in
// temporary folders (with KR_ORNEK_DEFTER the generated notebooks are kept there, and copied
// before a "Kaydet" writes into them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kurulu.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/kart/hazirlik_listesi.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"
#include "ornek_defter.h"
#include "tutus_ornekleri.h"
#include "tutus_sondasi.h"

namespace {

namespace p = kr::pencere;
using bench::Tutus;
using bench::TutusSondasi;

// A round that holds the window more than this above its idle run counts against it.
constexpr double ASIM_MS = 100;

double ortanca(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The rounds of one entry: each round's longest hold and its idle run's.
class Turlar {
public:
    explicit Turlar(benchmark::State& durum) : _durum(durum) {}

    // One round: `is` (the key, the click) and the events until `bitti` holds, under the
    // probe; the idle run beside it, before it in odd rounds and after it in even ones, as
    // long as the action took (the last round's, when it comes first). False when the result
    // never came (the entry is then skipped).
    bool olc(const std::function<void()>& is, const std::function<bool()>& bitti)
    {
        const bool bos_once = _tutus.size() % 2 == 1;
        if (bos_once) _bos.push_back(bos_olc(_son_ms));
        TutusSondasi sonda;
        is();
        const bool geldi = bench::olaylarla_bekle(bitti);
        const Tutus t = sonda.durdur();
        if (!geldi) {
            _durum.SkipWithError("eylemin sonucu gelmedi");
            return false;
        }
        _son_ms = t.sure_ms;
        _durum.SetIterationTime(t.sure_ms / 1e3);
        _tutus.push_back(t.en_uzun_ms);
        _gec += t.gec;
        if (!bos_once) _bos.push_back(bos_olc(_son_ms));
        return true;
    }
    // The round's hold as measured elsewhere (an entry with more than one action).
    void ekle(const Tutus& t, double bos_ms)
    {
        _tutus.push_back(t.en_uzun_ms);
        _bos.push_back(bos_ms);
        _gec += t.gec;
    }
    // The probe alone on the window as it stands, for `ms` (within 0.2 s and 2 s).
    static double bos_olc(double ms)
    {
        TutusSondasi sonda;
        bench::bos_bekle(static_cast<int>(std::clamp(ms, 200.0, 2000.0)));
        return sonda.durdur().en_uzun_ms;
    }

    ~Turlar()
    {
        if (_tutus.empty()) return;
        auto& c = _durum.counters;
        c["tutus_ms"] = ortanca(_tutus);
        c["en_cok_ms"] = *std::max_element(_tutus.begin(), _tutus.end());
        c["bos_ms"] = ortanca(_bos);
        int asan = 0;
        std::vector<double> fark;
        for (std::size_t i = 0; i < _tutus.size() && i < _bos.size(); ++i) {
            asan += _tutus[i] > _bos[i] + ASIM_MS;
            fark.push_back(_tutus[i] - _bos[i]);
        }
        c["asan"] = asan;
        c["fark_ms"] = ortanca(fark);
        c["gec_ping"] = _gec;
        c["tur"] = static_cast<double>(_tutus.size());
        c["yuk"] = bench::yuk_1dk();
    }

private:
    benchmark::State& _durum;
    std::vector<double> _tutus, _bos;
    int _gec = 0;
    double _son_ms = 500;
};

// What the event loop does in a moment: the layout and paint a change asked for, the deferred
// deletes.
void olaylari_isle()
{
    bench::bos_bekle(20);
}

// Shows a widget as a window of its own with the program's style sheet and makes it active.
bool pencere_yap(QWidget& w, QSize boy)
{
    w.setStyleSheet(p::STIL);
    w.resize(boy);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
    olaylari_isle();
    return true;
}

std::unique_ptr<p::DefterSayfasi> sayfa(const QString& kok)
{
    return std::make_unique<p::DefterSayfasi>(std::make_shared<kr::defter::Defter>(kok), &kr::yonlendirme::ortak(),
                                              kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
}

// ---- "Kaydet" on the first screen ----

// A notebook of `adet` generated ideas that a save may write into: the generated one itself
// when it is this run's own, else a copy of the kept one, made once.
QString yazilabilir_defter(int adet)
{
    if (qEnvironmentVariableIsEmpty("KR_ORNEK_DEFTER")) return bench::ornek_defter(adet);
    static std::map<int, std::unique_ptr<QTemporaryDir>> kopyalar;
    auto& k = kopyalar[adet];
    if (!k) {
        k = std::make_unique<QTemporaryDir>();
        std::filesystem::copy(bench::ornek_defter(adet).toStdString(), k->path().toStdString(),
                              std::filesystem::copy_options::recursive);
    }
    return k->path();
}

void ilk_ekran_kaydet(benchmark::State& durum)
{
    auto s = sayfa(yazilabilir_defter(static_cast<int>(durum.range(0))));
    if (!pencere_yap(*s, {1090, 780})) return durum.SkipWithError("pencere gösterilemedi");
    s->dizilimi_bekle();
    Turlar turlar(durum);
    int no = 0;
    for (auto _ : durum) {
        s->yeni_fikir();
        if (!bench::olaylarla_bekle([&] { return s->currentWidget() == s->ilk; }))
            return durum.SkipWithError("ilk ekran açılmadı");
        const QString baslik = QStringLiteral("Tutuş sondası %1 %2").arg(durum.range(0)).arg(++no);
        s->ilk->baslik->setText(baslik);
        const int satir = s->liste->count();
        const auto bitti = [&] {
            const QListWidgetItem* oge = s->liste->currentItem();
            return s->kart->fikir && s->kart->fikir->baslik() == baslik && oge &&
                   oge->data(Qt::UserRole).toString() == s->kart->fikir->kimlik && s->liste->count() == satir + 1 &&
                   !s->aramada() && s->currentWidget() == s->gorunum;
        };
        if (!turlar.olc([&] { s->ilk->kaydet_dugme->click(); }, bitti)) return;
    }
}

// ---- a click on the row of a large idea ----

// A notebook of an ordinary idea and one whose file a sibling program filled with 200,000
// members of its own, made once.
struct BuyukDefter {
    QTemporaryDir klasor;
    QString kucuk, buyuk;
    qint64 bayt = 0;

    BuyukDefter()
    {
        kr::defter::Defter df(klasor.path());
        kucuk = df.yeni(QStringLiteral("Katlanır balkon masası")).kimlik;
        buyuk = bench::buyuk_fikir_ekle(df);
        bayt = QFileInfo(QDir(klasor.path()).filePath(buyuk + QStringLiteral("/fikir.json"))).size();
    }
};

QListWidgetItem* satiri(const QListWidget& liste, const QString& kimlik)
{
    for (int i = 0; i < liste.count(); ++i)
        if (liste.item(i)->data(Qt::UserRole).toString() == kimlik) return liste.item(i);
    return nullptr;
}

// A click on the row of `kimlik`, brought into view first (untimed: the caller's probe is not
// running yet when it must scroll far).
void tikla(p::DefterSayfasi& s, const QString& kimlik)
{
    QListWidgetItem* oge = satiri(*s.liste, kimlik);
    if (!oge) return;
    if (!s.liste->viewport()->rect().contains(s.liste->visualItemRect(oge).center())) {
        s.liste->scrollToItem(oge);
        olaylari_isle();
    }
    QTest::mouseClick(s.liste->viewport(), Qt::LeftButton, {}, s.liste->visualItemRect(oge).center());
}

std::function<bool()> gosteriliyor(const p::DefterSayfasi& s, const QString& kimlik)
{
    return [&s, kimlik] { return s.kart->fikir && s.kart->fikir->kimlik == kimlik; };
}

// The large idea in a notebook of its own beside one ordinary idea (fikir:2), or copied into
// the generated notebook of 100,000 ideas.
void buyuk_fikre_tikla(benchmark::State& durum)
{
    static BuyukDefter defter;
    QString kok = defter.klasor.path(), kucuk = defter.kucuk;
    if (durum.range(0) > 2) {
        kok = yazilabilir_defter(static_cast<int>(durum.range(0)));
        const std::filesystem::path hedef = std::filesystem::path(kok.toStdString()) / defter.buyuk.toStdString();
        if (!std::filesystem::exists(hedef))
            std::filesystem::copy(
                std::filesystem::path(defter.klasor.path().toStdString()) / defter.buyuk.toStdString(), hedef,
                std::filesystem::copy_options::recursive);
        kucuk.clear();
    }
    auto s = sayfa(kok);
    if (!pencere_yap(*s, {1090, 780})) return durum.SkipWithError("pencere gösterilemedi");
    s->dizilimi_bekle();
    // In the large notebook: the first row of another idea.
    for (int i = 0; kucuk.isEmpty() && i < s->liste->count(); ++i)
        if (const QString k = s->liste->item(i)->data(Qt::UserRole).toString(); k != defter.buyuk) kucuk = k;
    if (!satiri(*s->liste, defter.buyuk) || !satiri(*s->liste, kucuk))
        return durum.SkipWithError("fikirler listede yok");
    Turlar turlar(durum);
    for (auto _ : durum) {
        // From the ordinary idea, untimed; its row and the large one's brought into view.
        tikla(*s, kucuk);
        if (!bench::olaylarla_bekle(gosteriliyor(*s, kucuk))) return durum.SkipWithError("küçük fikir gösterilmedi");
        QListWidgetItem* buyuk = satiri(*s->liste, defter.buyuk);
        s->liste->scrollToItem(buyuk);
        olaylari_isle();
        if (!turlar.olc([&] { tikla(*s, defter.buyuk); }, gosteriliyor(*s, defter.buyuk))) return;
    }
    durum.counters["MB"] = static_cast<double>(defter.bayt) / (1024 * 1024);
}

// ---- the card's ground: a notebook of its own and the card shown ----

struct KartOrtami {
    QTemporaryDir klasor;
    std::shared_ptr<kr::defter::Defter> df;
    std::unique_ptr<p::FikirKarti> kart;

    KartOrtami() : df(std::make_shared<kr::defter::Defter>(klasor.path()))
    {
        kart = std::make_unique<p::FikirKarti>(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(),
                                               kr::kurulu::hic_acmayan());
    }
    bool goster(const QString& kimlik)
    {
        kart->goster(*df->getir(kimlik));
        if (!kart->isVisible() && !pencere_yap(*kart, {1100, 800})) return false;
        return bench::olaylarla_bekle([&] { return kart->bos() && !kart->eskizler->resim_bekliyor(); });
    }
};

// ---- a save beside a product folder of many files ----

// The web product's folder of an idea at stage 2, whose checklist names it, holding `adet`
// empty files; one idea per size in one notebook, made once a run.
struct KlasorluFikir {
    QString kimlik, klasor;
    qint64 dosya = 0;
};
// Made on first use and gone before the application, which its widgets need.
std::unique_ptr<KartOrtami> klasor_ortami_;
KartOrtami& klasor_ortami()
{
    if (!klasor_ortami_) klasor_ortami_ = std::make_unique<KartOrtami>();
    return *klasor_ortami_;
}
// In the card's notebook (fikir:0), or in the generated notebook of `fikir` ideas.
KlasorluFikir& klasorlu_fikir(int adet, int fikir)
{
    static std::map<std::pair<int, int>, KlasorluFikir> fikirler;
    KlasorluFikir& k = fikirler[{adet, fikir}];
    if (!k.kimlik.isEmpty()) return k;
    std::shared_ptr<kr::defter::Defter> df =
        fikir == 0 ? klasor_ortami().df : std::make_shared<kr::defter::Defter>(yazilabilir_defter(fikir));
    k.kimlik = bench::dolu_urun_fikri(*df, adet, &k.klasor);
    k.dosya = adet;
    return k;
}

// The checklist shows the product folder holding `dosya` files.
bool sayi_gorunuyor(const p::FikirKarti& kart, qint64 dosya)
{
    const QString aranan = QStringLiteral(" (%1 dosya)").arg(dosya);
    for (const QLabel* etiket : kart.hazirlik->findChildren<QLabel*>())
        if (etiket->text().contains(aranan)) return true;
    return false;
}

// The card alone (fikir:0), or the card of the notebook page over 100,000 ideas, where the
// landing also rewrites the idea's row.
void urun_klasoru_kaydet(benchmark::State& durum)
{
    const int fikir = static_cast<int>(durum.range(1));
    KlasorluFikir& k = klasorlu_fikir(static_cast<int>(durum.range(0)), fikir);
    std::unique_ptr<p::DefterSayfasi> s;
    p::FikirKarti* kart = nullptr;
    if (fikir == 0) {
        KartOrtami& o = klasor_ortami();
        if (!o.goster(k.kimlik)) return durum.SkipWithError("kart gösterilemedi");
        kart = o.kart.get();
    } else {
        s = sayfa(yazilabilir_defter(fikir));
        if (!pencere_yap(*s, {1090, 780})) return durum.SkipWithError("pencere gösterilemedi");
        s->dizilimi_bekle();
        tikla(*s, k.kimlik);
        if (!bench::olaylarla_bekle(gosteriliyor(*s, k.kimlik))) return durum.SkipWithError("fikir gösterilmedi");
        kart = s->kart;
    }
    if (!bench::olaylarla_bekle([&] { return kart->bos() && sayi_gorunuyor(*kart, k.dosya); }))
        return durum.SkipWithError("klasörün sayısı gösterilmedi");
    QLineEdit* kutu = kart->cevaplar.at(QStringLiteral("butce"));
    Turlar turlar(durum);
    for (auto _ : durum) {
        // Another program's file in the folder since the last count, untimed.
        QFile d(k.klasor + QStringLiteral("/%1_ihtiyac_ozeti.docx").arg(k.dosya));
        if (!d.open(QIODevice::WriteOnly)) return durum.SkipWithError("ürün klasörüne yazılamadı");
        d.close();
        ++k.dosya;
        if (!turlar.olc(
                [&] {
                    kutu->setText(QString::number(1000 + k.dosya));
                    emit kutu->textEdited(kutu->text());
                    kart->kaydet(true);
                },
                [&] { return kart->bos() && sayi_gorunuyor(*kart, k.dosya); }))
            return;
    }
}

// ---- pasted pictures ----

using bench::Resim;
using enum bench::Resim;

// The picture's PNG bytes as another program puts them on the clipboard, made once.
const QByteArray& png(Resim tur, int genislik)
{
    static std::map<std::pair<int, int>, QByteArray> baytlar;
    QByteArray& b = baytlar[{tur, genislik}];
    if (b.isEmpty()) {
        QBuffer tampon(&b);
        tampon.open(QIODevice::WriteOnly);
        bench::ornek_resim(tur, genislik).save(&tampon, "PNG");
    }
    return b;
}

void panoya_koy(const QByteArray& bayt)
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), bayt);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void yapistir(benchmark::State& durum)
{
    const int genislik = static_cast<int>(durum.range(0));
    const bool ilk_ekranda = durum.range(1) != 0;
    const QByteArray& bayt = png(EKRAN, genislik);
    KartOrtami o;
    Turlar turlar(durum);
    if (ilk_ekranda) {
        p::IlkEkran ekran(o.df);
        ekran.sifirla(false);
        if (!pencere_yap(ekran, {1090, 780})) return durum.SkipWithError("pencere gösterilemedi");
        panoya_koy(bayt);
        for (auto _ : durum) {
            // Each paste for a new idea: the pictures do not pile up in the private folder.
            ekran.sifirla(false);
            ekran.eskizler->setFocus();
            if (!bench::olaylarla_bekle([&] { return ekran.bekleyen.isEmpty(); }))
                return durum.SkipWithError("ilk ekran boşalmadı");
            if (!turlar.olc([&] { QTest::keySequence(ekran.eskizler, QKeySequence::Paste); },
                            [&] { return ekran.bekleyen.size() == 1 && !ekran.eskizler->resim_bekliyor(); }))
                return;
        }
    } else {
        if (!o.goster(o.df->yeni(QStringLiteral("Pano %1").arg(genislik)).kimlik))
            return durum.SkipWithError("kart gösterilemedi");
        panoya_koy(bayt);
        o.kart->eskizler->setFocus();
        for (auto _ : durum) {
            const int n = o.kart->eskizler->count();
            if (!turlar.olc([&] { QTest::keySequence(o.kart->eskizler, QKeySequence::Paste); },
                            [&] {
                                return o.kart->eskizler->count() == n + 1 && o.kart->bos() &&
                                       !o.kart->eskizler->resim_bekliyor();
                            }))
                return;
        }
    }
    durum.counters["png_MB"] = static_cast<double>(bayt.size()) / (1024 * 1024);
}

// Eight 8K pictures pasted in a row on the card, then the window's end asked for as the main
// window asks: again when the card calls back.
void sekiz_8k(benchmark::State& durum)
{
    const Resim tur = static_cast<Resim>(durum.range(0));
    const QByteArray& bayt = png(tur, 7680);
    // Noise makes a PNG above the sketches' limit: each paste ends refused, none in the list.
    const int beklenen = tur == GURULTU ? 0 : 8;
    Turlar turlar(durum);
    std::vector<double> tepe, onceki, kapanis, rss;
    bool sifirlandi = true;
    for (auto _ : durum) {
        // A notebook of its own each round, gone with the pictures it took.
        KartOrtami o;
        if (!o.goster(o.df->yeni(QStringLiteral("Sekiz resim")).kimlik))
            return durum.SkipWithError("kart gösterilemedi");
        o.kart->eskizler->setFocus();
        const double once = bench::yerlesik_mb().value_or(0);
        sifirlandi = bench::tepeyi_sifirla() && sifirlandi;
        TutusSondasi sonda;
        for (int i = 0; i < 8; ++i) {
            // Bytes of their own each time, as another program's clipboard gives them at every
            // paste: the pictures waiting hold theirs, not the one copy this process keeps. Copied
            // on a thread while the window goes on, so that the probe does not time the copy.
            QByteArray kopya;
            std::atomic<bool> kopyalandi{false};
            std::thread kopyalayici([&] {
                kopya = QByteArray(bayt.constData(), bayt.size());
                kopyalandi = true;
            });
            bench::olaylarla_bekle([&] { return kopyalandi.load(); });
            kopyalayici.join();
            panoya_koy(kopya);
            kopya = QByteArray();
            QTest::keySequence(o.kart->eskizler, QKeySequence::Paste);
            QCoreApplication::processEvents();
        }
        QElapsedTimer saat;
        saat.start();
        bool kapandi = false;
        std::function<void()> kapat = [&] {
            if (o.kart->kapanabilir([&] { QTimer::singleShot(0, o.kart.get(), [&] { kapat(); }); })) kapandi = true;
        };
        kapat();
        // A picture refused meanwhile keeps the window, its reason shown: the end is over then.
        const bool geldi = bench::olaylarla_bekle(
            [&] { return kapandi || (beklenen == 0 && o.kart->png_kodlamalari().suren() == 0 && o.kart->bos()); });
        const double kapanis_ms = static_cast<double>(saat.nsecsElapsed()) / 1e6;
        const bool indi =
            geldi && bench::olaylarla_bekle([&] {
                return o.kart->png_kodlamalari().suren() == 0 && o.kart->eskizler->count() == beklenen && o.kart->bos();
            });
        const Tutus t = sonda.durdur();
        if (!indi) return durum.SkipWithError("resimler eklenmedi");
        durum.SetIterationTime(t.sure_ms / 1e3);
        tepe.push_back(bench::tepe_mb().value_or(0));
        onceki.push_back(once);
        kapanis.push_back(kapanis_ms);
        rss.push_back(t.en_cok_rss_mb);
        turlar.ekle(t, Turlar::bos_olc(t.sure_ms));
    }
    durum.counters["tepe_MB"] = *std::max_element(tepe.begin(), tepe.end());
    durum.counters["rss_tepe_MB"] = *std::max_element(rss.begin(), rss.end());
    durum.counters["onceki_MB"] = ortanca(onceki);
    durum.counters["kapanis_ms"] = ortanca(kapanis);
    durum.counters["png_MB"] = static_cast<double>(bayt.size()) / (1024 * 1024);
    // Without the mark set back the peak is the run's whole life's.
    durum.counters["tepe_sifirlandi"] = sifirlandi ? 1 : 0;
}

// The probe alone: no window, nothing done.
void bos(benchmark::State& durum)
{
    std::vector<double> v;
    for (auto _ : durum) {
        TutusSondasi sonda;
        bench::bos_bekle(1000);
        const Tutus t = sonda.durdur();
        durum.SetIterationTime(t.sure_ms / 1e3);
        v.push_back(t.en_uzun_ms);
    }
    durum.counters["tutus_ms"] = ortanca(v);
    durum.counters["en_cok_ms"] = *std::max_element(v.begin(), v.end());
    durum.counters["yuk"] = bench::yuk_1dk();
}

// The probe's own check: a handler that holds the GUI thread for 200 ms, run from the event
// loop; its longest hold should read 200 ms and a little.
void bilinen_tutus(benchmark::State& durum)
{
    Turlar turlar(durum);
    for (auto _ : durum) {
        bool bitti = false;
        if (!turlar.olc(
                [&] {
                    QTimer::singleShot(0, [&] {
                        QElapsedTimer saat;
                        saat.start();
                        while (saat.elapsed() < 200) {
                        }
                        bitti = true;
                    });
                },
                [&] { return bitti; }))
            return;
    }
}

// Collects each entry's counters and prints them as one table at the end.
class Tablo : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& kosular) override
    {
        for (const Run& k : kosular) {
            if (k.error_occurred || k.run_type != Run::RT_Iteration) continue;
            auto& s = _sayaclar[k.run_name.str()];
            for (const auto& [ad, deger] : k.counters) s[ad] = deger.value;
            _sira.push_back(k.run_name.str());
        }
        ConsoleReporter::ReportRuns(kosular);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nPencerenin en uzun tutuşu (turların ortancası / en kötü tur; aynı turdaki boşta ölçüm):\n");
        for (const std::string& ad : _sira) {
            const auto& s = _sayaclar[ad];
            const auto d = [&](const char* n) {
                const auto it = s.find(n);
                return it == s.end() ? 0.0 : it->second;
            };
            std::printf("  %-46s %8.1f / %8.1f ms", kisa(ad).c_str(), d("tutus_ms"), d("en_cok_ms"));
            if (s.count("bos_ms")) std::printf(", boşta %6.1f ms", d("bos_ms"));
            if (s.count("asan"))
                std::printf(", boştan farkı %.1f ms, 0.1 s'den çok fazla tutan tur: %.0f / %.0f", d("fark_ms"),
                            d("asan"), d("tur"));
            if (s.count("tepe_MB"))
                std::printf("; bellek tepesi %.0f MB (öncesi %.0f MB), kapanış %.0f ms", d("tepe_MB"), d("onceki_MB"),
                            d("kapanis_ms"));
            std::printf(" (yük %.2f)\n", d("yuk"));
        }
        std::printf("  makinenin yükü: %s\n", bench::makine_yuku().toStdString().c_str());
    }

private:
    // The entry's name without the iteration count and the time's kind, which every entry shares.
    static std::string kisa(std::string ad)
    {
        for (const char* ek : {"/manual_time", "/iterations:"})
            if (const auto i = ad.find(ek); i != std::string::npos) ad.erase(i);
        return ad;
    }
    std::map<std::string, std::map<std::string, double>> _sayaclar;
    std::vector<std::string> _sira;
};

}  // namespace

// Five rounds each (two for the eight pastes, which take tens of seconds): the verdict is
// counted in rounds.
BENCHMARK(bos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(bilinen_tutus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ilk_ekran_kaydet)
    ->ArgName("fikir")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(buyuk_fikre_tikla)
    ->ArgName("fikir")
    ->Arg(2)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(urun_klasoru_kaydet)
    ->ArgNames({"dosya", "fikir"})
    ->Args({10'000, 0})
    ->Args({50'000, 0})
    ->Args({50'000, 100'000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(yapistir)
    ->ArgNames({"genislik", "yer"})
    ->ArgsProduct({{1920, 3840, 7680}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(sekiz_8k)
    ->ArgName("tur")
    ->Arg(EKRAN)
    ->Arg(FOTO)
    ->Arg(GURULTU)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The offscreen platform says at every window shown that it cannot pass size hints on.
QtMessageHandler onceki_isleyici = nullptr;
void iletileri_suz(QtMsgType tur, const QMessageLogContext& baglam, const QString& ileti)
{
    if (ileti.contains(QLatin1String("propagateSizeHints"))) return;
    if (onceki_isleyici) onceki_isleyici(tur, baglam, ileti);
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The log and the settings of the run's own.
    QTemporaryDir gunluk;
    qputenv("VQ_KIRESTA_GUNLUK", gunluk.filePath(QStringLiteral("gunluk")).toUtf8());
    qputenv("VQ_KIRESTA_AYAR", gunluk.filePath(QStringLiteral("ayarlar.json")).toUtf8());
    int qt_argc = 1;
    p::Uygulama uygulama(qt_argc, argv);
    onceki_isleyici = qInstallMessageHandler(iletileri_suz);
    benchmark::Initialize(&argc, argv);
    std::printf("makinenin yükü: %s\n", bench::makine_yuku().toStdString().c_str());
    Tablo tablo;
    benchmark::RunSpecifiedBenchmarks(&tablo);
    klasor_ortami_.reset();
    benchmark::Shutdown();
    return 0;
}
