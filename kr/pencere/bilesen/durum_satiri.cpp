#include "kr/pencere/bilesen/durum_satiri.h"

#include <QAccessible>
#include <QGuiApplication>

namespace kr::pencere {

DurumSatiri::DurumSatiri(QWidget* ust) : QLabel(ust) {}

void DurumSatiri::setText(const QString& metin)
{
    if (metin == text()) return;
    // QLabel tells a new text as a change of its accessible name while it has no name of its
    // own (none is ever given): AT-SPI passes it on as the name's change.
    QLabel::setText(metin);
    _duyur();
}

void DurumSatiri::clear()
{
    if (text().isEmpty()) return;
    QLabel::clear();
    // QLabel's clear tells nothing: a client would keep the old text as the line's name.
    QAccessibleEvent olay(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&olay);
}

void DurumSatiri::_duyur()
{
    // Qt's UI Automation bridge passes a name change on for combo boxes alone; a value change
    // that carries a text it raises as a notification, which Narrator reads out. AT-SPI has
    // no such notice (it would only warn of a value change without a value), and has the name
    // change already.
    if (text().isEmpty() || !QAccessible::isActive()) return;
    if (QGuiApplication::platformName() != QLatin1String("windows")) return;
    QAccessibleValueChangeEvent olay(this, text());
    QAccessible::updateAccessibility(&olay);
}

}  // namespace kr::pencere
