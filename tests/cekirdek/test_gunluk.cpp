/*
 * Runs the daily log against a temporary folder with its clock frozen, so that whole lines can be
 * compared with literal text. The usual path is to open with kur, write records, close with kapat,
 * then read the day's file back; other tests write while the log is closed, where plain records
 * are dropped but uncaught errors still reach the file. The log and its clock are shared by the
 * whole process, so the fixture sets them before each test and puts them back after it. The
 * remaining tests plant files or links in the folder first and look at what opening the log does
 * to them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <limits>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/platform/platform.h"
#include "yardimci.h"

namespace g = kr::gunluk;

namespace {

// The day part gives the file name 2026-11-10.log and the time part the prefix 14:03:27 of every
// expected record. The pruning tests count their thirty days back from this date, so changing it
// means recomputing their file names.
const QDateTime SIMDI(QDate(2026, 11, 10), QTime(14, 3, 27));

// Member order matters here: klasor is built from kok, so kok has to come first. On destruction
// the order is reversed, and the environment variable is released before the temporary folder
// goes. TearDown runs before either, while the log's folder is still there to be written to.
class GunlukSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    // Only a path at this point. Tests rely on nothing existing there: some check that the log
    // creates no folder, others put a plain file in its place.
    QString klasor = kok.dosya("gunluk");
    std::unique_ptr<sinama::OrtamDegiskeni> ortam;

    void SetUp() override
    {
        // The log must find this value before a test calls kur, or it would write into the real
        // folder of whoever runs the tests.
        ortam = std::make_unique<sinama::OrtamDegiskeni>("VQ_KIRESTA_GUNLUK", klasor.toUtf8());
        g::saat = [] { return SIMDI; };
    }
    void TearDown() override
    {
        // Closed before the clock is put back, so a closing line written here still carries the
        // frozen time and lands in the same day's file.
        g::kapat();
        g::saat = [] { return QDateTime::currentDateTime(); };
    }
    // The path follows from the folder and the clock, not from an open log, so this also works
    // after kapat and in tests that never opened it.
    QStringList satirlar() const { return sinama::satirlar(sinama::oku(g::dosya_yolu())); }
};

}  // namespace

TEST_F(GunlukSinama, KapaliykenKayitlarDuserSeyrekSayar)
{
    // With the log closed these three calls leave no trace: no folder now, and no late lines once
    // kur runs below.
    g::bilgi("olay", "ayrıntı");
    g::uyari("olay");
    g::hata("olay");
    EXPECT_FALSE(QFileInfo::exists(klasor));
    // The first meeting of a pair answers true even while the log is closed. The second, 10 after
    // it and inside the interval of 60, answers false and is the one repeat that the closing count
    // reports.
    EXPECT_TRUE(g::seyrek("kapalı", "", 60, 0));
    EXPECT_FALSE(g::seyrek("kapalı", "", 60, 10));
    g::kapat();  // nothing happens, the count survives
    EXPECT_FALSE(QFileInfo::exists(klasor));
    g::kur();
    g::kapat();
    const QStringList s = satirlar();
    // Opening line, the count carried over from the closed time, closing line.
    ASSERT_EQ(s.size(), 3);
    // The detail is empty but its separator stays in a line that carries a count, hence the two
    // spaces before the dot.
    EXPECT_EQ(s[1], "14:03:27 | BİLGİ | kapalı |  · arada yazılmayan 1 tekrar (kapanış)");
}

TEST_F(GunlukSinama, AcilisKayitlarVeKapanis)
{
    const QString yol = g::kur();
    EXPECT_EQ(yol, QDir::toNativeSeparators(QDir(klasor).filePath("2026-11-10.log")));
    EXPECT_EQ(g::kur(), yol);  // already open: no second opening line
    g::bilgi("Fikir kaydedildi", "2026-11-10_masa");
    g::uyari("Eskiz eklenemedi");
    g::hata("Fikir kaydedilemedi", nullptr, "2026-11-10_masa");
    kr::defter::DefterHatasi e("Fikre bir ad verin.");
    g::hata("Kaydedilemedi", &e, "x");
    g::kapat();
    // A second close must write nothing: another closing line would move the trace's last line
    // away from the place checked below.
    g::kapat();

    const QStringList s = satirlar();
    // One opening line, four records, at least one line of trace and the closing line make seven.
    // The length of a trace is not fixed, so what follows it is indexed from the end.
    ASSERT_GE(s.size(), 7);
    EXPECT_TRUE(s[0].startsWith("14:03:27 | BİLGİ | Açıldı | VELMORA KIRESTA 0.0.5 · derlenmiş · pid "))
        << s[0].toStdString();
    EXPECT_TRUE(s[0].contains(QRegularExpression(" · Windows [0-9]+\\.[0-9]+\\.[0-9]+ · Qt 6\\.")));
    EXPECT_EQ(s[1], "14:03:27 | BİLGİ | Fikir kaydedildi | 2026-11-10_masa");
    EXPECT_EQ(s[2], "14:03:27 | UYARI | Eskiz eklenemedi");
    EXPECT_EQ(s[3], "14:03:27 | HATA | Fikir kaydedilemedi | 2026-11-10_masa");
    EXPECT_EQ(s[4], "14:03:27 | HATA | Kaydedilemedi | x");
    // The trace follows without time or level and ends with the kind and the message.
    EXPECT_FALSE(s[5].contains(" | "));
    EXPECT_EQ(s[s.size() - 2], "DefterHatasi: Fikre bir ad verin.");
    EXPECT_EQ(s.back(), "14:03:27 | BİLGİ | Kapandı");
    // "BİLGİ" in UTF-8, two bytes for each İ; every line ends as the platform's do.
    const QByteArray bayt = sinama::oku(g::dosya_yolu());
    // A hex escape takes as many hex digits as follow it; the L after \xB0 is not one, so the
    // literal needs no splitting.
    EXPECT_TRUE(bayt.contains("B\xC4\xB0LG\xC4\xB0"));
#ifdef Q_OS_WIN
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bayt.count("\r\n"), bayt.count('\n'));
#else
    EXPECT_FALSE(bayt.contains('\r'));
#endif

    // Every run of the day appends to the same file.
    g::kur();
    g::kapat();
    // The second run adds just its opening and closing lines, so the file was neither emptied nor
    // given the old counts again.
    EXPECT_EQ(satirlar().size(), s.size() + 2);
}

TEST_F(GunlukSinama, SeyrekAraliklariVeKapanisSayilari)
{
    g::kur();
    // With an interval of 60 the record is written at 0, held back at 30 and 59.9, and written
    // again at exactly 60. The interval then restarts from that written record, so 61 is only 1
    // later and is held back.
    const std::pair<double, bool> tablo[] = {{0, true}, {30, false}, {59.9, false}, {60, true}, {61, false}};
    for (const auto& [t, beklenen] : tablo) EXPECT_EQ(g::seyrek("Fikir kaydedildi", "a", 60, t), beklenen) << t;
    EXPECT_TRUE(g::seyrek("Fikir kaydedildi", "b", 60, 61));  // another detail counts apart
    EXPECT_TRUE(g::seyrek("boş", "", 60, 0));
    EXPECT_FALSE(g::seyrek("boş", "", 60, 1));
    // Written because 100 lies past the interval, taking the one repeat from time 1 with it. The
    // count is then back at zero, so this pair gets no line at closing.
    EXPECT_TRUE(g::seyrek("boş", "", 60, 100));
    g::kapat();
    const QStringList s = satirlar();
    // The two repeats at 30 and 59.9 are reported by the record written at 60; the one at 61 has
    // no later record to carry it and comes out at closing, marked as such.
    const QStringList beklenen = {
        "14:03:27 | BİLGİ | Fikir kaydedildi | a",
        "14:03:27 | BİLGİ | Fikir kaydedildi | a · arada yazılmayan 2 tekrar",
        "14:03:27 | BİLGİ | Fikir kaydedildi | b",
        "14:03:27 | BİLGİ | boş",
        "14:03:27 | BİLGİ | boş |  · arada yazılmayan 1 tekrar",
        "14:03:27 | BİLGİ | Fikir kaydedildi | a · arada yazılmayan 1 tekrar (kapanış)",
        "14:03:27 | BİLGİ | Kapandı",
    };
    // The opening line is left out because it holds the process number and versions, which differ
    // between runs.
    EXPECT_EQ(s.mid(1), beklenen);
}

TEST_F(GunlukSinama, SeyrekUyariUyariOlarakYazarTabloyuPaylasir)
{
    g::kur();
    // No elapsed time reaches an infinite interval, so each pair is written once and afterwards
    // only counted.
    const double sonsuz = std::numeric_limits<double>::infinity();
    // Many pairs, each met again and again (unreadable idea files of a large notebook): one
    // line each, however long the run.
    for (int tur = 0; tur < 3; ++tur)
        for (int i = 0; i < 2000; ++i)
            EXPECT_EQ(g::seyrek_uyari("Fikir dosyası okunamadı", "f" + QString::number(i), sonsuz, tur * 1e6),
                      tur == 0);
    // The pair was first met through seyrek_uyari and is still known here. This call adds a third
    // repeat to f7, which the last check of the test finds in its count.
    EXPECT_FALSE(g::seyrek("Fikir dosyası okunamadı", "f7", sonsuz, 1e7));  // one table for both
    EXPECT_TRUE(g::seyrek_uyari("Eskiz", "", 60, 0));
    // Exactly 60 after the first, so it is written. Nothing was held back in between, so neither
    // this line nor the closing carries a count for the pair.
    EXPECT_TRUE(g::seyrek_uyari("Eskiz", "", 60, 60));
    g::kapat();
    const QStringList s = satirlar();
    // The opening line, one warning for each of 2000 pairs, two lines for Eskiz, 2000 closing
    // counts and the closing line: 4004.
    ASSERT_EQ(s.size(), 1 + 2000 + 2 + 2000 + 1);
    EXPECT_EQ(s[1], "14:03:27 | UYARI | Fikir dosyası okunamadı | f0");
    EXPECT_EQ(s[2000], "14:03:27 | UYARI | Fikir dosyası okunamadı | f1999");
    EXPECT_EQ(s[2001], "14:03:27 | UYARI | Eskiz");
    EXPECT_EQ(s[2002], "14:03:27 | UYARI | Eskiz");
    // Closing counts are written at the information level even for pairs that were logged as
    // warnings, and in the order the pairs were first met: f0 at 2003 puts f7 at 2010.
    EXPECT_EQ(s[2003], "14:03:27 | BİLGİ | Fikir dosyası okunamadı | f0 · arada yazılmayan 2 tekrar (kapanış)");
    EXPECT_EQ(s[2010], "14:03:27 | BİLGİ | Fikir dosyası okunamadı | f7 · arada yazılmayan 3 tekrar (kapanış)");
}

TEST_F(GunlukSinama, BudamaYalnizEskiGunDosyalarini)
{
    // The folder is made by hand because the files must be there before kur, which does the
    // pruning.
    QDir().mkpath(klasor);
    auto dosya = [&](const QString& ad) {
        sinama::yaz(QDir(klasor).filePath(ad), "x");
        return QDir(klasor).filePath(ad);
    };
    const QString otuzbir = dosya("2026-10-10.log");  // 31 days back
    const QString otuz = dosya("2026-10-11.log");     // exactly 30
    const QString gelecek = dosya("2027-01-01.log");
    // A valid old date at the start and .log at the end are enough; text between them does not
    // protect a file.
    const QString ekli = dosya("2020-01-01-eski.log");
    const QString buyuk_harf = dosya("2020-01-01.LOG");
    const QString tarihsiz = dosya("notlar.log");
    // The digits have the right shape, but February has no 30th, so the name gives no date to
    // compare and the file stays.
    const QString olmayan_gun = dosya("2020-02-30.log");
    const QString baska = dosya("2020-01-01.txt");
    // A folder with an old day's name, holding a file: neither may go, even though the name alone
    // would qualify.
    QDir().mkpath(QDir(klasor).filePath("2020-01-02.log"));
    sinama::yaz(QDir(klasor).filePath("2020-01-02.log/icinde.log"), "x");

    g::kur();
    EXPECT_FALSE(QFileInfo::exists(otuzbir));
    EXPECT_FALSE(QFileInfo::exists(ekli));
    for (const QString& kalan : {otuz, gelecek, buyuk_harf, tarihsiz, olmayan_gun, baska})
        EXPECT_TRUE(QFileInfo::exists(kalan)) << kalan.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(klasor).filePath("2020-01-02.log")).isDir());
    EXPECT_TRUE(QFileInfo::exists(QDir(klasor).filePath("2020-01-02.log/icinde.log")));
}

#ifndef Q_OS_WIN
// A link named like an old day's file is removed like one; what it points to stays.
TEST_F(GunlukSinama, BudamaBaglantiyiSilerHedefineDokunmaz)
{
    namespace fs = std::filesystem;
    QDir().mkpath(klasor);
    const QString hedef_dosya = kok.dosya("hedef.log");
    sinama::yaz(hedef_dosya, "hedef");
    const QString hedef_klasor = kok.dosya("hedef");
    sinama::yaz(kok.dosya("hedef/2020-01-01.log"), "içerik");
    const fs::path yer = kr::dosya::fsyol(klasor);
    fs::create_symlink(kr::dosya::fsyol(hedef_dosya), yer / "2020-01-03.log");
    fs::create_directory_symlink(kr::dosya::fsyol(hedef_klasor), yer / "2020-01-04.log");
    // A dangling link. Its age still comes from its own name, so it goes as well.
    fs::create_symlink(yer / "yok", yer / "2020-01-05.log");
    fs::create_symlink(kr::dosya::fsyol(hedef_dosya), yer / "2026-10-11.log");  // exactly 30 days back

    g::kur();
    // symlink_status looks at the link itself. A plain exists would follow it and report the
    // dangling link as gone even if it were still there.
    for (const char* ad : {"2020-01-03.log", "2020-01-04.log", "2020-01-05.log"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(yer / ad))) << ad;
    EXPECT_TRUE(fs::is_symlink(yer / "2026-10-11.log"));
    EXPECT_EQ(sinama::oku(hedef_dosya), QByteArray("hedef"));
    // This file has an old day's name itself, so it would be lost if pruning walked through the
    // linked folder.
    EXPECT_EQ(sinama::oku(kok.dosya("hedef/2020-01-01.log")), QByteArray("içerik"));
}
#endif

// Another run that still writes an old day's file holds it open: on Windows the deletion
// fails, is ignored, and the file stays.
TEST_F(GunlukSinama, BudamaBaskaCalismaninAcikDosyasinaDokunmaz)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "only Windows refuses to delete an open file";
#endif
    QDir().mkpath(klasor);
    const QString eski = QDir(klasor).filePath("2026-09-01.log");
    // Has to stay open across kur: the open handle is what makes the deletion fail.
    kr::platform::EkDosya baska(kr::dosya::fsyol(eski));
    ASSERT_TRUE(baska.yaz("önceki çalışma\n"));
    g::kur();
    EXPECT_TRUE(QFileInfo::exists(eski));
    EXPECT_TRUE(baska.yaz("hâlâ yazıyor\n"));
}

TEST_F(GunlukSinama, KlasorOrtamdanYaDaKullaniciKlasorunden)
{
    EXPECT_EQ(g::klasor(), klasor);
    // Hides the fixture's value until the end of the test, so the folder is looked for in the next
    // places.
    sinama::OrtamDegiskeni bos("VQ_KIRESTA_GUNLUK", QByteArray());
    {
        // Kept in a block of its own so that this value is gone before the home folder's turn
        // comes.
        sinama::OrtamDegiskeni yerel("LOCALAPPDATA", kok.yol().toUtf8());
        EXPECT_EQ(g::klasor(), QDir::toNativeSeparators(QDir(kok.yol()).filePath("VelmoraKiresta/gunluk")));
    }
    // The home folder: HOME, on Windows USERPROFILE.
    sinama::OrtamDegiskeni yerel("LOCALAPPDATA", QByteArray());
    sinama::OrtamDegiskeni ev("HOME", kok.yol().toUtf8());
    sinama::OrtamDegiskeni profil("USERPROFILE", kok.yol().toUtf8());
    EXPECT_EQ(g::klasor(), QDir::toNativeSeparators(QDir(kok.yol()).filePath("VelmoraKiresta/gunluk")));
}

TEST_F(GunlukSinama, AcilamayanKlasorDosyaHatasi)
{
    // A plain file stands where the folder should be, so it can neither be created nor opened as
    // one. The failed kur must leave the log closed, not half open.
    sinama::yaz(klasor, "bir dosya, klasör değil");
    EXPECT_THROW(g::kur(), kr::DosyaHatasi);
    EXPECT_FALSE(g::acik());
}

TEST_F(GunlukSinama, BeklenmeyenAcikVeKapaliYollar)
{
    // Closed: straight into the day's file, the log stays closed.
    EXPECT_EQ(g::beklenmeyen("ValueError", "bozuk", "iz satırı\nValueError: bozuk\n\n"), klasor);
    EXPECT_FALSE(g::acik());
    QStringList s = satirlar();
    // The header and the two lines of trace. The extra line ends after the trace are dropped, and
    // a closed log adds no opening or closing line.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "14:03:27 | HATA | Beklenmeyen hata | ValueError: bozuk");
    EXPECT_EQ(s[1], "iz satırı");
    EXPECT_EQ(s[2], "ValueError: bozuk");

    g::kur();
    try {
        throw kr::BicimHatasi("nesne değil");
    } catch (...) {
        // Called inside the handler because std::current_exception gives a null pointer once the
        // handler is left.
        g::beklenmeyen(std::current_exception());
    }
    try {
        throw std::runtime_error("std hatası");
    } catch (...) {
        g::beklenmeyen(std::current_exception());
    }
    g::kapat();
    const QString hepsi = QString::fromUtf8(sinama::oku(g::dosya_yolu()));
    EXPECT_TRUE(hepsi.contains(sinama::satir_sonlu("| HATA | Beklenmeyen hata | BicimHatasi: nesne değil\n")));
    // The header names the kind by its short name; the trace keeps the qualified one.
    EXPECT_TRUE(hepsi.contains(
        sinama::satir_sonlu("| HATA | Beklenmeyen hata | runtime_error: std hatası\nstd::runtime_error: std hatası\n")))
        << hepsi.toStdString();
}

TEST_F(GunlukSinama, BeklenmeyenYazamazsaStandartHataya)
{
    sinama::yaz(klasor, "klasörün yerinde bir dosya");
    testing::internal::CaptureStderr();
    EXPECT_EQ(g::beklenmeyen("X", "y", "iz\nX: y"), klasor);
    // Only the trace goes to standard error, without the header, and is given the line end it
    // lacked. The call itself neither throws nor changes its return value.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "iz\nX: y\n");
}

TEST_F(GunlukSinama, YarimKalanSatirSonrakiKaydiYutmaz)
{
    // An earlier run's last record was cut short (a full disk, a file-size limit).
    QDir().mkpath(klasor);
    // No line end after the text: the next record would be glued to it unless the log starts a new
    // line first.
    sinama::yaz(g::dosya_yolu(), "13:00:00 | BİLGİ | yarı");
    g::kur();
    g::bilgi("sonra");
    QStringList s = satirlar();
    ASSERT_GE(s.size(), 3);
    EXPECT_EQ(s[0], "13:00:00 | BİLGİ | yarı");
    EXPECT_TRUE(s[1].startsWith("14:03:27 | BİLGİ | Açıldı | ")) << s[1].toStdString();
    EXPECT_EQ(s[2], "14:03:27 | BİLGİ | sonra");
#ifndef Q_OS_WIN
    // Cut short in this run: the next record starts on a line of its own, and one written
    // whole after that needs no extra line end.
    const qint64 boyut = QFileInfo(g::dosya_yolu()).size();
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the log has to survive.
    const auto isaret = std::signal(SIGXFSZ, SIG_IGN);
    rlimit eski{};
    getrlimit(RLIMIT_FSIZE, &eski);
    rlimit kucuk = eski;
    // Room for twelve more bytes. Only the soft limit is lowered, so the process can raise it
    // again without special rights.
    kucuk.rlim_cur = static_cast<rlim_t>(boyut + 12);
    setrlimit(RLIMIT_FSIZE, &kucuk);
    g::bilgi("kesilen", QString(200, QLatin1Char('x')));
    setrlimit(RLIMIT_FSIZE, &eski);
    std::signal(SIGXFSZ, isaret);
    g::bilgi("ardından");
    g::bilgi("sonuncu");
    s = satirlar();
    ASSERT_GE(s.size(), 6);
    // Eight characters of time, three of separator and one letter make the twelve bytes, so the
    // cut falls just before the two-byte İ.
    EXPECT_EQ(s[3], "14:03:27 | B");  // the torn record: its first twelve bytes
    EXPECT_EQ(s[4], "14:03:27 | BİLGİ | ardından");
    EXPECT_EQ(s[5], "14:03:27 | BİLGİ | sonuncu");
#endif
    g::kapat();
    // The closed path of uncaught errors starts on a fresh line as well.
    {
        // The block closes the file, which flushes the half line to disk before the log appends
        // after it.
        QFile f(g::dosya_yolu());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("yarım");
    }
    g::beklenmeyen("X", "y", "X: y");
    s = satirlar();
    // The last three lines are the half line, the header and the one-line trace, so the header did
    // not join the half line.
    EXPECT_EQ(s[s.size() - 3], "yarım");
    EXPECT_EQ(s[s.size() - 2], "14:03:27 | HATA | Beklenmeyen hata | X: y");
}
