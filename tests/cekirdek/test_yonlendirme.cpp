/*
 * Checks how Yonlendirme reads a JSON file of gates, stages, questions and preparation items, and
 * which error each kind of bad input raises. The fixture writes a document into a temporary
 * folder, a reader is built on that path, and its accessors are called. Checking happens in tiers:
 * the constructor looks at the root, the format and the version, kapi() and the stage accessors
 * look at the part they return, and kapilar() also demands what the roadmap needs. DosyaHatasi
 * stands for a file that cannot be read, BicimHatasi for a value of the wrong kind, AnahtarHatasi
 * for something missing or empty. The data folder and the reader behind ortak() are shared by the
 * whole process, so a test that sets the folder relies on the fixture to reset it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

using kr::json::Deger;
using kr::yonlendirme::Yonlendirme;

namespace {

// Holds what the file-based tests share: a folder of their own and two writers that return the
// path to hand to a reader. Both writers use the same file name by default, so a second write
// replaces the document of an earlier reader in the same test.
class YonlendirmeSinama : public ::testing::Test {
protected:
    // Runs while klasor still exists, since members are destroyed after TearDown. Without it the
    // data folder set by one test would still be in force in the next one.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // Goes through the program's own JSON writer, so it suits documents that are well formed.
    // Broken text has to go through yaz_ham.
    QString yaz(const Deger& d, const QString& ad = QStringLiteral("yonlendirme.json"))
    {
        const QString yol = klasor.dosya(ad);
        sinama::yaz(yol, QByteArray::fromStdString(kr::json::metin(d)));
        return yol;
    }
    // Writes the bytes untouched, so truncated JSON, a leading byte order mark or the exact
    // spelling 1.0 reach the reader as given.
    QString yaz_ham(const QByteArray& bayt)
    {
        const QString yol = klasor.dosya(QStringLiteral("yonlendirme.json"));
        sinama::yaz(yol, bayt);
        return yol;
    }

    // gtest builds a new fixture object for each test, so this starts fresh every time. The ortak
    // test depends on that: it expects DosyaHatasi before it has written anything.
    sinama::GeciciKlasor klasor;
};

// Builds a stage with the members that kapilar() requires, then lays ek over it. A member in ek
// replaces the whole default and is not merged into it: {"ozet": {}} leaves a stage with no
// Turkish summary, and {"kimlik": ""} one with an empty id.
Deger asama(const char* kimlik, int no, Deger ek = Deger::object())
{
    Deger a{{"kimlik", kimlik}, {"no", no}, {"baslik", {{"tr", kimlik}}}, {"ozet", {{"tr", "özet"}}}};
    for (auto& [k, v] : ek.items()) a[k] = v;
    return a;
}

// Builds a bare gate with an id and a title. It has no ozet and no bolum, so kapi() returns it but
// kapilar() refuses it when it is one of the four roadmap gates; use tam_kapi where kapilar() has
// to succeed.
Deger kapi(const char* kimlik, Deger ek = Deger::object())
{
    Deger k{{"kimlik", kimlik}, {"baslik", {{"tr", kimlik}}}};
    for (auto& [a, v] : ek.items()) k[a] = v;
    return k;
}

// Lets the tables keep their cases as JSON text, which a failed expectation can then print exactly
// as written.
Deger J(const char* metin)
{
    return kr::json::coz(metin);
}

// A gate with every member that the roadmap reads, as kapilar() requires.
Deger tam_kapi(const char* kimlik, Deger ek = Deger::object())
{
    // These members are common to the four gates. Each roadmap gate then gets the list that
    // belongs to its id, while any other id gets none.
    Deger k = kapi(kimlik, J(R"({"ozet": {"tr": "Özet"},
        "bolum": {"ust_yazi": {"tr": "Düğme"}, "baslik": {"tr": "Bölüm"}, "giris": {"tr": "Giriş"}}})"));
    const std::string id = kimlik;
    // The list needs at least one stage, because kapilar() treats an empty one as missing. The
    // same holds for kartlar below, whereas konular and satirlar inside the records may be empty.
    if (id == "fikir") k["asamalar"] = Deger::array({asama("bir", 1)});
    if (id == "kurulum") k["kutular"] = J(R"([{"urun": "belvani", "konular": []}])");
    if (id == "asamalar") k["asamalar"] = J(R"([{"no": 1, "baslik": {"tr": "Bir"}, "satirlar": []}])");
    if (id == "hangisi") k["kartlar"] = J(R"([{"etiket": {"tr": "Etiket"}, "baslik": {"tr": "Kart"}}])");
    // Comes last so that ek can replace any member set above, including the list chosen by id.
    for (auto& [a, v] : ek.items()) k[a] = v;
    return k;
}

// Starts from an explicit array and appends, so a single element also gives a list: liste({a}) is
// [a] and never a itself.
Deger liste(std::initializer_list<Deger> ogeler)
{
    Deger l = Deger::array();
    for (const auto& o : ogeler) l.push_back(o);
    return l;
}

// Supplies a header that passes the constructor's checks, so a failure in a test comes from the
// gates. The kapilar value is taken as it is and may deliberately be no list at all.
Deger veri_ile(Deger kapilar)
{
    return Deger{{"bicim", 1}, {"surum", "2026-01-01.1"}, {"sayfa", Deger::object()}, {"kapilar", std::move(kapilar)}};
}

// Reduces records to their ids so that order and selection can be compared in one expectation. A
// record without a text id throws here and fails the test.
std::vector<std::string> kimlikler(const std::vector<Deger>& kayitlar)
{
    std::vector<std::string> s;
    for (const auto& k : kayitlar) s.push_back(k.at("kimlik").get<std::string>());
    return s;
}

}  // namespace

// The message must show the offending value as well as refuse it. A missing bicim and a null one
// both read None, and a text is put in single quotes, so "1" cannot be mistaken for the number 1.
TEST_F(YonlendirmeSinama, BicimSurumuOkunamazsaIletisiDegeriGosterir)
{
    const std::pair<const char*, const char*> tablo[] = {
        {R"({"bicim": 2, "surum": "x"})", "yönlendirme biçimi 2; program biçim 1'i okur"},
        {R"({"surum": "x"})", "yönlendirme biçimi None; program biçim 1'i okur"},
        {R"({"bicim": null, "surum": "x"})", "yönlendirme biçimi None; program biçim 1'i okur"},
        {R"({"bicim": "1", "surum": "x"})", "yönlendirme biçimi '1'; program biçim 1'i okur"},
        {R"({"bicim": 2.5, "surum": "x"})", "yönlendirme biçimi 2.5; program biçim 1'i okur"},
        {R"({"bicim": true})", "yönlendirme biçimi true; program biçim 1'i okur"},
        // Lists and objects are written on one line; big whole numbers keep their digits.
        {R"({"bicim": [1, 2]})", "yönlendirme biçimi [1, 2]; program biçim 1'i okur"},
        {R"({"bicim": {"a": [1, "x"], "b": {}}})",
         "yönlendirme biçimi {\"a\": [1, \"x\"], \"b\": {}}; program biçim 1'i okur"},
        {R"({"bicim": [123456789012345678901234567890, 2.5]})",
         "yönlendirme biçimi [123456789012345678901234567890, 2.5]; program biçim 1'i okur"},
        // The format is tested before `surum`, so a foreign format without one reports the format.
        {R"({"bicim": 2})", "yönlendirme biçimi 2; program biçim 1'i okur"},
    };
    for (const auto& [metin, ileti] : tablo) {
        const QString yol = yaz_ham(metin);
        // The message is compared, which EXPECT_THROW cannot do, hence the explicit try.
        // ADD_FAILURE catches a reader that accepts the document, and an exception of another type
        // escapes and fails the test.
        try {
            Yonlendirme y(yol);
            ADD_FAILURE() << metin;
        } catch (const kr::BicimHatasi& e) {
            EXPECT_EQ(e.mesaj(), QString::fromUtf8(ileti)) << metin;
        }
    }
    // The format is compared as a number, so 1.0 passes as 1, while the table above shows that
    // true does not.
    EXPECT_NO_THROW(Yonlendirme(yaz_ham(R"({"bicim": 1.0, "surum": "x"})")));
}

// Separates the three error types at construction. A missing file and a path that is a folder are
// file errors; text that does not parse or has the wrong root is a format error.
TEST_F(YonlendirmeSinama, OkunamayanDosyalarinHataTurleri)
{
    EXPECT_THROW(Yonlendirme(klasor.dosya("yok.json")), kr::DosyaHatasi);
    EXPECT_THROW(Yonlendirme(klasor.yol()), kr::DosyaHatasi);
    EXPECT_THROW(Yonlendirme(yaz_ham("{\"bicim\": 1,")), kr::BicimHatasi);
    // The three bytes are the UTF-8 byte order mark. The rest of the document is valid, so the
    // mark alone causes the refusal.
    EXPECT_THROW(Yonlendirme(yaz_ham("\xEF\xBB\xBF{\"bicim\": 1, \"surum\": \"x\"}")), kr::BicimHatasi);
    EXPECT_THROW(Yonlendirme(yaz_ham("[1]")), kr::BicimHatasi);
    EXPECT_THROW(Yonlendirme(yaz_ham(R"({"bicim": 1})")), kr::AnahtarHatasi);
    // An empty version counts as a missing one, whereas a number in its place, on the next line,
    // is a wrong kind.
    EXPECT_THROW(Yonlendirme(yaz_ham(R"({"bicim": 1, "surum": ""})")), kr::AnahtarHatasi);
    EXPECT_THROW(Yonlendirme(yaz_ham(R"({"bicim": 1, "surum": 5})")), kr::BicimHatasi);
}

// Only the header is checked at construction. A document without kapilar can therefore be opened
// and asked for its version, and the error appears at the first accessor that needs the gates.
TEST_F(YonlendirmeSinama, EksikBolumlerYalnizErisildigindeHataVerir)
{
    Yonlendirme y(yaz_ham(R"({"bicim": 1, "surum": "2026-11-17.1"})"));
    EXPECT_EQ(y.surum, "2026-11-17.1");
    EXPECT_THROW(y.kapilar(), kr::AnahtarHatasi);
    EXPECT_THROW(y.fikir_asamalari(), kr::AnahtarHatasi);
    EXPECT_THROW(y.ihtiyac_sorulari(), kr::AnahtarHatasi);

    // The gate hangisi is absent here and the other three are bare, either of which is enough for
    // kapilar() to throw. Asking for a single gate still works.
    Yonlendirme h(yaz(veri_ile(liste({kapi("fikir"), kapi("kurulum"), kapi("asamalar")}))));
    EXPECT_EQ(h.kapi("kurulum")["kimlik"], "kurulum");
    EXPECT_THROW(h.kapilar(), kr::AnahtarHatasi);
    // A gate "fikir" without stages.
    EXPECT_THROW(h.asama(1), kr::AnahtarHatasi);
}

// An empty path makes the reader fall back on DOSYA(), which follows the current data folder. The
// folder must be set before the reader is built, and the file name must be the one that yaz uses
// by default.
TEST_F(YonlendirmeSinama, BosYolVeriKlasorundekiDosyayiOkur)
{
    yaz(veri_ile(Deger::array()));
    kr::veri::klasor_ayarla(klasor.yol());
    EXPECT_EQ(kr::yonlendirme::DOSYA(), QDir(klasor.yol()).filePath("yonlendirme.json"));
    Yonlendirme y;
    EXPECT_EQ(y.yol, kr::yonlendirme::DOSYA());
    EXPECT_EQ(y.surum, "2026-01-01.1");
    // A null QString takes the same route as the default argument.
    EXPECT_EQ(Yonlendirme(QString()).yol, kr::yonlendirme::DOSYA());
}

TEST_F(YonlendirmeSinama, KapilarHepSabitSirada)
{
    // The gates stand out of order, with one unknown id and a second fikir. Both extra gates are
    // bare, so the success of kapilar() also shows that its requirements do not extend to gates it
    // leaves out.
    Yonlendirme y(
        yaz(veri_ile(liste({tam_kapi("hangisi"), tam_kapi("fikir", J(R"({"sira": 1})")), kapi("ek"),
                            tam_kapi("asamalar"), tam_kapi("kurulum"), kapi("fikir", J(R"({"sira": 2})"))}))));
    // The unknown gate ek is missing from this list, yet kapi() finds it on the next line.
    EXPECT_EQ(kimlikler(y.kapilar()), (std::vector<std::string>{"fikir", "kurulum", "asamalar", "hangisi"}));
    EXPECT_EQ(y.kapi("ek")["kimlik"], "ek");
    // Of two gates with one id the first in the file counts.
    EXPECT_EQ(y.kapi("fikir")["sira"], 1);
    // kapilar() has to pick the same duplicate as kapi(): the first fikir carries sira 1, the
    // second sira 2.
    EXPECT_EQ(y.kapilar()[0]["sira"], 1);
    EXPECT_THROW(y.kapi("yok"), kr::AnahtarHatasi);
    EXPECT_EQ(kr::yonlendirme::KAPI_SIRASI, (QStringList{"fikir", "kurulum", "asamalar", "hangisi"}));
}

// Two stages share number 2. A stable sort keeps them in file order, so iki-a comes before iki-b,
// and asama(2) returns the first of the two.
TEST_F(YonlendirmeSinama, AsamalarNumarayaGoreKararliSiralanir)
{
    const Deger asamalar = liste({asama("uc", 3), asama("bir", 1), asama("iki-a", 2), asama("iki-b", 2)});
    Yonlendirme y(yaz(veri_ile(liste({kapi("fikir", Deger{{"asamalar", asamalar}})}))));
    EXPECT_EQ(kimlikler(y.fikir_asamalari()), (std::vector<std::string>{"bir", "iki-a", "iki-b", "uc"}));
    EXPECT_EQ(y.asama(2)["kimlik"], "iki-a");
    EXPECT_EQ(y.asama(3)["kimlik"], "uc");
    // A number that no stage carries is a missing key, not an empty result.
    EXPECT_THROW(y.asama(8), kr::AnahtarHatasi);
    // Sorting builds a new list; the file order stays as read.
    EXPECT_EQ(y.kapi("fikir")["asamalar"][0]["kimlik"], "uc");
}

TEST_F(YonlendirmeSinama, YanlisTurlerBicimHatasiOlur)
{
    // Each case holds one misplaced kind, from a stage number up to kapilar itself. A bad stage or
    // gate spoils the whole call even when its neighbours are sound: in the first case stage 1 is
    // good and stage 2 has its number as text.
    const char* durumlar[] = {
        R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 1}, {"kimlik": "b", "no": "2"}]}])",
        R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 1}, {"kimlik": "b", "no": 1.5}]}])",
        R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": true}]}])",
        R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": null}]}])",
        R"([{"kimlik": "fikir", "asamalar": ["aşama değil"]}])",
        R"([{"kimlik": "fikir", "asamalar": "liste değil"}])",
        R"(["kapı değil", {"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 1}]}])",
        R"([{"kimlik": 7}])",
        R"({"fikir": 1})",
    };
    for (const char* kapilar : durumlar) {
        // Built outside the expectation, so the constructor must accept the document and the error
        // must come from the accessor.
        Yonlendirme y(yaz(veri_ile(J(kapilar))));
        EXPECT_THROW(y.fikir_asamalari(), kr::BicimHatasi) << kapilar;
    }
    // A stage without `no` is a missing key, and 2.0 counts as the stage number 2.
    Yonlendirme eksik(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a"}]}])"))));
    // Compare the null number in the table above: a member that is present but null is a wrong
    // kind, an absent one is a missing key.
    EXPECT_THROW(eksik.fikir_asamalari(), kr::AnahtarHatasi);
    Yonlendirme ondalik(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 2.0}]}])"))));
    EXPECT_EQ(ondalik.asama(2)["kimlik"], "a");
}

TEST_F(YonlendirmeSinama, AsamaUyelerininTurleriDenetlenir)
{
    // The last value marks input that fikir_asamalari() accepts and kapilar() refuses, which keeps
    // the two levels of strictness apart.
    enum Sonuc { UYGUN, BICIM, ANAHTAR, YOL_HARITASINDA_ANAHTAR };
    const std::pair<const char*, Sonuc> tablo[] = {
        {R"({"baslik": "düz metin"})", BICIM},
        {R"({"baslik": {"tr": 5}})", BICIM},
        {R"({"ozet": ["özet"]})", BICIM},
        {R"({"ozet": {"tr": "Özet", "en": 1}})", BICIM},
        {R"({"urunler": "belvani"})", BICIM},
        {R"({"urunler": ["belvani", 1]})", BICIM},
        {R"({"baglanti": "asamalar"})", BICIM},
        {R"({"baglanti": {"kapi": 3}})", BICIM},
        {R"({"hazirlik": "madde"})", BICIM},
        {R"({"kimlik": 1})", BICIM},
        // A link must name a gate of the file.
        {R"({"baglanti": {"kapi": "yok"}})", ANAHTAR},
        // Left out: null, an empty text, list or object.
        {R"({"urunler": [], "baglanti": {}, "sorular": {}, "hazirlik": ""})", UYGUN},
        {R"({"baglanti": {"kapi": ""}, "urunler": null})", UYGUN},
        {R"({"baglanti": {"kapi": "kurulum"}, "urunler": ["belvani"]})", UYGUN},
        // What only the roadmap and the idea card read is required by kapilar(): the titles'
        // Turkish texts and the stage id.
        {R"({"baslik": {"en": "Title"}})", YOL_HARITASINDA_ANAHTAR},
        {R"({"ozet": {}})", YOL_HARITASINDA_ANAHTAR},
        {R"({"ozet": {"tr": ""}})", YOL_HARITASINDA_ANAHTAR},
        {R"({"kimlik": ""})", YOL_HARITASINDA_ANAHTAR},
    };
    for (const auto& [ek, beklenen] : tablo) {
        const Deger a = asama("a", 1, J(ek));
        // The other gates are complete, so a refusal by kapilar() can only come from the stage
        // under test. They also give the link to kurulum a gate to point at.
        Deger kapilar = liste({tam_kapi("fikir"), tam_kapi("kurulum"), tam_kapi("asamalar"), tam_kapi("hangisi")});
        kapilar[0]["asamalar"] = liste({a});
        Yonlendirme y(yaz(veri_ile(kapilar)));
        switch (beklenen) {
            case UYGUN:
                // The stricter accessor is used here, since passing it says more than passing
                // fikir_asamalari().
                EXPECT_NO_THROW(y.kapilar()) << ek;
                break;
            case BICIM:
                EXPECT_THROW(y.fikir_asamalari(), kr::BicimHatasi) << ek;
                EXPECT_THROW(y.kapi("fikir"), kr::BicimHatasi) << ek;
                break;
            case ANAHTAR:
                EXPECT_THROW(y.fikir_asamalari(), kr::AnahtarHatasi) << ek;
                break;
            case YOL_HARITASINDA_ANAHTAR:
                // The size is checked as well, so that a stage silently dropped from the list
                // would not pass as accepted.
                EXPECT_EQ(y.fikir_asamalari().size(), 1u) << ek;
                EXPECT_THROW(y.kapilar(), kr::AnahtarHatasi) << ek;
                break;
        }
    }
}

TEST_F(YonlendirmeSinama, KapiUyeleriDenetlenir)
{
    enum Sonuc { UYGUN, BICIM, ANAHTAR, YOL_HARITASINDA_ANAHTAR };
    // One row changes one member of an otherwise complete document. kapi names the gate that
    // contains the change and is the id later given to kapi().
    struct Durum {
        const char* kapi;
        const char* yer;    // JSON pointer into the file
        const char* deger;  // nullptr: the member is removed
        Sonuc beklenen;
    };
    // The index in each pointer follows the order in which the loop lists the gates: 0 fikir, 1
    // kurulum, 2 asamalar, 3 hangisi. Changing that order would aim the rows at the wrong gates.
    // An optional record is examined once it has content: not as {} counts as left out, but not
    // with links and no metin is a missing key.
    const Durum tablo[] = {
        // Wrong kinds, wherever they stand in the gate.
        {"fikir", "/kapilar/0/baslik", R"("Fikir")", BICIM},
        {"kurulum", "/kapilar/1/ozet", R"({"tr": ["x"]})", BICIM},
        {"kurulum", "/kapilar/1/durum_notu", R"(["not"])", BICIM},
        {"kurulum", "/kapilar/1/bolum", R"("bölüm")", BICIM},
        {"kurulum", "/kapilar/1/bolum/ust_yazi", R"("Düğme")", BICIM},
        {"kurulum", "/kapilar/1/kutular", R"({"belvani": {}})", BICIM},
        {"kurulum", "/kapilar/1/kutular/0", R"("kutu")", BICIM},
        {"kurulum", "/kapilar/1/kutular/0/urun", "3", BICIM},
        {"kurulum", "/kapilar/1/kutular/0/konular", R"("konu")", BICIM},
        {"kurulum", "/kapilar/1/kutular/0/konular", R"([{"metin": "düz"}])", BICIM},
        {"kurulum", "/kapilar/1/kutular/0/konular",
         R"([{"metin": {"tr": "K"}, "kopruler": {"tr": [{"etiket": "E", "adres": 1}]}}])", BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/no", R"("1")", BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/baslik", R"("Bir")", BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/satirlar", R"([{"urun": "a", "metin": "düz"}])", BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/satirlar", R"([{"urun": "a", "metin": {"tr": "M"}, "kopruler": ["x"]}])",
         BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/not", R"("not")", BICIM},
        {"asamalar", "/kapilar/2/asamalar/0/not", R"({"metin": {"tr": 1}})", BICIM},
        {"hangisi", "/kapilar/3/kartlar/0/urun", R"(["belvani"])", BICIM},
        {"hangisi", "/kapilar/3/kartlar/0/metin", R"("düz")", BICIM},
        {"hangisi", "/kapilar/3/kartlar/0/kopruler", R"({"tr": "bağlantı"})", BICIM},
        // Required members of the records inside a gate.
        {"kurulum", "/kapilar/1/bolum/giris", nullptr, ANAHTAR},
        {"kurulum", "/kapilar/1/bolum/baslik", "{}", ANAHTAR},
        {"kurulum", "/kapilar/1/kutular/0/urun", nullptr, ANAHTAR},
        {"kurulum", "/kapilar/1/kutular/0/urun", R"("")", ANAHTAR},
        {"kurulum", "/kapilar/1/kutular/0/konular", nullptr, ANAHTAR},
        {"kurulum", "/kapilar/1/kutular/0/konular", R"([{"kopruler": {"tr": [{"etiket": "E"}]}}])", ANAHTAR},
        {"kurulum", "/kapilar/1/kutular/0/konular",
         R"([{"metin": {"tr": "K"}, "kopruler": {"tr": [{"adres": "https://a.example/"}]}}])", ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/no", nullptr, ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/baslik", nullptr, ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/satirlar", nullptr, ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/satirlar", R"([{"metin": {"tr": "M"}}])", ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/satirlar", R"([{"urun": "belvani"}])", ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar/0/not", R"({"kopruler": {"tr": [{"etiket": "E"}]}})", ANAHTAR},
        {"hangisi", "/kapilar/3/kartlar/0/etiket", nullptr, ANAHTAR},
        {"hangisi", "/kapilar/3/kartlar/0/baslik", "{}", ANAHTAR},
        // The gate's own members: required where the roadmap reads the gates, not by kapi().
        {"fikir", "/kapilar/0/baslik", nullptr, YOL_HARITASINDA_ANAHTAR},
        {"kurulum", "/kapilar/1/ozet", "{}", YOL_HARITASINDA_ANAHTAR},
        {"asamalar", "/kapilar/2/bolum", nullptr, YOL_HARITASINDA_ANAHTAR},
        {"fikir", "/kapilar/0/asamalar", "[]", YOL_HARITASINDA_ANAHTAR},
        {"kurulum", "/kapilar/1/kutular", nullptr, YOL_HARITASINDA_ANAHTAR},
        {"asamalar", "/kapilar/2/asamalar", nullptr, YOL_HARITASINDA_ANAHTAR},
        {"hangisi", "/kapilar/3/kartlar", "[]", YOL_HARITASINDA_ANAHTAR},
        // Left out, or empty where the roadmap shows an empty list.
        {"kurulum", "/kapilar/1/durum_notu", R"("")", UYGUN},
        {"kurulum", "/kapilar/1/kutular/0/durum_notu", "{}", UYGUN},
        {"kurulum", "/kapilar/1/kutular/0/konular", R"([{"metin": {"tr": "K"}, "kopruler": ""}])", UYGUN},
        {"kurulum", "/kapilar/1/kutular/0/konular", R"([{"metin": {"tr": "K"}, "kopruler": {"tr": []}}])", UYGUN},
        {"asamalar", "/kapilar/2/asamalar/0/not", "{}", UYGUN},
        {"asamalar", "/kapilar/2/asamalar/0/not", R"({"metin": {"tr": ""}, "kopruler": {"tr": [{"etiket": "E"}]}})",
         UYGUN},
        {"hangisi", "/kapilar/3/kartlar/0/urun", R"("")", UYGUN},
        {"hangisi", "/kapilar/3/kartlar/0/metin", R"({"tr": "Metin"})", UYGUN},
    };
    for (const auto& [kimlik, yer, deger, beklenen] : tablo) {
        // Built anew for every row, so that no change carries over to the next.
        Deger d = veri_ile(liste({tam_kapi("fikir"), tam_kapi("kurulum"), tam_kapi("asamalar"), tam_kapi("hangisi")}));
        const Deger::json_pointer p(yer);
        // Assigning through the pointer also creates a member that tam_kapi does not set, such as
        // durum_notu. Removal needs the parent: /kapilar/1/bolum/giris becomes the object
        // /kapilar/1/bolum and the key giris.
        if (deger)
            d[p] = J(deger);
        else
            d[p.parent_pointer()].erase(p.back());
        Yonlendirme y(yaz(d));
        const std::string ne = std::string(yer) + " = " + (deger ? deger : "(yok)");
        switch (beklenen) {
            case UYGUN:
                EXPECT_NO_THROW(y.kapilar()) << ne;
                break;
            case BICIM:
                // A wrong kind must be reported by both accessors, whichever one a caller reaches
                // first.
                EXPECT_THROW(y.kapi(kimlik), kr::BicimHatasi) << ne;
                EXPECT_THROW(y.kapilar(), kr::BicimHatasi) << ne;
                break;
            case ANAHTAR:
                EXPECT_THROW(y.kapi(kimlik), kr::AnahtarHatasi) << ne;
                break;
            case YOL_HARITASINDA_ANAHTAR:
                // The gate's own missing members are no error for kapi(). This is the difference
                // from ANAHTAR, where the gap lies in a record inside the gate and kapi() itself
                // throws.
                EXPECT_NO_THROW(y.kapi(kimlik)) << ne;
                EXPECT_THROW(y.kapilar(), kr::AnahtarHatasi) << ne;
                break;
        }
    }
}

TEST_F(YonlendirmeSinama, GerekliUyelerVeBosDegerler)
{
    enum Sonuc { UYGUN, BICIM, ANAHTAR };
    // Questions of the need stage.
    const std::pair<const char*, Sonuc> sorular[] = {
        {R"({"kimlik": "a", "tr": "?", "ipucu": "", "sayi": [], "en": ""})", UYGUN},
        {R"({"kimlik": "a", "tr": "?", "ipucu": {}, "sayi": {"birimler": [], "urunler": ""}})", UYGUN},
        {R"({"tr": "?"})", ANAHTAR},
        {R"({"kimlik": "a"})", ANAHTAR},
        {R"({"kimlik": "", "tr": "?"})", ANAHTAR},
        {R"({"kimlik": "a", "tr": ""})", ANAHTAR},
        // A wrong kind is told before a missing member.
        {R"({"tr": 5})", BICIM},
    };
    for (const auto& [soru, beklenen] : sorular) {
        Deger d = J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "ihtiyac", "no": 2}]}])");
        // The same question goes into both lists, so that the two accessors are held to the same
        // rules.
        d[0]["asamalar"][0]["sorular"] = liste({J(soru)});
        d[0]["asamalar"][0]["ayrinti_sorular"] = liste({J(soru)});
        Yonlendirme y(yaz(veri_ile(d)));
        // Pointers to members let one loop cover both accessors; they must keep the same signature
        // for this list to compile.
        for (auto erisim : {&Yonlendirme::ihtiyac_sorulari, &Yonlendirme::ayrinti_sorulari}) {
            if (beklenen == UYGUN)
                EXPECT_EQ((y.*erisim)().size(), 1u) << soru;
            else if (beklenen == BICIM)
                EXPECT_THROW((y.*erisim)(), kr::BicimHatasi) << soru;
            else
                EXPECT_THROW((y.*erisim)(), kr::AnahtarHatasi) << soru;
        }
    }

    // Preparation items.
    const std::pair<const char*, Sonuc> maddeler[] = {
        {R"({"kimlik": "m", "metin": {"tr": "M"}, "sorular": {}, "kopruler": "", "taslak": "", "urun": ""})", UYGUN},
        {R"({"kimlik": "m", "metin": {"tr": "M"}, "kopruler": {"tr": []}})", UYGUN},
        {R"({"kimlik": "m", "metin": {"en": "M"}})", UYGUN},
        {R"({"metin": {"tr": "M"}})", ANAHTAR},
        {R"({"kimlik": "m"})", ANAHTAR},
        {R"({"kimlik": "m", "metin": ""})", ANAHTAR},
        {R"({"kimlik": "m", "metin": {}})", ANAHTAR},
        {R"({"kimlik": "m", "metin": {"tr": "M"}, "kopruler": {"tr": [{"adres": "https://a.example/"}]}})", ANAHTAR},
        {R"({"kimlik": "m", "metin": {"tr": "M"}, "kopruler": {"tr": [{"etiket": ""}]}})", ANAHTAR},
        {R"({"metin": "düz"})", BICIM},
    };
    for (const auto& [madde, beklenen] : maddeler) {
        Deger d = J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 1}]}])");
        // A single item on stage 1, so hazirlik(1) must either return exactly that item or throw.
        // An item's text may be in any language, as the case with only en shows, while a stage
        // title needs Turkish for the roadmap.
        d[0]["asamalar"][0]["hazirlik"] = liste({J(madde)});
        Yonlendirme y(yaz(veri_ile(d)));
        if (beklenen == UYGUN)
            EXPECT_EQ(y.hazirlik(1).size(), 1u) << madde;
        else if (beklenen == BICIM)
            EXPECT_THROW(y.hazirlik(1), kr::BicimHatasi) << madde;
        else
            EXPECT_THROW(y.hazirlik(1), kr::AnahtarHatasi) << madde;
    }

    // Empty lists on a stage mean none.
    Yonlendirme bos(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [
        {"kimlik": "ihtiyac", "no": 1, "sorular": {}, "ayrinti_sorular": "", "hazirlik": {}}]}])"))));
    // An empty object or empty text in the place of a list counts as no entries. An object with
    // content is refused, as {"a": 1} shows in the next test.
    EXPECT_TRUE(bos.ihtiyac_sorulari().empty());
    EXPECT_TRUE(bos.ayrinti_sorulari().empty());
    EXPECT_TRUE(bos.hazirlik(1).empty());
}

TEST_F(YonlendirmeSinama, IhtiyacVeAyrintiSorulari)
{
    // The need stage is found in number order: stage 2 comes before stage 5, whatever the file order.
    Yonlendirme y(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [
        {"kimlik": "ihtiyac", "no": 5, "sorular": [{"kimlik": "gec", "tr": "?"}]},
        {"kimlik": "ihtiyac", "no": 2,
         "sorular": [{"kimlik": "sorun", "tr": "Sorun ne?", "ipucu": {"tr": "İpucu", "en": "Hint"}},
                     {"kimlik": "boyut", "tr": "Boyut?", "sayi": {"birimler": ["cm"], "urunler": ["belvani"]}}],
         "ayrinti_sorular": [{"kimlik": "renk", "tr": "Renk?"}]},
        {"kimlik": "fikir", "no": 1}]}])"))));
    // Stage 5 has the same id and stands first in the file, but its question gec must not appear.
    // The questions themselves keep their file order.
    EXPECT_EQ(kimlikler(y.ihtiyac_sorulari()), (std::vector<std::string>{"sorun", "boyut"}));
    EXPECT_EQ(kimlikler(y.ayrinti_sorulari()), (std::vector<std::string>{"renk"}));

    Yonlendirme yok(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "fikir", "no": 1}]}])"))));
    // A file without a need stage gives empty lists. The same goes for a need stage without detail
    // questions, below, so callers need no special case for either.
    EXPECT_TRUE(yok.ihtiyac_sorulari().empty());
    EXPECT_TRUE(yok.ayrinti_sorulari().empty());

    Yonlendirme ayrintisiz(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [
        {"kimlik": "ihtiyac", "no": 1, "sorular": [{"kimlik": "a", "tr": "?"}, {"kimlik": "b", "tr": "?"}]}]}])"))));
    EXPECT_EQ(ayrintisiz.ihtiyac_sorulari().size(), 2u);
    EXPECT_TRUE(ayrintisiz.ayrinti_sorulari().empty());

    // A stage without `kimlik` that the walk reaches is a missing key.
    Yonlendirme kimliksiz(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [{"no": 1}]}])"))));
    EXPECT_THROW(kimliksiz.ihtiyac_sorulari(), kr::AnahtarHatasi);

    // Question members of the wrong kind never reach the callers.
    const char* bozuklar[] = {
        R"([{"kimlik": "a", "tr": 5}])",
        R"([{"kimlik": ["a"], "tr": "?"}])",
        R"([{"kimlik": "a", "tr": "?", "sayi": {"birimler": "cm"}}])",
        R"([{"kimlik": "a", "tr": "?", "sayi": {"urunler": [1]}}])",
        R"([{"kimlik": "a", "tr": "?", "sayi": 3}])",
        R"([{"kimlik": "a", "tr": "?", "ipucu": "metin"}])",
        R"(["soru değil"])",
        R"({"a": 1})",
    };
    for (const char* b : bozuklar) {
        Deger d = J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "ihtiyac", "no": 2}]}])");
        // Replaces the whole list, since some of the cases are wrong at the level of the list
        // itself.
        d[0]["asamalar"][0]["sorular"] = J(b);
        Yonlendirme bozuk(yaz(veri_ile(d)));
        EXPECT_THROW(bozuk.ihtiyac_sorulari(), kr::BicimHatasi) << b;
    }
}

// The caller gets a list of its own: emptying it must leave the reader's data unchanged, so the
// second call still finds two items.
TEST_F(YonlendirmeSinama, HazirlikListesiYeniBirKopya)
{
    Yonlendirme y(yaz(veri_ile(J(R"([{"kimlik": "fikir", "asamalar": [
        {"kimlik": "a", "no": 1, "hazirlik": [{"kimlik": "m1", "metin": {"tr": "Bir"}},
                                              {"kimlik": "m2", "metin": {"tr": "İki"}, "taslak": "t",
                                               "kopruler": {"tr": [{"etiket": "K", "adres": "https://a.example/"}]}}]},
        {"kimlik": "b", "no": 2}]}])"))));
    auto maddeler = y.hazirlik(1);
    EXPECT_EQ(kimlikler(maddeler), (std::vector<std::string>{"m1", "m2"}));
    maddeler.clear();
    EXPECT_EQ(y.hazirlik(1).size(), 2u);
    // Stage 2 exists but has no items, which gives an empty list. Stage 3 does not exist, which is
    // an error, so a wrong number is not mistaken for a stage without preparation.
    EXPECT_TRUE(y.hazirlik(2).empty());
    EXPECT_THROW(y.hazirlik(3), kr::AnahtarHatasi);

    // The first four items also lack the required metin. BicimHatasi is still expected, because a
    // wrong kind is reported before a missing member.
    const char* bozuklar[] = {
        R"([{"kimlik": "m", "sorular": "a"}])",
        R"([{"kimlik": "m", "taslak": 1}])",
        R"([{"kimlik": "m", "kopruler": {"tr": [{"etiket": 3}]}}])",
        R"([{"kimlik": "m", "kopruler": {"tr": "bağlantı"}}])",
        R"(["madde değil"])",
    };
    for (const char* b : bozuklar) {
        Deger d = J(R"([{"kimlik": "fikir", "asamalar": [{"kimlik": "a", "no": 1}]}])");
        d[0]["asamalar"][0]["hazirlik"] = J(b);
        Yonlendirme bozuk(yaz(veri_ile(d)));
        EXPECT_THROW(bozuk.hazirlik(1), kr::BicimHatasi) << b;
    }
}

// Needs no fixture, since soru_sayaci works on values passed to it and no file is involved.
TEST(YonlendirmeSayac, CevaplariSayar)
{
    using kr::yonlendirme::Sayim;
    using kr::yonlendirme::soru_sayaci;
    // The entry nbsp consists of a no-break space and an ideographic space, which must count as
    // blank just like the plain spaces of b. In d the x between a line break and a tab makes it an
    // answer.
    const QHash<QString, QString> cevaplar = {
        {"a", "kelime"}, {"b", "   "}, {"nbsp", QString(QChar(0x00A0)) + QChar(0x3000)}, {"d", "\nx\t"}};
    // Each pair is the number answered, then the number asked. For a, b and c, a has text, b is
    // blank and c is not in the map, which gives 1 of 3. A repeated id counts twice, and an entry
    // that is not text counts as asked but unanswered. Malformed items give 0 of 0 and do not
    // throw.
    const std::pair<const char*, Sayim> tablo[] = {
        {R"({"kimlik": "m"})", {0, 0}},       {R"({"sorular": ["a", "b", "c"]})", {1, 3}},
        {R"({"sorular": ["nbsp"]})", {0, 1}}, {R"({"sorular": ["a", "a"]})", {2, 2}},
        {R"({"sorular": ["d", 5]})", {1, 2}}, {R"({"sorular": "a"})", {0, 0}},
        {R"("madde değil")", {0, 0}},
    };
    for (const auto& [madde, beklenen] : tablo) EXPECT_EQ(soru_sayaci(J(madde), cevaplar), beklenen) << madde;
}

// ortak() keeps its reader once a read succeeds but remembers no failure. The steps build on each
// other: no file, a foreign format, then a good file, all with the same data folder.
TEST_F(YonlendirmeSinama, OrtakBasarisizOkumadanSonraYenidenDenerBasaridanSonraDegil)
{
    kr::veri::klasor_ayarla(klasor.yol());
    EXPECT_THROW(kr::yonlendirme::ortak(), kr::DosyaHatasi);
    yaz_ham(R"({"bicim": 2, "surum": "x"})");
    EXPECT_THROW(kr::yonlendirme::ortak(), kr::BicimHatasi);
    yaz(veri_ile(Deger::array()));
    const Yonlendirme& ilk = kr::yonlendirme::ortak();
    EXPECT_EQ(ilk.surum, "2026-01-01.1");

    Deger yeni = veri_ile(Deger::array());
    yeni["surum"] = "2027-01-01.1";
    yaz(yeni);
    const Yonlendirme& ikinci = kr::yonlendirme::ortak();
    // The same address and the old version show that the file was not read again, although it has
    // changed on disk since.
    EXPECT_EQ(&ilk, &ikinci);
    EXPECT_EQ(ikinci.surum, "2026-01-01.1");

    // Pointing the data folder elsewhere forgets the shared reader.
    kr::veri::klasor_ayarla(klasor.yol());
    // Setting the folder is enough to drop the reader, even though the path is the same as before.
    // The references ilk and ikinci must not be used after that call.
    EXPECT_EQ(kr::yonlendirme::ortak().surum, "2027-01-01.1");
}
