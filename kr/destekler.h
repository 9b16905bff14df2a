// The support-programme catalogue (destekler.json): programmes with the stages at which
// they can be applied to, special-condition groups, status explanations and the day of
// the last verification. The support guide page is built from it; it is never written.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kr/json.h"

namespace kr::destekler {

// The only format version read.
inline constexpr int BICIM = 1;
// A verification older than this many days makes a record stale.
inline constexpr int ESKIME_GUN = 180;
// Statuses whose explanation the card shows as a warning paragraph.
inline const QStringList UYARILI_DURUMLAR = {QStringLiteral("KISMEN"), QStringLiteral("DOGRULANMADI")};

// The data folder (the seam of kr::veri) and the default file in it.
QString VERI();
QString DOSYA();

// A loaded catalogue. Its form is checked whole while loading, so that the read
// operations below never meet a value of the wrong kind: a catalogue that loads can be
// shown, and one that does not raises a file, format or missing-key error that the
// window catches.
class Destekler {
public:
    // `yol` empty: DOSYA().
    explicit Destekler(const QString& yol = {});

    QString yol;
    json::Deger veri;   // the whole top-level object as read; never changed
    json::Deger surum;  // the data version, not interpreted

    QString genel_uyari() const;
    // The catalogue stages ({kod, ad}) in file order.
    std::vector<json::Deger> asamalar() const;
    // `ad` of the first stage with that code; the code itself when none has it.
    QString asama_adi(const QString& kod) const;
    // The special-condition groups ({kod, ad, not}) in file order.
    std::vector<json::Deger> ozel_gruplar() const;
    // The explanation of a status code; empty when there is none.
    QString durum_aciklamasi(const QString& durum) const;
    // The records that are not removed, in file order.
    std::vector<json::Deger> kayitlar() const;
    // The record with that id, removed or not (the later one of two with one id).
    std::optional<json::Deger> kayit(const QString& kimlik) const;
    // The record's `ozel` codes that some group has, in the record's order.
    QStringList ozel_kodlari(const json::Deger& kayit) const;
    // True when a code of ozel_kodlari(kayit) is in `secili`.
    bool sizin_icin(const json::Deger& kayit, const QStringList& secili) const;
    // The records in screen order. No stage (nullopt): every record, those with stages
    // first; a stage code (the empty text included): only the records of that stage.
    // A selection moves the matching records to the front; it never hides one.
    std::vector<json::Deger> liste(const std::optional<QString>& durum = std::nullopt,
                                   const QStringList& secili = {}) const;

private:
    std::unordered_map<std::string, std::size_t> _tum;  // kimlik -> index in `kayitlar`
};

// True when the record's verification is older than ESKIME_GUN days before `bugun`
// (default: today's local date), and when its date is absent or not a readable YYYY-MM-DD.
// BicimHatasi when the date is there but is no text.
bool eskimis(const json::Deger& kayit, std::optional<QDate> bugun = std::nullopt);

// The shared catalogue, read from DOSYA() by the first successful call and never
// reloaded. A failed read stores nothing, so the next call reads the file again.
const Destekler& ortak();

}  // namespace kr::destekler
