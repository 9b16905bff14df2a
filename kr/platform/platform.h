// Our layer over the operating-system facilities the program needs. Standard C++ types
// only (no Qt): the Windows side is compiled with MinGW-w64 where no Qt exists.
// Failures are reported as YolHatasi (a std::system_error with the path concerned).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kr::platform {

namespace fs = std::filesystem;

// A failed operation on a file or folder, with the path it failed on.
class YolHatasi : public std::system_error {
public:
    YolHatasi(int kod, fs::path yol) : std::system_error(kod, std::system_category()), _yol(std::move(yol)) {}
    const fs::path& yol() const noexcept { return _yol; }

private:
    fs::path _yol;
};

// A regular file larger than a reader's limit, by its stated size or by the bytes it gave
// (a pseudo-file that states 0 and never ends). The code is the platform's "file too large".
class SinirHatasi : public YolHatasi {
public:
    using YolHatasi::YolHatasi;
};

// A replace refused because the target is read-only: by its mode bits (no write bit for its
// owner, whoever runs the program, root included) or, on Windows, by its read-only attribute.
// The code is the platform's "access denied".
class SaltOkunurHatasi : public YolHatasi {
public:
    using YolHatasi::YolHatasi;
};

// --- folders ---------------------------------------------------------------------
// The user's home folder.
fs::path ev_klasoru();
// The Documents known folder; empty when the system has none to give (elsewhere than
// Windows always empty: callers fall back to "Documents" in the home folder).
fs::path belgeler_klasoru();
// LOCALAPPDATA when set and not empty, else the home folder (same rule everywhere).
fs::path kullanici_klasoru();
// The folder that holds the running executable.
fs::path program_klasoru();

// --- process and system ----------------------------------------------------------------
// Sets the taskbar identity (Windows); failures are ignored; nothing elsewhere.
void gorev_cubugu_kimligi(const std::wstring& kimlik);
// Windows: major.minor.build of the running system; elsewhere the first three numbers of
// the kernel release. Empty when it cannot be read.
std::optional<std::array<unsigned, 3>> windows_surumu();
std::int64_t surec_kimligi();
// Hands the memory that freed blocks still hold back to the system, where the allocator keeps
// it for later: glibc keeps a pool for every thread that allocated, and a scan's workers leave
// theirs full. Nothing where the allocator gives memory back by itself (Windows).
void bos_bellegi_birak();
// Sets the allocator up, once at the program's start, to give large freed blocks back as they
// are freed: glibc otherwise raises its thresholds with each large block freed, and a
// thread's pool keeps as much free memory at its end as the largest block it ever freed,
// which no later trim gives back. Nothing elsewhere.
void bellek_esiklerini_ayarla();
// The process's arguments as UTF-8 (on Windows from the wide command line, since argv
// there is in the ANSI code page), the program path first.
std::vector<std::string> komut_satiri(int argc, char** argv);
// The system's own text for an error code of this platform (errno, GetLastError), UTF-8,
// without a closing period or line end (callers put the path after it).
std::string hata_metni(int kod);
// Whether `hata_metni` reads the value of `kod`: the system's category, and on POSIX the
// generic one too (both errno there; the standard library's file errors come in the latter).
bool hata_metni_okur(const std::error_code& kod);

// --- files -------------------------------------------------------------------------------
// True when `yol` itself is a link: a symbolic link, or on Windows a reparse point tagged as
// a symbolic link or a mount point (junction). Other reparse points (cloud placeholders,
// deduplicated files) are ordinary files and folders. std::filesystem cannot tell on every
// toolchain.
bool baglanti_mi(const fs::path& yol);

// What a file is now, to tell by a look that reads nothing whether it was replaced or written
// since the last look: its identity on its volume where the system gives one, its size and
// its times. Links are followed. None when nothing is there.
struct Damga {
    std::uint64_t aygit = 0;
    std::uint64_t no = 0;
    std::uint64_t boy = 0;
    std::int64_t degisme = 0;  // the last write, in the system's own units
    std::int64_t durum = 0;    // the last change of its entry (POSIX) or its creation (Windows)
    bool operator==(const Damga&) const = default;
};
std::optional<Damga> damga(const fs::path& yol);
// The whole content of the regular file `yol`; absent when there is no regular file there
// (missing, a folder, a pipe, a socket, a device, a link loop). SinirHatasi when the file
// states more than `en_cok` bytes or gives more when read; other failures (no access, a
// read error) throw.
std::optional<std::string> dosya_oku(const fs::path& yol, std::uint64_t en_cok);
// The files one level below a folder (the idea files of a notebook), read many at a time:
// the folder is opened once and each file is opened relative to it (openat), so the system
// does not walk the folder's path again for every file. Windows has no such call: there each
// file is opened by its full path. `oku` may run on several threads at once.
class KlasorOkuyucu {
public:
    using Ad = fs::path::string_type;

