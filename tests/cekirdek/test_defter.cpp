#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <condition_variable>
#include <mutex>
#include <atomic>
#include <thread>
#include <tuple>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "kr/defter.h"
#include "kr/defter_birlestir.h"
#include "kr/defter_ic.h"
#include "kr/defter_tarama.h"
#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/metin.h"
#include "kr/platform/platform.h"
#include "yardimci.h"

using namespace kr::defter;
using kr::json::Deger;

namespace {

Fikir bos_fikir(const QString& klasor = QStringLiteral("/yok"))
{
    return Fikir(QStringLiteral("x"), Deger::object(), klasor);
}

}  // namespace

// --- the number parser ----------------------------------------------------------------

TEST(SayiOku, Tablo)
{
    const std::pair<Deger, double> kabul[] = {
        {Deger(80), 80.0},
        {Deger("0,2"), 0.2},
        {Deger("0.2"), 0.2},
        {Deger("1,5"), 1.5},
        {Deger("1.250"), 1250.0},
        {Deger("1,250"), 1.25},
        {Deger("1.250,5"), 1250.5},
        {Deger("1 250"), 1250.0},
        {Deger("1\u00a0250"), 1250.0},
        {Deger("1.234.567,89"), 1234567.89},
        {Deger("1e3"), 1000.0},
        {Deger(",5"), 0.5},
        {Deger("5."), 5.0},
        {Deger("  7  "), 7.0},
        {Deger("+3"), 3.0},
        {Deger(2.5), 2.5},
        {Deger("\t8\n"), 8.0},
    };
    for (const auto& [girdi, beklenen] : kabul) EXPECT_DOUBLE_EQ(sayi_oku(girdi), beklenen) << girdi.dump();

    const std::pair<Deger, std::string> ret[] = {
        {Deger("1,250.5"), "sayı okunamadı: 1,250.5"},
        {Deger("12 kg"), "sayı okunamadı: 12 kg"},
        {Deger("1\t2"), "sayı okunamadı: 1\t2"},
        {Deger("abc"), "sayı okunamadı: abc"},
        {Deger("."), "sayı okunamadı: ."},
        {Deger(true), "sayı okunamadı: true"},
        {Deger("0,0"), "sayı sıfırdan büyük olmalı: 0,0"},
        {Deger("-3"), "sayı sıfırdan büyük olmalı: -3"},
        // Infinities, NaN and what is too large to hold are no reading; too close to zero is zero.
        {Deger("inf"), "sayı okunamadı: inf"},
        {Deger("-Infinity"), "sayı okunamadı: -Infinity"},
        {Deger("NaN"), "sayı okunamadı: NaN"},
        {Deger("1e400"), "sayı okunamadı: 1e400"},
        {Deger("-1e400"), "sayı okunamadı: -1e400"},
        {Deger("0.1e310"), "sayı okunamadı: 0.1e310"},
        {Deger("1e99999999999999999999"), "sayı okunamadı: 1e99999999999999999999"},
        {Deger("1" + std::string(400, '0')), "sayı okunamadı: 1" + std::string(400, '0')},
        {Deger("1e-400"), "sayı sıfırdan büyük olmalı: 1e-400"},
        {Deger("1000e-330"), "sayı sıfırdan büyük olmalı: 1000e-330"},
        {Deger("1e-99999999999999999999"), "sayı sıfırdan büyük olmalı: 1e-99999999999999999999"},
        {Deger(0), "sayı sıfırdan büyük olmalı: 0"},
        {Deger(-2.5), "sayı sıfırdan büyük olmalı: -2.5"},
        {Deger(" -1 "), "sayı sıfırdan büyük olmalı:  -1 "},
    };
    for (const auto& [girdi, beklenen] : ret)
        EXPECT_EQ(sinama::hata_mesaji([&] { sayi_oku(girdi); }), QString::fromStdString(beklenen)) << girdi.dump();
}

// "." groups thousands where its groups are whole (1–3 digits not starting with 0, then
// threes) before the comma or the end, and is a decimal mark otherwise; "," is the decimal mark.
TEST(SayiOku, NoktaBinlikleriAyirir)
{
    // Spaces go first ("1 250.000" is 1250.000, four digits before the point); an exponent
    // form keeps its point as the decimal mark.
    const std::pair<const char*, double> kabul[] = {
        {"150.000", 150000.0},    {"1.250", 1250.0},       {"12.500", 12500.0}, {"1.250.000", 1250000.0},
        {"1.234.567", 1234567.0}, {"12.5", 12.5},          {"0.500", 0.5},      {"0,5", 0.5},
        {"2.499,90", 2499.9},     {"150.000,5", 150000.5}, {" 1.250 ", 1250.0}, {"1 250.000", 1250.0},
        {"1234.567", 1234.567},   {"123.4567", 123.4567},  {"+1.250", 1250.0},  {"1.250e3", 1250.0},
    };
    for (const auto& [girdi, beklenen] : kabul) EXPECT_DOUBLE_EQ(sayi_oku(Deger(girdi)), beklenen) << girdi;

    const std::pair<const char*, const char*> ret[] = {
        {"1.2.3", "sayı okunamadı: 1.2.3"},
        {"01.000", "sayı okunamadı: 01.000"},
        {"012.345,5", "sayı okunamadı: 012.345,5"},
        {"12.34,5", "sayı okunamadı: 12.34,5"},
        {"1.2345.678", "sayı okunamadı: 1.2345.678"},
        {"1.250.", "sayı okunamadı: 1.250."},
        {"1.234.567.8", "sayı okunamadı: 1.234.567.8"},
        {"0.000", "sayı sıfırdan büyük olmalı: 0.000"},
        {"-1.250", "sayı sıfırdan büyük olmalı: -1.250"},
    };
    for (const auto& [girdi, beklenen] : ret)
        EXPECT_EQ(sinama::hata_mesaji([&] { sayi_oku(Deger(girdi)); }), QString::fromUtf8(beklenen)) << girdi;

    // Through the record: a refused text leaves the stored number as it was.
    Fikir f = bos_fikir();
    f.sayi_ayarla("butce", Deger("150.000"), QStringLiteral("tl"));
    EXPECT_EQ(kr::json::metin(f.sayilar()["butce"]), "{\n \"deger\": 150000.0,\n \"birim\": \"tl\"\n}");
    EXPECT_THROW(f.sayi_ayarla("butce", Deger("01.000")), DefterHatasi);
    EXPECT_EQ(f.sayilar()["butce"]["deger"], 150000.0);
}

TEST(SayiOku, TurkceYerelAyarlaDegismez)
{
    sinama::TurkceYerel yerel;
    ASSERT_TRUE(yerel.kuruldu()) << "tr_TR.UTF-8 yerel ayarı yok (scripts/deps.sh kurar)";
    EXPECT_DOUBLE_EQ(sayi_oku(Deger("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(sayi_oku(Deger("1.250,5")), 1250.5);
    EXPECT_DOUBLE_EQ(sayi_oku(Deger("0.2")), 0.2);
    Fikir f = bos_fikir();
    f.sayi_ayarla("agirlik", Deger("2,75"), QStringLiteral("kilogram"));
    f.veri["asama"] = "3";
    EXPECT_EQ(f.asama(), 3);
    EXPECT_EQ(kr::json::metin(f.sayilar()), "{\n \"agirlik\": {\n  \"deger\": 2.75,\n  \"birim\": \"kilogram\"\n }\n}");
}

TEST(Defter, TurkceYerelAyardaKaydedilenDosyaOkunurKalir)
{
    sinama::TurkceYerel yerel;
    ASSERT_TRUE(yerel.kuruldu());
    sinama::GeciciKlasor k;
    sinama::yaz(k.dosya("f/fikir.json"),
                "{\"baslik\": \"x\", \"sayilar\": {\"a\": {\"deger\": 1.5, \"birim\": null}}, "
                "\"k\": [2.0, 1e3, -0.25]}");
    Defter df(k.yol());
    auto f = df.getir("f");
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->sayilar()["a"]["deger"].get<double>(), 1.5);
    df.kaydet(*f);
    const QString yazilan = QString::fromUtf8(sinama::oku(k.dosya("f/fikir.json")));
    EXPECT_TRUE(yazilan.contains("\"deger\": 1.5,")) << yazilan.toStdString();
    EXPECT_TRUE(yazilan.contains("  2.0,\n  1000.0,\n  -0.25\n")) << yazilan.toStdString();
    EXPECT_TRUE(df.getir("f"));
    EXPECT_TRUE(df.bozuklar.isEmpty());
}

// --- the record ------------------------------------------------------------------------

TEST(Fikir, VarsayilanlarVeOkumalar)
{
    const Fikir f = bos_fikir();
    EXPECT_EQ(f.baslik(), "");
    EXPECT_EQ(f.anlatim(), "");
    EXPECT_TRUE(f.etiketler().isEmpty());
    EXPECT_EQ(f.asama(), 1);
    EXPECT_EQ(f.ihtiyac(), Deger::object());
    EXPECT_EQ(f.eskizler(), Deger::array());
    EXPECT_EQ(f.olusturma(), "");
    EXPECT_EQ(f.degisme(), "");
    EXPECT_EQ(f.aranan_metin(), "   ");

    // Stages as stored, with the reader's rules.
    const std::pair<Deger, int> asamalar[] = {{Deger(9), 9},     {Deger(2.9), 2},   {Deger("3"), 3},
                                              {Deger(" 4 "), 4}, {Deger(-2.7), -2}, {Deger("+5"), 5},
                                              {Deger("-3"), -3}, {Deger("007"), 7}};
    for (const auto& [d, n] : asamalar) EXPECT_EQ(Fikir("x", Deger{{"asama", d}}, "/").asama(), n) << d.dump();
    for (const Deger& d :
         {Deger("2.5"), Deger(nullptr), Deger(true), Deger::array(), Deger(1e300), Deger("iki"), Deger(""), Deger("+"),
          Deger("-"), Deger("+-5"), Deger("1 2"), Deger("\u0663"), Deger("99999999999")})
        EXPECT_THROW(Fikir("x", Deger{{"asama", d}}, "/").asama(), kr::BicimHatasi) << d.dump();

    // Members of an unexpected kind never crash the readers.
    const Fikir garip("x", Deger{{"baslik", 5}, {"etiketler", "tek"}, {"ihtiyac", Deger::array({1})}, {"degisme", 12}},
                      "/");
    EXPECT_EQ(garip.baslik(), "5");
    EXPECT_TRUE(garip.etiketler().isEmpty());
    EXPECT_EQ(garip.ihtiyac(), Deger::object());
    EXPECT_EQ(garip.degisme(), "");
}

TEST(Fikir, AyarlamaIslemleri)
{
    Fikir f = bos_fikir();
    f.etiketleri_ayarla(QStringLiteral("Ahşap, ahsap ,  iç   mekân,,"));
    EXPECT_EQ(f.etiketler(), QStringList({"Ahşap", "iç mekân"}));
    f.etiketleri_ayarla(QStringList{"a,b"});
    EXPECT_EQ(f.etiketler(), QStringList({"a,b"}));
    f.etiketleri_ayarla(QStringLiteral("a,b"));
    EXPECT_EQ(f.etiketler(), QStringList({"a", "b"}));
    f.etiketleri_ayarla(QStringList{"  "});
    EXPECT_TRUE(f.etiketler().isEmpty());
    f.etiketleri_ayarla(QString());
    EXPECT_TRUE(f.etiketler().isEmpty());

    f.asama_ayarla(1);
    f.asama_ayarla(7);
    EXPECT_EQ(sinama::hata_mesaji([&] { f.asama_ayarla(0); }), "aşama 1–7 arasında olmalı: 0");
    EXPECT_EQ(sinama::hata_mesaji([&] { f.asama_ayarla(8); }), "aşama 1–7 arasında olmalı: 8");
    EXPECT_EQ(f.asama(), 7);

    f.cevap_ayarla("a", "  metin  ");
    f.cevap_ayarla("b", "ikinci");
    f.cevap_ayarla("a", "değişti");
    EXPECT_EQ(kr::json::metin(f.ihtiyac()), "{\n \"a\": \"değişti\",\n \"b\": \"ikinci\"\n}");
    f.cevap_ayarla("a", " \u3000 ");
    f.cevap_ayarla("a", "geri");
    EXPECT_EQ(kr::json::metin(f.ihtiyac()), "{\n \"b\": \"ikinci\",\n \"a\": \"geri\"\n}");
    f.cevap_ayarla("yok", "");

    f.sayi_ayarla("s", Deger(80));
    EXPECT_EQ(kr::json::metin(f.sayilar()), "{\n \"s\": {\n  \"deger\": 80.0,\n  \"birim\": null\n }\n}");
    f.sayi_ayarla("s", Deger("1,5"), QStringLiteral("   "));
    EXPECT_EQ(f.sayilar()["s"], (Deger{{"deger", 1.5}, {"birim", nullptr}}));
    EXPECT_THROW(f.sayi_ayarla("s", Deger(0)), DefterHatasi);
    EXPECT_THROW(f.sayi_ayarla("s", Deger("-3")), DefterHatasi);
    EXPECT_THROW(f.sayi_ayarla("s", Deger("x")), DefterHatasi);
    EXPECT_EQ(f.sayilar()["s"]["deger"], Deger(1.5));
    f.sayi_ayarla("s", Deger("  "));
    EXPECT_EQ(f.sayilar(), Deger::object());
    f.sayi_ayarla("s", Deger(nullptr));

    f.hazirlik_isaretle("madde", false);
    EXPECT_EQ(f.hazirlik(), Deger::object());
    f.hazirlik_isaretle("madde", true, QDate(2026, 1, 2));
    f.hazirlik_isaretle("madde", true, QDate(2026, 3, 4));
    EXPECT_EQ(f.hazirlik(), (Deger{{"madde", "2026-03-04"}}));
    f.hazirlik_isaretle("bugun", true);
    EXPECT_EQ(f.hazirlik()["bugun"], Deger(kr::json::u8(QDate::currentDate().toString(Qt::ISODate))));

    // Copies: changing a returned collection does not change the idea.
    Deger kopya = f.ihtiyac();
    kopya["b"] = "başka";
    EXPECT_EQ(f.ihtiyac()["b"], Deger("ikinci"));

    f.baslik_ayarla(QStringLiteral("  Masa \t"));
    f.etiketleri_ayarla(QStringLiteral("x, y"));
    EXPECT_EQ(f.aranan_metin(), "Masa  x y ikinci geri");
}

TEST(Fikir, EskizYoluYalnizEskizKlasorunde)
{
    const Fikir f = bos_fikir(QStringLiteral("/defter/fikir"));
    const std::pair<const char*, std::optional<QString>> tablo[] = {
        {"eskizler/001.png", QStringLiteral("/defter/fikir/eskizler/001.png")},
        {"eskizler\\002.jpg", QStringLiteral("/defter/fikir/eskizler/002.jpg")},
        {"eskizler/alt/003.png", QStringLiteral("/defter/fikir/eskizler/alt/003.png")},
        {"../eskizler/001.png", std::nullopt},
        {"eskizler/../fikir.json", std::nullopt},
        {"eskizler\\..\\..\\x.png", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"C:/x.png", std::nullopt},
        {"eskizler", std::nullopt},
        {"eskizler/", std::nullopt},
        {"belgeler/a.png", std::nullopt},
        {"eskizler/a.png:akis", std::nullopt},
    };
    // The path comes joined with the platform's separator.
    for (const auto& [dosya, beklenen] : tablo)
        EXPECT_EQ(f.eskiz_yolu(Deger{{"dosya", dosya}, {"ad", "a"}}),
                  beklenen ? std::optional(QDir::toNativeSeparators(*beklenen)) : std::nullopt)
            << dosya;
    EXPECT_EQ(f.eskiz_yolu(Deger{{"dosya", 5}}), std::nullopt);
    EXPECT_THROW(f.eskiz_yolu(Deger{{"ad", "a"}}), kr::AnahtarHatasi);
}

// --- the notebook --------------------------------------------------------------------------

TEST(Defter, YeniVeAltinFikirDosyasi)
{
    sinama::GeciciKlasor k;
    Defter df(k.dosya("kök/Fikir Defteri"));
    EXPECT_FALSE(QFileInfo::exists(df.kok));  // making a notebook creates nothing

    Fikir f = df.yeni(QStringLiteral("  Katlanır \t masa\n"), QStringLiteral(" not  "), QDate(2026, 11, 10));
    EXPECT_EQ(f.kimlik, "2026-11-10_katlanır-masa");
    EXPECT_TRUE(QFileInfo(f.klasor + "/eskizler").isDir());
    EXPECT_EQ(f.olusturma(), f.degisme());
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::anchoredPattern("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"))
            .match(f.olusturma())
            .hasMatch());
    const QString beklenen = QStringLiteral(
                                 "{\n"
                                 " \"bicim\": 1,\n"
                                 " \"baslik\": \"Katlanır masa\",\n"
                                 " \"anlatim\": \" not  \",\n"
                                 " \"etiketler\": [],\n"
                                 " \"asama\": 1,\n"
                                 " \"ihtiyac\": {},\n"
                                 " \"sayilar\": {},\n"
                                 " \"hazirlik\": {},\n"
                                 " \"eskizler\": [],\n"
                                 " \"olusturma\": \"%1\",\n"
                                 " \"degisme\": \"%1\"\n"
                                 "}\n")
                                 .arg(f.olusturma());
    EXPECT_EQ(QString::fromUtf8(sinama::oku(f.klasor + "/fikir.json")), beklenen);

    // Same title on the same day: -2, -3; a plain file in the way counts as taken too.
    EXPECT_EQ(df.yeni("Katlanır masa", {}, QDate(2026, 11, 10)).kimlik, "2026-11-10_katlanır-masa-2");
    sinama::yaz(df.kok + "/2026-11-10_katlanır-masa-3", "kullanıcının dosyası");
    EXPECT_EQ(df.yeni("Katlanır masa", {}, QDate(2026, 11, 10)).kimlik, "2026-11-10_katlanır-masa-4");
    EXPECT_EQ(sinama::oku(df.kok + "/2026-11-10_katlanır-masa-3"), QByteArray("kullanıcının dosyası"));
    // A dangling link in the way is taken as well: nothing is ever created through it.
    BAGLANTI_YOKSA_ATLA(k.dosya("hic-yok"), df.kok + "/2026-11-10_baska");
    EXPECT_EQ(df.yeni("Başka", {}, QDate(2026, 11, 10)).kimlik, "2026-11-10_başka");
    EXPECT_EQ(df.yeni("baska", {}, QDate(2026, 11, 10)).kimlik, "2026-11-10_baska-2");
    EXPECT_FALSE(QFileInfo::exists(k.dosya("hic-yok")));
}

