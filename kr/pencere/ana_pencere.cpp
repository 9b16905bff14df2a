#include "kr/pencere/ana_pencere.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "kr/defter.h"
#include "kr/destek_talebi.h"
#include "kr/destekler.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/sayfalar/aile_kapisi.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/sayfalar/destek_rehberi.h"
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/pencere/sayfalar/yol_haritasi.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

namespace {

const destekler::Destekler* katalog(const destekler::Destekler* verilen)
{
    if (verilen) return verilen;
    const destekler::Destekler* ds = nullptr;
    (void)yakala<DosyaHatasi, BicimHatasi, AnahtarHatasi>(
        [&] { ds = &destekler::ortak(); },
        [](const Hata& e) { gunluk::hata(QStringLiteral("Destek verisi okunamadı"), &e); });
    return ds;
}

constexpr QSize ILK_BOYUT(1280, 820);
// The window's frame as Windows draws it at any scaling, in logical pixels: the borders and
// the title bar above. The first geometry leaves it and a margin of 8 beyond it.
constexpr QMargins CERCEVE(8, 31, 8, 8);
constexpr QMargins PAY(8, 8, 8, 8);

QFrame* ust_cubuk()
{
    auto* ust = new QFrame;
    ust->setObjectName(QStringLiteral("ust"));
    auto* duzen = new QHBoxLayout(ust);
    duzen->setContentsMargins(18, 10, 18, 10);
    duzen->addWidget(_etiket(AD, {.boy = 13, .kalin = true}, false));
    duzen->addStretch(1);
    duzen->addWidget(_etiket(QStringLiteral("sürüm ") + SURUM, {}, false));
    return ust;
}

}  // namespace

QRect ilk_geometri(const QRect& alan)
{
    const QRect ic = alan.marginsRemoved(CERCEVE + PAY);
    const QSize boy = ILK_BOYUT.boundedTo(ic.size()).expandedTo(QSize(0, 0));
    // Not QRect::center, which rounds towards zero and so differently left of the main screen.
    return {ic.left() + (ic.width() - boy.width()) / 2, ic.top() + (ic.height() - boy.height()) / 2, boy.width(),
            boy.height()};
}

AnaPencere::AnaPencere(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_, kurulu::Bulucu bulucu,
                       kurulu::Acici acici, const destekler::Destekler* destekler_, std::optional<QDate> bugun,
                       std::optional<defter::Tarama> ilk_tarama)
    : QMainWindow(nullptr),
      df(df_ ? std::move(df_) : std::make_shared<defter::Defter>()),
      yon(yon_ ? yon_ : &yonlendirme::ortak())
{
    // Every page reads the reference data it shows itself, uncaught: data the program
    // cannot use stops the start before any window is shown.
    const destekler::Destekler* ds = katalog(destekler_);

    setWindowTitle(AD);
    simge_koy(this, SIMGE);
    setStyleSheet(STIL);
    // A laptop's screen at its scaling is often lower than the window's own size: the first
    // size keeps the whole window on the screen it opens on.
    if (const QScreen* ekran = screen()) {
        const QRect ilk = ilk_geometri(ekran->availableGeometry());
        resize(ilk.size());
        // A window's position is its frame's: placed by the inside, the frame would start
        // there on some desktops and push the bottom off the screen.
        move(ilk.topLeft() - QPoint(CERCEVE.left(), CERCEVE.top()));
    } else {
        resize(ILK_BOYUT);
    }

    auto* govde = new QWidget;
    govde->setObjectName(QStringLiteral("zemin"));
    auto* govde_duzeni = new QVBoxLayout(govde);
    govde_duzeni->setContentsMargins(0, 0, 0, 0);
    govde_duzeni->setSpacing(0);
    govde_duzeni->addWidget(ust_cubuk());

    auto* satir = new QHBoxLayout;
    satir->setSpacing(0);
    menu = new QListWidget;
    menu->setObjectName(QStringLiteral("menu"));
    menu->addItems(SAYFALAR);
    menu->setFixedWidth(190);
    satir->addWidget(menu);

    sayfalar = new QStackedWidget;
    defter_sayfasi = new DefterSayfasi(df, yon, bulucu, acici, nullptr, std::move(ilk_tarama));
    connect(defter_sayfasi->kart, &FikirKarti::kayit_durumu_degisti, this, &AnaPencere::_kapanisi_surdur);
    connect(defter_sayfasi->ilk, &IlkEkran::kayit_durumu_degisti, this, &AnaPencere::_kapanisi_surdur);
    sayfalar->addWidget(defter_sayfasi);
    yol_haritasi = new YolHaritasi(yon);
    sayfalar->addWidget(yol_haritasi);
    destek_rehberi = new DestekRehberi(ds, bugun);
    sayfalar->addWidget(destek_rehberi);
    aile_kapisi = new AileKapisi(bulucu, acici);
    sayfalar->addWidget(aile_kapisi);

    satir->addWidget(sayfalar, 1);
    govde_duzeni->addLayout(satir, 1);
    setCentralWidget(govde);

    yardim_menusu = menuBar()->addMenu(QStringLiteral("&Yardım"));
    destek_eylemi = yardim_menusu->addAction(QStringLiteral("Destek talebi"));
    connect(destek_eylemi, &QAction::triggered, this, korumali([this](bool) { destek_talebi(); }));

    // Connected before the first selection, so that row 0 runs through _sayfa like any later one.
    connect(menu, &QListWidget::currentRowChanged, this, korumali([this](int n) { _sayfa(n); }));
    menu->setCurrentRow(0);
}

