/*
 * Checks how an installed program is found through registry entries, how it is started, and how
 * Windows command lines are quoted. The lookup tests hand bul an in-memory reader and real files
 * in a temporary folder, so they cover both the order of the reads and the check of the program
 * file. The start tests launch a real recorder program, wait for its record file and compare
 * folder and arguments with what was passed to ac. The quoting tests read the built line back with
 * a separate splitter. The start tests touch process-wide state, the current folder and descriptor
 * 77, and put it back themselves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

#include <map>
#include <tuple>
#include <vector>

#include "kr/kurulu.h"
#include "kr/platform/komut_satiri.h"
#include "kr/platform/platform.h"
#include "yardimci.h"

using kr::json::Deger;
using kr::kurulu::Degerler;
using kr::kurulu::Kurulu;

namespace {

// The part before "_is1" is the appid that masaustu() gives, so the two must change together;
// UcYerSirayla compares the path bul asks for with this one.
const QString YOL = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Belvani_is1");

// A complete record: bul finds nothing unless both appid and exe are there and not empty. Tests
// vary exe alone.
Deger masaustu(const char* exe = "Belvani.exe")
{
    return Deger{{"appid", "Belvani"}, {"exe", exe}, {"proje_secenegi", "--proje"}};
}

// A registry held in memory: (root, bit width) to the entry's values; every call is noted.
struct SahteKayit {
    // The path is not part of the key, so an entry answers for whatever path is asked; the path
    // itself is checked through cagrilar. An absent key means no entry, while a key with empty
    // Degerler is an entry without values.
    std::map<std::pair<QString, int>, Degerler> girisler;
    std::vector<std::tuple<QString, QString, int>> cagrilar;

    // The returned reader holds this object's address, so the object must outlive the reader and
    // must not be moved while it is in use.
    kr::kurulu::Okuyucu okuyucu()
    {
        return [this](const QString& kok, const QString& yol, int bit) -> std::optional<Degerler> {
            // Noted before the lookup, so that reads which find nothing are recorded too;
            // UcYerSirayla depends on that.
            cagrilar.emplace_back(kok, yol, bit);
            auto it = girisler.find({kok, bit});
            if (it == girisler.end()) return std::nullopt;
            return it->second;
        };
    }
};

// Returns the folder, not the file, since the folder is what goes into InstallLocation. The
// content is plain text because the lookup tests never start the file. No folder is created here,
// so dosya may hold a sub-folder only as long as sinama::yaz makes it.
QString kur(const sinama::GeciciKlasor& gk, const QString& klasor, const QString& dosya = QStringLiteral("Belvani.exe"))
{
    const QString yer = gk.dosya(klasor);
    sinama::yaz(yer + QLatin1Char('/') + dosya, "program");
    return yer;
}

}  // namespace

TEST(KuruluBul, MasaustuKaydiEksikseKayitHicOkunmaz)
{
    SahteKayit kayit;
    // Two kinds of record count as "no desktop program": an empty or false-like value in place of
    // the object, and an object whose appid or exe is absent, null or empty. Neither is an error.
    const std::optional<Deger> kayitlar[] = {
        std::nullopt,
        Deger(nullptr),
        Deger::object(),
        Deger::array(),
        Deger(""),
        Deger(false),
        Deger(0),
        Deger{{"appid", "Belvani"}},
        Deger{{"exe", "Belvani.exe"}},
        Deger{{"appid", ""}, {"exe", "Belvani.exe"}},
        Deger{{"appid", "Belvani"}, {"exe", ""}},
        Deger{{"appid", nullptr}, {"exe", "Belvani.exe"}},
    };
    for (const auto& k : kayitlar) {
        EXPECT_FALSE(kr::kurulu::bul(k, kayit.okuyucu())) << (k ? k->dump() : "yok");
    }
    // One reader serves the whole table, so this single check covers every record above.
    EXPECT_TRUE(kayit.cagrilar.empty());
}

// Unlike the empty values above, a non-empty string in place of the object or a number as appid is
// an error, and it is raised before the registry is read.
TEST(KuruluBul, YanlisBicimBicimHatasi)
{
    SahteKayit kayit;
    EXPECT_THROW(kr::kurulu::bul(Deger("Belvani"), kayit.okuyucu()), kr::BicimHatasi);
    EXPECT_THROW(kr::kurulu::bul(Deger{{"appid", 5}, {"exe", "a.exe"}}, kayit.okuyucu()), kr::BicimHatasi);
    EXPECT_TRUE(kayit.cagrilar.empty());
}

TEST(KuruluBul, UcYerSirayla)
{
    SahteKayit kayit;
    // With nothing registered no place can end the search early, so all the places get asked and
    // the full order shows.
    EXPECT_FALSE(kr::kurulu::bul(masaustu(), kayit.okuyucu()));
    const std::vector<std::tuple<QString, QString, int>> beklenen = {
        {QStringLiteral("HKLM"), YOL, 64}, {QStringLiteral("HKCU"), YOL, 64}, {QStringLiteral("HKLM"), YOL, 32}};
    EXPECT_EQ(kayit.cagrilar, beklenen);
}

TEST(KuruluBul, IlkUygunYerKazanir)
{
    sinama::GeciciKlasor gk;
    const QString makine = kur(gk, QStringLiteral("makine"));
    const QString kullanici = kur(gk, QStringLiteral("kullanici"));
    const QString eski = kur(gk, QStringLiteral("eski"));
    // This folder exists but holds no program, which sets "file not there" apart from "folder not
    // there".
    const QString bos = gk.dosya(QStringLiteral("bos"));
    QDir().mkpath(bos);
    // Without surum the DisplayVersion value is left out altogether; the expected Kurulu then has
    // an empty version.
    const auto yerli = [](const QString& yer, const char* surum = nullptr) {
        Degerler d{{QStringLiteral("InstallLocation"), yer},
                   {QStringLiteral("DisplayName"), QStringLiteral("Belvani")}};
        if (surum) d.insert(QStringLiteral("DisplayVersion"), QString::fromUtf8(surum));
        return d;
    };
    const std::pair<QString, int> M64{QStringLiteral("HKLM"), 64}, U64{QStringLiteral("HKCU"), 64},
        M32{QStringLiteral("HKLM"), 32};
    // The program joins the install folder and the program's name with the platform's separator.
    const auto exe = [](const QString& yer) { return QDir::toNativeSeparators(yer + "/Belvani.exe"); };

    // The map is the registry's content for one case; an empty beklenen means that no place
    // qualifies.
    struct Durum {
        const char* ad;
        std::map<std::pair<QString, int>, Degerler> girisler;
        std::optional<Kurulu> beklenen;
    };
    // A place qualifies when its InstallLocation is filled in and the program file exists there;
    // otherwise the search moves on. In "makinede dosya yok", HKLM 64 points at the empty folder,
    // so version 3 is passed over and HKCU's version 2 wins. A missing version does not disqualify
    // a place.
    const Durum durumlar[] = {
        {"yalniz kullanici", {{U64, yerli(kullanici, "2.1")}}, Kurulu(kullanici, "2.1", exe(kullanici), "HKCU")},
        {"yalniz 32 bit", {{M32, yerli(eski, "1.0")}}, Kurulu(eski, "1.0", exe(eski), "HKLM 32 bit")},
        {"ikisi de: makine",
         {{M64, yerli(makine, "3")}, {U64, yerli(kullanici, "2")}},
         Kurulu(makine, "3", exe(makine), "HKLM")},
        {"makinede dosya yok",
         {{M64, yerli(bos, "3")}, {U64, yerli(kullanici, "2")}},
         Kurulu(kullanici, "2", exe(kullanici), "HKCU")},
        {"makinede InstallLocation yok",
         {{M64, Degerler{{QStringLiteral("DisplayVersion"), QStringLiteral("3")}}}, {M32, yerli(eski, "1")}},
         Kurulu(eski, "1", exe(eski), "HKLM 32 bit")},
        {"bos InstallLocation",
         {{M64, yerli(QString(), "3")}, {U64, yerli(kullanici, "2")}},
         Kurulu(kullanici, "2", exe(kullanici), "HKCU")},
        {"bos giris", {{M64, Degerler{}}, {U64, yerli(kullanici)}}, Kurulu(kullanici, "", exe(kullanici), "HKCU")},
        {"surum yok", {{M64, yerli(makine)}}, Kurulu(makine, "", exe(makine), "HKLM")},
        {"hicbirinde dosya yok", {{M64, yerli(bos)}, {U64, yerli(bos)}, {M32, yerli(bos)}}, std::nullopt},
    };
    for (const auto& d : durumlar) {
        SahteKayit kayit;
        kayit.girisler = d.girisler;
        const auto sonuc = kr::kurulu::bul(masaustu(), kayit.okuyucu());
        EXPECT_EQ(sonuc.has_value(), d.beklenen.has_value()) << d.ad;
        // Both sides are tested before they are dereferenced; a mismatch in presence was already
        // reported above.
        if (sonuc && d.beklenen) {
            EXPECT_EQ(*sonuc, *d.beklenen) << d.ad << ": " << sonuc->metin().toStdString();
        }
    }
}

TEST(KuruluBul, SondakiAyiriciKorunurTekAyiriciEklenir)
{
    sinama::GeciciKlasor gk;
    const QString yer = kur(gk, QStringLiteral("Belvani"), QStringLiteral("bin/Belvani.exe"));
    SahteKayit kayit;
    // The location ends in a separator here: yer must come back with it, while exe must not get a
    // second one before "bin".
    kayit.girisler[{QStringLiteral("HKLM"), 64}] = Degerler{{QStringLiteral("InstallLocation"), yer + "/"}};
    const auto sonuc = kr::kurulu::bul(masaustu("bin/Belvani.exe"), kayit.okuyucu());
    ASSERT_TRUE(sonuc);
    EXPECT_EQ(sonuc->yer, yer + "/");
    EXPECT_EQ(sonuc->exe, QDir::toNativeSeparators(yer + "/bin/Belvani.exe"));
}

TEST(KuruluBul, KurulumKlasorununDisinaCikanProgramKabulEdilmez)
{
    sinama::GeciciKlasor gk;
    const QString yer = kur(gk, QStringLiteral("Belvani"));
    sinama::yaz(gk.dosya(QStringLiteral("disari.exe")), "baska program");
    // Where no link can be made, "bag.exe" names a missing file: refused all the same.
    (void)sinama::baglanti(gk.dosya(QStringLiteral("disari.exe")), yer + "/bag.exe");
    // The target really exists, so an absolute name cannot be refused merely because the file is
    // absent.
    const QString mutlak = gk.dosya(QStringLiteral("disari.exe"));
    // Ways out of the install folder: climbing directly, climbing after entering a sub-folder, a
    // backslash as separator, an absolute path, a link and a drive-relative name.
    const QString exeler[] = {QStringLiteral("../disari.exe"),  QStringLiteral("alt/../../disari.exe"),
                              QStringLiteral("..\\disari.exe"), mutlak,
                              QStringLiteral("bag.exe"),        QStringLiteral("C:disari.exe")};
    for (const QString& exe : exeler) {
        SahteKayit kayit;
        kayit.girisler[{QStringLiteral("HKLM"), 64}] = Degerler{{QStringLiteral("InstallLocation"), yer}};
        // The temporary UTF-8 bytes live until the end of this whole statement, long enough for
        // masaustu to read them.
        const auto sonuc = kr::kurulu::bul(masaustu(exe.toUtf8().constData()), kayit.okuyucu());
        // The streamed text is evaluated only when the check fails, that is when sonuc holds a
        // value, so the dereference is valid there.
        EXPECT_FALSE(sonuc) << exe.toStdString() << " -> " << sonuc->metin().toStdString();
    }
    // A plain relative path in a sub-folder is fine, "./" included.
    sinama::yaz(yer + "/alt/Belvani.exe", "program");
    for (const char* exe : {"alt/Belvani.exe", "./alt/Belvani.exe"}) {
        SahteKayit kayit;
        kayit.girisler[{QStringLiteral("HKLM"), 64}] = Degerler{{QStringLiteral("InstallLocation"), yer}};
        EXPECT_TRUE(kr::kurulu::bul(masaustu(exe), kayit.okuyucu())) << exe;
    }
}

TEST(Kurulu, MetinBicimi)
{
    const Kurulu k(QStringLiteral("C:\\Prog\\Belvani\\"), QStringLiteral("1.2"),
                   QStringLiteral("C:\\Prog\\Belvani\\Belvani.exe"), QStringLiteral("HKLM 32 bit"));
    // The text shows exe rather than yer, with backslashes doubled and single quotes escaped; the
    // root stays unquoted. The C++ literal escapes once more, so four backslashes here are two in
    // the text and one in the path.
    EXPECT_EQ(k.metin(), QStringLiteral("Kurulu('C:\\\\Prog\\\\Belvani\\\\Belvani.exe', '1.2', HKLM 32 bit)"));
    EXPECT_EQ(Kurulu("/o'k", "", "/o'k/a", "HKCU").metin(), QStringLiteral("Kurulu('/o\\'k/a', '', HKCU)"));
}

TEST(KuruluKayit, BuradaKayitDefteriYokKokAdiDenetlenir)
{
    for (const auto& yer : kr::kurulu::YERLER) EXPECT_FALSE(kr::kurulu::kayit_oku(yer.kok, YOL, yer.bit));
    // An unknown root name is an error, whereas a known root without the entry just gives no
    // value.
    EXPECT_THROW(kr::kurulu::kayit_oku(QStringLiteral("HKCR"), YOL, 64), kr::AnahtarHatasi);
    // The real finder therefore reports every product as not installed, without an error.
    EXPECT_FALSE(kr::kurulu::varsayilan_bulucu()(masaustu()));
}

namespace {

// The started program's record, once it is there.
QString kaydi_bekle(const QString& klasor)
{
    const QString yol = klasor + QStringLiteral("/kayit.txt");
    // Waits at most 200 × 50 ms = 10 seconds. The file's existence is taken to mean that it is
    // complete, so a recorder has to put it in place in one step.
    for (int i = 0; i < 200 && !QFileInfo::exists(yol); ++i) QThread::msleep(50);
    return QString::fromUtf8(sinama::oku(yol));
}

}  // namespace

#ifndef Q_OS_WIN
namespace {

// A small program of our own: it records its folder, its arguments, whether it got the
// test's extra descriptor and where its standard input points, then renames the record
// into place so that the test never reads half of it.
const char* BETIK = R"(#!/bin/sh
{
  pwd -P
  if [ -e /proc/$$/fd/77 ]; then echo fd77=var; else echo fd77=yok; fi
  readlink /proc/$$/fd/0
  echo "sayi=$#"
  for a in "$@"; do printf '[%s]\n' "$a"; done
} > kayit.tmp
mv kayit.tmp kayit.txt
)";

// The script writes its record to a relative name, so kaydi_bekle finds it in klasor only if the
// program was started with that as its working folder.
QString betik_kur(const QString& klasor)
{
    QDir().mkpath(klasor);
    const QString yol = klasor + QStringLiteral("/baslat.sh");
    sinama::yaz(yol, BETIK);
    // setPermissions replaces the whole set, so read and write are listed beside execute; the
    // shell must be able to read the script.
    QFile(yol).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return yol;
}

}  // namespace

TEST(KuruluAc, ArgumanlarAynenVeProgramKlasorunde)
{
    sinama::GeciciKlasor gk;
    const QString klasor = gk.dosya(QStringLiteral("Aile Programı \"x\""));
    const QString program = betik_kur(klasor);
    // A descriptor of ours without CLOEXEC must still not reach the program.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // dup2 leaves close-on-exec off on the copy, and 77 is the number the script looks for, so
    // both places must change together.
    ASSERT_EQ(::dup2(fd, 77), 77);
    ::close(fd);
    const QStringList argumanlar = {QStringLiteral("--proje"),
                                    QStringLiteral("/ev/Fikir Defteri/2026 \"tırnaklı\" 'tek' \\ $(touch ele) ; ls"),
                                    QString(), QStringLiteral("*")};
    kr::kurulu::ac(program, argumanlar);
    const QString kayit = kaydi_bekle(klasor);
    ::close(77);
    // The script prints its physical folder, hence the canonical path. The descriptor and standard
    // input lines come from /proc, so this comparison needs a system that has it.
    const QString beklenen =
        QFileInfo(klasor).canonicalFilePath() + QStringLiteral("\nfd77=yok\n/dev/null\nsayi=4\n") +
        QStringLiteral("[--proje]\n[/ev/Fikir Defteri/2026 \"tırnaklı\" 'tek' \\ $(touch ele) ; ls]\n") +
        QStringLiteral("[]\n[*]\n");
    EXPECT_EQ(kayit, beklenen);
    // Had a shell expanded the second argument, touch would have left this file in the program's
    // working folder.
    EXPECT_FALSE(QFileInfo::exists(klasor + QStringLiteral("/ele")));
}

TEST(KuruluAc, ArgumansizVeGoreliYol)
{
    sinama::GeciciKlasor gk;
    const QString klasor = gk.dosya(QStringLiteral("alt klasor"));
    betik_kur(klasor);
    const QString eski = QDir::currentPath();
    // The current folder belongs to the whole process. EXPECT_NO_THROW below lets the test go on
    // after an exception, so the old folder is restored either way.
    ASSERT_TRUE(QDir::setCurrent(gk.yol()));
    // The program changes folder before it runs: a relative name must still find it.
    EXPECT_NO_THROW(kr::kurulu::ac(QStringLiteral("alt klasor/baslat.sh")));
    QDir::setCurrent(eski);
    EXPECT_EQ(kaydi_bekle(klasor),
              QFileInfo(klasor).canonicalFilePath() + QStringLiteral("\nfd77=yok\n/dev/null\nsayi=0\n"));
}

#else
namespace {

// tests/kaydedici.cpp copied in as the family program: it records its working folder and
// the arguments its C runtime gave it.
QString program_kur(const QString& klasor)
{
    QDir().mkpath(klasor);
    const QString yol = klasor + QStringLiteral("/Belvani.exe");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. KR_KAYDEDICI must expand to a string literal.
    EXPECT_TRUE(QFile::copy(QStringLiteral(KR_KAYDEDICI), yol));
    return yol;
}

}  // namespace

TEST(KuruluAc, ArgumanlarAynenVeProgramKlasorunde)
{
    sinama::GeciciKlasor gk;
    const QString klasor = gk.dosya(QStringLiteral("Aile Programı (x)"));
    const QString program = program_kur(klasor);
    // Quotes, backslashes before quotes and at the end, blanks, nothing and what a shell
    // would read: each comes back as it was given.
    const QStringList argumanlar = {QStringLiteral("--proje"),
                                    QStringLiteral("C:\\Fikir Defteri\\2026 \"tırnaklı\" 'tek' $(x) & ver | ls"),
                                    QString(),
                                    QStringLiteral("*"),
                                    QStringLiteral("a\\\"b"),
                                    QStringLiteral("C:\\sonu ters\\")};
    kr::kurulu::ac(program, argumanlar);
    QString beklenen = QDir::toNativeSeparators(QFileInfo(klasor).absoluteFilePath()) + QStringLiteral("\nsayi=") +
                       QString::number(argumanlar.size()) + QLatin1Char('\n');
    for (const QString& a : argumanlar) beklenen += QLatin1Char('[') + a + QStringLiteral("]\n");
    // Windows paths ignore case, so the folder may be reported with other capitals than it was
    // given; both sides are lowered before comparing.
    EXPECT_EQ(kaydi_bekle(klasor).toLower(), beklenen.toLower());
}

TEST(KuruluAc, ArgumansizVeGoreliYol)
{
    sinama::GeciciKlasor gk;
    const QString klasor = gk.dosya(QStringLiteral("alt klasor"));
    program_kur(klasor);
    const QString eski = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(gk.yol()));
    EXPECT_NO_THROW(kr::kurulu::ac(QStringLiteral("alt klasor/Belvani.exe")));
    QDir::setCurrent(eski);
    EXPECT_EQ(
        kaydi_bekle(klasor).toLower(),
        (QDir::toNativeSeparators(QFileInfo(klasor).absoluteFilePath()) + QStringLiteral("\nsayi=0\n")).toLower());
}

TEST(KuruluAc, TopluIsDosyasiBaslatilmaz)
{
    // cmd.exe would read the arguments as commands: a batch file is refused before it starts.
    sinama::GeciciKlasor gk;
    // Windows drops trailing dots and blanks from file names, so the last name still reaches
    // baslat.bat although its text does not end in ".bat".
    for (const char* ad : {"baslat.bat", "baslat.CMD", "baslat.bat. "}) {
        const QString yol = gk.dosya(QString::fromLatin1(ad).trimmed());
        sinama::yaz(yol, "echo x > ele.txt\r\n");
        EXPECT_THROW(kr::kurulu::ac(gk.dosya(QString::fromLatin1(ad)), {QStringLiteral("a")}), kr::DosyaHatasi) << ad;
    }
    // A started batch file would run on its own after ac had returned, so it gets a moment to
    // leave its trace before the check.
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(gk.dosya(QStringLiteral("ele.txt"))));
}
#endif

TEST(KuruluAc, BaslamayanProgramDosyaHatasi)
{
    sinama::GeciciKlasor gk;
    const QString eksik = gk.dosya(QStringLiteral("yok.exe"));
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well: the
    // system's text, a colon, then the native path in single quotes.
    try {
        kr::kurulu::ac(eksik);
        FAIL() << "hata bekleniyordu";
    } catch (const kr::DosyaHatasi& e) {
        // ENOENT and ERROR_FILE_NOT_FOUND are both 2; the text is the system's own.
        EXPECT_EQ(e.mesaj(), QString::fromStdString(kr::platform::hata_metni(2)) + QStringLiteral(": '") +
                                 QDir::toNativeSeparators(eksik) + QLatin1Char('\''));
    }
    // A file that is no program (not executable) is refused the same way.
    const QString duz = gk.dosya(QStringLiteral("duz.txt"));
    sinama::yaz(duz, "metin");
    EXPECT_THROW(kr::kurulu::ac(duz, {QStringLiteral("a")}), kr::DosyaHatasi);
    EXPECT_THROW(kr::kurulu::ac(QString()), kr::DosyaHatasi);
}

namespace {

// How the Microsoft C runtime splits a command line (arguments after the program name).
std::vector<std::wstring> crt_ayir(const std::wstring& satir)
{
    // An independent reader for the quoting code: what komut_satiri_yap writes must come back
    // unchanged from here.
    std::vector<std::wstring> sonuc;
    std::size_t i = 0;
    const std::size_t n = satir.size();
    while (true) {
        while (i < n && (satir[i] == L' ' || satir[i] == L'\t')) ++i;
        if (i >= n) break;
        std::wstring arguman;
        bool tirnakta = false;
        // A blank ends the argument only outside quotes.
        while (i < n && (tirnakta || (satir[i] != L' ' && satir[i] != L'\t'))) {
            // Backslashes are counted first, since their meaning depends on whether a quote
            // follows the run.
            std::size_t ters = 0;
            while (i < n && satir[i] == L'\\') ++ters, ++i;
            if (i < n && satir[i] == L'"') {
                // Before a quote, two backslashes stand for one and an odd one left over makes the
                // quote literal. Three backslashes and a quote thus give one backslash and a quote
                // character.
                arguman.append(ters / 2, L'\\');
                if (ters % 2) {
                    arguman += L'"';
                } else if (tirnakta && i + 1 < n && satir[i + 1] == L'"') {
                    // A doubled quote inside a quoted part is one literal quote and the part stays
                    // open. The extra step here and the common one below skip both characters.
                    arguman += L'"';
                    ++i;
                } else {
                    tirnakta = !tirnakta;
                }
                ++i;
            } else {
                // With no quote after them, backslashes stand for themselves, so network paths and
                // folder names pass unchanged.
                arguman.append(ters, L'\\');
                // The blank test is repeated because the run of backslashes may have ended right
                // before a separating blank, which must not be taken into the argument.
                if (i < n && (tirnakta || (satir[i] != L' ' && satir[i] != L'\t'))) arguman += satir[i++];
            }
        }
        // Pushed even when empty: a bare pair of quotes opens and closes without adding a
        // character, and that is how an empty argument survives.
        sonuc.push_back(arguman);
    }
    return sonuc;
}

}  // namespace

TEST(KomutSatiri, WindowsTirnaklamasi)
{
    // Wrapping in quotes happens for blanks, tabs and the empty argument; a quote alone is just
    // escaped. One backslash before a quote becomes three: two for itself and one for the quote. A
    // trailing backslash is doubled only when a closing quote follows it.
    const std::pair<std::wstring, std::wstring> tablo[] = {
        {L"C:\\Prog\\Belvani.exe", L"C:\\Prog\\Belvani.exe"},
        {L"C:\\Program Files\\Belvani\\Belvani.exe", L"\"C:\\Program Files\\Belvani\\Belvani.exe\""},
        {L"", L"\"\""},
        {L"a\tb", L"\"a\tb\""},
        {L"a\"b", L"a\\\"b"},
        {L"a\\\"b", L"a\\\\\\\"b"},
        {L"C:\\Fikir Defteri\\", L"\"C:\\Fikir Defteri\\\\\""},
        {L"C:\\yol\\", L"C:\\yol\\"},
        {L"a\\\\b", L"a\\\\b"},
    };
    for (const auto& [arguman, beklenen] : tablo) {
        // Starts empty for each row, because arguman_ekle appends to the line it is given.
        std::wstring satir;
        kr::platform::arguman_ekle(satir, arguman);
        EXPECT_EQ(satir, beklenen);
    }
    // Combines the hard cases in one line, so that a wrongly closed quote or a swallowed separator
    // would also shift the arguments after it.
    const std::vector<std::wstring> liste = {L"--proje",
                                             L"C:\\Users\\Ayşe\\Fikir Defteri\\2026 \"x\"\\",
                                             L"",
                                             L"\\\\sunucu\\pay\\",
                                             L"a\\\\\"b c",
                                             L"\"",
                                             L"tab\tiçinde",
                                             L"& calc.exe | %PATH%"};
    // The first element is read back by the same rules as the rest, although the runtime reads a
    // real program name by simpler ones.
    const std::wstring satir = kr::platform::komut_satiri_yap(liste);
    EXPECT_EQ(crt_ayir(satir), liste);
}
