#include "kr/pencere/yardimcilar.h"

#include <QBuffer>
#include <QFocusEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMetaObject>
#include <QMimeData>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <utility>

#include "kr/alan.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/uygulama.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

const QString SIMGE = QDir(dosya::qyol(platform::program_klasoru())).filePath(QStringLiteral("kr/simge/kiresta.ico"));

void simge_koy(QWidget* pencere, const QString& yol)
{
    if (QFileInfo(yol).isFile()) pencere->setWindowIcon(QIcon(yol));
}

namespace {

// A point size as a plain number: 26 → "26", 10.5 → "10.5"; never through a locale.
QString boy_yazisi(double boy)
{
    char tampon[32];
    const auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, boy);
    if (hata != std::errc{}) return QStringLiteral("0");
    return QString::fromLatin1(tampon, son - tampon);
}

// A label whose links are reached with Tab. Qt's Shift+Tab on a first link that opens the
// text finds that same link again and never leaves: from there it goes on to the widget
// before, as from any other first link.
class BaglantiEtiketi : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool focusNextPrevChild(bool sonraki) override
    {
        if (!sonraki && hasSelectedText() && selectionStart() == 0) return QWidget::focusNextPrevChild(false);
        return QLabel::focusNextPrevChild(sonraki);
    }
    // Reached by Tab, Qt's label takes a stop of its own that shows nothing before its first
    // link: here the first link (the last one, by Shift+Tab) is framed at once.
    void focusInEvent(QFocusEvent* olay) override
    {
        QLabel::focusInEvent(olay);
        const bool ileri = olay->reason() == Qt::TabFocusReason;
        if (!ileri && olay->reason() != Qt::BacktabFocusReason) return;
        QTextDocument belge;
        belge.setHtml(text());
        if (!baglanti_var(belge)) return;
        setSelection(ileri ? 0 : belge.characterCount() - 1, 0);
        (void)QLabel::focusNextPrevChild(ileri);
    }

private:
    static bool baglanti_var(const QTextDocument& belge)
    {
        for (QTextBlock b = belge.begin(); b.isValid(); b = b.next())
            for (auto p = b.begin(); !p.atEnd(); ++p)
                if (p.fragment().charFormat().isAnchor()) return true;
        return false;
    }
};

void bicimle(QLabel* etiket, const Bicim& bicim, bool kaydir)
{
    etiket->setWordWrap(kaydir);
    QStringList bildirimler;
    if (bicim.boy && *bicim.boy != 0)
        bildirimler << QStringLiteral("font-size: ") + boy_yazisi(*bicim.boy) + QStringLiteral("pt;");
    if (bicim.kalin) bildirimler << QStringLiteral("font-weight: 700;");
    if (!bicim.renk.isEmpty()) bildirimler << QStringLiteral("color: ") + bicim.renk + QLatin1Char(';');
    if (!bildirimler.isEmpty()) etiket->setStyleSheet(bildirimler.join(QLatin1Char(' ')));
}

}  // namespace

QLabel* _etiket(const QString& metin, const Bicim& bicim, bool kaydir)
{
    auto* etiket = new QLabel(metin);
    bicimle(etiket, bicim, kaydir);
    return etiket;
}

QLabel* zengin_yazi(const QString& metin, const Bicim& bicim)
{
    QLabel* etiket = new BaglantiEtiketi(metin);
    bicimle(etiket, bicim, true);
    etiket->setTextFormat(Qt::RichText);
    // Qt would hand any scheme to the desktop, which on Windows runs file: and other
    // programs' addresses: links are the owner's to route.
    etiket->setOpenExternalLinks(false);
    etiket->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return etiket;
}

QLabel* _zengin(const QString& metin, const Bicim& bicim)
{
    QLabel* etiket = zengin_yazi(metin, bicim);
    QObject::connect(etiket, &QLabel::linkActivated, etiket,
                     korumali([](const QString& adres) { (void)web_adresini_ac(adres); }));
    return etiket;
}

