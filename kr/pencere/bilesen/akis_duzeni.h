// A layout that places its items left to right and goes on to a new line where the next
// one would not fit: the idea card's stage buttons. Seven stages are wider than the card at
// the window's own size; as one unbroken row they would widen the whole card past its view
// and push the number and unit boxes out of sight.
#pragma once

#include <QLayout>
#include <QList>

namespace kr::pencere {

class AkisDuzeni : public QLayout {
public:
    explicit AkisDuzeni(int aralik);
    ~AkisDuzeni() override;

    void addItem(QLayoutItem* oge) override;
    int count() const override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int genislik) const override;
    void setGeometry(const QRect& alan) override;
    // One line as wide as every item together; the narrowest is the widest item.
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    // Places the items left to right, breaking to a new line where the next would not fit;
    // returns the height used.
    int yerlestir(const QRect& alan, bool uygula) const;

    QList<QLayoutItem*> _ogeler;
    int _aralik;
};

}  // namespace kr::pencere
