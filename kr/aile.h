// The family registry (aile.json): the one source of the family's product names, status
// names, sites, descriptions, this program's slogan and the desktop records by which the
// sibling programs are found. Read once per process, on first use; never written.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kr/json.h"

namespace kr::aile {

// This program's own key in the registry.
inline const QString KENDI = QStringLiteral("kiresta");

// The candidate files in probe order: aile.json in the data folder, then aile/aile.json
// two levels above the modules' folder (the family's master copy beside a development tree).
QStringList ADAYLAR();

// The registry object, read from the first candidate that is a regular file. The first
// call is final for the process: a missing file gives the empty registry; a file that
// cannot be read, or is not a registry of the right form, raises its DosyaHatasi or
// BicimHatasi to that first caller only, and every later call gets the empty registry.
const json::Deger& sicil();

// The first product record whose `anahtar` equals `anahtar` exactly; none otherwise.
std::optional<json::Deger> urun(const QString& anahtar);
// Every product record, in file order (a new list).
std::vector<json::Deger> urunler();
// The product's `ad`; for a key the registry lacks, the key in Turkish upper case.
// AnahtarHatasi when the found product has no `ad`.
QString urun_adi(const QString& anahtar);
// The product's status name from `durum_adlari`, else its raw `durum`, else "".
QString durum_adi(const QString& anahtar);
// The product's `site.adres`, or "".
QString site(const QString& anahtar);
// This program's slogan in language `dil`, or "".
QString slogan(const QString& dil = QStringLiteral("tr"));

}  // namespace kr::aile