QString _tarih(const QString& iso)
{
    // Characters, not UTF-16 units: a date text is counted as the user sees it. Without a
    // surrogate among the first ten units these are the first ten characters (every date the
    // program writes), taken as they are: the list formats one per row.
    if (iso.size() >= 10 && std::none_of(iso.cbegin(), iso.cbegin() + 10, [](QChar c) { return c.isSurrogate(); })) {
        const QStringView v(iso);
        QString s;
        s.reserve(10);
        s.append(v.sliced(8, 2)).append(QLatin1Char('.')).append(v.sliced(5, 2)).append(QLatin1Char('.'));
        s.append(v.sliced(0, 4));
        return s;
    }
    const QList<uint> k = iso.toUcs4();
    if (k.size() < 10) return {};
    const auto* kp = reinterpret_cast<const char32_t*>(k.constData());
    const auto parca = [kp](int bas, int n) { return QString::fromUcs4(kp + bas, n); };
    return parca(8, 2) + QLatin1Char('.') + parca(5, 2) + QLatin1Char('.') + parca(0, 4);
}

QString _tarih(const json::Deger& iso)
{
    return _tarih(alan::metin(iso, QStringLiteral("tarih")));
}

QStringList resim_dosyalari(const QMimeData* mime)
{
    QStringList yollar;
    if (!mime || !mime->hasUrls()) return yollar;
    for (const QUrl& adres : mime->urls()) {
        if (!adres.isLocalFile()) continue;
        const QString yol = adres.toLocalFile();
        if (defter::resim_dosyasi_mi(yol)) yollar << yol;
    }
    return yollar;
}

QString resim_suzgeci()
{
    QStringList desenler;
    for (const auto& u : defter::RESIM_UZANTILARI) desenler << QLatin1Char('*') + u;
    return QStringLiteral("Resimler (") + desenler.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

// A buffer that keeps no more than one byte past its limit and takes the rest unseen: the
// image writer goes on to its end (one that gives up leaks Qt's row table), but a picture too
// large to keep is never held whole. The writer writes in order and never seeks.
class SinirliTampon : public QBuffer {
public:
    SinirliTampon(QByteArray* bayt, qint64 en_cok) : QBuffer(bayt), _en_cok(en_cok) {}

protected:
    qint64 writeData(const char* veri, qint64 uzunluk) override
    {
        const qint64 yer = _en_cok - size();  // how many more the limit takes
        if (yer >= 0 && QBuffer::writeData(veri, uzunluk <= yer ? uzunluk : yer + 1) < 0) return -1;
        return uzunluk;
    }

private:
    qint64 _en_cok;
};

// Qt's PNG quality q gives zlib's level (100 - q) * 9 / 91: 89 is level 1. The default level
// takes about four times as long on a photograph, for a file less than a tenth smaller.
constexpr int PNG_KALITESI = 89;

}  // namespace

QByteArray png_bayt(const QImage& resim, qint64 en_cok)
{
    QByteArray bayt;
    SinirliTampon tampon(&bayt, en_cok);
    if (resim.isNull() || !tampon.open(QIODevice::WriteOnly) || !resim.save(&tampon, "PNG", PNG_KALITESI)) return {};
    return bayt;
}

namespace {

// The name pattern of a temporary file of the program's own in `klasor` (empty: the system's
// temporary folder); QTemporaryFile makes it exclusively, for its owner alone.
QString gecici_ad(const QString& klasor, const char* ne)
{
    return QDir(klasor.isEmpty() ? QDir::tempPath() : klasor)
        .filePath(QStringLiteral("velmora-kiresta-") + QLatin1String(ne) + QStringLiteral("-XXXXXX"));
}

}  // namespace

