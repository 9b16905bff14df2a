// Helpers the window module's classes share: the icon path, the label factories, the text
// helpers for the curated data's two-language fields and dates, and the image-file pick from
// dragged or pasted data. Escaping and links live in kacis.h, the ordered map in
// sirali_harita.h, the openers in acicilar.h.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/pencere/kayit/veri_metinleri.h"

class QLabel;
class QIODevice;
class QMimeData;
class QObject;
class QWidget;

namespace kr::pencere {

// The window icon: "<exe dir>/kr/simge/kiresta.ico". Used only when it is a regular file.
extern const QString SIMGE;

// Sets the window icon of `pencere` from `yol` when that is a regular file; otherwise leaves
// the platform's default (an icon made from a missing file is not null, so test first).
void simge_koy(QWidget* pencere, const QString& yol);

// Size, weight and colour of one label. The window sheet's font size overrides any font set
// in code, so these go into a style sheet of the label's own.
struct Bicim {
    std::optional<double> boy;  // points; none or 0: the sheet's size
    bool kalin = false;
    QString renk;  // "#RRGGBB"; empty: the sheet's colour
};

// A label without a parent. The text format stays Qt's automatic detection, so a text with
// a tag before its first line break shows as rich text; owners that show file names, paths
// or error texts set the plain format themselves.
QLabel* _etiket(const QString& metin, const Bicim& bicim = {}, bool kaydir = true);
// A word-wrapped rich-text label whose links, which come from data, go through the one web
// gate (`web_adresini_ac`): only http and https addresses reach the browser. The label never
// opens a link by itself. The text goes in unchanged: callers escape what comes from data.
QLabel* _zengin(const QString& metin, const Bicim& bicim = {});
// The same label with no link handling of its own: its owner routes `linkActivated` (the idea
// card's verbs, the notebook's own folder).
QLabel* zengin_yazi(const QString& metin, const Bicim& bicim = {});

// An ISO date (or date and time) as day.month.year; "" for a text shorter than ten
// characters. Nothing else is checked. BicimHatasi for a value that is not text.
QString _tarih(const QString& iso);
QString _tarih(const json::Deger& iso);

// The local image files among the URLs of dragged or pasted data, in their order,
// duplicates kept; the notebook's extension rule decides what is an image.
QStringList resim_dosyalari(const QMimeData* mime);
// The file dialog's filter of the accepted image extensions: "Resimler (*.png … *.tiff)".
QString resim_suzgeci();

// An image encoded as PNG in memory, quickly rather than at its smallest; empty bytes when it
// cannot be encoded. No more than `en_cok` + 1 bytes are kept (the sketches' limit by
// default): those of a larger PNG, no whole image, only tell that it is too large and are
// never written (defter::pano_resmi_denetle refuses them).
QByteArray png_bayt(const QImage& resim, qint64 en_cok = dosya::EN_BUYUK_RESIM);
// The same bytes, encoded into a temporary file of its own (in `klasor`; empty: the system's
// temporary folder) and read back once the picture, which it takes, is let go: a large picture
// and its PNG are never in memory together. In memory as png_bayt when no file can be written.
QByteArray png_bayt_dosyayla(QImage resim, qint64 en_cok = dosya::EN_BUYUK_RESIM, const QString& klasor = {});
// Decoded pictures larger than this are encoded through a file (png_bayt_dosyayla).
inline constexpr qint64 DOSYAYLA_KODLANAN_BAYT = 32 * 1024 * 1024;

// The largest clipboard image taken as a sketch, in pixels: a whole 8K screen (7680 x 4320).
// Its encode takes up to about three seconds (bench_pano), on a thread of its own (PngKodlamalari).
inline constexpr qint64 EN_BUYUK_PANO_PIKSEL = 7680 * 4320;
// The longest side the PNG encoder writes (libpng's limit on a row and on the rows).
inline constexpr int EN_UZUN_PANO_KENARI = 1'000'000;
// What pasted data gives as a picture, taken on the GUI thread without decoding it: the bytes
// of an image file as the clipboard offers them (`bayt`: PNG, JPEG, BMP, on Windows the
// device-independent bitmap made a BMP file) with the size its header states (`boy`), or this
// program's own decoded image (`resim`); or why it is refused (`hata`, for the user: one above
// EN_BUYUK_PANO_PIKSEL or with a side above EN_UZUN_PANO_KENARI, judged from the header before
// anything is decoded). None when the data holds no image.
struct PanoResmi {
    QImage resim;
    QString hata;
    QByteArray bayt;
    QSize boy;
    // In place of `bayt`, the file that holds them while a paste waits its turn (see
    // PngKodlamalari), read on the encode's thread alone.
    std::shared_ptr<QIODevice> dosya;
};
std::optional<PanoResmi> pano_resmi(const QMimeData* mime);
// The picture of what pano_resmi took, decoded (on an encode's thread): `resim`, or why it is
// refused (a size its header did not state); a null `resim` and no `hata` when the bytes do not
// decode. Every image given encodes as PNG.
PanoResmi pano_coz(const PanoResmi& alinan);

// A device-independent bitmap (a BITMAPINFOHEADER or one of its larger or older forms, its
// colour masks and table, then the pixels) made a BMP file: the 14-byte file header that points
// at the pixels put before it. Empty bytes when the header does not hold together.
QByteArray dib_bmp(const QByteArray& dib);
// The system clipboard's device-independent bitmap, taken raw (platform::pano_dib); empty bytes
// when it has none. Asked only when the clipboard offers a picture in no file format. Tests
// replace it.
extern std::function<QByteArray()> panodaki_dib;

// How many pasted pictures are encoded at once: each takes up to a few hundred megabytes at
// the clipboard's limit (its pixels, the PNG and the encoder's rows).
inline constexpr int EN_COK_KODLAMA = 2;
// How much the decoded pictures of the encodes running at once take at most: one whole 8K
// screen at four bytes a pixel, or two pictures of up to half as many pixels. One picture is
// always let run.
inline constexpr qint64 EN_COK_COZULMUS_BAYT = EN_BUYUK_PANO_PIKSEL * 4;

// How many of the clipboard's bytes the pastes waiting their turn keep in memory: a few
// screenshots' PNG. A waiting paste beyond it, and any paste of more bytes (a whole 8K picture
// of noise comes as about 100 MB), has its bytes written to a temporary file of its own and
// decoded from there when its turn comes.
inline constexpr qint64 EN_COK_BEKLEYEN_BAYT = 32 * 1024 * 1024;

// The decodes and PNG encodes of pasted pictures, off the GUI thread, so that a large picture
// never holds the window: each on a thread of its own, at most EN_COK_KODLAMA at once and no
// more than `bellek_siniri` of decoded pixels, the others waiting their turn in the order
// pasted, holding only the bytes the clipboard gave, no more than `bekleyen_siniri` of them in
// memory: the bytes of a paste beyond it, or larger than it, go to a temporary file (in
// `tasima_klasoru`) that its thread writes at the paste, holds while it waits, decodes from and
// removes, or removes at its drop; written nowhere, they stay in memory. An encode's bytes
// (empty when it failed) or the reason its picture is refused go to its `teslim` on the thread
// of `baglam`, queued through its event loop, in the order the encodes end. Made, used and destroyed on the thread of
// `baglam`, which outlives it (a member of it, declared last). Destroying it drops those still
// waiting that have no `kapanista`, lets the others run as their turns come (as many at once as
// ever, no longer than their encodes take), waits for them, and hands the outcome of each one not
// yet delivered to its `kapanista` there and then, in the order pasted (none: it is dropped);
// their queued deliveries are dropped. An owner that can still tell the user waits for
// `bitince` first.
class PngKodlamalari {
public:
    using Cozucu = std::function<PanoResmi(const PanoResmi&)>;
    using Kodlayici = std::function<QByteArray(const QImage&)>;
    // The PNG bytes; or, with no bytes, why the picture is refused (empty: it did not decode or encode).
    using Teslim = std::function<void(const QByteArray& bayt, const QString& hata)>;

