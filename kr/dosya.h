// File helpers over Qt and the platform layer: path conversion, whole-file reads, the
// atomic replace and the exclusive create. Every failure becomes a DosyaHatasi.
#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "kr/hatalar.h"

namespace kr::dosya {

std::filesystem::path fsyol(const QString& yol);
QString qyol(const std::filesystem::path& yol);

// Joins like a path join: `b` after `a` with the platform's separator, unless `a` is
// empty or already ends with "/" or "\\".
QString birlestir(const QString& a, const QString& b);

// The program's per-user folder: TEKNIK_AD in LOCALAPPDATA (or in the home folder), which
// holds the log folder and the settings file.
QString kullanici_klasoru();

// The whole content of a file.
QByteArray oku(const QString& yol);
// The whole content of the regular file `yol`, or none when there is no regular file there.
std::optional<QByteArray> varsa_oku(const QString& yol);
// Replaces `yol` atomically with `bayt` (see platform::atomik_yaz).
void atomik_yaz(const QString& yol, const QByteArray& bayt);
// Creates `yol` exclusively with `bayt`; false when the name is taken.
bool yeni_yaz(const QString& yol, const QByteArray& bayt);
// Copies keeping the source's times and attributes into a new file; false when taken.
bool kopyala_zamanla(const QString& kaynak, const QString& hedef);
// Creates a folder with its missing parents; an existing folder is fine.
void klasor_olustur(const QString& yol);

// True when `yol` is an existing regular file that, links resolved, lies inside the folder
// `klasor` (also with links resolved): a path that leads elsewhere counts as no file.
bool klasorde_dosya(const QString& klasor, const QString& yol);

// Walks the tree below `kok` and calls `dosya_icin` with every entry that is not a folder.
// Links to folders are neither followed nor reported; a folder that cannot be listed adds
// nothing and raises nothing.
void agaci_dolas(const QString& kok, const std::function<void(const std::filesystem::path&)>& dosya_icin);

DosyaHatasi hata(const std::system_error& e, const QString& yol);

}  // namespace kr::dosya
