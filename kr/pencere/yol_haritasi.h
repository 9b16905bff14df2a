// The roadmap page: the four gates of the guidance data, each a section behind its button.
#pragma once

#include <QWidget>

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

class YolHaritasi : public QWidget {
    Q_OBJECT
public:
    explicit YolHaritasi(const yonlendirme::Yonlendirme* yon, QWidget* ust = nullptr);
    ~YolHaritasi() override;

    const yonlendirme::Yonlendirme* yon = nullptr;
};

}  // namespace kr::pencere
