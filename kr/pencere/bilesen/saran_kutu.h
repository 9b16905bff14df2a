// A check box whose text wraps onto further lines, so that a long item narrows with the card
// instead of widening it past its view. Otherwise a plain QCheckBox (text, state, signals).
#pragma once

#include <QCheckBox>

namespace kr::pencere {

class SaranKutu : public QCheckBox {
    Q_OBJECT
public:
    explicit SaranKutu(const QString& metin, QWidget* ust = nullptr);

    QSize sizeHint() const override;
    // As wide as the box, its spacing and the longest word; one line high.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int genislik) const override;

protected:
    void paintEvent(QPaintEvent* olay) override;
    // The whole widget, every line of the text included, toggles the box.
    bool hitButton(const QPoint& nokta) const override;

private:
    // From the left edge to the text: the box and the space after it.
    int _girinti() const;
    int _ilk_satir() const;
};

}  // namespace kr::pencere
