// The idea card's edit state, without widgets: one table of the card's fields, each with its
// place in the record, the text its box shows and the value that text stands for, and the
// record read last (the base of the three-way merge). The card copies texts between its boxes
// and this table; every rule of what is written and what a box shows lives here.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/pencere/kart/kart_verisi.h"

namespace kr::pencere {

// One field of the card.
struct KartAlani {
    enum class Tur { Baslik, Not, Etiketler, Cevap, Sayi, Asama, Hazirlik, Eskizler };
    Tur tur = Tur::Baslik;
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
    // The record's value that the text shows (null when the record has none).
    json::Deger deger;
    // Written into the card's record and not yet saved: the value the box showed before,
    // which tells whether another writer changed the field meanwhile.
    std::optional<json::Deger> yazilmadan;

    // A box the user types into; the stage, the marks and the sketches are saved at once and
    // only ever show the record.
    bool kutu() const { return tur <= Tur::Sayi; }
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

    // The record as the card last read it from or wrote to the idea's file.
    const json::Deger& okunan() const { return _okunan; }
    void okundu(json::Deger kayit) { _okunan = std::move(kayit); }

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
    // Writes the boxes with unsaved typing into `fikir`'s record; each row written then holds
    // its box's text. A refused number stays unsaved typing and gives its message.
    QString yaz(defter::Fikir& fikir, const std::vector<KutuMetni>& kutular);

    // The names of the fields written into `benim` and not yet saved that another writer
    // changed too in `dosyadaki`, from the value the box showed to another than this card's:
    // the save keeps this card's, the later one.
    QStringList cakisanlar(const json::Deger& benim, const json::Deger& dosyadaki) const;
    // A save landed (or the edits were let go): nothing written waits any more.
    void kaydedildi();
    // The status line's sentence about them; "" for none.
    static QString cakisma_metni(const QStringList& adlar);

private:
    static json::Deger _deger(const json::Deger& kayit, const KartAlani& a);
    static KutuMetni _metin(const KartAlani& a, const json::Deger& deger);

    std::vector<KartAlani> _alanlar;
    json::Deger _okunan;
};

}  // namespace kr::pencere