QByteArray png_bayt_dosyayla(QImage resim, qint64 en_cok, const QString& klasor)
{
    if (resim.isNull()) return {};
    QTemporaryFile dosya(gecici_ad(klasor, "png"));
    if (!dosya.open()) return png_bayt(resim, en_cok);
    if (!resim.save(&dosya, "PNG", PNG_KALITESI))
        return dosya.error() != QFileDevice::NoError ? png_bayt(resim, en_cok) : QByteArray();
    resim = QImage();  // its pixels go before its PNG is read
    if (!dosya.seek(0)) return {};
    return dosya.read(std::min(en_cok, dosya.size()) + 1);
}

namespace {

// Why a picture of this size is refused; empty when it is taken.
QString siniri_asar(QSize boy)
{
    if (static_cast<qint64>(boy.width()) * boy.height() > EN_BUYUK_PANO_PIKSEL)
        return QStringLiteral("Panodaki resim çok büyük (en çok 33 megapiksel).");
    // Within the pixels, but a row or a column longer than the encoder writes.
    if (boy.width() > EN_UZUN_PANO_KENARI || boy.height() > EN_UZUN_PANO_KENARI)
        return QStringLiteral("Panodaki resim bu boyutta kaydedilemez (bir kenarı en çok 1.000.000 piksel).");
    return QString();
}

// The bytes of an image file, judged by its header alone: none when no reader takes them.
std::optional<PanoResmi> kodlu_resim(QByteArray bayt)
{
    if (bayt.isEmpty()) return std::nullopt;
    QBuffer tampon(&bayt);
    QImageReader okuyucu(&tampon);
    if (!okuyucu.canRead()) return std::nullopt;
    const QSize boy = okuyucu.size();
    if (QString hata = siniri_asar(boy); !hata.isEmpty()) return PanoResmi{{}, std::move(hata), {}, {}};
    return PanoResmi{{}, {}, bayt, boy};
}

// Where the clipboard names a format on Windows: under the name a program registered it by.
QString windows_bicimi(const char* ad)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + QLatin1String(ad) + QLatin1Char('"');
}

// Little-endian fields of a bitmap's headers.
quint32 oku32(const QByteArray& b, qsizetype yer)
{
    quint32 d = 0;
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<quint8>(b[yer + i]);
    return d;
}
quint16 oku16(const QByteArray& b, qsizetype yer)
{
    return static_cast<quint16>(static_cast<quint8>(b[yer]) | (static_cast<quint8>(b[yer + 1]) << 8));
}
void yaz32(QByteArray& b, quint32 d)
{
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((d >> (8 * i)) & 0xff));
}

}  // namespace

QByteArray dib_bmp(const QByteArray& dib)
{
    constexpr qint64 DOSYA_BASLIGI = 14;
    constexpr quint32 CEKIRDEK = 12, BILGI = 40;  // BITMAPCOREHEADER, BITMAPINFOHEADER
    constexpr quint32 BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
    if (dib.size() < CEKIRDEK) return {};
    const quint32 baslik = oku32(dib, 0);
    if (baslik < CEKIRDEK || baslik > static_cast<quint64>(dib.size()) || (baslik > CEKIRDEK && baslik < BILGI))
        return {};
    // What stands between the header and the pixels: the colour masks an info header leaves out,
    // then the colour table (three bytes an entry after a core header, four after the others).
    qint64 arada = 0;
    if (baslik == CEKIRDEK) {
        const quint16 bit = oku16(dib, 10);
        if (bit >= 1 && bit <= 8) arada = 3 * (qint64{1} << bit);
    } else {
        const quint16 bit = oku16(dib, 14);
        const quint32 sikistirma = oku32(dib, 16);
        const quint32 renkler = oku32(dib, 32);
        if (baslik == BILGI && sikistirma == BI_BITFIELDS) arada += 12;
        if (baslik == BILGI && sikistirma == BI_ALPHABITFIELDS) arada += 16;
        if (renkler != 0)
            arada += 4 * static_cast<qint64>(renkler);
        else if (bit >= 1 && bit <= 8)  // none with a JPEG or PNG inside (no bit depth)
            arada += 4 * (qint64{1} << bit);
    }
    const qint64 pikseller = DOSYA_BASLIGI + baslik + arada;
    if (pikseller > DOSYA_BASLIGI + dib.size() || DOSYA_BASLIGI + dib.size() > std::numeric_limits<quint32>::max())
        return {};
    QByteArray bmp;
    bmp.reserve(DOSYA_BASLIGI + dib.size());
    bmp.append("BM", 2);
    yaz32(bmp, static_cast<quint32>(DOSYA_BASLIGI + dib.size()));
    yaz32(bmp, 0);  // two reserved words
    yaz32(bmp, static_cast<quint32>(pikseller));
    bmp.append(dib);
    return bmp;
}

