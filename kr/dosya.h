// File helpers over Qt and the platform layer: path conversion, whole-file reads within a
// size limit, the atomic replace, the exclusive create, the move that never replaces, the
// lock file and the containment checks. Every failure becomes a DosyaHatasi.
#pragma once

#include <QByteArray>
#include <QObject>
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
// Creates `yol` exclusively with `bayt`; false when the name is taken.
bool yeni_yaz(const QString& yol, const QByteArray& bayt);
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

namespace ic {
struct Bekleyis;
}

// A held exclusive lock on the lock file `yol`, released when the object is destroyed (on
// any thread). The lock file is created when missing, never removed, and opened read-only
// where writing is refused: the lock needs no write access. Where it cannot be opened at all,
// or something other than a regular file stands there (a link is never followed), the lock
// is taken on yedek_kilit_yolu(yol) instead; that is logged once per run and folder.
class Kilit {
public:
    // Takes the lock, waiting at most `bekleme`; DosyaHatasi "Kilit beklenirken süre doldu"
    // when another holder keeps it longer. The wait blocks in the system's lock call on a
    // thread of its own, never polls: a writer that releases and takes the lock again at
    // once does not starve this one. A wait given up leaves that thread to release the lock
    // at once when it arrives.
    Kilit(const QString& yol, std::chrono::milliseconds bekleme);
    // The lock when it is free now, none when another holds it (no wait at all). DosyaHatasi
    // when the lock file cannot be opened.
    static std::unique_ptr<Kilit> dene(const QString& yol);
    ~Kilit();
    Kilit(const Kilit&) = delete;
    Kilit& operator=(const Kilit&) = delete;

    // The lock file asked for (also where the per-user one stands in for it).
    const QString& yol() const noexcept { return _yol; }

private:
    friend struct ic::Bekleyis;
    friend class KilitBekleyisi;
    Kilit(QString yol, std::unique_ptr<platform::DosyaKilidi> kilit);

    QString _yol;
    std::unique_ptr<platform::DosyaKilidi> _kilit;
};

// The per-user stand-in for the lock file `yol`: kilitler/<hash>.kilit in the per-user
// folder, the hash that of the canonical absolute path of the folder `yol` lies in
// (case-folded on Windows, where names are compared so), so that every copy of the program
// that spells that folder otherwise still shares it.
QString yedek_kilit_yolu(const QString& yol);

// One wait for a lock on a thread of its own, which blocks in the system's lock call until it
// has the lock. When it arrives, `teslim` is called with the held lock on the thread of
// `baglam` (queued through its event loop), unless this object was destroyed or `bekle` took
// the lock first: then the lock is released at once. `teslim` gets none, holding nothing,
// when the system's lock call failed: a save that then takes the lock itself meets the
// failure with its reason. `baglam` outlives this object, and this object is used and
// destroyed on the thread of `baglam`. A thread still blocked at the program's end is left to
// the process's end (detached), never joined.
class KilitBekleyisi {
public:
    // DosyaHatasi when the lock file cannot be opened (nothing waits then).
    KilitBekleyisi(const QString& yol, QObject* baglam, std::function<void(std::unique_ptr<Kilit>)> teslim);
    ~KilitBekleyisi();
    KilitBekleyisi(const KilitBekleyisi&) = delete;
    KilitBekleyisi& operator=(const KilitBekleyisi&) = delete;

    // Blocks the calling thread at most `bekleme` for this wait's lock (leaving an idea,
    // closing the window): the lock (`teslim` is then never called), or none. Either way the
    // wait ends here: a lock that arrives later is released at once.
    std::unique_ptr<Kilit> bekle(std::chrono::milliseconds bekleme);
    // True until the lock was handed over, taken by `bekle` or given up.
    bool suruyor() const;

private:
    std::shared_ptr<ic::Bekleyis> _bekleyis;
};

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
