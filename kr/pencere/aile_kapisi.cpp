/*
 * Fills a scroll area with one centred title label and keeps the finder and launcher, taking the
 * kr::kurulu defaults where an empty one was given.
 */
#include "kr/pencere/aile_kapisi.h"

#include <QLabel>

namespace kr::pencere {

AileKapisi::AileKapisi(kurulu::Bulucu bulucu_, kurulu::Acici acici_, QWidget* ust)
    : QScrollArea(ust),
      bulucu(bulucu_ ? std::move(bulucu_) : kurulu::varsayilan_bulucu()),
      acici(acici_ ? std::move(acici_) : kurulu::varsayilan_acici())
{
    setWidgetResizable(true);
    auto* ad = new QLabel(QStringLiteral("Aile Kapısı"));
    ad->setAlignment(Qt::AlignCenter);
    setWidget(ad);
}

AileKapisi::~AileKapisi() = default;

}  // namespace kr::pencere