std::function<QByteArray()> panodaki_dib = [] {
    std::optional<std::string> dib = platform::pano_dib();
    return dib ? QByteArray(dib->data(), static_cast<qsizetype>(dib->size())) : QByteArray();
};

std::optional<PanoResmi> pano_resmi(const QMimeData* mime)
{
    if (!mime) return std::nullopt;
    // Another program's image arrives encoded: its bytes are taken as they are, its header tells
    // the size, and it is decoded on the encode's thread. The lossless and common formats
    // first, then any other image format the data offers.
    QStringList bicimler{QStringLiteral("image/png"), windows_bicimi("PNG"), QStringLiteral("image/jpeg"),
                         windows_bicimi("JFIF"), QStringLiteral("image/bmp")};
    for (const QString& bicim : mime->formats())
        if (bicim.startsWith(QLatin1String("image/")) && !bicimler.contains(bicim)) bicimler << bicim;
    for (const QString& bicim : bicimler) {
        if (!mime->hasFormat(bicim)) continue;
        if (std::optional<PanoResmi> r = kodlu_resim(mime->data(bicim))) return r;
    }
    // A screenshot on Windows often offers a bare bitmap alone, which the toolkit would decode
    // here: taken raw and read as the BMP file it makes.
    const QString dib_bicimi = windows_bicimi("DeviceIndependentBitmap");
    if (mime->hasFormat(dib_bicimi))
        if (std::optional<PanoResmi> r = kodlu_resim(dib_bmp(mime->data(dib_bicimi)))) return r;
    if (!mime->hasImage()) return std::nullopt;
    if (std::optional<PanoResmi> r = kodlu_resim(dib_bmp(panodaki_dib()))) return r;
    // This program's own clipboard holds the decoded image itself.
    const QImage resim = qvariant_cast<QImage>(mime->imageData());
    if (QString hata = siniri_asar(resim.size()); !hata.isEmpty()) return PanoResmi{{}, std::move(hata), {}, {}};
    return PanoResmi{resim, {}, {}, resim.size()};
}

PanoResmi pano_coz(const PanoResmi& alinan)
{
    if (!alinan.hata.isEmpty() || (alinan.bayt.isEmpty() && !alinan.dosya))
        return PanoResmi{alinan.resim, alinan.hata, {}, alinan.boy, {}};
    QByteArray bayt = alinan.bayt;
    QBuffer tampon(&bayt);
    // From the file as it is read: the bytes are never in memory whole beside the picture.
    if (alinan.dosya && !alinan.dosya->seek(0)) return {};
    QImageReader okuyucu(alinan.dosya ? alinan.dosya.get() : &tampon);
    QImage resim;
    if (!okuyucu.read(&resim)) return {};
    // A size the header did not tell is judged now.
    if (QString hata = siniri_asar(resim.size()); !hata.isEmpty()) return PanoResmi{{}, std::move(hata), {}, {}};
    return PanoResmi{resim, {}, {}, resim.size()};
}