TEST(Defter, BosBaslikHicbirSeyYapmaz)
{
    sinama::GeciciKlasor k;
    Defter df(k.dosya("yok"));
    for (const char* b : {"", "   ", "\t\n\u00a0"})
        EXPECT_EQ(sinama::hata_mesaji([&] { df.yeni(QString::fromUtf8(b)); }), "Fikre bir ad verin.");
    EXPECT_FALSE(QFileInfo::exists(k.dosya("yok")));
}

TEST(Defter, KaydetSirayiVeBilinmeyenUyeleriKorur)
{
    sinama::GeciciKlasor k;
    const QString klasor = k.dosya("fikir");
    QDir().mkpath(klasor);
    sinama::yaz(klasor + "/fikir.json",
                "{\"kardes\": {\"ozel\": [1, 2.0]}, \"degisme\": \"2026-01-01T00:00:00\", \"bicim\": 2, "
                "\"baslik\": \"Çay ocağı\", \"asama\": \"3\", \"ihtiyac\": {\"b\": \"1\", \"a\": \"2\"}, "
                "\"z_son\": 123456789012345678901234567890}");
    Defter df(k.yol());
    auto f = df.getir("fikir");
    ASSERT_TRUE(f);
    f->cevap_ayarla("b", "değişti");
    df.kaydet(*f, "2026-02-02T10:00:00");
    const QString beklenen =
        "{\n"
        " \"bicim\": 1,\n"
        " \"baslik\": \"Çay ocağı\",\n"
        " \"anlatim\": \"\",\n"
        " \"etiketler\": [],\n"
        " \"asama\": \"3\",\n"
        " \"ihtiyac\": {\n"
        "  \"b\": \"değişti\",\n"
        "  \"a\": \"2\"\n"
        " },\n"
        " \"sayilar\": {},\n"
        " \"hazirlik\": {},\n"
        " \"eskizler\": [],\n"
        " \"degisme\": \"2026-02-02T10:00:00\",\n"
        " \"kardes\": {\n"
        "  \"ozel\": [\n"
        "   1,\n"
        "   2.0\n"
        "  ]\n"
        " },\n"
        " \"z_son\": 123456789012345678901234567890\n"
        "}\n";
    EXPECT_EQ(QString::fromUtf8(sinama::oku(klasor + "/fikir.json")), beklenen);

    // An empty or null title is refused and nothing changes.
    f->baslik_ayarla("   ");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.kaydet(*f); }), "Fikre bir ad verin.");
    Fikir bos("n", Deger{{"baslik", nullptr}}, klasor);
    EXPECT_THROW(df.kaydet(bos), DefterHatasi);
    EXPECT_EQ(QString::fromUtf8(sinama::oku(klasor + "/fikir.json")), beklenen);

    // Another writer's temporary file does not stop the save and is left alone; a missing
    // folder is the notebook's refusal and creates nothing.
    sinama::yaz(klasor + "/fikir.json.tmp", "yarım");
    f->baslik_ayarla("Yeni ad");
    df.kaydet(*f);
    EXPECT_EQ(sinama::oku(klasor + "/fikir.json.tmp"), QByteArray("yarım"));
    EXPECT_EQ(QDir(klasor).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList{"fikir.json.tmp"});
    EXPECT_EQ(df.getir("fikir")->baslik(), "Yeni ad");
    Fikir kayip("k", Deger{{"baslik", "x"}}, k.dosya("silinmis"));
    EXPECT_THROW(df.kaydet(kayip), kr::defter::DefterHatasi);
    EXPECT_FALSE(QFileInfo::exists(k.dosya("silinmis")));
}

TEST(Defter, TaramaSiralamaVeBozuklar)
{
    sinama::GeciciKlasor k;
    auto fikir = [&](const QString& ad, const QByteArray& icerik) { sinama::yaz(k.dosya(ad + "/fikir.json"), icerik); };
    fikir("a", "{\"baslik\": \"A\", \"degisme\": \"2026-05-01T10:00:00\"}");
    fikir("b", "{\"baslik\": \"B\", \"degisme\": \"2026-05-01T10:00:00\"}");
    fikir("c", "{\"baslik\": \"C\", \"degisme\": \"2026-06-01T10:00:00\"}");
    fikir("d", "{\"baslik\": \"D\"}");
    fikir("e", "{\"baslik\": \"E\", \"degisme\": 5, \"asama\": \"yok\"}");
    fikir("f", "{\"baslik\": \"F\", \"degisme\": null}");
    fikir("dizi", "[1, 2]");
    fikir("bom", "\xEF\xBB\xBF{\"baslik\": \"x\"}");
    fikir("utf", "{\"baslik\": \"\xFF\"}");
    fikir("json", "{\"baslik\": ");
    QDir().mkpath(k.dosya("bos-klasor"));
    QDir().mkpath(k.dosya("klasor-dosyasi/fikir.json"));
    // A pipe named like the idea file never holds the scan up.
#ifndef Q_OS_WIN
    QDir().mkpath(k.dosya("boru"));
    ASSERT_EQ(::mkfifo(k.dosya("boru/fikir.json").toLocal8Bit().constData(), 0600), 0);
#endif
    sinama::yaz(k.dosya("duz.txt"), "x");

    Defter df(k.yol());
    QStringList sira;
    for (const auto& f : df.fikirler()) sira << f.kimlik;
    EXPECT_EQ(sira, QStringList({"c", "b", "a", "f", "e", "d"}));
    ASSERT_EQ(df.bozuklar.size(), 4);
    QStringList bozuk_adlar;
    for (const auto& [yol, mesaj] : df.bozuklar) {
        EXPECT_TRUE(yol.endsWith(QDir::separator() + QStringLiteral("fikir.json"))) << yol.toStdString();
        bozuk_adlar << QFileInfo(yol).dir().dirName();
        EXPECT_FALSE(mesaj.isEmpty());
    }
    bozuk_adlar.sort();
    EXPECT_EQ(bozuk_adlar, QStringList({"bom", "dizi", "json", "utf"}));
    for (const auto& [yol, mesaj] : df.bozuklar) {
        if (yol.contains("dizi")) {
            EXPECT_EQ(mesaj, "nesne değil");
        }
    }

    // A look-up reads that idea's own file alone: `bozuklar` then tells of it only.
    EXPECT_TRUE(df.getir("c"));
    EXPECT_TRUE(df.bozuklar.isEmpty());
    EXPECT_FALSE(df.getir("C"));
    EXPECT_FALSE(df.getir("dizi"));
    ASSERT_EQ(df.bozuklar.size(), 1);
    EXPECT_EQ(QFileInfo(df.bozuklar[0].first).dir().dirName(), "dizi");
    EXPECT_EQ(df.bozuklar[0].second, "nesne değil");
    // Nothing the listing would not give: no folder, no pipe, no path of several names.
    sinama::yaz(k.dosya("fikir.json"), "{\"baslik\": \"kök\"}");
    QDir().mkpath(k.dosya("ic/alt"));
    sinama::yaz(k.dosya("ic/alt/fikir.json"), "{\"baslik\": \"alt\"}");
    for (const QString& ad : QStringList{"", ".", "..", "bos-klasor", "klasor-dosyasi", "boru", "duz.txt", "ic/alt",
                                         "ic/alt/", "./c", "c/", "../" + QFileInfo(k.yol()).fileName() + "/c"}) {
        EXPECT_FALSE(df.getir(ad)) << ad.toStdString();
        EXPECT_TRUE(df.bozuklar.isEmpty()) << ad.toStdString();
    }

    // A missing root, or a plain file as root: nothing, and no error.
    Defter yok(k.dosya("yok"));
    EXPECT_TRUE(yok.fikirler().isEmpty());
    EXPECT_TRUE(yok.bozuklar.isEmpty());
    Defter duz(k.dosya("duz.txt"));
    EXPECT_TRUE(duz.fikirler().isEmpty());
}

TEST(Defter, OkunamayanFikrinMesajiIceriginiAlintilamaz)
{
    // An idea file cut off inside its note: the scan's reason names where, never the note.
    sinama::GeciciKlasor k;
    sinama::yaz(k.dosya("yarim/fikir.json"),
                "{\n \"bicim\": 1,\n \"baslik\": \"Kapak\",\n \"anlatim\": \"Gizli tarif: "
                "iki ölçü un, bir ölçü su");
    sinama::yaz(k.dosya("kelime/fikir.json"), "{\"baslik\": KapakİçinGizliAd}");
    Defter df(k.yol());
    EXPECT_TRUE(df.fikirler().isEmpty());
    ASSERT_EQ(df.bozuklar.size(), 2);
    for (const auto& [yol, neden] : df.bozuklar) {
        EXPECT_TRUE(neden.startsWith("Geçersiz JSON: parse error at line ")) << neden.toStdString();
        EXPECT_FALSE(neden.contains("Gizli") || neden.contains("Kapak") || neden.contains("ölçü"))
            << neden.toStdString();
    }
}

TEST(Defter, Arama)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    Fikir masa = df.yeni("Katlanır masa", "AHŞAP, balkon için");
    masa.etiketleri_ayarla(QStringLiteral("mobilya"));
    masa.cevap_ayarla("kim", "KÜÇÜK işletmeler");
    df.kaydet(masa);
    df.yeni("Çay ocağı");
    auto kimlikler = [](const QList<Fikir>& l) {
        QStringList s;
        for (const auto& f : l) s << f.kimlik;
        return s;
    };
    EXPECT_EQ(kimlikler(df.ara("ahsap MASA")), QStringList({masa.kimlik}));
    EXPECT_EQ(kimlikler(df.ara("kucuk isletme")), QStringList({masa.kimlik}));
    EXPECT_EQ(kimlikler(df.ara("mobilya")), QStringList({masa.kimlik}));
    EXPECT_EQ(df.ara("").size(), 2);
    EXPECT_EQ(df.ara("   ").size(), 2);
    EXPECT_EQ(kimlikler(df.ara("   ")), kimlikler(df.fikirler()));
    EXPECT_TRUE(df.ara("yok-böyle").isEmpty());
}

TEST(Defter, VarsayilanKok)
{
    sinama::GeciciKlasor k;
    {
        sinama::OrtamDegiskeni ortam("VQ_KIRESTA_DEFTER", k.yol().toUtf8());
        EXPECT_EQ(Defter().kok, k.yol());
        EXPECT_EQ(Defter(QString()).kok, k.yol());
    }
    sinama::OrtamDegiskeni bos("VQ_KIRESTA_DEFTER", QByteArray());
    sinama::OrtamDegiskeni ev("HOME", k.yol().toUtf8());
    sinama::OrtamDegiskeni profil("USERPROFILE", k.yol().toUtf8());
#ifdef Q_OS_WIN
    // The Documents known folder, wherever the user or the system put it; never the profile's.
    const QString belgeler = kr::dosya::qyol(kr::platform::belgeler_klasoru());
    ASSERT_FALSE(belgeler.isEmpty());
    EXPECT_FALSE(belgeler.startsWith(QDir::toNativeSeparators(k.yol())));
#else
    const QString belgeler = QDir(k.yol()).filePath("Documents");
#endif
    EXPECT_EQ(Defter().kok, QDir::toNativeSeparators(QDir(belgeler).filePath("VELMORA/Fikir Defteri")));
}

// --- sub-folders and sketches ----------------------------------------------------------------

