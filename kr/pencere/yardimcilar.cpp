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
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <charconv>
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

std::optional<PanoResmi> pano_resmi(const QMimeData* mime)
{
    if (!mime) return std::nullopt;
    // Why a picture of this size is refused; empty when it is taken.
    const auto neden = [](QSize boy) {
        if (static_cast<qint64>(boy.width()) * boy.height() > EN_BUYUK_PANO_PIKSEL)
            return QStringLiteral("Panodaki resim çok büyük (en çok 33 megapiksel).");
        // Within the pixels, but a row or a column longer than the encoder writes.
        if (boy.width() > EN_UZUN_PANO_KENARI || boy.height() > EN_UZUN_PANO_KENARI)
            return QStringLiteral("Panodaki resim bu boyutta kaydedilemez (bir kenarı en çok 1.000.000 piksel).");
        return QString();
    };
    // Another program's image arrives encoded: its header tells the size, and only an image
    // within the limit is decoded.
    for (const QString& bicim : mime->formats()) {
        if (!bicim.startsWith(QLatin1String("image/"))) continue;
        QByteArray bayt = mime->data(bicim);
        QBuffer tampon(&bayt);
        QImageReader okuyucu(&tampon);
        if (!okuyucu.canRead()) continue;
        if (QString hata = neden(okuyucu.size()); !hata.isEmpty()) return PanoResmi{{}, std::move(hata)};
        QImage resim;
        if (okuyucu.read(&resim)) return PanoResmi{resim, {}};
    }
    // This program's own clipboard holds the decoded image itself.
    if (!mime->hasImage()) return std::nullopt;
    const QImage resim = qvariant_cast<QImage>(mime->imageData());
    if (QString hata = neden(resim.size()); !hata.isEmpty()) return PanoResmi{{}, std::move(hata)};
    return PanoResmi{resim, {}};
}

PngKodlamalari::PngKodlamalari(QObject* baglam) : _isler(std::make_shared<Isler>(Isler{baglam, {}, {}})) {}

PngKodlamalari::~PngKodlamalari()
{
    _isler->bitince = {};
    for (Is& is : _isler->liste) {
        if (is.basladi) {
            if (is.ip.joinable()) is.ip.join();
        } else if (is.kapanista) {
            // Its turn had not come: encoded here, while those still running go on.
            try {
                is.bayt = is.kodla ? is.kodla(is.resim) : png_bayt(is.resim);
            } catch (...) {
                is.bayt.clear();
            }
        }
        if (is.kapanista) korumali([&] { is.kapanista(is.bayt); })();
    }
}

void PngKodlamalari::baslat(const QImage& resim, Teslim teslim, Teslim kapanista)
{
    Is& is = _isler->liste.emplace_back();
    is.resim = resim;
    is.kodla = kodlayici;
    is.teslim = std::move(teslim);
    is.kapanista = std::move(kapanista);
    try {
        _yurut(_isler);
    } catch (...) {
        // No thread to be had while none runs: nothing started, and nothing would start it.
        if (!_isler->liste.back().basladi && kodlanan() == 0) {
            _isler->liste.pop_back();
            throw;
        }
    }
}

void PngKodlamalari::_yurut(const std::shared_ptr<Isler>& isler)
{
    qsizetype calisan = 0;
    for (const Is& is : isler->liste) calisan += is.basladi ? 1 : 0;
    for (Is& is : isler->liste) {
        if (calisan >= EN_COK_KODLAMA) break;
        if (is.basladi) continue;
        Is* const isp = &is;  // a list keeps its elements in place
        std::weak_ptr<Isler> zayif = isler;
        // Assigned before the GUI thread can run the delivery, which is queued to this thread.
        is.ip =
            std::thread([isp, zayif = std::move(zayif), resim = is.resim, kodla = is.kodla, baglam = isler->baglam] {
                QByteArray bayt;
                try {
                    bayt = kodla ? kodla(resim) : png_bayt(resim);
                } catch (...) {
                    bayt.clear();  // out of memory: no bytes, which the caller refuses as no image
                }
                isp->bayt = std::move(bayt);
                QMetaObject::invokeMethod(baglam, korumali([isp, zayif] {
                                              const std::shared_ptr<Isler> isler = zayif.lock();
                                              if (!isler) return;
                                              const auto o = std::find_if(isler->liste.begin(), isler->liste.end(),
                                                                          [isp](const Is& i) { return &i == isp; });
                                              if (o == isler->liste.end()) return;
                                              o->ip.join();  // it ends right after queueing this
                                              const Teslim teslim = std::move(o->teslim);
                                              const QByteArray bayt = std::move(o->bayt);
                                              isler->liste.erase(o);
                                              // The next one's turn, before this one lands.
                                              korumali([&] { _yurut(isler); })();
                                              korumali([&] { teslim(bayt); })();
                                              if (isler->liste.empty() && isler->bitince) {
                                                  const std::function<void()> bitti = std::move(isler->bitince);
                                                  isler->bitince = {};
                                                  bitti();
                                              }
                                          }),
                                          Qt::QueuedConnection);
            });
        // Its pixels go with its thread: a waiting picture is the only copy kept here.
        is.resim = QImage();
        is.basladi = true;
        ++calisan;
    }
}

qsizetype PngKodlamalari::suren() const
{
    return static_cast<qsizetype>(_isler->liste.size());
}

qsizetype PngKodlamalari::kodlanan() const
{
    return std::count_if(_isler->liste.begin(), _isler->liste.end(), [](const Is& is) { return is.basladi; });
}

void PngKodlamalari::siradakileri_birak()
{
    _isler->liste.remove_if([](const Is& is) { return !is.basladi; });
    if (_isler->liste.empty() && _isler->bitince) {
        const std::function<void()> bitti = std::move(_isler->bitince);
        _isler->bitince = {};
        bitti();
    }
}

void PngKodlamalari::bitince(std::function<void()> is)
{
    if (_isler->liste.empty()) {
        _isler->bitince = {};
        if (is) is();
        return;
    }
    _isler->bitince = std::move(is);
}

}  // namespace kr::pencere
