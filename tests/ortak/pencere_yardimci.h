// Helpers of the window tests, over the shared ones: the recorders of the window module's
// openers, typing into a box, the lines of a plain-text box, points in a rich-text view and
// running the built program.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "kr/defter_tarama.h"
#include "kr/pencere/yardimcilar.h"
#include "yardimci.h"

namespace kr::defter {
class Fikir;
}
namespace kr::pencere {
class FikirKarti;
class IlkEkran;
}  // namespace kr::pencere

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTextEdit;
class QWidget;

namespace kr::pencere {
class EskizListesi;
}

namespace sinama {

// A picture of random pixels, which PNG cannot compress: about three bytes per pixel.
QImage gurultu_resmi(int genislik, int yukseklik);
// A picture within the clipboard's pixel limit whose PNG passes the sketches' byte limit.
inline QImage cok_baytli_pano_resmi()
{
    return gurultu_resmi(5000, 5000);
}

// How long a test waits at most for a save handed to the lock file's thread: only a bound for
// a hung save, far above what any takes.
inline constexpr int KAYIT_SINIRI_MS = 120000;
// The first screen's "Kaydet", waited for until it has landed or failed: the idea made, as
// the notebook reads it back; none when it was not made (or waits for a pasted picture).
std::optional<kr::defter::Fikir> ilk_kaydet(kr::pencere::IlkEkran& ekran);
// Runs the event loop until nothing the card handed over waits or runs, nor looks at the file
// (FikirKarti::bos), or a save waits for another program's lock; false when neither comes. A
// save that failed keeps the card from being empty: a test of failures waits for !yolda().
bool kayit_bitsin(kr::pencere::FikirKarti& kart);

// How long a test lets a picture's encode take at most before it fails: only a bound for a
// hung encode, far above what any takes (a few seconds at the clipboard's limit).
inline constexpr int KODLAMA_SINIRI_MS = 120000;

// Processes events until every thumbnail of `liste` is in; false only when the bound for a hung
// decode passed (KODLAMA_SINIRI_MS).
bool resimleri_bekle(const kr::pencere::EskizListesi& liste);
// What a sketch list's item shows: "yer" (the plain square of the list's background), "gri"
// (a picture that could not be made), else the thumbnail's size and the colour at its middle,
// as "150x75 #0000ff" (each channel rounded to a multiple of 0x40, so that JPEG's small shifts
// read the same).
QString kucuk_resim(const kr::pencere::EskizListesi& liste, int satir);
QStringList kucuk_resimler(const kr::pencere::EskizListesi& liste);

// A PNG encoder the test holds: every encode waits until `birak`, then encodes as png_bayt;
// `gui_disinda` tells whether every encode so far ran off the GUI thread. The encodes keep what
// they wait on: destroying this lets them all go.
class TutulanKodlayici {
public:
    TutulanKodlayici();
    ~TutulanKodlayici();
    TutulanKodlayici(const TutulanKodlayici&) = delete;
    TutulanKodlayici& operator=(const TutulanKodlayici&) = delete;

    std::function<QByteArray(const QImage&)> kodlayici() const;
    void birak();
    bool gui_disinda() const;

private:
    struct Durum;
    std::shared_ptr<Durum> _durum;
};

// A decoder of pasted pictures the test holds: every decode waits until `birak`, then decodes
// as pano_coz; `gui_disinda` tells whether every decode so far ran off the GUI thread, from
// bytes nobody had decoded, and
// `cozulen` how many have begun. Destroying this lets them all go.
class TutulanCozucu {
public:
    TutulanCozucu();
    ~TutulanCozucu();
    TutulanCozucu(const TutulanCozucu&) = delete;
    TutulanCozucu& operator=(const TutulanCozucu&) = delete;

    std::function<kr::pencere::PanoResmi(const kr::pencere::PanoResmi&)> cozucu() const;
    void birak();
    bool gui_disinda() const;
    int cozulen() const;

private:
    struct Durum;
    std::shared_ptr<Durum> _durum;
};

// A background scanner's scan the test holds: every scan reads the notebook as
// kr::defter::tara, then waits until `birak` before it gives its result, as a slow one whose
// reading came before anything done meanwhile; `okuyan` tells how many have read it and
// `gui_disinda` whether every one ran off the GUI thread. A scan given up (a newer request, the
// scanner's end) stops waiting, as a real one stops early; destroying this lets them all go.
class TutulanTarayici {
public:
    TutulanTarayici();
    ~TutulanTarayici();
    TutulanTarayici(const TutulanTarayici&) = delete;
    TutulanTarayici& operator=(const TutulanTarayici&) = delete;

