#include "kr/pencere/bilesen/eskiz_listesi.h"

#include <QBuffer>
#include <QCache>
#include <QColor>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QThread>
#include <QTimerEvent>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <optional>

#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"

namespace kr::pencere {

EskizListesi::EskizListesi(QWidget* ust) : QListWidget(ust)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(KUCUK_RESIM, KUCUK_RESIM));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSpacing(6);
    setMinimumHeight(KUCUK_RESIM + 50);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // A static list view switches drops off on its viewport, where drags arrive, and the
    // list's own flag no longer reaches it once set: switch it on there directly.
    viewport()->setAcceptDrops(true);
    _havuz.setMaxThreadCount(ESZAMANLI_KUCUK_RESIM);
    // Where the system has it (Windows), the window's thread comes before the thumbnails'.
    _havuz.setThreadPriority(QThread::LowPriority);
    connect(this, &QListWidget::itemDoubleClicked, this, korumali([](QListWidgetItem* oge) {
                // Something there that is no regular file (a pipe, a device, a socket) is not
                // handed on: the desktop's program would hang on it as a thumbnail would. The
                // look opens nothing; a missing file still goes, for the desktop to report.
                const QString yol = oge->data(Qt::UserRole).toString();
                if (const QFileInfo bilgi(yol); bilgi.exists() && !bilgi.isFile()) return;
                (void)QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
            }));
}

EskizListesi::~EskizListesi()
{
    // What has not started never will; what runs ends in milliseconds, and its word to this
    // list, queued to it, goes with the list.
    _sira.clear();
    _havuz.waitForDone();
}

