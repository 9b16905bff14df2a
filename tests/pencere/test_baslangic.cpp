/*
 * Checks how the program starts, at two levels. The option parser is called directly with short
 * command lines, which bol cuts into argument lists, and its options, exit code and texts are
 * compared with tables. The start itself is tested by running the program as a child process
 * through calistir, with its log sent to a temporary folder, and then reading the exit code, the
 * output and the log lines. Some of these runs meet damaged ideas, odd sketch files or a broken
 * data file, the last through a private copy of the program. One test stays in the test process
 * and throws from an event and from a wrapped slot to see the error reach the log.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QEvent>

#include "kr/defter.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/pencere/uygulama.h"
#include "pencere_yardimci.h"
#include "velmora_kiresta.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using velmora_kiresta::secenekleri_ayristir;

namespace {

// Splits a command line on blanks, keeping a "quoted piece" whole as a shell would.
QStringList bol(const char* s)
{
    QStringList parcalar;
    QString parca;
    // var tells "a piece has begun" apart from "the piece has text", so a pair of quotes with
    // nothing between them still gives an empty argument, while a run of blanks gives none.
    bool tirnakta = false, var = false;
    for (const QChar c : QString::fromUtf8(s)) {
        // The quote is dropped and just switches the state, so it may open in the middle of a
        // piece: a"b c"d becomes the one argument ab cd.
        if (c == QLatin1Char('"')) {
            tirnakta = !tirnakta;
            var = true;
        } else if (c == QLatin1Char(' ') && !tirnakta) {
            if (var) parcalar << parca;
            parca.clear();
            var = false;
        } else {
            parca += c;
            var = true;
        }
    }
    // The last piece has no blank after it, so it is added here. An empty line leaves var false
    // and gives an empty list.
    if (var) parcalar << parca;
    return parcalar;
}

sinama::Calisma calistir(const QStringList& argumanlar, const QString& gunluk)
{
    // The child needs the rest of the environment to start, so the system's is copied and one
    // variable is set in it. insert replaces an inherited value, which keeps the run's log inside
    // the test's own folder.
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert("VQ_KIRESTA_GUNLUK", gunluk);
    return sinama::programi_calistir(argumanlar, ortam);
}

}  // namespace

// Each row states all five options, so a row about one of them also checks that the others keep
// their defaults: empty texts, false and page 0. The rows also fix that a unique beginning of a
// name is enough (--say, --c), that the last of a repeated option wins (--sayfa 1 --sayfa 3 gives
// 3), and that a whole number too large for the type is accepted as -1 instead of being refused.
TEST(SecenekAyristirici, KabulEdilenler)
{
    // The fields after the command line are the expected options, in the order in which the rows
    // fill them; a new field has to be added to each row in the same place.
    struct Durum {
        const char* argumanlar;
        QString defter;
        bool ekran_disi;
        QString goruntu;
        int sayfa;
        bool cik;
    };
    const Durum tablo[] = {
        {"", "", false, "", 0, false},
        {"--say 1", "", false, "", 1, false},
        {"--sayfa=2", "", false, "", 2, false},
        {"--sayfa 1 --sayfa 3", "", false, "", 3, false},
        {"--sayfa -1", "", false, "", -1, false},
        {"--sayfa=-1", "", false, "", -1, false},
        {"--sayfa 7", "", false, "", 7, false},
        {"--sayfa +2", "", false, "", 2, false},
        {"--sayfa 99999999999999999999", "", false, "", -1, false},
        {"--cik --defter /tmp/x", "/tmp/x", false, "", 0, true},
        {"--defter=a=b --c", "a=b", false, "", 0, true},
        {"--ekran-d --ekran-g=s.png", "", true, "s.png", 0, false},
        {"--defter a --defter b", "b", false, "", 0, false},
        {"--defter=", "", false, "", 0, false},
        // The next argument is the value when it holds white space (quoted on purpose) or
        // reads as a number, even when it begins with "-".
        {"--defter \"-Fikir Defterim\"", "-Fikir Defterim", false, "", 0, false},
        {"--defter \"--my folder\"", "--my folder", false, "", 0, false},
        {"--defter \"-5 x\"", "-5 x", false, "", 0, false},
        {"--sayfa \"-3 \"", "", false, "", -3, false},
        {"--defter -1.", "-1.", false, "", 0, false},
        {"--defter=-notlar", "-notlar", false, "", 0, false},
        // "--" ends the options; with nothing after it there is no plain argument.
        {"--", "", false, "", 0, false},
        {"--cik --", "", false, "", 0, true},
    };
    for (const auto& d : tablo) {
        const auto a = secenekleri_ayristir(bol(d.argumanlar), "VelmoraKiresta");
        // This has to be an ASSERT, as the lines below dereference secenekler. A refused row
        // therefore ends the test and the rows after it are not tried.
        ASSERT_TRUE(a.secenekler) << d.argumanlar << a.hata.toStdString();
        EXPECT_EQ(a.secenekler->defter, d.defter) << d.argumanlar;
        EXPECT_EQ(a.secenekler->ekran_disi, d.ekran_disi) << d.argumanlar;
        EXPECT_EQ(a.secenekler->ekran_goruntusu, d.goruntu) << d.argumanlar;
        EXPECT_EQ(a.secenekler->sayfa, d.sayfa) << d.argumanlar;
        EXPECT_EQ(a.secenekler->cik, d.cik) << d.argumanlar;
        EXPECT_TRUE(a.hata.isEmpty());
    }
}

// Each row pairs a command line with a piece of the expected message. "--ekran" is ambiguous
// because two options begin with it, and "--ekran -h" stays an error since that fault stands to
// the left of -h. "-1." reads as a number, so --sayfa takes it as its value, and it then fails as
// a whole number; "--defter -x" has neither white space nor a number and leaves --defter without a
// value.
TEST(SecenekAyristirici, Reddedilenler)
{
    const std::pair<const char*, const char*> tablo[] = {
        {"--ekran", "belirsiz seçenek: --ekran"},
        {"--cik=1", "--cik: değer almaz"},
        {"--sayfa x", "--sayfa: geçersiz tam sayı: 'x'"},
        {"--sayfa 1.5", "geçersiz tam sayı"},
        {"--sayfa", "--sayfa: bir değer bekleniyor"},
        {"--defter --cik", "--defter: bir değer bekleniyor"},
        {"-style fusion", "tanınmayan argümanlar: -style fusion"},
        {"fazla", "tanınmayan argümanlar: fazla"},
        {"--bilinmeyen", "tanınmayan argümanlar: --bilinmeyen"},
        {"--duman", "tanınmayan argümanlar: --duman"},
        {"-- --cik", "tanınmayan argümanlar: --cik"},
        {"-hx", "-h: değer almaz: 'x'"},
        {"-hhx", "-h: değer almaz: 'x'"},
        {"-h=1", "-h: değer almaz: '1'"},
        {"--ekran -h", "belirsiz seçenek: --ekran"},
        {"--defter -x", "--defter: bir değer bekleniyor"},
        {"--defter --", "--defter: bir değer bekleniyor"},
        {"--defter -h", "--defter: bir değer bekleniyor"},
        {"--cik -- --", "tanınmayan argümanlar: --"},
        {"--sayfa -1.", "--sayfa: geçersiz tam sayı: '-1.'"},
        {"--sayfa 1_0", "--sayfa: geçersiz tam sayı: '1_0'"},
        {"--sayfa ١٢", "--sayfa: geçersiz tam sayı: '١٢'"},
    };
    for (const auto& [argumanlar, parca] : tablo) {
        const auto a = secenekleri_ayristir(bol(argumanlar), "VelmoraKiresta");
        EXPECT_FALSE(a.secenekler) << argumanlar;
        EXPECT_EQ(a.cikis, 2) << argumanlar;
        // The usage line comes before the fault itself, so the message has to start with it
        // whatever the fault is.
        EXPECT_TRUE(a.hata.startsWith("kullanım: VelmoraKiresta [-h] [--defter DEFTER]")) << a.hata.toStdString();
        // The second condition accepts the piece anywhere in the message. The row "--sayfa 1.5"
        // needs that, because its piece leaves out the option's name that stands in front.
        EXPECT_TRUE(a.hata.contains(QStringLiteral("VelmoraKiresta: hata: ") + QString::fromUtf8(parca)) ||
                    a.hata.contains(QString::fromUtf8(parca)))
            << argumanlar << " → " << a.hata.toStdString();
        EXPECT_TRUE(a.cikti.isEmpty());
    }
}

TEST(SecenekAyristirici, Yardim)
{
    // The line is read from the left: -h before any fault shows the help. "-hh" is -h twice.
    for (const char* arg : {"-h", "--help", "--he", "--cik -h --sayfa x", "-hh", "-h --ekran", "fazla -h"}) {
        // "fazla -h" shows the help although "fazla" alone is refused: a plain argument is
        // collected and reported after the whole line has been read, so -h is still reached. An
        // ambiguous name stops the reading at once.
        const auto a = secenekleri_ayristir(bol(arg), "VelmoraKiresta");
        EXPECT_FALSE(a.secenekler) << arg;
        // Help leaves secenekler empty just as a fault does; the caller tells them apart by the
        // exit code, 0 here and 2 there, and by the text being in cikti instead of hata.
        EXPECT_EQ(a.cikis, 0) << arg;
        EXPECT_TRUE(a.cikti.contains("\nVELMORA KIRESTA\n")) << arg;
        EXPECT_TRUE(a.cikti.contains(QStringLiteral("--cik                 açıp hemen kapat (sınama)")));
        EXPECT_FALSE(a.cikti.contains("--duman"));
        // Options in their order: help first, --cik last.
        EXPECT_LT(a.cikti.indexOf("-h, --help"), a.cikti.indexOf("--defter DEFTER\n"));
        // The line break after SAYFA and the two blanks after --cik tie the search to the list of
        // options. The usage line names the same options, but with a bracket behind them.
        EXPECT_LT(a.cikti.indexOf("--sayfa SAYFA\n"), a.cikti.indexOf("--cik  "));
    }
}

TEST(Baslangic, CikGunlugeAcilisDefterVeKapanisYazar)
{
    sinama::GeciciKlasor k;
    const QString gunluk = k.dosya("gunluk");
    const QString defter_yolu = k.dosya("defter");
    // The ideas are written from the test process through the notebook class, so the child finds
    // real files on disk when it starts.
    kr::defter::Defter df(defter_yolu);
    df.yeni("Birinci");
    df.yeni("İkinci");
    // The text is valid JSON, but an array and not an object, so the idea must fail on its shape.
    // It is left out of the count: three folders, yet the log says 2 fikir.
    sinama::yaz(k.dosya("defter/bozuk/fikir.json"), "[1]");

    const sinama::Calisma c = calistir({"--cik", "--defter", defter_yolu, "--sayfa", "7"}, gunluk);
    EXPECT_EQ(c.cikis, 0) << c.hata.toStdString();
    const QStringList dosyalar = QDir(gunluk).entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(dosyalar.size(), 1);
    const QStringList satirlar = sinama::satirlar(sinama::oku(QDir(gunluk).filePath(dosyalar[0])));
    // The exact count matters: opening, notebook, one warning, closing. A second warning for the
    // same idea, or a message caused by the page number 7, would make it five.
    ASSERT_EQ(satirlar.size(), 4);
    EXPECT_TRUE(satirlar[0].contains(" | BİLGİ | Açıldı | VELMORA KIRESTA 0.0.5 · "));
    EXPECT_TRUE(satirlar[1].endsWith(" | BİLGİ | Fikir Defteri | 2 fikir")) << satirlar[1].toStdString();
    // The notebook page's first refresh names the unreadable idea by its folder.
    EXPECT_TRUE(satirlar[2].contains(" | UYARI | Fikir dosyası okunamadı | bozuk: ")) << satirlar[2].toStdString();
    EXPECT_TRUE(satirlar[3].endsWith(" | BİLGİ | Kapandı"));
}

TEST(Baslangic, DevVeSonsuzFikirDosyalariDefteriDurdurmaz)
{
    // A sparse terabyte and a link to a pseudo-file that never ends, beside good ideas: each
    // is one unreadable idea, never an uncaught error that stops the program.
    sinama::GeciciKlasor k;
    const QString defter_yolu = k.dosya("defter");
    kr::defter::Defter df(defter_yolu);
    df.yeni("Birinci");
    df.yeni("İkinci");
    // 1 << 40 is one tebibyte, and the cast to qint64 is needed because an int cannot be shifted
    // that far. Where the file system refuses such a size, 64 MiB is used instead.
    if (!sinama::seyrek_dosya(k.dosya("defter/dev/fikir.json"), qint64(1) << 40)) {
        ASSERT_TRUE(sinama::seyrek_dosya(k.dosya("defter/dev/fikir.json"), qint64(64) << 20));
    }
#ifndef Q_OS_WIN
    // The pseudo-file exists on Linux but not on each Unix system, so its absence leaves this case
    // out without failing the test. The folder must be made first, as a link cannot be created in
    // a missing one.
    if (QFileInfo::exists("/proc/self/pagemap")) {
        QDir().mkpath(k.dosya("defter/sonsuz"));
        ASSERT_TRUE(QFile::link("/proc/self/pagemap", k.dosya("defter/sonsuz/fikir.json")));
    }
#endif
    const sinama::Calisma c = calistir({"--cik", "--defter", defter_yolu}, k.dosya("gunluk"));
    EXPECT_EQ(c.cikis, 0) << c.hata.toStdString();
    const QStringList dosyalar = QDir(k.dosya("gunluk")).entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(dosyalar.size(), 1);
    const QString gunluk = QString::fromUtf8(sinama::oku(QDir(k.dosya("gunluk")).filePath(dosyalar[0])));
    EXPECT_TRUE(gunluk.contains(" | BİLGİ | Fikir Defteri | 2 fikir")) << gunluk.toStdString();
    EXPECT_FALSE(gunluk.contains("Beklenmeyen hata"));
}

TEST(Baslangic, NormalOlmayanVeDevEskizlerAcilisiDurdurmaz)
{
    // Every hostile case at once. The newest idea, shown at start, has for sketches a pipe, a
    // device (through a link), a socket, a link to the pipe, a sparse terabyte and a file
    // above the pictures' cap, and for note one run of 1.5 M characters without a place to
    // break a line. Beside it lie an idea file cut off inside its note and a pipe where an
    // idea file should be. The program opens and ends as usual, waiting on none of them, and
    // its log holds neither note.
    sinama::GeciciKlasor k;
    const QString defter_yolu = k.dosya("defter");
    kr::defter::Defter df(defter_yolu);
    df.yeni("Eski");
    kr::defter::Fikir f = df.yeni("Yeni");
    const QString boru = f.klasor + "/eskizler/001.png";
    // The pipe is tried before the other cases are built, so a system without named pipes skips
    // the whole test.
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    const QString fikir_borusu = k.dosya("defter/boru/fikir.json");
    ASSERT_TRUE(sinama::boru(fikir_borusu));
    kr::json::Deger eskizler = kr::json::Deger::array();
    // All six names are listed in the idea, whichever files can be made. On Windows 002 and 003
    // are listed but not created, so there they stand for missing sketches.
    for (const char* ad : {"eskizler/001.png", "eskizler/002.png", "eskizler/003.png", "eskizler/004.png",
                           "eskizler/005.png", "eskizler/006.png"})
        eskizler.push_back(kr::json::Deger{{"dosya", ad}, {"ad", ad}});
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link("/dev/zero", f.klasor + "/eskizler/002.png"));
    // The descriptor stays open while the program runs and is closed after it, so a socket is
    // really bound at that path during the start.
    const int soket = sinama::soket_bagla(f.klasor + "/eskizler/003.png");
    ASSERT_GE(soket, 0);
#endif
    ASSERT_TRUE(QFile::link(boru, f.klasor + "/eskizler/004.png"));
    if (!sinama::seyrek_dosya(f.klasor + "/eskizler/005.png", qint64(1) << 40)) {
        ASSERT_TRUE(sinama::seyrek_dosya(f.klasor + "/eskizler/005.png", qint64(65) << 20));
    }
    // 65 << 20 is 65 MiB, a size that can be made even where the tebibyte above is refused, so the
    // case above the cap is present either way.
    ASSERT_TRUE(sinama::seyrek_dosya(f.klasor + "/eskizler/006.png", qint64(65) << 20));
    f.veri["eskizler"] = eskizler;
    // Four characters repeated 375,000 times give the 1,500,000 of the long note. The log is later
    // searched for two repeats in a row, which would show up in even a short excerpt.
    f.anlatim_ayarla(QStringLiteral("kq9z").repeated(375'000));
    // Up to here the sketches and the note were changed in memory; this puts them on disk for the
    // child. The time lies far ahead so that this idea is newer than "Eski" and is the one shown
    // at start.
    df.kaydet(f, "2099-01-01T00:00:00");
    // The text ends inside the note, with no closing quote or brace. The escapes are the UTF-8
    // bytes of the Turkish letters; each must be followed by something other than a hex digit, or
    // the compiler would read that character into the escape.
    sinama::yaz(
        k.dosya("defter/kesik/fikir.json"),
        "{\"baslik\": \"Kesik\", \"anlatim\": \"Gizli not: rafa kendi giden kald\xC4\xB1ra\xC3\xA7, y\xC3\xBCk");

    // Declared outside the callback, which fills it by reference, so that the exit code can be
    // checked once the guarded call has returned.
    sinama::Calisma c{};
    EXPECT_TRUE(sinama::borularda_takilmaz(
        {boru, fikir_borusu},
        [&] {
            c = calistir({"--cik", "--defter", defter_yolu}, k.dosya("gunluk"));
        },
        std::chrono::seconds(60)));
#ifndef Q_OS_WIN
    ::close(soket);
#endif
    EXPECT_EQ(c.cikis, 0) << c.hata.toStdString();
    const QStringList dosyalar = QDir(k.dosya("gunluk")).entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(dosyalar.size(), 1);
    const QString gunluk = QString::fromUtf8(sinama::oku(QDir(k.dosya("gunluk")).filePath(dosyalar[0])));
    // The two are "Eski" and "Yeni": bad sketches do not make an idea unreadable, while the cut
    // file and the pipe are not counted.
    EXPECT_TRUE(gunluk.contains(" | BİLGİ | Fikir Defteri | 2 fikir")) << gunluk.toStdString();
    EXPECT_TRUE(gunluk.contains(" | UYARI | Fikir dosyası okunamadı | kesik: ")) << gunluk.toStdString();
    EXPECT_FALSE(gunluk.contains("Gizli not")) << gunluk.toStdString();
    EXPECT_FALSE(gunluk.contains("kq9zkq9z"));
    EXPECT_FALSE(gunluk.contains("Beklenmeyen hata")) << gunluk.toStdString();
}

TEST(Baslangic, YardimVeHataGunlugeDokunmaz)
{
    sinama::GeciciKlasor k;
    const QString gunluk = k.dosya("gunluk");
    const sinama::Calisma yardim = calistir({"-h"}, gunluk);
    EXPECT_EQ(yardim.cikis, 0);
    EXPECT_TRUE(yardim.cikti.contains(QStringLiteral("açıp hemen kapat (sınama)")));
    // Both runs get the same log folder, so the one check at the end covers the help and the fault
    // alike: neither may create it.
    const sinama::Calisma hata = calistir({"--sayfa", "x"}, gunluk);
    EXPECT_EQ(hata.cikis, 2);
    EXPECT_TRUE(hata.hata.contains("kullanım: VelmoraKiresta"));
    EXPECT_TRUE(hata.cikti.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gunluk));
}

TEST(Baslangic, EkranGoruntusuKaydedipCikar)
{
    sinama::GeciciKlasor k;
    const QString resim = k.dosya("ekran.png");
    // There is no --cik here: taking the picture must by itself bring the program to its end, with
    // exit code 0.
    const sinama::Calisma c =
        calistir({"--ekran-goruntusu", resim, "--defter", k.dosya("defter"), "--sayfa", "2"}, k.dosya("gunluk"));
    EXPECT_EQ(c.cikis, 0) << c.hata.toStdString();
    // A PNG file begins with the byte 0x89 and the letters PNG, so this shows that an image was
    // written and not merely an empty file.
    EXPECT_TRUE(sinama::oku(resim).startsWith("\x89PNG"));
    // A folder that does not exist: no image, no error.
    const sinama::Calisma yok =
        calistir({"--ekran-goruntusu", k.dosya("yok/ekran.png"), "--defter", k.dosya("defter")}, k.dosya("gunluk"));
    EXPECT_EQ(yok.cikis, 0);
    EXPECT_FALSE(QFileInfo::exists(k.dosya("yok")));
    // The notebook's root was never created by looking at it.
    EXPECT_FALSE(QFileInfo::exists(k.dosya("defter")));
}

TEST(Baslangic, GunlukAcilamazsaIzStandartHatayaCikis1)
{
    sinama::GeciciKlasor k;
    // engel is a plain file, so no folder can be made beneath it and the log cannot be opened.
    // With no log to write to, the error has to appear on standard error, with its type's name.
    sinama::yaz(k.dosya("engel"), "dosya");
    const sinama::Calisma c = calistir({"--cik"}, k.dosya("engel/gunluk"));
    EXPECT_EQ(c.cikis, 1);
    EXPECT_TRUE(c.hata.contains("DosyaHatasi: ")) << c.hata.toStdString();
}

namespace {

// Stands for an object whose event handler fails. It throws for QEvent::User and hands other types
// to QObject, so the same object can show both the failure and the normal delivery after it.
class AtanNesne : public QObject {
protected:
    bool event(QEvent* olay) override
    {
        if (olay->type() == QEvent::User) throw kr::BicimHatasi("olay hatası");
        return QObject::event(olay);
    }
};

}  // namespace

TEST(Baslangic, OlayVeYuvalardanKacanHataGunlugeGiderDonguSurer)
{
    sinama::GeciciKlasor k;
    // The variable has to be set before kur, so that the log opened there lands in the test's
    // folder. The folder is declared first and is therefore destroyed last.
    sinama::OrtamDegiskeni ortam("VQ_KIRESTA_GUNLUK", k.dosya("gunluk").toUtf8());
    kr::gunluk::kur();
    AtanNesne nesne;
    QEvent olay(QEvent::User);
    // sendEvent delivers at once, through the application object, so the error has to be caught
    // there; otherwise it would unwind into this test. The event then counts as not handled, hence
    // false.
    EXPECT_FALSE(QCoreApplication::sendEvent(&nesne, &olay));
    // korumali returns a callable that takes the same argument and keeps the error inside. The 3
    // passed below must come back in the log as "yuva 3", which shows that the argument gets
    // through.
    auto yuva = kr::pencere::korumali([](int n) { throw std::runtime_error("yuva " + std::to_string(n)); });
    yuva(3);
    // The loop goes on: a later event is delivered normally.
    QEvent sonraki(QEvent::None);
    QCoreApplication::sendEvent(&nesne, &sonraki);
    // The log is closed before it is read, so that the closing line is in the file as well.
    kr::gunluk::kapat();
    const QString gunluk = QString::fromUtf8(sinama::oku(kr::gunluk::dosya_yolu()));
    // The line break belongs to the searched text, so nothing may follow the message on its line.
    EXPECT_TRUE(gunluk.contains(sinama::satir_sonlu(" | HATA | Beklenmeyen hata | BicimHatasi: olay hatası\n")));
    EXPECT_TRUE(gunluk.contains(sinama::satir_sonlu(" | HATA | Beklenmeyen hata | runtime_error: yuva 3\n")));
    EXPECT_TRUE(gunluk.contains(" | BİLGİ | Kapandı"));
}

namespace {

// Runs a copy of the program whose data folder has one file replaced (the program finds
// its data beside itself); gives the exit code and the day's log.
std::pair<int, QString> bozuk_veriyle_calistir(const sinama::GeciciKlasor& k, const QString& dosya,
                                               const QByteArray& icerik)
{
    const QString program = k.dosya(QFileInfo(QStringLiteral(KR_PROGRAM)).fileName());
    // EXPECT is used in this function because ASSERT returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(QFile::copy(QStringLiteral(KR_PROGRAM), program));
    QFile::setPermissions(program, QFile::permissions(QStringLiteral(KR_PROGRAM)));
    const QString kaynak = QFileInfo(QStringLiteral(KR_PROGRAM)).dir().filePath("kr/veri");
    QDir().mkpath(k.dosya("kr/veri"));
    // The file to be replaced is left out of the copying and written afterwards with the given
    // content; the other data files stay as they are, so a failure comes from that one file.
    for (const QString& ad : QDir(kaynak).entryList(QDir::Files))
        if (ad != dosya) QFile::copy(kaynak + "/" + ad, k.dosya("kr/veri/" + ad));
    sinama::yaz(k.dosya("kr/veri/" + dosya), icerik);

    QProcess p;
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    // The copy is started directly and not through calistir, so the platform is set here;
    // offscreen lets the window open without a display.
    ortam.insert("QT_QPA_PLATFORM", "offscreen");
    ortam.insert("VQ_KIRESTA_GUNLUK", k.dosya("gunluk"));
    p.setProcessEnvironment(ortam);
    p.start(program, {"--cik", "--defter", k.dosya("defter")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QStringList dosyalar = QDir(k.dosya("gunluk")).entryList({"*.log"}, QDir::Files);
    EXPECT_EQ(dosyalar.size(), 1);
    // Without a log the text is empty instead of indexing an empty list; the count above has then
    // already marked the test as failed.
    return {p.exitCode(),
            dosyalar.isEmpty() ? QString() : QString::fromUtf8(sinama::oku(k.dosya("gunluk/" + dosyalar[0])))};
}

}  // namespace

TEST(Baslangic, OkunamayanYonlendirmeVerisiPencereyiDurdururCikis1)
{
    sinama::GeciciKlasor k;
    // The JSON breaks off after a comma, so it cannot be parsed. The opening and the notebook's
    // line still come first, with 0 fikir because the notebook folder does not exist, and the
    // start then ends before the closing line.
    const auto [cikis, gunluk] = bozuk_veriyle_calistir(k, "yonlendirme.json", "{\"bicim\": 1,");
    EXPECT_EQ(cikis, 1);
    const QStringList satirlar = sinama::satirlar(gunluk.toUtf8());
    ASSERT_GE(satirlar.size(), 3);
    EXPECT_TRUE(satirlar[0].contains(" | Açıldı | "));
    EXPECT_TRUE(satirlar[1].endsWith(" | Fikir Defteri | 0 fikir"));
    EXPECT_TRUE(satirlar[2].contains(" | HATA | Beklenmeyen hata | BicimHatasi: ")) << satirlar[2].toStdString();
    EXPECT_FALSE(gunluk.contains("Kapandı"));
}

TEST(Baslangic, OkunamayanAileSiciliPencereyiDurdururCikis1)
{
    // The registry is read once per process: whichever page reads it first must let its
    // error through, or the later pages would see an empty family and the start go on.
    sinama::GeciciKlasor k;
    // This text parses as JSON, but urunler is a number, so the error has to come from checking
    // the content and not from the parser.
    const auto [cikis, gunluk] = bozuk_veriyle_calistir(k, "aile.json", "{\"urunler\": 3}");
    EXPECT_EQ(cikis, 1);
    EXPECT_TRUE(gunluk.contains(" | HATA | Beklenmeyen hata | BicimHatasi: ")) << gunluk.toStdString();
    EXPECT_FALSE(gunluk.contains("Kapandı"));
}

TEST(Baslangic, OkunamayanDestekVerisiGunlugeYazilirProgramSurer)
{
    sinama::GeciciKlasor k;
    // Unlike the two files above, this one may fail without ending the start: the exit code is 0,
    // the log holds exactly one error line, and the closing line follows.
    const auto [cikis, gunluk] = bozuk_veriyle_calistir(k, "destekler.json", "[]");
    EXPECT_EQ(cikis, 0);
    const QStringList hatalar = sinama::satirlar(gunluk.toUtf8()).filter(" | HATA | ");
    ASSERT_EQ(hatalar.size(), 1) << gunluk.toStdString();
    EXPECT_TRUE(hatalar[0].endsWith(" | HATA | Destek verisi okunamadı")) << gunluk.toStdString();
    EXPECT_TRUE(gunluk.contains(" | BİLGİ | Kapandı"));
}
