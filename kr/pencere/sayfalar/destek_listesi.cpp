/*
 * Keeps a text view's size hints equal to the height of its laid-out document, so that a layout
 * gives it room for the whole text. A changed document size or a resize leads to `boyu_uydur`,
 * which compares the height from `_yukseklik` with the last one reported and asks for new room
 * only when they differ. Plain wheel turns are passed on, tooltips come from the link under the
 * mouse, and anchors are found by walking the text.
 */
#include "kr/pencere/sayfalar/destek_listesi.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

#include "kr/destekler.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/stil.h"

namespace kr::pencere {

DestekListesi::DestekListesi(const destekler::Destekler* ds_, QWidget* ust) : QTextBrowser(ust), ds(ds_)
{
    // A click on a link then only emits `anchorClicked`; the view does not load the target in
    // place of the cards.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QTextBrowser { background: ") + ZEMIN + QStringLiteral("; }"));
    // An address written into a text must break inside the word rather than widen the view.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt's 12 px around every paragraph and list would make a card taller than a low
    // screen's view; the cards' own margins (written in their paragraphs) still hold.
    document()->setDefaultStyleSheet(QStringLiteral("p, ul { margin-top: 3px; margin-bottom: 3px; }"));
    // Fixed makes the height from `sizeHint` the only one a layout may give, so both hints must
    // follow the text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF&) { boyu_uydur(); });
}

int DestekListesi::_yukseklik() const
{
    const QMargins kenar = contentsMargins();
    // Rounded up, since a height cut down would hide the last row of pixels: 240.3 becomes 241
    // before the margins are added.
    return static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height())) + kenar.top() +
           kenar.bottom();
}

QSize DestekListesi::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), _yukseklik()};
}

QSize DestekListesi::minimumSizeHint() const
{
    return {QTextBrowser::minimumSizeHint().width(), _yukseklik()};
}

void DestekListesi::boyu_uydur()
{
    const int h = _yukseklik();
    // Ends the circle in which new geometry causes a resize and the resize calls this again. The
    // start value -1 is no possible height, so the first call reports.
    if (h == _bildirilen) return;
    _bildirilen = h;
    updateGeometry();
}

std::optional<int> DestekListesi::capa_yuksekligi(const QString& ad) const
{
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment parca = it.fragment();
            if (!parca.isValid() || !parca.charFormat().anchorNames().contains(ad)) continue;
            QTextCursor imlec(const_cast<QTextDocument*>(document()));
            imlec.setPosition(parca.position());
            // `cursorRect` counts from the viewport; `mapTo` turns that into the widget's own
            // coordinates, which the caller maps further.
            return viewport()->mapTo(this, cursorRect(imlec).topLeft()).y();
        }
    return std::nullopt;
}

void DestekListesi::resizeEvent(QResizeEvent* olay)
{
    QTextBrowser::resizeEvent(olay);
    boyu_uydur();
}

void DestekListesi::wheelEvent(QWheelEvent* olay)
{
    if (olay->modifiers() & Qt::ControlModifier)
        QTextBrowser::wheelEvent(olay);
    else
        olay->ignore();
}

bool DestekListesi::viewportEvent(QEvent* olay)
{
    if (olay->type() != QEvent::ToolTip) return QTextBrowser::viewportEvent(olay);
    const auto* yardim = static_cast<QHelpEvent*>(olay);
    const QString adres = kacis_coz(anchorAt(yardim->pos()));
    const QString onek = QStringLiteral("durum:");
    if (ds && adres.startsWith(onek)) {
        // An empty explanation shows nothing (Qt hides the tooltip for an empty text).
        QToolTip::showText(yardim->globalPos(), ds->durum_aciklamasi(adres.mid(onek.size())), this);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace kr::pencere
