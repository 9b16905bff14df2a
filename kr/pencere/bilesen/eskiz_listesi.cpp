#include "kr/pencere/bilesen/eskiz_listesi.h"

#include <QColor>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QUrl>

#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/pencere/kacis.h"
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
    connect(this, &QListWidget::itemDoubleClicked, this, korumali([](QListWidgetItem* oge) {
                // Something there that is no regular file (a pipe, a device, a socket) is not
                // handed on: the desktop's program would hang on it as a thumbnail would. The
                // look opens nothing; a missing file still goes, for the desktop to report.
                const QString yol = oge->data(Qt::UserRole).toString();
                if (const QFileInfo bilgi(yol); bilgi.exists() && !bilgi.isFile()) return;
                (void)QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
            }));
}

namespace {

// The picture of a sketch file, null when there is none to show. Read through the one
// regular-file reader: opened without blocking and judged on the opened file, so that a pipe,
// a device or a socket in a sketch's place (or a link to one) never holds the window up, and
// nothing above the pictures' limit is read.
QImage resim_oku(const QString& yol)
{
    QImage resim;
    try {
        if (const auto bayt = dosya::varsa_oku(yol, dosya::EN_BUYUK_RESIM)) resim.loadFromData(*bayt);
    } catch (const DosyaHatasi&) {
        // Unreadable or too big: grey like a missing one.
    }
    return resim;
}

}  // namespace

void EskizListesi::doldur(const QList<QPair<QString, QString>>& yollar_adlar)
{
    // The same sketches again, none of whose files changed since its thumbnail was made (a
    // refresh of the idea on show): the items stay, with the selection and the scroll; reading
    // and scaling every picture again would take the window's time for nothing.
    std::vector<Damga> damgalar;
    damgalar.reserve(static_cast<std::size_t>(yollar_adlar.size()));
    for (const auto& [yol, ad] : yollar_adlar) damgalar.push_back(_damga(yol));
    if (damgalar == _damgalar && count() == yollar_adlar.size()) {
        bool ayni = true;
        for (int i = 0; i < count() && ayni; ++i) {
            const QListWidgetItem* oge = item(i);
            ayni = oge->data(Qt::UserRole).toString() == yollar_adlar[i].first && oge->text() == yollar_adlar[i].second;
        }
        if (ayni) return;
    }
    clear();
    // Taken before the files are read: a file written while it is read shows as changed next time.
    _damgalar = std::move(damgalar);
    for (const auto& [yol, ad] : yollar_adlar) {
        QImage resim = resim_oku(yol);
        if (resim.isNull()) {
            // An unreadable sketch keeps its place, name and path; only its picture is grey.
            resim = QImage(KUCUK_RESIM, KUCUK_RESIM, QImage::Format_RGB32);
            resim.fill(QColor(CIZGI));
        }
        const QImage kucuk = resim.scaled(KUCUK_RESIM, KUCUK_RESIM, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto* oge = new QListWidgetItem(QIcon(QPixmap::fromImage(kucuk)), ad);
        oge->setData(Qt::UserRole, yol);
        oge->setToolTip(duz_ipucu(ad + QStringLiteral("\nAçmak için çift tıklayın")));
        addItem(oge);
    }
}

EskizListesi::Damga EskizListesi::_damga(const QString& yol)
{
    // The file's own size and time, not a link's: a thumbnail shows what the path leads to.
    const QFileInfo bilgi(yol);
    if (!bilgi.exists()) return {};
    return {true, bilgi.size(), bilgi.lastModified().toMSecsSinceEpoch()};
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