TEST(Defter, AltKlasorlerVeDosyaSayisi)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    const Fikir f = df.yeni("Masa");
    for (const char* ad : {"eskizler", "", "Devir", "çay", "a b", "a.b", "a/b", "a\\b", "x\n", ".."})
        EXPECT_TRUE(sinama::hata_mesaji([&] {
                        df.alt_klasor(f, QString::fromUtf8(ad));
                    }).startsWith("Geçersiz alt klasör adı: '"))
            << ad;
    EXPECT_EQ(sinama::hata_mesaji([&] { df.alt_klasor(f, ""); }), "Geçersiz alt klasör adı: ''");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.alt_klasor(f, "x\n"); }), "Geçersiz alt klasör adı: 'x\\u000a'");
    for (const char* ad : {"belgeler", "devir", "belvani", "x_1-2"}) EXPECT_NO_THROW(df.alt_klasor(f, ad));

    const QString yol = df.alt_klasor(f, "belvani");
    EXPECT_FALSE(QFileInfo::exists(yol));
    EXPECT_EQ(df.dosya_sayisi(f, "belvani"), std::nullopt);
    EXPECT_EQ(df.alt_klasor(f, "belvani", true), yol);
    EXPECT_NO_THROW(df.alt_klasor(f, "belvani", true));
    EXPECT_EQ(df.dosya_sayisi(f, "belvani"), 0);
    sinama::yaz(yol + "/a.txt", "1");
    sinama::yaz(yol + "/b.txt", "2");
    for (const char* ad : {"ic/1", "ic/2", "ic/3"}) sinama::yaz(yol + "/" + ad, "x");
    QDir().mkpath(yol + "/bos/daha-bos");
    // A link to a folder is not followed (where no link can be made, the count is the same).
    (void)sinama::baglanti(yol + "/ic", yol + "/baglanti");
    EXPECT_EQ(df.dosya_sayisi(f, "belvani"), 5);
    sinama::yaz(f.klasor + "/devir", "düz dosya");
    EXPECT_EQ(df.dosya_sayisi(f, "devir"), std::nullopt);
    EXPECT_THROW(df.alt_klasor(f, "devir", true), kr::DosyaHatasi);
}

TEST(Defter, EskizNumaralari)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    Fikir f = df.yeni("Masa");
    EXPECT_EQ(df._eskiz_adi(f, ".png"), "eskizler/001.png");

    auto kayitlar = [&](std::initializer_list<const char*> dosyalar) {
        Deger l = Deger::array();
        for (const char* d : dosyalar) l.push_back(Deger{{"dosya", d}, {"ad", "a"}, {"eklendi", "t"}});
        f.veri["eskizler"] = l;
    };
    kayitlar({"eskizler/001.png", "eskizler/002.png"});
    EXPECT_EQ(df._eskiz_adi(f, ".png"), "eskizler/003.png");
    kayitlar({"eskizler/001.png", "eskizler/003.jpg"});
    EXPECT_EQ(df._eskiz_adi(f, ".png"), "eskizler/004.png");
    kayitlar({"eskizler/001.png", "eskizler/002.png"});
    sinama::yaz(f.klasor + "/eskizler/003.png", "elle konmuş");
    EXPECT_EQ(df._eskiz_adi(f, ".png"), "eskizler/004.png");
    EXPECT_EQ(df._eskiz_adi(f, ".jpg"), "eskizler/003.jpg");
    Deger cok = Deger::array();
    for (int i = 1; i <= 999; ++i)
        cok.push_back(
            Deger{{"dosya", QStringLiteral("eskizler/%1.png").arg(i, 3, 10, QLatin1Char('0')).toStdString()}});
    f.veri["eskizler"] = cok;
    EXPECT_EQ(df._eskiz_adi(f, ".png"), "eskizler/1000.png");
    f.veri["eskizler"] = Deger::array({Deger{{"ad", "dosyasız"}}});
    EXPECT_THROW(df._eskiz_adi(f, ".png"), kr::AnahtarHatasi);

    // The sketch folder comes back when the user removed it.
    f.veri["eskizler"] = Deger::array();
    QDir(f.klasor + "/eskizler").removeRecursively();
    EXPECT_EQ(df._eskiz_adi(f, ".gif"), "eskizler/001.gif");
    EXPECT_TRUE(QFileInfo(f.klasor + "/eskizler").isDir());
}

TEST(Defter, EskizEkleKopyalarHicbirSeyinUstuneYazmaz)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol() + "/defter");
    Fikir f = df.yeni("Masa");
    const QString kaynak = k.dosya("Foto.JPEG");
    QImage resim(4, 3, QImage::Format_RGB32);
    resim.fill(Qt::red);
    ASSERT_TRUE(resim.save(kaynak, "JPEG"));
    const QDateTime eski = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9));
    {
        QFile d(kaynak);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        ASSERT_TRUE(d.setFileTime(eski, QFileDevice::FileModificationTime));
    }
    const QByteArray kaynak_bayt = sinama::oku(kaynak);

    // Someone else's file already at 001.jpg stays untouched.
    sinama::yaz(f.klasor + "/eskizler/001.jpg", "kardeş programın dosyası");
    const Deger kayit = df.eskiz_ekle(f, kaynak);
    EXPECT_EQ(kayit["dosya"], Deger("eskizler/002.jpg"));
    EXPECT_EQ(kayit["ad"], Deger("Foto.JPEG"));
    EXPECT_EQ(sinama::oku(f.klasor + "/eskizler/001.jpg"), QByteArray("kardeş programın dosyası"));
    EXPECT_EQ(sinama::oku(f.klasor + "/eskizler/002.jpg"), kaynak_bayt);
    EXPECT_EQ(QFileInfo(f.klasor + "/eskizler/002.jpg").lastModified(), eski);
    EXPECT_EQ(QFileInfo(kaynak).lastModified(), eski);
    EXPECT_EQ(sinama::oku(kaynak), kaynak_bayt);
    EXPECT_EQ(df.getir(f.kimlik)->eskizler().size(), 1u);

    sinama::yaz(k.dosya("Plan.PNG"), "png değil ama uzantısı doğru");
    EXPECT_EQ(df.eskiz_ekle(f, k.dosya("Plan.PNG"))["dosya"], Deger("eskizler/003.png"));

    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("notlar.txt")); }), "Resim dosyası değil: notlar.txt");
    sinama::yaz(k.dosya("notlar.txt"), "x");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("notlar.txt")); }), "Resim dosyası değil: notlar.txt");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya(".png")); }), "Resim dosyası değil: .png");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("yok.png")); }),
              "Dosya bulunamadı: " + k.dosya("yok.png"));
    QDir().mkpath(k.dosya("klasor.png"));
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("klasor.png")); }),
              "Dosya bulunamadı: " + k.dosya("klasor.png"));
}

TEST(Defter, EskizEkleNormalOlmayanVeDevKaynagiAlmaz)
{
    sinama::GeciciKlasor k;
    Defter df(k.dosya("defter"));
    Fikir f = df.yeni("Masa");
    const QByteArray kayit_once = sinama::oku(f.klasor + "/fikir.json");
    const auto eskiz_yok = [&] {
        return QDir(f.klasor + "/eskizler")
                   .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
               f.eskizler().empty() && sinama::oku(f.klasor + "/fikir.json") == kayit_once;
    };
    // Above the pictures' limit by its stated size (a sparse file copies in no time and
    // would fill the disk): refused before anything is copied.
    const QString dev = k.dosya("x.png");
    ASSERT_TRUE(sinama::seyrek_dosya(dev, kr::dosya::EN_BUYUK_RESIM + 1));
    // Asserted: without the limit the terabyte below would fill the disk.
    ASSERT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, dev); }),
              "Resim dosyası çok büyük (en çok 64 MB): '" + dev + "'");
    ASSERT_TRUE(eskiz_yok());
    if (sinama::seyrek_dosya(k.dosya("tb.png"), qint64(1) << 40)) {
        EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("tb.png")); }),
                  "Resim dosyası çok büyük (en çok 64 MB): '" + k.dosya("tb.png") + "'");
        EXPECT_TRUE(eskiz_yok());
    }
    // A pipe (or a device through a link) named like a picture is no file to copy, and
    // adding it never waits on it.
    const QString boru = k.dosya("boru.png");
    if (!sinama::boru(boru)) GTEST_SKIP() << "bu sistemde adlı boru yok";
    EXPECT_TRUE(sinama::boruda_takilmaz(
        boru, [&] { EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, boru); }), "Dosya bulunamadı: " + boru); }));
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link("/dev/zero", k.dosya("sifir.png")));
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle(f, k.dosya("sifir.png")); }),
              "Dosya bulunamadı: " + k.dosya("sifir.png"));
#endif
    EXPECT_TRUE(eskiz_yok());
}

TEST(Defter, EskizEkleVeri)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    Fikir f = df.yeni("Masa");
    EXPECT_EQ(df.eskiz_ekle_veri(f, "resim olmayan baytlar", "PNG")["dosya"], Deger("eskizler/001.png"));
    const Deger j = df.eskiz_ekle_veri(f, "x", ".JPEG", "Ekran");
    EXPECT_EQ(j["dosya"], Deger("eskizler/002.jpeg"));
    EXPECT_EQ(j["ad"], Deger("Ekran"));
    EXPECT_EQ(df.eskiz_ekle_veri(f, "x")["ad"], Deger("pano"));
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle_veri(f, ""); }), "Geçersiz resim verisi.");
    EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle_veri(f, "x", ".txt"); }), "Geçersiz resim verisi.");
    // A pasted picture above the sketches' 64 MB is refused, writing nothing; at it, it is taken.
    {
        Fikir g = df.yeni("Büyük");
        const QByteArray sinirda(kr::dosya::EN_BUYUK_RESIM, 'p');
        EXPECT_EQ(sinama::hata_mesaji([&] { df.eskiz_ekle_veri(g, sinirda + 'p'); }),
                  "Panodaki resim çok büyük (en çok 64 MB).");
        EXPECT_EQ(g.eskizler().size(), 0u);
        EXPECT_TRUE(QDir(g.klasor + "/eskizler").isEmpty());
        EXPECT_EQ(df.eskiz_ekle_veri(g, sinirda)["dosya"], Deger("eskizler/001.png"));
        EXPECT_EQ(QFileInfo(g.klasor + "/eskizler/001.png").size(), kr::dosya::EN_BUYUK_RESIM);
    }
    // A dangling link where the next sketch would go is never written through.
    BAGLANTI_YOKSA_ATLA(k.dosya("hedef"), f.klasor + "/eskizler/004.png");
    EXPECT_EQ(df.eskiz_ekle_veri(f, "y")["dosya"], Deger("eskizler/005.png"));
    EXPECT_FALSE(QFileInfo::exists(k.dosya("hedef")));
    EXPECT_EQ(sinama::oku(f.klasor + "/eskizler/001.png"), QByteArray("resim olmayan baytlar"));
    EXPECT_EQ(df.getir(f.kimlik)->eskizler().size(), 4u);
}

TEST(Defter, KaydedilemeyenEskizKaydiBellekteKalir)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    Fikir f = df.yeni("Masa");
    const QByteArray once = sinama::oku(f.klasor + "/fikir.json");
    // The sketch's save alone fails: a held lock keeps it from the file.
    const auto baska = sinama::defteri_kilitle(df.kok);
    EXPECT_THROW(df.eskiz_ekle_veri(f, "x"), kr::DosyaHatasi);
    EXPECT_TRUE(QFileInfo::exists(f.klasor + "/eskizler/001.png"));
    EXPECT_EQ(f.eskizler().size(), 1u);
    EXPECT_EQ(sinama::oku(f.klasor + "/fikir.json"), once);
}

TEST(Birlestir, UcKayittanBirlestirme)
{
    // (what this program read, what it holds now, what the file holds now) -> what is written.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> tablo[] = {
        {"başkasının üyesi ve başlığı kalır", R"({"baslik": "A", "anlatim": "n"})",
         R"({"baslik": "A", "anlatim": "yeni"})",
         R"({"baslik": "B", "anlatim": "n", "kardes": {"x": 1}, "etiketler": ["raf"]})",
         R"({"baslik": "B", "anlatim": "yeni", "kardes": {"x": 1}, "etiketler": ["raf"]})"},
        {"aynı üye: benimki", R"({"baslik": "A"})", R"({"baslik": "Benim"})", R"({"baslik": "Onun"})",
         R"({"baslik": "Benim"})"},
        {"ayrı cevaplar ikisi de", R"({"ihtiyac": {"a": "1", "b": "1"}})", R"({"ihtiyac": {"a": "2", "b": "1"}})",
         R"({"ihtiyac": {"a": "1", "b": "3"}})", R"({"ihtiyac": {"a": "2", "b": "3"}})"},
        {"ikisi de ilk cevabı ekler", R"({})", R"({"ihtiyac": {"a": "1"}})", R"({"ihtiyac": {"b": "2"}})",
         R"({"ihtiyac": {"b": "2", "a": "1"}})"},
        {"silinen cevap silinir, değiştirilse de", R"({"ihtiyac": {"a": "1", "b": "1"}})", R"({"ihtiyac": {"b": "1"}})",
         R"({"ihtiyac": {"a": "onun", "b": "1"}})", R"({"ihtiyac": {"b": "1"}})"},
        {"sayı ve birim ayrı ayrı", R"({"sayilar": {"boy": {"deger": 80, "birim": "cm"}}})",
         R"({"sayilar": {"boy": {"deger": 90, "birim": "cm"}}})",
         R"({"sayilar": {"boy": {"deger": 80, "birim": "mm"}}})",
         R"({"sayilar": {"boy": {"deger": 90, "birim": "mm"}}})"},
        {"işaretler ikisi de", R"({"hazirlik": {}})", R"({"hazirlik": {"m1": "2026-12-01"}})",
         R"({"hazirlik": {"m2": "2026-12-02"}})", R"({"hazirlik": {"m2": "2026-12-02", "m1": "2026-12-01"}})"},
        {"eskizler eklenir", R"({"eskizler": [{"dosya": "eskizler/001.png"}]})",
         R"({"eskizler": [{"dosya": "eskizler/001.png"}, {"dosya": "eskizler/002.png"}]})",
         R"({"eskizler": [{"dosya": "eskizler/001.png"}, {"dosya": "eskizler/003.png"}]})",
         R"({"eskizler": [{"dosya": "eskizler/001.png"}, {"dosya": "eskizler/003.png"}, {"dosya": "eskizler/002.png"}]})"},
        {"dokunulmayan silinen üye silinmiş kalır", R"({"baslik": "A", "asama": 2})", R"({"baslik": "B", "asama": 2})",
         R"({"baslik": "A"})", R"({"baslik": "B"})"},
        {"hiçbir değişiklik yok: dosyadaki", R"({"asama": 2, "anlatim": "n"})", R"({"asama": 2.0, "anlatim": "n"})",
         R"({"asama": 5, "anlatim": "onun", "x": null})", R"({"asama": 5, "anlatim": "onun", "x": null})"},
    };
    for (const auto& [ad, okunan, benim, dosyadaki, beklenen] : tablo) {
        const Deger sonuc =
            kr::defter::birlestir(kr::json::coz(okunan), kr::json::coz(benim), kr::json::coz(dosyadaki));
        EXPECT_TRUE(kr::json::ayni(sonuc, kr::json::coz(beklenen))) << ad << ": " << sonuc.dump();
    }
}

