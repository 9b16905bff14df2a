#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "kr/defter.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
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
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    ASSERT_EQ(l.count(), 4);
    const auto boyut = [&](int i) { return l.item(i)->icon().pixmap(QSize(150, 150)).size(); };
    EXPECT_EQ(boyut(0), QSize(150, 75));
    EXPECT_EQ(boyut(1), QSize(150, 150));
    EXPECT_EQ(l.item(1)->text(), "kroki.png");
    EXPECT_EQ(l.item(1)->toolTip(), "kroki.png\nAçmak için çift tıklayın");
    EXPECT_EQ(l.item(1)->data(Qt::UserRole).toString(), kucuk);
    for (int i : {2, 3}) {
        EXPECT_EQ(boyut(i), QSize(150, 150));
        const QImage gri = l.item(i)->icon().pixmap(QSize(150, 150)).toImage();
        EXPECT_EQ(gri.pixelColor(75, 75), QColor(p::CIZGI));
    }
    EXPECT_EQ(l.item(3)->data(Qt::UserRole).toString(), k.dosya("yok.jpg"));

    // A second fill replaces the first; an empty one empties the list.
    l.doldur({{kucuk, "bir"}});
    EXPECT_EQ(l.count(), 1);
    l.doldur({});
    EXPECT_EQ(l.count(), 0);
}

