// The window module's look: the colours, the one style sheet that is set on the main window
// and styles every widget by type and by a few object names, the numeric constants the
// widgets share and the display names of the support catalogue's verification statuses.
#pragma once

#include <QString>

#include "kr/pencere/kayit/sirali_harita.h"

namespace kr::pencere {

inline const QString LACIVERT = QStringLiteral("#18365C");
inline const QString LACIVERT_KOYU = QStringLiteral("#0F2440");
inline const QString TURUNCU = QStringLiteral("#F39C12");
inline const QString ZEMIN = QStringLiteral("#F6F7F9");
inline const QString YUZEY = QStringLiteral("#FFFFFF");
inline const QString METIN = QStringLiteral("#1A2330");
inline const QString SOLUK = QStringLiteral("#586474");
inline const QString CIZGI = QStringLiteral("#E1E5EB");

// The idea card's autosave delay.
inline constexpr int KAYIT_GECIKMESI_MS = 700;
// Edge of a sketch thumbnail in pixels.
inline constexpr int KUCUK_RESIM = 150;
// The notebook list's rows: padding on every side, and the chosen row's bar on its left.
inline constexpr int SATIR_DOLGUSU = 8;
inline constexpr int SECILI_SATIR_CIZGISI = 3;

// The window style sheet, built from the colours above when the module loads.
extern const QString STIL;

// Warning text: the support guide's, and the idea card's status line after a failed save or a
// refused number.
inline const QString UYARI_RENGI = QStringLiteral("#9A5B00");
// Verification status code to its display name, in the catalogue's order.
extern const SiraliHarita<QString, QString> DURUM_ADI;

}  // namespace kr::pencere
