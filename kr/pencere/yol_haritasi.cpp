/*
 * Builds a page with a centred title and holds the guidance data by a plain pointer that it never
 * deletes.
 */
#include "kr/pencere/yol_haritasi.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kr/yonlendirme.h"

namespace kr::pencere {

YolHaritasi::YolHaritasi(const yonlendirme::Yonlendirme* yon_, QWidget* ust) : QWidget(ust), yon(yon_)
{
    setObjectName(QStringLiteral("zemin"));
    auto* duzen = new QVBoxLayout(this);
    // Made without a parent: `addWidget` gives it to the page, which deletes it.
    auto* ad = new QLabel(QStringLiteral("Yol Haritası"));
    ad->setAlignment(Qt::AlignCenter);
    duzen->addWidget(ad);
}

YolHaritasi::~YolHaritasi() = default;

}  // namespace kr::pencere
