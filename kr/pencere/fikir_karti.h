// The idea card: the editor of the idea on show, with its answers, stage view, preparation
// checklist, sketches and the product actions; it saves through the notebook with autosave.
#pragma once

#include <QScrollArea>
#include <QString>

#include <memory>

#include "kr/kurulu.h"

namespace kr::defter {
class Defter;
}
namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

class FikirKarti : public QScrollArea {
    Q_OBJECT
public:
    // `bulucu` and `acici` empty: the installed-program finder and launcher of kr::kurulu.
    FikirKarti(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon, kurulu::Bulucu bulucu = {},
               kurulu::Acici acici = {}, QWidget* ust = nullptr);
    ~FikirKarti() override;

    std::shared_ptr<defter::Defter> df;
    const yonlendirme::Yonlendirme* yon = nullptr;
    kurulu::Bulucu bulucu;
    kurulu::Acici acici;

    // Writes what the card shows into the idea on show and saves it when something changed
    // (always with `hemen`). Nothing while no idea is shown.
    void kaydet(bool hemen = false);

signals:
    void degisti(const QString& kimlik);
};

}  // namespace kr::pencere