namespace eski {

// The merge and the comparison as they were first written, looking every member up with the
// object's own linear search: the reference the linear ones are held to.
std::optional<std::string> tam_rakamlar(const Deger& d)
{
    if (kr::json::buyuk_tamsayi_mi(d)) return kr::json::buyuk_tamsayi_rakamlari(d);
    if (d.is_number_unsigned()) return std::to_string(d.get<std::uint64_t>());
    if (d.is_number_integer()) return std::to_string(d.get<std::int64_t>());
    const double v = d.get<double>();
    if (std::isfinite(v) && std::trunc(v) == v) return kr::json::tamsayi_rakamlari(v);
    return std::nullopt;
}

bool esit(const Deger& a, const Deger& b)
{
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto k = b.find(it.key());
            if (k == b.end() || !esit(it.value(), *k)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!esit(a[i], b[i])) return false;
        return true;
    }
    const auto sayi_mi = [](const Deger& d) { return d.is_number() || kr::json::buyuk_tamsayi_mi(d); };
    if (sayi_mi(a) && sayi_mi(b)) {
        const auto ta = tam_rakamlar(a), tb = tam_rakamlar(b);
        if (ta && tb) return *ta == *tb;
        if (ta || tb) return false;
        return a.get<double>() == b.get<double>();
    }
    return a == b;
}

bool esit(const Deger* a, const Deger* b)
{
    return !a || !b ? a == b : esit(*a, *b);
}

std::optional<Deger> birlestir_(const Deger* okunan, const Deger* benim, const Deger* dosyadaki, bool eskiz_listesi)
{
    if (esit(okunan, benim)) return dosyadaki ? std::optional<Deger>(*dosyadaki) : std::nullopt;
    if (eskiz_listesi && benim && benim->is_array() && dosyadaki && dosyadaki->is_array()) {
        Deger liste = *dosyadaki;
        const auto icinde = [](const Deger& l, const Deger& k) {
            return std::any_of(l.begin(), l.end(), [&](const Deger& e) { return esit(e, k); });
        };
        for (const Deger& k : *benim)
            if (!(okunan && okunan->is_array() && icinde(*okunan, k)) && !icinde(liste, k)) liste.push_back(k);
        return liste;
    }
    if (benim && benim->is_object() && dosyadaki && dosyadaki->is_object() && (!okunan || okunan->is_object())) {
        static const Deger bos = Deger::object();
        const Deger& o = okunan ? *okunan : bos;
        Deger s = Deger::object();
        for (auto it = dosyadaki->begin(); it != dosyadaki->end(); ++it)
            if (auto d = birlestir_(kr::json::uye(o, it.key()), kr::json::uye(*benim, it.key()), &it.value(), false))
                s[it.key()] = std::move(*d);
        for (auto it = benim->begin(); it != benim->end(); ++it)
            if (!dosyadaki->contains(it.key()))
                if (auto d = birlestir_(kr::json::uye(o, it.key()), &it.value(), nullptr, false))
                    s[it.key()] = std::move(*d);
        return s;
    }
    return benim ? std::optional<Deger>(*benim) : std::nullopt;
}

Deger birlestir(const Deger& okunan, const Deger& benim, const Deger& dosyadaki)
{
    if (!okunan.is_object() || !benim.is_object() || !dosyadaki.is_object()) return benim;
    Deger s = Deger::object();
    auto ekle = [&](const std::string& ad, const Deger* d) {
        if (auto v = birlestir_(kr::json::uye(okunan, ad), kr::json::uye(benim, ad), d, ad == "eskizler"))
            s[ad] = std::move(*v);
    };
    for (auto it = dosyadaki.begin(); it != dosyadaki.end(); ++it) ekle(it.key(), &it.value());
    for (auto it = benim.begin(); it != benim.end(); ++it)
        if (!dosyadaki.contains(it.key())) ekle(it.key(), nullptr);
    return s;
}

// Records drawn at random from a few keys and values, so that members meet, move, vanish and
// come back, numbers change kind (1, 1u, 1.0) and sketch lists share records.
class Zar {
public:
    explicit Zar(std::uint64_t tohum) : durum_(tohum * 0x9E3779B97F4A7C15ull + 7) {}
    unsigned sayi(unsigned n)
    {
        durum_ ^= durum_ << 13;
        durum_ ^= durum_ >> 7;
        durum_ ^= durum_ << 17;
        return static_cast<unsigned>(durum_ % n);
    }

    Deger deger(int derinlik)
    {
        switch (sayi(derinlik > 0 ? 9 : 6)) {
            case 0:
                return Deger(static_cast<int>(sayi(3)));
            case 1:
                return Deger(static_cast<unsigned>(sayi(3)));
            case 2:
                return Deger(static_cast<double>(sayi(3)));
            case 3:
                return Deger(sayi(2) ? "a" : "b");
            case 4:
                return Deger(nullptr);
            case 5:
                return Deger(sayi(4) == 0 ? 0.5 : 1.5);
            case 6:
            case 7:
                return nesne(derinlik - 1, 1 + sayi(sayi(4) == 0 ? 40 : 5));
            default:
                return eskizler();
        }
    }
    Deger nesne(int derinlik, unsigned adet)
    {
        Deger d = Deger::object();
        for (unsigned i = 0; i < adet; ++i) d["k" + std::to_string(sayi(adet + 3))] = deger(derinlik);
        return d;
    }
    Deger eskiz()
    {
        Deger k = Deger::object();
        k["dosya"] = "eskizler/00" + std::to_string(sayi(4)) + ".png";
        if (sayi(2)) k["ad"] = sayi(2) ? "pano" : "resim";
        return k;
    }
    Deger eskizler()
    {
        Deger l = Deger::array();
        for (unsigned i = sayi(5); i > 0; --i) l.push_back(eskiz());
        return l;
    }
    // A copy of `d` with some of its members changed, removed, added or moved to the end.
    Deger degistir(const Deger& d, int derinlik)
    {
        if (d.is_array() && sayi(3) == 0) {
            Deger l = d;
            l.push_back(eskiz());
            return l;
        }
        if (!d.is_object()) return sayi(4) == 0 ? deger(derinlik) : d;
        Deger s = Deger::object();
        std::vector<std::pair<std::string, Deger>> sona;
        for (auto it = d.begin(); it != d.end(); ++it) {
            switch (sayi(8)) {
                case 0:
                    break;  // removed
                case 1:
                    sona.emplace_back(it.key(), it.value());
                    break;
                case 2:
                case 3:
                    s[it.key()] = degistir(it.value(), derinlik - 1);
                    break;
                default:
                    s[it.key()] = it.value();
            }
        }
        for (auto& [k, v] : sona) s[k] = std::move(v);
        for (unsigned i = sayi(3); i > 0; --i) s["k" + std::to_string(sayi(12))] = deger(derinlik - 1);
        if (sayi(3) == 0) s["eskizler"] = eskizler();
        return s;
    }

private:
    std::uint64_t durum_;
};

}  // namespace eski

TEST(Birlestir, SiraVeKenarDurumlari)
{
    // (what this program read, what it holds now, what the file holds now) -> what is written,
    // member order and number kinds included.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> tablo[] = {
        {"yalnız sırası değişen: dosyadaki", R"({"ihtiyac": {"a": "1", "b": "2"}})",
         R"({"ihtiyac": {"b": "2", "a": "1"}})", R"({"ihtiyac": {"a": "1", "b": "3", "c": "4"}})",
         R"({"ihtiyac": {"a": "1", "b": "3", "c": "4"}})"},
        {"1 ile 1.0 değişiklik değil", R"({"sayilar": {"boy": {"deger": 1, "birim": null}}})",
         R"({"sayilar": {"boy": {"deger": 1.0, "birim": null}}})",
         R"({"sayilar": {"boy": {"deger": 2, "birim": "cm"}}})",
         R"({"sayilar": {"boy": {"deger": 2, "birim": "cm"}}})"},
        {"iç içe: onunki kalır, benimki yazılır", R"({"kardes": {"ayar": {"x": 1, "y": 1}}})",
         R"({"kardes": {"ayar": {"x": 2, "y": 1}}})", R"({"kardes": {"ayar": {"y": 5, "x": 1, "z": 0}, "surum": 3}})",
         R"({"kardes": {"ayar": {"y": 5, "x": 2, "z": 0}, "surum": 3}})"},
        {"bir yanda nesne, öbür yanda değil: benimki", R"({"kardes": {"x": 1}})", R"({"kardes": {"x": 2}})",
         R"({"kardes": [1]})", R"({"kardes": {"x": 2}})"},
        {"sıra: dosyanınki, sonra yalnız bende olanlar", R"({"a": 1})", R"({"n1": 1, "a": 2, "n2": 2})",
         R"({"z": 0, "a": 1})", R"({"z": 0, "a": 2, "n1": 1, "n2": 2})"},
        {"dosyadan silinen, bende dokunulmamış: silinmiş kalır", R"({"x": 1})", R"({"x": 1.0})", R"({})", R"({})"},
        {"yalnız bende, yeni", R"({})", R"({"x": 1})", R"({})", R"({"x": 1})"},
        {"yalnız dosyada", R"({})", R"({})", R"({"x": 1})", R"({"x": 1})"},
        {"eskiz iki kez eklenmiş: bir kez", R"({"eskizler": [{"dosya": "a"}]})",
         R"({"eskizler": [{"dosya": "a"}, {"dosya": "b"}, {"dosya": "b"}]})",
         R"({"eskizler": [{"dosya": "a"}, {"dosya": "c"}]})",
         R"({"eskizler": [{"dosya": "a"}, {"dosya": "c"}, {"dosya": "b"}]})"},
        {"dosyada da olan eskiz, üyeleri başka sırada: eklenmez", R"({"eskizler": []})",
         R"({"eskizler": [{"dosya": "b", "ad": "pano"}]})", R"({"eskizler": [{"ad": "pano", "dosya": "b"}]})",
         R"({"eskizler": [{"ad": "pano", "dosya": "b"}]})"},
        {"dosyada iki kez olan eskiz iki kez kalır", R"({"eskizler": [{"dosya": "a"}]})",
         R"({"eskizler": [{"dosya": "a"}, {"dosya": "b"}]})", R"({"eskizler": [{"dosya": "a"}, {"dosya": "a"}]})",
         R"({"eskizler": [{"dosya": "a"}, {"dosya": "a"}, {"dosya": "b"}]})"},
        {"iç içe eskizler listesi sıradan bir dizi", R"({"kardes": {"eskizler": [1]}})",
         R"({"kardes": {"eskizler": [1, 2]}})", R"({"kardes": {"eskizler": [1, 3]}})",
         R"({"kardes": {"eskizler": [1, 2]}})"},
    };
    for (const auto& [ad, okunan, benim, dosyadaki, beklenen] : tablo) {
        const Deger sonuc =
            kr::defter::birlestir(kr::json::coz(okunan), kr::json::coz(benim), kr::json::coz(dosyadaki));
        EXPECT_TRUE(kr::json::ayni(sonuc, kr::json::coz(beklenen))) << ad << ": " << sonuc.dump();
    }
}

TEST(Birlestir, IlkYazilanlaAyniSonuc)
{
    // The merge and the comparison give exactly what the first ones gave (the same members, in
    // the same order, with the same kinds of numbers) on records drawn at random.
    for (std::uint64_t tohum = 1; tohum <= 1000; ++tohum) {
        eski::Zar zar(tohum);
        Deger okunan = zar.nesne(3, 1 + zar.sayi(zar.sayi(3) == 0 ? 60 : 8));
        if (zar.sayi(2)) okunan["eskizler"] = zar.eskizler();
        const Deger benim = zar.degistir(okunan, 3);
        const Deger dosyadaki = zar.sayi(5) == 0 ? okunan : zar.degistir(okunan, 3);
        const Deger sonuc = birlestir(okunan, benim, dosyadaki);
        const Deger beklenen = eski::birlestir(okunan, benim, dosyadaki);
        ASSERT_TRUE(kr::json::ayni(sonuc, beklenen))
            << "tohum " << tohum << "\nokunan " << okunan.dump() << "\nbenim " << benim.dump() << "\ndosyadaki "
            << dosyadaki.dump() << "\nsonuç " << sonuc.dump() << "\nbeklenen " << beklenen.dump();
        const Deger* const uclu[] = {&okunan, &benim, &dosyadaki, &sonuc};
        for (const Deger* a : uclu)
            for (const Deger* b : uclu) {
                ASSERT_EQ(kr::json::esit(*a, *b), eski::esit(*a, *b)) << "tohum " << tohum;
                if (eski::esit(*a, *b)) {
                    ASSERT_EQ(kr::json::esit_ozeti(*a), kr::json::esit_ozeti(*b));
                }
            }
    }
}

TEST(Defter, BirlestirenKayitBaskasininYazdiklariniKorur)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    Fikir f = df.yeni("Masa");
    const Deger okunan = f.veri.deger();
    // A sibling program adds its own member, a tag and a new title while the idea is on show.
    Deger dosya = kr::json::oku(f.klasor + "/fikir.json");
    dosya["kardes_program"] = Deger::object({{"surum", 3}});
    dosya["etiketler"] = Deger::array({"depo"});
    dosya["baslik"] = "Katlanır masa";
    kr::json::yaz(f.klasor + "/fikir.json", dosya);
    // Leftovers of this program's killed writes go at once; anything else stays.
    const QString artik = f.klasor + "/fikir.json.0123456789abcdef.tmp";
    const QString baska = f.klasor + "/fikir.json.yedek.tmp";
    sinama::yaz(artik, "yarım");
    sinama::yaz(baska, "kullanıcının");

    f.anlatim_ayarla("Dört ayaklı.");
    const kr::defter::Kayit kayit = df.guncelle(f, okunan);
    EXPECT_TRUE(kayit.birlesti);
    const Deger yazilan = kr::json::oku(f.klasor + "/fikir.json");
    EXPECT_EQ(yazilan["kardes_program"]["surum"], 3);
    EXPECT_EQ(yazilan["etiketler"], Deger::array({"depo"}));
    EXPECT_EQ(yazilan["baslik"], "Katlanır masa");
    EXPECT_EQ(yazilan["anlatim"], "Dört ayaklı.");
    // The record in memory is the one written.
    EXPECT_EQ(kr::json::metin(f.veri), kr::json::metin(yazilan));
    EXPECT_FALSE(QFileInfo::exists(artik));
    EXPECT_TRUE(QFileInfo::exists(baska));

    // A file gone since the read: the record is written whole, and the caller is told why.
    ASSERT_TRUE(QFile::remove(f.klasor + "/fikir.json"));
    const Deger simdi = f.veri.deger();
    f.anlatim_ayarla("Üç ayaklı.");
    const kr::defter::Kayit ikinci = df.guncelle(f, simdi);
    EXPECT_FALSE(ikinci.birlesti);
    EXPECT_FALSE(ikinci.neden.isEmpty());
    EXPECT_EQ(kr::json::oku(f.klasor + "/fikir.json")["anlatim"], "Üç ayaklı.");
    // A folder gone: nothing is created for it.
    sinama::GeciciKlasor bos;
    Fikir yok("yok", f.veri.deger(), bos.dosya("yok"));
    EXPECT_THROW(df.guncelle(yok, simdi), kr::defter::DefterHatasi);
    EXPECT_FALSE(QFileInfo::exists(bos.dosya("yok")));
}

