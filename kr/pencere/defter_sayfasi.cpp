/*
 * Builds the page around one idea card, which shares the notebook and takes over both program
 * callbacks; adding the card to the stack makes the stack its owner.
 */
#include "kr/pencere/defter_sayfasi.h"

#include "kr/defter.h"
#include "kr/pencere/fikir_karti.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

DefterSayfasi::DefterSayfasi(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon,
                             kurulu::Bulucu bulucu, kurulu::Acici acici, QWidget* ust)
    : QStackedWidget(ust), df(std::move(df_))
{
    kart = new FikirKarti(df, yon, std::move(bulucu), std::move(acici));
    addWidget(kart);
}

DefterSayfasi::~DefterSayfasi() = default;

}  // namespace kr::pencere
