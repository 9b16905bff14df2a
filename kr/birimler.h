// The family's unit list (birimler.json): the units that a number beside a guidance
// answer may carry, with their Turkish written form. It converts nothing; each sibling
// program does its own computing. Read only, never written.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kr/json.h"

namespace kr::birimler {

// The data folder (the seam of kr::veri) and the default file in it.
QString VERI();
QString YOL();

class Birimler {
public:
    // The path is used unchanged (an empty one is a file error). DosyaHatasi, BicimHatasi
    // (bytes, JSON, top level, `surum` not a text), AnahtarHatasi (`surum`).
    explicit Birimler(const QString& yol = YOL());

    QString yol;
    json::Deger veri;  // the whole file as read; never changed. Its `birimler` is the unit list.
    QString surum;

    // The name of a unit kind in language `dil`, or the kind key itself when it has none.
    // AnahtarHatasi when the file has no `turler`.
    QString tur_adi(const QString& tur, const QString& dil = QStringLiteral("tr")) const;
    // The units whose `tur` is one of `turler`, in file order.
    std::vector<json::Deger> turdekiler(const QStringList& turler) const;
    // The first unit that the written form names (key, short forms, names, code or one of
    // its further spellings), compared after trimming and Turkish lower-casing; none for a
    // blank form.
    std::optional<json::Deger> bul(const QString& yazim) const;
    // The first unit whose `anahtar` equals `anahtar` exactly, with a text `tr`; none when the
    // list has no such unit. What the idea card and the handover writer look a stored unit
    // key up with.
    std::optional<json::Deger> birim(const QString& anahtar) const;
};

// The shared reader, made from YOL() by the first successful call and never reloaded.
// A failed read stores nothing, so the next call reads the file again.
const Birimler& ortak();

}  // namespace kr::birimler
