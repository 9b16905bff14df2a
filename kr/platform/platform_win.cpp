// The Windows facilities behind the platform layer, on the real API.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <type_traits>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "kr/platform/platform.h"
#include "kr/platform/tampon_okuma.h"
#include "kr/platform/komut_satiri.h"

namespace kr::platform {

namespace {

#if defined(__MINGW32__)
// Qt's regular expressions keep a JIT stack for each thread in a thread_local. Under MinGW's
// emulated thread-local storage its destructor runs after the storage is freed, so a thread
// that matched an expression (a save's thread, which ends when its queue is empty) crashes as
// it ends. Without the JIT, matches never touch that stack; the expressions used are short.
// Set before main, so before Qt reads the variable at the first match.
[[maybe_unused]] const bool REGEXP_JIT_KAPALI = _putenv_s("QT_ENABLE_REGEXP_JIT", "0") == 0;
#endif

std::wstring genis(const std::string& utf8)
{
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring sonuc(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), sonuc.data(), n);
    return sonuc;
}

std::string dar(const std::wstring& metin)
{
    if (metin.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()), nullptr, 0, nullptr, nullptr);
    std::string sonuc(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()), sonuc.data(), n, nullptr, nullptr);
    return sonuc;
}

[[noreturn]] void firlat(DWORD kod, const fs::path& yol)
{
    throw YolHatasi(static_cast<int>(kod), yol);
}

struct Tutamac {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Tutamac(HANDLE x) : h(x) {}
    Tutamac(const Tutamac&) = delete;
    Tutamac& operator=(const Tutamac&) = delete;
    ~Tutamac()
    {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
    }
    bool gecerli() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    void kapat(const fs::path& yol)
    {
        HANDLE x = h;
        h = INVALID_HANDLE_VALUE;
        if (!CloseHandle(x)) firlat(GetLastError(), yol);
    }
};

void hepsini_yaz(HANDLE h, std::string_view bayt, const fs::path& yol)
{
    const char* p = bayt.data();
    std::size_t kalan = bayt.size();
    while (kalan > 0) {
        DWORD parca = static_cast<DWORD>(kalan > (1u << 30) ? (1u << 30) : kalan);
        DWORD yazilan = 0;
        if (!WriteFile(h, p, parca, &yazilan, nullptr)) firlat(GetLastError(), yol);
        p += yazilan;
        kalan -= yazilan;
    }
}

HANDLE yeni_ac(const fs::path& yol)
{
    // CREATE_NEW fails on any existing entry; FILE_FLAG_OPEN_REPARSE_POINT keeps a link
    // in the way from being followed.
    return CreateFileW(yol.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Another process that holds the file open without sharing its deletion (a reader, a virus
// scanner, the search indexer), or a replace in progress, refuses a rename or an open for a
// moment: the step is tried again every 10 ms, `denemeler` times (about a second by default),
// before its error counts.
template <class Islem>
bool engel_kalkinca(Islem islem, int denemeler = 100)
{
    for (int deneme = 0;; ++deneme) {
        if (islem()) return true;
        const DWORD kod = GetLastError();
        if (deneme >= denemeler ||
            (kod != ERROR_ACCESS_DENIED && kod != ERROR_SHARING_VIOLATION && kod != ERROR_LOCK_VIOLATION))
            return false;
        Sleep(10);
        SetLastError(kod);
    }
}

bool var_mi_hatasi(DWORD kod)
{
    return kod == ERROR_FILE_EXISTS || kod == ERROR_ALREADY_EXISTS;
}

}  // namespace

fs::path ev_klasoru()
{
    if (const wchar_t* ev = _wgetenv(L"USERPROFILE"); ev && *ev) return fs::path(ev);
    PWSTR yol = nullptr;
    fs::path sonuc;
    if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &yol) == S_OK && yol) sonuc = fs::path(yol);
    if (yol) CoTaskMemFree(yol);
    return sonuc;
}

fs::path belgeler_klasoru()
{
    // {FDD39AD0-238F-46AF-ADB4-6C85480369C7}: the Documents known folder, also when the
    // user or a synchronisation service moved it.
    PWSTR yol = nullptr;
    fs::path sonuc;
    HRESULT hr = SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &yol);
    if (hr == 0 && yol) sonuc = fs::path(std::wstring(yol));
    if (yol) CoTaskMemFree(yol);
    return sonuc;
}

