/*
 * Lays items out left to right, starting a new line when the next one would pass the right edge.
 * heightForWidth and setGeometry both run yerlestir, so the measured height and the real placing
 * follow one rule; only setGeometry moves items. The layout owns its items until takeAt hands one
 * over to the caller.
 */
#include "kr/pencere/bilesen/akis_duzeni.h"

#include <QPair>
#include <QRect>

#include <algorithm>

namespace kr::pencere {

AkisDuzeni::AkisDuzeni(int aralik) : _aralik(aralik)
{
    setContentsMargins(0, 0, 0, 0);
}

// takeAt gives null once the list is empty, which ends the loop.
AkisDuzeni::~AkisDuzeni()
{
    while (QLayoutItem* o = takeAt(0)) delete o;
}

void AkisDuzeni::addItem(QLayoutItem* oge)
{
    _ogeler.append(oge);
}

int AkisDuzeni::count() const
{
    return static_cast<int>(_ogeler.size());
}

QLayoutItem* AkisDuzeni::itemAt(int i) const
{
    return _ogeler.value(i);
}

QLayoutItem* AkisDuzeni::takeAt(int i)
{
    return i >= 0 && i < _ogeler.size() ? _ogeler.takeAt(i) : nullptr;
}

Qt::Orientations AkisDuzeni::expandingDirections() const
{
    return {};
}

bool AkisDuzeni::hasHeightForWidth() const
{
    return true;
}

int AkisDuzeni::heightForWidth(int genislik) const
{
    return yerlestir(QRect(0, 0, genislik, 0), false);
}

void AkisDuzeni::setGeometry(const QRect& alan)
{
    QLayout::setGeometry(alan);
    yerlestir(alan, true);
}

QSize AkisDuzeni::sizeHint() const
{
    // From 0, not QSize()'s -1: one line as wide as its items is what `yerlestir` needs.
    QSize s(0, 0);
    for (const QLayoutItem* o : _ogeler) {
        const QSize b = o->sizeHint();
        // The gap counts only between items: widths 50 and 30 with a gap of 6 give 86.
        s.rwidth() += b.width() + (s.width() > 0 ? _aralik : 0);
        s.rheight() = std::max(s.height(), b.height());
    }
    return s;
}

QSize AkisDuzeni::minimumSize() const
{
    QSize s(0, 0);
    for (const QLayoutItem* o : _ogeler) s = s.expandedTo(o->sizeHint());
    return s;
}

int AkisDuzeni::yerlestir(const QRect& alan, bool uygula) const
{
    // Items of one line stand centred on its height: a label among buttons reads level
    // with their texts.
    QList<QPair<QLayoutItem*, QRect>> satirdakiler;
    int y = alan.y();
    int satir = 0;
    const auto satiri_bitir = [&] {
        if (uygula)
            for (auto& [o, yer] : satirdakiler) {
                yer.moveTop(y + (satir - yer.height()) / 2);
                o->setGeometry(yer);
            }
        satirdakiler.clear();
    };
    int x = alan.x();
    for (QLayoutItem* o : _ogeler) {
        const QSize b = o->sizeHint();
        // A line of height 0 is not broken, so an item wider than the area still gets placed. At
        // width 100 and gap 6, items 50 and 40 wide end at 96; a third, starting at 102, wraps.
        if (satir > 0 && x + b.width() > alan.x() + alan.width()) {
            satiri_bitir();
            x = alan.x();
            y += satir + _aralik;
            satir = 0;
        }
        satirdakiler.append({o, QRect(QPoint(x, y), b)});
        x += b.width() + _aralik;
        satir = std::max(satir, b.height());
    }
    // No later item closes the last line, so without this call its items would not be placed.
    satiri_bitir();
    return y + satir - alan.y();
}

}  // namespace kr::pencere
