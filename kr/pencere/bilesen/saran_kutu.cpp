/*
 * Draws a check box with word-wrapped text and sizes it to match. The size hints and the painting
 * share the text's indent, the first row's height and one set of text flags, so the lines measured
 * are the lines drawn; a change to one side must reach the other. The layout passes a width to
 * heightForWidth, and sizeHint takes its own height from there too.
 */
#include "kr/pencere/bilesen/saran_kutu.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <climits>

#include "kr/metin.h"

namespace kr::pencere {

namespace {

// Mnemonics as QCheckBox shows them: "&&" is one "&".
constexpr int BICIM = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

SaranKutu::SaranKutu(const QString& metin, QWidget* ust) : QCheckBox(metin, ust)
{
    // QCheckBox's own policy never goes below the hinted width; Preferred lets a layout narrow the
    // box down to minimumSizeHint.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

int SaranKutu::_girinti() const
{
    QStyleOptionButton o;
    initStyleOption(&o);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, this);
}

int SaranKutu::_ilk_satir() const
{
    QStyleOptionButton o;
    initStyleOption(&o);
    return std::max(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight, &o, this));
}

QSize SaranKutu::sizeHint() const
{
    // The style sheet's font size reaches the widget when it is polished.
    ensurePolished();
    // In a rectangle this wide nothing wraps, so this is the width of the unwrapped text; the
    // extra pixel keeps it from wrapping at that width.
    const int w =
        _girinti() + fontMetrics().boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), BICIM, text()).width() + 1;
    return {w, heightForWidth(w)};
}

QSize SaranKutu::minimumSizeHint() const
{
    ensurePolished();
    int en_uzun = 0;
    for (const QString& s : metin::bosluklarla_bol(text()))
        en_uzun = std::max(en_uzun, fontMetrics().horizontalAdvance(s));
    return {_girinti() + en_uzun + 1, _ilk_satir()};
}

int SaranKutu::heightForWidth(int genislik) const
{
    ensurePolished();
    const int metin_genisligi = std::max(1, genislik - _girinti());
    // With a font height of 16 and an indicator of 20, two lines give 32 + 2 = 34, and one line
    // gives 18, raised to 20.
    const int h = fontMetrics().boundingRect(QRect(0, 0, metin_genisligi, INT_MAX / 2), BICIM, text()).height();
    // The box stands beside the first line; the text can be no shorter than it.
    return std::max(h + (_ilk_satir() - fontMetrics().height()) / 2, _ilk_satir());
}

void SaranKutu::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const int ilk = _ilk_satir();
    // The box beside the first line rather than in the middle of a tall text.
    QStyleOptionButton kutu = o;
    kutu.rect = QRect(0, 0, width(), ilk);
    kutu.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &kutu, this);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, kutu);
    // The text moves down by the same half difference that heightForWidth adds, which centres its
    // first line on a taller indicator.
    const QRect alan(_girinti(), (ilk - fontMetrics().height()) / 2, std::max(0, width() - _girinti()), height());
    p.drawItemText(alan, BICIM, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect odak;
        odak.initFrom(this);
        odak.rect = fontMetrics().boundingRect(alan, BICIM, text()).adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, odak);
    }
}

bool SaranKutu::hitButton(const QPoint& nokta) const
{
    return rect().contains(nokta);
}

}  // namespace kr::pencere