fs::path kullanici_klasoru()
{
    if (const wchar_t* yer = _wgetenv(L"LOCALAPPDATA"); yer && *yer) return fs::path(yer);
    return ev_klasoru();
}

fs::path program_klasoru()
{
    std::wstring tampon(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, tampon.data(), static_cast<DWORD>(tampon.size()));
        if (n == 0) return fs::current_path();
        if (n < tampon.size()) {
            tampon.resize(n);
            break;
        }
        tampon.resize(tampon.size() * 2);
    }
    return fs::path(tampon).parent_path();
}

void gorev_cubugu_kimligi(const std::wstring& kimlik)
{
    using Islev = HRESULT(WINAPI*)(PCWSTR);
    HMODULE kabuk = LoadLibraryW(L"shell32.dll");
    if (!kabuk) return;
    auto islev = reinterpret_cast<Islev>(
        reinterpret_cast<void*>(GetProcAddress(kabuk, "SetCurrentProcessExplicitAppUserModelID")));
    if (islev) (void)islev(kimlik.c_str());
}

std::optional<std::array<unsigned, 3>> windows_surumu()
{
    // GetVersionEx reports the manifested version; RtlGetVersion reports the real one.
    using Islev = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE nt = GetModuleHandleW(L"ntdll.dll");
    if (!nt) return std::nullopt;
    auto islev = reinterpret_cast<Islev>(reinterpret_cast<void*>(GetProcAddress(nt, "RtlGetVersion")));
    if (!islev) return std::nullopt;
    OSVERSIONINFOW bilgi{};
    bilgi.dwOSVersionInfoSize = sizeof bilgi;
    if (islev(&bilgi) != 0) return std::nullopt;
    return std::array<unsigned, 3>{bilgi.dwMajorVersion, bilgi.dwMinorVersion, bilgi.dwBuildNumber};
}

void bos_bellegi_birak() {}

void bellek_esiklerini_ayarla() {}

std::int64_t surec_kimligi()
{
    return static_cast<std::int64_t>(GetCurrentProcessId());
}

std::vector<std::string> komut_satiri(int argc, char** argv)
{
    int n = 0;
    LPWSTR* genis_argv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!genis_argv) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> sonuc;
    for (int i = 0; i < n; ++i) sonuc.push_back(dar(genis_argv[i]));
    LocalFree(genis_argv);
    return sonuc;
}

std::string hata_metni(int kod)
{
    wchar_t* tampon = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(kod), 0, reinterpret_cast<LPWSTR>(&tampon), 0, nullptr);
    std::wstring metin = n && tampon ? std::wstring(tampon, n) : std::wstring();
    if (tampon) LocalFree(tampon);
    // Some system texts hold inserts ("%1 geçerli bir Win32 uygulaması değil."); the path
    // follows the message anyway, so the placeholders go.
    for (std::size_t i = 0; (i = metin.find(L'%', i)) != std::wstring::npos;) {
        std::size_t son = i + 1;
        while (son < metin.size() && metin[son] >= L'0' && metin[son] <= L'9') ++son;
        if (son == i + 1) {
            ++i;
            continue;
        }
        while (son < metin.size() && metin[son] == L' ') ++son;
        metin.erase(i, son - i);
    }
    // Our own text follows the system's (": 'path'"), so its closing period goes too.
    const auto bosluk_at = [&] {
        while (!metin.empty() && (metin.back() == L'\r' || metin.back() == L'\n' || metin.back() == L' '))
            metin.pop_back();
    };
    bosluk_at();
    if (!metin.empty() && metin.back() == L'.' && (metin.size() < 2 || metin[metin.size() - 2] != L'.')) {
        metin.pop_back();
        bosluk_at();
    }
    if (metin.empty()) return "Windows hatası " + std::to_string(kod);
    return dar(metin);
}

bool hata_metni_okur(const std::error_code& kod)
{
    // The generic category holds the C library's errno values, which are no system codes.
    return kod.category() == std::system_category();
}

