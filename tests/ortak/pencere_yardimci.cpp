/*
 * Drives the program's windows for tests: it waits for background work by running the event loop,
 * reads back what widgets lay out or show, and swaps recorders or held workers in for the real
 * calls. The three held workers share one scheme: the function they hand out keeps a shared Durum,
 * runs on whatever thread calls it and blocks on a condition variable until the test calls birak.
 * That gate opens once and stays open. The scoped classes change process-wide settings when made
 * and set them again when destroyed, so their lifetime bounds the effect.
 */
#include "pencere_yardimci.h"
#include "kr/defter.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include <QTest>

#include "kr/pencere/acicilar.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/veri.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace sinama {

// The generator's seed is fixed, so a given size yields the same pixels on every run and the
// encoded length does not vary between runs.
QImage gurultu_resmi(int genislik, int yukseklik)
{
    QImage r(genislik, yukseklik, QImage::Format_RGB32);
    QRandomGenerator uretec(20240611);
    for (int y = 0; y < yukseklik; ++y) {
        auto* satir = reinterpret_cast<quint32*>(r.scanLine(y));
        // RGB32 stores one 32-bit word per pixel, so a row takes exactly genislik words; filling
        // row by row through scanLine relies on no layout between rows.
        uretec.fillRange(satir, static_cast<qsizetype>(genislik));
        for (int x = 0; x < genislik; ++x) satir[x] |= 0xff000000u;  // opaque, as the format wants
    }
    return r;
}

bool resimleri_bekle(const kr::pencere::EskizListesi& liste)
{
    return QTest::qWaitFor([&] { return !liste.resim_bekliyor(); }, KODLAMA_SINIRI_MS);
}

// Classifies by sampled pixels: the middle and two opposite corners. The text for a real thumbnail
// starts with its own size, so a picture narrower than the icon square is told apart by its shape
// as well as its colour.
QString kucuk_resim(const kr::pencere::EskizListesi& liste, int satir)
{
    const QImage r = liste.item(satir)->icon().pixmap(liste.iconSize()).toImage();
    if (r.isNull()) return QStringLiteral("yok");
    const QColor orta = r.pixelColor(r.width() / 2, r.height() / 2);
    const QColor zemin = liste.viewport()->palette().color(liste.viewport()->backgroundRole());
    // A placeholder fills the whole icon square with one colour. The size and both corners are
    // checked too, so that a picture whose middle merely happens to match the background or the
    // grey is still reported as a picture.
    const bool duz = r.size() == liste.iconSize() && r.pixelColor(0, 0) == orta &&
                     r.pixelColor(r.width() - 1, r.height() - 1) == orta;
    if (duz && orta == zemin) return QStringLiteral("yer");
    if (duz && orta == QColor(kr::pencere::CIZGI)) return QStringLiteral("gri");
    // Rounds to the nearest multiple of 64: 120 gives (120 + 32) / 64 = 2, so 128, and 3 gives 0.
    // From 224 up the result would be 256, which min brings back to 255, the top of a channel.
    const auto kanal = [](int k) { return std::min(255, (k + 0x20) / 0x40 * 0x40); };
    return QStringLiteral("%1x%2 ").arg(r.width()).arg(r.height()) +
           QColor(kanal(orta.red()), kanal(orta.green()), kanal(orta.blue())).name();
}

QStringList kucuk_resimler(const kr::pencere::EskizListesi& liste)
{
    QStringList s;
    for (int i = 0; i < liste.count(); ++i) s << kucuk_resim(liste, i);
    return s;
}

// What the test and the encoding threads share; kilit guards both flags. serbest goes from false
// to true once and is not reset, and gui_disinda likewise only ever falls to false.
struct TutulanKodlayici::Durum {
    std::mutex kilit;
    std::condition_variable degisti;
    bool serbest = false;
    bool gui_disinda = true;
};

TutulanKodlayici::TutulanKodlayici() : _durum(std::make_shared<Durum>()) {}

TutulanKodlayici::~TutulanKodlayici()
{
    birak();
}

std::function<QByteArray(const QImage&)> TutulanKodlayici::kodlayici() const
{
    // The lambda holds the state by shared_ptr and not through this, so an encode still running
    // after the holder is destroyed has a valid mutex to wake on. The GUI thread is noted here,
    // when the function is made, so the application object must already exist.
    return [d = _durum, gui = QCoreApplication::instance()->thread()](const QImage& resim) {
        {
            std::unique_lock kilit(d->kilit);
            if (QThread::currentThread() == gui) d->gui_disinda = false;
            // The wait gives up the mutex while it sleeps, which lets birak take it. The condition
            // is tested first, so an encode that begins after birak goes straight through.
            d->degisti.wait(kilit, [&] { return d->serbest; });
        }
        // The encode itself runs outside the lock, so several released encodes can work at the
        // same time and the test's queries do not wait for them.
        return kr::pencere::png_bayt(resim);
    };
}

