// The per-user settings: one JSON object in "ayarlar.json" of the per-user folder, read
// anew on every access and replaced atomically on every write, under a lock on
// "ayarlar.json.lock" beside it. An unreadable file reads as empty settings so that the
// program always starts.
#pragma once

#include <QString>

#include <chrono>

#include "kr/json.h"

namespace kr::ayarlar {

// The longest `koy` waits for another instance's write: a write takes milliseconds, so only
// a stuck disk or share waits this long, and then the caller sees a file error.
inline constexpr std::chrono::milliseconds KILIT_BEKLEME{5000};

QString yol();
json::Deger oku();
json::Deger al(const QString& anahtar, const json::Deger& varsayilan = "");
void koy(const QString& anahtar, const json::Deger& deger);

}  // namespace kr::ayarlar
