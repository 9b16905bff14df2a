// The address of the family's support-request form, which the help menu opens in the
// browser. It carries only the product key, the version, the Windows version and the
// source "program": never a name, a path or anything of an idea.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "kr/kr.h"

namespace kr::destek_talebi {

// The support centre's base address, "https://<host>/": a setting of the build (KR_DESTEK_KOK).
inline const QString KOK = QStringLiteral(KR_DESTEK_KOK);
// This program's product key, the same key that names it in the family registry.
inline const QString URUN = QStringLiteral("kiresta");

// True for a character that never reaches the address: everything but letters, digits,
// ".", " ", "(", ")" and "-"; and "_".
bool _izinsiz(char32_t c);

// The running Windows version as "major.minor.build"; "" when the system cannot tell.
QString windows_yapisi();
// The text of a version as the system gives it: the three numbers in decimal joined by ".";
// "" for none.
QString _yapi_metni(const std::optional<std::array<unsigned, 3>>& surum);
// `deger` without the characters _izinsiz names, cut to its first `sinir` code points.
QString _temiz(const QString& deger, qsizetype sinir);
// KOK, "en/" when `dil` is exactly "en", "?" and the form-encoded query
// urun, surum (cleaned, at most 30), windows (cleaned, at most 40; nullopt: ask the system)
// and kaynak=program.
QString adres(const QString& surum = SURUM, const std::optional<QString>& windows = std::nullopt,
              const QString& dil = QStringLiteral("tr"));

}  // namespace kr::destek_talebi
