// The sketch list: a row of thumbnails with their names. Image files dragged onto it are
// handed to its owner through `birakildi`; a double click opens the image with the
// desktop's default program. It never adds, copies or removes files itself.
// The thumbnails are made off the GUI thread, at the size they are shown, and only for the
// files that changed since theirs was made; the lists share what they made within the run.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <vector>

class QImage;

namespace kr::pencere {

// How much memory the thumbnails kept for the next showing take at most, all lists together:
// about two hundred photos' at a screen scale of 1.5.
inline constexpr qint64 KUCUK_RESIM_BELLEGI = 32 * 1024 * 1024;
// How many thumbnails one list makes at once, each on a thread of its pool.
inline constexpr int ESZAMANLI_KUCUK_RESIM = 2;
// How long after its items are made a list starts making their thumbnails: time enough for
// the window to lay out and paint them.
inline constexpr int KUCUK_RESIM_BEKLEMESI_MS = 25;

class EskizListesi : public QListWidget {
    Q_OBJECT
public:
    explicit EskizListesi(QWidget* ust = nullptr);
    // Waits for the thumbnails being made (a few milliseconds each) and drops the others.
    ~EskizListesi() override;

    // Replaces the content with one item per (path, name to show), in order, at once: a
    // thumbnail kept from before when its file has the size and modification time it had then,
    // else a plain square of the list's background until the thumbnail is made (a picture that
    // cannot be made stays a grey square). The same list again, whose files all have the size and
    // modification time they had when the list was filled, keeps the items as they are (and the
    // selection and the scroll).
    void doldur(const QList<QPair<QString, QString>>& yollar_adlar);
    // Adds one item at the end as `doldur` makes it, the others left as they are: a sketch just
    // added. `doldur` with the list that results keeps the items.
    void ekle(const QString& yol, const QString& ad);
    // True while a thumbnail of an item is still being made; `resimler_hazir` comes when the last
    // one is in.
    bool resim_bekliyor() const;

    // Forgets the thumbnails the lists keep for the next showing (the tests).
    static void onbellegi_bosalt();

signals:
    // The local image files of one accepted drop, in the order of the dragged data.
    void birakildi(const QStringList& yollar);
    // Every item's thumbnail is in (or its grey square, when it could not be made).
    void resimler_hazir();

protected:
    void timerEvent(QTimerEvent* olay) override;
    void paintEvent(QPaintEvent* olay) override;
    void focusInEvent(QFocusEvent* olay) override;
    void focusOutEvent(QFocusEvent* olay) override;
    void dragEnterEvent(QDragEnterEvent* olay) override;
    void dragMoveEvent(QDragMoveEvent* olay) override;
    void dropEvent(QDropEvent* olay) override;

private:
    // What a sketch file was when its thumbnail was made.
    struct Damga {
        bool var = false;
        bool duz = false;  // a regular file (or a link to one): the only kind read
        qint64 boy = 0;
        qint64 degisme = 0;  // milliseconds since the epoch
        bool operator==(const Damga&) const = default;
    };
    static Damga _damga(const QString& yol);
    // One per item, in item order: its file's stamp and whether its thumbnail is still to come.
    struct Oge {
        Damga damga;
        bool bekliyor = false;
    };
    // A thumbnail to make: the file, what it was when asked, and the side of the square it fits
    // in, in device pixels.
    struct Is {
        QString yol;
        Damga damga;
        int kenar = 0;
        bool operator==(const Is&) const = default;
    };

    QListWidgetItem* _oge_yap(const QString& yol, const QString& ad, Oge& oge);
    // The side of the thumbnails' square in device pixels, at the screen's scale.
    int _kenar() const;
    // The plain square shown until a thumbnail is made, and the grey one of a picture that
    // cannot be made, at the current scale.
    const QIcon& _yer_tutucu();
    const QIcon& _gri();
    void _simgeleri_olcule();
    // Starts what waits while fewer than ESZAMANLI_KUCUK_RESIM run.
    void _yurut();
    // The same a moment later: the showing the new items belong to (its layout, its paint)
    // has the processor first.
    void _yurutmeyi_iste();
    QBasicTimer _baslatma;
    // A thumbnail made (null: it could not be), on the GUI thread.
    void _geldi(const Is& is, const QImage& resim);
    // The thumbnails kept for the next showing, shared by the lists (GUI thread only).
    struct Onbellek;
    static Onbellek& _onbellek();

    std::vector<Oge> _ogeler;
    int _kenari = 0;  // the side the items were made at
    std::deque<Is> _sira;
    std::vector<Is> _calisan;
    QIcon _yer_tutucusu, _grisi;
    int _simge_kenari = 0;  // the side the two squares were made at
    QColor _zemin;          // the background the first was made in
    // Last: destroyed first, once the destructor has waited for it.
    QThreadPool _havuz;
};

}  // namespace kr::pencere