void TutulanKodlayici::birak()
{
    {
        // The flag changes under the mutex: otherwise a worker that had just found it false but
        // was not yet asleep could miss the notification and wait on.
        const std::lock_guard kilit(_durum->kilit);
        _durum->serbest = true;
    }
    _durum->degisti.notify_all();
}

bool TutulanKodlayici::gui_disinda() const
{
    const std::lock_guard kilit(_durum->kilit);
    return _durum->gui_disinda;
}

// As for the encoder, with a count of decodes added; kilit guards that too.
struct TutulanCozucu::Durum {
    std::mutex kilit;
    std::condition_variable degisti;
    bool serbest = false;
    bool gui_disinda = true;
    int cozulen = 0;
};

TutulanCozucu::TutulanCozucu() : _durum(std::make_shared<Durum>()) {}

TutulanCozucu::~TutulanCozucu()
{
    birak();
}

std::function<kr::pencere::PanoResmi(const kr::pencere::PanoResmi&)> TutulanCozucu::cozucu() const
{
    return [d = _durum, gui = QCoreApplication::instance()->thread()](const kr::pencere::PanoResmi& alinan) {
        {
            std::unique_lock kilit(d->kilit);
            // Counted before the wait, so a test can see that a decode has begun while it is still
            // held.
            ++d->cozulen;
            // Decoded here, from the clipboard's bytes: nothing was decoded before.
            if (QThread::currentThread() == gui || !alinan.resim.isNull() || (alinan.bayt.isEmpty() && !alinan.dosya))
                d->gui_disinda = false;
            d->degisti.wait(kilit, [&] { return d->serbest; });
        }
        return kr::pencere::pano_coz(alinan);
    };
}

void TutulanCozucu::birak()
{
    {
        const std::lock_guard kilit(_durum->kilit);
        _durum->serbest = true;
    }
    _durum->degisti.notify_all();
}

bool TutulanCozucu::gui_disinda() const
{
    const std::lock_guard kilit(_durum->kilit);
    return _durum->gui_disinda;
}

int TutulanCozucu::cozulen() const
{
    const std::lock_guard kilit(_durum->kilit);
    return _durum->cozulen;
}

// degisti carries news both ways here: birak tells the held scans they may go, and each scan tells
// okusun that it has finished reading.
struct TutulanTarayici::Durum {
    std::mutex kilit;
    std::condition_variable degisti;
    bool serbest = false;
    bool gui_disinda = true;
    int okuyan = 0;
};

TutulanTarayici::TutulanTarayici() : _durum(std::make_shared<Durum>()) {}

TutulanTarayici::~TutulanTarayici()
{
    birak();
}

kr::defter::Tarayan TutulanTarayici::tarayan() const
{
    return [d = _durum, gui = QCoreApplication::instance()->thread()](
               const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec,
               const kr::defter::SatirYapici& satir, const std::optional<QString>& sec) {
        // Read first, held after: what is saved meanwhile is not in this result.
        kr::defter::Tarama t = kr::defter::tara(kok, sorgu, vazgec, satir, sec);
        // Taken only after the reading, so scans can read side by side and the test's calls are
        // not blocked for the length of one.
        std::unique_lock kilit(d->kilit);
        ++d->okuyan;
        if (QThread::currentThread() == gui) d->gui_disinda = false;
        // Wakes okusun to look at the new count. Other held scans wake as well, find serbest still
        // false and go on waiting.
        d->degisti.notify_all();
        // The scanner's stop flag wakes nobody: it is looked at now and then, so that a scan
        // given up ends as a real one does and the scanner's end never hangs on it.
        while (!d->serbest && !(vazgec && vazgec->load())) d->degisti.wait_for(kilit, std::chrono::milliseconds(1));
        return t;
    };
}

void TutulanTarayici::birak()
{
    {
        const std::lock_guard kilit(_durum->kilit);
        _durum->serbest = true;
    }
    _durum->degisti.notify_all();
}

bool TutulanTarayici::gui_disinda() const
{
    const std::lock_guard kilit(_durum->kilit);
    return _durum->gui_disinda;
}

int TutulanTarayici::okuyan() const
{
    const std::lock_guard kilit(_durum->kilit);
    return _durum->okuyan;
}

