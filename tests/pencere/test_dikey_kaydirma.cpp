#include "kr/pencere/bilesen/dikey_kaydirma.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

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

// Tab from the button before the area goes to the first box inside it: the area takes a stop
// of its own only while nothing inside can take one (then the keyboard scrolls it from there).
// What is hidden or switched off inside counts as nothing, also once the area shows.
TEST(DikeyKaydirma, SekmeDuragiIcindekilereBirakilir)
{
    struct Durum {
        const char* ne;
        std::function<void(QLineEdit*, QGroupBox*)> hazirla;  // before the window shows
        std::function<void(QLineEdit*, QGroupBox*)> sonra;    // after it shows
        bool alan_durak;
    };
    const auto hic = [](QLineEdit*, QGroupBox*) {};
    const Durum durumlar[] = {
        {"kutu", hic, hic, false},
        {"yalnız yazı", [](QLineEdit* k, QGroupBox*) { delete k; }, hic, true},
        {"gizli kutu", [](QLineEdit* k, QGroupBox*) { k->hide(); }, hic, true},
        {"kapalı kutu", [](QLineEdit* k, QGroupBox*) { k->setEnabled(false); }, hic, true},
        {"gizli kutunun içi", [](QLineEdit*, QGroupBox* g) { g->hide(); }, hic, true},
        {"sonradan gizlenen", hic, [](QLineEdit*, QGroupBox* g) { g->hide(); }, true},
        {"sonradan açılan", [](QLineEdit*, QGroupBox* g) { g->hide(); }, [](QLineEdit*, QGroupBox* g) { g->show(); },
         false},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ne);
        QWidget pencere;
        auto* duzen = new QVBoxLayout(&pencere);
        auto* once = new QPushButton(QStringLiteral("önce"));
        duzen->addWidget(once);
        auto* alan = new p::DikeyKaydirma;
        duzen->addWidget(alan);
        auto* icerik = new QWidget;
        auto* id = new QVBoxLayout(icerik);
        id->addWidget(new QLabel(QStringLiteral("yazı")));
        auto* grup = new QGroupBox(QStringLiteral("grup"));
        auto* kutu = new QLineEdit;
        (new QVBoxLayout(grup))->addWidget(kutu);
        id->addWidget(grup);
        alan->setWidget(icerik);
        auto* sonraki = new QPushButton(QStringLiteral("sonra"));
        duzen->addWidget(sonraki);
        d.hazirla(kutu, grup);
        pencere.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pencere));
        d.sonra(kutu, grup);
        QApplication::processEvents();
        once->setFocus(Qt::TabFocusReason);
        QTest::keyClick(once, Qt::Key_Tab);
        QWidget* ilk_durak = d.alan_durak ? static_cast<QWidget*>(alan) : static_cast<QWidget*>(kutu);
        EXPECT_EQ(QApplication::focusWidget(), ilk_durak);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), sonraki);
        QTest::keyClick(sonraki, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), ilk_durak);
    }
}

// Tab onto a tall text box at the view's lower edge, from a stop above it in the area or from
// the one below it: the whole box comes into view, not only the line of its text cursor.
TEST(DikeyKaydirma, SekmeyleGelinenUzunKutuButunGorunur)
{
    for (const bool geri : {false, true}) {
        SCOPED_TRACE(geri ? "Shift+Tab" : "Tab");
        QWidget pencere;
        auto* duzen = new QVBoxLayout(&pencere);
        auto* alan = new p::DikeyKaydirma;
        alan->setFixedHeight(240);
        duzen->addWidget(alan);
        auto* icerik = new QWidget;
        auto* id = new QVBoxLayout(icerik);
        auto* ust = new QLineEdit;
        id->addWidget(ust);
        auto* bosluk = new QWidget;
        bosluk->setFixedHeight(geri ? 400 : 150);
        id->addWidget(bosluk);
        auto* kutu = new QPlainTextEdit;
        kutu->setFixedHeight(120);
        id->addWidget(kutu);
        QLineEdit* alt = nullptr;
        if (geri) {
            auto* alt_bosluk = new QWidget;
            alt_bosluk->setFixedHeight(400);
            id->addWidget(alt_bosluk);
            id->addWidget(alt = new QLineEdit);
        }
        alan->setWidget(icerik);
        pencere.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pencere));
        QWidget* baslangic = geri ? static_cast<QWidget*>(alt) : ust;
        baslangic->setFocus(Qt::OtherFocusReason);
        alan->ensureWidgetVisible(baslangic);
        QApplication::processEvents();
        kutu->setTabChangesFocus(true);
        QTest::keyClick(baslangic, Qt::Key_Tab, geri ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), kutu);
        const QRect gorunen(QPoint(0, 0), alan->viewport()->size());
        const QRect yer(kutu->mapTo(alan->viewport(), QPoint(0, 0)), kutu->size());
        EXPECT_TRUE(gorunen.contains(yer)) << yer.top() << ".." << yer.bottom() << " / " << gorunen.bottom();
    }
}

// What the area shows beside its viewport (a strip in the viewport's margin) is one of its
// children in the accessibility tree, after the viewport, as a screen reader walks it; a
// hidden one is not.
TEST(DikeyKaydirma, YanindakilerErisimAgacinda)
{
    Pencere p;
    auto* serit = new QLabel(QStringLiteral("Kaydedildi 12:34"), p.alan);
    auto* gizli = new QLabel(QStringLiteral("gizli"), p.alan);
    gizli->hide();
    p.pencere.resize(300, 200);
    p.pencere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.pencere));
    QAccessibleInterface* alan = QAccessible::queryAccessibleInterface(p.alan);
    ASSERT_NE(alan, nullptr);
    QList<QObject*> cocuklar;
    for (int i = 0; i < alan->childCount(); ++i) {
        QAccessibleInterface* c = alan->child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->parent(), alan);
        EXPECT_EQ(alan->indexOfChild(c), i);
        cocuklar << c->object();
    }
    ASSERT_FALSE(cocuklar.isEmpty());
    EXPECT_EQ(cocuklar.front(), p.alan->viewport());
    EXPECT_TRUE(cocuklar.contains(serit));
    EXPECT_FALSE(cocuklar.contains(gizli));
    // The bar shows (30 lines do not fit): it is listed as Qt lists it, by its holder.
    EXPECT_TRUE(cocuklar.contains(p.alan->verticalScrollBar()->parentWidget()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(serit)->text(QAccessible::Name), "Kaydedildi 12:34");
}

}  // namespace
