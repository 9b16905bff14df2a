// What the idea card shows of the guidance data, read once when the card is built: the
// stages with their checklist items and program lines, and the questions with their units.
// Plain data: a test builds one without widgets, and data the card cannot show stops the
// card's construction instead of an idea's showing.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "kr/json.h"
#include "kr/pencere/kayit/sirali_harita.h"

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

// A family product on one line of plain text: its name and, in parentheses, its status in
// Turkish lower case; " (bu program)" for this program's own key. Not escaped.
QString urun_satiri(const QString& anahtar);

struct KartVerisi {
    // One preparation item with what its checklist row shows.
    struct Madde {
        json::Deger kayit;  // the item as the guidance data gives it
        QString kimlik;
        QString metin;
        QString urun;    // the product that does the work; "" for none
        QString taslak;  // the draft template; "" for none
        bool sorulu = false;
        QString kopru;  // the item's links to outside pages as rich text
    };
    struct Asama {
        json::Deger kayit;
        long long no = 0;
        QString baslik;      // Turkish title, as curated (it may hold markup)
        QString ozet;        // Turkish summary, as curated
        QString programlar;  // "Bu aşamanın programları: …"; "" when the stage names none
        std::vector<Madde> maddeler;
    };
    // A unit the number box of a question offers.
    struct Birim {
        QString anahtar;
        QString tr;     // the unit's short Turkish text
        QString ipucu;  // its Turkish name, else the short text
    };
    struct Soru {
        json::Deger kayit;
        QString kimlik;
        QString metin;                // the question's Turkish text
        QString ipucu;                // the hint; "" for none
        bool sayili = false;          // the question defines a number
        std::vector<Birim> birimler;  // the known units it allows, in its order
    };

    // In data order (ascending stage numbers; equal numbers in file order).
    std::vector<Asama> asamalar;
    std::vector<Soru> ihtiyac_sorulari;
    std::vector<Soru> ayrinti_sorulari;
    // The product line of every product that a stage or an item names, made once.
    SiraliHarita<QString, QString> urun_satirlari;

    // The stage `no`: the first in data order, as the guidance data's own look-up gives it;
    // none when the data has no such stage.
    const Asama* asama(long long no) const;
};

// Reads what the card shows from `yon`, the unit list and the family registry. The errors of
// the data (format and missing-key errors) are not caught.
KartVerisi kart_verisi_oku(const yonlendirme::Yonlendirme& yon);

}  // namespace kr::pencere