// Once this returns true, n readings are complete, so what the test saves next cannot be in those
// results. The condition is checked before sleeping, so readings already counted satisfy it at
// once.
bool TutulanTarayici::okusun(int n) const
{
    std::unique_lock kilit(_durum->kilit);
    return _durum->degisti.wait_for(kilit, std::chrono::milliseconds(KAYIT_SINIRI_MS),
                                    [&] { return _durum->okuyan >= n; });
}

bool windows_yazi_tipi()
{
    // A static initialised by a called lambda: the fonts are loaded and the substitution added
    // once per process, and later calls return the remembered answer.
    static const bool yuklendi = [] {
        const QString klasor = QStringLiteral("/usr/share/fonts/truetype/open-sans/");
        bool var = false;
        for (const char* ad : {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf", "OpenSans-Semibold.ttf",
                               "OpenSans-Italic.ttf", "OpenSans-BoldItalic.ttf"}) {
            const int kimlik = QFontDatabase::addApplicationFont(klasor + QLatin1String(ad));
            // addApplicationFont returns -1 for a file it cannot load. One face that registers
            // under the family name is enough; missing weights do not make the answer false.
            if (kimlik >= 0 && QFontDatabase::applicationFontFamilies(kimlik).contains(QStringLiteral("Open Sans")))
                var = true;
        }
        // The style sheet asks for 'Segoe UI', which is not there: Qt takes its substitute.
        if (var) QFont::insertSubstitution(QStringLiteral(u"Segoe UI"), QStringLiteral("Open Sans"));
        return var;
    }();
    return yuklendi;
}

// isVisible stays true for a widget scrolled out of view, hence the walk up the parents. A box at
// y 90 and 20 high in a parent 100 high ends past its edge, so the answer is false.
bool butun_gorunur(const QWidget* w)
{
    if (!w->isVisible()) return false;
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        const QRect r(w->mapTo(a, QPoint()), w->size());
        if (!a->rect().contains(r)) return false;
        // A window's own parent does not enclose it on screen, so the walk ends at the first
        // window.
        if (a->isWindow()) break;
    }
    return true;
}

int en_alta_kaydir(QScrollBar* bar)
{
    // Layout requests wait in the event queue, and the bar's range follows from the layout;
    // without delivering them first, maximum could still be the one from before the last change.
    QCoreApplication::sendPostedEvents();
    bar->setValue(bar->maximum());
    return bar->value();
}

int kaydirma_yeri(QScrollBar* bar)
{
    QCoreApplication::sendPostedEvents();
    return bar->value();
}

std::function<bool(const QString&)> soru_kaydi(QStringList& sorulan, const bool& cevap)
{
    return [&sorulan, &cevap](const QString& metin) {
        sorulan << metin;
        return cevap;
    };
}

void duzenle(QLineEdit* kutu, const QString& metin)
{
    kutu->setText(metin);
    // setText emits textChanged but not textEdited, so slots that react to the user's typing need
    // the signal sent by hand.
    emit kutu->textEdited(metin);
}

QList<int> satir_baslari(const QPlainTextEdit& kutu)
{
    QList<int> baslar;
    const QTextDocument* belge = kutu.document();
    for (QTextBlock b = belge->begin(); b.isValid(); b = b.next()) {
        // Asking for a block's place has it laid out, as the box does before painting it.
        belge->documentLayout()->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        // textStart counts from the start of the block, so the block's position is added: a line
        // starting at 25 in a block at 40 gives 65. The loop begins at 1 because a block's first
        // line starts there by a paragraph break, not by wrapping.
        for (int i = 1; i < tl->lineCount(); ++i) baslar << b.position() + tl->lineAt(i).textStart();
    }
    return baslar;
}

::testing::AssertionResult kelimeler_butun(const QPlainTextEdit& kutu, int bas, int son)
{
    // The raw text has one character for each document position, block separators included, so the
    // line starts can index it directly.
    const QString metin = kutu.document()->toRawText();
    int icinde = 0;
    for (const int s : satir_baslari(kutu)) {
        // Starts strictly inside the stretch are counted and may split it anywhere. A start at bas
        // itself is accepted without a look at the character before it. Elsewhere s is at least 1,
        // since first lines are not listed, so s - 1 is a valid index.
        if (s > bas && s < son)
            ++icinde;
        else if (s != bas && !metin.at(s - 1).isSpace())
            return ::testing::AssertionFailure()
                   << "bir satır kelimenin ortasında başlıyor: «" << metin.mid(s - 10, 20).toStdString() << "»";
    }
    // Two starts inside mean the stretch touches at least three lines; with one, the message
    // reports two lines and the check fails.
    if (icinde < 2) return ::testing::AssertionFailure() << "dizi " << icinde + 1 << " satırda";
    return ::testing::AssertionSuccess();
}

VeriKlasoru::VeriKlasoru(const QString& klasor)
{
    kr::veri::klasor_ayarla(klasor);
}