AnaPencere::~AnaPencere() = default;

void AnaPencere::sayfa_sec(const QString& ad)
{
    const auto sira = SAYFALAR.indexOf(ad);
    if (sira < 0) throw BicimHatasi(QStringLiteral("Bilinmeyen sayfa: ") + metin::tirnakla(ad));
    menu->setCurrentRow(static_cast<int>(sira));
}

bool AnaPencere::_kart_kaydet(bool kapanis)
{
    // Leaving a page or closing the window is refused only for edits that cannot be written
    // and that the user keeps: what the card does not handle itself goes to the log and the
    // switch or the close goes on.
    try {
        return defter_sayfasi->kaydet(kapanis);
    } catch (...) {
        beklenmeyene_ver(std::current_exception());
    }
    return true;
}

void AnaPencere::_sayfa(int n)
{
    (void)_kart_kaydet(false);
    if (n >= 0 && n < sayfalar->count()) sayfalar->setCurrentIndex(n);
}

bool AnaPencere::destek_talebi()
{
    const QString adres = destek_talebi::adres();
    if (adresi_ac(adres)) {
        gunluk::bilgi(QStringLiteral("Destek talebi açıldı"));
        return true;
    }
    gunluk::uyari(QStringLiteral("Destek talebi: tarayıcı açılamadı"));
    if (destek_uyarisi) destek_uyarisi->deleteLater();
    auto* kutu = new QMessageBox(QMessageBox::Information, QStringLiteral("Destek talebi"),
                                 QStringLiteral("Tarayıcı açılamadı. Destek talebi için bu adresi açın:\n\n") + adres,
                                 QMessageBox::Ok, this);
    kutu->setTextFormat(Qt::PlainText);
    kutu->setTextInteractionFlags(Qt::TextSelectableByMouse);
    destek_uyarisi = kutu;
    kutu->open();
    return false;
}

void AnaPencere::showEvent(QShowEvent* olay)
{
    QMainWindow::showEvent(olay);
    if (_gosterildi || olay->spontaneous()) return;
    _gosterildi = true;
    // The first screen took the focus while its page had no window yet, so the window has no
    // focus widget and its activation would give the focus to the first of its tab chain, the
    // side menu. Given now, the window's activation keeps it in the title box.
    if (sayfalar->currentWidget() == defter_sayfasi && defter_sayfasi->currentWidget() == defter_sayfasi->ilk)
        defter_sayfasi->ilk->baslik->setFocus(Qt::ActiveWindowFocusReason);
}

void AnaPencere::closeEvent(QCloseEvent* olay)
{
    _kapanis_bekliyor = false;
    // Pictures pasted on the card land first, the card in view saying so; then the window
    // closes itself, once the last landing's own work is done.
    const auto kapat = [this] {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    };
    if (!defter_sayfasi->kapanabilir(kapat)) {
        if (sayfalar->currentWidget() != defter_sayfasi) sayfa_sec(SAYFALAR.front());
        olay->ignore();
        return;
    }
    // The typing on the card is handed over before anything is asked: its save lands in a
    // moment or finds another program holding the lock, and the question, asked then, names
    // it with the ideas left before.
    (void)_kart_kaydet(false);
    if (defter_sayfasi->kapanis_bekler()) {
        _kapanis_bekliyor = true;
        olay->ignore();
        return;
    }
    if (!_kart_kaydet(true)) {
        olay->ignore();
        return;
    }
    // A save on its way lands in a moment, or finds another program holding the lock, which
    // the close then asks about: the window closes then, never cutting the save short.
    if (defter_sayfasi->kapanis_bekler()) {
        _kapanis_bekliyor = true;
        olay->ignore();
        return;
    }
    QMainWindow::closeEvent(olay);
}

void AnaPencere::_kapanisi_surdur()
{
    if (!_kapanis_bekliyor || defter_sayfasi->kapanis_bekler()) return;
    _kapanis_bekliyor = false;
    // After the signal that brought it here has ended.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

}  // namespace kr::pencere
