/*
 * Checks the sketch list widget through real Qt objects: its view settings, the thumbnails it
 * makes, what a double click opens and which dropped files it takes. Pictures are written to a
 * temporary folder, and drag events are built by hand and sent to the viewport, so no mouse or
 * window is needed. The drop helper reports acceptance and emitted paths together, and the drop
 * test compares both.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "kr/pencere/eskiz_listesi.h"
#include "kr/pencere/stil.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;

namespace {

QString resim_yaz(const sinama::GeciciKlasor& k, const QString& ad, QSize boyut)
{
    QImage r(boyut, QImage::Format_RGB32);
    r.fill(Qt::blue);
    const QString yol = k.dosya(ad);
    r.save(yol);
    return yol;
}

// What a drag or drop of these URLs does to the list: (accepted, emitted paths).
std::pair<bool, QList<QStringList>> surukle_birak(p::EskizListesi& liste, const QList<QUrl>& adresler)
{
    QMimeData mime;
    mime.setUrls(adresler);
    QSignalSpy birakilan(&liste, &p::EskizListesi::birakildi);
    QDragEnterEvent giris(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Ignored before sending, so an accepted state afterwards can only come from the list's own
    // handling; the move and drop events get the same start.
    giris.ignore();
    QApplication::sendEvent(liste.viewport(), &giris);
    QDragMoveEvent hareket(QPoint(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    hareket.ignore();
    QApplication::sendEvent(liste.viewport(), &hareket);
    EXPECT_EQ(giris.isAccepted(), hareket.isAccepted());
    QDropEvent birak(QPointF(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    birak.ignore();
    QApplication::sendEvent(liste.viewport(), &birak);
    EXPECT_EQ(birak.isAccepted(), giris.isAccepted());
    QList<QStringList> yayilan;
    for (const auto& s : birakilan) yayilan << s.at(0).toStringList();
    // Holds only if the caller passes a list that was never filled.
    EXPECT_EQ(liste.count(), 0);  // a drop never inserts items by itself
    return {giris.isAccepted(), yayilan};
}

}  // namespace

TEST(EskizListesi, Ayarlar)
{
    p::EskizListesi l;
    EXPECT_EQ(l.viewMode(), QListView::IconMode);
    EXPECT_EQ(l.iconSize(), QSize(150, 150));
    EXPECT_EQ(l.movement(), QListView::Static);
    EXPECT_EQ(l.resizeMode(), QListView::Adjust);
    EXPECT_EQ(l.spacing(), 6);
    EXPECT_EQ(l.minimumHeight(), 200);
    EXPECT_TRUE(l.acceptDrops());
    EXPECT_TRUE(l.viewport()->acceptDrops());
    EXPECT_EQ(l.dragDropMode(), QAbstractItemView::DropOnly);
}

TEST(EskizListesi, DoldurKucukResimlerVeYerTutucu)
{
    sinama::GeciciKlasor k;
    const QString genis = resim_yaz(k, "genis.png", {600, 300});
    const QString kucuk = resim_yaz(k, "kucuk.png", {40, 40});
    const QString bozuk = k.dosya("bozuk.png");
    sinama::yaz(bozuk, "resim değil");
    p::EskizListesi l;
    l.doldur({{genis, "genis.png"}, {kucuk, "kroki.png"}, {bozuk, "bozuk.png"}, {k.dosya("yok.jpg"), "yok.jpg"}});
    ASSERT_EQ(l.count(), 4);
    const auto boyut = [&](int i) { return l.item(i)->icon().pixmap(QSize(150, 150)).size(); };
    // 600x300 scaled by 0.25 to fit 150x150 keeps its shape and gives 150x75.
    EXPECT_EQ(boyut(0), QSize(150, 75));
    // QIcon does not enlarge a pixmap on request, so the 40x40 picture must have been scaled up
    // before it went into the icon.
    EXPECT_EQ(boyut(1), QSize(150, 150));
    EXPECT_EQ(l.item(1)->text(), "kroki.png");
    EXPECT_EQ(l.item(1)->toolTip(), "kroki.png\nAçmak için çift tıklayın");
    EXPECT_EQ(l.item(1)->data(Qt::UserRole).toString(), kucuk);
    for (int i : {2, 3}) {
        EXPECT_EQ(boyut(i), QSize(150, 150));
        const QImage gri = l.item(i)->icon().pixmap(QSize(150, 150)).toImage();
        // An undecodable file and a missing one both get a full-size placeholder, recognised by
        // the colour of its centre pixel.
        EXPECT_EQ(gri.pixelColor(75, 75), QColor(p::CIZGI));
    }
    EXPECT_EQ(l.item(3)->data(Qt::UserRole).toString(), k.dosya("yok.jpg"));

    // A second fill replaces the first; an empty one empties the list.
    l.doldur({{kucuk, "bir"}});
    EXPECT_EQ(l.count(), 1);
    l.doldur({});
    EXPECT_EQ(l.count(), 0);
}

TEST(EskizListesi, CiftTiklamaMasaustuneGider)
{
    sinama::GeciciKlasor k;
    p::EskizListesi l;
    l.doldur({{k.dosya("yok.png"), "yok.png"}});
    sinama::AdresAlici alici;
    // Catches file addresses inside the test instead of starting a desktop program; it is unset
    // afterwards because the handler is global to the process.
    QDesktopServices::setUrlHandler("file", &alici, "ac");
    emit l.itemDoubleClicked(l.item(0));
    QDesktopServices::unsetUrlHandler("file");
    // The path goes out although no such file was created: the list leaves a missing file to the
    // opener.
    EXPECT_EQ(alici.adresler, QList<QUrl>{QUrl::fromLocalFile(k.dosya("yok.png"))});
}

TEST(EskizListesi, YalnizcaYerelResimlerBirakilir)
{
    p::EskizListesi l;
    const auto f = [](const char* y) { return QUrl::fromLocalFile(y); };
    {
        auto [kabul, yayilan] = surukle_birak(l, {f("/k/not.txt")});
        EXPECT_FALSE(kabul);
        EXPECT_TRUE(yayilan.isEmpty());
    }
    {
        auto [kabul, yayilan] = surukle_birak(l, {QUrl("https://site.tr/resim.png")});
        EXPECT_FALSE(kabul);
        EXPECT_TRUE(yayilan.isEmpty());
    }
    {
        auto [kabul, yayilan] =
            surukle_birak(l, {f("/k/not.txt"), f("/k/a.PNG"), QUrl("https://s.tr/b.png"), f("/k/c.jpeg")});
        EXPECT_TRUE(kabul);
        // One signal carries both local pictures in their dropped order; the text file and the web
        // address are left out, and the upper-case extension counts.
        EXPECT_EQ(yayilan, QList<QStringList>{QStringList({"/k/a.PNG", "/k/c.jpeg"})});
    }
}
