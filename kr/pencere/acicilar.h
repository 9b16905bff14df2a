// The replaceable openers through which the program hands a folder, a document or a web
// address to the desktop, and the one gate that lets a link from data reach the browser.
#pragma once

#include <QString>

#include <functional>

namespace kr::pencere {

// The openers through which the program hands a folder, a document or a web address to
// the desktop. Callers call through these variables at the moment of use, so a replacement
// (a test's, the smoke test's) reaches every caller, also handlers connected earlier.
extern std::function<void(const QString& yol)> klasoru_ac;
extern std::function<void(const QString& yol)> belgeyi_ac;
// True when the desktop took the address.
extern std::function<bool(const QString& adres)> adresi_ac;

// Hands a link target from the data to the browser through `adresi_ac`, but only an http
// or https address: anything else (a file: address, a custom scheme) is not opened and is
// logged as "Bağlantı açılmadı". True when the desktop took it.
bool web_adresini_ac(const QString& adres);

}  // namespace kr::pencere
