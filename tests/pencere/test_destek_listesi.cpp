#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include "kr/destekler.h"
#include "kr/pencere/sayfalar/destek_listesi.h"
#include "kr/pencere/stil.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;

namespace {

const kr::destekler::Destekler& katalog()
{
    static const kr::destekler::Destekler ds(sinama::fikstur("destek/rehber.json"));
    return ds;
}

// A tooltip event over `nokta` of the viewport, as Qt sends it when the mouse rests there;
// the view's answer.
bool ipucu_sor(p::DestekListesi& l, QPoint nokta)
{
    QHelpEvent olay(QEvent::ToolTip, nokta, l.viewport()->mapToGlobal(nokta));
    return QApplication::sendEvent(l.viewport(), &olay);
}

// Qt hides a tooltip after a short delay.
bool ipucu_gitti()
{
    return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000);
}

}  // namespace

TEST(DestekListesi, Ayarlar)
{
    p::DestekListesi l(&katalog());
    EXPECT_EQ(l.ds, &katalog());
    EXPECT_EQ(l.parent(), nullptr);
    EXPECT_FALSE(l.openLinks());
    EXPECT_FALSE(l.openExternalLinks());
    EXPECT_EQ(l.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(l.styleSheet(), "QTextBrowser { background: #F6F7F9; }");
    EXPECT_EQ(l.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(l.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(DestekListesi, IpucuYalnizcaDurumBaglantisinda)
{
    p::DestekListesi l(&katalog());
    l.resize(700, 300);
    l.setHtml(
        "<p><a href='durum:DOGRULANDI'>doğrulandı</a> düz metin <a href='durum:DOGRULANMADI'>açıklamasız</a></p>"
        "<p><a href='durum:O&#x27;K'>tırnaklı</a> <a href='#a1'>önce</a> <a href='https://ornek.gov.tr/'>resmî</a>"
        " <span title='başka ipucu'>başlıklı</span></p>");
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));

    const QPoint dogrulandi = sinama::baglanti_noktasi(l, "durum:DOGRULANDI");
    ASSERT_EQ(l.anchorAt(dogrulandi), "durum:DOGRULANDI");
    EXPECT_TRUE(ipucu_sor(l, dogrulandi));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Resmî kaynakla karşılaştırıldı.");

    // An apostrophe in a code survives the attribute's escaping (Qt keeps the entity).
    EXPECT_TRUE(ipucu_sor(l, sinama::baglanti_noktasi(l, "durum:O&#x27;K")));
    EXPECT_EQ(QToolTip::text(), "Tırnaklı durum.");

    // Every other place hides the tooltip still on show, and the view's own tooltips (a
    // title attribute) never appear.
    const QPoint duz = l.cursorRect(l.document()->find("düz metin")).center();
    const QPoint baslikli = l.cursorRect(l.document()->find("başlıklı")).center();
    for (const QPoint nokta : {sinama::baglanti_noktasi(l, "durum:DOGRULANMADI"), sinama::baglanti_noktasi(l, "#a1"),
                               sinama::baglanti_noktasi(l, "https://ornek.gov.tr/"), duz, baslikli}) {
        EXPECT_TRUE(ipucu_sor(l, dogrulandi));
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(ipucu_sor(l, nokta));
        EXPECT_TRUE(ipucu_gitti()) << nokta.x() << "," << nokta.y();
    }

    // Without a catalogue no status has an explanation.
    EXPECT_TRUE(ipucu_sor(l, dogrulandi));
    ASSERT_TRUE(QToolTip::isVisible());
    l.ds = nullptr;
    EXPECT_TRUE(ipucu_sor(l, dogrulandi));
    EXPECT_TRUE(ipucu_gitti());
}

TEST(DestekListesi, UzunKelimeGorunumuGenisletmez)
{
    p::DestekListesi l(&katalog());
    l.resize(300, 200);
    l.setHtml("<p>https://ornek.gov.tr/" + QString(200, 'a') + "</p>");
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    const QTextBlock blok = l.document()->firstBlock();
    ASSERT_NE(blok.layout(), nullptr);
    EXPECT_GT(blok.layout()->lineCount(), 1);
    EXPECT_LE(l.document()->size().width(), l.viewport()->width());
    EXPECT_FALSE(l.horizontalScrollBar()->isVisible());
}
