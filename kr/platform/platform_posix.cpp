// Stand-ins for the Windows facilities on POSIX systems (Linux, where we build and test).
#include "kr/platform/platform.h"
#include "kr/platform/tampon_okuma.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace kr::platform {

namespace {

[[noreturn]] void firlat(int kod, const fs::path& yol)
{
    throw YolHatasi(kod, yol);
}

// Closes a descriptor when it leaves scope, unless released.
struct Tanimlayici {
    int fd = -1;
    explicit Tanimlayici(int f) : fd(f) {}
    Tanimlayici(const Tanimlayici&) = delete;
    Tanimlayici& operator=(const Tanimlayici&) = delete;
    ~Tanimlayici()
    {
        if (fd >= 0) ::close(fd);
    }
    int birak()
    {
        int f = fd;
        fd = -1;
        return f;
    }
};

void hepsini_yaz(int fd, std::string_view bayt, const fs::path& yol)
{
    const char* p = bayt.data();
    std::size_t kalan = bayt.size();
    while (kalan > 0) {
        ssize_t n = ::write(fd, p, kalan);
        if (n < 0) {
            if (errno == EINTR) continue;
            firlat(errno, yol);
        }
        p += n;
        kalan -= static_cast<std::size_t>(n);
    }
}

void kapat_denetle(Tanimlayici& t, const fs::path& yol)
{
    int fd = t.birak();
    if (::close(fd) != 0 && errno != EINTR) firlat(errno, yol);
}

// Makes a rename in the folder of `dosya` durable, so that a power loss cannot undo a save
// that reported success. A folder that cannot be opened for this, or a file system that
// does not sync folders, is as far as the platform allows.
void klasoru_esitle(const fs::path& dosya)
{
    fs::path klasor = dosya.parent_path();
    if (klasor.empty()) klasor = ".";
    Tanimlayici t(::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (t.fd < 0) return;
    if (::fsync(t.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP && errno != EBADF)
        firlat(errno, klasor);
}

}  // namespace

fs::path ev_klasoru()
{
    if (const char* ev = std::getenv("HOME"); ev && *ev) return fs::path(ev);
    struct passwd pw {};
    struct passwd* sonuc = nullptr;
    std::vector<char> tampon(16384);
    if (getpwuid_r(getuid(), &pw, tampon.data(), tampon.size(), &sonuc) == 0 && sonuc && pw.pw_dir)
        return fs::path(pw.pw_dir);
    return fs::path("/");
}

fs::path belgeler_klasoru()
{
    return {};
}

fs::path kullanici_klasoru()
{
    if (const char* yer = std::getenv("LOCALAPPDATA"); yer && *yer) return fs::path(yer);
    return ev_klasoru();
}

fs::path program_klasoru()
{
    std::error_code hk;
    fs::path exe = fs::read_symlink("/proc/self/exe", hk);
    if (hk) return fs::current_path(hk);
    return exe.parent_path();
}

void gorev_cubugu_kimligi(const std::wstring&) {}

std::optional<std::array<unsigned, 3>> windows_surumu()
{
    struct utsname u {};
    if (uname(&u) != 0) return std::nullopt;
    std::array<unsigned, 3> sonuc{0, 0, 0};
    const char* p = u.release;
    for (std::size_t i = 0; i < 3; ++i) {
        if (*p < '0' || *p > '9') break;
        unsigned deger = 0;
        while (*p >= '0' && *p <= '9') deger = deger * 10 + static_cast<unsigned>(*p++ - '0');
        sonuc[i] = deger;
        if (*p != '.') break;
        ++p;
    }
    return sonuc;
}

void bos_bellegi_birak()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

void bellek_esiklerini_ayarla()
{
#ifdef __GLIBC__
    // glibc's own starting values, fixed: setting them turns the raising off.
    constexpr int ESIK = 128 * 1024;
    ::mallopt(M_TRIM_THRESHOLD, ESIK);
    ::mallopt(M_MMAP_THRESHOLD, ESIK);
#endif
}

std::int64_t surec_kimligi()
{
    return static_cast<std::int64_t>(::getpid());
}

std::vector<std::string> komut_satiri(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string hata_metni(int kod)
{
    // The reasons a user meets with files, in the program's own language; the rest as the
    // system words them.
    switch (kod) {
        case ENOSPC:
            return "Diskte yer kalmadı";
        case EACCES:
        case EPERM:
            return "Erişim izni yok";
        case EROFS:
            return "Disk salt okunur";
        case ENOENT:
            return "Bulunamadı";
        case EFBIG:
            return "Dosya çok büyük";
        case ELOOP:
            return "Çok fazla bağlantı düzeyi";
        case EISDIR:
            return "Bir klasör";
        default:
            return std::system_category().message(kod);
    }
}

bool hata_metni_okur(const std::error_code& kod)
{
    // Both categories hold errno values here.
    return kod.category() == std::system_category() || kod.category() == std::generic_category();
}

bool baglanti_mi(const fs::path& yol)
{
    struct stat st {};
    return ::lstat(yol.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<Damga> damga(const fs::path& yol)
{
    struct stat st {};
    if (::stat(yol.c_str(), &st) != 0) return std::nullopt;
    constexpr std::int64_t milyar = 1'000'000'000;
    return Damga{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::uint64_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * milyar + st.st_mtim.tv_nsec,
                 static_cast<std::int64_t>(st.st_ctim.tv_sec) * milyar + st.st_ctim.tv_nsec};
}

namespace {

// Reads the file just opened as `fd` (negative: the open failed, errno tells why) whole into
// `tampon` and gives its length; none when it is no regular file. `yol()` gives the path for
// an error. `dolgu` bytes of room stay after the content.
template <typename Tampon, typename Yol>
std::optional<std::size_t> acilani_oku(int fd, const Yol& yol, Tampon& tampon, std::uint64_t en_cok, std::size_t dolgu)
{
    Tanimlayici t(fd);
    if (t.fd < 0) {
        // No file to read: missing, a link loop, a socket (ENXIO) or a device without a driver.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO || errno == ENODEV)
            return std::nullopt;
        firlat(errno, yol());
    }
    struct stat st {};
    if (::fstat(t.fd, &st) != 0) firlat(errno, yol());
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    const auto bildirilen = static_cast<std::uint64_t>(st.st_size);
    if (bildirilen > en_cok) throw SinirHatasi(EFBIG, yol());
    return ayrinti::tampona_doldur(
        tampon, bildirilen, en_cok, dolgu,
        [&](char* yer, std::size_t n) -> std::size_t {
            for (;;) {
                const ssize_t okunan = ::read(t.fd, yer, n);
                if (okunan >= 0) return static_cast<std::size_t>(okunan);
                if (errno != EINTR) firlat(errno, yol());
            }
        },
        [&] { throw SinirHatasi(EFBIG, yol()); });
}

}  // namespace

std::optional<std::string> dosya_oku(const fs::path& yol, std::uint64_t en_cok)
{
    // O_NONBLOCK: a pipe named like the file must not hold the open up; it is then no
    // regular file and counts as none. Reads of a regular file are not affected.
    std::string icerik;
    const auto n = acilani_oku(
        ::open(yol.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), [&] { return yol; }, icerik, en_cok, 0);
    if (!n) return std::nullopt;
    icerik.resize(*n);
    return icerik;
}

KlasorOkuyucu::KlasorOkuyucu(const fs::path& klasor) : _klasor(klasor), _tutamac(-1)
{
    _tutamac = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_tutamac < 0) firlat(errno, klasor);
}

KlasorOkuyucu::~KlasorOkuyucu()
{
    ::close(static_cast<int>(_tutamac));
}

std::vector<KlasorOkuyucu::Ad> KlasorOkuyucu::adlar() const
{
    // A listing of its own: the duplicate shares the position of every earlier listing.
    const int kopya = ::dup(static_cast<int>(_tutamac));
    if (kopya < 0) firlat(errno, _klasor);
    DIR* d = ::fdopendir(kopya);
    if (!d) {
        const int kod = errno;
        ::close(kopya);
        firlat(kod, _klasor);
    }
    std::unique_ptr<DIR, int (*)(DIR*)> kapat(d, ::closedir);
    ::rewinddir(d);
    std::vector<Ad> sonuc;
    for (;;) {
        errno = 0;
        const dirent* g = ::readdir(d);
        if (!g) {
            if (errno != 0) firlat(errno, _klasor);
            break;
        }
        if (std::strcmp(g->d_name, ".") == 0 || std::strcmp(g->d_name, "..") == 0) continue;
        sonuc.emplace_back(g->d_name);
    }
    return sonuc;
}

bool KlasorOkuyucu::adiyla_var_mi(const Ad& ad) const
{
    // The file systems here tell names apart by every byte: a name that opens is the name.
    struct stat bilgi {};
    return ad.find('/') == Ad::npos &&
           ::fstatat(static_cast<int>(_tutamac), ad.c_str(), &bilgi, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<std::size_t> KlasorOkuyucu::oku(const Ad& ad, const Ad& dosya, std::vector<char>& tampon,
                                              std::uint64_t en_cok, std::size_t dolgu) const
{
    std::string goreli;
    goreli.reserve(ad.size() + 1 + dosya.size());
    goreli.append(ad).append(1, '/').append(dosya);
    return acilani_oku(
        ::openat(static_cast<int>(_tutamac), goreli.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK),
        [&] { return _klasor / ad / dosya; }, tampon, en_cok, dolgu);
}

bool atomik_yaz(const fs::path& hedef, const fs::path& gecici, std::string_view bayt)
{
    // The replacement takes the target's permission bits: a file the user made private stays
    // so. A target its owner may not write by its mode bits is refused: rename would replace
    // it regardless, and root passes every access check. (Through a link: the file it leads to.)
    struct stat hedef_bilgisi {};
    const bool hedef_var = ::stat(hedef.c_str(), &hedef_bilgisi) == 0;
    if (hedef_var && !(hedef_bilgisi.st_mode & S_IWUSR)) throw SaltOkunurHatasi(EACCES, hedef);
    // The temporary file is ours alone: created exclusively, so that no link is followed
    // and no other writer's half-written file is ever touched.
    Tanimlayici t(::open(gecici.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (t.fd < 0) {
        if (errno == EEXIST) return false;
        firlat(errno, gecici);
    }
    try {
        if (hedef_var) {
            // The owner too where the system lets us (a run as root keeps the user's file the
            // user's); a refusal leaves the file ours. The bits go first, before any content.
            if (hedef_bilgisi.st_uid != ::geteuid() || hedef_bilgisi.st_gid != ::getegid())
                (void)!::fchown(t.fd, hedef_bilgisi.st_uid, hedef_bilgisi.st_gid);
            // File systems that keep no modes of their own (FAT, some shares) refuse; nothing
            // is to be kept there.
            if (::fchmod(t.fd, hedef_bilgisi.st_mode & 0777) != 0 && errno != EPERM && errno != ENOTSUP &&
                errno != EOPNOTSUPP)
                firlat(errno, gecici);
        }
        hepsini_yaz(t.fd, bayt, gecici);
        if (::fsync(t.fd) != 0) firlat(errno, gecici);
        kapat_denetle(t, gecici);
        if (::rename(gecici.c_str(), hedef.c_str()) != 0) firlat(errno, hedef);
        klasoru_esitle(hedef);
    } catch (...) {
        ::unlink(gecici.c_str());
        throw;
    }
    return true;
}

bool yeni_dosya_yaz(const fs::path& yol, std::string_view bayt)
{
    Tanimlayici t(::open(yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (t.fd < 0) {
        if (errno == EEXIST) return false;
        firlat(errno, yol);
    }
    try {
        hepsini_yaz(t.fd, bayt, yol);
        if (::fsync(t.fd) != 0) firlat(errno, yol);
        kapat_denetle(t, yol);
    } catch (...) {
        // The half-written file goes; should that fail too, its error is the one to report,
        // so that a damaged file is never left behind unannounced.
        if (::unlink(yol.c_str()) != 0 && errno != ENOENT) firlat(errno, yol);
        throw;
    }
    return true;
}

Kopyalama kopyala_zamanla(const fs::path& kaynak, const fs::path& hedef, std::uint64_t en_cok)
{
    // O_NONBLOCK: a pipe at the source must not hold the open up; it is then no regular file.
    Tanimlayici k(::open(kaynak.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (k.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO || errno == ENODEV)
            return Kopyalama::KaynakYok;
        firlat(errno, kaynak);
    }
    struct stat st {};
    if (::fstat(k.fd, &st) != 0) firlat(errno, kaynak);
    if (!S_ISREG(st.st_mode)) return Kopyalama::KaynakYok;
    if (static_cast<std::uint64_t>(st.st_size) > en_cok) return Kopyalama::CokBuyuk;
    Tanimlayici h(::open(hedef.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (h.fd < 0) {
        if (errno == EEXIST) return Kopyalama::AdAlinmis;
        firlat(errno, hedef);
    }
    try {
        constexpr std::size_t PARCA = 1 << 16;
        std::unique_ptr<char[]> tampon(new char[PARCA]);
        std::uint64_t toplam = 0;
        for (;;) {
            // One byte beyond the limit is asked for: a file that grew past it shows itself.
            const std::uint64_t kalan = en_cok - toplam;
            const std::size_t istek = kalan >= PARCA ? PARCA : static_cast<std::size_t>(kalan) + 1;
            ssize_t n = ::read(k.fd, tampon.get(), istek);
            if (n < 0) {
                if (errno == EINTR) continue;
                firlat(errno, kaynak);
            }
            if (n == 0) break;
            toplam += static_cast<std::uint64_t>(n);
            if (toplam > en_cok) {
                ::unlink(hedef.c_str());
                return Kopyalama::CokBuyuk;
            }
            hepsini_yaz(h.fd, std::string_view(tampon.get(), static_cast<std::size_t>(n)), hedef);
        }
        if (::fsync(h.fd) != 0) firlat(errno, hedef);
        const struct timespec zamanlar[2] = {st.st_atim, st.st_mtim};
        if (::futimens(h.fd, zamanlar) != 0) firlat(errno, hedef);
        // Read and write bits only: a copy made by root of another user's set-user-ID program
        // must not become a root-owned one, and a sketch is never a program.
        if (::fchmod(h.fd, st.st_mode & 0666) != 0) firlat(errno, hedef);
        kapat_denetle(h, hedef);
    } catch (...) {
        ::unlink(hedef.c_str());
        throw;
    }
    return Kopyalama::Kopyalandi;
}

Tasima ustune_yazmadan_tasi(const fs::path& kaynak, const fs::path& hedef)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, kaynak.c_str(), AT_FDCWD, hedef.c_str(), RENAME_NOREPLACE) == 0) {
        klasoru_esitle(hedef);
        return Tasima::Tasindi;
    }
    if (errno == EEXIST) return Tasima::AdAlinmis;
    // EINVAL and ENOSYS: this file system (or kernel) has no such rename; a link may do.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) firlat(errno, hedef);
#endif
    if (::link(kaynak.c_str(), hedef.c_str()) == 0) {
        // The data now has both names; dropping the old one cannot lose it.
        ::unlink(kaynak.c_str());
        klasoru_esitle(hedef);
        return Tasima::Tasindi;
    }
    if (errno == EEXIST) return Tasima::AdAlinmis;
    // FAT and exFAT refuse hard links with EPERM; some network shares with ENOTSUP.
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS) return Tasima::Desteklenmiyor;
    firlat(errno, hedef);
}

DosyaKilidi::DosyaKilidi(const fs::path& yol) : _yol(yol), _tutamac(-1)
{
    // No link is followed, and a pipe or a device put in the file's place neither blocks
    // the open nor becomes the controlling terminal.
    constexpr int ortak = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(yol.c_str(), O_RDWR | O_CREAT | ortak, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        // flock needs no write access: another account's lock file, or a read-only one, locks
        // as well read-only.
        const int ilk = errno;
        fd = ::open(yol.c_str(), O_RDONLY | ortak);
        // Missing, and not to be created: the creation's reason.
        if (fd < 0 && errno == ENOENT) errno = ilk;
    }
    if (fd < 0) firlat(errno, yol);
    Tanimlayici t(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) firlat(errno, yol);
    if (!S_ISREG(st.st_mode)) throw NormalDegilHatasi(EINVAL, yol);
    _tutamac = t.birak();
}

DosyaKilidi::~DosyaKilidi()
{
    // Closing the descriptor releases the lock.
    ::close(static_cast<int>(_tutamac));
}

namespace {

// The file system keeps no locks (some network and FUSE file systems).
bool kilitsiz_sistem(int kod)
{
    return kod == ENOLCK || kod == ENOTSUP || kod == EOPNOTSUPP;
}

}  // namespace

// flock locks the open file description, not the process: two holders in one process exclude
// each other too, the system drops the lock when a holder dies, and it sees every other
// flock holder (the OFD record locks do not).
bool DosyaKilidi::dene()
{
    for (;;) {
        if (::flock(static_cast<int>(_tutamac), LOCK_EX | LOCK_NB) == 0) return _tutuluyor = true;
        if (errno == EINTR) continue;
        if (kilitsiz_sistem(errno)) return true;
        if (errno == EWOULDBLOCK) return false;
        firlat(errno, _yol);
    }
}

void DosyaKilidi::al_bekle()
{
    for (;;) {
        if (::flock(static_cast<int>(_tutamac), LOCK_EX) == 0) {
            _tutuluyor = true;
            return;
        }
        if (errno == EINTR) continue;
        if (kilitsiz_sistem(errno)) return;
        firlat(errno, _yol);
    }
}

EkDosya::EkDosya(const fs::path& yol) : _tutamac(::open(yol.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666))
{
    if (_tutamac < 0) firlat(errno, yol);
}

EkDosya::~EkDosya()
{
    ::close(static_cast<int>(_tutamac));
}

bool EkDosya::yaz(std::string_view bayt) noexcept
{
    const char* p = bayt.data();
    std::size_t kalan = bayt.size();
    while (kalan > 0) {
        ssize_t n = ::write(static_cast<int>(_tutamac), p, kalan);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        kalan -= static_cast<std::size_t>(n);
    }
    return true;
}

void akisa_yaz(bool hata_akisi, std::string_view metin)
{
    std::FILE* akis = hata_akisi ? stderr : stdout;
    std::fwrite(metin.data(), 1, metin.size(), akis);
    std::fflush(akis);
}

std::vector<void*> yigin_yakala()
{
    std::vector<void*> adresler(64);
    int n = ::backtrace(adresler.data(), static_cast<int>(adresler.size()));
    adresler.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return adresler;
}

std::string tur_adi(const char* ham)
{
    int durum = 0;
    std::unique_ptr<char, void (*)(void*)> ad(abi::__cxa_demangle(ham, nullptr, nullptr, &durum), std::free);
    if (durum == 0 && ad) return ad.get();
    return ham;
}

std::vector<std::string> yigin_satirlari(const std::vector<void*>& tum_adresler)
{
    // An address in no loaded object (a null return address, a value read wrongly) is no frame.
    std::vector<void*> adresler;
    for (void* a : tum_adresler) {
        Dl_info bilgi{};
        if (a && ::dladdr(a, &bilgi) != 0) adresler.push_back(a);
    }
    std::vector<std::string> satirlar;
    if (adresler.empty()) return satirlar;
    std::unique_ptr<char*, void (*)(void*)> semboller(
        ::backtrace_symbols(adresler.data(), static_cast<int>(adresler.size())), std::free);
    for (std::size_t i = 0; i < adresler.size(); ++i) {
        std::string satir = semboller ? semboller.get()[i] : std::string("?");
        // "binary(_ZN2kr...+0x1c) [0x...]": show the function's readable name.
        auto ac = satir.find('(');
        auto arti = satir.find('+', ac == std::string::npos ? 0 : ac);
        if (ac != std::string::npos && arti != std::string::npos && arti > ac + 1) {
            std::string ham = satir.substr(ac + 1, arti - ac - 1);
            int durum = 0;
            std::unique_ptr<char, void (*)(void*)> ad(abi::__cxa_demangle(ham.c_str(), nullptr, nullptr, &durum),
                                                      std::free);
            if (durum == 0 && ad) satir = satir.substr(0, ac + 1) + ad.get() + satir.substr(arti);
        }
        satirlar.push_back(std::move(satir));
    }
    return satirlar;
}

std::optional<std::map<std::string, std::string>> kayit_degerleri(Kovan, Gorunum, const std::string&,
                                                                  const std::vector<std::string>&)
{
    // There is no registry here: every uninstall entry reads as absent, silently.
    return std::nullopt;
}

namespace {

// Sends errno to the waiting parent through the error pipe and ends the child.
[[noreturn]] void cocuk_hatasi(int boru)
{
    int kod = errno;
    (void)!::write(boru, &kod, sizeof kod);
    ::_exit(127);
}

}  // namespace

void ayrik_baslat(const fs::path& program, const std::vector<std::string>& argumanlar)
{
    if (program.empty()) firlat(ENOENT, program);
    // The child changes folder before exec, so a relative name would no longer resolve.
    std::error_code hk;
    const fs::path tam = fs::absolute(program, hk);
    if (hk) firlat(hk.value(), program);

    // Everything the child needs is prepared before fork: after it only async-signal-safe
    // calls are made (we may have other threads).
    const std::string yol = tam.string();
    const std::string klasor = tam.parent_path().string();
    std::vector<std::string> parcalar;
    parcalar.push_back(yol);
    parcalar.insert(parcalar.end(), argumanlar.begin(), argumanlar.end());
    std::vector<char*> argv;
    for (auto& p : parcalar) argv.push_back(p.data());
    argv.push_back(nullptr);
    long en_cok = ::sysconf(_SC_OPEN_MAX);
    const int son_fd = en_cok > 0 && en_cok < 65536 ? static_cast<int>(en_cok) : 65536;

    Tanimlayici bos(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (bos.fd < 0) firlat(errno, "/dev/null");
    int boru[2];
    if (::pipe2(boru, O_CLOEXEC) != 0) firlat(errno, program);
    pid_t cocuk = ::fork();
    if (cocuk < 0) {
        int kod = errno;
        ::close(boru[0]);
        ::close(boru[1]);
        firlat(kod, program);
    }
    if (cocuk == 0) {
        // Intermediate child: a new session, then the grandchild runs the program so that
        // it is nobody's zombie; the intermediate exits at once.
        ::close(boru[0]);
        ::setsid();
        pid_t torun = ::fork();
        if (torun < 0) cocuk_hatasi(boru[1]);
        if (torun > 0) ::_exit(0);

        // The program starts with default signal handling and an empty mask, whatever
        // this process had set up.
        sigset_t bos_kume;
        ::sigemptyset(&bos_kume);
        ::sigprocmask(SIG_SETMASK, &bos_kume, nullptr);
        struct sigaction varsayilan {};
        varsayilan.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) ::sigaction(s, &varsayilan, nullptr);

        // None of our descriptors is handed on: the standard three read and write
        // /dev/null, every other one except the CLOEXEC error pipe is closed. The pipe is
        // first moved above the standard three, which the dup2 calls may overwrite.
        const int hata_fd = ::fcntl(boru[1], F_DUPFD_CLOEXEC, 3);
        if (hata_fd < 0) cocuk_hatasi(boru[1]);
        for (int fd = 0; fd < 3; ++fd) {
            // dup2 onto itself keeps CLOEXEC, so /dev/null already standing there is unflagged.
            const int sonuc = bos.fd == fd ? ::fcntl(fd, F_SETFD, 0) : ::dup2(bos.fd, fd);
            if (sonuc < 0) cocuk_hatasi(hata_fd);
        }
        const auto kapat_aralik = [son_fd](int ilk, int son) {
            if (ilk > son) return;
            if (::close_range(static_cast<unsigned>(ilk), static_cast<unsigned>(son), 0) != 0)
                for (int fd = ilk; fd <= son && fd < son_fd; ++fd) ::close(fd);
        };
        kapat_aralik(3, hata_fd - 1);
        kapat_aralik(hata_fd + 1, std::numeric_limits<int>::max());

        if (::chdir(klasor.c_str()) != 0) cocuk_hatasi(hata_fd);
        ::execv(yol.c_str(), argv.data());
        cocuk_hatasi(hata_fd);
    }
    ::close(boru[1]);
    int durum = 0;
    while (::waitpid(cocuk, &durum, 0) < 0 && errno == EINTR) {
    }
    // The pipe reads end-of-file once exec succeeded (CLOEXEC) or the child died; an
    // errno arrives only on failure.
    int kod = 0;
    ssize_t n;
    do {
        n = ::read(boru[0], &kod, sizeof kod);
    } while (n < 0 && errno == EINTR);
    ::close(boru[0]);
    if (n == static_cast<ssize_t>(sizeof kod)) firlat(kod, program);
}

std::optional<std::string> pano_dib()
{
    return std::nullopt;
}

}  // namespace kr::platform
