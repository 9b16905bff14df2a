// A scroll area for content that scrolls up and down only: it is never narrower than its
// content's minimum width and the room of its vertical bar, so that the window's minimum
// width keeps every page's content whole and no sideways bar appears. With a height limit
// it is as tall as its content at its width, up to the limit, beyond which the rest scrolls.
// It takes a Tab stop of its own only while nothing inside it can take one, and lists for the
// accessibility clients whatever it shows beside its viewport.
#pragma once

#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace kr::pencere {

class DikeyKaydirma : public QScrollArea {
    Q_OBJECT
public:
    // With a resizable content widget and no frame, as every scrolled page has.
    explicit DikeyKaydirma(QWidget* ust = nullptr);
    ~DikeyKaydirma() override;

    // At most `en_fazla` pixels tall, and no taller than the content needs.
    void yuksekligi_sinirla(int en_fazla);
    std::optional<int> en_fazla_yukseklik() const { return _en_fazla; }

    // The content's minimum width with the vertical bar's and the frame's room; the height
    // of a few lines, since the rest scrolls (with a limit: the height it takes at its width).
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int genislik) const override;

protected:
    // Tab within the area: Qt scrolls a text box's cursor into view, not the box, so that a
    // tall box entered at the view's edge would show a strip of itself; its whole frame is
    // brought into view wherever it fits.
    bool focusNextPrevChild(bool sonraki) override;
    // A change of the content's layout may change its minimum width: the area's own minimum
    // follows it, and so does its Tab stop (see _duragi_ayarla).
    bool eventFilter(QObject* nesne, QEvent* olay) override;
    void resizeEvent(QResizeEvent* olay) override;
    void showEvent(QShowEvent* olay) override;

private:
    // Beside the content, whether the bar shows or not: the frame, the margins and the bar.
    int _yan_payi() const;
    // The area is a Tab stop only while its content holds none: a stop of its own before the
    // content's first one would show nothing (the focus is on no box and no button), and the
    // user would press Tab once more for nothing. With none inside, the stop is the keyboard's
    // way to scroll the content.
    void _duragi_ayarla();

    std::optional<int> _en_fazla;
    QMetaObject::Connection _odak;
};

// Makes `sayfa` a page that scrolls as one: its whole area a DikeyKaydirma (set in `kaydirma`)
// over a content widget in the page's background. Returns the content's layout.
QVBoxLayout* tek_parca_kaydir(QWidget* sayfa, DikeyKaydirma*& kaydirma);

}  // namespace kr::pencere