namespace {

// What stands in an idea's folder, entry by entry: name, kind, and a regular file's size and
// time or a link's target, so that a change to any of them shows.
QStringList klasor_durumu(const QString& klasor)
{
    namespace fs = std::filesystem;
    QStringList s;
    for (const auto& g : fs::directory_iterator(kr::dosya::fsyol(klasor))) {
        std::error_code hk;
        const fs::file_status d = g.symlink_status(hk);
        QString satir = kr::dosya::qyol(g.path().filename()) + " " + QString::number(static_cast<int>(d.type()));
        if (fs::is_symlink(d)) satir += " -> " + kr::dosya::qyol(fs::read_symlink(g.path(), hk));
        if (fs::is_regular_file(d))
            satir += QStringLiteral(" %1 %2")
                         .arg(fs::file_size(g.path(), hk))
                         .arg(static_cast<qint64>(fs::last_write_time(g.path(), hk).time_since_epoch().count()));
        s << satir;
    }
    s.sort();
    return s;
}

}  // namespace

namespace {

// A case the superuser cannot make: no permission bit stops it.
const QString SUPER_KULLANICI = QStringLiteral("izinler bu kullanıcıyı durdurmuyor (süper kullanıcı)");

}  // namespace

TEST(Defter, YalnizYokVeyaNesneOlmayanDosyaKayittanYazilir)
{
    // How the idea's file stands when the card saves. `neden`: how Kayit::neden (written whole)
    // or the error (refused) begins; `hazirla` gives why the case cannot be made here, if so.
    struct Durum {
        const char* ad;
        std::function<QString(const QString& yol)> hazirla;
        bool yazilir;
        std::function<QString(const QString& yol)> neden;
    };
    const auto adiyla = [](const char* mesaj) {
        return [mesaj](const QString& yol) { return QString(mesaj) + ": '" + QDir::toNativeSeparators(yol) + "'"; };
    };
    const auto sabit = [](const char* mesaj) { return [mesaj](const QString&) { return QString(mesaj); }; };
    const std::vector<Durum> durumlar{
        {"yok", [](const QString& yol) { return QFile::remove(yol) ? QString() : "silinemedi"; }, true,
         adiyla("Böyle bir dosya yok")},
        {"JSON değil", [](const QString& yol) { return sinama::yaz(yol, "{ \"baslik\": "), QString(); }, true,
         sabit("Geçersiz JSON")},
        {"JSON dizisi", [](const QString& yol) { return sinama::yaz(yol, "[{\"baslik\": \"Dizi\"}]"), QString(); },
         true, sabit("nesne değil")},
        {"sınırın üstünde geçerli bir nesne",
         [](const QString& yol) {
             // A sibling program's whole idea, just over the limit.
             QByteArray b = "{\"baslik\": \"Kardeşin\", \"kardes\": \"";
             b += QByteArray(kr::dosya::EN_BUYUK_VERI + 1024, 'x');
             b += "\"}";
             sinama::yaz(yol, b);
             return QString();
         },
         false, adiyla("Dosya çok büyük (en çok 16 MB)")},
        {"bir klasör",
         [](const QString& yol) {
             QFile::remove(yol);
             QDir().mkpath(yol + "/ic");
             return QString();
         },
         false, adiyla("Bir klasör, dosya değil")},
        {"boşluğa giden bağlantı",
         [](const QString& yol) {
             QFile::remove(yol);
             return sinama::baglanti(QFileInfo(yol).path() + "/olmayan.json", yol) ? QString()
                                                                                   : "bağlantı oluşturulamıyor";
         },
         false, adiyla("Normal bir dosya değil")},
#ifndef Q_OS_WIN
        {"izin vermiyor",
         [](const QString& yol) {
             QFile::setPermissions(yol, QFileDevice::WriteOwner);
             // The superuser reads it all the same.
             return QFile(yol).open(QIODevice::ReadOnly) ? SUPER_KULLANICI : QString();
         },
         false, [](const QString& yol) { return kr::dosya_hatasi(EACCES, yol).mesaj(); }},
        {"okunurken hata veriyor",
         [](const QString& yol) {
             // A regular file whose read fails: the process's own memory from offset 0.
             QFile::remove(yol);
             return QFileInfo::exists("/proc/self/mem") && QFile::link("/proc/self/mem", yol) ? QString()
                                                                                              : "/proc/self/mem yok";
         },
         false, [](const QString& yol) { return kr::dosya_hatasi(EIO, yol).mesaj(); }},
        {"adlandırılmış boru",
         [](const QString& yol) { return QFile::remove(yol) && sinama::boru(yol) ? QString() : "boru yapılamadı"; },
         false, adiyla("Normal bir dosya değil")},
        {"soket",
         [](const QString& yol) {
             QFile::remove(yol);
             const int soket = sinama::soket_bagla(yol);
             if (soket < 0) return QStringLiteral("soket bağlanamadı");
             // Closed, the socket's entry stays.
             ::close(soket);
             return QString();
         },
         false, adiyla("Normal bir dosya değil")},
#endif
    };
    // The two saves that read the file first, the card's merging save and a sketch's, with
    // what each one's record holds once written.
    struct Kaydedis {
        const char* ad;
        std::function<Kayit(const Defter&, Fikir&, const Deger&)> kaydet;
        std::function<bool(const Deger&)> yazildi;
    };
    const Kaydedis kayitlar[] = {
        {"guncelle",
         [](const Defter& df, Fikir& f, const Deger& okunan) {
             f.anlatim_ayarla("kartın notu");
             return df.guncelle(f, okunan);
         },
         [](const Deger& d) { return d["anlatim"] == "kartın notu"; }},
        {"eskiz_ekle_veri",
         [](const Defter& df, Fikir& f, const Deger&) {
             Kayit k;
             df.eskiz_ekle_veri(f, "resim", ".png", "pano", nullptr, &k);
             return k;
         },
         [](const Deger& d) { return d["eskizler"].size() == 1 && d["eskizler"][0]["ad"] == "pano"; }},
    };
    // One case with one save; why it cannot be made here, or "".
    const auto sina = [&](const Durum& d, const Kaydedis& kd) -> QString {
        sinama::GeciciKlasor k;
        Defter df(k.yol());
        Fikir f = df.yeni("Masa");
        const Deger okunan = f.veri.deger();
        const QString yol = f.klasor + "/fikir.json";
        if (QString neden = d.hazirla(yol); !neden.isEmpty()) return neden;
        const QStringList once = klasor_durumu(f.klasor);
        if (d.yazilir) {
            const Kayit sonuc = kd.kaydet(df, f, okunan);
            EXPECT_FALSE(sonuc.birlesti);
            EXPECT_TRUE(sonuc.neden.startsWith(d.neden(yol))) << sonuc.neden.toStdString();
            const Deger yazilan = kr::json::oku(yol);
            EXPECT_EQ(yazilan["baslik"], "Masa");
            EXPECT_TRUE(kd.yazildi(yazilan)) << yazilan.dump();
            return {};
        }
        try {
            (void)kd.kaydet(df, f, okunan);
            ADD_FAILURE() << "kayıt okunamayan dosyanın üstüne yazdı";
        } catch (const kr::DosyaHatasi& e) {
            EXPECT_EQ(e.mesaj(), d.neden(yol));
        }
        // Nothing in the idea's folder changed (a sketch's file goes into eskizler), and no
        // temporary file is left.
        EXPECT_EQ(klasor_durumu(f.klasor), once);
        // A file made unreadable can be removed with the folder again.
        std::error_code hk;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kr::dosya::fsyol(yol), hk)))
            QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return {};
    };
    QStringList atlanan;
    for (const auto& d : durumlar) {
        for (const Kaydedis& kd : kayitlar) {
            SCOPED_TRACE(std::string(d.ad) + " / " + kd.ad);
            const QString neden = sina(d, kd);
            if (neden.isEmpty()) continue;
            // The superuser reads any file: the case runs as a plain user.
            if (neden == SUPER_KULLANICI) {
                const std::optional<std::string> olmadi = sinama::hic_kimse_olarak({}, [&] {
                    const QString n = sina(d, kd);
                    if (!n.isEmpty()) ADD_FAILURE() << n.toStdString();
                });
                if (!olmadi) continue;
                atlanan << QString(d.ad) + ": " + neden +
                               ", 'nobody' olarak da koşmadı: " + QString::fromStdString(*olmadi);
                continue;
            }
            atlanan << QString(d.ad) + ": " + neden;
        }
    }
    if (!atlanan.isEmpty()) GTEST_SKIP() << "Bu sistemde yapılamayan durumlar: " << atlanan.join("; ").toStdString();
}

// An idea whose folder was deleted or renamed outside the program: every write of the
// notebook says so, in words a user understands and naming the folder, never a temporary
// file, and makes nothing (the folder is not made again, a renamed one gets nothing).
TEST(Defter, KlasoruGidenFikirAnlasilirHata)
{
    sinama::GeciciKlasor k;
    Defter df(k.dosya("defter"));
    const QString resim = k.dosya("r.png");
    sinama::yaz(resim, "png");
    const std::vector<std::pair<const char*, std::function<void(Fikir&)>>> yazanlar{
        {"kaydet", [&](Fikir& f) { df.kaydet(f); }},
        {"guncelle", [&](Fikir& f) { df.guncelle(f, f.veri.deger()); }},
        {"eskiz_ekle", [&](Fikir& f) { df.eskiz_ekle(f, resim); }},
        {"eskiz_ekle_veri", [&](Fikir& f) { df.eskiz_ekle_veri(f, "png", ".png", "pano"); }},
        {"alt_klasor", [&](Fikir& f) { (void)df.alt_klasor(f, "belgeler", true); }},
    };
    for (const bool silindi : {true, false}) {
        for (const auto& [ad, yaz] : yazanlar) {
            Fikir f = df.yeni(QStringLiteral("Raf ") + ad);
            const QString yeni_ad = f.klasor + "-tasindi";
            if (silindi)
                ASSERT_TRUE(QDir(f.klasor).removeRecursively());
            else
                ASSERT_TRUE(QDir().rename(f.klasor, yeni_ad));
            QString mesaj;
            try {
                yaz(f);
                ADD_FAILURE() << ad << ": yazıldı";
            } catch (const DefterHatasi& e) {
                mesaj = e.mesaj();
            }
            EXPECT_EQ(mesaj, "Fikrin klasörü bulunamadı: '" + QDir::toNativeSeparators(f.klasor) +
                                 "'. Taşınmış ya da silinmiş olabilir.")
                << ad;
            EXPECT_FALSE(QFileInfo::exists(f.klasor)) << ad;
            if (!silindi) {
                EXPECT_EQ(QDir(yeni_ad).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                          (QStringList{"eskizler", "fikir.json"}))
                    << ad;
                EXPECT_TRUE(QDir(yeni_ad + "/eskizler").isEmpty()) << ad;
            }
        }
    }
}

TEST(Defter, KilitBeklemesiSinirli)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    df.kilit_bekleme = std::chrono::milliseconds(20);
    Fikir f = df.yeni("Masa");
    const Deger okunan = f.veri.deger();
    f.anlatim_ayarla("bekleyen");
    {
        // Another writer holds the lock: the save waits its time, then fails with the reason.
        const auto baska = sinama::defteri_kilitle(df.kok);
        try {
            (void)df.guncelle(f, okunan);
            ADD_FAILURE() << "kilit beklenmedi";
        } catch (const kr::DosyaHatasi& e) {
            EXPECT_TRUE(e.mesaj().startsWith("Kilit beklenirken süre doldu")) << e.mesaj().toStdString();
        }
        EXPECT_EQ(kr::json::oku(f.klasor + "/fikir.json")["anlatim"], "");
    }
    (void)df.guncelle(f, okunan);
    EXPECT_EQ(kr::json::oku(f.klasor + "/fikir.json")["anlatim"], "bekleyen");
}

TEST(Defter, OlduruleneKilitSahibiSonrakiKaydiTutmaz)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    df.kilit_bekleme = std::chrono::milliseconds(20);
    Fikir f = df.yeni("Masa");
    QProcess sahip;
    sahip.start(KR_FIKIR_YAZICI, {"kilitle", k.yol()});
    ASSERT_TRUE(sahip.waitForReadyRead(20000)) << sahip.errorString().toStdString();
    EXPECT_TRUE(sahip.readAll().startsWith("kilitli"));
    const Deger okunan = f.veri.deger();
    f.anlatim_ayarla("sonra");
    EXPECT_THROW(df.guncelle(f, okunan), kr::DosyaHatasi);
    // The system drops the lock of a writer that dies holding it.
    sahip.kill();
    ASSERT_TRUE(sahip.waitForFinished(20000));
    (void)df.guncelle(f, okunan);
    EXPECT_EQ(kr::json::oku(f.klasor + "/fikir.json")["anlatim"], "sonra");
}

TEST(Defter, IkiSurecFarkliUyeleriYazarIkisiDeKalir)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    const Fikir f = df.yeni("Masa");
    // Both have read the idea before either saves; the lock keeps their saves apart, its wait
    // unbounded, so that a busy machine's slow save is only waited for.
    QProcess a, b;
    a.start(KR_FIKIR_YAZICI, {"cevapla", k.yol(), f.kimlik, "sorun", "raf yok", "3600000"});
    b.start(KR_FIKIR_YAZICI, {"cevapla", k.yol(), f.kimlik, "adet", "10", "3600000"});
    for (QProcess* p : {&a, &b}) {
        while (!p->canReadLine()) ASSERT_TRUE(p->waitForReadyRead(120000)) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readLine().trimmed(), "okundu");
    }
    for (QProcess* p : {&a, &b}) {
        p->write("basla\n");
        ASSERT_TRUE(p->waitForBytesWritten(20000));
        p->closeWriteChannel();
    }
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const Deger ihtiyac = kr::json::oku(f.klasor + "/fikir.json")["ihtiyac"];
    EXPECT_EQ(ihtiyac["sorun"], "raf yok");
    EXPECT_EQ(ihtiyac["adet"], "10");
}

