// The family gate: one card per product of the family registry, with the installed ones
// found again each time the page is shown, to start them or open their sites.
#pragma once

#include <QString>

#include <functional>

#include "kr/kurulu.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/kayit/sirali_harita.h"

class QLabel;
class QPushButton;
class QShowEvent;

namespace kr::pencere {

class AileKapisi : public DikeyKaydirma {
    Q_OBJECT
public:
    // One product's card: its status line, its "Aç" button (shown only while the program is
    // found) and its "Sitesi" button (none when the registry gives no site).
    struct Kart {
        QLabel* durum = nullptr;
        QPushButton* ac = nullptr;
        QPushButton* site = nullptr;
    };

    // `bulucu` and `acici` empty: the installed-program finder and launcher of kr::kurulu.
    // Builds a card for every registry product and probes them once.
    explicit AileKapisi(kurulu::Bulucu bulucu = {}, kurulu::Acici acici = {}, QWidget* ust = nullptr);
    ~AileKapisi() override;

    kurulu::Bulucu bulucu;
    kurulu::Acici acici;
    // Product key to its card, in registry order; built once.
    SiraliHarita<QString, Kart> kartlar;
    // The products the last probe found, with what was found; never this program itself.
    SiraliHarita<QString, kurulu::Kurulu> bulunan;
    // The warning box of a failed start (modal, titled by the caller); tests replace it.
    std::function<void(const QString& baslik, const QString& metin)> uyari_goster;

    // Probes every product but this program again and sets each card's status and "Aç".
    // A finder that fails for one product is logged and that product reads as not installed.
    void tazele();
    // Starts the program of `anahtar` that the last probe found; nothing when none was.
    // A start that fails is logged and shown in the warning box.
    void _ac(const QString& anahtar);

protected:
    void showEvent(QShowEvent* olay) override;
};

}  // namespace kr::pencere
