#include "kr/pencere/destek_listesi.h"

#include <QHelpEvent>
#include <QTextOption>
#include <QToolTip>

#include "kr/destekler.h"
#include "kr/pencere/kacis.h"
#include "kr/pencere/stil.h"

namespace kr::pencere {

DestekListesi::DestekListesi(const destekler::Destekler* ds_, QWidget* ust) : QTextBrowser(ust), ds(ds_)
{
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QTextBrowser { background: ") + ZEMIN + QStringLiteral("; }"));
    // An address written into a text must break inside the word rather than widen the view.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
