/*
 * Checks loading, validation, ordering and lookup of a JSON catalogue of support records, and the
 * rule that decides when a record's verification date is too old. The fixture writes small
 * catalogues into a temporary folder, and the tests load them by path or through the data folder
 * setting. Loading rejects malformed content up front, so the lookups can work on checked values.
 * Listing leaves out removed records, while lookup by id still finds them. The last test covers
 * the shared instance, which is kept once a load succeeds.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "kr/destekler.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"
#include "yardimci.h"

using kr::destekler::Destekler;
using kr::json::Deger;

namespace {

class DesteklerSinama : public ::testing::Test {
protected:
    // The data folder setting lives outside the fixture, so it is reset after each test; otherwise
    // a later test could look in this test's temporary folder.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    QString yaz(const QByteArray& bayt)
    {
        // Loading through the data folder expects exactly this file name. A second call in the
        // same test replaces the earlier catalogue.
        const QString yol = klasor.dosya(QStringLiteral("destekler.json"));
        sinama::yaz(yol, bayt);
        return yol;
    }
    // A catalogue of format 1 with the given members added.
    QString katalog(const char* uyeler = "")
    {
        QByteArray metin = R"({"bicim": 1, "surum": "2026-11-17.1")";
        // The comma is added only when members follow, since a trailing comma would make the JSON
        // invalid. The closing brace comes last in both cases.
        if (*uyeler) metin += QByteArray(", ") + uyeler;
        return yaz(metin + "}");
    }

    sinama::GeciciKlasor klasor;
};

// Reduces records to their ids in the order given, so one comparison checks both membership and
// order.
std::vector<std::string> kimlikler(const std::vector<Deger>& kayitlar)
{
    std::vector<std::string> s;
    for (const auto& k : kayitlar) s.push_back(k.at("kimlik").get<std::string>());
    return s;
}

using Liste = std::vector<std::string>;

// Stages, groups and records in an order that makes every ordering rule visible.
const char* ORNEK = R"(
 "genel_uyari": "Başvurmadan önce kontrol edin.",
 "asamalar": [{"kod": "A", "ad": "Fikir: şirket yok"}, {"kod": "B", "ad": "Kuruluş"}, {"kod": "A", "ad": "İkinci A"}],
 "ozel_gruplar": [{"kod": "kadin", "ad": "Kadın girişimci", "not": "Ek oran"}, {"kod": "genc", "ad": "Genç"}],
 "durumlar": {"DOGRULANMADI": "Doğrulanmadı, kontrol edin."},
 "kayitlar": [
  {"kimlik": "dolayli", "kurum": "K", "ad": "Dolaylı", "asamalar": []},
  {"kimlik": "a1", "kurum": "K", "ad": "A bir", "asamalar": ["A"]},
  {"kimlik": "ab-kadin", "kurum": "K", "ad": "AB", "asamalar": ["A", "B"], "ozel": ["kadin", "yok-grup"]},
  {"kimlik": "kaldirilan", "kurum": "K", "ad": "Eski", "asamalar": ["A"], "ozel": ["kadin"], "kaldirildi": "2026-01-01"},
  {"kimlik": "asamasiz", "kurum": "K", "ad": "Aşamasız"},
  {"kimlik": "b-genc", "kurum": "K", "ad": "B genç", "asamalar": ["B"], "ozel": ["genc", "genc"], "once": ["a1", "kaldirilan", "hic"]},
  {"kimlik": "bos-kaldirma", "kurum": "K", "ad": "Boş", "asamalar": ["B"], "kaldirildi": ""},
  {"kimlik": "null-kaldirma", "kurum": "K", "ad": "Null", "asamalar": ["B"], "kaldirildi": null},
  {"kimlik": "false-kaldirma", "kurum": "K", "ad": "False", "asamalar": ["B"], "kaldirildi": false},
  {"kimlik": "yalniz-yok-grup", "kurum": "K", "ad": "Y", "asamalar": ["A"], "ozel": ["yok-grup"]}
 ])";

}  // namespace

TEST_F(DesteklerSinama, BicimSurumuIletileri)
{
    // The message shows the value found: None for a missing member, quotes around text, and JSON
    // for an object. The row with format 2 and no "surum" shows that the format is checked first,
    // as it reports the format and not the missing member.
    const std::pair<const char*, const char*> tablo[] = {
        {R"({"bicim": 2, "surum": "x"})", "destekler biçimi 2; program biçim 1'i okur"},
        {R"({"surum": "x"})", "destekler biçimi None; program biçim 1'i okur"},
        {R"({"bicim": "1", "surum": "x"})", "destekler biçimi '1'; program biçim 1'i okur"},
        {R"({"bicim": 2})", "destekler biçimi 2; program biçim 1'i okur"},
        {R"({"bicim": {"surum": [1, 0]}})", "destekler biçimi {\"surum\": [1, 0]}; program biçim 1'i okur"},
    };
    for (const auto& [metin, ileti] : tablo) {
        // The exception is caught by hand because its text is compared as well. Reaching the line
        // after the constructor means the catalogue was wrongly accepted.
        try {
            Destekler d(yaz(metin));
            ADD_FAILURE() << metin;
        } catch (const kr::BicimHatasi& e) {
            EXPECT_EQ(e.mesaj(), QString::fromUtf8(ileti)) << metin;
        }
    }
    // The format is compared as a number, so 1.0 passes for 1. The version may be any JSON value
    // and is kept unchanged, but it must be present.
    const Destekler d(yaz(R"({"bicim": 1.0, "surum": ["2026", 1]})"));
    EXPECT_EQ(d.surum, Deger::parse(R"(["2026", 1])"));
    EXPECT_THROW(Destekler(yaz(R"({"bicim": 1})")), kr::AnahtarHatasi);
}

TEST_F(DesteklerSinama, OkunamayanDosyalar)
{
    EXPECT_THROW(Destekler(klasor.dosya("yok.json")), kr::DosyaHatasi);
    // A byte order mark is refused even before valid JSON, and so is the byte 0xFF, which cannot
    // occur in UTF-8. A root that is not an object counts as a format error too.
    EXPECT_THROW(Destekler(yaz("\xEF\xBB\xBF{\"bicim\": 1, \"surum\": 1}")), kr::BicimHatasi);
    EXPECT_THROW(Destekler(yaz("{\"bicim\": 1, \"surum\": \"\xFF\"}")), kr::BicimHatasi);
    EXPECT_THROW(Destekler(yaz("[]")), kr::BicimHatasi);
    // A record without an id stops loading, removed or not.
    EXPECT_THROW(Destekler(katalog(R"("kayitlar": [{"kimlik": "a"}, {"kaldirildi": "2026-01-01"}])")),
                 kr::AnahtarHatasi);

    // An empty path reads the data folder's file.
    katalog();
    kr::veri::klasor_ayarla(klasor.yol());
    // The member holds the path actually read, not the empty one passed in.
    EXPECT_EQ(Destekler(QString()).yol, QDir(klasor.yol()).filePath("destekler.json"));
}

TEST_F(DesteklerSinama, YanlisBicimliKatalogYuklenmez)
{
    // Every one of these would otherwise reach the guide page as a value it cannot show.
    const char* durumlar[] = {
        R"("kayitlar": {"a": 1})",
        R"("kayitlar": ["kayıt değil"])",
        R"("kayitlar": [{"kimlik": ["a"]}])",
        R"("kayitlar": [{"kimlik": "a", "asamalar": "A"}])",
        R"("kayitlar": [{"kimlik": "a", "ozel": [1]}])",
        R"("kayitlar": [{"kimlik": "a", "once": "b"}])",
        R"("kayitlar": [{"kimlik": "a", "sartlar": [{"x": 1}]}])",
        R"("kayitlar": [{"kimlik": "a", "dogrulama_tarihi": 20260101}])",
        R"("kayitlar": [{"kimlik": "a", "tutar": 5000}])",
        R"("kayitlar": [{"kimlik": "a", "baglanti": [{"adres": 1, "etiket": "x"}]}])",
        R"("asamalar": {"kod": "A"})",
        R"("asamalar": [{"kod": 1, "ad": "x"}])",
        R"("ozel_gruplar": [{"kod": "a", "ad": "b", "not": 3}])",
        R"("durumlar": {"KISMEN": 1})",
        R"("durumlar": [])",
        R"("genel_uyari": ["x"])",
    };
    // Each fragment is wrapped in a catalogue with a valid format and version, so the fragment
    // alone can cause the error.
    for (const char* d : durumlar) EXPECT_THROW(Destekler(katalog(d)), kr::BicimHatasi) << d;

    const char* eksikler[] = {
        R"("asamalar": [{"ad": "x"}])",
        R"("asamalar": [{"kod": "A"}])",
        R"("ozel_gruplar": [{"ad": "x"}])",
        R"("kayitlar": [{"kimlik": "a", "baglanti": [{"adres": "https://x.example/"}]}])",
        // A record named in `once` is linked by its institution and name.
        R"("kayitlar": [{"kimlik": "a", "once": ["b"]}, {"kimlik": "b", "ad": "B"}])",
    };
    // Here the types are right but a required member is missing, which raises a different error.
    // In the last row "b" has no institution and fails because "a" names it in "once"; a record
    // that nobody names loads with nothing but an id.
    for (const char* d : eksikler) EXPECT_THROW(Destekler(katalog(d)), kr::AnahtarHatasi) << d;

    // Null stands for an absent optional member, and an `once` id that finds nothing is fine.
    EXPECT_NO_THROW(
        Destekler(katalog(R"("kayitlar": [{"kimlik": "a", "tutar": null, "ozel": null, "once": ["yok"]}])")));
}

TEST_F(DesteklerSinama, BosKatalog)
{
    const Destekler d(katalog());
    EXPECT_TRUE(d.kayitlar().empty());
    EXPECT_TRUE(d.liste().empty());
    EXPECT_TRUE(d.liste(QStringLiteral("A"), {"kadin"}).empty());
    EXPECT_FALSE(d.kayit("a").has_value());
    EXPECT_EQ(d.genel_uyari(), "");
    EXPECT_TRUE(d.asamalar().empty());
    EXPECT_TRUE(d.ozel_gruplar().empty());
    // An unknown stage falls back to its own code, while an unknown status gives empty text.
    EXPECT_EQ(d.asama_adi("C"), "C");
    EXPECT_EQ(d.durum_aciklamasi("KISMEN"), "");
}

TEST_F(DesteklerSinama, ListeSirasi)
{
    const Destekler d(katalog(ORNEK));
    // Nine of the ten sample records remain. Only "kaldirilan" goes, since the empty, null and
    // false removal values do not count as set.
    const Liste gecerli = {"dolayli",        "a1",           "ab-kadin",      "asamasiz",
                           "b-genc",         "bos-kaldirma", "null-kaldirma", "false-kaldirma",
                           "yalniz-yok-grup"};
    EXPECT_EQ(kimlikler(d.kayitlar()), gecerli);

    struct Durum {
        // No value asks for all records, whereas an empty string is a stage code that no record
        // has and so gives an empty list.
        std::optional<QString> asama;
        QStringList secili;
        Liste beklenen;
    };
    // "ab-kadin" has two stages, so it appears under both A and B but once in the full list. An
    // empty stage list and a missing one are treated alike, which puts "dolayli" and "asamasiz"
    // last. With "genc" selected, "b-genc" moves from third place to first and the others keep
    // their relative order.
    const Durum tablo[] = {
        // All records: those with stages first, then those without, each in file order.
        {std::nullopt,
         {},
         {"a1", "ab-kadin", "b-genc", "bos-kaldirma", "null-kaldirma", "false-kaldirma", "yalniz-yok-grup", "dolayli",
          "asamasiz"}},
        {QStringLiteral("A"), {}, {"a1", "ab-kadin", "yalniz-yok-grup"}},
        {QStringLiteral("B"), {}, {"ab-kadin", "b-genc", "bos-kaldirma", "null-kaldirma", "false-kaldirma"}},
        {QStringLiteral("E"), {}, {}},
        {QString(""), {}, {}},
        // A selection moves the matching records forward and hides nothing.
        {std::nullopt,
         {"genc"},
         {"b-genc", "a1", "ab-kadin", "bos-kaldirma", "null-kaldirma", "false-kaldirma", "yalniz-yok-grup", "dolayli",
          "asamasiz"}},
        {QStringLiteral("A"), {"kadin"}, {"ab-kadin", "a1", "yalniz-yok-grup"}},
        {QStringLiteral("B"),
         {"kadin", "genc"},
         {"ab-kadin", "b-genc", "bos-kaldirma", "null-kaldirma", "false-kaldirma"}},
        // A code that no group has never matches, even when selected.
        {QStringLiteral("A"), {"yok-grup"}, {"a1", "ab-kadin", "yalniz-yok-grup"}},
    };
    for (const auto& [asama, secili, beklenen] : tablo)
        EXPECT_EQ(kimlikler(d.liste(asama, secili)), beklenen)
            << (asama ? asama->toStdString() : "hepsi") << " " << secili.join(",").toStdString();
}

TEST_F(DesteklerSinama, KayitlarVeKodlar)
{
    const Destekler d(katalog(ORNEK));
    // The assertion stops the test before an empty optional would be dereferenced.
    ASSERT_TRUE(d.kayit("kaldirilan").has_value());
    EXPECT_EQ((*d.kayit("kaldirilan"))["ad"], "Eski");
    EXPECT_FALSE(d.kayit("hic").has_value());

    const Deger ab = *d.kayit("ab-kadin");
    // Codes without a matching group in the catalogue are filtered out, so "yok-grup" disappears.
    // Repeated codes are kept, as the next check shows.
    EXPECT_EQ(d.ozel_kodlari(ab), QStringList{"kadin"});
    EXPECT_EQ(d.ozel_kodlari(*d.kayit("b-genc")), (QStringList{"genc", "genc"}));
    EXPECT_EQ(d.ozel_kodlari(*d.kayit("a1")), QStringList{});
    EXPECT_TRUE(d.sizin_icin(ab, {"kadin"}));
    EXPECT_FALSE(d.sizin_icin(ab, {}));
    EXPECT_FALSE(d.sizin_icin(ab, {"yok-grup"}));

    // Stage A is defined twice and the first name wins, unlike records with the same id, where the
    // last one wins. The stage list itself still holds both entries.
    EXPECT_EQ(d.asama_adi("A"), "Fikir: şirket yok");
    EXPECT_EQ(d.asama_adi("Z"), "Z");
    EXPECT_EQ(d.genel_uyari(), "Başvurmadan önce kontrol edin.");
    EXPECT_EQ(d.durum_aciklamasi("DOGRULANMADI"), "Doğrulanmadı, kontrol edin.");
    EXPECT_EQ(d.durum_aciklamasi("KISMEN"), "");
    EXPECT_EQ(d.asamalar().size(), 3u);
    EXPECT_EQ(d.ozel_gruplar().size(), 2u);
}

TEST_F(DesteklerSinama, KaldirmaDegeriBosDegilseKayitKaldirilmistir)
{
    // Any set value removes the record, not only a day; zero counts as empty like "", null and false.
    const Destekler d(katalog(R"("ozel_gruplar": [{"kod": "kadin", "ad": "Kadın"}], "kayitlar": [
        {"kimlik": "dogru", "asamalar": ["A"], "ozel": ["kadin"], "kaldirildi": true},
        {"kimlik": "bir", "asamalar": ["A"], "ozel": ["kadin"], "kaldirildi": 1},
        {"kimlik": "eksi", "asamalar": ["A"], "kaldirildi": -2.5},
        {"kimlik": "sifir", "asamalar": ["A"], "kaldirildi": 0},
        {"kimlik": "sifir-ondalik", "kaldirildi": 0.0}])"));
    EXPECT_EQ(kimlikler(d.kayitlar()), (Liste{"sifir", "sifir-ondalik"}));
    EXPECT_EQ(kimlikler(d.liste()), (Liste{"sifir", "sifir-ondalik"}));
    // "sifir-ondalik" has no stages and drops out under A. Selecting "kadin" does not bring back
    // the removed records that carry that code.
    EXPECT_EQ(kimlikler(d.liste(QStringLiteral("A"), {"kadin"})), Liste{"sifir"});
    for (const char* kimlik : {"dogru", "bir", "eksi"}) EXPECT_TRUE(d.kayit(kimlik).has_value()) << kimlik;
}

TEST_F(DesteklerSinama, AyniKimlikliIkiKayit)
{
    const Destekler d(katalog(R"("kayitlar": [{"kimlik": "x", "ad": "ilk", "asamalar": ["A"]},
                                               {"kimlik": "x", "ad": "son", "asamalar": ["A"]}])"));
    // Listing keeps both records although they share an id; only the lookup has to choose, and it
    // returns the later one.
    EXPECT_EQ(d.liste().size(), 2u);
    EXPECT_EQ((*d.kayit("x"))["ad"], "son");
}

TEST(DesteklerEskime, YuzSeksenGunSiniri)
{
    const QDate bugun(2026, 7, 1);
    // True means stale. Exactly 180 days is still fresh, 181 is not, and a future date is fresh.
    // Missing, empty or unreadable dates count as stale, and so does a record that is not an
    // object. Only a real calendar day written as YYYY-MM-DD in ASCII digits is read, so 30
    // February, an ordinal date, a leading space or an added time all fail.
    const std::pair<const char*, bool> tablo[] = {
        {R"({"dogrulama_tarihi": "2026-01-02"})", false},  // 180 days
        {R"({"dogrulama_tarihi": "2026-01-01"})", true},   // 181 days
        {R"({"dogrulama_tarihi": "2026-08-01"})", false},  // after the reference day
        {R"({"dogrulama_tarihi": "2026-07-01"})", false},
        {R"({})", true},
        {R"({"dogrulama_tarihi": ""})", true},
        {R"({"dogrulama_tarihi": null})", true},
        {R"({"dogrulama_tarihi": "2026-02-30"})", true},
        {R"({"dogrulama_tarihi": "01.07.2026"})", true},
        {R"({"dogrulama_tarihi": "2026-7-1"})", true},
        {R"({"dogrulama_tarihi": "2026-01-02T10:00"})", true},
        {R"({"dogrulama_tarihi": "2026-182"})", true},
        {R"({"dogrulama_tarihi": "0000-01-01"})", true},
        {R"({"dogrulama_tarihi": " 2026-06-30"})", true},
        {R"({"dogrulama_tarihi": "2026-06-٣0"})", true},
        {R"("kayıt değil")", true},
    };
    for (const auto& [kayit, beklenen] : tablo)
        EXPECT_EQ(kr::destekler::eskimis(Deger::parse(kayit), bugun), beklenen) << kayit;
    // A date that is not text is no date at all (a loaded catalogue never holds one).
    for (const char* kayit : {R"({"dogrulama_tarihi": 20260630})", R"({"dogrulama_tarihi": ["2026-06-30"]})",
                              R"({"dogrulama_tarihi": true})", R"({"dogrulama_tarihi": {}})"})
        EXPECT_THROW(kr::destekler::eskimis(Deger::parse(kayit), bugun), kr::BicimHatasi) << kayit;
    // 2024 is a leap year.
    EXPECT_FALSE(kr::destekler::eskimis(Deger::parse(R"({"dogrulama_tarihi": "2024-02-29"})"), QDate(2024, 8, 27)));
    // From 29 February to 27 August 2024 is 180 days, so one day later the limit is passed.
    EXPECT_TRUE(kr::destekler::eskimis(Deger::parse(R"({"dogrulama_tarihi": "2024-02-29"})"), QDate(2024, 8, 28)));
    // Without a reference day today counts.
    const QString dun = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    EXPECT_FALSE(kr::destekler::eskimis(Deger{{"dogrulama_tarihi", dun.toStdString()}}));
}

TEST_F(DesteklerSinama, OrtakBasarisizOkumadanSonraYenidenDener)
{
    kr::veri::klasor_ayarla(klasor.yol());
    // The folder has no catalogue yet. This failure and the format error after it must not be
    // remembered, or the valid file written next would never be loaded.
    EXPECT_THROW(kr::destekler::ortak(), kr::DosyaHatasi);
    yaz(R"({"bicim": 2, "surum": "x"})");
    EXPECT_THROW(kr::destekler::ortak(), kr::BicimHatasi);
    katalog(R"("kayitlar": [{"kimlik": "a", "asamalar": ["A"]}])");
    const Destekler& ilk = kr::destekler::ortak();
    EXPECT_EQ(ilk.kayitlar().size(), 1u);
    katalog();
    // The file now holds no records, yet the same object comes back with its one record. A
    // successful load is not repeated when the file changes, so references to it stay usable.
    EXPECT_EQ(&kr::destekler::ortak(), &ilk);
    EXPECT_EQ(kr::destekler::ortak().kayitlar().size(), 1u);
}
