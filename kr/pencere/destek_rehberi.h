// The support guide page: the support programmes of the catalogue, filtered by stage, with
// the user's special conditions moving the matching programmes to the front.
#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

namespace kr::destekler {
class Destekler;
}

namespace kr::pencere {

class DestekRehberi : public QWidget {
    Q_OBJECT
public:
    // `ds` none: the catalogue could not be read and the page says so. `bugun` none: today.
    explicit DestekRehberi(const destekler::Destekler* ds, std::optional<QDate> bugun = std::nullopt,
                           QWidget* ust = nullptr);
    ~DestekRehberi() override;

    const destekler::Destekler* ds = nullptr;
    std::optional<QDate> bugun;
};

}  // namespace kr::pencere