TEST(Defter, IkiSurecArkaArkayaKaydederHicbiriDusmez)
{
    // Two running copies save one idea back to back, their waits unbounded: every save of
    // both lands, and each takes the other's into its merge. Their turns are the lock's
    // turnstile's (Kilit.BekleyenVarkenBirakipHemenIsteyenSirayaGirer); how long a run of one
    // writer's saves gets here also depends on when the other's thread is scheduled, so it is
    // reported, not judged.
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    const Fikir f = df.yeni("Masa");
    constexpr int sayi = 100;
    QProcess a, b;
    const std::tuple<QProcess*, QString, QString> yazarlar[] = {{&a, "sorun", "adet"}, {&b, "adet", "sorun"}};
    for (const auto& [p, soru, oteki] : yazarlar) {
        p->start(KR_FIKIR_YAZICI, {"kaydet", k.yol(), f.kimlik, soru, oteki, QString::number(sayi), "3600000"});
        ASSERT_TRUE(p->waitForStarted(20000)) << p->errorString().toStdString();
    }
    // Both start together.
    for (const auto& [p, soru, oteki] : yazarlar) {
        p->write("basla\n");
        ASSERT_TRUE(p->waitForBytesWritten(20000));
        p->closeWriteChannel();
    }
    for (const auto& [p, soru, oteki] : yazarlar) {
        SCOPED_TRACE(soru.toStdString());
        ASSERT_TRUE(p->waitForFinished(-1));
        EXPECT_EQ(p->exitCode(), 0);
        const QList<QByteArray> satirlar = p->readAllStandardOutput().trimmed().split('\n');
        ASSERT_FALSE(satirlar.isEmpty());
        EXPECT_EQ(satirlar.back().toStdString(), "kaydedildi " + std::to_string(sayi))
            << p->readAllStandardError().toStdString();
        // The longest run of this writer's saves while the other, started and not done, made
        // no progress.
        int sira = 0, en_uzun = 0;
        QByteArray onceki;
        for (const QByteArray& satir : satirlar.mid(0, satirlar.size() - 1)) {
            const QByteArray deger = satir.split(' ').value(1);
            sira = deger != "-" && deger.toInt() < sayi && deger == onceki ? sira + 1 : 0;
            en_uzun = std::max(en_uzun, sira);
            onceki = deger;
        }
        std::cout << "[ BİLGİ   ] " << soru.toStdString() << ": ötekinin ilerlemediği en uzun sıra " << en_uzun << "\n";
    }
    const Deger ihtiyac = kr::json::oku(f.klasor + "/fikir.json")["ihtiyac"];
    EXPECT_EQ(ihtiyac["sorun"], QString::number(sayi).toStdString());
    EXPECT_EQ(ihtiyac["adet"], QString::number(sayi).toStdString());
}

