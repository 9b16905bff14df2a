// The per-user settings: one JSON object in "ayarlar.json" of the per-user folder, read
// anew on every access and replaced atomically on every write. An unreadable file reads
// as empty settings so that the program always starts.
#pragma once

#include <QString>

#include "kr/json.h"

namespace kr::ayarlar {

QString yol();
json::Deger oku();
json::Deger al(const QString& anahtar, const json::Deger& varsayilan = "");
void koy(const QString& anahtar, const json::Deger& deger);

}  // namespace kr::ayarlar
