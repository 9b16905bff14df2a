// The number box's check: digits written the Turkish way ("150.000", "2.499,90", "12,5"; a
// point that groups nothing is a decimal mark, "12.5"), at most nine integer and six decimal
// digits, grouping points not counted. How the separators read is the notebook's rule. And
// the box's text for a stored number.
#pragma once

#include <QString>
#include <QValidator>

#include "kr/json.h"
#include "kr/pencere/kayit/veri_metinleri.h"

namespace kr::pencere {

class SayiDogrulayici : public QValidator {
    Q_OBJECT
public:
    explicit SayiDogrulayici(QObject* ust = nullptr);

    // Acceptable for a whole number of that form; Intermediate for what typing can still
    // make one ("", "1.", "1.250.0", "2.499,"), so the box takes it key by key.
    State validate(QString& metin, int& konum) const override;
};

}  // namespace kr::pencere
