// Helpers shared by every test, window-free (the window tests' own are in pencere_yardimci.h):
// temporary folders, file reading and writing, environment variables and the locale for the
// length of a scope, the daily log in a folder of its own, special files and the fixtures.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "kr/dosya.h"
#include "kr/kilit.h"

// Test failures show a text as text, not as a list of bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace sinama {

// The message of the program's error `f` raises; "<hata yok>" when it raises none.
QString hata_mesaji(const std::function<void()>& f);

// A fresh temporary folder, removed with everything in it at the end of the test.
class GeciciKlasor {
public:
    GeciciKlasor();
    // Removes the folder whole, also entries whose names Qt cannot spell (bytes that are no
    // UTF-8), which QTemporaryDir would leave behind in the system's temporary folder.
    ~GeciciKlasor();
    GeciciKlasor(const GeciciKlasor&) = delete;
    GeciciKlasor& operator=(const GeciciKlasor&) = delete;
    QString yol() const { return _klasor.path(); }
    QString dosya(const QString& ad) const { return _klasor.filePath(ad); }

private:
    QTemporaryDir _klasor;
};

QByteArray oku(const QString& yol);
// `metin` with its line ends ("\n") in the platform's form, as the program writes them.
QString satir_sonlu(QString metin);
// The lines of a text the program wrote with the platform's line ends ("\r\n" on Windows):
// a bare "\n" there stays inside its line, so that a wrong line end shows. No final empty line.
QStringList satirlar(const QByteArray& bayt);
void yaz(const QString& yol, const QByteArray& bayt);

// Sets (or with nullopt unsets) an environment variable, restoring it when it leaves scope.
class OrtamDegiskeni {
public:
    OrtamDegiskeni(const char* ad, const std::optional<QByteArray>& deger);
    ~OrtamDegiskeni();
    OrtamDegiskeni(const OrtamDegiskeni&) = delete;
    OrtamDegiskeni& operator=(const OrtamDegiskeni&) = delete;

private:
    QByteArray ad_;
    std::optional<QByteArray> eski_;
};

// The process's C locale and Qt's default locale set to Turkish (decimal comma) for the
// length of a scope. `kuruldu()` is false when the system has no Turkish locale.
class TurkceYerel {
public:
    TurkceYerel();
    ~TurkceYerel();
    TurkceYerel(const TurkceYerel&) = delete;
    TurkceYerel& operator=(const TurkceYerel&) = delete;
    bool kuruldu() const { return kuruldu_; }

private:
    QByteArray eski_;
    bool kuruldu_ = false;
};

// The daily log opened in a folder of its own for the length of a scope (and closed
// after). `satirlar()` gives the lines written so far (see `satirlar` above); `icerir(parca)`
// whether some line holds `parca`.
class GeciciGunluk {
public:
    GeciciGunluk();
    ~GeciciGunluk();
    GeciciGunluk(const GeciciGunluk&) = delete;
    GeciciGunluk& operator=(const GeciciGunluk&) = delete;
    QStringList satirlar() const;
    bool icerir(const QString& parca) const;
    // How many lines hold `parca`.
    int say(const QString& parca) const;
    // The folder the log lies in.
    QString klasor() const { return _klasor.yol(); }

private:
    GeciciKlasor _klasor;
    OrtamDegiskeni _ortam;
};

// Makes `yol` a sparse file of `boyut` bytes (its folder too); false where the file system
// cannot hold one that large.
bool seyrek_dosya(const QString& yol, qint64 boyut);
#ifndef Q_OS_WIN
// A Unix socket bound at `yol`; its descriptor, to be closed by the caller, or -1.
int soket_bagla(const QString& yol);
#endif

// Runs `is` as a plain user where the tests run as the superuser, whom no permission bit
// stops: in a child process that drops to the account 'nobody', the folders `klasorler`
// (with all they hold) handed to it first. The child's failures are reported by the child and
// fail the test here. None when it ran; else why it could not (not the superuser, no such
// account, Windows).
std::optional<std::string> hic_kimse_olarak(const QStringList& klasorler, const std::function<void()>& is);

// Makes `yol` a named pipe (FIFO); false where the system has none (Windows).
bool boru(const QString& yol);
// Runs `is` here and gives whether it returned within `sure`. When it has not by then (held
// up opening or reading the pipe `boru`), a watcher opens the pipe for writing and closes it
// again until `is` returns, which lets such a reader go on (it then reads an end), so that a
// test of a hang fails instead of hanging.
bool boruda_takilmaz(const QString& boru, const std::function<void()>& is,
                     std::chrono::milliseconds sure = std::chrono::seconds(5));
// The same for a reader that may be held up on any of the pipes `borular`.
bool borularda_takilmaz(const QStringList& borular, const std::function<void()>& is,
                        std::chrono::milliseconds sure = std::chrono::seconds(5));

// Makes `yol` a symbolic link to `hedef` (a folder link when `hedef` is a folder; a relative
// `hedef` counts from the link's folder). False where the system makes none: Wine cannot,
// and Windows only with the right to (developer mode, or an administrator).
bool baglanti(const QString& hedef, const QString& yol);

// Makes the regular file `yol` one that the file helpers cannot read: without read
// permission, or where permissions do not hold (the superuser, which CI runs as), as a link
// in its place to a file that the system refuses to read. False when neither works here.
bool okunamaz_yap(const QString& yol);

// The lock of the notebook rooted at `kok`, taken as another writer (a second running copy)
// takes it, without waiting, and held until the object goes: the notebook's saves meanwhile
// wait for it (a bounded wait of the notebook's own gives up after `kilit_bekleme`).
std::unique_ptr<kr::kilit::Kilit> defteri_kilitle(const QString& kok);

// Beside `hedef`: temporary files that killed writes of it left just now, in this program's
// pattern "<name>.<16 hex digits>.tmp" (`gider`), and entries of names near that pattern, or of
// it but no regular file, that no write of `hedef` may remove (`kalir`).
struct Artiklar {
    QString klasor;
    QStringList gider, kalir;
};
Artiklar artiklar_birak(const QString& hedef);
// What is wrong after one write of the target: a leftover that stayed, an entry that went or
// changed. Empty when none.
QString artiklar_denetle(const Artiklar& a);

// The folder of the test fixtures (tests/veri) and of the source tree.
QString fikstur(const QString& ad = {});
QString kaynak(const QString& ad = {});

}  // namespace sinama

// Ends the test as skipped when the link cannot be made; what it checked so far stands.
#define BAGLANTI_YOKSA_ATLA(hedef, yol)                                                                   \
    if (!sinama::baglanti((hedef), (yol)))                                                                \
    GTEST_SKIP() << "Bu sistem simgesel bağlantı oluşturamıyor (Wine hiç, Windows yalnız izinle): " \
                 << QString(yol).toStdString()
