#include "kr/pencere/bilesen/saran_kutu.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace p = kr::pencere;

namespace {

const QString UZUN = QStringLiteral(
    "Patent ya da tasarım başvurusu yapmadan önce fikrinizi herkese açık paylaşmayın; "
    "sunum, fuar ve sosyal medya da paylaşma sayılır");

TEST(SaranKutu, UzunMetinDarlanincaSatirlaraBolunur)
{
    p::SaranKutu kutu(UZUN);
    QCheckBox duz(UZUN);
    const int tek_satir = kutu.heightForWidth(kutu.sizeHint().width());
    // Wide enough for the whole text it is one line, as a plain check box.
    EXPECT_GE(kutu.sizeHint().width(), duz.sizeHint().width() - 8);
    EXPECT_LT(kutu.minimumSizeHint().width(), kutu.sizeHint().width() / 3);
    EXPECT_GT(kutu.heightForWidth(kutu.minimumSizeHint().width()), 4 * tek_satir);
    EXPECT_EQ(kutu.minimumSizeHint().height(), tek_satir);
    // The longest word is never cut.
    EXPECT_GE(kutu.minimumSizeHint().width(), kutu.fontMetrics().horizontalAdvance(QStringLiteral("başvurusu")));
}

TEST(SaranKutu, DarBirYerdeUzunlugunaGoreYukselirVeHerSatiriTiklanir)
{
    QWidget ust;
    auto* duzen = new QVBoxLayout(&ust);
    auto* kutu = new p::SaranKutu(UZUN);
    duzen->addWidget(kutu);
    duzen->addStretch(1);
    ust.resize(220, 400);
    ust.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ust));
    EXPECT_LE(kutu->width(), 220);
    EXPECT_GE(kutu->height(), kutu->heightForWidth(kutu->width()));
    EXPECT_GT(kutu->height(), 3 * kutu->minimumSizeHint().height());

    QSignalSpy degisti(kutu, &QCheckBox::toggled);
    // A click on the last line, far from the box, toggles it as a click on the box does.
    QTest::mouseClick(kutu, Qt::LeftButton, {}, QPoint(kutu->width() / 2, kutu->height() - 3));
    EXPECT_TRUE(kutu->isChecked());
    QTest::keyClick(kutu, Qt::Key_Space);
    EXPECT_FALSE(kutu->isChecked());
    EXPECT_EQ(degisti.count(), 2);
}

}  // namespace
