// File helpers over Qt and the platform layer: path conversion, whole-file reads within a
// size limit, the atomic replace, the exclusive create, the move that never replaces and the
// containment checks. Every failure becomes a DosyaHatasi. The lock files are kr/kilit.h's.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "kr/hatalar.h"
#include "kr/platform/platform.h"

namespace kr::dosya {

// The largest data file read or written: an idea, the settings, a handover file, the
// curated data and the Word template. Real ones stay far below (the guidance data is 44 KB,
// an idea a few KB); a file this big still reads and parses in well under a second, and
// nothing larger is ever held in memory.
inline constexpr qint64 EN_BUYUK_VERI = 16 * 1024 * 1024;
// The largest picture the draft writer reads: above any camera's or phone's JPEG or PNG.
inline constexpr qint64 EN_BUYUK_RESIM = 64 * 1024 * 1024;
// A temporary file left by a killed writer is removed by a later write once it is this old.
inline constexpr std::chrono::hours GECICI_OMRU{24};

std::filesystem::path fsyol(const QString& yol);
QString qyol(const std::filesystem::path& yol);
// The text of a path that turns back into the very same path; none for a name that is no
// valid text of this platform (bytes that are not UTF-8, a lone UTF-16 surrogate).
std::optional<QString> kesin_qyol(const std::filesystem::path& yol);

// Joins like a path join: `b` after `a` with the platform's separator, unless `a` is
// empty or already ends with "/" or "\\"; the result has the platform's separators only.
QString birlestir(const QString& a, const QString& b);

// The program's per-user folder: TEKNIK_AD in LOCALAPPDATA (or in the home folder), which
// holds the log folder and the settings file.
QString kullanici_klasoru();

// The whole content of a file; a file above `en_cok` bytes is a DosyaHatasi "Dosya çok
// büyük (en çok N MB)", a pipe, device or socket at the path "Normal bir dosya değil".
QByteArray oku(const QString& yol, qint64 en_cok = EN_BUYUK_VERI);
// The whole content of the regular file `yol`, or none when there is no regular file there.
std::optional<QByteArray> varsa_oku(const QString& yol, qint64 en_cok = EN_BUYUK_VERI);
// The text of a name a folder listing gave, when it turns back into the very same name
// (see kesin_qyol).
std::optional<QString> kesin_ad(const platform::KlasorOkuyucu::Ad& ad);

// The files of one name in the sub-folders of a folder (the idea files of a notebook), read
// many at a time and from several threads at once (see platform::KlasorOkuyucu), with the
// limit and the errors of varsa_oku.
class AltDosyaOkuyucu {
public:
    using Ad = platform::KlasorOkuyucu::Ad;

    // DosyaHatasi when the folder cannot be opened.
    explicit AltDosyaOkuyucu(const QString& klasor);
    // The folder's entries in the system's order (DosyaHatasi when it cannot be listed).
    std::vector<Ad> adlar() const;
    // Reads `ad`/`dosya` into `tampon` (see platform::KlasorOkuyucu::oku) and gives its length,
    // or none when there is no regular file there. `yol()` names the file in an error.
    std::optional<std::size_t> oku(const Ad& ad, const Ad& dosya, const std::function<QString()>& yol,
                                   std::vector<char>& tampon, std::size_t dolgu, qint64 en_cok = EN_BUYUK_VERI) const;
    const std::filesystem::path& klasor() const noexcept { return _okuyucu->klasor(); }
    // True when the folder holds an entry of exactly the name `ad` (see
    // platform::KlasorOkuyucu::adiyla_var_mi).
    bool adiyla_var_mi(const Ad& ad) const { return _okuyucu->adiyla_var_mi(ad); }

private:
    QString _klasor;
    std::unique_ptr<platform::KlasorOkuyucu> _okuyucu;
};

// Replaces `yol` atomically with `bayt`: a temporary file of this writer's own beside it,
// "<name>.<16 hex digits>.tmp", synced, then renamed over it, and the folder synced. Such
// temporary files of `yol` older than `omur` (a killed writer's) are removed after: a writer
// that holds the lock every writer of `yol` takes passes 0, since none can be mid-write.
// More than EN_BUYUK_VERI bytes are refused with the read's message: nothing the program
// writes is hidden by its next read. The new file keeps the permission bits of the one it
// replaces; a read-only `yol` is refused with "Dosya salt okunur" and nothing is written.
void atomik_yaz(const QString& yol, const QByteArray& bayt,
                std::chrono::seconds omur = std::chrono::duration_cast<std::chrono::seconds>(GECICI_OMRU));
// Creates `yol` exclusively with `bayt`; false when the name is taken. A failure names
// `bildirilen` when given (the file the user knows, for a temporary one).
bool yeni_yaz(const QString& yol, const QByteArray& bayt, const QString& bildirilen = {});
// 16 random lower-case hex digits, for names of temporary files no other writer picks.
QString benzersiz_ek();
// The whole-name pattern of the unique part: BENZERSIZ_DESEN matches what benzersiz_ek gives.
inline const QString BENZERSIZ_DESEN = QStringLiteral("[0-9a-f]{16}");
// Whether `ek` is what benzersiz_ek gives (without a regular expression: writers may run on
// threads of their own, and the MinGW runtime frees Qt's per-thread regex stack unsafely at
// a thread's end).
bool benzersiz_ek_mi(QStringView ek);
// Removes the regular files of `klasor` (never links, never folders) whose whole name
// `ad_uyar` accepts and that were last changed more than `omur` ago. Failures are ignored: a
// file that stays is only a leftover.
void eski_gecicileri_sil(const QString& klasor, const std::function<bool(const QString&)>& ad_uyar,
                         std::chrono::seconds omur = std::chrono::duration_cast<std::chrono::seconds>(GECICI_OMRU));
// Gives the file `kaynak` the name `hedef` without ever replacing an entry of that name
// (see platform::ustune_yazmadan_tasi).
platform::Tasima ustune_yazmadan_tasi(const QString& kaynak, const QString& hedef);
// Copies the regular file `kaynak`, at most `en_cok` bytes of it, keeping its times and
// attributes into a new file (see platform::kopyala_zamanla).
platform::Kopyalama kopyala_zamanla(const QString& kaynak, const QString& hedef, qint64 en_cok);
// Creates a folder with its missing parents; an existing folder is fine.
void klasor_olustur(const QString& yol);

// True when `yol` itself is a symbolic link or a junction (see platform::baglanti_mi).
bool baglanti_mi(const QString& yol);
// True when `yol` is an existing folder and not itself a link or a junction: an idea's
// sub-folder that is a link is read as absent.
bool gercek_klasor_mu(const QString& yol);

// True when `yol` is an existing regular file that, links resolved, lies inside the folder
// `klasor` (also with links resolved): a path that leads elsewhere counts as no file.
bool klasorde_dosya(const QString& klasor, const QString& yol);
// The same for the sub-folder `ad` of `ust`, compared against the real path of `ust` and
// the literal name `ad`: a sub-folder that is itself a link to elsewhere holds no file.
bool alt_klasorde_dosya(const QString& ust, const QString& ad, const QString& yol);

// Walks the tree below `kok` and calls `dosya_icin` with every entry that is not a folder.
// Links to folders are neither followed nor reported (a `kok` that is itself a link gives
// nothing); a folder that cannot be listed adds nothing and raises nothing.
void agaci_dolas(const QString& kok, const std::function<void(const std::filesystem::path&)>& dosya_icin);

DosyaHatasi hata(const std::system_error& e, const QString& yol);

}  // namespace kr::dosya