namespace {

// Whether permission bits hold for this account here: not for the superuser, who opens a
// file without any permission for writing all the same.
bool izinler_gecerli(const QString& klasor)
{
    const QString deneme = klasor + "/izin-denemesi";
    sinama::yaz(deneme, "x");
    QFile::setPermissions(deneme, QFileDevice::Permissions());
    QFile f(deneme);
    const bool acildi = f.open(QIODevice::ReadWrite);
    f.close();
    QFile::setPermissions(deneme, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(deneme);
    return !acildi;
}

}  // namespace

TEST(Defter, KullanilamayanKilitDosyasiKaydiDurdurmaz)
{
    sinama::GeciciKlasor k;
    const sinama::OrtamDegiskeni yerel("LOCALAPPDATA", k.dosya("yerel").toUtf8());
    const sinama::GeciciGunluk gunluk;
    const bool izinli = izinler_gecerli(k.yol());
    sinama::yaz(k.dosya("disari.txt"), "başka bir programın");
    // The rows this system cannot run, with why: the test ends skipped, naming them.
    QStringList atlanan;
    [[maybe_unused]] int soket = -1;
    struct Durum {
        const char* ad;
        // Puts the case in the lock file's place; false when this system cannot make it.
        std::function<bool(const QString& kilit, const QString& kok)> hazirla;
        bool yedek;  // the per-user lock stands in
        bool izin_gerekir = false;
    };
    const auto dosya_kip = [](QFileDevice::Permissions kip) {
        return [kip](const QString& kilit, const QString&) {
            sinama::yaz(kilit, "");
            return QFile::setPermissions(kilit, kip);
        };
    };
    const auto baglanti = [](const QString& hedef) {
        return [hedef](const QString& kilit, const QString&) { return sinama::baglanti(hedef, kilit); };
    };
    const Durum durumlar[] = {
        {"sıradan kilit dosyası",
         [](const QString& kilit, const QString&) {
             sinama::yaz(kilit, "");
             return true;
         },
         false},
        {"salt okunur kilit dosyası",
         dosya_kip(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther), false, true},
        {"başka bir dosyaya bağlantı", baglanti(k.dosya("disari.txt")), true},
        {"boşa bağlantı", baglanti(k.dosya("hic-yok")), true},
        {"klasör", [](const QString& kilit, const QString&) { return QDir().mkdir(kilit); }, true},
#ifndef Q_OS_WIN
        {"okunamayan kilit dosyası", dosya_kip(QFileDevice::Permissions()), true, true},
        {"dosya oluşturulamayan kök",
         [](const QString&, const QString& kok) {
             return QFile::setPermissions(kok, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true, true},
        {"/etc/passwd'e bağlantı", baglanti("/etc/passwd"), true},
        {"soket", [&soket](const QString& kilit, const QString&) { return (soket = sinama::soket_bagla(kilit)) >= 0; },
         true},
        {"adlandırılmış boru", [](const QString& kilit, const QString&) { return sinama::boru(kilit); }, true},
#endif
    };
    // One row: the case put in the lock file's place, a save, and what stands there after.
    const auto sina = [&](const Durum& d, const QString& kok) {
        Defter df(kok);
        df.kilit_bekleme = std::chrono::milliseconds(0);
        Fikir f = df.yeni("Masa");
        const QString kilit = df.kilit_yolu();
        const QString yedek = kr::kilit::yedek_kilit_yolu(kilit);
        ASSERT_TRUE(QFile::remove(kilit));
        if (!d.hazirla(kilit, kok)) {
            std::cout << "[ ATLANDI ] " << d.ad << ": bu sistemde yapılamıyor\n";
            atlanan << QString(d.ad) + ": bu sistemde yapılamıyor";
            return;
        }
        const Deger okunan = f.veri.deger();
        f.anlatim_ayarla("kaydedildi");
        EXPECT_TRUE(sinama::boruda_takilmaz(kilit, [&] { EXPECT_NO_THROW((void)df.guncelle(f, okunan)); }));
        EXPECT_EQ(kr::json::oku(f.klasor + "/fikir.json")["anlatim"], "kaydedildi");
        EXPECT_EQ(QFileInfo(yedek).isFile(), d.yedek);
        EXPECT_EQ(gunluk.say(yedek), d.yedek ? 1 : 0);
        {
            // One lock for every copy, however it spells the root: a second copy's save waits.
            const kr::kilit::Kilit tutulan(kilit, std::chrono::milliseconds(0));
            Defter ikinci(kok + "/../" + QFileInfo(kok).fileName() + "/.");
            ikinci.kilit_bekleme = std::chrono::milliseconds(0);
            EXPECT_FALSE(kr::kilit::Kilit::dene(ikinci.kilit_yolu()));
            Fikir f2 = *ikinci.getir(f.kimlik);
            const Deger okunan2 = f2.veri.deger();
            f2.anlatim_ayarla("ikinci");
            EXPECT_TRUE(sinama::hata_mesaji([&] {
                            (void)ikinci.guncelle(f2, okunan2);
                        }).startsWith("Kilit beklenirken süre doldu"));
        }
        EXPECT_EQ(gunluk.say(yedek), d.yedek ? 1 : 0);  // once per run and notebook
        // What stands in the lock file's place is left as it is.
        EXPECT_EQ(sinama::oku(k.dosya("disari.txt")), QByteArray("başka bir programın"));
        EXPECT_FALSE(QFileInfo::exists(k.dosya("hic-yok")));
        QFile::setPermissions(kok, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    int sira = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString kok = k.dosya(QStringLiteral("defter%1").arg(++sira));
        if (!d.izin_gerekir || izinli) {
            sina(d, kok);
            continue;
        }
        // The superuser opens any file whatever its permissions: the row runs as a plain
        // user, in a child that drops to 'nobody' over folders handed to it.
        if (const std::optional<std::string> neden =
                sinama::hic_kimse_olarak({k.yol(), gunluk.klasor()}, [&] { sina(d, kok); }))
            atlanan << QString(d.ad) + ": " + QString::fromStdString(*neden);
    }
#ifndef Q_OS_WIN
    if (soket >= 0) ::close(soket);
#endif
    if (!atlanan.isEmpty()) GTEST_SKIP() << "Bu sistemde yapılamayan durumlar: " << atlanan.join("; ").toStdString();
}

TEST(Defter, IlkKaydiOlmayanYeniFikirKlasoruGeriAlinir)
{
    // The first save fails (a note above the size limit); meanwhile another writer may
    // have put something into the folder just made: then it stays, with all it holds.
    struct Durum {
        const char* ad;
        std::function<bool(const QString& klasor)> araya_gir;
        bool kalir;
    };
    const Durum durumlar[] = {
        {"yalnız boş eskizler", [](const QString&) { return true; }, false},
        {"klasörde bir dosya",
         [](const QString& klasor) {
             sinama::yaz(klasor + "/not.txt", "kardeş");
             return true;
         },
         true},
        {"eskizlerde bir dosya",
         [](const QString& klasor) {
             sinama::yaz(klasor + "/eskizler/001.png", "png");
             return true;
         },
         true},
        {"eskizler bir bağlantı",
         [](const QString& klasor) {
             return QDir(klasor + "/eskizler").removeRecursively() &&
                    sinama::baglanti(QFileInfo(klasor).path() + "/../disari", klasor + "/eskizler");
         },
         true},
    };
    const QString dev_not(kr::dosya::EN_BUYUK_VERI, QLatin1Char('a'));
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        sinama::GeciciKlasor k;
        QDir().mkpath(k.dosya("disari"));
        Defter df(k.dosya("defter"));
        df.hazirla();
        df.kilit_bekleme = std::chrono::minutes(5);
        // The lock held while the new idea is made lets the other writer in before its save.
        auto kilit = sinama::defteri_kilitle(df.kok);
        QString mesaj;
        std::thread yapan([&] { mesaj = sinama::hata_mesaji([&] { df.yeni("Masa", dev_not); }); });
        // Until the save waits for the lock: from then on it holds the lock's turnstile, which
        // a look finds taken, and the folder and its sketch folder are made. The sketch folder
        // seen is not enough: the making still looks at it after creating it, and took the
        // moment between its removal and the link for a file in its way.
        bool bekliyor = false;
        for (QDeadlineTimer son(std::chrono::minutes(2)); !bekliyor && !son.hasExpired();) {
            kr::platform::DosyaKilidi bakan(kr::dosya::fsyol(kr::kilit::sira_yolu(df.kilit_yolu())));
            bekliyor = !bakan.dene();
            if (!bekliyor) std::this_thread::yield();
        }
        const QStringList adlar = QDir(df.kok).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QString klasor = bekliyor && adlar.size() == 1 ? df.kok + "/" + adlar[0] : QString();
        const bool girdi = !klasor.isEmpty() && d.araya_gir(klasor);
        kilit.reset();
        yapan.join();
        ASSERT_FALSE(klasor.isEmpty());
        if (!girdi) {
            std::cout << "[ ATLANDI ] " << d.ad << ": bu sistemde yapılamıyor\n";
            continue;
        }
        EXPECT_TRUE(mesaj.startsWith("Dosya çok büyük")) << mesaj.toStdString();
        EXPECT_EQ(QFileInfo::exists(klasor), d.kalir);
        EXPECT_FALSE(QFileInfo::exists(klasor + "/fikir.json"));
        if (d.kalir) {
            EXPECT_TRUE(QFileInfo::exists(klasor + "/eskizler"));
            EXPECT_TRUE(QFileInfo(k.dosya("disari")).isDir());
        }
    }
}

#ifndef Q_OS_WIN
TEST(Defter, TaramaDusmanDosyalardaDurmazHerBiriniDogruSayar)
{
    namespace fs = std::filesystem;
    sinama::GeciciKlasor k;
    auto fikir = [&](const QString& ad, const QByteArray& icerik) { sinama::yaz(k.dosya(ad + "/fikir.json"), icerik); };
    fikir("iyi", "{\"baslik\": \"İyi\"}");
    // Valid JSON that a double cannot hold hides nothing and is written back as it was.
    fikir("sayi", "{\"baslik\": \"Sayı\", \"olcu\": 1e400}");
    // Too big by its stated size, and a link to a pseudo-file that states 0 and never ends.
    ASSERT_TRUE(sinama::seyrek_dosya(k.dosya("dev/fikir.json"), kr::dosya::EN_BUYUK_VERI + 1));
    const bool sonsuz = QFileInfo::exists("/proc/self/pagemap");
    if (sonsuz) {
        QDir().mkpath(k.dosya("sonsuz"));
        ASSERT_TRUE(QFile::link("/proc/self/pagemap", k.dosya("sonsuz/fikir.json")));
    }
    // A NUL byte would end the input early and pass the idea before it off as the file.
    fikir("nul", QByteArray::fromStdString(std::string("{\"baslik\": \"a\"}") + '\0' + "çöp"));
    // No regular file: a link loop and a socket are skipped like a pipe, without a record.
    QDir().mkpath(k.dosya("dongu"));
    ASSERT_TRUE(QFile::link(k.dosya("dongu/fikir.json"), k.dosya("dongu/fikir.json")));
    QDir().mkpath(k.dosya("soket"));
    const int soket = sinama::soket_bagla(k.dosya("soket/fikir.json"));
    ASSERT_GE(soket, 0);
    // A folder name that is not UTF-8 cannot be listed; it is reported, not lost.
    const fs::path bozuk_ad = kr::dosya::fsyol(k.yol()) / std::string("ad\xff\xfe");
    fs::create_directory(bozuk_ad);
    std::ofstream(bozuk_ad / "fikir.json") << "{\"baslik\": \"Adı bozuk\"}";
    // The same name without an idea file is no idea at all.
    fs::create_directory(kr::dosya::fsyol(k.yol()) / std::string("bos\xff"));

    Defter df(k.yol());
    QStringList adlar;
    for (const auto& f : df.fikirler()) adlar << f.kimlik;
    adlar.sort();
    EXPECT_EQ(adlar, (QStringList{"iyi", "sayi"}));
    QMap<QString, QString> bozuklar;
    for (const auto& [yol, mesaj] : df.bozuklar) bozuklar.insert(QFileInfo(yol).dir().dirName(), mesaj);
    const QString cok_buyuk = "Dosya çok büyük (en çok 16 MB): '";
    EXPECT_EQ(bozuklar.value("dev"), cok_buyuk + k.dosya("dev/fikir.json") + "'");
    if (sonsuz) {
        EXPECT_EQ(bozuklar.value("sonsuz"), cok_buyuk + k.dosya("sonsuz/fikir.json") + "'");
    }
    EXPECT_TRUE(bozuklar.value("nul").startsWith("Geçersiz JSON: NUL baytı")) << bozuklar.value("nul").toStdString();
    const QString ad_bozuk = QString::fromUtf8("ad\xff\xfe");
    ASSERT_TRUE(bozuklar.contains(ad_bozuk)) << QStringList(bozuklar.keys()).join(", ").toStdString();
    EXPECT_EQ(bozuklar.value(ad_bozuk), "Klasör adı geçerli bir metin değil (UTF-8); klasörü yeniden adlandırın");
    EXPECT_EQ(df.bozuklar.size(), sonsuz ? 4 : 3);
    ::close(soket);

    Fikir sayi = *df.getir("sayi");
    df.kaydet(sayi);
    EXPECT_TRUE(QString::fromUtf8(sinama::oku(sayi.klasor + "/fikir.json")).contains("\n \"olcu\": 1e400\n"));
}

TEST(Defter, BaglantiOlanAltKlasorKullanilmaz)
{
    sinama::GeciciKlasor k;
    Defter df(k.dosya("defter"));
    Fikir f = df.yeni("Masa");
    sinama::yaz(k.dosya("disari/a.txt"), "dışarıdaki");
    const QStringList disarisi = QDir(k.dosya("disari")).entryList(QDir::Files);
    ASSERT_TRUE(QFile::link(k.dosya("disari"), f.klasor + "/belvani"));
    QDir(f.klasor + "/eskizler").removeRecursively();
    ASSERT_TRUE(QFile::link(k.dosya("disari"), f.klasor + "/eskizler"));

    // Reading treats such a sub-folder as absent, writing refuses it with a file error.
    EXPECT_EQ(df.dosya_sayisi(f, "belvani"), std::nullopt);
    const QString mesaj = "Bağlantı olan alt klasör kullanılmaz: '" + f.klasor + "/belvani'";
    EXPECT_EQ(sinama::hata_mesaji([&] { df.alt_klasor(f, "belvani", true); }), mesaj);
    EXPECT_THROW(df.eskiz_ekle_veri(f, "png"), kr::DosyaHatasi);
    sinama::yaz(k.dosya("foto.png"), "png");
    EXPECT_THROW(df.eskiz_ekle(f, k.dosya("foto.png")), kr::DosyaHatasi);
    EXPECT_EQ(QDir(k.dosya("disari")).entryList(QDir::Files), disarisi);
    EXPECT_TRUE(f.eskizler().empty());
}
#endif

// --- the scan against the reference scan --------------------------------------------------

namespace {

template <class Kayit>
QStringList kimlikler(const QList<Kayit>& liste)
{
    QStringList s;
    for (const auto& f : liste) s << f.kimlik;
    return s;
}

// A notebook holding every kind of entry and idea file the reader meets: unreadable ones,
// no idea files at all, JSON that simdjson reads otherwise than the reference reader, members
// of unexpected kinds, texts outside the quick fold, the fuzzer's seeds, and a few hundred
// ordinary ideas with shared change times. Returns its root.
QString karisik_defter(const sinama::GeciciKlasor& k)
{
    const QString kok = k.dosya("defter");
    int sira = 0;
    auto fikir = [&](const QByteArray& icerik, const QString& ad = {}) {
        const QString klasor = ad.isEmpty() ? QStringLiteral("f%1").arg(sira++, 3, 10, QLatin1Char('0')) : ad;
        sinama::yaz(kok + "/" + klasor + "/fikir.json", icerik);
    };
    const char* girdiler[] = {
        "[1, 2]",
        "\xEF\xBB\xBF{\"baslik\": \"x\"}",
        "{\"baslik\": \"\xFF\"}",
        "{\"baslik\": ",
        "",
        " \n",
        "5",
        "\"x\"",
        "null",
        "{}",
        "{\"baslik\": \"a\"} x",
        "{\"baslik\": \"\\ud800\"}",
        "{\"baslik\": \"A\", \"degisme\": \"2026-01-01T00:00:00\", \"degisme\": \"2026-05-05T00:00:00\"}",
        "{\"baslik\": \"eski\", \"anlatim\": \"ahşap\", \"baslik\": \"Ahşap masa\"}",
        "{\"baslik\": 5, \"degisme\": 5}",
        "{\"baslik\": {\"a\": \"ahşap\"}, \"degisme\": null}",
        "{\"baslik\": null, \"anlatim\": [\"ahsap\"], \"degisme\": {\"a\": 1}}",
        "{\"etiketler\": \"ahşap\", \"ihtiyac\": [\"masa\"]}",
        "{\"etiketler\": [1, null, \"ahşap\", {\"a\": 2}, 1e400], \"baslik\": \"Etiketli\"}",
        "{\"baslik\": \"Cevaplı\", \"ihtiyac\": {\"a\": \"masa\", \"b\": \"x\", \"a\": \"ahşap\"}}",
        "{\"baslik\": \"Sayılı cevap\", \"ihtiyac\": {\"a\": 5, \"b\": null, \"c\": \"masa\"}}",
        "{\"degisme\": \"2026-03-03T00:00:00\\u0000x\", \"baslik\": \"NUL'lü zaman\"}",
        "{\"degisme\": \"\\u0032026-03-03T00:00:00\", \"baslik\": \"Kaçışlı zaman\"}",
        "{\"baslik\": \"Sıfırlar\", \"a\": -0, \"b\": 0, \"c\": -0.0, \"d\": 0.0, \"e\": 0e5}",
        "{\"baslik\": \"Taşan\", \"a\": 1e400, \"b\": -1e-400, \"c\": 123456789012345678901234567890}",
        "{\"baslik\": \"Uçlar\", \"a\": 18446744073709551615, \"b\": -9223372036854775808, \"c\": 5e-324}",
        "{\"baslik\": \"Taşan ve bozuk\", \"a\": 1e400.5}",
        "{\"baslik\": \"x\", 1e400: 2}",
        "{\"baslik\": \"İSTANBUL’DA I\\u0307\u0307ŞIK\", \"anlatim\": \"café – 😀\\u00a0x\\u2028y\"}",
        "{\"baslik\": \"ΟΔΟΣ Straße\", \"etiketler\": [\"ǅ\", \"ﬃ\"]}",
        "{\"baslik\": \"\\t Boşluklu\\n\\u000b başlık \", \"anlatim\": \"\\u001c\\u001f\"}",
        // What the list's summary reads: stages, titles, change times and sketch lists of every kind.
        "{\"baslik\": \"Aşamalı\", \"asama\": 3, \"eskizler\": [{\"dosya\": \"a.png\"}, {}], \"degisme\": "
        "\"2026-02-03T04:05:06\"}",
        "{\"asama\": \" 4 \", \"eskizler\": {\"a\": 1}}",
        "{\"asama\": \"+2\"}",
        "{\"asama\": \"x\"}",
        "{\"asama\": \"\"}",
        "{\"asama\": \"99999999999\"}",
        "{\"asama\": 2.7}",
        "{\"asama\": -2.7}",
        "{\"asama\": -0}",
        "{\"asama\": 0}",
        "{\"asama\": -0.0}",
        "{\"asama\": -3}",
        "{\"asama\": 1e-400}",
        "{\"asama\": 3e9}",
        "{\"asama\": 7e0}",
        "{\"asama\": 2147483647}",
        "{\"asama\": 2147483648}",
        "{\"asama\": -2147483648}",
        "{\"asama\": -2147483649}",
        "{\"asama\": 9223372036854775807}",
        "{\"asama\": 18446744073709551615}",
        "{\"asama\": 1e400}",
        "{\"asama\": true}",
        "{\"asama\": null}",
        "{\"asama\": [1]}",
        "{\"asama\": {}}",
        "{\"asama\": 2, \"baslik\": \"İki aşama\", \"asama\": 5}",
        "{\"eskizler\": [1], \"baslik\": \"İki eskiz listesi\", \"eskizler\": [1, 2, 3]}",
        "{\"eskizler\": \"x\"}",
        "{\"eskizler\": null}",
        "{\"eskizler\": []}",
        "{\"eskizler\": [[], [[]], null]}",
        "{\"baslik\": true}",
        "{\"baslik\": [1, \"a\"]}",
        "{\"baslik\": 1.5e3}",
        "{\"baslik\": -0}",
        "{\"baslik\": \"\\u0000nul\", \"degisme\": \"2026\"}",
        "{\"baslik\": \"Kısa zaman\", \"degisme\": \"2026-1-1\"}",
        "{\"baslik\": \"Zamanı sayı\", \"degisme\": 20260101, \"asama\": 6}",
        "{\"baslik\": \"Zamanı çok baytlı\", \"degisme\": \"2026-ğü-şçT00\", \"asama\": 7}",
    };
    for (const char* g : girdiler) fikir(g);
    // Nesting at the limit and past it, and objects around the key index's threshold.
    for (int n : {398, 399, 400}) {
        fikir(QByteArray("{\"baslik\": \"Derin\", \"d\": ") + QByteArray(n, '[') + QByteArray(n, ']') + "}");
        QByteArray nesne;
        for (int i = 0; i < n; ++i) nesne += "{\"a\":";
        fikir("{\"baslik\": \"Derin nesne\", \"d\": " + nesne + "1" + QByteArray(n, '}') + "}");
    }
    for (int n : {15, 16, 40}) {
        QByteArray uyeler = "{\"baslik\": \"Üyeli\"";
        for (int i = 0; i < n; ++i) uyeler += ", \"u" + QByteArray::number(i) + "\": " + QByteArray::number(i);
        fikir(uyeler + ", \"u3\": \"yine\"}");
        QByteArray cevaplar = "{\"baslik\": \"Çok cevaplı\", \"ihtiyac\": {";
        for (int i = 0; i < n; ++i) cevaplar += (i ? ", \"s" : "\"s") + QByteArray::number(i) + "\": \"cevap ahşap\"";
        fikir(cevaplar + ", \"s2\": \"masa\"}}");
    }
    for (const auto& ad : QDir(sinama::kaynak("fuzz/tohum")).entryList(QDir::Files))
        fikir(sinama::oku(sinama::kaynak("fuzz/tohum/" + ad)));
    // Ordinary ideas: shared change times, some without one, names that sort by code point.
    const char* sozcukler[] = {"masa", "ahşap", "çay", "güneş", "ışık", "İzmir", "kahve", "Ölçü", "bahçe", "su"};
    for (int i = 0; i < 300; ++i) {
        Deger d{{"baslik", std::string(sozcukler[i % 10]) + " " + sozcukler[(i / 10) % 10]},
                {"anlatim", std::string("Not ") + sozcukler[(i * 7) % 10]},
                {"etiketler", Deger::array({sozcukler[(i * 3) % 10]})},
                {"ihtiyac", Deger{{"kim", sozcukler[(i * 9) % 10]}}}};
        if (i % 7) d["degisme"] = "2026-0" + std::to_string(1 + i % 4) + "-01T10:00:00";
        const QString ad = QStringLiteral("2026-01-01_") + QString::fromUtf8(sozcukler[i % 10]) + QString::number(i);
        fikir(QByteArray::fromStdString(kr::json::metin(d)), ad);
    }
    fikir("{\"baslik\": \"Şapka\", \"degisme\": \"2026-09-09T00:00:00\"}", QString::fromUtf8("şapka"));
    fikir("{\"baslik\": \"Gülen\", \"degisme\": \"2026-09-09T00:00:00\"}", QString::fromUtf8("😀"));
    fikir("{\"baslik\": \"Vekil\", \"degisme\": \"2026-09-09T00:00:00\"}", QString::fromUtf8("\uFFFD"));
    // Entries without an idea file, and idea files that cannot be read.
    QDir().mkpath(kok + "/bos-klasor");
    QDir().mkpath(kok + "/klasor-dosyasi/fikir.json");
    sinama::yaz(kok + "/duz.txt", "x");
    EXPECT_TRUE(sinama::seyrek_dosya(kok + "/dev/fikir.json", kr::dosya::EN_BUYUK_VERI + 1));
    fikir(QByteArray::fromStdString(std::string("{\"baslik\": \"a\"}") + '\0' + "çöp"));
#ifndef Q_OS_WIN
    QDir().mkpath(kok + "/boru");
    EXPECT_EQ(::mkfifo((kok + "/boru/fikir.json").toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(kok + "/dongu");
    EXPECT_TRUE(QFile::link(kok + "/dongu/fikir.json", kok + "/dongu/fikir.json"));
    if (QFileInfo::exists("/proc/self/pagemap")) {
        QDir().mkpath(kok + "/sonsuz");
        EXPECT_TRUE(QFile::link("/proc/self/pagemap", kok + "/sonsuz/fikir.json"));
    }
    QDir().mkpath(kok + "/bagli-hedef");
    sinama::yaz(kok + "/bagli-hedef/fikir.json", "{\"baslik\": \"Bağlı\"}");
    EXPECT_TRUE(QFile::link(kok + "/bagli-hedef", kok + "/bagli"));
    const std::filesystem::path bozuk_ad = kr::dosya::fsyol(kok) / std::string("ad\xff\xfe");
    std::filesystem::create_directory(bozuk_ad);
    std::ofstream(bozuk_ad / "fikir.json") << "{\"baslik\": \"Adı bozuk\"}";
#endif
    return kok;
}

}  // namespace

TEST(Tarama, ReferansTaramayleAyniSonuclar)
{
    sinama::GeciciKlasor k;
    const QString kok = karisik_defter(k);
#ifndef Q_OS_WIN
    const int soket = sinama::soket_bagla(kok + "/soket/fikir.json");
#endif
    QList<QPair<QString, QString>> referans_bozuklar;
    const QList<Fikir> referans = _referans_fikirler(kok, referans_bozuklar);
    ASSERT_GT(referans.size(), 300);
    ASSERT_GT(referans_bozuklar.size(), 10);
    // The list's summaries as the reference records' trees give them.
    QHash<QString, FikirOzeti> ozetler;
    for (const auto& f : referans) ozetler.insert(f.kimlik, ozet(f));

    const QString sorgular[] = {"",     "   ",     "ahsap", "AHŞAP masa", "istanbul", "IŞIK", "ı",
                                "café", "x\u0307", "😀",     "5",          "cevap s",  "kim"};
    // One thread, four threads (the notebook is large enough for them), and one per core.
    for (unsigned is : {1u, 4u, 0u}) {
        SCOPED_TRACE(is);
        tarama_iscileri(is);
        Defter df(kok);
        const QList<Fikir> liste = df.fikirler();
        ASSERT_EQ(kimlikler(liste), kimlikler(referans));
        EXPECT_EQ(df.bozuklar, referans_bozuklar);
        for (qsizetype i = 0; i < liste.size(); ++i) {
            EXPECT_TRUE(kr::json::ayni(liste[i].veri, referans[i].veri)) << liste[i].kimlik.toStdString();
            EXPECT_EQ(liste[i].klasor, referans[i].klasor);
            // What a save writes, byte for byte.
            EXPECT_EQ(kr::json::metin(dosya_nesnesi(liste[i])), kr::json::metin(dosya_nesnesi(referans[i])))
                << liste[i].kimlik.toStdString();
        }
        for (const QString& sorgu : sorgular) {
            QStringList beklenen;
            for (const auto& f : referans)
                if (kr::metin::_eslesir_tam(sorgu, f.aranan_metin())) beklenen << f.kimlik;
            EXPECT_EQ(kimlikler(df.ara(sorgu)), beklenen) << sorgu.toStdString();
            EXPECT_EQ(df.bozuklar, referans_bozuklar);
            const Tarama t = df.tara(sorgu);
            EXPECT_EQ(kimlikler(t.fikirler), beklenen) << sorgu.toStdString();
            EXPECT_EQ(t.toplam, referans.size());
            ASSERT_EQ(t.ozetler.size(), t.fikirler.size());
            for (qsizetype i = 0; i < t.fikirler.size(); ++i) {
                const FikirOzeti& o = t.ozetler[i];
                const FikirOzeti& r = ozetler.value(t.fikirler[i].kimlik);
                EXPECT_EQ(o.baslik, r.baslik) << t.fikirler[i].kimlik.toStdString();
                EXPECT_EQ(o.asama, r.asama) << t.fikirler[i].kimlik.toStdString();
                EXPECT_EQ(o.degisme, r.degisme) << t.fikirler[i].kimlik.toStdString();
                EXPECT_EQ(o.eskiz_sayisi, r.eskiz_sayisi) << t.fikirler[i].kimlik.toStdString();
            }
        }
        for (const QString& ad : {referans.front().kimlik, referans.back().kimlik, QStringLiteral("f012"),
                                  QStringLiteral("F012"), QStringLiteral("dev"), QStringLiteral("yok")}) {
            const auto f = df.getir(ad);
            const auto r =
                std::find_if(referans.begin(), referans.end(), [&](const Fikir& x) { return x.kimlik == ad; });
            ASSERT_EQ(f.has_value(), r != referans.end()) << ad.toStdString();
            if (f) {
                EXPECT_TRUE(kr::json::ayni(f->veri, r->veri));
            }
        }
    }
    tarama_iscileri(0);
    // Every idea looked up alone reads as the scan read it; an unreadable one is its own
    // `bozuklar` entry, with the scan's message.
    Defter df(kok);
    for (const Fikir& r : referans) {
        const auto f = df.getir(r.kimlik);
        ASSERT_TRUE(f) << r.kimlik.toStdString();
        EXPECT_EQ(f->klasor, r.klasor);
        EXPECT_EQ(kr::json::metin(dosya_nesnesi(*f)), kr::json::metin(dosya_nesnesi(r))) << r.kimlik.toStdString();
        EXPECT_TRUE(df.bozuklar.isEmpty()) << r.kimlik.toStdString();
    }
    for (const auto& bozuk : referans_bozuklar) {
        const QString ad = QFileInfo(bozuk.first).dir().dirName();
        // A folder whose name is no valid text has no identity to look it up by.
        if (bozuk.second.startsWith("Klasör adı geçerli bir metin değil")) continue;
        EXPECT_FALSE(df.getir(ad)) << ad.toStdString();
        EXPECT_EQ(df.bozuklar, (QList<QPair<QString, QString>>{bozuk})) << ad.toStdString();
    }
#ifndef Q_OS_WIN
    ::close(soket);
#endif
}

TEST(Tarama, SatirMetinleriIscilerdeKendiKopyalariylaYapilir)
{
    // Each idea's row text comes with the scan, made from its summary on the scan's threads:
    // each thread calls a copy of its own, never the caller's, also for records whose summary
    // needs their tree (a stage written as text, a member met twice).
    sinama::GeciciKlasor k;
    const QString kok = karisik_defter(k);
    struct Cagri {
        const void* kopya;
        std::thread::id ip;
    };
    std::mutex kilit;
    std::vector<Cagri> cagrilar;
    struct Yapici {
        std::mutex* kilit;
        std::vector<Cagri>* cagrilar;
        QString ek = QStringLiteral(" ·");
        QString operator()(const FikirOzeti& o) const
        {
            {
                const std::lock_guard<std::mutex> l(*kilit);
                cagrilar->push_back({this, std::this_thread::get_id()});
            }
            return o.baslik + QLatin1Char('|') + QString::number(o.asama.value_or(-1)) + QLatin1Char('|') + o.degisme +
                   QLatin1Char('|') + QString::number(o.eskiz_sayisi) + ek;
        }
    };
    const Yapici yapici{&kilit, &cagrilar};
    for (unsigned is : {1u, 4u}) {
        SCOPED_TRACE(is);
        tarama_iscileri(is);
        for (const QString& sorgu : {QString(), QStringLiteral("ahşap")}) {
            cagrilar.clear();
            const Tarama t = kr::defter::tara(kok, sorgu, nullptr, kr::defter::SatirYapici(yapici));
            ASSERT_GT(t.fikirler.size(), 0);
            ASSERT_EQ(t.satirlar.size(), t.fikirler.size());
            Yapici yerel = yapici;
            std::vector<Cagri> atla;
            yerel.cagrilar = &atla;
            for (qsizetype i = 0; i < t.fikirler.size(); ++i)
                EXPECT_EQ(t.satirlar[i], yerel(ozet(t.fikirler[i]))) << t.fikirler[i].kimlik.toStdString();
            // One row each, every copy on one thread only, and none of them the caller's object.
            EXPECT_EQ(cagrilar.size(), static_cast<std::size_t>(t.fikirler.size()));
            std::map<const void*, std::thread::id> sahip;
            for (const Cagri& c : cagrilar) {
                EXPECT_NE(c.kopya, static_cast<const void*>(&yapici));
                EXPECT_EQ(sahip.emplace(c.kopya, c.ip).first->second, c.ip);
            }
            if (is > 1) {
                EXPECT_GT(sahip.size(), 1u);
            }
        }
        // Without a row maker there are no rows' texts.
        EXPECT_TRUE(kr::defter::tara(kok, QString()).satirlar.isEmpty());
    }
    tarama_iscileri(0);
}

TEST(Tarama, YalnizcaGosterilecekFikriButunVerir)
{
    // The window's scan lists summaries and hands one idea over whole, as a look-up reads it:
    // the one asked for by name when the search lists it, else the first one listed; none when
    // nothing is listed. The same through the background scanner.
    sinama::GeciciKlasor k;
    const QString kok = karisik_defter(k);
    QList<QPair<QString, QString>> bozuklar;
    const QList<Fikir> referans = _referans_fikirler(kok, bozuklar);
    ASSERT_GT(referans.size(), 300);
    Defter df(kok);
    // None asked, a name not there, the first and the last idea, one the search below hides, and
    // one whose summary takes the record's tree (a stage written as text).
    std::vector<std::optional<QString>> istenenler{std::nullopt, QStringLiteral("yok"), referans.front().kimlik,
                                                   referans.back().kimlik};
    const QStringList ahsap = kimlikler(df.ara(QStringLiteral("ahşap")));
    for (const Fikir& f : referans)
        if (!ahsap.contains(f.kimlik)) {
            istenenler.push_back(f.kimlik);
            break;
        }
    for (const Fikir& f : referans)
        if (f.veri.contains("asama") && f.veri["asama"].is_string()) {
            istenenler.push_back(f.kimlik);
            break;
        }
    ASSERT_EQ(istenenler.size(), 6u);
    const auto denetle = [&](const Tarama& t, const QStringList& listelenen, const std::optional<QString>& sec) {
        ASSERT_EQ(kimlikler(t.fikirler), listelenen);
        if (listelenen.isEmpty()) {
            EXPECT_FALSE(t.secilen);
            return;
        }
        const QString beklenen = sec && listelenen.contains(*sec) ? *sec : listelenen.front();
        ASSERT_TRUE(t.secilen) << beklenen.toStdString();
        EXPECT_EQ(t.secilen->kimlik, beklenen);
        EXPECT_EQ(ozet(*t.secilen), t.ozetler[listelenen.indexOf(beklenen)]) << beklenen.toStdString();
        const auto r = df.getir(beklenen);
        ASSERT_TRUE(r);
        EXPECT_EQ(t.secilen->klasor, r->klasor);
        EXPECT_EQ(kr::json::metin(dosya_nesnesi(*t.secilen)), kr::json::metin(dosya_nesnesi(*r)))
            << beklenen.toStdString();
    };
    for (unsigned is : {1u, 4u}) {
        SCOPED_TRACE(is);
        tarama_iscileri(is);
        for (const QString& sorgu : {QString(), QStringLiteral("ahşap"), QStringLiteral("bulunmayan kelime")}) {
            SCOPED_TRACE(sorgu.toStdString());
            const QStringList listelenen = sorgu.isEmpty() ? kimlikler(referans) : kimlikler(df.ara(sorgu));
            // One thread: the plainest asks only.
            for (const auto& sec : is == 1
                                       ? std::vector<std::optional<QString>>(istenenler.begin(), istenenler.begin() + 2)
                                       : istenenler) {
                SCOPED_TRACE(sec.value_or(QStringLiteral("(yok)")).toStdString());
                denetle(df.tara(sorgu, {}, sec), listelenen, sec);
            }
        }
    }
    tarama_iscileri(0);
    kr::defter::ArkaTarayici t(kok);
    const QString sec = referans[7].kimlik;
    t.iste(1, QString(), sec);
    std::optional<kr::defter::ArkaTarayici::Sonuc> s;
    for (int i = 0; i < 6000 && !s; ++i) {
        s = t.al();
        if (!s) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(s);
    denetle(s->tarama, kimlikler(referans), sec);
}

TEST(Tarama, KayitNesnesiniIlkKullanildigindaKurarGorunmeden)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    sinama::yaz(k.dosya("a/fikir.json"), "{\"baslik\": \"Masa\", \"sayilar\": {\"x\": {\"deger\": 2.0}}, \"k\": 1}");
    const QList<Fikir> liste = df.fikirler();
    ASSERT_EQ(liste.size(), 1);
    // A copy taken before the object is built is a record of its own all the same.
    Fikir kopya = liste[0];
    Fikir f = liste[0];
    f.baslik_ayarla("Sandalye");
    f.veri["k"] = 2;
    EXPECT_EQ(kopya.baslik(), "Masa");
    EXPECT_EQ(kopya.veri["k"], Deger(1));
    EXPECT_EQ(liste[0].veri.find("k")->get<int>(), 1);
    EXPECT_EQ(f.veri.at("k"), Deger(2));
    // The record's defaults are there, in their order, after what the file held.
    const Deger& veri = liste[0].veri;
    EXPECT_EQ(kr::json::metin(veri),
              kr::json::metin(
                  Fikir("a", kr::json::coz(sinama::oku(k.dosya("a/fikir.json")).toStdString()), liste[0].klasor).veri));
    EXPECT_TRUE(veri.contains("eskizler"));
    // Replaced whole, it is the new object, without defaults of its own.
    f.veri = Deger{{"baslik", "Yeni"}};
    EXPECT_EQ(f.veri.size(), 1u);
    df.kaydet(f);
    EXPECT_EQ(df.getir("a")->baslik(), "Yeni");
}

TEST(ArkaTarayici, SonucHazirOlunacaHaberVerir)
{
    // The word comes on the scan's thread once the result is there to be collected, once per
    // result; a request given up while it runs sends none. The scan given up is held inside
    // its row maker until it has been given up, so that it cannot end before.
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    (void)df.yeni("Tabure");
    std::mutex m;
    std::condition_variable cv;
    int haber = 0;
    bool tut = false, tutuldu = false;
    kr::defter::SatirYapici satir = [&](const kr::defter::FikirOzeti&) {
        std::unique_lock<std::mutex> kilit(m);
        if (tut) {
            tutuldu = true;
            cv.notify_all();
            cv.wait(kilit, [&] { return !tut; });
        }
        return QString();
    };
    kr::defter::ArkaTarayici t(df.kok, satir, [&] {
        const std::lock_guard<std::mutex> kilit(m);
        ++haber;
        cv.notify_all();
    });
    const auto bekle = [&](const std::function<bool()>& kosul) {
        std::unique_lock<std::mutex> kilit(m);
        return cv.wait_for(kilit, std::chrono::minutes(2), kosul);
    };
    t.iste(1, "tabure");
    ASSERT_TRUE(bekle([&] { return haber >= 1; }));
    std::optional<kr::defter::ArkaTarayici::Sonuc> s = t.al();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->no, 1u);
    EXPECT_EQ(s->tarama.fikirler.size(), 1);

    {
        const std::lock_guard<std::mutex> kilit(m);
        tut = true;
    }
    t.iste(2, "");
    ASSERT_TRUE(bekle([&] { return tutuldu; }));
    t.vazgec();
    {
        const std::lock_guard<std::mutex> kilit(m);
        tut = false;
        cv.notify_all();
    }
    for (QDeadlineTimer son(std::chrono::minutes(2)); t.mesgul() && !son.hasExpired();) std::this_thread::yield();
    EXPECT_FALSE(t.mesgul());
    t.iste(3, "");
    ASSERT_TRUE(bekle([&] { return haber >= 2; }));
    s = t.al();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->no, 3u);
    const std::lock_guard<std::mutex> kilit(m);
    EXPECT_EQ(haber, 2);
}

TEST(ArkaTarayici, YalnizcaEnYeniIstegiVerir)
{
    sinama::GeciciKlasor k;
    Defter df(k.yol());
    for (int i = 0; i < 40; ++i) (void)df.yeni(QStringLiteral("Raf %1").arg(i));
    (void)df.yeni("Tabure");
    {
        kr::defter::ArkaTarayici t(df.kok);
        // A request replaces the one before it: only the newest one's result comes.
        t.iste(1, "raf");
        t.iste(2, "tabure");
        std::optional<kr::defter::ArkaTarayici::Sonuc> s;
        for (int i = 0; i < 2000 && !s; ++i) {
            s = t.al();
            if (!s) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->no, 2u);
        EXPECT_FALSE(s->hata);
        ASSERT_EQ(s->tarama.fikirler.size(), 1);
        EXPECT_EQ(s->tarama.fikirler[0].baslik(), "Tabure");
        EXPECT_EQ(s->tarama.toplam, 41);
        EXPECT_FALSE(t.al());
        EXPECT_FALSE(t.mesgul());
        // Given up, running or not yet begun: no result comes, and the next request is served.
        for (int bekleme : {0, 2}) {
            t.iste(3 + bekleme, "raf");
            std::this_thread::sleep_for(std::chrono::milliseconds(bekleme));
            t.vazgec();
            for (int i = 0; i < 2000 && t.mesgul(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_FALSE(t.mesgul()) << bekleme;
            EXPECT_FALSE(t.al()) << bekleme;
        }
        t.iste(6, "tabure");
        s.reset();
        for (int i = 0; i < 2000 && !s; ++i) {
            s = t.al();
            if (!s) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->no, 6u);
        EXPECT_EQ(s->tarama.fikirler.size(), 1);
        // Ended while it scans: it stops and waits for its thread.
        t.iste(7, "");
    }
    // A scan told to stop before it began gives only part of the notebook, if anything.
    const std::atomic<bool> vazgec{true};
    EXPECT_LT(kr::defter::tara(df.kok, QString(), &vazgec).fikirler.size(), 41);
    EXPECT_EQ(kr::defter::tara(df.kok, QString()).fikirler.size(), 41);
}
