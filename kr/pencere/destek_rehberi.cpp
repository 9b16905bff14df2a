/*
 * Lays out the page as one centred heading and keeps the catalogue pointer, which it does not own,
 * and the optional date as given, without reading them.
 */
#include "kr/pencere/destek_rehberi.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kr/destekler.h"

namespace kr::pencere {

DestekRehberi::DestekRehberi(const destekler::Destekler* ds_, std::optional<QDate> bugun_, QWidget* ust)
    : QWidget(ust), ds(ds_), bugun(bugun_)
{
    setObjectName(QStringLiteral("zemin"));
    auto* duzen = new QVBoxLayout(this);
    auto* ad = new QLabel(QStringLiteral("Destek Rehberi"));
    ad->setAlignment(Qt::AlignCenter);
    duzen->addWidget(ad);
}

DestekRehberi::~DestekRehberi() = default;

}  // namespace kr::pencere