    explicit PngKodlamalari(QObject* baglam);
    ~PngKodlamalari();
    PngKodlamalari(const PngKodlamalari&) = delete;
    PngKodlamalari& operator=(const PngKodlamalari&) = delete;

    // Decodes and encodes what pano_resmi took (Qt's images and byte arrays share their data
    // between threads safely) now, or when its turn comes.
    void baslat(PanoResmi resim, Teslim teslim, Teslim kapanista = {});
    // How many encodes have not delivered their bytes yet, the waiting ones included.
    qsizetype suren() const;
    // How many are being decoded or encoded now.
    qsizetype kodlanan() const;
    // How many wait with their bytes in a temporary file, none in memory.
    qsizetype dosyada_bekleyen() const;
    // Drops the encodes whose turn has not come: they deliver nothing.
    void siradakileri_birak();
    // Calls `is` on the thread of `baglam` once every encode has delivered (at once when none
    // is left); a later call takes the place of an earlier one not yet made.
    void bitince(std::function<void()> is);

    // The decoder and the encoder, called on an encode's thread; empty: pano_coz, png_bayt.
    // The tests hold them.
    Cozucu cozucu;
    Kodlayici kodlayici;
    // The decoded pixels the running encodes may take at once (see EN_COK_COZULMUS_BAYT).
    qint64 bellek_siniri = EN_COK_COZULMUS_BAYT;
    // The clipboard's bytes the waiting pastes keep in memory, and where the others' go, as do
    // the large pictures' encodes (empty: the system's temporary folder). The tests set them.
    qint64 bekleyen_siniri = EN_COK_BEKLEYEN_BAYT;
    QString tasima_klasoru;

private:
    struct Isler;
    struct Is {
        PanoResmi resim;    // until its encode starts
        qint64 bellek = 0;  // its decoded pixels, as far as its header tells
        Cozucu coz;
        Kodlayici kodla;
        std::thread ip;
        bool basladi = false;  // its turn came
        // Its thread was started at the paste, to hold its bytes in a temporary file while it
        // waits for its turn (told by `sira`) or its drop (`birakildi`), both under Isler::m.
        bool tasindi = false;
        bool sira = false;
        bool birakildi = false;
        bool dosyada = false;  // its bytes are in the file (under Isler::m)
        bool hazir = false;    // its thread has written the outcome (under Isler::m)
        bool katildi = false;  // its thread joined at the end
        QByteArray bayt;       // written by the thread before it queues the delivery
        QString hata;
        Teslim teslim, kapanista;
    };
    struct Isler {
        QObject* baglam;
        qint64 bellek_siniri;
        QString tasima_klasoru;  // the temporary files' folder, for the files and the large encodes
        std::list<Is> liste;     // in the order pasted
        std::function<void()> bitince;
        // The end waits on these for the next encode to end.
        mutable std::mutex m;
        std::condition_variable bitti;
        // The threads of the pastes held in temporary files wait on this for their turn.
        std::condition_variable sira;
    };
    // Starts the waiting encodes in their order while the bounds let them.
    static void _yurut(const std::shared_ptr<Isler>& isler);
    // Starts the thread of `is`: at its turn, or at its paste to hold its bytes in a file.
    static void _ip_baslat(const std::shared_ptr<Isler>& isler, Is& is, bool tasi);
    // Ends a waiting paste held in a file: its thread removes the file and delivers nothing.
    static void _tasinani_birak(Isler& isler, Is& is);
    // The pastes not dropped.
    static qsizetype _canli(const Isler& isler);
    static void _bitince_cagir(Isler& isler);
    // Shared with the queued deliveries, which find it gone once this object is.
    std::shared_ptr<Isler> _isler;
};

}  // namespace kr::pencere
