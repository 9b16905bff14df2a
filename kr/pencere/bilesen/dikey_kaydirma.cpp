#include "kr/pencere/bilesen/dikey_kaydirma.h"

#include <QEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSizePolicy>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kr::pencere {

DikeyKaydirma::DikeyKaydirma(QWidget* ust) : QScrollArea(ust)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void DikeyKaydirma::yuksekligi_sinirla(int en_fazla)
{
    _en_fazla = en_fazla;
    QSizePolicy p = sizePolicy();
    p.setVerticalPolicy(QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    updateGeometry();
}

int DikeyKaydirma::_yan_payi() const
{
    const QMargins kenar = viewportMargins();
    // The bar's room is kept whether it shows or not: content as tall as the view would
    // otherwise need a sideways bar the moment it grew by one line.
    const int cubuk = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                          ? 0
                          : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return cubuk + 2 * frameWidth() + kenar.left() + kenar.right();
}

QSize DikeyKaydirma::minimumSizeHint() const
{
    QSize s = QScrollArea::minimumSizeHint();
    if (const QWidget* icerik = widget())
        s.setWidth(
            std::max(s.width(), icerik->minimumSizeHint().expandedTo(icerik->minimumSize()).width() + _yan_payi()));
    if (_en_fazla) s.setHeight(width() > 0 ? heightForWidth(width()) : *_en_fazla);
    return s;
}

QSize DikeyKaydirma::sizeHint() const
{
    QSize s = QScrollArea::sizeHint();
    if (_en_fazla) s.setHeight(heightForWidth(std::max(width(), minimumSizeHint().width())));
    return s;
}

bool DikeyKaydirma::hasHeightForWidth() const
{
    return _en_fazla.has_value();
}

int DikeyKaydirma::heightForWidth(int genislik) const
{
    if (!_en_fazla) return QScrollArea::heightForWidth(genislik);
    const QWidget* icerik = widget();
    if (!icerik) return 0;
    const int ic_genislik = std::max(0, genislik - _yan_payi());
    int h = icerik->hasHeightForWidth() ? icerik->heightForWidth(ic_genislik) : -1;
    if (h < 0) h = icerik->sizeHint().height();
    const QMargins kenar = viewportMargins();
    return std::min(*_en_fazla, h + 2 * frameWidth() + kenar.top() + kenar.bottom());
}

bool DikeyKaydirma::eventFilter(QObject* nesne, QEvent* olay)
{
    if (nesne == widget() && olay->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(nesne, olay);
}

void DikeyKaydirma::resizeEvent(QResizeEvent* olay)
{
    QScrollArea::resizeEvent(olay);
    // A limited area's height follows its width.
    if (_en_fazla && olay->size().width() != olay->oldSize().width()) updateGeometry();
}

QVBoxLayout* tek_parca_kaydir(QWidget* sayfa, DikeyKaydirma*& kaydirma)
{
    auto* dis = new QVBoxLayout(sayfa);
    dis->setContentsMargins(0, 0, 0, 0);
    kaydirma = new DikeyKaydirma;
    dis->addWidget(kaydirma);
    auto* icerik = new QWidget;
    icerik->setObjectName(QStringLiteral("zemin"));
    kaydirma->setWidget(icerik);
    return new QVBoxLayout(icerik);
}

}  // namespace kr::pencere
