/*
 * Puts registry files into a temporary program layout and checks what the kr::aile queries answer
 * from them. A test writes the data folder's copy, the master copy or both, and its first query
 * reads and checks one of them. That first outcome is kept, a failure included, so later writes
 * stay unseen until kr::veri::klasor_ayarla is called again, and the tests use that call between
 * cases. The order inside a test therefore matters: reset, write the file, then query.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kr/aile.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"
#include "yardimci.h"

using kr::json::Deger;

namespace {

// The program's layout in a temporary folder: <kok>/program/kr/veri is the data folder, and
// <kok>/aile/aile.json the family's master copy two levels above the modules' folder.
class AileSinama : public ::testing::Test {
protected:
    // Makes the folder but no registry file, so a test starts with neither copy. Setting the
    // folder also drops whatever registry an earlier test in the same process had read.
    void SetUp() override
    {
        veri = QDir(klasor.yol()).filePath("program/kr/veri");
        ana = QDir(klasor.yol()).filePath("aile/aile.json");
        QDir().mkpath(veri);
        kr::veri::klasor_ayarla(veri);
    }
    // Runs before the fixture's members are destroyed, so the setting no longer names the
    // temporary folder when klasor goes.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // Writes without resetting, so the bytes are seen only if no query has run since the last
    // klasor_ayarla.
    void kopya(const QByteArray& bayt) { sinama::yaz(QDir(veri).filePath("aile.json"), bayt); }
    void ana_kopya(const QByteArray& bayt) { sinama::yaz(ana, bayt); }

    sinama::GeciciKlasor klasor;
    QString veri, ana;
};

// The records differ in what they lack: a status, a site, a name or a key. The key belvani appears
// twice, and the status ozel has no entry in durum_adlari.
const char* ORNEK = R"({
 "urunler": [
  {"anahtar": "kiresta", "ad": "VELMORA KIRESTA", "durum": "beta", "slogan": {"tr": "Fikrinizi yazın."},
   "site": {"adres": "https://kiresta.example/"}},
  {"anahtar": "belvani", "ad": "VELMORA BELVANI", "durum": "yayinda", "site": {"adres": "https://belvani.example/"},
   "masaustu": {"appid": "Velmora.Belvani", "exe": "VelmoraBelvani.exe", "proje_secenegi": "--proje"}},
  {"anahtar": "ham", "ad": "HAM", "durum": "ozel"},
  {"anahtar": "durumsuz", "ad": "DURUMSUZ", "site": null},
  {"anahtar": "bos-site", "ad": "BOŞ SİTE", "site": {}},
  {"anahtar": "belvani", "ad": "İKİNCİ BELVANI"},
  {"anahtar": "adsiz"},
  {"ad": "ANAHTARSIZ"}
 ],
 "durum_adlari": {"beta": "Deneme sürümü", "yayinda": "Yayında"}
})";

}  // namespace

TEST_F(AileSinama, DosyaYoksaBosSicil)
{
    EXPECT_TRUE(kr::aile::urunler().empty());
    EXPECT_FALSE(kr::aile::urun("kiresta").has_value());
    // An unknown key is shown upper-cased by the Turkish rule: the i of kiresta becomes a dotted
    // İ.
    EXPECT_EQ(kr::aile::urun_adi("kiresta"), "KİRESTA");
    EXPECT_EQ(kr::aile::durum_adi("kiresta"), "");
    EXPECT_EQ(kr::aile::site("kiresta"), "");
    EXPECT_EQ(kr::aile::slogan(), "");
    EXPECT_EQ(kr::aile::sicil(), Deger::parse(R"({"urunler": [], "durum_adlari": {}})"));
    EXPECT_EQ(kr::aile::ADAYLAR(), (QStringList{QDir(veri).filePath("aile.json"), ana}));
}

TEST_F(AileSinama, Sorgular)
{
    kopya(ORNEK);
    // Nothing is filtered out: the second belvani and the records without a name or a key count
    // too.
    EXPECT_EQ(kr::aile::urunler().size(), 8u);
    EXPECT_EQ(kr::aile::urun_adi("belvani"), "VELMORA BELVANI");  // the first of two with one key
    EXPECT_EQ(kr::aile::urun_adi("yok"), "YOK");
    EXPECT_EQ(kr::aile::urun_adi("kiresta"), "VELMORA KIRESTA");
    // The upper-cased key stands in for an unknown product only. A record that exists without a
    // name is an error.
    EXPECT_THROW(kr::aile::urun_adi("adsiz"), kr::AnahtarHatasi);
    EXPECT_FALSE(kr::aile::urun("Kiresta").has_value());
    // An empty key must not match the record that has no anahtar member.
    EXPECT_FALSE(kr::aile::urun("").has_value());
    EXPECT_EQ((*kr::aile::urun("belvani"))["masaustu"]["proje_secenegi"], "--proje");

    EXPECT_EQ(kr::aile::durum_adi("belvani"), "Yayında");
    // A status without a display name comes back as its raw code.
    EXPECT_EQ(kr::aile::durum_adi("ham"), "ozel");
    EXPECT_EQ(kr::aile::durum_adi("durumsuz"), "");
    EXPECT_EQ(kr::aile::durum_adi("yok"), "");

    EXPECT_EQ(kr::aile::site("belvani"), "https://belvani.example/");
    // The three empty answers come from a null site, a site object without adres, and no site
    // member.
    EXPECT_EQ(kr::aile::site("durumsuz"), "");
    EXPECT_EQ(kr::aile::site("bos-site"), "");
    EXPECT_EQ(kr::aile::site("ham"), "");

    EXPECT_EQ(kr::aile::slogan(), "Fikrinizi yazın.");
    // The record has a Turkish slogan only, and another language does not fall back to it.
    EXPECT_EQ(kr::aile::slogan("en"), "");

    // The caller gets a list of its own: clearing it must leave the registry whole.
    auto liste = kr::aile::urunler();
    liste.clear();
    EXPECT_EQ(kr::aile::urunler().size(), 8u);
}

TEST_F(AileSinama, IlkOkumaSurecBoyuncaGecerli)
{
    kopya(ORNEK);
    EXPECT_EQ(kr::aile::urunler().size(), 8u);
    kopya(R"({"urunler": []})");
    EXPECT_EQ(kr::aile::urunler().size(), 8u);
    // Only a reset of the data folder (tests) reads again.
    kr::veri::klasor_ayarla(veri);
    EXPECT_TRUE(kr::aile::urunler().empty());
}

TEST_F(AileSinama, AdaylarSirayla)
{
    ana_kopya(R"({"urunler": [{"anahtar": "ana", "ad": "ANA"}]})");
    EXPECT_EQ(kr::aile::urun_adi("ana"), "ANA");

    // Both copies: only the data folder's is read.
    kr::veri::klasor_ayarla(veri);
    kopya(R"({"urunler": [{"anahtar": "kopya", "ad": "KOPYA"}]})");
    EXPECT_EQ(kr::aile::urun_adi("kopya"), "KOPYA");
    EXPECT_EQ(kr::aile::urun_adi("ana"), "ANA");  // upper-cased key, not the master's record
    EXPECT_FALSE(kr::aile::urun("ana").has_value());

    // A folder of that name is no registry file.
    kr::veri::klasor_ayarla(veri);
    // The file has to go first, because a folder cannot be made at a name a file holds.
    QFile::remove(QDir(veri).filePath("aile.json"));
    QDir().mkpath(QDir(veri).filePath("aile.json"));
    EXPECT_TRUE(kr::aile::urun("ana").has_value());
}

TEST_F(AileSinama, BozukKopyaIlkCagiraniHataylaSonrakileriBosSicilleKarsilar)
{
    ana_kopya(R"({"urunler": [{"anahtar": "ana", "ad": "ANA"}]})");
    kopya("{\"urunler\": [");
    EXPECT_THROW(kr::aile::urunler(), kr::BicimHatasi);
    EXPECT_NO_THROW(kr::aile::urunler());
    EXPECT_TRUE(kr::aile::urunler().empty());
    EXPECT_EQ(kr::aile::urun_adi("ana"), "ANA");
    EXPECT_FALSE(kr::aile::urun("ana").has_value());

    kr::veri::klasor_ayarla(veri);
    // A byte order mark is refused even before an otherwise valid empty object.
    kopya("\xEF\xBB\xBF{}");
    EXPECT_THROW(kr::aile::slogan(), kr::BicimHatasi);
    EXPECT_EQ(kr::aile::slogan(), "");
}

TEST_F(AileSinama, OkunamayanKopyaIlkCagiraniDosyaHatasiylaSonrakileriBosSicilleKarsilar)
{
    ana_kopya(R"({"urunler": [{"anahtar": "ana", "ad": "ANA"}]})");
    const QString yol = QDir(veri).filePath("aile.json");
    kopya(R"({"urunler": [{"anahtar": "kopya", "ad": "KOPYA"}]})");
    if (!sinama::okunamaz_yap(yol)) GTEST_SKIP() << "okunamayan bir dosya burada yapılamıyor";

    try {
        kr::aile::urunler();
        // ADD_FAILURE lets the test run on, so the checks after the catch are still made.
        ADD_FAILURE() << "okunamayan sicil hata vermedi";
    } catch (const kr::DosyaHatasi& e) {
        EXPECT_TRUE(e.mesaj().contains("aile.json")) << e.mesaj().toStdString();
    }
    // The failed read is final: the master copy is never read, and a readable file later is
    // not seen either.
    EXPECT_TRUE(kr::aile::urunler().empty());
    EXPECT_FALSE(kr::aile::urun("ana").has_value());
    EXPECT_FALSE(kr::aile::urun("kopya").has_value());
    QFile::remove(yol);
    kopya(R"({"urunler": [{"anahtar": "kopya", "ad": "KOPYA"}]})");
    EXPECT_FALSE(kr::aile::urun("kopya").has_value());
}

TEST_F(AileSinama, YanlisBicimliSicilOkunurkenReddedilir)
{
    // Two entries are no object at all; the others have one member of the wrong type, and that
    // alone refuses the whole registry.
    const char* durumlar[] = {
        "[]",
        "\"metin\"",
        R"({"urunler": {"kiresta": {}}})",
        R"({"urunler": ["ürün değil"]})",
        R"({"urunler": [{"anahtar": 1, "ad": "A"}]})",
        R"({"urunler": [{"anahtar": "a", "ad": ["A"]}]})",
        R"({"urunler": [{"anahtar": "a", "ad": "A", "site": "https://a.example/"}]})",
        R"({"urunler": [{"anahtar": "a", "ad": "A", "site": {"adres": 1}}]})",
        R"({"urunler": [{"anahtar": "kiresta", "ad": "A", "slogan": "Merhaba"}]})",
        R"({"urunler": [{"anahtar": "kiresta", "ad": "A", "slogan": {"tr": 1}}]})",
        R"({"urunler": [{"anahtar": "a", "ad": "A", "masaustu": "x"}]})",
        R"({"urunler": [{"anahtar": "a", "ad": "A", "masaustu": {"exe": 1}}]})",
        R"({"urunler": [{"anahtar": "a", "ad": "A", "tanim_tr": 1}]})",
        R"({"durum_adlari": {"beta": 1}})",
        R"({"durum_adlari": ["beta"]})",
    };
    for (const char* d : durumlar) {
        // Without this reset the first refusal would be remembered, and the later entries would
        // never be read.
        kr::veri::klasor_ayarla(veri);
        kopya(d);
        EXPECT_THROW(kr::aile::sicil(), kr::BicimHatasi) << d;
        EXPECT_TRUE(kr::aile::urunler().empty()) << d;
    }
    kr::veri::klasor_ayarla(veri);
    // An empty object is a valid registry: both top-level members may be missing.
    kopya("{}");
    EXPECT_TRUE(kr::aile::urunler().empty());
    EXPECT_EQ(kr::aile::durum_adi("a"), "");
}
