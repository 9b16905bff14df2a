// The idea card's edit state, without widgets: one table of the card's fields, each with its
// place in the record, the text its box shows and the value that text stands for. The card
// copies texts between its boxes and this table; every rule of what is written and what a box
// shows lives here, and what a save hands to the idea's save (FikirKaydi) comes from here.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/pencere/kayit/kart_verisi.h"

namespace kr::pencere {

// One field of the card.
struct KartAlani {
    enum class Tur { Baslik, Not, Etiketler, Cevap, Sayi, Asama, Hazirlik, Eskizler };
    Tur tur = Tur::Baslik;
    // A box the user types into, saved after a pause; the stage, the marks and the sketches
    // are saved at once and only ever show the record.
    bool kutu = false;
    std::string uye;  // the record's member
    std::string alt;  // its member that the field is (a question's id); "" for the whole member
    QString kimlik;   // the question's id; "" for the others
    QString ad;       // how the status line names the field
    // What the box shows as the card last filled it or wrote it: a box holding another text
    // holds unsaved typing. For a number, its text and the unit key ("" for none).
    QString metin;
    QString birim;
    // A number's units that its box offers, by key.
    QStringList birimler;
    // The record's value that the text shows (null when the record has none): what the box
    // showed before its typing, which tells whether another writer changed it meanwhile.
    json::Deger deger;
};

// One change the card hands to its save: the record's member `uye` (or its member `alt`) set
// to `deger`, or removed (none), as the record's setters left it.
struct Degisiklik {
    std::string uye;
    std::string alt;
    std::optional<json::Deger> deger;
};
// The change of the member `uye` (or of its member `alt`) that `kayit` holds now.
Degisiklik degisiklik(const json::Deger& kayit, const std::string& uye, const std::string& alt = {});
// Lays `d` over `kayit` as the setters would: a member set or removed; a member's member set
// in it (made an object first when it is none) or removed from it.
void uygula(json::Deger& kayit, const Degisiklik& d);

// A field a save names when another writer changed it too: its place, and the value its box
// showed before the typing.
struct Denetim {
    QString ad;
    std::string uye;
    std::string alt;
    json::Deger onceki;
};

// A save the card hands over: what changed, the fields to name, a refused number's message
// shown with its outcome, whether the checklist counts the folders again after it, and
// whether it writes even with nothing changed (an action that needs the file current).
struct KayitIstegi {
    std::vector<Degisiklik> degisiklikler;
    std::vector<Denetim> denetimler;
    QString uyari;
    bool listele = true;
    bool zorla = false;
    bool bos() const { return degisiklikler.empty(); }
};

// What one box holds now.
struct KutuMetni {
    QString metin;
    QString birim;
    bool operator==(const KutuMetni&) const = default;
};

class KartDurumu {
public:
    using Tur = KartAlani::Tur;

    // Title, note, tags, the answers and numbers of every question in the data's order, then
    // the stage, the checklist's marks and the sketches.
    explicit KartDurumu(const KartVerisi& veri);

    const std::vector<KartAlani>& alanlar() const { return _alanlar; }
    // The row of a field; none when the card has no such field.
    std::optional<std::size_t> sira(Tur tur, const QString& kimlik = {}) const;

    // What a box is to show.
    struct Gosterim {
        std::size_t sira = 0;
        KutuMetni metin;
        // The cursor of the box with the focus: where it was, or the end of a shorter text;
        // -1 for the other boxes.
        int imlec = -1;
    };
    // The boxes (and, for the stage, marks and sketches, the sections to draw again) that
    // take the record `kayit`: with `hepsi` (another idea, or edits let go) every row; else
    // every row whose value `kayit` changed and whose box holds no unsaved typing, the box
    // with the focus too. `kutular` is what each row's box holds now (in row order; ignored
    // for rows without a box), `odak` the row with the focus and its cursor. The rows take
    // the new value; the card reports what each box then shows with `gosterildi`.
    std::vector<Gosterim> goster(const json::Deger& kayit, const std::vector<KutuMetni>& kutular, bool hepsi,
                                 std::optional<std::pair<std::size_t, int>> odak = std::nullopt);
    void gosterildi(std::size_t sira, const KutuMetni& metin);
    // The rows of `tur` (the stage, the marks, the sketches) take `kayit`'s value, which the
    // card has just drawn itself.
    void cizildi(Tur tur, const json::Deger& kayit);

    // The rows whose box holds unsaved typing.
    std::vector<std::size_t> degisenler(const std::vector<KutuMetni>& kutular) const;
    // Writes the boxes with unsaved typing into `fikir`'s record, and gives what changed for
    // the save to carry; each row written then holds its box's text. A refused number stays
    // unsaved typing and gives its message; a text that reads as the stored value changes
    // nothing.
    KayitIstegi yaz(defter::Fikir& fikir, const std::vector<KutuMetni>& kutular);

    // The names of the fields of `denetimler` that another writer changed too in `dosyadaki`,
    // from the value the box showed to another than `benim`'s: the save keeps `benim`'s, the
    // later one.
    static QStringList cakisanlar(const std::vector<Denetim>& denetimler, const json::Deger& benim,
                                  const json::Deger& dosyadaki);
    // The status line's sentence about them; "" for none.
    static QString cakisma_metni(const QStringList& adlar);

private:
    static json::Deger _deger(const json::Deger& kayit, const KartAlani& a);
    static KutuMetni _metin(const KartAlani& a, const json::Deger& deger);

    std::vector<KartAlani> _alanlar;
};

}  // namespace kr::pencere
