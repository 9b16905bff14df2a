/*
 * Checks the smoke run from its report pieces up to the whole run. The first tests feed hand-made
 * steps, durations and exceptions to the report functions and compare exact text, without running
 * a step. The next one starts the program as a child process and looks at its exit code, error
 * output and leftover files. The last ones run kurulum::duman inside the test process through
 * DumanCalismasi, which does everything in its constructor and keeps the parsed report, the exit
 * code and traces of leftovers for the tests to read.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"
#include "kurulum/duman.h"
#include "pencere_yardimci.h"

using kr::json::Deger;

// The text is compared byte for byte: keys in the order they were added, one space of indent per
// level, CRLF between lines and nothing after the last brace. A line break inside a value stays
// escaped as \n, so it is never turned into CRLF.
TEST(DumanRaporu, YaziliDuzenCrLfSondaSatirSonuYok)
{
    // The second step sets neither tamam nor ms, so the expected false and 0 are the defaults of
    // Adim. It has an error, so its entry carries hata in place of ek.
    std::vector<kurulum::Adim> adimlar(2);
    adimlar[0].ad = "sicil ve sürüm";
    adimlar[0].tamam = true;
    adimlar[0].ms = 5;
    // A control character, a quote and a backslash in one value cover the three kinds of escaping.
    // The \x01 ends at the backslash after it; a hex digit there would be read as part of the
    // escape.
    adimlar[0].ek = Deger{{"surum", "0.0.5"}, {"urun", 7}, {"not", "a\x01\"\\"}};
    adimlar[1].ad = "pencere: Yardım → Destek talebi";
    adimlar[1].hata = "iz\nDenetimHatasi: ['kaynak']\n";
    const auto r = kurulum::rapor_nesnesi(adimlar, 12);
    EXPECT_FALSE(r["tamam"].get<bool>());
    const std::string beklenen =
        "{\r\n"
        " \"surum\": \"0.0.5\",\r\n"
        " \"adimlar\": [\r\n"
        "  {\r\n"
        "   \"ad\": \"sicil ve sürüm\",\r\n"
        "   \"tamam\": true,\r\n"
        "   \"ms\": 5,\r\n"
        "   \"ek\": {\r\n"
        "    \"surum\": \"0.0.5\",\r\n"
        "    \"urun\": 7,\r\n"
        "    \"not\": \"a\\u0001\\\"\\\\\"\r\n"
        "   }\r\n"
        "  },\r\n"
        "  {\r\n"
        "   \"ad\": \"pencere: Yardım → Destek talebi\",\r\n"
        "   \"tamam\": false,\r\n"
        "   \"ms\": 0,\r\n"
        "   \"hata\": \"iz\\nDenetimHatasi: ['kaynak']\\n\"\r\n"
        "  }\r\n"
        " ],\r\n"
        " \"toplam_ms\": 12,\r\n"
        " \"tamam\": false\r\n"
        "}";
    EXPECT_EQ(kurulum::rapor_metni(r), beklenen);

    // A step without a value has a null `ek`; eleven passed steps make the run pass, ten do not.
    std::vector<kurulum::Adim> hepsi(11);
    for (auto& a : hepsi) a.tamam = true;
    EXPECT_TRUE(kurulum::rapor_nesnesi(hepsi, 1)["tamam"].get<bool>());
    EXPECT_TRUE(kurulum::rapor_nesnesi(hepsi, 1)["adimlar"][0]["ek"].is_null());
    hepsi.pop_back();
    EXPECT_FALSE(kurulum::rapor_nesnesi(hepsi, 1)["tamam"].get<bool>());
    // With no steps the list is written as [] on its own line, and the run counts as failed.
    EXPECT_EQ(kurulum::rapor_metni(kurulum::rapor_nesnesi({}, 0)),
              "{\r\n \"surum\": \"0.0.5\",\r\n \"adimlar\": [],\r\n \"toplam_ms\": 0,\r\n \"tamam\": false\r\n}");
}

TEST(DumanRaporu, MilisaniyeYarimdaCifte)
{
    using std::chrono::nanoseconds;
    // Exact halves go to the even neighbour: 500'000 ns gives 0, while 1'500'000 and 2'500'000
    // both give 2. A single nanosecond more tips it upwards, so 2'500'001 gives 3.
    const std::pair<long long, long long> tablo[] = {
        {0, 0},         {499'999, 0},   {500'000, 0},   {500'001, 1},
        {1'500'000, 2}, {2'500'000, 2}, {2'500'001, 3}, {3'499'999, 3},
    };
    for (const auto& [ns, beklenen] : tablo) EXPECT_EQ(kurulum::ms(nanoseconds(ns)), beklenen) << ns;
}

TEST(DumanRaporu, HataMetniSonuTurVeIletiyle)
{
    // Taking the error by value with auto keeps its own class in the exception pointer, and the
    // type name expected in the text depends on that.
    const auto metin = [](auto hata) { return kurulum::hata_metni(std::make_exception_ptr(hata)); };
    // Other lines may or may not stand before the closing line, so both forms pass.
    EXPECT_TRUE(metin(kurulum::DenetimHatasi("sicilde 6 ürün")).endsWith("\nDenetimHatasi: sicilde 6 ürün\n") ||
                metin(kurulum::DenetimHatasi("sicilde 6 ürün")) == "DenetimHatasi: sicilde 6 ürün\n");
    // An empty message leaves the bare type name, without a colon.
    EXPECT_TRUE(metin(kurulum::DenetimHatasi("")).endsWith("DenetimHatasi\n"));
    EXPECT_TRUE(metin(kr::AnahtarHatasi("'ihtiyac-ozeti'")).endsWith("AnahtarHatasi: 'ihtiyac-ozeti'\n"));
    // A long text keeps its last 1500 characters (code points), the closing line among them.
    const QString uzun = QString(3000, QChar(0x011F)) + "son";
    // The 3003 characters of the message are already too many. Of the 1500 kept, the last four are
    // "son" and the line break, which leaves 1496 of the repeated letter.
    const QString kesik = metin(kurulum::DenetimHatasi(uzun));
    EXPECT_EQ(kesik.toUcs4().size(), 1500);
    EXPECT_TRUE(kesik.endsWith("ğğson\n"));
    // This character takes two UTF-16 units, so a cut counted in QChars would keep only about half
    // as many code points as expected.
    const QString dortlu = QString::fromUcs4(U"\U0001F600").repeated(2000);
    EXPECT_EQ(metin(kurulum::DenetimHatasi(dortlu)).toUcs4().size(), 1500);
}

namespace {

sinama::Calisma calistir(const QStringList& argumanlar, const QString& gecici, const QString& klasor)
{
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    // The temporary folder's variable on Linux, and the two Windows reads.
    ortam.insert("TMPDIR", gecici);
    ortam.insert("TMP", gecici);
    ortam.insert("TEMP", gecici);
    // A leak report at exit would change the exit code and the error output that the tests
    // compare.
    ortam.insert("ASAN_OPTIONS", "detect_leaks=0");
    return sinama::programi_calistir(argumanlar, ortam, klasor);
}

}  // namespace

TEST(DumanGiris, RaporYoluYoksaYakalanmayanHataYolu)
{
    sinama::GeciciKlasor k;
    QDir().mkpath(k.dosya("tmp"));
    // The first --duman points into a folder that does not exist, so writing the report fails. The
    // second one must not be used as a fallback: b.json is looked for in the folder handed to the
    // run.
    const auto c =
        calistir({"--sayfa", "x", "--duman", k.dosya("yok/rapor.json"), "--duman", "b.json"}, k.dosya("tmp"), k.yol());
    EXPECT_EQ(c.cikis, 1);
    EXPECT_TRUE(c.hata.contains("DosyaHatasi")) << c.hata.toStdString();
    EXPECT_FALSE(QFileInfo::exists(k.dosya("b.json")));
    // The run's temporary folder stays behind.
    EXPECT_EQ(QDir(k.dosya("tmp")).entryList({"kr_duman_*"}, QDir::Dirs).size(), 1);

    // An option without its path is a usage error with exit code 2, distinct from the 1 of an
    // uncaught error.
    const auto son = calistir({"--duman"}, k.dosya("tmp"), k.yol());
    EXPECT_EQ(son.cikis, 2);
    EXPECT_TRUE(son.hata.contains("--duman")) << son.hata.toStdString();
}

namespace {

// One in-process run of the smoke test on a copy of the shipped data that `boz` may spoil;
// the environment, the openers and the data folder are put back afterwards.
struct DumanCalismasi {
    sinama::GeciciKlasor k;
    Deger rapor;
    // Starts as a value no test expects, just as ev_dokunuldu starts as true, so a field that was
    // never filled in cannot pass a check.
    int cikis = -1;
    QStringList kalan_gecici;
    bool ev_dokunuldu = true;

    explicit DumanCalismasi(const std::function<void(const QString& veri)>& boz = {})
    {
        const QString veri = k.dosya("veri");
        QDir().mkpath(veri + "/taslaklar");
        // Both source folders are asked for before klasor_ayarla below switches to the copy;
        // afterwards they would no longer name the shipped data.
        const QDir kaynak(kr::veri::klasor());
        for (const auto& ad : kaynak.entryList({"*.json"}, QDir::Files))
            QFile::copy(kaynak.filePath(ad), veri + "/" + ad);
        const QDir taslaklar(kr::veri::taslak_klasoru());
        for (const auto& ad : taslaklar.entryList({"*.json"}, QDir::Files))
            QFile::copy(taslaklar.filePath(ad), veri + "/taslaklar/" + ad);
        // Runs once the copy is complete and before the run reads it, so only the copy is spoiled.
        // An empty function tests as false and is skipped, since calling it would throw.
        if (boz) boz(veri);
        QDir().mkpath(k.dosya("tmp"));
        // These guards need names: an unnamed one would end with its own statement, before the run
        // starts.
        sinama::OrtamDegiskeni tmp("TMPDIR", k.dosya("tmp").toUtf8());
        sinama::OrtamDegiskeni tmp_win("TMP", QDir::toNativeSeparators(k.dosya("tmp")).toUtf8());
        // The user's home stands empty: the run must leave the notebook, log and settings there alone.
        QDir().mkpath(k.dosya("ev"));
        sinama::OrtamDegiskeni ev("HOME", k.dosya("ev").toUtf8());
        sinama::OrtamDegiskeni ev_win("USERPROFILE", QDir::toNativeSeparators(k.dosya("ev")).toUtf8());
        // On Windows this variable names the real profile's folder whatever USERPROFILE says, so
        // changing the home alone would not be enough.
        sinama::OrtamDegiskeni yerel("LOCALAPPDATA", std::nullopt);
        sinama::OrtamDegiskeni defter("VQ_KIRESTA_DEFTER", std::nullopt);
        sinama::OrtamDegiskeni gunluk("VQ_KIRESTA_GUNLUK", std::nullopt);
        {
            // The run installs its own openers; the test's come back after it.
            const sinama::Acicilar acicilar;
            kr::veri::klasor_ayarla(veri);
            cikis = kurulum::duman(k.dosya("rapor.json"));
            kr::veri::klasor_ayarla({});
        }
        // A failed run must leave a readable report too, since the tests of failing steps read
        // theirs from here.
        rapor = kr::json::oku(k.dosya("rapor.json"));
        // Looked up here because k and all it holds belong to this object; the tests only see the
        // stored results.
        kalan_gecici = QDir(k.dosya("tmp")).entryList({"kr_duman_*"}, QDir::Dirs);
        ev_dokunuldu = QFileInfo::exists(k.dosya("ev/Documents")) || QFileInfo::exists(k.dosya("ev/VelmoraKiresta"));
    }
    QStringList adlar() const
    {
        QStringList s;
        for (const auto& a : rapor["adimlar"]) s << kr::json::q(a["ad"].get<std::string>());
        return s;
    }
    // The reference points into rapor, so it is valid only while this object lives. An unknown
    // name throws, which fails the test instead of handing back an empty step.
    const Deger& adim(const QString& ad) const
    {
        for (const auto& a : rapor["adimlar"])
            if (kr::json::q(a["ad"].get<std::string>()) == ad) return a;
        throw std::runtime_error("adım yok");
    }
};

// The names in the order the steps run. The tests compare the whole list, so a step added, renamed
// or moved must be changed here too.
const QStringList ADLAR = {"sicil ve sürüm",
                           "yönlendirme verisi",
                           "Türkçe çeviri",
                           "Fikir Defteri: yaz / oku",
                           "pencere: Fikir Defteri",
                           "Word taslağı (ihtiyaç özeti)",
                           "pencere: Yol Haritası",
                           "pencere: Destek Rehberi",
                           "pencere: Aile Kapısı",
                           "pencere: Yardım → Destek talebi",
                           "simge"};

}  // namespace

TEST(Duman, PencereKurulamazsaBesAdim)
{
    // Broken routing data fails step 2, yet steps 3 and 4 still run. Step 5 is the first to need
    // the window; when that cannot be built the run ends, leaving five names.
    const DumanCalismasi c([](const QString& veri) { sinama::yaz(veri + "/yonlendirme.json", "{ bozuk"); });
    EXPECT_EQ(c.cikis, 1);
    EXPECT_EQ(c.adlar(), ADLAR.mid(0, 5));
    EXPECT_FALSE(c.adim("yönlendirme verisi")["tamam"].get<bool>());
    const Deger& pencere = c.adim("pencere: Fikir Defteri");
    EXPECT_FALSE(pencere["tamam"].get<bool>());
    EXPECT_TRUE(kr::json::q(pencere["hata"].get<std::string>()).endsWith("\n"));
    EXPECT_FALSE(c.rapor["tamam"].get<bool>());
    // A failed step does not keep the temporary folder, unlike the report that could not be
    // written in the child process test.
    EXPECT_TRUE(c.kalan_gecici.isEmpty());
}

TEST(Duman, BirPencereAdimiDusenceOnBirAdim)
{
    // Without the need-summary template no draft is made: step 6 fails with the empty list,
    // and every other step still runs.
    const DumanCalismasi c([](const QString& veri) { QFile::remove(veri + "/taslaklar/ihtiyac_ozeti.json"); });
    EXPECT_EQ(c.cikis, 1);
    EXPECT_EQ(c.adlar(), ADLAR);
    const Deger& taslak = c.adim("Word taslağı (ihtiyaç özeti)");
    EXPECT_FALSE(taslak["tamam"].get<bool>());
    EXPECT_TRUE(kr::json::q(taslak["hata"].get<std::string>()).endsWith("DenetimHatasi: []\n"));
    for (const auto& ad : ADLAR) {
        if (ad == QStringLiteral("Word taslağı (ihtiyaç özeti)")) continue;
        EXPECT_TRUE(c.adim(ad)["tamam"].get<bool>()) << ad.toStdString();
    }
    EXPECT_EQ(c.adim("pencere: Fikir Defteri")["ek"]["liste"], 1);
    EXPECT_EQ(c.adim("pencere: Aile Kapısı")["ek"]["program"], 7);
    // A step may pass without a value: ek is then present but null.
    EXPECT_TRUE(c.adim("simge")["ek"].is_null());
    EXPECT_TRUE(c.kalan_gecici.isEmpty());
}

TEST(Duman, OnBirAdimGecer)
{
    const DumanCalismasi c;
    EXPECT_EQ(c.cikis, 0) << kr::json::metin(c.rapor);
    EXPECT_EQ(c.adlar(), ADLAR);
    for (const auto& a : c.rapor["adimlar"]) {
        EXPECT_TRUE(a["tamam"].get<bool>()) << a.dump();
        // Passed steps carry the ek key even when it is null, and never hata.
        EXPECT_TRUE(a.contains("ek"));
        EXPECT_FALSE(a.contains("hata"));
    }
    EXPECT_TRUE(c.rapor["tamam"].get<bool>());
    EXPECT_EQ(c.adim("Fikir Defteri: yaz / oku")["ek"]["klasor"],
              QDate::currentDate().toString(Qt::ISODate).toStdString() + "_duman-fikri");
    EXPECT_TRUE(kr::json::q(c.adim("Word taslağı (ihtiyaç özeti)")["ek"]["belge"].get<std::string>())
                    .endsWith("_ihtiyac_ozeti.docx"));
    // The number depends on the shipped data, so the test only asks that there is something.
    EXPECT_GT(c.adim("pencere: Destek Rehberi")["ek"]["destek"].get<int>(), 0);
    // The run's temporary notebook and log are gone with it; the user's were never touched.
    EXPECT_TRUE(c.kalan_gecici.isEmpty());
    EXPECT_FALSE(c.ev_dokunuldu);
}
