// The per-user settings: one JSON object in "ayarlar.json" of the per-user folder, read
// anew on every access and replaced atomically on every write, under a lock on
// "ayarlar.json.lock" beside it. An unreadable file reads as empty settings so that the
// program always starts.
#pragma once

#include <QString>

#include <chrono>

#include "kr/hatalar.h"
#include "kr/json.h"

namespace kr::ayarlar {

// The longest `koy` waits for another instance's write: a write takes milliseconds, so only
// a stuck disk or share waits this long, and then the caller sees a file error.
inline constexpr std::chrono::milliseconds KILIT_BEKLEME{5000};

QString yol();
json::Deger oku();
// A value whose write another thread still waits to make (Bekleyen) is seen at once.
json::Deger al(const QString& anahtar, const json::Deger& varsayilan = "");
void koy(const QString& anahtar, const json::Deger& deger);

// For a write handed to another thread: the lock every writer of the settings takes, the
// folder made first, and the write itself, made with that lock held.
QString kilit_yolu();
void klasoru_hazirla();
void kilitliyken_koy(const QString& anahtar, const json::Deger& deger);
// While one lives, `al` gives `deger` for `anahtar` (the newest of several): the write
// handed over holds it until it has ended, whatever its end.
class Bekleyen {
public:
    Bekleyen(const QString& anahtar, const json::Deger& deger);
    ~Bekleyen();
    Bekleyen(const Bekleyen&) = delete;
    Bekleyen& operator=(const Bekleyen&) = delete;

private:
    QString _anahtar;
};

}  // namespace kr::ayarlar