    kr::defter::Tarayan tarayan() const;
    void birak();
    bool gui_disinda() const;
    int okuyan() const;
    // Waits, without running the event loop, until `n` scans have read the notebook; false
    // only when the bound for a hung scan passed (KAYIT_SINIRI_MS).
    bool okusun(int n) const;

private:
    struct Durum;
    std::shared_ptr<Durum> _durum;
};

// Receives the addresses Qt's desktop services are asked to open, for
// QDesktopServices::setUrlHandler(scheme, &alici, "ac").
class AdresAlici : public QObject {
    Q_OBJECT
public:
    QList<QUrl> adresler;
public slots:
    void ac(const QUrl& u) { adresler << u; }
};

// Link targets from data that must never reach the desktop, which on Windows runs them.
inline const QStringList KOTU_BAGLANTILAR{"file:///C:/Windows/System32/cmd.exe",
                                          "javascript:alert(1)",
                                          "smb://sunucu/pay",
                                          "ms-settings:privacy",
                                          "vbscript:msgbox",
                                          "data:text/html,x",
                                          "C:\\Windows\\System32\\cmd.exe"};

// Windows-like line heights for the tests where heights matter: Open Sans, whose lines are
// about as tall as Segoe UI's, loaded from its Debian place under the family the window's
// style sheet names. False where it is not installed (Windows, under Wine): skip with
// YAZI_TIPI_YOK then.
bool windows_yazi_tipi();
inline constexpr const char* YAZI_TIPI_YOK = "Open Sans yok (fonts-open-sans): Windows ölçüleri sınanamaz";

// Whether `w` is shown whole: inside each of its parents up to the window, scroll views
// included, so in view without scrolling.
bool butun_gorunur(const QWidget* w);

// A scroll bar moved to its end, and where a bar stands, each once the posted layouts have
// run; the value it then holds.
int en_alta_kaydir(QScrollBar* bar);
int kaydirma_yeri(QScrollBar* bar);

// Stands in for a yes/no question box: each question is added to `sorulan`, and the answer
// is what `cevap` holds when it is asked. Both must outlive the box.
std::function<bool(const QString&)> soru_kaydi(QStringList& sorulan, const bool& cevap);

// What typing into a one-line box does: its text becomes `metin` and it reports a user's
// edit (textEdited), which text set from code does not.
void duzenle(QLineEdit* kutu, const QString& metin);

// Where the lines of a plain-text box start within their blocks, as it lays them out now:
// the document positions of every line but each block's first.
QList<int> satir_baslari(const QPlainTextEdit& kutu);
// Fails, naming the first such line, unless every line of `kutu` that starts outside the
// stretch [bas, son) of its document starts after a blank: the words around the stretch are
// whole. The stretch itself must span several lines.
::testing::AssertionResult kelimeler_butun(const QPlainTextEdit& kutu, int bas, int son);

// For the length of a scope: the program's data folder at `klasor`, the shared readers made
// afresh from there.
class VeriKlasoru {
public:
    explicit VeriKlasoru(const QString& klasor);
    ~VeriKlasoru();
    VeriKlasoru(const VeriKlasoru&) = delete;
    VeriKlasoru& operator=(const VeriKlasoru&) = delete;
};

// For the length of a scope: the window module's openers replaced by recorders of what they
// were asked to open (the address opener answers true).
class Acicilar {
public:
    Acicilar();
    ~Acicilar();
    Acicilar(const Acicilar&) = delete;
    Acicilar& operator=(const Acicilar&) = delete;
    QStringList klasorler, belgeler, adresler;

private:
    std::function<void(const QString&)> _eski_klasor, _eski_belge;
    std::function<bool(const QString&)> _eski_adres;
};

// The built program run to its end with `argumanlar` in the environment `ortam` (the
// offscreen platform added) and the working folder `klasor` (none: this one's).
struct Calisma {
    int cikis;
    QString cikti;
    QString hata;
};
Calisma programi_calistir(const QStringList& argumanlar, QProcessEnvironment ortam, const QString& klasor = {});

// In a rich-text view: the viewport point in the middle of the first text linked to `href`,
// and the rectangle of the place an anchor named `ad` stands at (viewport coordinates).
// Both fail the test (a null point, an invalid rectangle) when there is no such link or anchor.
QPoint baglanti_noktasi(const QTextEdit& gorunum, const QString& href);
QRect capa_yeri(const QTextEdit& gorunum, const QString& ad);

}  // namespace sinama