namespace {

// The decoded pixels a picture takes while it is encoded, as far as its header tells: four bytes
// a pixel; a size not told counts as the whole bound.
qint64 cozulmus_bayt(const PanoResmi& r)
{
    if (!r.resim.isNull()) return r.resim.sizeInBytes();
    if (!r.boy.isValid()) return EN_COK_COZULMUS_BAYT;
    return static_cast<qint64>(r.boy.width()) * r.boy.height() * 4;
}

}  // namespace

PngKodlamalari::PngKodlamalari(QObject* baglam) : _isler(std::make_shared<Isler>())
{
    _isler->baglam = baglam;
    _isler->bellek_siniri = bellek_siniri;
}

PngKodlamalari::~PngKodlamalari()
{
    _isler->bitince = {};
    std::list<Is>& liste = _isler->liste;
    // Those whose turn had not come and that nobody takes at the end go; the others run as
    // their turns come, as during the run.
    for (auto it = liste.begin(); it != liste.end();) {
        if (it->basladi || it->birakildi || it->kapanista) {
            ++it;
        } else if (it->tasindi) {
            _tasinani_birak(*_isler, *it++);
        } else {
            it = liste.erase(it);
        }
    }
    const auto ipi_var = [](const Is& is) { return (is.basladi || is.tasindi) && !is.katildi; };
    // Threads that end by themselves: a paste waiting in its file ends only once given its turn.
    const auto calisiyor = [&] {
        return std::any_of(liste.begin(), liste.end(), [](const Is& is) { return is.basladi && !is.katildi; });
    };
    for (;;) {
        const auto bekleyen =
            std::find_if(liste.begin(), liste.end(), [](const Is& is) { return !is.basladi && !is.birakildi; });
        if (bekleyen == liste.end() && !std::any_of(liste.begin(), liste.end(), ipi_var)) break;
        if (bekleyen != liste.end()) {
            try {
                _yurut(_isler);
            } catch (...) {
                // No thread to be had while none runs: the first one waiting is encoded here.
                if (!calisiyor()) {
                    try {
                        const PanoResmi c = bekleyen->coz ? bekleyen->coz(bekleyen->resim) : pano_coz(bekleyen->resim);
                        bekleyen->hata = c.hata;
                        if (c.hata.isEmpty())
                            bekleyen->bayt = bekleyen->kodla ? bekleyen->kodla(c.resim) : png_bayt(c.resim);
                    } catch (...) {
                        bekleyen->bayt.clear();
                    }
                    bekleyen->resim = {};
                    bekleyen->basladi = bekleyen->hazir = bekleyen->katildi = true;
                    continue;
                }
            }
        }
        // The next thread to end, whichever it is.
        Is* biten = nullptr;
        {
            std::unique_lock kilit(_isler->m);
            _isler->bitti.wait(kilit, [&] {
                for (Is& is : liste)
                    if (ipi_var(is) && is.hazir) return (biten = &is) != nullptr;
                return false;
            });
        }
        biten->ip.join();
        biten->katildi = true;
    }
    for (Is& is : liste)
        if (is.kapanista && !is.birakildi) korumali([&] { is.kapanista(is.bayt, is.hata); })();
}

void PngKodlamalari::baslat(PanoResmi resim, Teslim teslim, Teslim kapanista)
{
    Is& is = _isler->liste.emplace_back();
    is.bellek = cozulmus_bayt(resim);
    is.resim = std::move(resim);
    is.coz = cozucu;
    is.kodla = kodlayici;
    is.teslim = std::move(teslim);
    is.kapanista = std::move(kapanista);
    _isler->bellek_siniri = bellek_siniri;
    _isler->tasima_klasoru = tasima_klasoru;
    const auto dosyaya = [&] {
        try {
            _ip_baslat(_isler, is, true);
            is.resim = PanoResmi();
            is.tasindi = true;
        } catch (...) {
            // No thread to be had: its bytes stay in memory.
        }
    };
    // Bytes larger than those kept in memory go to a file even when their turn is now: they are
    // then never held beside the picture they decode to.
    if (is.resim.bayt.size() > bekleyen_siniri) dosyaya();
    try {
        _yurut(_isler);
    } catch (...) {
        // No thread to be had while none runs: nothing started, and nothing would start it. One
        // whose thread was started to hold its file stays: that thread refers to it.
        if (!is.basladi && !is.tasindi && kodlanan() == 0) {
            _isler->liste.pop_back();
            throw;
        }
    }
    if (is.basladi || is.tasindi || is.resim.bayt.isEmpty()) return;
    // It waits: beyond the bytes kept in memory, its own go to a file until its turn.
    qint64 bellekte = 0;
    for (const Is& i : _isler->liste)
        if (!i.basladi && !i.tasindi && !i.birakildi) bellekte += i.resim.bayt.size();
    if (bellekte > bekleyen_siniri) dosyaya();
}

