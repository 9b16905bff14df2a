#include "kr/pencere/bilesen/dikey_kaydirma.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace p = kr::pencere;

namespace {

// A window holding the area, which holds a one-line label.
struct Pencere {
    QWidget pencere;
    p::DikeyKaydirma* alan = new p::DikeyKaydirma;
    QLabel* yazi = new QLabel(QStringLiteral("kısa"));

    Pencere()
    {
        auto* duzen = new QVBoxLayout(&pencere);
        duzen->setContentsMargins(0, 0, 0, 0);
        duzen->addWidget(alan);
        auto* icerik = new QWidget;
        auto* d = new QVBoxLayout(icerik);
        d->addWidget(yazi);
        for (int i = 0; i < 30; ++i) d->addWidget(new QLabel(QStringLiteral("satır")));
        alan->setWidget(icerik);
    }
};

// The window cannot get narrower than the content, also after the content grew: at its
// smallest it shows the content whole, scrolled only up and down.
TEST(DikeyKaydirma, PencereIcerigindenDarOlmaz)
{
    Pencere p;
    p.pencere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.pencere));
    EXPECT_FALSE(p.alan->horizontalScrollBar()->isVisible());

    p.yazi->setText(QString(60, QLatin1Char('m')));
    QApplication::processEvents();
    QApplication::processEvents();
    const int icerik = p.alan->widget()->minimumSizeHint().width();
    EXPECT_GE(p.alan->minimumSizeHint().width(), icerik + p.alan->verticalScrollBar()->sizeHint().width());
    EXPECT_GE(p.pencere.minimumSizeHint().width(), p.alan->minimumSizeHint().width());

    p.pencere.resize(p.pencere.minimumSizeHint().width(), 200);
    QApplication::processEvents();
    EXPECT_TRUE(p.alan->verticalScrollBar()->isVisible());
    EXPECT_FALSE(p.alan->horizontalScrollBar()->isVisible());
    EXPECT_LE(p.yazi->mapTo(p.alan->viewport(), QPoint(p.yazi->width(), 0)).x(), p.alan->viewport()->width());
    EXPECT_GE(p.alan->viewport()->width(), p.yazi->sizeHint().width());
}

// With a height limit the area is as tall as its content at its width, never taller than
// the limit; content beyond it scrolls. A wrapped text is taller in a narrower area.
TEST(DikeyKaydirma, SinirliYukseklikIcerigeGore)
{
    struct Durum {
        int satir;     // fixed rows of 30 px in the content
        int genislik;  // the window's width
        bool kayar;    // whether the limit cuts the content
    };
    for (const Durum d : {Durum{2, 400, false}, Durum{4, 400, false}, Durum{12, 400, true}}) {
        QWidget pencere;
        auto* duzen = new QVBoxLayout(&pencere);
        duzen->setContentsMargins(0, 0, 0, 0);
        duzen->setSpacing(0);
        auto* alan = new p::DikeyKaydirma;
        alan->yuksekligi_sinirla(200);
        auto* icerik = new QWidget;
        auto* id = new QVBoxLayout(icerik);
        id->setContentsMargins(0, 0, 0, 0);
        id->setSpacing(0);
        for (int i = 0; i < d.satir; ++i) {
            auto* s = new QWidget;
            s->setFixedHeight(30);
            id->addWidget(s);
        }
        alan->setWidget(icerik);
        duzen->addWidget(alan);
        auto* alt = new QWidget;
        duzen->addWidget(alt, 1);
        pencere.resize(d.genislik, 600);
        pencere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere));
        QApplication::processEvents();
        EXPECT_EQ(alan->height(), d.kayar ? 200 : 30 * d.satir) << d.satir;
        EXPECT_EQ(alan->verticalScrollBar()->maximum() > 0, d.kayar) << d.satir;
        // The rest of the window goes to what stands below.
        EXPECT_EQ(alt->height(), 600 - alan->height()) << d.satir;
    }

    QWidget pencere;
    auto* duzen = new QVBoxLayout(&pencere);
    auto* alan = new p::DikeyKaydirma;
    alan->yuksekligi_sinirla(200);
    auto* yazi = new QLabel(QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on ").repeated(4));
    yazi->setWordWrap(true);
    auto* icerik = new QWidget;
    (new QVBoxLayout(icerik))->addWidget(yazi);
    alan->setWidget(icerik);
    duzen->addWidget(alan);
    duzen->addStretch(1);
    pencere.resize(900, 600);
    pencere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere));
    QApplication::processEvents();
    const int genis = alan->height();
    pencere.resize(300, 600);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(alan->height(), genis);
    EXPECT_LE(alan->height(), 200);
    EXPECT_GE(alan->viewport()->height(), yazi->heightForWidth(yazi->width()));
}

}  // namespace
