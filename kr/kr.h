// The program's name and version constants, read by the log, the settings, the
// handover files, the window and the smoke test. The version comes from CMake.
#pragma once

#include <QString>

#include "kr_surum.h"

namespace kr {

inline const QString AD = QStringLiteral("VELMORA KIRESTA");
inline const QString TEKNIK_AD = QStringLiteral("VelmoraKiresta");
inline const QString SURUM = QStringLiteral(KR_SURUM_METIN);
// True in every program file the build produces; the build sets KR_DERLENMIS.
inline constexpr bool DERLENMIS = KR_DERLENMIS != 0;

}  // namespace kr
