// The notebook page: the first screen for a new idea, and the searchable list of ideas
// beside the idea card.
#pragma once

#include <QStackedWidget>

#include <memory>

#include "kr/kurulu.h"

namespace kr::defter {
class Defter;
}
namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

class FikirKarti;

class DefterSayfasi : public QStackedWidget {
    Q_OBJECT
public:
    DefterSayfasi(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon, kurulu::Bulucu bulucu = {},
                  kurulu::Acici acici = {}, QWidget* ust = nullptr);
    ~DefterSayfasi() override;

    std::shared_ptr<defter::Defter> df;
    // The idea card, there from construction on, whether or not an idea is shown.
    FikirKarti* kart = nullptr;
};

}  // namespace kr::pencere
