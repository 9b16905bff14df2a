// Installed sibling programs: whether a family product's desktop program is installed,
// where and in which version (from its installer's uninstall entry and the program file),
// and starting such a program as an independent process. The registry is only read.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "kr/json.h"

namespace kr::kurulu {

// An installed program as its uninstall entry and the file system show it.
struct Kurulu {
    Kurulu(QString yer, QString surum, QString exe, QString kaynak);

    QString yer;     // install folder as the entry holds it (a trailing separator kept)
    QString surum;   // DisplayVersion, "" when the entry has none
    QString exe;     // the program file: the install folder joined with the record's exe
    QString kaynak;  // "HKLM", "HKCU" or "HKLM 32 bit"

    // "Kurulu('<exe>', '<surum>', <kaynak>)", for debugging and test output.
    QString metin() const;
    bool operator==(const Kurulu&) const = default;
};

// Where the uninstall entries live under a registry root.
inline const QString KALDIRMA = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
// The values read from an entry, in this order.
inline const QStringList DEGERLER = {QStringLiteral("InstallLocation"), QStringLiteral("DisplayVersion"),
                                     QStringLiteral("DisplayName")};

struct Yer {
    QString kok;  // "HKLM" or "HKCU"
    int bit;      // 64 or 32
};
// Probe order: 64-bit installs land in the machine hive's 64-bit view, per-user installs in
// the user hive; the machine hive's 32-bit view is a safety margin.
inline const std::array<Yer, 3> YERLER = {Yer{QStringLiteral("HKLM"), 64}, Yer{QStringLiteral("HKCU"), 64},
                                          Yer{QStringLiteral("HKLM"), 32}};

// Value name to value; none when the key could not be opened.
using Degerler = QMap<QString, QString>;
using Okuyucu = std::function<std::optional<Degerler>(const QString& kok, const QString& yol, int bit)>;

// The values of DEGERLER that the entry `yol` below `kok` holds, in the view of `bit`
// (64, else 32); none when the key cannot be opened. Elsewhere than Windows always none.
// AnahtarHatasi for a root other than "HKLM" and "HKCU".
std::optional<Degerler> kayit_oku(const QString& kok, const QString& yol, int bit);

// The installed program of a product's `masaustu` record (none: the product has none).
// None when the record lacks `appid` or `exe`, when no entry names an install folder that
// holds the program file, and when `exe` is not a plain relative path inside that folder.
// BicimHatasi for a record or member of the wrong form.
std::optional<Kurulu> bul(const std::optional<json::Deger>& masaustu, const Okuyucu& okuyucu = kayit_oku);

// Starts `exe` detached with exactly `argumanlar`, in its own folder, never through a
// shell; returns without waiting. DosyaHatasi with the system's message when it cannot start.
void ac(const QString& exe, const QStringList& argumanlar = {});

// The collaborators that the idea card and the family gate take (tests and the smoke test
// pass fakes). A Bulucu answers for a `masaustu` record or none; an Acici raises
// DosyaHatasi when it cannot start the program.
using Bulucu = std::function<std::optional<Kurulu>(const std::optional<json::Deger>& masaustu)>;
using Acici = std::function<void(const QString& exe, const QStringList& argumanlar)>;
// `bul` with the real registry reader, and `ac`.
Bulucu varsayilan_bulucu();
Acici varsayilan_acici();
// A finder that finds nothing and a launcher that starts nothing, for runs that must neither
// read the registry nor start a program: the smoke test, the tests and the benchmarks.
Bulucu hic_bulmayan();
Acici hic_acmayan();

}  // namespace kr::kurulu
