// The support guide's card view: one rich-text area holding every programme card, so that
// long paragraphs wrap with the view. It follows no link itself (the page routes them) and
// shows only one tooltip: the catalogue's explanation of a status under the mouse.
#pragma once

#include <QTextBrowser>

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

protected:
    // Every tooltip event ends here: a status link ("durum:<code>") shows the explanation of
    // that status, anything else hides a tooltip still on show.
    bool viewportEvent(QEvent* olay) override;
};

}  // namespace kr::pencere
