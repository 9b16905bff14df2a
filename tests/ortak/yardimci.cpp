/*
 * Sets up the system conditions that tests need and checks what is left afterwards. The classes
 * change folders, environment, locale and log in their constructors and undo it in their
 * destructors; environment, locale and log belong to the whole process, so overlapping scopes must
 * end in reverse order. The free functions make special files, links, stray files and a child
 * process with fewer rights, often through one another: artiklar_birak writes with yaz and
 * baglanti, and artiklar_denetle reads back with oku. Plain files that cannot be opened throw
 * std::runtime_error, while things a system may lack are reported by the return value.
 */
#include "yardimci.h"

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLocale>

#include <atomic>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <stdexcept>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>

namespace sinama {

QString hata_mesaji(const std::function<void()>& f)
{
    // Only kr::Hata is turned into text; any other exception passes through to the test.
    try {
        f();
    } catch (const kr::Hata& e) {
        return e.mesaj();
    }
    return QStringLiteral("<hata yok>");
}

GeciciKlasor::GeciciKlasor()
{
    if (!_klasor.isValid()) throw std::runtime_error("geçici klasör yapılamadı");
}

GeciciKlasor::~GeciciKlasor()
{
    // The error_code form keeps remove_all from throwing out of a destructor, so a failed removal
    // is silently ignored.
    std::error_code hk;
    std::filesystem::remove_all(kr::dosya::fsyol(_klasor.path()), hk);
}

QByteArray oku(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("okunamadı: " + yol).toStdString());
    return f.readAll();
}

void yaz(const QString& yol, const QByteArray& bayt)
{
    QDir().mkpath(QFileInfo(yol).path());
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("yazılamadı: " + yol).toStdString());
    f.write(bayt);
}

QString satir_sonlu(QString metin)
{
#ifdef Q_OS_WIN
    // Expects bare "\n": a "\r\n" already in the text would become "\r\r\n".
    metin.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    return metin;
}

QStringList satirlar(const QByteArray& bayt)
{
#ifdef Q_OS_WIN
    const QString son = QStringLiteral("\r\n");
#else
    const QString son = QStringLiteral("\n");
#endif
    QString metin = QString::fromUtf8(bayt);
    // Drops one line end only: "a\nb\n" gives a and b, while "a\n\n" gives a and an empty line.
    // Empty text returns early because split would make one empty line of it.
    if (metin.endsWith(son)) metin.chop(son.size());
    if (metin.isEmpty()) return {};
    return metin.split(son);
}

OrtamDegiskeni::OrtamDegiskeni(const char* ad, const std::optional<QByteArray>& deger) : ad_(ad)
{
    // Must run before the variable is changed. An unset variable leaves eski_ empty, which tells
    // the destructor to unset it again instead of setting it to an empty value.
    if (qEnvironmentVariableIsSet(ad)) eski_ = qgetenv(ad);
    if (deger)
        qputenv(ad, *deger);
    else
        qunsetenv(ad);
}

OrtamDegiskeni::~OrtamDegiskeni()
{
    if (eski_)
        qputenv(ad_.constData(), *eski_);
    else
        qunsetenv(ad_.constData());
}

TurkceYerel::TurkceYerel()
{
    // A null name only asks for the current locale. The answer is copied because later setlocale
    // calls may overwrite the string it points to.
    const char* eski = std::setlocale(LC_ALL, nullptr);
    eski_ = eski ? QByteArray(eski) : QByteArray("C");
    // The Windows C runtime names it its own way and has no UTF-8 form of it.
    for (const char* ad : {"tr_TR.UTF-8", "Turkish_Turkey.1254", "tr-TR"})
        if ((kuruldu_ = std::setlocale(LC_ALL, ad) != nullptr)) break;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

TurkceYerel::~TurkceYerel()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, eski_.constData());
}