std::optional<Damga> damga(const fs::path& yol)
{
    // Attributes alone: no handle is opened, so nothing here holds the file or its folders.
    WIN32_FILE_ATTRIBUTE_DATA bilgi{};
    if (!GetFileAttributesExW(yol.c_str(), GetFileExInfoStandard, &bilgi)) return std::nullopt;
    const auto zaman = [](const FILETIME& z) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(z.dwHighDateTime) << 32) | z.dwLowDateTime);
    };
    Damga d;
    d.boy = (static_cast<std::uint64_t>(bilgi.nFileSizeHigh) << 32) | bilgi.nFileSizeLow;
    d.degisme = zaman(bilgi.ftLastWriteTime);
    d.durum = zaman(bilgi.ftCreationTime);
    return d;
}

bool baglanti_mi(const fs::path& yol)
{
    const DWORD nitelik = GetFileAttributesW(yol.c_str());
    if (nitelik == INVALID_FILE_ATTRIBUTES || !(nitelik & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // Only symbolic links and junctions lead elsewhere. Cloud placeholders, deduplicated
    // files and other reparse points are ordinary entries: a Documents folder kept by a
    // synchronisation service must keep working.
    Tutamac t(CreateFileW(yol.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_ATTRIBUTE_TAG_INFO etiket{};
    // A reparse point whose tag cannot be read is not walked into either.
    if (!t.gecerli() || !GetFileInformationByHandleEx(t.h, FileAttributeTagInfo, &etiket, sizeof etiket)) return true;
    if (!(etiket.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    return etiket.ReparseTag == IO_REPARSE_TAG_SYMLINK || etiket.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

namespace {

// No file to read at the path: missing, or a link that cannot be resolved (a loop).
bool dosya_yok_hatasi(DWORD kod)
{
    return kod == ERROR_FILE_NOT_FOUND || kod == ERROR_PATH_NOT_FOUND || kod == ERROR_INVALID_NAME ||
           kod == ERROR_CANT_RESOLVE_FILENAME;
}

}  // namespace

namespace {

// Reads the file `yol` whole into `tampon` and gives its length; none when there is no file on
// disk there. `dolgu` bytes of room stay after the content; a refused open is tried again
// `denemeler` times (see engel_kalkinca).
template <typename Tampon>
std::optional<std::size_t> tampona_oku(const fs::path& yol, Tampon& tampon, std::uint64_t en_cok, std::size_t dolgu,
                                       int denemeler)
{
    const DWORD nitelik = GetFileAttributesW(yol.c_str());
    if (nitelik == INVALID_FILE_ATTRIBUTES) {
        const DWORD kod = GetLastError();
        if (dosya_yok_hatasi(kod)) return std::nullopt;
        firlat(kod, yol);
    }
    if (nitelik & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    Tutamac t(INVALID_HANDLE_VALUE);
    if (!engel_kalkinca(
            [&] {
                t.h = CreateFileW(yol.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                return t.gecerli();
            },
            denemeler)) {
        const DWORD kod = GetLastError();
        if (dosya_yok_hatasi(kod)) return std::nullopt;
        firlat(kod, yol);
    }
    // Only a file on disk: a device or pipe would block or never end.
    if (GetFileType(t.h) != FILE_TYPE_DISK) return std::nullopt;
    LARGE_INTEGER boyut{};
    if (!GetFileSizeEx(t.h, &boyut)) firlat(GetLastError(), yol);
    const auto bildirilen = static_cast<std::uint64_t>(boyut.QuadPart);
    if (bildirilen > en_cok) throw SinirHatasi(ERROR_FILE_TOO_LARGE, yol);
    return ayrinti::tampona_doldur(
        tampon, bildirilen, en_cok, dolgu,
        [&](char* yer, std::size_t n) -> std::size_t {
            DWORD okunan = 0;
            if (!ReadFile(t.h, yer, static_cast<DWORD>(n), &okunan, nullptr)) firlat(GetLastError(), yol);
            return okunan;
        },
        [&] { throw SinirHatasi(ERROR_FILE_TOO_LARGE, yol); });
}

}  // namespace

std::optional<std::string> dosya_oku(const fs::path& yol, std::uint64_t en_cok)
{
    std::string icerik;
    const auto n = tampona_oku(yol, icerik, en_cok, 0, 100);
    if (!n) return std::nullopt;
    icerik.resize(*n);
    return icerik;
}

KlasorOkuyucu::KlasorOkuyucu(const fs::path& klasor) : _klasor(klasor), _tutamac(0)
{
    // Held open for the reader's life; FILE_SHARE_DELETE leaves the folder free to move.
    HANDLE h = CreateFileW(klasor.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) firlat(GetLastError(), klasor);
    _tutamac = reinterpret_cast<std::intptr_t>(h);
}

KlasorOkuyucu::~KlasorOkuyucu()
{
    CloseHandle(reinterpret_cast<HANDLE>(_tutamac));
}

std::vector<KlasorOkuyucu::Ad> KlasorOkuyucu::adlar() const
{
    std::vector<Ad> sonuc;
    WIN32_FIND_DATAW veri{};
    HANDLE h = FindFirstFileExW((_klasor / L"*").c_str(), FindExInfoBasic, &veri, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD kod = GetLastError();
        if (kod == ERROR_FILE_NOT_FOUND) return sonuc;
        firlat(kod, _klasor);
    }
    struct Kapat {
        HANDLE h;
        ~Kapat() { FindClose(h); }
    } kapat{h};
    do {
        const std::wstring_view ad(veri.cFileName);
        if (ad != L"." && ad != L"..") sonuc.emplace_back(ad);
    } while (FindNextFileW(h, &veri));
    if (const DWORD kod = GetLastError(); kod != ERROR_NO_MORE_FILES) firlat(kod, _klasor);
    return sonuc;
}

bool KlasorOkuyucu::adiyla_var_mi(const Ad& ad) const
{
    // A pattern character would make the look-up a search; no name holds one.
    if (ad.empty() || ad.find_first_of(L"*?/\\") != Ad::npos) return false;
    WIN32_FIND_DATAW veri{};
    HANDLE h = FindFirstFileExW((_klasor / ad).c_str(), FindExInfoBasic, &veri, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return ad == veri.cFileName;
}

std::optional<std::size_t> KlasorOkuyucu::oku(const Ad& ad, const Ad& dosya, std::vector<char>& tampon,
                                              std::uint64_t en_cok, std::size_t dolgu) const
{
    // No openat here: the full path, which the system resolves again for every file. A scan
    // waits only briefly for a file being replaced: one whose access is denied for good would
    // otherwise hold every scan up for a second.
    return tampona_oku(_klasor / ad / dosya, tampon, en_cok, dolgu, 5);
}

namespace {

// True when `yol` is a file with the read-only attribute, which a replace is refused on.
bool salt_okunur_mu(const fs::path& yol)
{
    const DWORD nitelik = GetFileAttributesW(yol.c_str());
    return nitelik != INVALID_FILE_ATTRIBUTES && (nitelik & FILE_ATTRIBUTE_READONLY) &&
           !(nitelik & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool atomik_yaz(const fs::path& hedef, const fs::path& gecici, std::string_view bayt)
{
    // The replace would be refused on a read-only target anyway, after a second of retries:
    // refused at once, before anything is written.
    if (salt_okunur_mu(hedef)) throw SaltOkunurHatasi(ERROR_ACCESS_DENIED, hedef);
    // The temporary file is ours alone: created exclusively, so that no link is followed
    // and no other writer's half-written file is ever touched.
    Tutamac t(yeni_ac(gecici));
    if (!t.gecerli()) {
        const DWORD kod = GetLastError();
        if (var_mi_hatasi(kod)) return false;
        firlat(kod, gecici);
    }
    try {
        hepsini_yaz(t.h, bayt, gecici);
        if (!FlushFileBuffers(t.h)) firlat(GetLastError(), gecici);
        t.kapat(gecici);
        // MOVEFILE_WRITE_THROUGH returns once the rename is on the disk: the folder's sync.
        if (!engel_kalkinca([&] {
                return MoveFileExW(gecici.c_str(), hedef.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            })) {
            const DWORD kod = GetLastError();
            // Made read-only meanwhile: the same refusal as above.
            if (kod == ERROR_ACCESS_DENIED && salt_okunur_mu(hedef)) throw SaltOkunurHatasi(kod, hedef);
            firlat(kod, hedef);
        }
    } catch (...) {
        if (t.gecerli()) CloseHandle(t.h), t.h = INVALID_HANDLE_VALUE;
        DeleteFileW(gecici.c_str());
        throw;
    }
    return true;
}

bool yeni_dosya_yaz(const fs::path& yol, std::string_view bayt)
{
    Tutamac t(yeni_ac(yol));
    if (!t.gecerli()) {
        DWORD kod = GetLastError();
        if (var_mi_hatasi(kod)) return false;
        firlat(kod, yol);
    }
    try {
        hepsini_yaz(t.h, bayt, yol);
        if (!FlushFileBuffers(t.h)) firlat(GetLastError(), yol);
        t.kapat(yol);
    } catch (...) {
        if (t.gecerli()) CloseHandle(t.h), t.h = INVALID_HANDLE_VALUE;
        // Should removing the half-written file fail too, that is the error to report.
        if (!DeleteFileW(yol.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) firlat(GetLastError(), yol);
        throw;
    }
    return true;
}

Kopyalama kopyala_zamanla(const fs::path& kaynak, const fs::path& hedef, std::uint64_t en_cok)
{
    const DWORD kaynak_niteligi = GetFileAttributesW(kaynak.c_str());
    if (kaynak_niteligi == INVALID_FILE_ATTRIBUTES) {
        const DWORD kod = GetLastError();
        if (dosya_yok_hatasi(kod)) return Kopyalama::KaynakYok;
        firlat(kod, kaynak);
    }
    if (kaynak_niteligi & FILE_ATTRIBUTE_DIRECTORY) return Kopyalama::KaynakYok;
    Tutamac k(CreateFileW(kaynak.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!k.gecerli()) {
        const DWORD kod = GetLastError();
        if (dosya_yok_hatasi(kod)) return Kopyalama::KaynakYok;
        firlat(kod, kaynak);
    }
    // Only a file on disk, judged on the opened handle: a device or pipe would block or never end.
    if (GetFileType(k.h) != FILE_TYPE_DISK) return Kopyalama::KaynakYok;
    BY_HANDLE_FILE_INFORMATION bilgi{};
    if (!GetFileInformationByHandle(k.h, &bilgi)) firlat(GetLastError(), kaynak);
    if (bilgi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kopyalama::KaynakYok;
    const std::uint64_t bildirilen = (static_cast<std::uint64_t>(bilgi.nFileSizeHigh) << 32) | bilgi.nFileSizeLow;
    if (bildirilen > en_cok) return Kopyalama::CokBuyuk;
    Tutamac h(yeni_ac(hedef));
    if (!h.gecerli()) {
        DWORD kod = GetLastError();
        if (var_mi_hatasi(kod)) return Kopyalama::AdAlinmis;
        firlat(kod, hedef);
    }
    const auto sil = [&] {
        if (h.gecerli()) CloseHandle(h.h), h.h = INVALID_HANDLE_VALUE;
        SetFileAttributesW(hedef.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(hedef.c_str());
    };
    try {
        constexpr DWORD PARCA = 1 << 16;
        std::unique_ptr<char[]> tampon(new char[PARCA]);
        std::uint64_t toplam = 0;
        for (;;) {
            // One byte beyond the limit is asked for: a file that grew past it shows itself.
            const std::uint64_t kalan = en_cok - toplam;
            const DWORD istek = kalan >= PARCA ? PARCA : static_cast<DWORD>(kalan) + 1;
            DWORD okunan = 0;
            if (!ReadFile(k.h, tampon.get(), istek, &okunan, nullptr)) firlat(GetLastError(), kaynak);
            if (okunan == 0) break;
            toplam += okunan;
            if (toplam > en_cok) {
                sil();
                return Kopyalama::CokBuyuk;
            }
            hepsini_yaz(h.h, std::string_view(tampon.get(), okunan), hedef);
        }
        if (!FlushFileBuffers(h.h)) firlat(GetLastError(), hedef);
        if (!SetFileTime(h.h, &bilgi.ftCreationTime, &bilgi.ftLastAccessTime, &bilgi.ftLastWriteTime))
            firlat(GetLastError(), hedef);
        h.kapat(hedef);
        // Attributes (read-only among them) go last: a read-only file takes no more writes.
        DWORD nitelik =
            bilgi.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (!SetFileAttributesW(hedef.c_str(), nitelik ? nitelik : FILE_ATTRIBUTE_NORMAL))
            firlat(GetLastError(), hedef);
    } catch (...) {
        sil();
        throw;
    }
    return Kopyalama::Kopyalandi;
}

Tasima ustune_yazmadan_tasi(const fs::path& kaynak, const fs::path& hedef)
{
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target.
    if (MoveFileExW(kaynak.c_str(), hedef.c_str(), MOVEFILE_WRITE_THROUGH)) return Tasima::Tasindi;
    const DWORD kod = GetLastError();
    if (var_mi_hatasi(kod)) return Tasima::AdAlinmis;
    if (kod == ERROR_NOT_SUPPORTED || kod == ERROR_INVALID_FUNCTION) return Tasima::Desteklenmiyor;
    firlat(kod, hedef);
}

DosyaKilidi::DosyaKilidi(const fs::path& yol)
    : _yol(yol), _tutamac(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))
{
    // A synchronous handle (no FILE_FLAG_OVERLAPPED): LockFileEx then waits in the call
    // itself, the one wait that completes under Wine too. The link itself is opened, never
    // what it leads to, and judged below.
    const auto ac = [&](DWORD erisim, DWORD nasil) {
        return CreateFileW(yol.c_str(), erisim, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, nasil,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    Tutamac t(ac(GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!t.gecerli()) {
        const DWORD ilk = GetLastError();
        if (ilk != ERROR_ACCESS_DENIED && ilk != ERROR_WRITE_PROTECT && ilk != ERROR_SHARING_VIOLATION)
            firlat(ilk, yol);
        // LockFileEx needs read or write access, not both: another account's lock file, or a
        // read-only one, locks as well read-only.
        t.h = ac(GENERIC_READ, OPEN_EXISTING);
        if (!t.gecerli()) {
            const DWORD kod = GetLastError();
            // Missing, and not to be created: the creation's reason.
            firlat(kod == ERROR_FILE_NOT_FOUND ? ilk : kod, yol);
        }
    }
    FILE_ATTRIBUTE_TAG_INFO etiket{};
    if (!GetFileInformationByHandleEx(t.h, FileAttributeTagInfo, &etiket, sizeof etiket)) firlat(GetLastError(), yol);
    const bool baglanti =
        (etiket.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (etiket.ReparseTag == IO_REPARSE_TAG_SYMLINK || etiket.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
    if (baglanti || (etiket.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(t.h) != FILE_TYPE_DISK)
        throw NormalDegilHatasi(ERROR_INVALID_PARAMETER, yol);
    _tutamac = reinterpret_cast<std::intptr_t>(t.h);
    t.h = INVALID_HANDLE_VALUE;
}

DosyaKilidi::~DosyaKilidi()
{
    // The lock is released before the handle is closed: a lock left to the closing is
    // released only when the system gets round to it.
    const HANDLE h = reinterpret_cast<HANDLE>(_tutamac);
    if (_tutuluyor) {
        OVERLAPPED ov{};
        UnlockFileEx(h, 0, 1, 0, &ov);
    }
    CloseHandle(h);
}

namespace {

// The file system keeps no locks.
bool kilitsiz_sistem(DWORD kod)
{
    return kod == ERROR_NOT_SUPPORTED || kod == ERROR_INVALID_FUNCTION;
}

}  // namespace

// LockFileEx locks a byte range for this handle: another handle, in this process or another,
// waits; the system drops the lock when the holder dies.
bool DosyaKilidi::dene()
{
    OVERLAPPED ov{};
    if (LockFileEx(reinterpret_cast<HANDLE>(_tutamac), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &ov))
        return _tutuluyor = true;
    const DWORD kod = GetLastError();
    if (kilitsiz_sistem(kod)) return true;
    if (kod == ERROR_LOCK_VIOLATION || kod == ERROR_IO_PENDING) return false;
    firlat(kod, _yol);
}

void DosyaKilidi::al_bekle()
{
    // Without LOCKFILE_FAIL_IMMEDIATELY on a synchronous handle the call returns once the
    // lock is held.
    OVERLAPPED ov{};
    if (LockFileEx(reinterpret_cast<HANDLE>(_tutamac), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) {
        _tutuluyor = true;
        return;
    }
    const DWORD kod = GetLastError();
    if (kilitsiz_sistem(kod)) return;
    firlat(kod, _yol);
}

EkDosya::EkDosya(const fs::path& yol)
    : _tutamac(reinterpret_cast<std::intptr_t>(
          // No FILE_SHARE_DELETE: while a run writes the file, another run's pruning
          // cannot delete it (its deletion fails and is ignored).
          CreateFileW(yol.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)))
{
    if (reinterpret_cast<HANDLE>(_tutamac) == INVALID_HANDLE_VALUE) firlat(GetLastError(), yol);
}

EkDosya::~EkDosya()
{
    CloseHandle(reinterpret_cast<HANDLE>(_tutamac));
}

bool EkDosya::yaz(std::string_view bayt) noexcept
{
    // With append-only access every WriteFile goes to the current end of the file.
    const char* p = bayt.data();
    std::size_t kalan = bayt.size();
    while (kalan > 0) {
        DWORD yazilan = 0;
        DWORD parca = static_cast<DWORD>(kalan > (1u << 30) ? (1u << 30) : kalan);
        if (!WriteFile(reinterpret_cast<HANDLE>(_tutamac), p, parca, &yazilan, nullptr) || yazilan == 0) return false;
        p += yazilan;
        kalan -= yazilan;
    }
    return true;
}

void akisa_yaz(bool hata_akisi, std::string_view metin)
{
    const DWORD hangisi = hata_akisi ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE h = GetStdHandle(hangisi);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        // No stream given: write to the starting process's console, when it has one.
        static HANDLE konsol = [] {
            if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
                return INVALID_HANDLE_VALUE;
            return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        }();
        h = konsol;
    }
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
    DWORD kip = 0;
    if (GetConsoleMode(h, &kip)) {
        const std::wstring w = genis(std::string(metin));
        DWORD yazilan = 0;
        WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &yazilan, nullptr);
        return;
    }
    DWORD yazilan = 0;
    WriteFile(h, metin.data(), static_cast<DWORD>(metin.size()), &yazilan, nullptr);
}

std::vector<void*> yigin_yakala()
{
    std::vector<void*> adresler(62);
    USHORT n = CaptureStackBackTrace(0, static_cast<DWORD>(adresler.size()), adresler.data(), nullptr);
    adresler.resize(n);
    return adresler;
}

std::vector<std::string> yigin_satirlari(const std::vector<void*>& adresler)
{
    // No symbol files ship with the program: the module and offset identify each frame.
    // A frame whose address lies in no loaded module (a null return address at the stack's
    // end, a value the unwinder read wrongly) is no frame: left out.
    std::vector<std::string> satirlar;
    for (void* a : adresler) {
        HMODULE modul = nullptr;
        if (!a ||
            !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                static_cast<LPCWSTR>(a), &modul) ||
            !modul)
            continue;
        wchar_t ad[MAX_PATH] = L"?";
        GetModuleFileNameW(modul, ad, MAX_PATH);
        char sayi[32];
        std::snprintf(
            sayi, sizeof sayi, "+0x%llx",
            static_cast<unsigned long long>(reinterpret_cast<const char*>(a) - reinterpret_cast<const char*>(modul)));
        satirlar.push_back(dar(fs::path(ad).filename().wstring()) + sayi);
    }
    return satirlar;
}

std::string tur_adi(const char* ham)
{
#if defined(__GNUC__)
    int durum = 0;
    std::unique_ptr<char, void (*)(void*)> ad(abi::__cxa_demangle(ham, nullptr, nullptr, &durum), std::free);
    if (durum == 0 && ad) return ad.get();
#endif
    // MSVC's names are readable already ("class kr::X").
    std::string s = ham;
    for (const char* onek : {"class ", "struct "})
        if (s.rfind(onek, 0) == 0) s.erase(0, std::strlen(onek));
    return s;
}

namespace {

// One text value of an open key; none when the system cannot give it or it is not text.
std::optional<std::wstring> metin_degeri(HKEY h, const std::wstring& ad)
{
    DWORD tur = 0;
    DWORD boyut = 0;
    LSTATUS durum = RegQueryValueExW(h, ad.c_str(), nullptr, &tur, nullptr, &boyut);
    std::wstring tampon;
    // The value may grow between the size query and the read: ask again until it fits.
    for (int deneme = 0; durum == ERROR_SUCCESS && deneme < 8; ++deneme) {
        if (tur != REG_SZ && tur != REG_EXPAND_SZ) return std::nullopt;
        tampon.assign(boyut / sizeof(wchar_t) + 1, L'\0');
        DWORD bayt = static_cast<DWORD>(tampon.size() * sizeof(wchar_t));
        durum = RegQueryValueExW(h, ad.c_str(), nullptr, &tur, reinterpret_cast<BYTE*>(tampon.data()), &bayt);
        if (durum == ERROR_MORE_DATA) {
            boyut = bayt;
            durum = ERROR_SUCCESS;
            continue;
        }
        if (durum != ERROR_SUCCESS) break;
        if (tur != REG_SZ && tur != REG_EXPAND_SZ) return std::nullopt;
        // The stored text need not end with a terminator; cut at the first one if it does.
        tampon.resize(bayt / sizeof(wchar_t));
        if (auto son = tampon.find(L'\0'); son != std::wstring::npos) tampon.resize(son);
        if (tur == REG_EXPAND_SZ) {
            DWORD n = ExpandEnvironmentStringsW(tampon.c_str(), nullptr, 0);
            if (n == 0) return std::nullopt;
            std::wstring acik(n, L'\0');
            n = ExpandEnvironmentStringsW(tampon.c_str(), acik.data(), n);
            if (n == 0 || n > acik.size()) return std::nullopt;
            acik.resize(n - 1);
            return acik;
        }
        return tampon;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::map<std::string, std::string>> kayit_degerleri(Kovan kovan, Gorunum gorunum,
                                                                  const std::string& anahtar,
                                                                  const std::vector<std::string>& adlar)
{
    HKEY kok = kovan == Kovan::Makine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    REGSAM hak = KEY_READ | (gorunum == Gorunum::Bit64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
    HKEY h = nullptr;
    if (RegOpenKeyExW(kok, genis(anahtar).c_str(), 0, hak, &h) != ERROR_SUCCESS) return std::nullopt;
    std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> kapatici(h, &RegCloseKey);
    std::map<std::string, std::string> sonuc;
    for (const auto& ad : adlar)
        if (auto deger = metin_degeri(h, genis(ad))) sonuc.emplace(ad, dar(*deger));
    return sonuc;
}

void ayrik_baslat(const fs::path& program, const std::vector<std::string>& argumanlar)
{
    // CreateProcess runs a batch file through cmd.exe, which would read our arguments as
    // commands; only real programs are started. Windows ignores trailing dots and blanks.
    std::wstring ad = program.filename().wstring();
    while (!ad.empty() && (ad.back() == L'.' || ad.back() == L' ')) ad.pop_back();
    const std::size_t nokta = ad.rfind(L'.');
    if (nokta != std::wstring::npos) {
        std::wstring uzanti = ad.substr(nokta);
        for (auto& c : uzanti) c = static_cast<wchar_t>(std::towlower(c));
        if (uzanti == L".bat" || uzanti == L".cmd") firlat(ERROR_BAD_EXE_FORMAT, program);
    }
    // The working folder must be a full path; a relative program name would otherwise be
    // resolved against two different folders.
    std::error_code hk;
    const fs::path tam = fs::absolute(program, hk);
    if (hk || tam.empty()) firlat(hk ? static_cast<DWORD>(hk.value()) : ERROR_FILE_NOT_FOUND, program);

    std::vector<std::wstring> liste{tam.wstring()};
    for (const auto& a : argumanlar) liste.push_back(genis(a));
    std::wstring satir = komut_satiri_yap(liste);
    const std::wstring klasor = tam.parent_path().wstring();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The application name is given as well as the quoted command line, so that nothing is
    // searched for along the path or guessed from an unquoted name.
    if (!CreateProcessW(tam.c_str(), satir.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, klasor.c_str(),
                        &si, &pi))
        firlat(GetLastError(), program);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

std::optional<std::string> pano_dib()
{
    if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> bayt;
    if (HANDLE veri = GetClipboardData(CF_DIB)) {
        const SIZE_T boy = GlobalSize(veri);
        if (const void* bas = GlobalLock(veri)) {
            try {
                bayt.emplace(static_cast<const char*>(bas), boy);
            } catch (...) {
                bayt.reset();  // no memory for it: as if there were none
            }
            GlobalUnlock(veri);
        }
    }
    CloseClipboard();
    return bayt;
}

}  // namespace kr::platform
