// The installed-program probe that the idea card and the family gate share: a finder that
// fails, in whatever way, is logged and counts as not installed, so that one broken registry
// entry never stops a page.
#pragma once

#include <QString>

#include <optional>

#include "kr/json.h"
#include "kr/kurulu.h"

namespace kr::pencere {

// What `bulucu` answers for the desktop record `masaustu` of product `anahtar`; none when it
// finds nothing or fails (then logged as "Kurulu program yoklanamadı" with the key).
std::optional<kurulu::Kurulu> kurulu_yokla(const kurulu::Bulucu& bulucu, const std::optional<json::Deger>& masaustu,
                                           const QString& anahtar);

}  // namespace kr::pencere