namespace {

// The thumbnail of a sketch file fitted into a square of `kenar` device pixels, null when
// there is none to show. Read through the one regular-file reader: opened without blocking and
// judged on the opened file, so that a pipe, a device or a socket in a sketch's place (or a
// link to one) never holds a thread, and nothing above the pictures' limit is read. Decoded as
// QImage::fromData decodes (the format told by the content, each format's own rule on a
// recorded orientation, which for JPEG leaves the picture as stored), only asked for the size
// it is shown at: the JPEG decoder then skips most of its work.
QImage kucuk_resim_yap(const QString& yol, int kenar)
{
    std::optional<QByteArray> bayt;
    try {
        bayt = dosya::varsa_oku(yol, dosya::EN_BUYUK_RESIM);
    } catch (const DosyaHatasi&) {
        return {};  // unreadable or too big: grey like a missing one
    }
    if (!bayt) return {};
    QBuffer tampon(&*bayt);
    if (!tampon.open(QIODevice::ReadOnly)) return {};
    QImageReader okuyucu(&tampon);
    QSize boy = okuyucu.size();
    // A format whose reader turns the picture as it was taken is asked for the stored size.
    const bool doner = okuyucu.autoTransform() && (okuyucu.transformation() & QImageIOHandler::TransformationRotate90);
    if (doner) boy.transpose();
    if (boy.isValid() && (boy.width() > kenar || boy.height() > kenar)) {
        QSize hedef = boy.scaled(kenar, kenar, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (doner) hedef.transpose();
        okuyucu.setScaledSize(hedef);
    }
    QImage resim;
    if (!okuyucu.read(&resim)) return {};
    // A small picture is scaled up as before; the reader's own size is kept when it fits.
    return resim.scaled(kenar, kenar, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString anahtar(const QString& yol, int kenar)
{
    return yol + QLatin1Char('\n') + QString::number(kenar);
}

}  // namespace

struct EskizListesi::Onbellek {
    struct Girdi {
        Damga damga;
        QImage resim;  // null: it could not be made
    };
    // Costs in bytes; a thumbnail that could not be made costs a little all the same.
    QCache<QString, Girdi> girdiler{KUCUK_RESIM_BELLEGI};

    const Girdi* bul(const QString& yol, int kenar, const Damga& damga)
    {
        const Girdi* g = girdiler.object(anahtar(yol, kenar));
        return g && g->damga == damga ? g : nullptr;
    }
    void koy(const Is& is, const QImage& resim)
    {
        girdiler.insert(anahtar(is.yol, is.kenar), new Girdi{is.damga, resim},
                        std::max<qsizetype>(resim.sizeInBytes(), 1024));
    }
};

EskizListesi::Onbellek& EskizListesi::_onbellek()
{
    // Holds images alone, no pixmaps: it may outlive the application object.
    static Onbellek onbellek;
    return onbellek;
}

void EskizListesi::onbellegi_bosalt()
{
    _onbellek().girdiler.clear();
}

void EskizListesi::doldur(const QList<QPair<QString, QString>>& yollar_adlar)
{
    // The same sketches again, none of whose files changed since the list was filled (a
    // refresh of the idea on show): the items stay, with the selection and the scroll.
    const int kenar = _kenar();
    std::vector<Damga> damgalar;
    damgalar.reserve(static_cast<std::size_t>(yollar_adlar.size()));
    for (const auto& [yol, ad] : yollar_adlar) damgalar.push_back(_damga(yol));
    if (kenar == _kenari && count() == yollar_adlar.size() && _ogeler.size() == damgalar.size()) {
        bool ayni = true;
        for (int i = 0; i < count() && ayni; ++i) {
            const QListWidgetItem* oge = item(i);
            ayni = _ogeler[static_cast<std::size_t>(i)].damga == damgalar[static_cast<std::size_t>(i)] &&
                   oge->data(Qt::UserRole).toString() == yollar_adlar[i].first && oge->text() == yollar_adlar[i].second;
        }
        if (ayni) return;
    }
    clear();
    _ogeler.clear();
    // Only what the new items need is still to be made; what runs lands in the shared store.
    _sira.clear();
    _kenari = kenar;
    _ogeler.reserve(damgalar.size());
    for (qsizetype i = 0; i < yollar_adlar.size(); ++i) {
        // Taken before the file is read: a file written while it is read shows as changed next time.
        Oge o{damgalar[static_cast<std::size_t>(i)]};
        addItem(_oge_yap(yollar_adlar[i].first, yollar_adlar[i].second, o));
        _ogeler.push_back(o);
    }
    _yurutmeyi_iste();
}

void EskizListesi::ekle(const QString& yol, const QString& ad)
{
    if (count() == 0) {
        _ogeler.clear();
        _kenari = _kenar();
    }
    Oge o{_damga(yol)};
    addItem(_oge_yap(yol, ad, o));
    _ogeler.push_back(o);
    _yurutmeyi_iste();
}

bool EskizListesi::resim_bekliyor() const
{
    return std::any_of(_ogeler.begin(), _ogeler.end(), [](const Oge& o) { return o.bekliyor; });
}

QListWidgetItem* EskizListesi::_oge_yap(const QString& yol, const QString& ad, Oge& oge)
{
    QIcon simge;
    if (!oge.damga.duz) {
        // Missing, or something that is no regular file: nothing to read, grey at once.
        simge = _gri();
    } else if (const Onbellek::Girdi* g = _onbellek().bul(yol, _kenari, oge.damga)) {
        simge = g->resim.isNull() ? _gri() : QIcon(QPixmap::fromImage(g->resim));
    } else {
        simge = _yer_tutucu();
        oge.bekliyor = true;
        Is is{yol, oge.damga, _kenari};
        if (std::find(_sira.begin(), _sira.end(), is) == _sira.end() &&
            std::find(_calisan.begin(), _calisan.end(), is) == _calisan.end())
            _sira.push_back(std::move(is));
    }
    auto* o = new QListWidgetItem(simge, ad);
    o->setData(Qt::UserRole, yol);
    o->setToolTip(duz_ipucu(ad + QStringLiteral("\nAçmak için çift tıklayın")));
    return o;
}

int EskizListesi::_kenar() const
{
    // An icon picks its pixmap by device pixels: one of this side is drawn unscaled at the
    // icon's size on the screen's scale, and fitted to that size where it is measured.
    return qCeil(KUCUK_RESIM * devicePixelRatioF());
}

namespace {

QIcon kare(int kenar, const QColor& renk)
{
    QPixmap p(kenar, kenar);
    p.fill(renk);
    return QIcon(p);
}

}  // namespace

const QIcon& EskizListesi::_yer_tutucu()
{
    _simgeleri_olcule();
    // The list's own background, as it stands now: a style sheet may have come since.
    const QColor zemin = viewport()->palette().color(viewport()->backgroundRole());
    if (_yer_tutucusu.isNull() || _zemin != zemin) {
        _yer_tutucusu = kare(_kenari, zemin);
        _zemin = zemin;
    }
    return _yer_tutucusu;
}

const QIcon& EskizListesi::_gri()
{
    _simgeleri_olcule();
    if (_grisi.isNull()) _grisi = kare(_kenari, QColor(CIZGI));
    return _grisi;
}

void EskizListesi::_simgeleri_olcule()
{
    if (_simge_kenari == _kenari) return;
    _yer_tutucusu = {};
    _grisi = {};
    _simge_kenari = _kenari;
}

void EskizListesi::_yurut()
{
    while (static_cast<int>(_calisan.size()) < ESZAMANLI_KUCUK_RESIM && !_sira.empty()) {
        Is is = std::move(_sira.front());
        _sira.pop_front();
        _calisan.push_back(is);
        _havuz.start([this, is] {
            QImage resim;
            try {
                resim = kucuk_resim_yap(is.yol, is.kenar);
            } catch (...) {
                resim = QImage();  // out of memory: grey
            }
            // The list waits for this thread before it goes: it is there to be told.
            QMetaObject::invokeMethod(this, korumali([this, is, resim] { _geldi(is, resim); }), Qt::QueuedConnection);
        });
    }
}

void EskizListesi::_yurutmeyi_iste()
{
    if (!_sira.empty() && !_baslatma.isActive()) _baslatma.start(KUCUK_RESIM_BEKLEMESI_MS, this);
}

void EskizListesi::timerEvent(QTimerEvent* olay)
{
    if (olay->timerId() != _baslatma.timerId()) return QListWidget::timerEvent(olay);
    _baslatma.stop();
    _yurut();
}

void EskizListesi::_geldi(const Is& is, const QImage& resim)
{
    if (const auto o = std::find(_calisan.begin(), _calisan.end(), is); o != _calisan.end()) _calisan.erase(o);
    _onbellek().koy(is, resim);
    // Every item still waiting for this file as it was then; the others were made anew since.
    bool konan = false;
    QIcon simge;
    for (int i = 0; i < count() && static_cast<std::size_t>(i) < _ogeler.size(); ++i) {
        Oge& o = _ogeler[static_cast<std::size_t>(i)];
        if (!o.bekliyor || o.damga != is.damga || is.kenar != _kenari) continue;
        QListWidgetItem* oge = item(i);
        if (oge->data(Qt::UserRole).toString() != is.yol) continue;
        if (simge.isNull()) simge = resim.isNull() ? _gri() : QIcon(QPixmap::fromImage(resim));
        oge->setIcon(simge);
        o.bekliyor = false;
        konan = true;
    }
    // A thumbnail lower than its square moves the name up: the view paints the item where it
    // is now, and the name left under the square stays on the screen unless all is painted.
    if (konan) viewport()->update();
    _yurut();
    if (konan && !resim_bekliyor()) emit resimler_hazir();
}

EskizListesi::Damga EskizListesi::_damga(const QString& yol)
{
    // The file's own size and time, not a link's: a thumbnail shows what the path leads to.
    const QFileInfo bilgi(yol);
    if (!bilgi.exists()) return {};
    return {true, bilgi.isFile(), bilgi.size(), bilgi.lastModified().toMSecsSinceEpoch()};
}

void EskizListesi::paintEvent(QPaintEvent* olay)
{
    QListWidget::paintEvent(olay);
    // The list keeps its Tab stop while empty, since the paste key works only with the focus
    // on it; with no item to frame, the frame goes round the list's inside, so that a keyboard
    // user sees where the focus is.
    if (!hasFocus() || currentIndex().isValid()) return;
    QPainter boyaci(viewport());
    QStyleOptionFocusRect secenek;
    secenek.initFrom(this);
    secenek.rect = viewport()->rect().adjusted(2, 2, -2, -2);
    secenek.backgroundColor = viewport()->palette().color(viewport()->backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &secenek, &boyaci, this);
}

void EskizListesi::focusInEvent(QFocusEvent* olay)
{
    QListWidget::focusInEvent(olay);
    viewport()->update();
}

void EskizListesi::focusOutEvent(QFocusEvent* olay)
{
    QListWidget::focusOutEvent(olay);
    viewport()->update();
}

void EskizListesi::dragEnterEvent(QDragEnterEvent* olay)
{
    dragMoveEvent(olay);
}

void EskizListesi::dragMoveEvent(QDragMoveEvent* olay)
{
    // Evaluated afresh on entering and on every move: only local image files can land.
    if (!resim_dosyalari(olay->mimeData()).isEmpty())
        olay->acceptProposedAction();
    else
        olay->ignore();
}

void EskizListesi::dropEvent(QDropEvent* olay)
{
    const QStringList yollar = resim_dosyalari(olay->mimeData());
    if (yollar.isEmpty()) return;
    olay->acceptProposedAction();
    emit birakildi(yollar);
}

}  // namespace kr::pencere
