// The main window: a top bar with the program's name and version, the side menu of the
// four pages beside the page stack, and the help menu that opens the support-request form.
// It builds every page at once and makes the idea card save before a page switch or close.
#pragma once

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>

#include "kr/defter.h"
#include "kr/kurulu.h"

class QAction;
class QListWidget;
class QMenu;
class QMessageBox;
class QStackedWidget;

namespace kr::yonlendirme {
class Yonlendirme;
}
namespace kr::destekler {
class Destekler;
}

namespace kr::pencere {

class AileKapisi;
class DefterSayfasi;
class DestekRehberi;
class YolHaritasi;

// The window's first geometry (its inside, without the frame) on a screen whose free area
// is `alan`: 1280 × 820 in each direction where that fits with the frame, else the area
// less the frame and a small margin; centred on the area either way.
QRect ilk_geometri(const QRect& alan);

class AnaPencere : public QMainWindow {
    Q_OBJECT
public:
    // The page names in menu order: row, stack index and position here are one number.
    inline static const QStringList SAYFALAR = {QStringLiteral("Fikir Defteri"), QStringLiteral("Yol Haritası"),
                                                QStringLiteral("Destek Rehberi"), QStringLiteral("Aile Kapısı")};

    // Every argument may be left out: `df` a notebook at its default place; `yon` the
    // shared guidance data (its errors are not caught); `bulucu`/`acici` the installed-program
    // finder and launcher of kr::kurulu; `destekler` the shared catalogue (its read errors are
    // logged and the support guide goes without it); `bugun` today; `ilk_tarama` the latest scan
    // of `df` without a search text, which the notebook page starts from (see DefterSayfasi).
    explicit AnaPencere(std::shared_ptr<defter::Defter> df = nullptr, const yonlendirme::Yonlendirme* yon = nullptr,
                        kurulu::Bulucu bulucu = {}, kurulu::Acici acici = {},
                        const destekler::Destekler* destekler = nullptr, std::optional<QDate> bugun = std::nullopt,
                        std::optional<defter::Tarama> ilk_tarama = std::nullopt);
    ~AnaPencere() override;

    std::shared_ptr<defter::Defter> df;
    const yonlendirme::Yonlendirme* yon = nullptr;
    QListWidget* menu = nullptr;
    QStackedWidget* sayfalar = nullptr;
    DefterSayfasi* defter_sayfasi = nullptr;
    YolHaritasi* yol_haritasi = nullptr;
    DestekRehberi* destek_rehberi = nullptr;
    AileKapisi* aile_kapisi = nullptr;
    QMenu* yardim_menusu = nullptr;
    QAction* destek_eylemi = nullptr;
    // The notice of the last support request the browser did not take; none before one.
    QPointer<QMessageBox> destek_uyarisi;

    // Makes the row of the page named `ad` current. BicimHatasi for a name not in SAYFALAR.
    void sayfa_sec(const QString& ad);
    // Opens the support-request form in the browser; false (and a notice with the address,
    // which never waits for the user) when the browser did not take it.
    bool destek_talebi();

protected:
    void closeEvent(QCloseEvent* olay) override;
    // The first showing: on the first screen of an empty notebook the title box takes the
    // focus, which the side menu, first in the tab chain, would otherwise take.
    void showEvent(QShowEvent* olay) override;

private:
    // The menu's row change: the idea card saves, then the stack shows page `n` (a row
    // outside the stack keeps the page on show).
    void _sayfa(int n);
    bool _gosterildi = false;
    // The card saves before a page switch or the close; false only when closing and the user
    // keeps edits that could not be written.
    bool _kart_kaydet(bool kapanis);
    // A close that waits for a save on its way: tried again when the save's state changes.
    void _kapanisi_surdur();
    bool _kapanis_bekliyor = false;
};

}  // namespace kr::pencere
