// The family gate: one card per product of the family registry, with the installed ones
// found again each time the page is shown, to start them or open their sites.
#pragma once

#include <QScrollArea>

#include "kr/kurulu.h"

namespace kr::pencere {

class AileKapisi : public QScrollArea {
    Q_OBJECT
public:
    // `bulucu` and `acici` empty: the installed-program finder and launcher of kr::kurulu.
    explicit AileKapisi(kurulu::Bulucu bulucu = {}, kurulu::Acici acici = {}, QWidget* ust = nullptr);
    ~AileKapisi() override;

    kurulu::Bulucu bulucu;
    kurulu::Acici acici;
};

}  // namespace kr::pencere