namespace {

// A waiting paste's bytes in a temporary file of the program's own (made exclusively, for its
// owner alone, removed with the object); none when they cannot be written whole.
std::shared_ptr<QTemporaryFile> bekleyeni_yaz(const QByteArray& bayt, const QString& klasor)
{
    auto dosya = std::make_shared<QTemporaryFile>(gecici_ad(klasor, "pano"));
    if (!dosya->open() || dosya->write(bayt) != bayt.size() || !dosya->flush()) return nullptr;
    return dosya;
}

}  // namespace

void PngKodlamalari::_ip_baslat(const std::shared_ptr<Isler>& isler, Is& is, bool tasi)
{
    Is* const isp = &is;            // a list keeps its elements in place
    Isler* const ip = isler.get();  // outlives the thread: its end joins every one
    std::weak_ptr<Isler> zayif = isler;
    // Assigned before the GUI thread can run the delivery, which is queued to this thread.
    is.ip = std::thread([isp, ip, zayif = std::move(zayif), girdi = is.resim, coz = is.coz, kodla = is.kodla,
                         baglam = isler->baglam, tasi, klasor = isler->tasima_klasoru]() mutable {
        QByteArray bayt;
        QString hata;
        try {
            bool birakildi = false;
            if (tasi) {
                bool yaz;
                {
                    const std::lock_guard kilit(ip->m);
                    yaz = !isp->birakildi;  // dropped already: nothing to write
                }
                try {
                    if (std::shared_ptr<QTemporaryFile> dosya = yaz ? bekleyeni_yaz(girdi.bayt, klasor) : nullptr) {
                        girdi.bayt = QByteArray();
                        girdi.dosya = std::move(dosya);
                    }
                } catch (...) {
                    // Written nowhere: its bytes wait in memory, and its turn is still waited for.
                }
                std::unique_lock kilit(ip->m);
                isp->dosyada = girdi.dosya != nullptr;
                ip->sira.wait(kilit, [&] { return isp->sira || isp->birakildi; });
                birakildi = isp->birakildi;
                isp->dosyada = false;
            }
            if (!birakildi) {
                PanoResmi resim = coz ? coz(girdi) : pano_coz(girdi);
                girdi = {};  // the clipboard's bytes (or their file) go before the encode takes its memory
                hata = resim.hata;
                if (hata.isEmpty()) {
                    if (kodla)
                        bayt = kodla(resim.resim);
                    else if (resim.resim.sizeInBytes() > DOSYAYLA_KODLANAN_BAYT)
                        bayt = png_bayt_dosyayla(std::move(resim.resim), dosya::EN_BUYUK_RESIM, klasor);
                    else
                        bayt = png_bayt(resim.resim);
                }
            }
            girdi = {};
        } catch (...) {
            bayt.clear();  // out of memory: no bytes, which the caller refuses as no image
        }
        {
            const std::lock_guard kilit(ip->m);
            isp->bayt = std::move(bayt);
            isp->hata = std::move(hata);
            isp->hazir = true;
        }
        ip->bitti.notify_all();
        QMetaObject::invokeMethod(baglam, korumali([isp, zayif] {
                                      const std::shared_ptr<Isler> isler = zayif.lock();
                                      if (!isler) return;
                                      const auto o = std::find_if(isler->liste.begin(), isler->liste.end(),
                                                                  [isp](const Is& i) { return &i == isp; });
                                      if (o == isler->liste.end()) return;
                                      o->ip.join();  // it ends right after queueing this
                                      const bool birakildi = o->birakildi;
                                      const Teslim teslim = std::move(o->teslim);
                                      const QByteArray bayt = std::move(o->bayt);
                                      const QString hata = std::move(o->hata);
                                      isler->liste.erase(o);
                                      if (birakildi) return;
                                      // The next one's turn, before this one lands.
                                      korumali([&] { _yurut(isler); })();
                                      korumali([&] { teslim(bayt, hata); })();
                                      _bitince_cagir(*isler);
                                  }),
                                  Qt::QueuedConnection);
    });
}

