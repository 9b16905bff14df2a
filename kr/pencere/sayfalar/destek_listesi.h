// The support guide's card view: one rich-text area holding every programme card, so that
// long paragraphs wrap with the view. It follows no link itself (the page routes them) and
// shows only one tooltip: the catalogue's explanation of a status under the mouse. It does
// not scroll: it is as tall as its cards at its width, and the page around it scrolls.
#pragma once

#include <QString>
#include <QTextBrowser>

#include <optional>

namespace kr::destekler {
class Destekler;
}

namespace kr::pencere {

class DestekListesi : public QTextBrowser {
    Q_OBJECT
public:
    explicit DestekListesi(const destekler::Destekler* ds, QWidget* ust = nullptr);

    // The source of the status explanations; none shows no status tooltip.
    const destekler::Destekler* ds = nullptr;

    // As tall as the cards at the present width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Asks the layout for the cards' height once it changed (new cards, another width).
    void boyu_uydur();
    // Where the anchor named `ad` stands, from the view's top; none when no card holds it.
    std::optional<int> capa_yuksekligi(const QString& ad) const;

protected:
    // Every tooltip event ends here: a status link ("durum:<code>") shows the explanation of
    // that status, anything else hides a tooltip still on show.
    bool viewportEvent(QEvent* olay) override;
    // The wheel is the page's, which scrolls (Ctrl with it still zooms the cards).
    void wheelEvent(QWheelEvent* olay) override;
    // Another width lays the cards out again: their height follows at once.
    void resizeEvent(QResizeEvent* olay) override;

private:
    int _yukseklik() const;
    int _bildirilen = -1;
};

}  // namespace kr::pencere
