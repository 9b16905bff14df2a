/*
 * Checks how kr::json turns text into Deger values and back, and how it saves them to files. Many
 * tests read with coz and print with metin, so number kinds, member order and spelling are
 * compared as text; the file tests work in temporary folders and also look at what a save leaves
 * beside its target. A second reader, hizli_coz, is held to coz as its reference, in values and in
 * error messages, over fixed and randomly changed inputs. The last tests cover the two notions of
 * equality: ayni, which keeps kinds, spelling and member order apart, and esit, which compares
 * content and must agree with its hash.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "kr/dosya.h"
#include "kr/json.h"
#include "yardimci.h"

using kr::json::Deger;
using namespace std::string_literals;

// The form is that of Python's repr for floats: the fewest digits that read back as the same
// double, with .0 added where nothing else would mark the number as a float.
TEST(JsonSayi, PythonBicimiyleYazilir)
{
    // The rows sit on both sides of each switch of form. Plain decimals run from 0.0001 up to
    // 9999999999999998.0, the last double below 1e16; outside that range an exponent of at least
    // two digits is used, as in 1e-05 and 1e+16. The sign of negative zero is kept, and the
    // largest and smallest positive doubles close the table.
    const std::pair<double, const char*> tablo[] = {
        {80.0, "80.0"},
        {1.25, "1.25"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-05, "1e-05"},
        {5e-05, "5e-05"},
        {1.5e-07, "1.5e-07"},
        {1250.5, "1250.5"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.2345e16, "1.2345e+16"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e100, "1e+100"},
        {1e-100, "1e-100"},
        {0.1, "0.1"},
        {0.2, "0.2"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-2.5, "-2.5"},
        {123456789.125, "123456789.125"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const auto& [d, beklenen] : tablo) EXPECT_EQ(kr::json::sayi(d), beklenen) << beklenen;
}

// JSON has no spelling for these values, so writing must fail with an error instead of putting out
// text that no reader takes. The last check shows that a value deep in a document stops the whole
// of it.
TEST(JsonSayi, SonluOlmayanYazilmaz)
{
    EXPECT_THROW(kr::json::sayi(std::nan("")), kr::BicimHatasi);
    EXPECT_THROW(kr::json::sayi(INFINITY), kr::BicimHatasi);
    EXPECT_THROW(kr::json::metin(Deger{{"a", -INFINITY}}), kr::BicimHatasi);
}

// Digits are taken from the double itself, without a detour through a 64-bit integer:
// 18446744073709551616 is 2^64, one more than the largest unsigned one, and would overflow there.
TEST(JsonSayi, TamsayiRakamlariTasmadan)
{
    EXPECT_EQ(kr::json::tamsayi_rakamlari(5.0), "5");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(-42.0), "-42");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(1e20), "100000000000000000000");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(18446744073709551616.0), "18446744073709551616");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(-1e22), "-10000000000000000000000");
    // The exact value of the double nearest to 1e23.
    EXPECT_EQ(kr::json::tamsayi_rakamlari(1e23), "99999999999999991611392");
    // The value made from 3.0 prints as 3, without .0: it is an integer to the writer, even though
    // it came from a double.
    EXPECT_EQ(kr::json::metin(kr::json::tamsayi(3.0)), "3");
    // Beyond 64 bits the value still prints all its digits and no exponent.
    EXPECT_EQ(kr::json::metin(kr::json::tamsayi(1e20)), "100000000000000000000");
}

TEST(JsonYazici, AltinDosyaDuzeni)
{
    // Members come out in the order they are put in here, not sorted by key; the expected text
    // below depends on it.
    Deger d = Deger::object();
    d["bicim"] = 1;
    d["baslik"] = "Katlanır masa \"ahşap\" \\ ğüşiöçİ";
    d["kontrol"] = std::string("\n\r\t\b\f\x01\x1f\x7f", 8) + "\u2028";
    d["bos_nesne"] = Deger::object();
    d["bos_liste"] = Deger::array();
    // 2 and 2.0 stand side by side because they must stay apart: an integer prints without a
    // fraction, a float with one.
    d["liste"] = Deger::array({"a", 2, 2.0, true, nullptr});
    d["ic"] = Deger{{"deger", 80.0}, {"birim", nullptr}};
    // The largest unsigned 64-bit integer, which would turn negative if it were handled as a
    // signed one.
    d["buyuk"] = Deger::parse("18446744073709551615");
    d["eksi"] = -7;

    std::string beklenen =
        "{\n"
        " \"bicim\": 1,\n"
        " \"baslik\": \"Katlanır masa \\\"ahşap\\\" \\\\ ğüşiöçİ\",\n"
        " \"kontrol\": \"\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\u2028\",\n"
        " \"bos_nesne\": {},\n"
        " \"bos_liste\": [],\n"
        " \"liste\": [\n"
        "  \"a\",\n"
        "  2,\n"
        "  2.0,\n"
        "  true,\n"
        "  null\n"
        " ],\n"
        " \"ic\": {\n"
        "  \"deger\": 80.0,\n"
        "  \"birim\": null\n"
        " },\n"
        " \"buyuk\": 18446744073709551615,\n"
        " \"eksi\": -7\n"
        "}";
    // metin ends at the closing brace. The final line end belongs to yaz, which is why the file's
    // bytes are compared with one added.
    EXPECT_EQ(kr::json::metin(d), beklenen);

    sinama::GeciciKlasor k;
    const QString yol = k.dosya("a.json");
    kr::json::yaz(yol, d);
    EXPECT_EQ(sinama::oku(yol), QByteArray::fromStdString(beklenen + "\n"));
    EXPECT_FALSE(QFileInfo::exists(yol + ".tmp"));

    // The straight variant: the given line ends, no final one.
    kr::json::dogrudan_yaz(k.dosya("b.json"), Deger{{"x", Deger::array({1})}}, "\r\n");
    EXPECT_EQ(sinama::oku(k.dosya("b.json")), QByteArray("{\r\n \"x\": [\r\n  1\r\n ]\r\n}"));
}

TEST(JsonOkuyucu, BuyukTamsayilarRakamlariylaKalir)
{
    const std::string metin = "{\"a\": 123456789012345678901234567890, \"b\": -98765432109876543210}";
    const Deger d = kr::json::coz(metin);
    // Neither integer fits in 64 bits. A reader that fell back to a double would lose the last
    // digits, so the digits themselves are kept, sign included.
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d["a"]));
    EXPECT_EQ(kr::json::metin(d), "{\n \"a\": 123456789012345678901234567890,\n \"b\": -98765432109876543210\n}");
    // 1.0 stays a float, 1 an integer.
    const Deger e = kr::json::coz("[1, 1.0, 1e2, -0]");
    // An exponent makes a number a float even when its value is whole, so 1e2 comes back as 100.0.
    // Without fraction or exponent -0 is an integer, and integers have no negative zero.
    EXPECT_EQ(kr::json::metin(e), "[\n 1,\n 1.0,\n 100.0,\n 0\n]");
}

TEST(JsonOkuyucu, HerHataBicimHatasi)
{
    // The second half of each pair is a std::string, and the rows with a NUL use the s suffix: as
    // plain C strings they would end at the NUL and the test would never see what follows it.
    const std::pair<const char*, std::string> tablo[] = {
        {"BOM", "\xEF\xBB\xBF{}"},
        {"bozuk UTF-8", "{\"a\": \"\xC3\"}"},
        {"UTF-8 dışında bayt", "{\"a\": \"\xFF\"}"},
        {"aşırı uzun kodlama", "{\"a\": \"\xC0\xAF\"}"},
        {"vekil kod noktası", "{\"a\": \"\xED\xA0\x80\"}"},
        {"tek vekil kaçışı", "{\"a\": \"\\ud800\"}"},
        {"boş", ""},
        {"yarım", "{\"a\": "},
        {"sonda fazlalık", "{} x"},
        {"NaN", "{\"a\": NaN}"},
        // The parser would stop at a NUL and take the idea before it as the whole file.
        {"NUL baytı", "{\"baslik\": \"a\"}\0çöp"s},
        {"NUL baytı başta", "\0{}"s},
        {"NUL baytı arada", "{\"a\":\0 1}"s},
        {"yorum", "{} // x"},
        {"tek tırnak", "{'a': 1}"},
        {"çok derin", std::string(1000, '[') + std::string(1000, ']')},
    };
    for (const auto& [ad, girdi] : tablo) EXPECT_THROW(kr::json::coz(girdi), kr::BicimHatasi) << ad;
    // The counterpart of the last row: a hundred levels are fine, so the refusal of a thousand is
    // a depth limit and not a general failure on brackets.
    EXPECT_NO_THROW(kr::json::coz(std::string(100, '[') + std::string(100, ']')));
}

TEST(JsonOkuyucu, HataMesajiMetniAlintilamaz)
{
    // A reader's message names the kind of error, its line and its column, never the text it
    // read: messages reach the log, and an idea file cut off inside its note would put the
    // note there, on every scan.
    const std::string gizli = "GİZLİ not metni";
    // Each row puts the private text where a parser would quote its last token: in an unclosed
    // string, before a control character or a wrong escape, inside a broken literal or number. The
    // rows that contain '; expected aim at a filter that cuts the message at those words, since
    // they can come from the text itself.
    const std::pair<std::string, const char*> tablo[] = {
        {"{\"baslik\": \"a\",\n \"anlatim\": \"" + gizli, "line 2, column "},
        {"{\"anlatim\": \"" + gizli + "\u0001\"}", "line 1, column "},
        {"{\"anlatim\": \"" + gizli + "\\q\"}", "line 1, column "},
        {"{\"a\": t" + gizli + "}", "line 1, column "},
        {"{\"a\": [1, 2" + gizli + "]}", "line 1, column "},
        {"{\"a\": -" + gizli + "}", "line 1, column "},
        // The text read holds what looks like the end of the message.
        {"{\"anlatim\": \"" + gizli + "'; expected " + gizli, "line 1, column "},
        {"{\"anlatim\": \"" + gizli + "'; expected string literal", "line 1, column "},
        // After a number beyond a double's range, which is read a second time.
        {"{\"a\": 1e400, \"b\": \"" + gizli, "line 1, column "},
        {"{\"a\": 1e400" + gizli + "}", "line 1, column "},
    };
    for (const auto& [girdi, yer] : tablo) {
        for (const bool hizli : {false, true}) {
            // Stays empty if the reader accepts the text, and then the first check below fails. A
            // missing error can therefore not pass unnoticed.
            QString mesaj;
            try {
                (void)(hizli ? kr::json::hizli_coz(girdi) : kr::json::coz(girdi));
            } catch (const kr::BicimHatasi& e) {
                mesaj = e.mesaj();
            }
            EXPECT_TRUE(mesaj.startsWith("Geçersiz JSON: parse error at " + QString(yer))) << mesaj.toStdString();
            EXPECT_FALSE(mesaj.contains("GİZLİ")) << mesaj.toStdString();
            // The words with which nlohmann's own messages introduce the text they quote; finding
            // them would mean that the quotation got through.
            EXPECT_FALSE(mesaj.contains("last read")) << mesaj.toStdString();
        }
    }
    // The kind and the token expected stay.
    try {
        // Columns count bytes. The part up to the opening quote takes 13, the text 17 since each İ
        // is two bytes, so the input ends after 30 and the missing quote is reported at column 31.
        kr::json::coz("{\"anlatim\": \"" + gizli);
        FAIL();
    } catch (const kr::BicimHatasi& e) {
        EXPECT_EQ(e.mesaj(),
                  "Geçersiz JSON: parse error at line 1, column 31: syntax error while parsing value - "
                  "invalid string: missing closing quote");
    }
    try {
        // The unexpected string takes columns 9 to 11, and the column named is that of its last
        // byte.
        kr::json::coz("{\"a\": 1 \"b\"}");
        FAIL();
    } catch (const kr::BicimHatasi& e) {
        EXPECT_EQ(e.mesaj(),
                  "Geçersiz JSON: parse error at line 1, column 11: syntax error while parsing object - "
                  "unexpected string literal; expected '}'");
    }
}

TEST(JsonOkuyucu, DosyaVeNesneDenetimi)
{
    sinama::GeciciKlasor k;
    EXPECT_THROW(kr::json::oku(k.dosya("yok.json")), kr::DosyaHatasi);
    // A folder is a file error like a missing file, not a format error: nothing has been parsed at
    // that point.
    EXPECT_THROW(kr::json::oku(k.yol()), kr::DosyaHatasi);
    sinama::yaz(k.dosya("dizi.json"), "[1]");
    // oku takes any JSON value at the top. The demand for an object is made by nesne_oku alone,
    // with a message of its own.
    EXPECT_NO_THROW(kr::json::oku(k.dosya("dizi.json")));
    try {
        kr::json::nesne_oku(k.dosya("dizi.json"));
        FAIL();
    } catch (const kr::BicimHatasi& e) {
        EXPECT_EQ(e.mesaj(), "nesne değil");
    }
    // Duplicate keys: the last value wins, at the first key's place.
    const Deger d = kr::json::coz("{\"a\": 1, \"b\": 2, \"a\": 3}");
    EXPECT_EQ(kr::json::metin(d), "{\n \"a\": 3,\n \"b\": 2\n}");
}

TEST(JsonYazici, AtomikYazmaBaskasininGeciciDosyasinaDokunmaz)
{
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    const QString kurban = k.dosya("kurban.txt");
    sinama::yaz(kurban, "dokunma");
    // A link (where none can be made, another's file) at the old fixed temporary name is
    // neither written through nor removed.
    const bool bag = sinama::baglanti(kurban, hedef + ".tmp");
    if (!bag) sinama::yaz(hedef + ".tmp", "başkasının");
    sinama::yaz(hedef, "eski");
    kr::json::yaz(hedef, Deger{{"a", 1}});
    EXPECT_EQ(sinama::oku(hedef), QByteArray("{\n \"a\": 1\n}\n"));
    // If the save had gone through the link, the new JSON would be here.
    EXPECT_EQ(sinama::oku(kurban), QByteArray("dokunma"));
    if (bag)
        EXPECT_TRUE(QFileInfo(hedef + ".tmp").isSymLink());
    else
        EXPECT_EQ(sinama::oku(hedef + ".tmp"), QByteArray("başkasının"));
    // An exact list rather than a check for one name: a temporary file left behind under whatever
    // name would show up, hidden ones included.
    EXPECT_EQ(QDir(k.yol()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"fikir.json", "fikir.json.tmp", "kurban.txt"}));
    // A missing folder is a file error and creates nothing.
    EXPECT_THROW(kr::json::yaz(k.dosya("yok/fikir.json"), Deger::object()), kr::DosyaHatasi);
    // The failed save must not have made the missing folder on its way.
    EXPECT_FALSE(QFileInfo::exists(k.dosya("yok")));
}

TEST(JsonGidisDonus, YazilanAyniDegereOkunur)
{
    // The rows pick what is easily lost on the way: a NUL inside a string, a surrogate pair, an
    // empty key, the ends of the double range, and two spellings of the same smallest double. The
    // integer of 21 digits does not fit in 64 bits.
    const char* girdiler[] = {
        R"({"a": [1, 2.5, -0.0, 1e-7, 1e22, "x\u0000y"], "b": {"c": null, "d": false}, "e": 0.1})",
        R"([1.7976931348623157e308, 5e-324, 4.9406564584124654e-324, 123456789012345678901])",
        R"({"ü": "\ud83d\ude00", "": ""})",
    };
    for (const char* g : girdiler) {
        const Deger d = kr::json::coz(g);
        const std::string yazilan = kr::json::metin(d);
        EXPECT_EQ(kr::json::coz(yazilan), d) << g;
        // Writing settles after one pass: 1e-7 becomes 1e-07 the first time and is not changed
        // again, so saving a file repeatedly leaves its bytes alone.
        EXPECT_EQ(kr::json::metin(kr::json::coz(yazilan)), yazilan);
    }
}

TEST(JsonOkuyucu, TurkceYerelAyardaOndaliklarDegismez)
{
    // Under this locale the C library's number functions expect a comma. A reader leaning on them
    // would stop at the point and take 1.5 for 1, and a writer would put out 1250,5.
    sinama::TurkceYerel yerel;
    ASSERT_TRUE(yerel.kuruldu()) << "tr_TR.UTF-8 yerel ayarı yok (scripts/deps.sh kurar)";
    const Deger d = kr::json::coz("[1.5, 2.0, 1e3, -0.25, 12345678901234567890123, 7]");
    // Separates a plain fraction from the integers kept by their digits, which the locale must not
    // blur; d[4] below is a real one.
    EXPECT_FALSE(kr::json::buyuk_tamsayi_mi(d[0]));
    EXPECT_DOUBLE_EQ(d[0].get<double>(), 1.5);
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d[4]));
    EXPECT_EQ(kr::json::metin(d), "[\n 1.5,\n 2.0,\n 1000.0,\n -0.25,\n 12345678901234567890123,\n 7\n]");
    EXPECT_EQ(kr::json::sayi(1250.5), "1250.5");
}

TEST(JsonOkuyucu, DoubleDisindakiSayilarYazildigiGibiKalir)
{
    // Valid JSON that a double cannot hold: read as it was written, never refused.
    const std::string metin = "{\"a\": 1e400, \"b\": [-1E+400, 1e-400, 0.0e-999, 2.5], \"c\": 1" +
                              std::string(400, '0') + ", \"d\": -4" + std::string(320, '9') + "}";
    const Deger d = kr::json::coz(metin);
    EXPECT_TRUE(kr::json::tasan_sayi_mi(d["a"]));
    // Such a value does not count as a number, so code that asks is_number before taking a double
    // never gets an infinity from it.
    EXPECT_FALSE(d["a"].is_number());
    EXPECT_TRUE(kr::json::tasan_sayi_mi(d["b"][0]));
    EXPECT_TRUE(kr::json::tasan_sayi_mi(d["b"][1]));
    EXPECT_TRUE(d["b"][2].is_number_float());  // a true zero stays a number
    // An integer of any length is kept as a large integer, not as an overflowing number; that kind
    // is for spellings with a fraction or an exponent.
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d["c"]));
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d["d"]));
    // Spelling survives, down to the capital E and the plus sign. Only the zero is printed anew,
    // as 0.0, because it was read as an ordinary double.
    const std::string beklenen = "{\n \"a\": 1e400,\n \"b\": [\n  -1E+400,\n  1e-400,\n  0.0,\n  2.5\n ],\n \"c\": 1" +
                                 std::string(400, '0') + ",\n \"d\": -4" + std::string(320, '9') + "\n}";
    EXPECT_EQ(kr::json::metin(d), beklenen);
    EXPECT_EQ(kr::json::coz(kr::json::metin(d)), d);
    // The same under a decimal-comma locale, and inside a text it is only text.
    sinama::TurkceYerel yerel;
    EXPECT_EQ(kr::json::metin(kr::json::coz("[2.5e-400, \"1e400\"]")), "[\n 2.5e-400,\n \"1e400\"\n]");
}

TEST(JsonOkuyucu, TasanSayidanSonrakiHataAsilMetindekiYeriyleBildirilir)
{
    // Text after a number beyond a double's range is read as strictly as anywhere: each of
    // these was once read as a number with those bytes for its digits, and saved back as a file
    // no reader takes. Every message is the one the text gets with a number in range in its
    // place (same line, same column), naming what it read as written.
    const char* bozuklar[] = {"[1e400.5]",
                              "[-1E+400EE+4]",
                              "{\"a\": 1e400e}",
                              "[1e400 \"x\"]",
                              "[1e400-]",
                              "[1e400, {1e400: 1}]",
                              "[1e400,\n 1e400 1e400]",
                              "[1e400, \"x\", tru]",
                              "[1e400, 01]",
                              "{\"a\": [1e400, 2], \"b\": 1e400\n, }"};
    for (const char* g : bozuklar) {
        QString mesaj, beklenen;
        try {
            kr::json::coz(g);
        } catch (const kr::BicimHatasi& e) {
            mesaj = e.mesaj();
        }
        try {
            // The replacement has the same length, so lines and columns stay comparable: [1e400
            // "x"] becomes [1e300 "x"]. Any number the message quotes is then turned back to its
            // 400 spelling before the two messages are compared.
            kr::json::coz(QString::fromUtf8(g).replace("1e400", "1e300").replace("1E+400", "1E+300").toStdString());
        } catch (const kr::BicimHatasi& e) {
            beklenen = QString(e.mesaj()).replace("+300", "+400").replace("e300", "e400");
        }
        // Two empty messages would be equal, so this makes sure the in-range text is really
        // refused.
        EXPECT_FALSE(beklenen.isEmpty()) << g;
        EXPECT_EQ(mesaj, beklenen) << g;
    }
    // The valid neighbours of the broken texts: a minus sign, a space before the comma and none
    // after it are all fine around such numbers.
    EXPECT_EQ(kr::json::metin(kr::json::coz("[1e400, -1e400 , 1e-400,2]")), "[\n 1e400,\n -1e400,\n 1e-400,\n 2\n]");
}

TEST(JsonOkuyucu, BuyukNesnedeTekrarlananAnahtarIlkYerindeSonDegeriAlir)
{
    std::string metin = "{";
    for (int i = 0; i < 1000; ++i) metin += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // k5 comes again twice and k999 once, among a thousand keys and across a nested object. The
    // last value for k5 has to win over the one in the middle too.
    metin += "\"k5\": \"son\", \"ic\": {\"x\": 1, \"x\": 2}, \"k999\": [1], \"k5\": \"en son\"}";
    const Deger d = kr::json::coz(metin);
    // The thousand numbered keys and ic; the three repeats add no members.
    ASSERT_EQ(d.size(), 1001u);
    auto it = d.begin();
    // Member five from the start is still k5, so the later values were put into the old place
    // instead of being appended.
    std::advance(it, 5);
    EXPECT_EQ(it.key(), "k5");
    EXPECT_EQ(it.value(), Deger("en son"));
    EXPECT_EQ(d["k999"], Deger::array({1}));
    // The nested object follows the same rule on its own, without mixing its keys with those of
    // the outer one.
    EXPECT_EQ(d["ic"], (Deger{{"x", 2}}));
    // k999 and k5 were written after ic but keep their earlier places, which leaves ic at the end.
    EXPECT_EQ((--d.end()).key(), "ic");
}

TEST(JsonYazici, IkiYaziciVeBirOkuyucuAyniDosyada)
{
    // The program started twice, or a sibling program, saving one file at the same moment.
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    const auto surum = [](const char* yazan, int sira) {
        // The filler makes each version over 20000 bytes long, so a reader that caught a save
        // halfway would have something to trip over.
        return Deger{{"yazan", yazan}, {"sira", sira}, {"dolgu", std::string(20000, 'x')}};
    };
    // Written before any thread starts: from here on the file has to exist at every moment, and
    // the reader counts a missing file as a wrong read.
    kr::json::yaz(hedef, surum("ilk", 0));
    std::atomic<bool> bitti{false};
    std::atomic<int> basarisiz_kayit{0}, yanlis_okuma{0}, okuma{0};
    auto yazici = [&](const char* ad) {
        for (int i = 1; i <= 150; ++i) {
            try {
                kr::json::yaz(hedef, surum(ad, i));
            } catch (const kr::Hata&) {
                // Counted instead of thrown on, since an exception that leaves a std::thread's
                // function ends the whole process.
                ++basarisiz_kayit;
            }
        }
    };
    std::thread okuyucu([&] {
        while (!bitti) {
            try {
                const Deger d = kr::json::oku(hedef);
                const std::string yazan = d.at("yazan").get<std::string>();
                // The name and number in the file tell which version it claims to be, and the
                // whole value is rebuilt from them. A mixture of two saves would not match, even
                // if it were valid JSON.
                if (d != surum(yazan.c_str(), d.at("sira").get<int>())) ++yanlis_okuma;
            } catch (const std::exception&) {
                ++yanlis_okuma;
            }
            ++okuma;
        }
    });
    std::thread a(yazici, "a"), b(yazici, "b");
    a.join();
    b.join();
    // Set only after both writers are done, so the reader overlaps with the whole of their work;
    // the join after it is needed before the counters are judged.
    bitti = true;
    okuyucu.join();
    EXPECT_EQ(basarisiz_kayit, 0);
    EXPECT_EQ(yanlis_okuma, 0) << okuma << " okumadan";
    // Without a single read the zero above would prove nothing.
    EXPECT_GT(okuma, 0);
    // Every writer's temporary file went with its own save.
    EXPECT_EQ(QDir(k.yol()).entryList(QDir::Files | QDir::Hidden), QStringList{"fikir.json"});
}

TEST(JsonYazici, BirGundenEskiGeciciDosyalarYalnizcaKendiDesenindeSilinir)
{
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    // An hour past the limit of one day, so the age is beyond doubt however slowly the test runs.
    const auto eski = std::filesystem::file_time_type::clock::now() - std::chrono::hours(25);
    auto dosya = [&](const QString& ad, bool eskimis) {
        sinama::yaz(k.dosya(ad), "yarım");
        if (eskimis) std::filesystem::last_write_time(kr::dosya::fsyol(k.dosya(ad)), eski);
    };
    dosya("fikir.json.0123456789abcdef.tmp", true);  // a killed writer's, a day old: goes
    // The first entry is the only one left fresh. All others are made a day old below, so their
    // names alone must save them: a short or missing middle part, another target, a longer name in
    // front.
    QStringList kalir = {
        "fikir.json.fedcba9876543210.tmp",  // fresh: a writer may be at work
        "fikir.json.tmp",                   // the name of an older release
        "fikir.json.0123.tmp",
        "ayarlar.json.0123456789abcdef.tmp",  // another target's
        "xfikir.json.0123456789abcdef.tmp",
    };
#ifndef Q_OS_WIN
    // Not what this program makes (on Windows the same file as the day-old one: names there
    // ignore case).
    kalir << "fikir.json.0123456789ABCDEF.tmp";
#endif
    dosya(kalir[0], false);
    for (const QString& ad : kalir.mid(1)) dosya(ad, true);
    QDir().mkpath(k.dosya("fikir.json.aaaaaaaaaaaaaaaa.tmp"));  // a folder is never removed
#ifndef Q_OS_WIN
    // Nor a link, whatever its age.
    ASSERT_TRUE(QFile::link(k.dosya("fikir.json.tmp"), k.dosya("fikir.json.bbbbbbbbbbbbbbbb.tmp")));
#endif
    // The clean-up is part of a save and looks only for leftovers of the file being saved.
    kr::json::yaz(hedef, Deger{{"a", 1}});
    EXPECT_FALSE(QFileInfo::exists(k.dosya("fikir.json.0123456789abcdef.tmp")));
    // The content is read, not just the existence, so a leftover that was reused or overwritten
    // would be noticed too.
    for (const QString& ad : kalir) EXPECT_EQ(sinama::oku(k.dosya(ad)), QByteArray("yarım")) << ad.toStdString();
    EXPECT_TRUE(QFileInfo(k.dosya("fikir.json.aaaaaaaaaaaaaaaa.tmp")).isDir());
#ifndef Q_OS_WIN
    EXPECT_TRUE(QFileInfo(k.dosya("fikir.json.bbbbbbbbbbbbbbbb.tmp")).isSymLink());
#endif
}

TEST(JsonYazici, SinirdanBuyukDosyaYazilmaz)
{
    // What the next read would refuse is never written: the old file stays.
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    sinama::yaz(hedef, "eski");
    // The text alone fills the limit, so the key and the braces around it push the document over.
    const Deger buyuk{{"anlatim", std::string(kr::dosya::EN_BUYUK_VERI, 'x')}};
    try {
        kr::json::yaz(hedef, buyuk);
        FAIL() << "yazıldı";
    } catch (const kr::DosyaHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Dosya çok büyük (en çok 16 MB): '" + QDir::toNativeSeparators(hedef) + "'");
    }
    EXPECT_EQ(sinama::oku(hedef), QByteArray("eski"));
    // The refused save leaves no temporary file either.
    EXPECT_EQ(QDir(k.yol()).entryList(QDir::Files | QDir::Hidden), QStringList{"fikir.json"});
    // At the limit it is written: "{", a line end, ' "a": "', the text, '"', a line end,
    // "}" and the final line end take 13 bytes.
    kr::json::yaz(hedef, Deger{{"a", std::string(kr::dosya::EN_BUYUK_VERI - 13, 'x')}});
    EXPECT_EQ(QFileInfo(hedef).size(), kr::dosya::EN_BUYUK_VERI);
}

namespace {

// Whether the quick reader gives for `girdi` what the reference reader gives: the same value in
// the same kinds, or a format error with the same message. Empty when it does.
std::string hizli_fark(const std::string& girdi)
{
    // Each stays empty if its reader throws, and the matching message stays empty if it does not.
    std::optional<Deger> referans, hizli;
    std::string referans_hatasi, hizli_hatasi;
    try {
        referans = kr::json::coz(girdi);
    } catch (const kr::BicimHatasi& e) {
        referans_hatasi = e.mesaj().toStdString();
    }
    try {
        hizli = kr::json::hizli_coz(girdi);
    } catch (const kr::BicimHatasi& e) {
        hizli_hatasi = e.mesaj().toStdString();
    }
    // This also catches the case where only one reader fails, since the other message is then
    // empty. Once past it, both readers succeeded or both failed alike, so a value in the first
    // means there is one in the second.
    if (referans_hatasi != hizli_hatasi) return "hata: '" + referans_hatasi + "' / '" + hizli_hatasi + "'";
    // ayni is used instead of == because == takes 1 and 1.0 as equal, and a reader that returned
    // the wrong kind would slip through.
    if (referans && !kr::json::ayni(*referans, *hizli)) return "değer: " + referans->dump() + " / " + hizli->dump();
    return {};
}

// Inputs on every path where simdjson reads otherwise than the reference reader, and beside them.
std::vector<std::string> sinir_girdileri()
{
    // Grouped by what is easily read differently: signed zeros, numbers at the edges of doubles
    // and of 64-bit integers, repeated keys, surrogates and escapes, a byte order mark, NUL bytes,
    // white space, broken UTF-8, and numbers or literals that are not JSON. Valid and invalid
    // texts stand together because the error messages are compared as well.
    std::vector<std::string> g = {"{}",
                                  "[]",
                                  "null",
                                  "true",
                                  "5",
                                  "\"x\"",
                                  "-0",
                                  "0",
                                  "-0.0",
                                  "0.0",
                                  "0e5",
                                  "-0e-5",
                                  "[0, -0, 0.0, -0.0]",
                                  "1e-400",
                                  "-1e-400",
                                  "2.4e-324",
                                  "4.9e-324",
                                  "1e-323",
                                  "1.5e-320",
                                  "1e400",
                                  "-1E+400",
                                  "1e308",
                                  "1e309",
                                  "18446744073709551615",
                                  "18446744073709551616",
                                  "9223372036854775807",
                                  "9223372036854775808",
                                  "-9223372036854775808",
                                  "-9223372036854775809",
                                  "123456789012345678901234567890",
                                  "[1, 1.0, 1e2, -7, 7]",
                                  "{\"a\": 1, \"a\": 2}",
                                  "{\"a\": 1, \"b\": {\"c\": 1, \"c\": [2]}, \"a\": 3}",
                                  "\"\\ud800\"",
                                  "\"\\udc00x\"",
                                  "\"\\ud83d\\ude00\"",
                                  "\"\\u0000\"",
                                  "\"a\\tb\\\"\\\\\\/\\b\\f\\n\\r\"",
                                  "\"\\x\"",
                                  "\"a\tb\"",
                                  "\xEF\xBB\xBF{}",
                                  "{} x",
                                  "{}\0"s,
                                  "{\"a\":\0 1}"s,
                                  "\0{}"s,
                                  "",
                                  " ",
                                  " \n\t\r{ } \n",
                                  "[1,]",
                                  "{\"a\" 1}",
                                  "\"\xed\xa0\x80\"",
                                  "\"\xc0\x80\"",
                                  "\"\x7f\"",
                                  "\"\xF4\x90\x80\x80\"",
                                  "NaN",
                                  "[Infinity]",
                                  "01",
                                  "1.",
                                  ".5",
                                  "-",
                                  "+1",
                                  "1e",
                                  "[1e+5, 1E-5, 2.5e3]",
                                  "{\"ç\": \"ığüşöİ\", \"\": \"\"}",
                                  "{} // x",
                                  "{'a': 1}"};
    // A key met twice in a large object, and the index's threshold around it.
    for (int n : {15, 16, 17, 40}) {
        // Two objects of each size: one repeats k3 at its end and one has distinct keys. A comma
        // can follow every member of the first because the repeated key comes after the loop; the
        // second closes its brace in the loop.
        std::string ayni = "{", farkli = "{";
        for (int i = 0; i < n; ++i) {
            ayni += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
            farkli += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + (i + 1 < n ? ", " : "}");
        }
        g.push_back(ayni + "\"k3\": \"yine\"}");
        g.push_back(farkli);
    }
    // Nesting at the limit and past it, of arrays and of objects.
    for (int n : {399, 400, 401, 1025}) {
        g.push_back(std::string(n, '[') + std::string(n, ']'));
        std::string nesne;
        for (int i = 0; i < n; ++i) nesne += "{\"a\":";
        // The innermost value is 1, so an object of n levels closes with n braces and is well
        // formed; only its depth can get it refused.
        g.push_back(nesne + "1" + std::string(n, '}'));
    }
    return g;
}

}  // namespace

TEST(JsonHizliOkuyucu, ReferansOkuyucununDegerleriniVeHatalariniVerir)
{
    std::vector<std::string> girdiler = sinir_girdileri();
    // Seed texts and fixture files join the list, so the random changes below start from real
    // documents as well as from the short edge cases.
    for (const auto& ad : QDir(sinama::kaynak("fuzz/tohum")).entryList(QDir::Files))
        girdiler.push_back(sinama::oku(sinama::kaynak("fuzz/tohum/" + ad)).toStdString());
    for (const auto& ad : QDir(sinama::fikstur()).entryList({"*.json"}, QDir::Files))
        girdiler.push_back(sinama::oku(sinama::fikstur(ad)).toStdString());
    for (const auto& g : girdiler) EXPECT_EQ(hizli_fark(g), "") << g.substr(0, 80);

    // Random changes of those inputs: a byte changed, removed or repeated, a piece doubled.
    std::uint64_t durum = 0x2545F4914F6CDD1Dull;
    auto zar = [&](std::size_t n) {
        // A xorshift step. It never turns a nonzero state into zero, and the fixed start gives the
        // same changes on every run, so a failure can be repeated.
        durum ^= durum << 13, durum ^= durum >> 7, durum ^= durum << 17;
        return static_cast<std::size_t>(durum % n);
    };
    // Brackets, number characters and the letters of the literals, so that many changes stay close
    // to valid JSON. The two bytes of ç, a byte that UTF-8 never uses and a NUL add broken
    // encodings; the s suffix keeps the characters after the NUL.
    const std::string baytlar = "{}[]\":,0123456789-+.eE \\u\xc3\xa7\xff\0tnrfl"s;
    for (int tur = 0; tur < 8000; ++tur) {
        std::string g = girdiler[zar(girdiler.size())];
        // One to three changes for each text. It stops once the text is empty, because zar would
        // then divide by zero.
        for (std::size_t k = zar(3) + 1; k > 0 && !g.empty(); --k) {
            const std::size_t i = zar(g.size());
            switch (zar(4)) {
                case 0:
                    g[i] = baytlar[zar(baytlar.size())];
                    break;
                case 1:
                    g.erase(i, 1);
                    break;
                case 2:
                    g.insert(i, 1, g[i]);
                    break;
                default:
                    // Doubles a piece of up to seven bytes. substr makes a copy, so inserting into
                    // the same string is fine; near the end the piece is simply shorter.
                    g.insert(i, g.substr(i, zar(8)));
                    break;
            }
        }
        // Stops at the first difference instead of reporting thousands that may share one cause.
        ASSERT_EQ(hizli_fark(g), "") << g.substr(0, 200);
    }
    // Placed last so that the comparisons run in both builds. Without simdjson they set one reader
    // against itself, and the skip says so.
    if (!kr::json::hizli_mi()) GTEST_SKIP() << "simdjson olmadan derlendi: iki okuyucu tek";
}

TEST(JsonHizliOkuyucu, AyniTurleriAyirir)
{
    using kr::json::ayni;
    // White space is no part of a value, so the two spellings must be the same in every kind.
    EXPECT_TRUE(ayni(kr::json::coz("[1, -1, 1.5, {\"a\": null}]"), kr::json::coz("[1,-1,1.5,{\"a\":null}]")));
    // What == takes as one value.
    EXPECT_FALSE(ayni(Deger(1u), Deger(1)));
    EXPECT_FALSE(ayni(Deger(1), Deger(1.0)));
    // Told apart by the sign alone, which == on doubles does not see; the writer shows it as -0.0.
    EXPECT_FALSE(ayni(Deger(0.0), Deger(-0.0)));
    // Order counts for ayni, since it decides what the saved text looks like.
    EXPECT_FALSE(ayni(kr::json::coz("{\"a\": 1, \"b\": 2}"), kr::json::coz("{\"b\": 2, \"a\": 1}")));
    // Numbers outside a double are kept as written, so the letter of the exponent makes them two
    // values.
    EXPECT_FALSE(ayni(kr::json::coz("1e400"), kr::json::coz("1E400")));
}

TEST(JsonEsitlik, IcerikKarsilastirmasi)
{
    // Numbers compare by exact value across kinds. 9007199254740993 is 2^53 + 1, which no double
    // holds: turned into one it would round to 9007199254740992 and look equal to its neighbour.
    // 100000000000000000000 and 1e20 are the same number and must match although one is kept by
    // its digits. A missing member is not the same as null, and true is not 1.
    const std::tuple<const char*, const char*, bool> tablo[] = {
        {R"({"a": 1, "b": [1, 2]})", R"({"b": [1, 2.0], "a": 1.0})", true},
        {R"([1, 2])", R"([2, 1])", false},
        {R"({"a": 1})", R"({"a": 1, "b": null})", false},
        {R"({"a": 0.5})", R"({"a": 0.5})", true},
        {R"({"a": 0.5})", R"({"a": 0.25})", false},
        {R"({"a": 1})", R"({"a": "1"})", false},
        {R"({"a": true})", R"({"a": 1})", false},
        {R"(100000000000000000000)", R"(1e20)", true},
        {R"(9007199254740993)", R"(9007199254740992.0)", false},
        {R"(-0.0)", R"(0)", true},
    };
    for (const auto& [a, b, esit] : tablo)
        EXPECT_EQ(kr::json::esit(kr::json::coz(a), kr::json::coz(b)), esit) << a << " / " << b;
}

TEST(JsonEsitlik, UyeSirasiVeBuyukNesneler)
{
    // An object of members k0.. in the order `sira` gives, the value of member i being `deger(i)`:
    // beyond json::DIZIN_ESIGI members the comparison finds keys through its index.
    const auto nesne = [](int adet, const std::function<int(int)>& sira, const std::function<std::string(int)>& deger) {
        // j is the place in the text and i the member standing there, so an order function moves
        // whole members without changing which value belongs to which key.
        std::string s = "{";
        for (int j = 0; j < adet; ++j) {
            const int i = sira(j);
            s += (j ? ", \"k" : "\"k") + std::to_string(i) + "\": " + deger(i);
        }
        return s + "}";
    };
    const auto duz = [](int i) { return i; };
    // Reverses forty members. With an object of 39 it runs from k39 down to k1, so k0 is the one
    // missing in that row.
    const auto ters = [](int i) { return 39 - i; };
    // The first half in order, then the rest reversed: the comparison leaves its side-by-side walk midway.
    const auto yarisi = [](int i) { return i < 20 ? i : 59 - i; };
    const auto sayi = [](int i) { return std::to_string(i); };
    const auto kesirli = [](int i) { return std::to_string(i) + ".0"; };
    const auto ic_ice = [](int i) {
        return "{\"dosya\": \"eskizler/" + std::to_string(i) + ".png\", \"olcu\": [" + std::to_string(i) + ", 2]}";
    };
    // The same record with its members swapped and its numbers written as floats, so equality has
    // to hold at both levels at once.
    const auto ic_ice_ters = [](int i) {
        return "{\"olcu\": [" + std::to_string(i) + ".0, 2.0], \"dosya\": \"eskizler/" + std::to_string(i) + ".png\"}";
    };
    // Differences are put where a shortcut would miss them. The changed value of k39 stands at the
    // far end of the ordered object and at the front of the reversed one. The replace in the row
    // with another key turns "k0" into "x0", which keeps the number of members equal. Two rows
    // pair members of equal count under different keys, once with null values, so a lookup that
    // treats missing as null would fail. The order of lists counts, unlike that of members.
    const std::tuple<const char*, std::string, std::string, bool> tablo[] = {
        {"ters sıra, 1 ile 1.0", nesne(40, duz, sayi), nesne(40, ters, kesirli), true},
        {"yarısı sırada", nesne(40, duz, sayi), nesne(40, yarisi, sayi), true},
        {"sonda bir değer farklı", nesne(40, duz, sayi),
         nesne(40, ters, [](int i) { return std::to_string(i == 39 ? 0 : i); }), false},
        {"bir anahtar başka", nesne(40, duz, sayi), nesne(40, yarisi, sayi).replace(1, 4, "\"x0\""), false},
        {"bir üye eksik", nesne(40, duz, sayi), nesne(39, ters, sayi), false},
        {"iç içe nesneler başka sırada", nesne(40, duz, ic_ice), nesne(40, ters, ic_ice_ters), true},
        {"iç içe bir değer farklı", nesne(40, duz, ic_ice),
         nesne(40, ters,
               [](int i) {
                   // k0 comes last in the reversed order, and only the second number of its list
                   // differs, 3 against 2.
                   return i == 0 ? std::string("{\"dosya\": \"eskizler/0.png\", \"olcu\": [0, 3]}")
                                 : "{\"dosya\": \"eskizler/" + std::to_string(i) + ".png\", \"olcu\": [" +
                                       std::to_string(i) + ", 2]}";
               }),
         false},
        {"küçük nesne başka sırada", R"({"a": 1, "b": {"c": 2, "d": 3}})", R"({"b": {"d": 3.0, "c": 2}, "a": 1})",
         true},
        {"yalnız bir yanda üye", R"({"a": 1, "b": 2})", R"({"a": 1, "c": 2})", false},
        {"yalnız bir yanda null üye", R"({"a": 1, "b": null})", R"({"a": 1, "c": null})", false},
        {"eskiz kayıtları sırası", R"([{"dosya": "1"}, {"dosya": "2"}])", R"([{"dosya": "2"}, {"dosya": "1"}])", false},
        {"aynı kayıt iki kez", R"([{"dosya": "1"}, {"dosya": "1"}])", R"([{"dosya": "1"}, {"dosya": "1.0"}])", false},
        // A key met twice keeps its first place and takes the last value.
        {"iki kez yazılmış anahtar", R"({"a": 1, "b": 2, "a": 3})", R"({"b": 2, "a": 3})", true},
        {"kesirli sayılar", R"({"a": 0.1, "b": 1e300})", R"({"b": 1e300, "a": 0.10})", true},
        {"65 bitlik tam sayı", R"({"a": 18446744073709551616})", R"({"a": 18446744073709551616.0})", true},
        {"taşan sayı", R"({"a": 1e400})", R"({"a": 1e400})", true},
        {"taşan sayı başka yazılmış", R"({"a": 1e400})", R"({"a": 1E400})", false},
    };
    for (const auto& [ad, a, b, esit] : tablo) {
        SCOPED_TRACE(ad);
        const Deger x = kr::json::coz(a), y = kr::json::coz(b);
        EXPECT_EQ(kr::json::esit(x, y), esit);
        // Asked both ways round because the walk may start from either object: a member found on
        // one side only must be noticed from both.
        EXPECT_EQ(kr::json::esit(y, x), esit);
        // Equal values hash alike, whatever the order of their members and the kind of their numbers.
        if (esit) {
            // Checked for equal pairs only. Two different values may share a hash, so nothing is
            // asked of them.
            EXPECT_EQ(kr::json::esit_ozeti(x), kr::json::esit_ozeti(y));
        }
    }
}