VeriKlasoru::~VeriKlasoru()
{
    // Sets an empty folder, not the one in force before, so an inner scope's end does not bring
    // back an outer scope's folder.
    kr::veri::klasor_ayarla({});
}

Acicilar::Acicilar()
    : _eski_klasor(kr::pencere::klasoru_ac), _eski_belge(kr::pencere::belgeyi_ac), _eski_adres(kr::pencere::adresi_ac)
{
    // The recorders hold this, so the old openers, copied in the initialiser list before being
    // replaced, must be back before the object goes. Nested recorders unwind correctly when
    // destroyed in reverse order.
    kr::pencere::klasoru_ac = [this](const QString& y) { klasorler << y; };
    kr::pencere::belgeyi_ac = [this](const QString& y) { belgeler << y; };
    kr::pencere::adresi_ac = [this](const QString& a) {
        adresler << a;
        return true;
    };
}

Acicilar::~Acicilar()
{
    kr::pencere::klasoru_ac = _eski_klasor;
    kr::pencere::belgeyi_ac = _eski_belge;
    kr::pencere::adresi_ac = _eski_adres;
}

Calisma programi_calistir(const QStringList& argumanlar, QProcessEnvironment ortam, const QString& klasor)
{
    QProcess p;
    ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(ortam);
    if (!klasor.isEmpty()) p.setWorkingDirectory(klasor);
    p.start(QStringLiteral(KR_PROGRAM), argumanlar);
    // A run past two minutes fails the test without stopping it here: the result is still built
    // from what was read, and QProcess kills a program still running when it is destroyed.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

namespace {

// The first fragment of the view's document that `uyar` accepts, as a cursor in its middle.
template <class F>
std::optional<QTextCursor> parca_bul(const QTextEdit& gorunum, F uyar)
{
    QTextDocument* belge = gorunum.document();
    for (QTextBlock b = belge->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment p = it.fragment();
            if (!p.isValid() || !uyar(p.charFormat())) continue;
            QTextCursor imlec(belge);
            // A fragment of 6 characters at position 12 puts the cursor at 15. For a single
            // character half the length is 0, so the cursor stands just before it.
            imlec.setPosition(p.position() + p.length() / 2);
            return imlec;
        }
    return std::nullopt;
}

}  // namespace

QPoint baglanti_noktasi(const QTextEdit& gorunum, const QString& href)
{
    const auto imlec =
        parca_bul(gorunum, [&](const QTextCharFormat& f) { return f.isAnchor() && f.anchorHref() == href; });
    if (!imlec) {
        ADD_FAILURE() << "bağlantı yok: " << href.toStdString();
        return {};
    }
    // The cursor stands between two characters; its middle row is inside the link's text.
    return gorunum.cursorRect(*imlec).center() + QPoint(1, 0);
}

QRect capa_yeri(const QTextEdit& gorunum, const QString& ad)
{
    const auto imlec = parca_bul(gorunum, [&](const QTextCharFormat& f) { return f.anchorNames().contains(ad); });
    if (!imlec) {
        ADD_FAILURE() << "çapa yok: " << ad.toStdString();
        return {};
    }
    return gorunum.cursorRect(*imlec);
}

std::optional<kr::defter::Fikir> ilk_kaydet(kr::pencere::IlkEkran& ekran)
{
    std::optional<QString> kimlik;
    // Connected before the save starts, so that a signal sent during kaydet is caught too. The
    // lambda writes to a local variable, so the connection is cut before this function returns, on
    // the timeout path as well.
    const QMetaObject::Connection baglanti =
        QObject::connect(&ekran, &kr::pencere::IlkEkran::kaydedildi, [&](const QString& k) { kimlik = k; });
    ekran.kaydet();
    const bool bitti = QTest::qWaitFor([&] { return !ekran.kaydediliyor(); }, KAYIT_SINIRI_MS);
    QObject::disconnect(baglanti);
    if (!bitti) ADD_FAILURE() << "ilk ekranın kaydı bitmedi";
    // The wait ends when saving stops, whether or not it worked; the identifier is set only by the
    // signal, so its absence is what tells that no idea was made.
    if (!kimlik) return std::nullopt;
    return ekran.df->getir(*kimlik);
}

bool kayit_bitsin(kr::pencere::FikirKarti& kart)
{
    // The comma expression runs only after a successful wait: it delivers the events still posted
    // at that moment, so the test sees their effects, and then yields true.
    return QTest::qWaitFor([&] { return kart.bos() || kart.kilit_bekleniyor(); }, KAYIT_SINIRI_MS) &&
           (QCoreApplication::sendPostedEvents(), true);
}

}  // namespace sinama
