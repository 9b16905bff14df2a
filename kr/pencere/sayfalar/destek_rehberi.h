// The support guide page: the support programmes of the catalogue as a column of cards,
// narrowed to one stage, with the user's special conditions moving the matching programmes
// to the front and marking them. The choices live only in the page: nothing is stored.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "kr/json.h"
#include "kr/pencere/kayit/sirali_harita.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QUrl;

namespace kr::destekler {
class Destekler;
}

namespace kr::pencere {

class DestekListesi;
class DikeyKaydirma;

// Data text for a card: "&", "<" and ">" escaped, quote characters left. An empty value
// (in the catalogue's sense: none, null, false, 0, "", [] or {}) gives "", any other value
// that is no text is written as the program writes it in JSON (150000, 1.5, true) first.
QString _e(const QString& metin);
QString _e(const json::Deger& deger);

class DestekRehberi : public QWidget {
    Q_OBJECT
public:
    // `ds` none: the catalogue could not be read and the page says so, nothing else.
    // `bugun` none: the staleness of the cards is judged against the date of each refresh.
    explicit DestekRehberi(const destekler::Destekler* ds, std::optional<QDate> bugun = std::nullopt,
                           QWidget* ust = nullptr);
    ~DestekRehberi() override;

    const destekler::Destekler* ds = nullptr;
    std::optional<QDate> bugun;
    // The stage filter; none is "Hepsi".
    std::optional<QString> durum;
    // The ids of the records on show, in screen order.
    QStringList kimlikler;

    // The page's one scrolled area: the heading, the filters, the counter and the cards.
    DikeyKaydirma* kaydirma = nullptr;
    // Without a catalogue these stay empty.
    // The filters' part: the stage buttons, the status line, the condition boxes and notes.
    QWidget* suzgecler = nullptr;
    QButtonGroup* durum_grubu = nullptr;
    SiraliHarita<std::optional<QString>, QPushButton*> durum_dugmeleri;  // none: "Hepsi"
    QLabel* durum_yazisi = nullptr;
    SiraliHarita<QString, QCheckBox*> ozel_kutulari;  // group code -> box, catalogue order
    QLabel* sayac = nullptr;
    DestekListesi* liste = nullptr;

    // Selects the stage filter (none: "Hepsi"), puts its button down and refreshes.
    // BicimHatasi for a code that has no button; nothing changes then.
    void durum_sec(const std::optional<QString>& kod);
    // The codes of the ticked boxes, in catalogue order.
    QStringList secili_ozel() const;
    void _ozel_degisti();
    // Recomputes the list, `kimlikler`, the status line, the counter and the cards.
    void tazele();
    // The HTML of one programme card.
    QString _kart(const json::Deger& k, const QStringList& secili) const;
    // A clicked link of the view: a status link does nothing, "#<id>" scrolls to that card
    // (showing every stage first when it is filtered out), a web address goes to the browser.
    void _baglanti(const QUrl& url);
    // Scrolls the page so that the anchor named `ad` stands at the top of the view.
    void _capaya_git(const QString& ad);
};

}  // namespace kr::pencere