    // Opens `klasor`; YolHatasi when it cannot be opened.
    explicit KlasorOkuyucu(const fs::path& klasor);
    ~KlasorOkuyucu();
    KlasorOkuyucu(const KlasorOkuyucu&) = delete;
    KlasorOkuyucu& operator=(const KlasorOkuyucu&) = delete;

    const fs::path& klasor() const noexcept { return _klasor; }
    // The names of the folder's entries in the order the system lists them, without "." and
    // "..", of every kind (below one that is no folder `oku` finds no file). YolHatasi when
    // the folder cannot be listed.
    std::vector<Ad> adlar() const;
    // True when the folder holds an entry of exactly the name `ad`, as a listing would give
    // it: on Windows the system also finds a name in other letter case, by its short form or
    // without its trailing dots and spaces, and none of those is that entry's name.
    bool adiyla_var_mi(const Ad& ad) const;
    // Reads the file `ad`/`dosya` below the folder as dosya_oku does (a regular file only,
    // the same limit and errors, the full path in them), into `tampon`: its size is kept from
    // call to call, grown when needed, and at least `dolgu` bytes follow the content. Gives
    // the content's length, or none when there is no regular file there.
    std::optional<std::size_t> oku(const Ad& ad, const Ad& dosya, std::vector<char>& tampon, std::uint64_t en_cok,
                                   std::size_t dolgu) const;

private:
    fs::path _klasor;
    std::intptr_t _tutamac;
};

// Writes `bayt` to the new file `gecici` (created exclusively: no link is followed and no
// other writer's file is touched), syncs it, replaces `hedef` with it in one step and syncs
// the folder where the platform allows. The new file keeps the permission bits (and, where
// the system lets it, the owner) of the `hedef` it replaces. Returns false, touching nothing,
// when `gecici` exists. SaltOkunurHatasi, writing nothing, when `hedef` is read-only. On a
// failure it removes `gecici`, its own file, and throws.
bool atomik_yaz(const fs::path& hedef, const fs::path& gecici, std::string_view bayt);
// Creates `yol` exclusively and writes `bayt`, synced. Returns false, touching nothing,
// when an entry of that name exists (a dangling link included). A failure after the file
// was created removes that file (and only it) and throws.
bool yeni_dosya_yaz(const fs::path& yol, std::string_view bayt);
enum class Kopyalama {
    Kopyalandi,  // `hedef` holds the copy
    AdAlinmis,   // an entry named `hedef` exists; nothing changed
    KaynakYok,   // no regular file at `kaynak` (missing, a folder, a pipe, a device, a socket); nothing made
    CokBuyuk     // `kaynak` states or gives more than the limit; nothing left behind
};
// Copies the regular file `kaynak` to a new file `hedef` (created exclusively) and gives it
// the source's modification time and attributes (on POSIX its read and write bits alone: never
// set-user-ID, set-group-ID, sticky or execute); the source is not changed. The source is
// opened without blocking and judged on the opened file, so that a pipe or a device put in its
// place after the caller looked is never read; at most `en_cok` bytes are copied, also from a
// file that grows while it is copied, and a copy cut short is removed.
Kopyalama kopyala_zamanla(const fs::path& kaynak, const fs::path& hedef, std::uint64_t en_cok);

enum class Tasima {
    Tasindi,        // `kaynak` now has the name `hedef`
    AdAlinmis,      // an entry named `hedef` exists; nothing changed
    Desteklenmiyor  // the file system can neither rename without replacing nor link; nothing changed
};
// Gives the file `kaynak` the name `hedef` in one step without ever replacing an entry of
// that name (a rename that refuses an existing target, else a hard link and the old name
// removed), then syncs the folder. Other failures throw.
Tasima ustune_yazmadan_tasi(const fs::path& kaynak, const fs::path& hedef);

