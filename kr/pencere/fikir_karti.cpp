#include "kr/pencere/fikir_karti.h"

#include <QLabel>

#include "kr/defter.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

FikirKarti::FikirKarti(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_,
                       kurulu::Bulucu bulucu_, kurulu::Acici acici_, QWidget* ust)
    : QScrollArea(ust),
      df(std::move(df_)),
      yon(yon_),
      bulucu(bulucu_ ? std::move(bulucu_) : kurulu::varsayilan_bulucu()),
      acici(acici_ ? std::move(acici_) : kurulu::varsayilan_acici())
{
    setWidgetResizable(true);
    auto* ad = new QLabel(QStringLiteral("Fikir kartı"));
    ad->setAlignment(Qt::AlignCenter);
    setWidget(ad);
}

FikirKarti::~FikirKarti() = default;

void FikirKarti::kaydet(bool /*hemen*/) {}

}  // namespace kr::pencere
