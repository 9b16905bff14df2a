// A status line: a label whose every new text is also told to the accessibility clients, so
// that a screen reader says what the status line now says ("Kaydedildi", a wait, a failure)
// wherever the user's focus is.
#pragma once

#include <QLabel>
#include <QString>

namespace kr::pencere {

class DurumSatiri : public QLabel {
    Q_OBJECT
public:
    explicit DurumSatiri(QWidget* ust = nullptr);

    // QLabel's own, and the new text told. They hide QLabel's: the status line is set through
    // this type, since a text set through QLabel alone reaches a screen reader on AT-SPI (as
    // a name change) but not on Windows.
    void setText(const QString& metin);
    void clear();

private:
    void _duyur();
};

}  // namespace kr::pencere
