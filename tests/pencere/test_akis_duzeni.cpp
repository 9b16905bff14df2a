#include "kr/pencere/bilesen/akis_duzeni.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

namespace p = kr::pencere;

namespace {

// Items of fixed sizes in a flow with a gap of 4.
struct Akis {
    QWidget ust;
    p::AkisDuzeni* duzen = new p::AkisDuzeni(4);
    std::vector<QWidget*> ogeler;

    explicit Akis(const std::vector<QSize>& boylar)
    {
        ust.setLayout(duzen);
        for (const QSize& b : boylar) {
            auto* w = new QWidget;
            w->setFixedSize(b);
            duzen->addWidget(w);
            ogeler.push_back(w);
        }
    }
    void yerlestir(int genislik) { duzen->setGeometry(QRect(0, 0, genislik, duzen->heightForWidth(genislik))); }
};

// Given its own width the flow is one line; one pixel less puts the last item on a second.
TEST(AkisDuzeni, KendiGenisligindeTekSatir)
{
    Akis a({{90, 16}, {76, 34}, {83, 34}});
    const int genislik = a.duzen->sizeHint().width();
    EXPECT_EQ(genislik, 90 + 76 + 83 + 2 * 4);
    EXPECT_EQ(a.duzen->heightForWidth(genislik), 34);
    a.yerlestir(genislik);
    EXPECT_EQ(a.ogeler[2]->geometry(), QRect(174, 0, 83, 34));

    EXPECT_EQ(a.duzen->heightForWidth(genislik - 1), 34 + 4 + 34);
    a.yerlestir(genislik - 1);
    EXPECT_EQ(a.ogeler[2]->geometry(), QRect(0, 38, 83, 34));
    EXPECT_EQ(a.duzen->minimumSize(), QSize(90, 34));
}

// A lower item stands centred on its line, as a label beside buttons.
TEST(AkisDuzeni, SatirdakilerOrtalanir)
{
    Akis a({{90, 16}, {76, 34}, {60, 20}, {60, 30}});
    a.yerlestir(90 + 4 + 76 + 4 + 60);
    EXPECT_EQ(a.ogeler[0]->geometry(), QRect(0, 9, 90, 16));
    EXPECT_EQ(a.ogeler[1]->geometry(), QRect(94, 0, 76, 34));
    EXPECT_EQ(a.ogeler[2]->geometry(), QRect(174, 7, 60, 20));
    // The next line is as tall as its own tallest item.
    EXPECT_EQ(a.ogeler[3]->geometry(), QRect(0, 38, 60, 30));
}

}  // namespace
