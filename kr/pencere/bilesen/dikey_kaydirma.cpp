#include "kr/pencere/bilesen/dikey_kaydirma.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSizePolicy>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "kr/pencere/uygulama.h"

namespace kr::pencere {

namespace {

// Qt lists under a scroll area only its viewport, its bars and its corner: a widget the area
// places beside its viewport itself (the idea card's status strip, in the viewport's margin)
// would be in no accessibility client's tree, and a screen reader would never reach it. This
// one lists the viewport, then every other child the area shows.
class KaydirmaErisimi : public QAccessibleWidget {
public:
    explicit KaydirmaErisimi(QWidget* alan) : QAccessibleWidget(alan, QAccessible::Client) {}

    int childCount() const override { return static_cast<int>(_cocuklar().size()); }
    QAccessibleInterface* child(int sira) const override
    {
        const QWidgetList c = _cocuklar();
        return sira >= 0 && sira < c.size() ? QAccessible::queryAccessibleInterface(c[sira]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* cocuk) const override
    {
        if (!cocuk || !cocuk->object() || !cocuk->object()->isWidgetType()) return -1;
        return static_cast<int>(_cocuklar().indexOf(static_cast<QWidget*>(cocuk->object())));
    }

private:
    QWidgetList _cocuklar() const
    {
        const auto* alan = static_cast<const QAbstractScrollArea*>(widget());
        QWidgetList cocuklar;
        QWidget* gorunum = alan->viewport();
        if (gorunum) cocuklar << gorunum;
        // The bars' holders are hidden while their bar is not needed.
        for (QObject* o : alan->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != gorunum && !w->isWindow() && !w->isHidden())
                cocuklar << w;
        return cocuklar;
    }
};

QAccessibleInterface* kaydirma_erisimi(const QString&, QObject* nesne)
{
    if (auto* alan = qobject_cast<DikeyKaydirma*>(nesne)) return new KaydirmaErisimi(alan);
    return nullptr;
}

// Whether a widget inside `w` takes a Tab stop once `w` shows: shown, enabled, reached by Tab.
bool durak_var(const QWidget* w)
{
    for (const QObject* o : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c->isWindow() || c->isHidden() || !c->isEnabled()) continue;
        if ((c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !c->focusProxy()) return true;
        if (durak_var(c)) return true;
    }
    return false;
}

}  // namespace

DikeyKaydirma::DikeyKaydirma(QWidget* ust) : QScrollArea(ust)
{
    static const bool erisim_kuruldu = (QAccessible::installFactory(kaydirma_erisimi), true);
    (void)erisim_kuruldu;
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Qt brings the focus into view only for Tab within the area: the focus that comes in from
    // outside it (Tab from the stop before it, Shift+Tab from below it) could land on a widget
    // scrolled out of sight. A window given back its focus (from none) keeps the view as it is.
    _odak = connect(qApp, &QApplication::focusChanged, this, korumali([this](QWidget* eski, QWidget* yeni) {
                        const QWidget* icerik = widget();
                        if (!eski || !yeni || !icerik || !icerik->isAncestorOf(yeni) || icerik->isAncestorOf(eski))
                            return;
                        // With a little room above and below it, so that its frame shows.
                        ensureWidgetVisible(yeni, 0, 12);
                    }));
}

bool DikeyKaydirma::focusNextPrevChild(bool sonraki)
{
    if (!QScrollArea::focusNextPrevChild(sonraki)) return false;
    QWidget* odak = focusWidget();
    const QWidget* icerik = widget();
    if (!odak || !icerik || !icerik->isAncestorOf(odak)) return true;
    // With the same little room as the focus that comes in from outside.
    constexpr int pay = 12;
    const QRect r(odak->mapTo(icerik, QPoint(0, 0)), odak->size());
    if (r.height() + 2 * pay <= viewport()->height())
        ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + pay);
    return true;
}

DikeyKaydirma::~DikeyKaydirma()
{
    // The widgets' end moves the focus, before the connection would end with the QObject.
    disconnect(_odak);
}

void DikeyKaydirma::_duragi_ayarla()
{
    // No focus at all rather than a click's: a click on the content's background leaves the
    // focus in the box the user was typing in.
    const Qt::FocusPolicy p = widget() && durak_var(widget()) ? Qt::NoFocus : Qt::StrongFocus;
    if (focusPolicy() != p) setFocusPolicy(p);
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
    if (nesne == widget() && olay->type() == QEvent::LayoutRequest) {
        updateGeometry();
        _duragi_ayarla();
    }
    return QScrollArea::eventFilter(nesne, olay);
}

void DikeyKaydirma::showEvent(QShowEvent* olay)
{
    _duragi_ayarla();
    QScrollArea::showEvent(olay);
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
