#include "kr/destek_talebi.h"

namespace kr::destek_talebi {

bool _izinsiz(char32_t) { return false; }
QString windows_yapisi() { return {}; }
QString _temiz(const QString& deger, qsizetype) { return deger; }
QString adres(const QString&, const std::optional<QString>&, const QString&) { return KOK; }

}  // namespace kr::destek_talebi