// Something other than a regular file stands where a regular file is needed (a link, a
// folder, a socket, a pipe, a device).
class NormalDegilHatasi : public YolHatasi {
public:
    using YolHatasi::YolHatasi;
};

// An exclusive lock on the lock file `yol` (created when missing, never removed), shared
// by every process and every holder in this one: two holders exclude each other. Each object
// is one open file of its own, and the lock belongs to it (not to a thread): the object that
// took the lock on one thread may be released on another.
class DosyaKilidi {
public:
    // Opens the lock file for reading and writing, or for reading alone where writing is
    // refused (another account's file, a read-only one): the lock needs no write access.
    // No link is followed. YolHatasi when it cannot be opened; NormalDegilHatasi when what
    // stands at `yol` is no regular file.
    explicit DosyaKilidi(const fs::path& yol);
    ~DosyaKilidi();  // releases the lock, when held
    DosyaKilidi(const DosyaKilidi&) = delete;
    DosyaKilidi& operator=(const DosyaKilidi&) = delete;
    // Takes the lock when it is free now; false at once when another holder has it.
    bool dene();
    // Blocks in the system's lock call until the lock is held, however long that takes: a
    // caller that must not wait long waits on a thread of its own.
    void al_bekle();
    // Both count the lock as held also where the file system keeps no locks at all (then
    // nothing is held, as without a lock). Other failures throw.

private:
    fs::path _yol;
    std::intptr_t _tutamac;
    bool _tutuluyor = false;
};

// A file opened for appending only: every write lands at the end, also while another
// process appends to the same file (the daily log is shared by every run of a day). On
// Windows it cannot be deleted while open; elsewhere its name can be removed.
class EkDosya {
public:
    explicit EkDosya(const fs::path& yol);  // created when missing; YolHatasi on failure
    ~EkDosya();
    EkDosya(const EkDosya&) = delete;
    EkDosya& operator=(const EkDosya&) = delete;
    // Writes `bayt` in one piece; false when it could not be written (a full disk).
    bool yaz(std::string_view bayt) noexcept;

private:
    std::intptr_t _tutamac;
};

// Writes UTF-8 text to the standard output or error stream. A windowed program on Windows
// has no console of its own: it attaches to the console of the process that started it,
// and writes wide text to a console so that Turkish letters show.
void akisa_yaz(bool hata_akisi, std::string_view metin);

// --- diagnostics ----------------------------------------------------------------------------
// Return addresses of the current stack (outermost last); empty where unavailable.
std::vector<void*> yigin_yakala();
// One line per address, innermost first, with symbol names where the platform has them;
// addresses that lie in no loaded module (null, bogus) are left out.
std::vector<std::string> yigin_satirlari(const std::vector<void*>& adresler);
// A readable name for a mangled type name (typeid(...).name()).
std::string tur_adi(const char* ham);

// --- uninstall entries and program start ----------------------------------------------------
enum class Kovan { Makine, Kullanici };
enum class Gorunum { Bit64, Bit32 };
// The text values named in `adlar` (UTF-8) of the key `anahtar` below HKLM or HKCU, read
// in the given registry view through one open key. Absent when the key cannot be opened
// (missing, access denied); a value the system cannot give is left out of the map.
// Elsewhere than Windows every key reads as absent.
std::optional<std::map<std::string, std::string>> kayit_degerleri(Kovan kovan, Gorunum gorunum,
                                                                  const std::string& anahtar,
                                                                  const std::vector<std::string>& adlar);
// Starts `program` detached with exactly `argumanlar` (UTF-8), never through a shell, the
// program's own folder as working directory and no handles of ours inherited. Returns
// without waiting; throws std::system_error when the program cannot be started.
void ayrik_baslat(const fs::path& program, const std::vector<std::string>& argumanlar);

// --- clipboard ------------------------------------------------------------------------------
// Windows: the clipboard's device-independent bitmap (CF_DIB) as it lies there, its header,
// colour table and pixels, without a file header; none when the clipboard holds none or
// cannot be opened. A screenshot often offers nothing else, and the toolkit hands it over
// only decoded. Elsewhere always none.
std::optional<std::string> pano_dib();

}  // namespace kr::platform
