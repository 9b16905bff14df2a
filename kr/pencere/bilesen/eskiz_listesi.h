// The sketch list: a row of thumbnails with their names. Image files dragged onto it are
// handed to its owner through `birakildi`; a double click opens the image with the
// desktop's default program. It never adds, copies or removes files itself.
#pragma once

#include <QList>
#include <QListWidget>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace kr::pencere {

class EskizListesi : public QListWidget {
    Q_OBJECT
public:
    explicit EskizListesi(QWidget* ust = nullptr);

    // Replaces the content with one item per (path, name to show), in order. The same list
    // again, whose files all have the size and modification time they had when their
    // thumbnails were made, keeps the items as they are (and the selection and the scroll).
    void doldur(const QList<QPair<QString, QString>>& yollar_adlar);

signals:
    // The local image files of one accepted drop, in the order of the dragged data.
    void birakildi(const QStringList& yollar);

protected:
    void dragEnterEvent(QDragEnterEvent* olay) override;
    void dragMoveEvent(QDragMoveEvent* olay) override;
    void dropEvent(QDropEvent* olay) override;

private:
    // What a sketch file was when its thumbnail was made.
    struct Damga {
        bool var = false;
        qint64 boy = 0;
        qint64 degisme = 0;  // milliseconds since the epoch
        bool operator==(const Damga&) const = default;
    };
    static Damga _damga(const QString& yol);

    // One per item, in item order.
    std::vector<Damga> _damgalar;
};

}  // namespace kr::pencere