// _klasor is declared before _ortam, so the folder exists when the variable is set, and both are
// ready before kur() runs.
GeciciGunluk::GeciciGunluk() : _ortam("VQ_KIRESTA_GUNLUK", _klasor.dosya("gunluk").toUtf8())
{
    kr::gunluk::kur();
}

GeciciGunluk::~GeciciGunluk()
{
    // Runs before the members are destroyed: the log is closed first, then the variable is
    // restored, and the folder is removed last.
    kr::gunluk::kapat();
}

QStringList GeciciGunluk::satirlar() const
{
    QFile f(kr::gunluk::dosya_yolu());
    // A log that cannot be opened counts as having no lines, so say() gives 0 and icerir() false.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return sinama::satirlar(f.readAll());
}

bool GeciciGunluk::icerir(const QString& parca) const
{
    return say(parca) > 0;
}

int GeciciGunluk::say(const QString& parca) const
{
    int n = 0;
    for (const auto& s : satirlar())
        if (s.contains(parca)) ++n;
    return n;
}

bool seyrek_dosya(const QString& yol, qint64 boyut)
{
    QDir().mkpath(QFileInfo(yol).path());
    QFile f(yol);
    return f.open(QIODevice::ReadWrite) && f.resize(boyut);
}

#ifndef Q_OS_WIN
int soket_bagla(const QString& yol)
{
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    const QByteArray yerel = QFile::encodeName(yol);
    // The length is counted in encoded bytes, and >= keeps room for the closing zero that the
    // zeroed struct supplies. With the 108-byte sun_path of Linux, 107 bytes fit and 108 are
    // refused.
    if (static_cast<std::size_t>(yerel.size()) >= sizeof adres.sun_path) return -1;
    std::memcpy(adres.sun_path, yerel.constData(), static_cast<std::size_t>(yerel.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&adres), sizeof adres) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

bool boru(const QString& yol)
{
#ifdef Q_OS_WIN
    (void)yol;
    return false;
#else
    QDir().mkpath(QFileInfo(yol).path());
    return ::mkfifo(QFile::encodeName(yol).constData(), 0600) == 0;
#endif
}

std::unique_ptr<kr::kilit::Kilit> defteri_kilitle(const QString& kok)
{
    return std::make_unique<kr::kilit::Kilit>(kr::dosya::birlestir(kok, kr::defter::KILIT_DOSYASI),
                                              std::chrono::milliseconds(0));
}

Artiklar artiklar_birak(const QString& hedef)
{
    const QFileInfo bilgi(hedef);
    const QString ad = bilgi.fileName();
    Artiklar a;
    a.klasor = bilgi.absolutePath();
    const QDir klasor(a.klasor);
    klasor.mkpath(QStringLiteral("."));
    // For the target "a.json" the first of these is "a.json.0123456789abcdef.tmp".
    a.gider = {ad + ".0123456789abcdef.tmp", ad + ".fedcba9876543210.tmp", ad + ".0000000000000000.tmp"};
    a.kalir = {
        ad + ".tmp",                         // the name of an older release
        ad + ".0123456789abcde.tmp",         // 15 digits
        ad + ".0123456789abcdef0.tmp",       // 17
        ad + ".0123456789abcdeg.tmp",        // not all hex digits
        ad + ".0123456789abcdef.tmp.yedek",  // the user's copy of one
        ad + ".0123456789abcdef.yedek",
        "x" + ad + ".0123456789abcdef.tmp",  // other targets'
        "baska.json.0123456789abcdef.tmp",
    };
#ifndef Q_OS_WIN
    // Not what this program makes (on Windows the same file as a leftover: names there ignore case).
    a.kalir << ad + ".0123456789ABCDEF.tmp";
#endif
    // Comes before the folder and the link join a.kalir, since yaz would otherwise make regular
    // files under their names. artiklar_denetle looks for this same content.
    for (const QString& d : a.gider + a.kalir) yaz(klasor.filePath(d), "yarım");
    // Neither a folder nor a link of the pattern is removed.
    const QString klasor_adi = ad + ".aaaaaaaaaaaaaaaa.tmp";
    klasor.mkpath(klasor_adi);
    a.kalir << klasor_adi;
    const QString bag = ad + ".bbbbbbbbbbbbbbbb.tmp";
    // The relative target counts from the link's own folder, so it points at the first file of
    // a.kalir. The name is listed only if the link was made.
    if (baglanti(ad + ".tmp", klasor.filePath(bag))) a.kalir << bag;
    return a;
}

QString artiklar_denetle(const Artiklar& a)
{
    const QDir klasor(a.klasor);
    QStringList yanlis;
    for (const QString& d : a.gider) {
        const QFileInfo f(klasor.filePath(d));
        if (f.exists() || f.isSymLink()) yanlis << QStringLiteral("kaldı: ") + d;
    }
    for (const QString& d : a.kalir) {
        const QFileInfo f(klasor.filePath(d));
        // exists() follows links, so isSymLink() is needed to see a dangling one. Content is
        // compared only for regular files; the folder and the link need only be there.
        if (!f.exists() && !f.isSymLink())
            yanlis << QStringLiteral("silindi: ") + d;
        else if (f.isFile() && !f.isSymLink() && oku(f.filePath()) != QByteArray("yarım"))
            yanlis << QStringLiteral("değişti: ") + d;
    }
    return yanlis.join(QStringLiteral("; "));
}

bool boruda_takilmaz(const QString& boru, const std::function<void()>& is, std::chrono::milliseconds sure)
{
    return borularda_takilmaz({boru}, is, sure);
}

bool borularda_takilmaz(const QStringList& borular, const std::function<void()>& is, std::chrono::milliseconds sure)
{
    std::atomic<bool> bitti{false}, takildi{false};
    std::thread bekci([&] {
        const auto son = std::chrono::steady_clock::now() + sure;
        while (!bitti) {
            if (std::chrono::steady_clock::now() >= son) {
                // Stays true even if `is` returns later, so a late return still counts as a hang.
                // The loop goes on, as `is` may open a pipe again.
                takildi = true;
#ifndef Q_OS_WIN
                // Succeeds once a reader waits on the pipe; closing it gives that reader an end.
                for (const QString& boru : borular) {
                    // With O_NONBLOCK this open fails at once when nobody reads the pipe, so the
                    // watcher cannot get stuck itself.
                    const int fd = ::open(QFile::encodeName(boru).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) ::close(fd);
                }
#else
                (void)borular;
#endif
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Stops and joins the watcher even when `is` throws; destroying a thread that is still
    // joinable would end the process.
    struct Bitir {
        std::atomic<bool>& bitti;
        std::thread& bekci;
        ~Bitir()
        {
            bitti = true;
            bekci.join();
        }
    } bitir{bitti, bekci};
    is();
    bitti = true;
    return !takildi;
}

bool baglanti(const QString& hedef, const QString& yol)
{
    // Used only to choose between a folder and a file link; the link itself stores `hedef` as
    // given. For "../b" and the link "/t/a/bag" it looks at "/t/a/../b".
    const QFileInfo gercek(QDir(QFileInfo(yol).absolutePath()).absoluteFilePath(hedef));
#ifdef Q_OS_WIN
    // libstdc++ makes no links on Windows; the unprivileged flag works in developer mode.
    DWORD bayrak = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (gercek.isDir()) bayrak |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    const QString bag = QDir::toNativeSeparators(yol);
    const QString nereye = QDir::toNativeSeparators(hedef);
    const auto* ad = reinterpret_cast<const wchar_t*>(bag.utf16());
    if (!CreateSymbolicLinkW(ad, reinterpret_cast<const wchar_t*>(nereye.utf16()), bayrak)) return false;
    // Wine makes a link of the host's instead, which Windows calls look through (and a
    // dangling one not at all): no link as Windows has them, so none is left behind.
    const DWORD nitelik = GetFileAttributesW(ad);
    if (nitelik != INVALID_FILE_ATTRIBUTES && (nitelik & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    std::error_code hk;
    std::filesystem::remove(std::filesystem::path(ad), hk);
    return false;
#else
    std::error_code hk;
    const auto h = std::filesystem::path(hedef.toStdString());
    const auto y = std::filesystem::path(yol.toStdString());
    if (gercek.isDir())
        std::filesystem::create_directory_symlink(h, y, hk);
    else
        std::filesystem::create_symlink(h, y, hk);
    return !hk;
#endif
}

bool okunamaz_yap(const QString& yol)
{
    // Tries a real read, because permission bits alone do not show what the superuser can open.
    auto okunamaz = [&] {
        try {
            kr::dosya::oku(yol);
            return false;
        } catch (const kr::DosyaHatasi&) {
            return true;
        }
    };
    QFile::setPermissions(yol, QFileDevice::Permissions());
    if (okunamaz()) return true;
#ifdef Q_OS_LINUX
    // Reading the process's own memory from offset 0 fails with an input/output error.
    QFile::remove(yol);
    // The link needs the name free, hence the removal above; if this fails too, the original file
    // is already gone.
    if (QFile::link(QStringLiteral("/proc/self/mem"), yol) && QFileInfo(yol).isFile() && okunamaz()) return true;
#endif
    return false;
}

QString fikstur(const QString& ad)
{
    return ad.isEmpty() ? QStringLiteral(KR_TEST_VERI) : QDir(QStringLiteral(KR_TEST_VERI)).filePath(ad);
}

QString kaynak(const QString& ad)
{
    return ad.isEmpty() ? QStringLiteral(KR_KAYNAK_KOKU) : QDir(QStringLiteral(KR_KAYNAK_KOKU)).filePath(ad);
}

std::optional<std::string> hic_kimse_olarak(const QStringList& klasorler, const std::function<void()>& is)
{
#ifdef Q_OS_WIN
    (void)klasorler;
    (void)is;
    return "Windows'ta 'nobody' yok";
#else
    if (::geteuid() != 0) return "süper kullanıcı değil";
    const passwd* hic_kimse = ::getpwnam("nobody");
    if (!hic_kimse) return "'nobody' hesabı yok";
    namespace fs = std::filesystem;
    for (const QString& klasor : klasorler) {
        const fs::path kok = kr::dosya::fsyol(klasor);
        std::error_code hk;
        // lchown changes a link itself and not its target, so nothing outside the folders is
        // handed over. A failure here gives up; failures on the entries below are ignored.
        if (::lchown(kok.c_str(), hic_kimse->pw_uid, hic_kimse->pw_gid) != 0) return "klasör devredilemedi";
        for (auto it = fs::recursive_directory_iterator(kok, hk); !hk && it != fs::recursive_directory_iterator();
             it.increment(hk))
            (void)::lchown(it->path().c_str(), hic_kimse->pw_uid, hic_kimse->pw_gid);
    }
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t cocuk = ::fork();
    if (cocuk < 0) return "fork olmadı";
    if (cocuk == 0) {
        // The user goes last: once it is dropped, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(hic_kimse->pw_gid) != 0 || ::setuid(hic_kimse->pw_uid) != 0)
            ::_exit(3);
        // Runs in the child's copy of memory, so variables it sets do not reach the caller. _exit
        // then skips the destructors, which would remove the parent's temporary folders, and does
        // not flush, hence the explicit fflush calls.
        is();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int durum = 0;
    if (::waitpid(cocuk, &durum, 0) != cocuk) return "çocuk süreç beklenemedi";
    if (WIFEXITED(durum) && WEXITSTATUS(durum) == 3) return "yetki bırakılamadı";
    // A child killed by a signal fails here as well. nullopt only says that `is` was run, not that
    // it passed.
    EXPECT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0) << "'nobody' olarak koşan durum başarısız (yukarıda)";
    return std::nullopt;
#endif
}

}  // namespace sinama
