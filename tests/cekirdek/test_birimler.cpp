/*
 * Tests look-ups in a unit list read from JSON, using small files written into a temporary folder.
 * A typical test writes `birimler.json` through the fixture, builds a `Birimler` from the returned
 * path and queries it by written form, kind or key. Errors are expected at two moments: an
 * unreadable file, a wrong top level or a bad `surum` throws from the constructor, while damaged
 * units and kinds throw from the look-up that meets them. The data folder setting outlives a test,
 * so the fixture resets it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "kr/birimler.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"
#include "yardimci.h"

using kr::birimler::Birimler;
using kr::json::Deger;

namespace {

class BirimlerSinama : public ::testing::Test {
protected:
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // Each call writes the same file name, so a second call in one test replaces the first file.
    // The name must stay `birimler.json`, because the default path looks for it in the data
    // folder.
    QString yaz(const QByteArray& bayt)
    {
        const QString yol = klasor.dosya(QStringLiteral("birimler.json"));
        sinama::yaz(yol, bayt);
        return yol;
    }

    sinama::GeciciKlasor klasor;
};

// The overlaps are deliberate: "kilo" belongs to both kg and g, "min" and "MIN" to different
// units, and `sure` has no English name.
const char* ORNEK = R"({
 "surum": "2026-11-17.1",
 "turler": {"kutle": {"tr": "Kütle", "en": "Mass"}, "sure": {"tr": "Süre"}, "bos": {"tr": ""}},
 "birimler": [
  {"anahtar": "kg", "tur": "kutle", "tr": "kg", "en": "kg", "tr_ad": "kilogram", "yazimlar": ["kilo", "kilo "]},
  {"anahtar": "dk", "tur": "sure", "tr": "dk", "en": "min"},
  {"anahtar": "dakika", "tur": "sure", "tr": "dakika", "en": "minute", "yazimlar": ["MIN"]},
  {"anahtar": "g", "tur": "kutle", "tr": "g", "en": "g", "kod": "GRM", "yazimlar": ["kilo"]},
  {"anahtar": "ıs", "tur": "sure", "tr": "İş", "en": "job"},
  {"anahtar": "yalin", "tur": "kutle", "tr": "yalın", "en": "plain"}
 ]})";

// Keeps "no match" as nullopt, so hits and misses can share one expectation table.
std::optional<std::string> anahtari(const std::optional<Deger>& b)
{
    if (!b) return std::nullopt;
    return (*b)["anahtar"].get<std::string>();
}

}  // namespace

TEST_F(BirimlerSinama, YazimlaBulmaTurkceKucukHarfle)
{
    const Birimler b(yaz(ORNEK));
    EXPECT_EQ(b.surum, "2026-11-17.1");
    // The rows cover the key, `tr`, `en`, `tr_ad`, `kod` and `yazimlar`. "IS" lowers to "ıs" and
    // meets the key, while "İŞ" lowers to "iş" and meets that unit's `tr`.
    const std::pair<QString, std::optional<std::string>> tablo[] = {
        {"KG", "kg"},
        {"Kg", "kg"},
        {"  kg\t", "kg"},
        {QString(QChar(0x00A0)) + "kilogram" + QChar(0x3000), "kg"},
        {"kilo", "kg"},  // the first of two units sharing a form
        {"kilo ", "kg"},
        {"kilo  x", std::nullopt},
        {"Min", "dk"},
        {"MIN", "dakika"},  // its I lowers to a dotless ı, which only the stored "MIN" gives
        {"grm", "g"},
        {"İŞ", "ıs"},
        {"IS", "ıs"},
        {"ki", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [yazim, beklenen] : tablo) EXPECT_EQ(anahtari(b.bul(yazim)), beklenen) << yazim.toStdString();
}

// The query is trimmed but the stored form is not: "ton " is searched as "ton", which differs from
// the stored "ton ".
TEST_F(BirimlerSinama, StoredFormWithTrailingSpaceNeverMatches)
{
    const Birimler b(
        yaz(R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a", "yazimlar": ["ton "]}]})"));
    EXPECT_FALSE(b.bul("ton").has_value());
    EXPECT_FALSE(b.bul("ton ").has_value());
}

TEST_F(BirimlerSinama, EksikVeYanlisUyeler)
{
    // A blank form never looks at the list, even when there is none.
    const Birimler bos(yaz(R"({"surum": "1"})"));
    EXPECT_FALSE(bos.bul(" ").has_value());
    EXPECT_THROW(bos.bul("kg"), kr::AnahtarHatasi);
    EXPECT_THROW(bos.turdekiler({"kutle"}), kr::AnahtarHatasi);
    EXPECT_THROW(bos.tur_adi("kutle"), kr::AnahtarHatasi);
    // Unlike the three calls above, a look-up by key takes a missing list as no match.
    EXPECT_FALSE(bos.birim("kg").has_value());

    // A unit without `en` raises when reached; units after the first match are never looked at.
    const Birimler enisiz(yaz(R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a"},
                                                             {"anahtar": "b", "tr": "b"}, {"x": 1}]})"));
    EXPECT_EQ(anahtari(enisiz.bul("a")), "a");
    // The second unit's key is already "b", yet its missing `en` still throws before a match is
    // returned.
    EXPECT_THROW(enisiz.bul("b"), kr::AnahtarHatasi);

    const char* bozuklar[] = {
        R"({"surum": "1", "birimler": {"kg": 1}})",
        R"({"surum": "1", "birimler": ["birim değil"]})",
        R"({"surum": "1", "birimler": [{"anahtar": 1, "tr": "a", "en": "a"}]})",
        R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a", "yazimlar": "b"}]})",
        R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a", "yazimlar": [1]}]})",
        R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a", "kod": 7}]})",
    };
    for (const char* m : bozuklar) {
        const Birimler b(yaz(m));
        // "x" equals none of the forms, so no early match can end the search before the damaged
        // member.
        EXPECT_THROW(b.bul("x"), kr::BicimHatasi) << m;
    }
}

TEST_F(BirimlerSinama, TurlerVeTurAdlari)
{
    const Birimler b(yaz(ORNEK));
    EXPECT_EQ(b.tur_adi("kutle"), "Kütle");
    EXPECT_EQ(b.tur_adi("kutle", "en"), "Mass");
    // A kind without a name in the asked language, or an unknown kind, comes back as its own key.
    EXPECT_EQ(b.tur_adi("sure", "en"), "sure");
    EXPECT_EQ(b.tur_adi("hacim"), "hacim");
    EXPECT_EQ(b.tur_adi("bos"), "");

    auto anahtarlar = [](const std::vector<Deger>& l) {
        std::vector<std::string> s;
        for (const auto& d : l) s.push_back(d["anahtar"].get<std::string>());
        return s;
    };
    EXPECT_TRUE(b.turdekiler({}).empty());
    // Results follow the file's order, not the request's: kg comes first although "sure" is asked
    // first.
    EXPECT_EQ(anahtarlar(b.turdekiler({"sure", "kutle"})),
              (std::vector<std::string>{"kg", "dk", "dakika", "g", "ıs", "yalin"}));
    EXPECT_EQ(anahtarlar(b.turdekiler({"sure"})), (std::vector<std::string>{"dk", "dakika", "ıs"}));

    const Birimler tursuz(yaz(R"({"surum": "1", "birimler": [{"anahtar": "a", "tr": "a", "en": "a"}]})"));
    // A unit without `tur` throws even when no kind is requested.
    EXPECT_THROW(tursuz.turdekiler({}), kr::AnahtarHatasi);
    const Birimler bozuk(yaz(R"({"surum": "1", "turler": {"kutle": "Kütle"}})"));
    EXPECT_THROW(bozuk.tur_adi("kutle"), kr::BicimHatasi);
}

TEST_F(BirimlerSinama, AnahtarlaBirim)
{
    const Birimler b(yaz(R"({"surum": "1", "birimler": [{"anahtar": "kg", "tr": "kg", "en": "kg", "tr_ad": "kilogram"},
        {"anahtar": "kg", "tr": "KG", "en": "kg"}, {"anahtar": "tr-yok", "en": "x"}, {"anahtar": "sayi", "tr": 5}]})"));
    ASSERT_TRUE(b.birim("kg").has_value());
    EXPECT_EQ((*b.birim("kg"))["tr"], "kg");
    // Keys compare exactly, case included. This search and the next pass over the two damaged
    // units without throwing, so `tr` is checked only on the unit whose key matches.
    EXPECT_FALSE(b.birim("KG").has_value());
    EXPECT_FALSE(b.birim("g").has_value());
    EXPECT_THROW(b.birim("tr-yok"), kr::AnahtarHatasi);
    EXPECT_THROW(b.birim("sayi"), kr::BicimHatasi);
}

TEST_F(BirimlerSinama, OkumaHatalari)
{
    EXPECT_THROW(Birimler(klasor.dosya("yok.json")), kr::DosyaHatasi);
    EXPECT_THROW(Birimler(QStringLiteral("")), kr::DosyaHatasi);
    EXPECT_THROW(Birimler(yaz("{")), kr::BicimHatasi);
    EXPECT_THROW(Birimler(yaz("[]")), kr::BicimHatasi);
    // `surum` is required at construction and must be text, whereas a missing `birimler` only
    // shows up in a later look-up.
    EXPECT_THROW(Birimler(yaz(R"({"birimler": []})")), kr::AnahtarHatasi);
    EXPECT_THROW(Birimler(yaz(R"({"surum": 1})")), kr::BicimHatasi);

    yaz(ORNEK);
    kr::veri::klasor_ayarla(klasor.yol());
    EXPECT_EQ(kr::birimler::YOL(), QDir(klasor.yol()).filePath("birimler.json"));
    EXPECT_EQ(Birimler().yol, kr::birimler::YOL());
}

// The first call must find nothing loaded yet, so an earlier successful `ortak()` in the same
// process would break this test. Failure is not remembered, but success is: rewriting the file
// changes neither the object's address nor its `surum`.
TEST_F(BirimlerSinama, OrtakBasarisizOkumadanSonraYenidenDener)
{
    kr::veri::klasor_ayarla(klasor.yol());
    EXPECT_THROW(kr::birimler::ortak(), kr::DosyaHatasi);
    yaz(ORNEK);
    const Birimler& ilk = kr::birimler::ortak();
    yaz(R"({"surum": "baska", "birimler": []})");
    EXPECT_EQ(&kr::birimler::ortak(), &ilk);
    EXPECT_EQ(kr::birimler::ortak().surum, "2026-11-17.1");
}