void PngKodlamalari::_yurut(const std::shared_ptr<Isler>& isler)
{
    qsizetype calisan = 0;
    qint64 bellek = 0;
    for (const Is& is : isler->liste) {
        if (!is.basladi || is.katildi) continue;  // joined at the end
        ++calisan;
        bellek += is.bellek;
    }
    for (Is& is : isler->liste) {
        if (is.basladi || is.birakildi) continue;
        // In the order pasted: a large picture is not passed by smaller ones behind it.
        if (calisan >= EN_COK_KODLAMA || (calisan > 0 && bellek + is.bellek > isler->bellek_siniri)) break;
        if (is.tasindi) {
            {
                const std::lock_guard kilit(isler->m);
                is.sira = true;
            }
            isler->sira.notify_all();
        } else {
            _ip_baslat(isler, is, false);
            // Its bytes went with its thread: a waiting picture's are the only ones kept here.
            is.resim = PanoResmi();
        }
        is.basladi = true;
        ++calisan;
        bellek += is.bellek;
    }
}

void PngKodlamalari::_tasinani_birak(Isler& isler, Is& is)
{
    {
        const std::lock_guard kilit(isler.m);
        is.birakildi = true;
    }
    is.teslim = {};
    is.kapanista = {};
    isler.sira.notify_all();
}

qsizetype PngKodlamalari::_canli(const Isler& isler)
{
    return std::count_if(isler.liste.begin(), isler.liste.end(), [](const Is& is) { return !is.birakildi; });
}

void PngKodlamalari::_bitince_cagir(Isler& isler)
{
    if (_canli(isler) != 0 || !isler.bitince) return;
    const std::function<void()> bitti = std::move(isler.bitince);
    isler.bitince = {};
    bitti();
}

qsizetype PngKodlamalari::suren() const
{
    return _canli(*_isler);
}

qsizetype PngKodlamalari::kodlanan() const
{
    return std::count_if(_isler->liste.begin(), _isler->liste.end(), [](const Is& is) { return is.basladi; });
}

qsizetype PngKodlamalari::dosyada_bekleyen() const
{
    const std::lock_guard kilit(_isler->m);
    return std::count_if(_isler->liste.begin(), _isler->liste.end(), [](const Is& is) { return is.dosyada; });
}

void PngKodlamalari::siradakileri_birak()
{
    std::list<Is>& liste = _isler->liste;
    for (auto it = liste.begin(); it != liste.end();) {
        if (it->basladi || it->birakildi) {
            ++it;
        } else if (it->tasindi) {
            _tasinani_birak(*_isler, *it++);
        } else {
            it = liste.erase(it);
        }
    }
    _bitince_cagir(*_isler);
}

void PngKodlamalari::bitince(std::function<void()> is)
{
    if (_canli(*_isler) == 0) {
        _isler->bitince = {};
        if (is) is();
        return;
    }
    _isler->bitince = std::move(is);
}

}  // namespace kr::pencere
