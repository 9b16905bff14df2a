/*
 * Checks the JSON layer by exact text and by error type, because a value that merely looks equal
 * could still change a file on disk. Text enters through coz, oku or nesne_oku, becomes a Deger,
 * and leaves through metin, yaz or dogrudan_yaz, so many tests go through both halves and compare
 * the final bytes. Malformed text must surface as BicimHatasi, and paths that can't be read or
 * written as DosyaHatasi. The file tests work in a temporary folder of their own and share no
 * state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

#include "kr/json.h"
#include "yardimci.h"

using kr::json::Deger;

TEST(JsonSayi, PythonBicimiyleYazilir)
{
    // Fixed notation holds from 0.0001 up to just below 1e16; outside that range the exponent form
    // starts, with at least two exponent digits (1e-05). The digits are the shortest that read
    // back as the same double, and a whole number keeps ".0" so that it stays a float. Comparing
    // strings also tells -0.0 from 0.0, which compare equal as doubles.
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

TEST(JsonSayi, SonluOlmayanYazilmaz)
{
    EXPECT_THROW(kr::json::sayi(std::nan("")), kr::BicimHatasi);
    EXPECT_THROW(kr::json::sayi(INFINITY), kr::BicimHatasi);
    // JSON has no spelling for infinity, so one such number inside an object must fail the whole
    // document.
    EXPECT_THROW(kr::json::metin(Deger{{"a", -INFINITY}}), kr::BicimHatasi);
}

TEST(JsonSayi, TamsayiRakamlariTasmadan)
{
    EXPECT_EQ(kr::json::tamsayi_rakamlari(5.0), "5");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(-42.0), "-42");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(1e20), "100000000000000000000");
    // This is 2^64, one more than an unsigned 64-bit integer can hold, so the digits can't come
    // from a cast to one.
    EXPECT_EQ(kr::json::tamsayi_rakamlari(18446744073709551616.0), "18446744073709551616");
    EXPECT_EQ(kr::json::tamsayi_rakamlari(-1e22), "-10000000000000000000000");
    // The exact value of the double nearest to 1e23.
    EXPECT_EQ(kr::json::tamsayi_rakamlari(1e23), "99999999999999991611392");
    // Unlike sayi, which would give "3.0", a value made by tamsayi is written without a fraction.
    EXPECT_EQ(kr::json::metin(kr::json::tamsayi(3.0)), "3");
    EXPECT_EQ(kr::json::metin(kr::json::tamsayi(1e20)), "100000000000000000000");
}

TEST(JsonYazici, AltinDosyaDuzeni)
{
    Deger d = Deger::object();
    d["bicim"] = 1;
    d["baslik"] = "Katlanır masa \"ahşap\" \\ ğüşiöçİ";
    d["kontrol"] = std::string("\n\r\t\b\f\x01\x1f\x7f", 8) + "\u2028";
    d["bos_nesne"] = Deger::object();
    d["bos_liste"] = Deger::array();
    d["liste"] = Deger::array({"a", 2, 2.0, true, nullptr});
    d["ic"] = Deger{{"deger", 80.0}, {"birim", nullptr}};
    // The largest unsigned 64-bit value, which a signed integer or a double could not hold
    // exactly.
    d["buyuk"] = Deger::parse("18446744073709551615");
    d["eksi"] = -7;

    // Keys keep the order of insertion, each level indents by one space, and empty containers stay
    // on one line. In the list, 2 and 2.0 stay distinct.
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
    EXPECT_EQ(kr::json::metin(d), beklenen);

    sinama::GeciciKlasor k;
    const QString yol = k.dosya("a.json");
    kr::json::yaz(yol, d);
    // yaz ends the file with a newline that metin itself does not add.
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
    // Both numbers lie outside the 64-bit ranges, and a double would keep only about 17 of their
    // digits, so the reader must hold on to the digits themselves.
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d["a"]));
    EXPECT_EQ(kr::json::metin(d), "{\n \"a\": 123456789012345678901234567890,\n \"b\": -98765432109876543210\n}");
    // 1.0 stays a float, 1 an integer.
    const Deger e = kr::json::coz("[1, 1.0, 1e2, -0]");
    // An exponent alone makes a float, so 1e2 comes back as 100.0, while -0 is an integer and
    // loses its sign.
    EXPECT_EQ(kr::json::metin(e), "[\n 1,\n 1.0,\n 100.0,\n 0\n]");
}

TEST(JsonOkuyucu, HerHataBicimHatasi)
{
    // The second member is a std::string because some rows are raw bytes that are not valid UTF-8.
    // The 1e400 rows are well-formed JSON but exceed the range of a double, and must be refused
    // rather than become infinity.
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
        {"taşan sayı", "{\"a\": 1e400}"},
        {"eksi taşan sayı", "[-1e400]"},
        {"yorum", "{} // x"},
        {"tek tırnak", "{'a': 1}"},
        {"çok derin", std::string(1000, '[') + std::string(1000, ']')},
    };
    for (const auto& [ad, girdi] : tablo) EXPECT_THROW(kr::json::coz(girdi), kr::BicimHatasi) << ad;
    // The brackets balance here and in the deep row above, so only depth can decide: 100 levels
    // must pass and 1000 must not.
    EXPECT_NO_THROW(kr::json::coz(std::string(100, '[') + std::string(100, ']')));
}

TEST(JsonOkuyucu, DosyaVeNesneDenetimi)
{
    sinama::GeciciKlasor k;
    EXPECT_THROW(kr::json::oku(k.dosya("yok.json")), kr::DosyaHatasi);
    // A folder exists but can't be read as a file, so it must give the same error type as a
    // missing path.
    EXPECT_THROW(kr::json::oku(k.yol()), kr::DosyaHatasi);
    sinama::yaz(k.dosya("dizi.json"), "[1]");
    EXPECT_NO_THROW(kr::json::oku(k.dosya("dizi.json")));
    try {
        // oku accepts an array at the top level, as just shown; nesne_oku adds the demand for an
        // object.
        kr::json::nesne_oku(k.dosya("dizi.json"));
        // Reached only when nothing was thrown. FAIL returns from the test instead of throwing, so
        // the handler below can't swallow it.
        FAIL();
    } catch (const kr::BicimHatasi& e) {
        EXPECT_EQ(e.mesaj(), "nesne değil");
    }
    // Duplicate keys: the last value wins, at the first key's place.
    const Deger d = kr::json::coz("{\"a\": 1, \"b\": 2, \"a\": 3}");
    EXPECT_EQ(kr::json::metin(d), "{\n \"a\": 3,\n \"b\": 2\n}");
}

TEST(JsonYazici, AtomikYazmaEskiTmpVeBaglantiyiIzlemez)
{
    sinama::GeciciKlasor k;
    const QString hedef = k.dosya("fikir.json");
    const QString kurban = k.dosya("kurban.txt");
    sinama::yaz(kurban, "dokunma");
    // A stale .tmp that is a link elsewhere must be replaced, never written through.
    ASSERT_TRUE(QFile::link(kurban, hedef + ".tmp"));
    // The target already has content, so the write must also replace an existing file.
    sinama::yaz(hedef, "eski");
    kr::json::yaz(hedef, Deger{{"a", 1}});
    EXPECT_EQ(sinama::oku(hedef), QByteArray("{\n \"a\": 1\n}\n"));
    EXPECT_EQ(sinama::oku(kurban), QByteArray("dokunma"));
    EXPECT_FALSE(QFileInfo::exists(hedef + ".tmp"));
    // A missing folder is a file error and creates nothing.
    EXPECT_THROW(kr::json::yaz(k.dosya("yok/fikir.json"), Deger::object()), kr::DosyaHatasi);
    EXPECT_FALSE(QFileInfo::exists(k.dosya("yok")));
}

TEST(JsonGidisDonus, YazilanAyniDegereOkunur)
{
    const char* girdiler[] = {
        R"({"a": [1, 2.5, -0.0, 1e-7, 1e22, "x\u0000y"], "b": {"c": null, "d": false}, "e": 0.1})",
        R"([1.7976931348623157e308, 5e-324, 4.9406564584124654e-324, 123456789012345678901])",
        R"({"ü": "\ud83d\ude00", "": ""})",
    };
    for (const char* g : girdiler) {
        const Deger d = kr::json::coz(g);
        const std::string yazilan = kr::json::metin(d);
        EXPECT_EQ(kr::json::coz(yazilan), d) << g;
        // Writing must also be stable: a second read and write may not alter a byte.
        EXPECT_EQ(kr::json::metin(kr::json::coz(yazilan)), yazilan);
    }
}

TEST(JsonOkuyucu, TurkceYerelAyardaOndaliklarDegismez)
{
    // Turkish uses a decimal comma, so a conversion that follows the locale would stop at the
    // point and read 1.5 as 1. The locale therefore has to be set before coz runs.
    sinama::TurkceYerel yerel;
    // Without the locale, the checks below would pass and prove nothing, so the test stops here.
    ASSERT_TRUE(yerel.kuruldu()) << "tr_TR.UTF-8 yerel ayarı yok (scripts/deps.sh kurar)";
    const Deger d = kr::json::coz("[1.5, 2.0, 1e3, -0.25, 12345678901234567890123, 7]");
    EXPECT_FALSE(kr::json::buyuk_tamsayi_mi(d[0]));
    EXPECT_DOUBLE_EQ(d[0].get<double>(), 1.5);
    EXPECT_TRUE(kr::json::buyuk_tamsayi_mi(d[4]));
    EXPECT_EQ(kr::json::metin(d), "[\n 1.5,\n 2.0,\n 1000.0,\n -0.25,\n 12345678901234567890123,\n 7\n]");
    EXPECT_EQ(kr::json::sayi(1250.5), "1250.5");
}
