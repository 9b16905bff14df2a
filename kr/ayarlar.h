// The per-user settings: one JSON object in "ayarlar.json" of the per-user folder, read
// anew on every access and replaced atomically on every write, under a lock on
// "ayarlar.json.lock" beside it. An unreadable file reads as empty settings so that the
// program always starts.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

#include "kr/hatalar.h"
#include "kr/json.h"

namespace kr::ayarlar {

// The longest `koy` waits for another instance's write: a write takes milliseconds, so only
// a stuck disk or share waits this long, and then the caller sees a file error.
inline constexpr std::chrono::milliseconds KILIT_BEKLEME{5000};

QString yol();
json::Deger oku();
// A value whose write koy_sirayla still waits to make is seen at once.
json::Deger al(const QString& anahtar, const json::Deger& varsayilan = "");
void koy(const QString& anahtar, const json::Deger& deger);
// The same written on the settings lock's own thread (kilit::gonder), so that the caller waits
// for no other instance's write; `al` sees the value meanwhile. `bitti` is called on that
// thread when the write ended: with the failure, or none.
void koy_sirayla(const QString& anahtar, const json::Deger& deger, std::function<void(const DosyaHatasi* hata)> bitti);

}  // namespace kr::ayarlar