// The same sketches again keep their items, the selection with them, while no file changed
// since its thumbnail was made; a file written anew, one come into its place, another name
// or another list make the items again.
TEST(EskizListesi, AyniEskizlerOlduguGibiKalir)
{
    sinama::GeciciKlasor k;
    const QString bir = resim_yaz(k, "bir.png", {600, 300});
    const QString iki = resim_yaz(k, "iki.png", {40, 40});
    const QString yok = k.dosya("yok.png");
    const QList<QPair<QString, QString>> liste{{bir, "bir"}, {iki, "iki"}, {yok, "yok"}};
    p::EskizListesi l;
    const auto isaretle = [&] {
        for (int i = 0; i < l.count(); ++i) l.item(i)->setData(Qt::UserRole + 7, i);
    };
    // Which items are the ones marked before (their row there), -1 for a new one.
    const auto eskiler = [&] {
        QList<int> s;
        for (int i = 0; i < l.count(); ++i) {
            const QVariant v = l.item(i)->data(Qt::UserRole + 7);
            s << (v.isValid() ? v.toInt() : -1);
        }
        return s;
    };
    const auto boyut = [&](int i) { return l.item(i)->icon().pixmap(QSize(150, 150)).size(); };
    l.doldur(liste);
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    isaretle();
    l.setCurrentRow(1);
    l.doldur(liste);
    EXPECT_EQ(eskiler(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(l.currentRow(), 1);

    // The first file written anew (another picture, another time): made again.
    const QDateTime once = QFileInfo(bir).lastModified();
    resim_yaz(k, "bir.png", {300, 600});
    QFile dosya(bir);
    ASSERT_TRUE(dosya.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dosya.setFileTime(once.addSecs(5), QFileDevice::FileModificationTime));
    dosya.close();
    l.doldur(liste);
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    EXPECT_EQ(eskiler(), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(boyut(0), QSize(75, 150));
    EXPECT_EQ(l.item(0)->data(Qt::UserRole).toString(), bir);

    // The same size, only the time changed: made again too.
    isaretle();
    ASSERT_TRUE(dosya.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dosya.setFileTime(once.addSecs(10), QFileDevice::FileModificationTime));
    dosya.close();
    l.doldur(liste);
    EXPECT_EQ(eskiler(), (QList<int>{-1, -1, -1}));

    // A missing file come into its place: its picture instead of the grey one.
    isaretle();
    EXPECT_EQ(l.item(2)->icon().pixmap(QSize(150, 150)).toImage().pixelColor(75, 75), QColor(p::CIZGI));
    resim_yaz(k, "yok.png", {40, 40});
    l.doldur(liste);
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    EXPECT_EQ(eskiler(), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(l.item(2)->icon().pixmap(QSize(150, 150)).toImage().pixelColor(75, 75), QColor(Qt::blue));

    // Another name, another order, one more or one less: a new list.
    for (const auto& baska : {QList<QPair<QString, QString>>{{bir, "bir"}, {iki, "başka"}, {yok, "yok"}},
                              QList<QPair<QString, QString>>{{iki, "iki"}, {bir, "bir"}, {yok, "yok"}},
                              QList<QPair<QString, QString>>{{bir, "bir"}, {iki, "iki"}}, liste}) {
        isaretle();
        l.doldur(baska);
        ASSERT_EQ(l.count(), baska.size());
        EXPECT_EQ(eskiler(), QList<int>(baska.size(), -1));
        for (int i = 0; i < l.count(); ++i) {
            EXPECT_EQ(l.item(i)->text(), baska[i].second);
            EXPECT_EQ(l.item(i)->data(Qt::UserRole).toString(), baska[i].first);
        }
    }
}

// One sketch added: its item comes at the end, its thumbnail made alone; the others stay as
// they were, and filling the list with the sketches it now shows keeps them all.
TEST(EskizListesi, EklenenTekOgeDigerleriniBozmaz)
{
    sinama::GeciciKlasor k;
    const QString bir = resim_yaz(k, "bir.png", {600, 300});
    const QString iki = resim_yaz(k, "iki.png", {40, 40});
    p::EskizListesi l;
    l.doldur({{bir, "bir"}});
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    l.item(0)->setData(Qt::UserRole + 7, "ilk");
    l.setCurrentRow(0);
    l.ekle(iki, "iki");
    ASSERT_EQ(l.count(), 2);
    EXPECT_EQ(l.item(1)->text(), "iki");
    EXPECT_EQ(l.item(1)->data(Qt::UserRole).toString(), iki);
    EXPECT_EQ(l.item(1)->toolTip(), "iki\nAçmak için çift tıklayın");
    EXPECT_EQ(sinama::kucuk_resimler(l), (QStringList{"150x75 #0000ff", "yer"}));
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    EXPECT_EQ(sinama::kucuk_resimler(l), (QStringList{"150x75 #0000ff", "150x150 #0000ff"}));
    l.doldur({{bir, "bir"}, {iki, "iki"}});
    EXPECT_EQ(l.item(0)->data(Qt::UserRole + 7).toString(), "ilk");
    EXPECT_EQ(l.currentRow(), 0);
    // A missing one is grey at once: there is nothing to read.
    l.ekle(k.dosya("yok.png"), "yok");
    EXPECT_EQ(sinama::kucuk_resim(l, 2), "gri");
    EXPECT_FALSE(l.resim_bekliyor());
}

// The thumbnails kept for the next showing stay within their bound, all lists together: the
// ones made first go once the later ones would pass it; the others show again at once.
TEST(EskizListesi, SaklananKucukResimlerSiniriAsmaz)
{
    p::EskizListesi::onbellegi_bosalt();
    sinama::GeciciKlasor k;
    QList<QPair<QString, QString>> ilk, son;
    const int fazla = 8;
    {
        p::EskizListesi a, b;
        // A thumbnail of a small square picture fills the list's square in 32-bit pixels.
        const int kenar = qCeil(p::KUCUK_RESIM * a.devicePixelRatioF());
        const qint64 bir = QImage(kenar, kenar, QImage::Format_RGB32).sizeInBytes();
        const int sigan = static_cast<int>(p::KUCUK_RESIM_BELLEGI / bir);
        for (int i = 0; i < sigan + fazla; ++i) {
            const QString ad = QStringLiteral("%1.png").arg(i);
            (i % 2 ? son : ilk).append({resim_yaz(k, ad, {8, 8}), ad});
        }
        a.doldur(ilk);
        ASSERT_TRUE(sinama::resimleri_bekle(a));
        b.doldur(son);
        ASSERT_TRUE(sinama::resimleri_bekle(b));
        ASSERT_EQ(sinama::kucuk_resim(b, 0), QStringLiteral("%1x%1 #0000ff").arg(p::KUCUK_RESIM));
    }
    // Shown again in another list: the later list's thumbnails at once, of the first list's
    // as many as passed the bound waiting to be made anew.
    p::EskizListesi c;
    c.doldur(ilk + son);
    const QStringList r = sinama::kucuk_resimler(c);
    const auto bekleyen = [&](qsizetype bas, qsizetype adet) { return r.mid(bas, adet).count(QStringLiteral("yer")); };
    EXPECT_EQ(bekleyen(0, ilk.size()), fazla);
    EXPECT_EQ(bekleyen(ilk.size(), son.size()), 0);
    p::EskizListesi::onbellegi_bosalt();
}

// Every kind of picture the notebook takes as a sketch shows as a thumbnail: the program
// ships an image plugin for each (TIFF and WebP come from Qt's extra formats).
TEST(EskizListesi, DefterinAldigiHerTurdeResimGosterilir)
{
    sinama::GeciciKlasor k;
    QList<QPair<QString, QString>> eskizler;
    for (const QString& uzanti : kr::defter::RESIM_UZANTILARI) {
        QByteArray bicim = uzanti.mid(1).toLatin1();
        if (bicim == "jpg") bicim = "jpeg";
        if (bicim == "tif") bicim = "tiff";
        EXPECT_TRUE(QImageReader::supportedImageFormats().contains(bicim)) << uzanti.toStdString();
        // Qt writes every kind but GIF: that one is only read.
        if (!QImageWriter::supportedImageFormats().contains(bicim)) continue;
        QImage r(QSize(600, 300), QImage::Format_RGB32);
        r.fill(Qt::blue);
        const QString yol = k.dosya("resim" + uzanti);
        QImageWriter yazici(yol, bicim);
        ASSERT_TRUE(yazici.write(r)) << uzanti.toStdString() << ": " << yazici.errorString().toStdString();
        eskizler.append({yol, "resim" + uzanti});
    }
    p::EskizListesi l;
    l.doldur(eskizler);
    ASSERT_TRUE(sinama::resimleri_bekle(l));
    ASSERT_EQ(l.count(), eskizler.size());
    for (int i = 0; i < l.count(); ++i) {
        const QImage kucuk = l.item(i)->icon().pixmap(QSize(150, 150)).toImage();
        EXPECT_EQ(kucuk.size(), QSize(150, 75)) << eskizler[i].second.toStdString();
        const QColor orta = kucuk.pixelColor(75, 37);
        EXPECT_GT(orta.blue(), 200) << eskizler[i].second.toStdString();
        EXPECT_LT(orta.red(), 60) << eskizler[i].second.toStdString();
    }
}

TEST(EskizListesi, CiftTiklamaMasaustuneGider)
{
    sinama::GeciciKlasor k;
    p::EskizListesi l;
    l.doldur({{k.dosya("yok.png"), "yok.png"}});
    sinama::AdresAlici alici;
    QDesktopServices::setUrlHandler("file", &alici, "ac");
    emit l.itemDoubleClicked(l.item(0));
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(alici.adresler, QList<QUrl>{QUrl::fromLocalFile(k.dosya("yok.png"))});
}

TEST(EskizListesi, NormalOlmayanEskizBeklemedenGriKalirVeAcilmaz)
{
    // A pipe, a device or a socket in a sketch's place (or a link to one) is shown as a
    // missing sketch would be, without the list ever waiting on it, and never handed on.
    sinama::GeciciKlasor k;
    const QString boru = k.dosya("boru.png");
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    QList<QPair<QString, QString>> ogeler{{boru, "boru.png"}};
    QDir().mkpath(k.dosya("klasor.png"));
    ogeler.append({k.dosya("klasor.png"), "klasor.png"});
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link(boru, k.dosya("boruya-bag.png")));
    ASSERT_TRUE(QFile::link("/dev/zero", k.dosya("aygit.png")));
    const int soket = sinama::soket_bagla(k.dosya("soket.png"));
    ASSERT_GE(soket, 0);
    ogeler.append({{k.dosya("boruya-bag.png"), "boruya-bag.png"},
                   {k.dosya("aygit.png"), "aygit.png"},
                   {k.dosya("soket.png"), "soket.png"}});
#endif
    const QString gercek = resim_yaz(k, "gercek.png", {40, 40});
    ogeler.append({gercek, "gercek.png"});
    p::EskizListesi l;
    EXPECT_TRUE(sinama::boruda_takilmaz(boru, [&] {
        l.doldur(ogeler);
        ASSERT_TRUE(sinama::resimleri_bekle(l));
    }));
    ASSERT_EQ(l.count(), ogeler.size());
    sinama::AdresAlici alici;
    QDesktopServices::setUrlHandler("file", &alici, "ac");
    for (int i = 0; i < l.count(); ++i) {
        SCOPED_TRACE(l.item(i)->text().toStdString());
        EXPECT_EQ(l.item(i)->data(Qt::UserRole).toString(), ogeler[i].first);
        const QImage resim = l.item(i)->icon().pixmap(QSize(150, 150)).toImage();
        EXPECT_EQ(resim.pixelColor(20, 20), i + 1 < l.count() ? QColor(p::CIZGI) : QColor(Qt::blue));
        emit l.itemDoubleClicked(l.item(i));
    }
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(alici.adresler, QList<QUrl>{QUrl::fromLocalFile(gercek)});
#ifndef Q_OS_WIN
    ::close(soket);
#endif
}

TEST(EskizListesi, IpucuAdiDuzMetinOlarakGosterir)
{
    // Qt shows a tool tip as rich text when it looks like some: what it would show.
    const auto gosterilen = [](const QString& ipucu) {
        QTextDocument belge;
        if (Qt::mightBeRichText(ipucu))
            belge.setHtml(ipucu);
        else
            belge.setPlainText(ipucu);
        return belge.toPlainText();
    };
    p::EskizListesi l;
    const QStringList adlar{"<b>kalın</b>.png",
                            "<img src=\"/etc/x.png\">.png",
                            "&lt;b&gt;.png",
                            "a &amp;  b.png",
                            "<a href=\"https://ornek.tr\">tıkla</a>.png",
                            "düz ad.png"};
    QList<QPair<QString, QString>> ogeler;
    for (const QString& ad : adlar) ogeler.append({"/yok/" + ad, ad});
    l.doldur(ogeler);
    for (int i = 0; i < adlar.size(); ++i)
        EXPECT_EQ(gosterilen(l.item(i)->toolTip()), adlar[i] + "\nAçmak için çift tıklayın") << adlar[i].toStdString();
    // A name with nothing of rich text keeps the tool tip as it stands.
    EXPECT_EQ(l.item(5)->toolTip(), "düz ad.png\nAçmak için çift tıklayın");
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
        EXPECT_EQ(yayilan, QList<QStringList>{QStringList({"/k/a.PNG", "/k/c.jpeg"})});
    }
}

// The list keeps its Tab stop while it has no item (the paste key works only with the focus on
// it): reached by the keyboard, it shows a frame of its own, gone again when the focus leaves.
// With an item the view's own current-item frame shows where the focus is.
TEST(EskizListesi, BosListeOdaktaysaCerceveliGorunur)
{
    QWidget pencere;
    auto* duzen = new QVBoxLayout(&pencere);
    auto* kutu = new QLineEdit;
    auto* liste = new p::EskizListesi;
    duzen->addWidget(kutu);
    duzen->addWidget(liste);
    pencere.resize(400, 300);
    pencere.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pencere));
    kutu->setFocus(Qt::OtherFocusReason);
    const auto resim = [&] {
        QCoreApplication::processEvents();
        return liste->grab().toImage();
    };
    const QImage odaksiz = resim();
    QTest::keyClick(kutu, Qt::Key_Tab);
    ASSERT_TRUE(liste->hasFocus());
    const QImage odakli = resim();
    EXPECT_NE(odakli, odaksiz);
    QTest::keyClick(liste, Qt::Key_Backtab);
    ASSERT_TRUE(kutu->hasFocus());
    EXPECT_EQ(resim(), odaksiz);
}

// A thumbnail lower than the square that stood in for it: once it is in, the window shows its
// name once, right under it, as a fresh drawing of the list shows it, and not also where the
// name stood under the square.
TEST(EskizListesi, GelenKucukResimAdiniTasir)
{
    p::EskizListesi::onbellegi_bosalt();
    sinama::GeciciKlasor k;
    QWidget pencere;
    auto* liste = new p::EskizListesi;
    (new QVBoxLayout(&pencere))->addWidget(liste);
    pencere.resize(600, 300);
    pencere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere));
    QSignalSpy hazir(liste, &p::EskizListesi::resimler_hazir);
    liste->doldur(
        {{resim_yaz(k, "kroki.png", {600, 400}), "kroki.png"}, {resim_yaz(k, "genis.png", {600, 200}), "genis.png"}});
    // On the screen with the squares first, as a window shows them before the thumbnails come.
    pencere.repaint();
    ASSERT_TRUE(hazir.wait(sinama::KODLAMA_SINIRI_MS));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(pencere.screen()->grabWindow(pencere.winId()).toImage(), pencere.grab().toImage());
}
