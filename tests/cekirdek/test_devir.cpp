/*
 * Exercises the handover of a notebook idea to a product: building the JSON content, writing it
 * under the idea's devir folder, reading it back, refreshing existing files and finding the work
 * in product folders. Most tests use one fixture, which holds a temporary notebook, a routing
 * table and the data folder with the unit list; a test builds an idea with fikir(), hands it over
 * and then checks the bytes, times and names left on disk. The data folder and the TZ variable
 * belong to the whole process, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cmath>
#include <ctime>
#include <limits>

#include "kr/birimler.h"
#include "kr/devir.h"
#include "kr/dosya.h"
#include "kr/kr.h"
#include "kr/veri.h"
#include "yardimci.h"

using kr::devir::BozukDevir;
using kr::devir::DevirHatasi;
using kr::json::Deger;

namespace {

// Both the identity of the idea and the name of its folder; fikir() and devir_dosyasi() have to
// agree on it, or the expected paths miss the written files.
const QString KIMLIK = QStringLiteral("2026-12-14_sise-icin-akilli-kapak");

Deger fikir_verisi()
{
    return Deger::parse(R"({
      "bicim": 1,
      "baslik": "Şişe İçin Akıllı Kapak",
      "anlatim": "Not aktarılmaz",
      "etiketler": ["cam"],
      "asama": 2,
      "ihtiyac": {
        "sorun": "  Su içerken \"dökülme\"\u001f olmasın \\ yol/2 \n\u00a0",
        "olcu": " \n\t ",
        "agirlik": "Hafif",
        "butce": "50 bin",
        "malzeme": "Cam ve çelik"
      },
      "sayilar": {
        "olcu": {"deger": 3.0, "birim": "cm"},
        "agirlik": {"deger": 2, "birim": "kg"},
        "butce": {"deger": 50000, "birim": "tl"},
        "adet": {"deger": 5e-05, "birim": "adet"}
      },
      "eskizler": [
        {"dosya": "eskizler/001.png", "ad": "ön"},
        {"dosya": "eskizler\\002.jpg", "ad": "yan"},
        {"dosya": "eskizler/003.png", "ad": "silindi"},
        {"dosya": "eskizler/klasor.png"},
        {"dosya": "eskizler/bag.png"},
        {"dosya": "../disari.png"},
        {"dosya": ""},
        {"ad": "dosyasız"}
      ]
    })");
}

// Each test gets a fresh object and so an empty notebook. The members are built before SetUp runs,
// so they must not need the data folder it sets; the routing table is therefore given its full
// path.
class DevirSinama : public ::testing::Test {
protected:
    void SetUp() override { kr::veri::klasor_ayarla(sinama::fikstur(QStringLiteral("devir/veri"))); }
    // The folder set here is shared by the process; without this reset the next test would inherit
    // it.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // An idea folder of the notebook with the sketch files the records above name (one of
    // them deleted, one a folder, one a link leading out of the folder).
    kr::defter::Fikir fikir(Deger veri = fikir_verisi())
    {
        // A second call in the same test fills the same folder again, so two ideas made here share
        // their files on disk and any handover files already written.
        const QString klasor = gk.dosya(KIMLIK);
        // Of the eight sketch records only this file and the next survive into a handover; the
        // record for 002.jpg, written with a backslash, comes out as "eskizler/002.jpg".
        sinama::yaz(klasor + QStringLiteral("/eskizler/001.png"), "png");
        sinama::yaz(klasor + QStringLiteral("/eskizler/002.jpg"), "jpg");
        QDir().mkpath(klasor + QStringLiteral("/eskizler/klasor.png"));
        // It lies beside the idea folder and really exists, so "../disari.png" and the link
        // bag.png have to be left out for where they lead, not because the file is absent.
        sinama::yaz(gk.dosya(QStringLiteral("disari.png")), "baskasinin");
        // Where no link can be made, the record names a missing file instead: the same outcome.
        (void)sinama::baglanti(gk.dosya(QStringLiteral("disari.png")), klasor + QStringLiteral("/eskizler/bag.png"));
        return kr::defter::Fikir(KIMLIK, std::move(veri), klasor);
    }

    QString devir_dosyasi(const QString& urun) const
    {
        // In the form the program gives it back: joined with the platform's separator.
        return QDir::toNativeSeparators(gk.dosya(KIMLIK + QStringLiteral("/devir/") + urun + QStringLiteral(".json")));
    }

    static QDateTime an(int saat = 17)
    {
        // The offset is fixed, so the result does not depend on the machine's zone. The 999
        // milliseconds must be cut and not rounded: hour 17 gives 17:05:09, never 17:05:10.
        return QDateTime(QDate(2026, 12, 14), QTime(saat, 5, 9, 999), Qt::OffsetFromUTC, 3 * 3600);
    }

    // Declared before df because df is initialised from its path, and members are built in this
    // order and destroyed in reverse.
    sinama::GeciciKlasor gk;
    kr::defter::Defter df{gk.yol()};
    kr::yonlendirme::Yonlendirme yon{sinama::fikstur(QStringLiteral("devir/veri/yonlendirme.json"))};
};

// Returns a reference into `icerik`, so a temporary passed here may be used only until the end of
// the same full expression.
const Deger& cevap(const Deger& icerik, const char* soru)
{
    for (const auto& c : icerik["cevaplar"])
        if (c["soru"] == soru) return c;
    // The null stands for "this question is not in the list". It is static so that the returned
    // reference stays valid after the call.
    static const Deger yok;
    return yok;
}

}  // namespace

TEST_F(DevirSinama, AltinDosya)
{
    const auto f = fikir();
    // The pair holds the path of the file and whether it was written. The `false` means that an
    // existing file which cannot be read must not be replaced.
    const auto [yol, yazildi] = kr::devir::yaz(df, f, QStringLiteral("galvoti"), yon, false, an());
    EXPECT_TRUE(yazildi);
    EXPECT_EQ(yol, devir_dosyasi(QStringLiteral("galvoti")));
    QByteArray beklenen = sinama::oku(sinama::fikstur(QStringLiteral("devir/galvoti_altin.json")));
    // The expected file holds a placeholder for the program's name and version, so a new version
    // does not change it.
    beklenen.replace("@KAYNAK@", (kr::AD + QLatin1Char(' ') + kr::SURUM).toUtf8());
    // The comparison is byte for byte, so key order, indentation and the final newline count as
    // well as the values.
    EXPECT_EQ(sinama::oku(yol).toStdString(), beklenen.toStdString());
    // The temporary file is gone once the target is in place.
    EXPECT_FALSE(QFileInfo::exists(yol + QStringLiteral(".tmp")));
}

TEST_F(DevirSinama, UrunlereGoreCevaplar)
{
    const auto f = fikir();
    // belvani: the length's number is not for it, the weight's is; the budget stays out.
    const Deger belvani = kr::devir::icerik(f, QStringLiteral("belvani"), yon, an());
    QStringList sorular;
    for (const auto& c : belvani["cevaplar"]) sorular << QString::fromStdString(c["soru"].get<std::string>());
    // An answer needs text or a number meant for this product. "olcu" drops out because its text
    // is blank and its number is not for belvani; "adet" stays on its number alone.
    EXPECT_EQ(sorular, (QStringList{"sorun", "agirlik", "malzeme", "adet"}));
    EXPECT_EQ(cevap(belvani, "agirlik")["deger"], Deger(2));
    EXPECT_EQ(cevap(belvani, "agirlik")["birim"], Deger("kg"));
    // dovrani alone gets the budget, with its number.
    const Deger dovrani = kr::devir::icerik(f, QStringLiteral("dovrani"), yon, an());
    // The record stores the unit as "tl", but the handover carries "TL", the form of the unit
    // list.
    EXPECT_EQ(cevap(dovrani, "butce"),
              Deger::parse(
                  R"({"soru":"butce","soru_metni":"Bütçeniz ne kadar?","metin":"50 bin","deger":50000,"birim":"TL"})"));
    // Without answers, numbers and sketches the lists are empty and every key is there.
    const Deger bos =
        kr::devir::icerik(kr::defter::Fikir(QStringLiteral("bos"), Deger{{"baslik", "Boş"}}, gk.dosya("bos")),
                          QStringLiteral("fenluri"), yon, an());
    // Only the tail from "cevaplar" on is compared, which leaves out the source and the date at
    // the head of the text.
    EXPECT_EQ(kr::devir::_metin(bos).substr(kr::devir::_metin(bos).find("\"cevaplar\"")),
              "\"cevaplar\": [],\n \"eskizler\": []\n}\n");
    // Answers of another kind in a hand-edited file do not stop the handover.
    Deger el = fikir_verisi();
    // Other kinds are turned into text, 42 into "42" and true into "true", while null counts as no
    // answer; "malzeme" has no number either, so it disappears.
    el["ihtiyac"] = Deger::parse(R"({"sorun": 42, "malzeme": null, "agirlik": true})");
    const Deger elle = kr::devir::icerik(fikir(el), QStringLiteral("torendi"), yon, an());
    EXPECT_EQ(cevap(elle, "sorun")["metin"], Deger("42"));
    EXPECT_EQ(cevap(elle, "agirlik")["metin"], Deger("true"));
    EXPECT_TRUE(cevap(elle, "malzeme").is_null());
    // Caught by hand because the message and the kind are checked too, not just the type.
    try {
        kr::devir::icerik(f, QStringLiteral("abc"), yon, an());
        FAIL();
    } catch (const DevirHatasi& e) {
        EXPECT_EQ(e.mesaj(), QStringLiteral("Devir dosyası olmayan ürün: 'abc'"));
        EXPECT_EQ(e.tur(), QStringLiteral("DevirHatasi"));
    }
}

TEST_F(DevirSinama, SayiDenetimleri)
{
    const Deger tanim = Deger::parse(R"({"birimler": ["mm", "cm", "ton"], "urunler": ["galvoti"]})");
    // The unit defaults to one that `tanim` allows, so a case that passes only a value differs
    // from a good record in that value alone.
    const auto kayit = [](Deger deger, Deger birim = "mm") {
        return Deger{{"deger", std::move(deger)}, {"birim", std::move(birim)}};
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sonsuz = std::numeric_limits<double>::infinity();
    struct Durum {
        const char* ad;
        // Optional, so that a missing definition or record can be told from an empty object; both
        // must give the same pair of nulls.
        std::optional<Deger> tanim;
        std::optional<Deger> kayit;
        const char* urun;
    };
    // Every case fails before the unit list would be consulted.
    const Durum bos_durumlar[] = {
        {"tanim yok", std::nullopt, kayit(5), "galvoti"},
        {"bos tanim", Deger::object(), kayit(5), "galvoti"},
        {"kayit yok", tanim, std::nullopt, "galvoti"},
        {"bos kayit", tanim, Deger::object(), "galvoti"},
        {"urun izinsiz", tanim, kayit(5), "belvani"},
        {"urunler yok", Deger::parse(R"({"birimler": ["mm"]})"), kayit(5), "galvoti"},
        {"sifir", tanim, kayit(0), "galvoti"},
        {"eksi", tanim, kayit(-2.5), "galvoti"},
        {"NaN", tanim, kayit(nan), "galvoti"},
        {"sonsuz", tanim, kayit(sonsuz), "galvoti"},
        {"true", tanim, kayit(true), "galvoti"},
        {"metin", tanim, kayit("5"), "galvoti"},
        {"null deger", tanim, kayit(nullptr), "galvoti"},
        {"deger yok", tanim, Deger{{"birim", "mm"}}, "galvoti"},
        {"birim yok", tanim, Deger{{"deger", 5}}, "galvoti"},
        {"null birim", tanim, kayit(5, nullptr), "galvoti"},
        {"birim izinsiz", tanim, kayit(5, "kg"), "galvoti"},
        {"birimler yok", Deger::parse(R"({"urunler": ["galvoti"]})"), kayit(5), "galvoti"},
    };
    // The unit list cannot be read here: any case that reached it would raise.
    kr::veri::klasor_ayarla(sinama::fikstur(QStringLiteral("devir/birimsiz")));
    for (const auto& d : bos_durumlar) {
        const auto [deger, birim] = kr::devir::sayi_degeri(d.tanim, d.kayit, QString::fromUtf8(d.urun));
        // Value and unit are null together: a number is never handed over without its unit.
        EXPECT_TRUE(deger.is_null() && birim.is_null()) << d.ad;
    }
    // The counter-check: a record that passes all early checks does reach the unit list and fails
    // on it, so the cases above really ended before it.
    EXPECT_THROW(kr::devir::sayi_degeri(tanim, kayit(5), QStringLiteral("galvoti")), kr::DosyaHatasi);
    // An idea whose numbers all fail early is handed over without the unit list.
    Deger veri = fikir_verisi();
    veri["sayilar"] = Deger::parse(R"({"olcu": {"deger": 0, "birim": "cm"}, "adet": {"deger": 2, "birim": "kg"}})");
    EXPECT_NO_THROW(kr::devir::icerik(fikir(veri), QStringLiteral("galvoti"), yon, an()));

    // The readable unit list is needed from here on, and the change has to take effect within the
    // same test.
    kr::veri::klasor_ayarla(sinama::fikstur(QStringLiteral("devir/veri")));
    const std::pair<Deger, Deger> yok{nullptr, nullptr};
    EXPECT_EQ(kr::devir::sayi_degeri(tanim, kayit(5, "ton"), QStringLiteral("galvoti")),
              yok);  // allowed, not in the list
    const auto r1 = kr::devir::sayi_degeri(tanim, kayit(2.5), QStringLiteral("galvoti"));
    EXPECT_EQ(r1.first, Deger(2.5));
    EXPECT_EQ(r1.second, Deger("mm"));
    // 3.0 becomes the integer 3; of two records with the key cm the first one's form is taken.
    const auto r2 = kr::devir::sayi_degeri(tanim, kayit(3.0, "cm"), QStringLiteral("galvoti"));
    // Checked apart from the value, because JSON numbers compare equal across integer and floating
    // kinds: 3.0 would also pass the next line.
    EXPECT_TRUE(r2.first.is_number_integer());
    EXPECT_EQ(r2.first, Deger(3));
    EXPECT_EQ(r2.second, Deger("cm"));
    // A whole number beyond 64 bits keeps its exact digits.
    const auto r3 = kr::devir::sayi_degeri(tanim, kayit(1e20), QStringLiteral("galvoti"));
    // 1e20 is above the largest unsigned 64-bit number, about 1.8e19, so it cannot simply be cast;
    // the text must still be all digits and not an exponent form.
    EXPECT_EQ(kr::json::metin(r3.first), "100000000000000000000");
}

TEST_F(DevirSinama, TarihYerelSaatVeFark)
{
    EXPECT_EQ(kr::devir::tarih_metni(QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15, 999), Qt::UTC)),
              QStringLiteral("2026-03-04T09:30:15+00:00"));
    // The offset is -12600 seconds. Hours and minutes are taken from its size and the sign is put
    // in front, which gives -03:30 and not -04:30.
    EXPECT_EQ(
        kr::devir::tarih_metni(QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15), Qt::OffsetFromUTC, -(3 * 3600 + 1800))),
        QStringLiteral("2026-03-04T09:30:15-03:30"));
    // Qt's table of Windows zones knows India's zone by its older name only.
    QTimeZone hindistan("Asia/Kolkata");
    if (!hindistan.isValid()) hindistan = QTimeZone("Asia/Calcutta");
    EXPECT_EQ(kr::devir::tarih_metni(QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15), hindistan)),
              QStringLiteral("2026-03-04T09:30:15+05:30"));

    // Only its date and time parts are used below; the lambda builds the moment anew in each zone.
    const QDateTime yerel(QDate(2026, 7, 1), QTime(9, 30, 15, 500), Qt::LocalTime);
    const auto bolgede = [&](const char* tz) {
        // TZ alone is just an environment variable; tzset() makes the C library take it over. The
        // call after both zones does the same once the lambda is done.
        sinama::OrtamDegiskeni ortam("TZ", QByteArray(tz));
        ::tzset();
        // Built while the new TZ is in force, so that its offset is worked out for this zone and
        // not for the one the test started in.
        const QString sonuc = kr::devir::tarih_metni(QDateTime(yerel.date(), yerel.time(), Qt::LocalTime));
        // No moment is passed, so the content takes the present one and its offset also comes from
        // the zone just set.
        const QString simdi =
            kr::devir::icerik(fikir(), QStringLiteral("belvani"), yon)["tarih"].get<std::string>().c_str();
        return std::pair{sonuc, simdi};
    };
#ifdef Q_OS_WIN
    // The Windows C runtime reads TZ in its own form (name, hours west of UTC), no zone names.
    const auto [utc, utc_simdi] = bolgede("UTC0");
    // West is positive in this form, so -3 means three hours east of UTC, written as +03:00.
    const auto [ist, ist_simdi] = bolgede("TRT-3");
#else
    const auto [utc, utc_simdi] = bolgede("UTC");
    const auto [ist, ist_simdi] = bolgede("Europe/Istanbul");
#endif
    ::tzset();
    EXPECT_EQ(utc, QStringLiteral("2026-07-01T09:30:15+00:00"));
    // The clock time is the same as in the UTC case and only the offset differs: the local time is
    // labelled, not converted.
    EXPECT_EQ(ist, QStringLiteral("2026-07-01T09:30:15+03:00"));
    // Now, to the second, with the offset and never "Z".
    const QRegularExpression bicim(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d")));
    EXPECT_TRUE(bicim.match(utc_simdi).hasMatch()) << utc_simdi.toStdString();
    EXPECT_TRUE(utc_simdi.endsWith(QStringLiteral("+00:00")));
    // Istanbul keeps +03:00 through the whole year, so this holds on whatever day the test runs.
    EXPECT_TRUE(ist_simdi.endsWith(QStringLiteral("+03:00"))) << ist_simdi.toStdString();
}

TEST_F(DevirSinama, OkumaSiniflari)
{
    const QString yol = gk.dosya(QStringLiteral("dovrani.json"));
    const QString ad = QStringLiteral("dovrani.json");
    const QString okunamiyor = ad + QStringLiteral(" okunamıyor: ");
    const QString degil = ad + QStringLiteral(" devir dosyası değil");
    // Three outcomes: bytes that are not strict UTF-8 JSON cannot be read, JSON without a
    // whole-number "bicim" is no handover file, and a whole number above 1 is a newer format. 1.0
    // and true are refused although they resemble 1, because the kind of the value counts. A
    // number beyond 64 bits still counts as whole and keeps its digits in the message.
    const std::pair<QByteArray, QString> tablo[] = {
        {"\xEF\xBB\xBF{\"bicim\": 1}", okunamiyor},
        {"{\"bicim\": 1, \"a\": \"\xC3\x28\"}", okunamiyor},
        {"", okunamiyor},
        {"{\"bicim\": 1", okunamiyor},
        {"[]", degil},
        {"{}", degil},
        {"5", degil},
        {"{\"bicim\": \"1\"}", degil},
        {"{\"bicim\": 1.0}", degil},
        {"{\"bicim\": true}", degil},
        {"{\"bicim\": null}", degil},
        {"{\"bicim\": 2}", ad + QStringLiteral(" daha yeni bir KIRESTA'ın dosyası (biçim 2)")},
        {"{\"bicim\": 100000000000000000000}",
         ad + QStringLiteral(" daha yeni bir KIRESTA'ın dosyası (biçim 100000000000000000000)")},
    };
    for (const auto& [bayt, mesaj] : tablo) {
        sinama::yaz(yol, bayt);
        try {
            kr::devir::oku(yol);
            // Records the failure without leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << "kabul edildi: " << bayt.toStdString();
        } catch (const BozukDevir& e) {
            EXPECT_EQ(e.tur(), QStringLiteral("BozukDevir"));
            if (mesaj == okunamiyor) {
                // The rest of this message is the cause, which varies with the input; the length
                // check makes sure that some cause follows the prefix.
                EXPECT_TRUE(e.mesaj().startsWith(okunamiyor) && e.mesaj().size() > okunamiyor.size())
                    << e.mesaj().toStdString();
            } else {
                EXPECT_EQ(e.mesaj(), mesaj) << bayt.toStdString();
            }
        }
    }
    // Older and current formats are read whole.
    for (const char* bayt : {"{\"bicim\": 1, \"x\": [1]}", "{\"bicim\": 0}", "{\"bicim\": -3}"}) {
        // There is no lower bound: even -3 is accepted, and members such as "x" come back
        // untouched.
        sinama::yaz(yol, bayt);
        EXPECT_EQ(kr::devir::oku(yol), Deger::parse(bayt));
    }
    // A missing file is reported by the same type as a damaged one, so callers of oku need a
    // single handler for both.
    EXPECT_THROW(kr::devir::oku(gk.dosya(QStringLiteral("yok.json"))), BozukDevir);
    // BozukDevir is a DevirHatasi.
    const DevirHatasi* taban = nullptr;
    try {
        // The path is a folder, which exists but cannot be read as a file.
        kr::devir::oku(gk.yol());
    } catch (const DevirHatasi& e) {
        // The address only shows that the handler ran; the exception is gone after the block, so
        // the pointer must not be followed there.
        taban = &e;
        EXPECT_TRUE(e.mesaj().contains(QStringLiteral(" okunamıyor: ")));
    }
    EXPECT_NE(taban, nullptr);
}

TEST_F(DevirSinama, YazmaDegisiklikDenetimi)
{
    auto f = fikir();
    const QString urun = QStringLiteral("galvoti");
    const QString yol = devir_dosyasi(urun);
    // The fixture makes no devir folder, so the write below has to create it.
    EXPECT_FALSE(QFileInfo::exists(gk.dosya(KIMLIK + QStringLiteral("/devir"))));
    EXPECT_EQ(kr::devir::yaz(df, f, urun, yon, false, an()), std::pair(yol, true));
    // A time far in the past reveals a rewrite that leaves the same bytes, which comparing content
    // would miss.
    const QDateTime eski_zaman(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
    // The assertions inside leave only this lambda and not the test, so the time checks further
    // down would then fail as well.
    const auto zamanla = [&] {
        QFile d(yol);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        ASSERT_TRUE(d.setFileTime(eski_zaman, QFileDevice::FileModificationTime));
    };
    zamanla();
    const QByteArray ilk = sinama::oku(yol);

    // Another moment alone: nothing is written and the time stays.
    EXPECT_EQ(kr::devir::yaz(df, f, urun, yon, false, an(20)), std::pair(yol, false));
    EXPECT_EQ(sinama::oku(yol), ilk);
    EXPECT_EQ(QFileInfo(yol).lastModified(), eski_zaman);

    // Members in another order, 3 as 3.0, another program version: still the same content.
    Deger el = kr::devir::oku(yol);
    Deger karisik = Deger::object();
    for (const char* k : {"eskizler", "cevaplar", "fikir", "sorular_surumu", "tarih", "kaynak", "bicim"})
        karisik[k] = el[k];
    karisik["kaynak"] = "VELMORA KIRESTA 0.0.1";
    karisik["cevaplar"][1]["deger"] = 3.0;
    // The second answer is the length: its blank text was stored as "", and it is listed because
    // of its number. All five members stand in reverse order here.
    karisik["cevaplar"][1] = Deger{
        {"birim", "cm"}, {"deger", 3.0}, {"metin", ""}, {"soru_metni", "Ürünün boyu ne kadar?"}, {"soru", "olcu"}};
    kr::json::yaz(yol, karisik);
    // The test's own write has just renewed the time, so it is set back before the next check.
    zamanla();
    const QByteArray karisik_bayt = sinama::oku(yol);
    EXPECT_EQ(kr::devir::yaz(df, f, urun, yon, false, an()), std::pair(yol, false));
    EXPECT_EQ(sinama::oku(yol), karisik_bayt);
    EXPECT_EQ(QFileInfo(yol).lastModified(), eski_zaman);

    // A member we do not write makes the file differ; it is rewritten without it.
    Deger ekli = kr::devir::oku(yol);
    ekli["galvoti_notu"] = "kendi";
    kr::json::yaz(yol, ekli);
    EXPECT_EQ(kr::devir::yaz(df, f, urun, yon, false, an()), std::pair(yol, true));
    // Equal to the first write to the byte, because an() supplies the same date again.
    EXPECT_EQ(sinama::oku(yol), ilk);

    // A changed answer is written.
    f.cevap_ayarla(QStringLiteral("malzeme"), QStringLiteral("Alüminyum"));
    EXPECT_EQ(kr::devir::yaz(df, f, urun, yon, false, an()), std::pair(yol, true));
    EXPECT_EQ(cevap(kr::devir::oku(yol), "malzeme")["metin"], Deger("Alüminyum"));

    // A product outside the list creates nothing.
    auto baska = fikir();
    // This folder does not exist, so anything made before the product is checked would show up at
    // the end.
    baska.klasor = gk.dosya(QStringLiteral("baska"));
    EXPECT_THROW(kr::devir::yaz(df, baska, QStringLiteral("kiresta"), yon), DevirHatasi);
    // Product names are compared with their case, and asking for the path alone is refused in the
    // same way as a write.
    EXPECT_THROW(kr::devir::yol(df, baska, QStringLiteral("Galvoti")), DevirHatasi);
    EXPECT_FALSE(QFileInfo::exists(gk.dosya(QStringLiteral("baska"))));
}

TEST_F(DevirSinama, OldurulenYazmalarinGecicileriKilitAltindaSilinir)
{
    auto f = fikir();
    const QString urun = QStringLiteral("galvoti");
    const QString yol = devir_dosyasi(urun);
    ASSERT_TRUE(kr::devir::yaz(df, f, urun, yon, false, an()).second);
    // Killed writes left their temporary files a moment ago: the next write removes them and
    // nothing else.
    const sinama::Artiklar artik = sinama::artiklar_birak(yol);
    // Without a change the next call would find equal content and write nothing.
    f.cevap_ayarla(QStringLiteral("malzeme"), QStringLiteral("Alüminyum"));
    ASSERT_TRUE(kr::devir::yaz(df, f, urun, yon, false, an()).second);
    EXPECT_EQ(sinama::artiklar_denetle(artik), "");

    // The write is made under the notebook's lock: while another writer holds it, it waits its
    // time, then fails and writes nothing.
    const QByteArray yazilan = sinama::oku(yol);
    f.cevap_ayarla(QStringLiteral("malzeme"), QStringLiteral("Çelik"));
    {
        // The lock lasts as long as this variable; an unnamed result would be destroyed at once
        // and the write would go through.
        const auto baska = sinama::defteri_kilitle(df.kok);
        try {
            (void)kr::devir::yaz(df, f, urun, yon, false, an());
            ADD_FAILURE() << "kilit beklenmedi";
        } catch (const kr::DosyaHatasi& e) {
            // The message is checked because other file errors have the same type and would hide a
            // write that failed without waiting.
            EXPECT_TRUE(e.mesaj().startsWith("Kilit beklenirken süre doldu")) << e.mesaj().toStdString();
        }
    }
    EXPECT_EQ(sinama::oku(yol), yazilan);
    // The same call succeeds once the lock is gone: the failed attempt left the changed answer in
    // the idea.
    ASSERT_TRUE(kr::devir::yaz(df, f, urun, yon, false, an()).second);
    EXPECT_EQ(cevap(kr::devir::oku(yol), "malzeme")["metin"], Deger("Çelik"));
}

TEST_F(DevirSinama, OkunamayanDosyaSorulmadanYazilmaz)
{
    const auto f = fikir();
    const QString yol = devir_dosyasi(QStringLiteral("dovrani"));
    // Valid JSON in a format newer than this program writes; replacing it would lose what the
    // newer program stored.
    const QByteArray yeni = "{\n \"bicim\": 2,\n \"yeni\": true\n}\n";
    sinama::yaz(yol, yeni);
    try {
        // The existing file is read for comparison before anything is written, and that read
        // raises the error.
        kr::devir::yaz(df, f, QStringLiteral("dovrani"), yon);
        FAIL();
    } catch (const BozukDevir& e) {
        EXPECT_EQ(e.mesaj(), QStringLiteral("dovrani.json daha yeni bir KIRESTA'ın dosyası (biçim 2)"));
    }
    EXPECT_EQ(sinama::oku(yol), yeni);
    // A dangling link in the target's place is not replaced unasked either.
    const QString bag = devir_dosyasi(QStringLiteral("belvani"));
    BAGLANTI_YOKSA_ATLA(QStringLiteral("yok/hedef.json"), bag);
    // QFileInfo::exists() answers no for a dangling link, so a check by existence alone would take
    // the place for free.
    EXPECT_THROW(kr::devir::yaz(df, f, QStringLiteral("belvani"), yon), BozukDevir);
    EXPECT_TRUE(QFileInfo(bag).isSymLink());

    // With `true` the unreadable file is replaced, and the result is an ordinary format 1 file.
    EXPECT_EQ(kr::devir::yaz(df, f, QStringLiteral("dovrani"), yon, true), std::pair(yol, true));
    EXPECT_EQ(kr::devir::oku(yol)["bicim"], Deger(1));
}

#ifndef Q_OS_WIN
namespace {

// A file-size limit for the length of a scope: writes beyond `bayt` fail (EFBIG) instead of
// ending the process.
class DosyaBoyutuSiniri {
public:
    // The signal is ignored before the limit is lowered, and the destructor undoes both in
    // reverse, so the limit never meets the default action that would end the process. The limit
    // covers every file the process writes, so the scope should stay short.
    explicit DosyaBoyutuSiniri(rlim_t bayt) : isaret_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &eski_);
        rlimit yeni = eski_;
        // Only the soft limit is lowered. An ordinary process may raise it again up to the hard
        // limit but could not raise a lowered hard limit.
        yeni.rlim_cur = bayt;
        setrlimit(RLIMIT_FSIZE, &yeni);
    }
    ~DosyaBoyutuSiniri()
    {
        setrlimit(RLIMIT_FSIZE, &eski_);
        std::signal(SIGXFSZ, isaret_);
    }

private:
    void (*isaret_)(int);
    rlimit eski_{};
};

}  // namespace

TEST_F(DevirSinama, GeciciDosyaYazilamazsaHedefDegismez)
{
    const auto f = fikir();
    const QString yol = devir_dosyasi(QStringLiteral("torendi"));
    // A readable target with other content, so that the call below has a reason to write.
    sinama::yaz(yol, "{\"bicim\": 1}\n");
    {
        // Sixteen bytes are far fewer than a handover file needs, so the temporary file fails
        // partway through.
        const DosyaBoyutuSiniri sinir(16);
        EXPECT_THROW(kr::devir::yaz(df, f, QStringLiteral("torendi"), yon), kr::DosyaHatasi);
    }
    EXPECT_EQ(sinama::oku(yol), QByteArray("{\"bicim\": 1}\n"));
    // Hidden names are listed too, so a leftover temporary file would show even if its name began
    // with a dot.
    EXPECT_EQ(QDir(QFileInfo(yol).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"torendi.json"});
    // A link at the old fixed temporary name is another writer's: never written through.
    sinama::yaz(gk.dosya(QStringLiteral("kurban.txt")), "dokunma");
    // The link stands at the target's name plus ".tmp"; a write through it would change
    // kurban.txt.
    BAGLANTI_YOKSA_ATLA(gk.dosya(QStringLiteral("kurban.txt")), yol + QStringLiteral(".tmp"));
    EXPECT_TRUE(kr::devir::yaz(df, f, QStringLiteral("torendi"), yon).second);
    EXPECT_EQ(sinama::oku(gk.dosya(QStringLiteral("kurban.txt"))), QByteArray("dokunma"));
}
#endif

TEST_F(DevirSinama, Guncelleme)
{
    auto f = fikir();
    // Without handover files nothing is made.
    EXPECT_TRUE(kr::devir::guncelle(df, f, yon).empty());
    EXPECT_TRUE(kr::devir::var_olanlar(df, f).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gk.dosya(KIMLIK + QStringLiteral("/devir"))));

    // Written in another order than the one expected below, which shows that the listing does not
    // follow creation.
    for (const char* urun : {"dovrani", "belvani", "galvoti"}) kr::devir::yaz(df, f, QString::fromUtf8(urun), yon);
    const QByteArray bozuk = "{\"bicim\": 1,";
    sinama::yaz(devir_dosyasi(QStringLiteral("galvoti")), bozuk);
    QDir().mkpath(devir_dosyasi(QStringLiteral("fenluri")));  // a folder is no handover file
    // The order is the program's own product order, not the alphabet, which would put dovrani
    // before galvoti. A file with damaged content is still listed, since only its presence counts.
    EXPECT_EQ(kr::devir::var_olanlar(df, f), (QStringList{"belvani", "galvoti", "dovrani"}));

    // The budget goes to dovrani alone: only its file changes.
    f.cevap_ayarla(QStringLiteral("butce"), QStringLiteral("60 bin"));
    // Each entry pairs a product with either a flag, true if its file was rewritten, or the
    // BozukDevir its file caused. One unreadable file does not keep the later ones from being
    // refreshed.
    const auto sonuc = kr::devir::guncelle(df, f, yon);
    ASSERT_EQ(sonuc.size(), 3u);
    EXPECT_EQ(sonuc[0].first, QStringLiteral("belvani"));
    EXPECT_EQ(std::get<bool>(sonuc[0].second), false);
    EXPECT_EQ(sonuc[1].first, QStringLiteral("galvoti"));
    ASSERT_TRUE(std::holds_alternative<BozukDevir>(sonuc[1].second));
    EXPECT_TRUE(std::get<BozukDevir>(sonuc[1].second).mesaj().startsWith(QStringLiteral("galvoti.json okunamıyor: ")));
    EXPECT_EQ(sonuc[2].first, QStringLiteral("dovrani"));
    EXPECT_EQ(std::get<bool>(sonuc[2].second), true);
    EXPECT_EQ(sinama::oku(devir_dosyasi(QStringLiteral("galvoti"))), bozuk);
    EXPECT_EQ(cevap(kr::devir::oku(devir_dosyasi(QStringLiteral("dovrani"))), "butce")["metin"], Deger("60 bin"));
    // A refresh renews files that exist and never starts a handover for another product.
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(QStringLiteral("torendi"))));

    // Any other error ends the refresh: a question without its text.
    Deger bozuk_veri = yon.veri;
    bozuk_veri["kapilar"][0]["asamalar"][1]["sorular"][0].erase("tr");
    kr::json::yaz(gk.dosya(QStringLiteral("yon.json")), bozuk_veri);
    // Loading the damaged table must still succeed, since it stands outside the expectation; the
    // missing text is noticed only when an answer's content is built.
    const kr::yonlendirme::Yonlendirme bozuk_yon(gk.dosya(QStringLiteral("yon.json")));
    EXPECT_THROW(kr::devir::guncelle(df, f, bozuk_yon), kr::AnahtarHatasi);
}

#ifndef Q_OS_WIN
TEST_F(DevirSinama, GuncellemeYaridaKesilirseOncekilerYenilenmisSonrakilerDokunulmamisKalir)
{
    // Without the numbers that go to belvani, galvoti's file (which carries a number) is the
    // larger one: a file-size limit between the two lets only belvani's write through.
    Deger veri = fikir_verisi();
    veri["sayilar"].erase("agirlik");
    veri["sayilar"].erase("butce");
    auto f = fikir(veri);
    for (const char* urun : {"belvani", "galvoti", "dovrani"}) kr::devir::yaz(df, f, QString::fromUtf8(urun), yon);
    const QByteArray dovrani_once = sinama::oku(devir_dosyasi(QStringLiteral("dovrani")));
    // The title goes into every handover file, so all three are now due for a rewrite.
    f.baslik_ayarla(QStringLiteral("Yeni başlık"));
    // The size is measured at another moment than the later write, which does no harm: the date
    // text always has 25 characters.
    const auto boyut = [&](const char* urun) {
        return kr::devir::_metin(kr::devir::icerik(f, QString::fromUtf8(urun), yon)).size();
    };
    ASSERT_LT(boyut("belvani"), boyut("galvoti"));
    {
        // A file of exactly this size still fits, so belvani's write succeeds and galvoti's longer
        // one fails.
        const DosyaBoyutuSiniri sinir(boyut("belvani"));
        EXPECT_THROW(kr::devir::guncelle(df, f, yon), kr::DosyaHatasi);
    }
    EXPECT_EQ(kr::devir::oku(devir_dosyasi(QStringLiteral("belvani")))["fikir"]["baslik"], Deger("Yeni başlık"));
    EXPECT_NE(kr::devir::oku(devir_dosyasi(QStringLiteral("galvoti")))["fikir"]["baslik"], Deger("Yeni başlık"));
    // The products are handled in the order belvani, galvoti, dovrani, and the error at the second
    // ends the run before the third.
    EXPECT_EQ(sinama::oku(devir_dosyasi(QStringLiteral("dovrani"))), dovrani_once);
}

TEST_F(DevirSinama, BaglantiOlanDevirVeEskizKlasoruKullanilmaz)
{
    auto f = fikir();
    // A handover folder that is a link to elsewhere: its files count as absent and nothing
    // is written through it.
    sinama::yaz(gk.dosya(QStringLiteral("baska/dovrani.json")), "{\"bicim\": 1}\n");
    ASSERT_TRUE(QFile::link(gk.dosya(QStringLiteral("baska")), f.klasor + QStringLiteral("/devir")));
    EXPECT_TRUE(kr::devir::var_olanlar(df, f).isEmpty());
    EXPECT_TRUE(kr::devir::guncelle(df, f, yon).empty());
    EXPECT_THROW(kr::devir::yaz(df, f, QStringLiteral("dovrani"), yon), kr::DosyaHatasi);
    // Permission to replace an unreadable file does not lift the refusal of a linked folder, even
    // where the target does not exist yet.
    EXPECT_THROW(kr::devir::yaz(df, f, QStringLiteral("belvani"), yon, true), kr::DosyaHatasi);
    EXPECT_EQ(QDir(gk.dosya(QStringLiteral("baska"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"dovrani.json"});
    EXPECT_EQ(sinama::oku(gk.dosya(QStringLiteral("baska/dovrani.json"))), QByteArray("{\"bicim\": 1}\n"));

    // A sketch folder that is a link: none of its files is named, even those the records list.
    EXPECT_EQ(kr::devir::icerik(f, QStringLiteral("dovrani"), yon, an())["eskizler"],
              Deger::array({"eskizler/001.png", "eskizler/002.jpg"}));
    const QString eskizler = f.klasor + QStringLiteral("/eskizler");
    // Moved and linked back under its old name, so each sketch can still be opened by the same
    // path; only a check of the folder itself can empty the list.
    ASSERT_TRUE(QFile::rename(eskizler, gk.dosya(QStringLiteral("disaridaki-eskizler"))));
    ASSERT_TRUE(QFile::link(gk.dosya(QStringLiteral("disaridaki-eskizler")), eskizler));
    EXPECT_EQ(kr::devir::icerik(f, QStringLiteral("dovrani"), yon, an())["eskizler"], Deger::array());
    // The product folder a sibling program keeps: a link shows no work of it.
    sinama::yaz(gk.dosya(QStringLiteral("model/parca.step")), "x");
    ASSERT_TRUE(QFile::link(gk.dosya(QStringLiteral("model")), f.klasor + QStringLiteral("/belvani")));
    // The linked folder holds parca.step, which would give "STEP var" in a real folder.
    EXPECT_TRUE(kr::devir::dosya_var(f.klasor + QStringLiteral("/belvani"), QStringLiteral("belvani")).isEmpty());
}
#endif

TEST_F(DevirSinama, SinirdanBuyukDevirDosyasiOkunamazSayilir)
{
    const auto f = fikir();
    kr::devir::yaz(df, f, QStringLiteral("dovrani"), yon);
    const QString yol = devir_dosyasi(QStringLiteral("dovrani"));
    // The file is sparse, so it reaches one byte over the limit without filling the disk.
    ASSERT_TRUE(sinama::seyrek_dosya(yol, kr::dosya::EN_BUYUK_VERI + 1));
    const auto sonuc = kr::devir::guncelle(df, f, yon);
    ASSERT_EQ(sonuc.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<BozukDevir>(sonuc[0].second));
    EXPECT_EQ(std::get<BozukDevir>(sonuc[0].second).mesaj(),
              "dovrani.json okunamıyor: Dosya çok büyük (en çok 16 MB): '" + yol + "'");
    // The size is unchanged, so the refresh reported the file and did not replace it.
    EXPECT_EQ(QFileInfo(yol).size(), kr::dosya::EN_BUYUK_VERI + 1);
}

TEST(DevirDesen, KabukJokerleri)
{
    // The pattern must cover the whole name and `*` may stand for nothing, so "*.pdf" takes ".pdf"
    // but not "cizim.pdf.bak". A "]" right after "[" belongs to the set, an unclosed "[" is an
    // ordinary character, and "*a*a*" needs a matcher that can go back and try a longer star.
    const std::tuple<const char*, const char*, bool> tablo[] = {
        {"*.pdf", "cizim.pdf", true},
        {"*.pdf", ".pdf", true},
        {"*.pdf", "cizim.pdf.bak", false},
        {"*_hesap_raporu.pdf", "x_hesap_raporu.pdf", true},
        {"*_hesap_raporu.pdf", "hesap_raporu.pdf", false},
        {"t-*.pdf", "t-.pdf", true},
        {"t-*.pdf", "at-1.pdf", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"[ab]x", "bx", true},
        {"[!ab]x", "bx", false},
        {"[!ab]x", "cx", true},
        {"[a-c]*", "bz", true},
        {"[]]", "]", true},
        {"[x", "[x", true},
        {"*a*a*", "banana", true},
        {"*.vpq.json", "liste.json", false},
        {"ç*", "çizim", true},
    };
    for (const auto& [desen, ad, uyar] : tablo)
        EXPECT_EQ(kr::devir::_desen_uyar(QString::fromUtf8(desen), QString::fromUtf8(ad)), uyar) << desen << " " << ad;
}

TEST(DevirDosyaVar, UrunKlasorundekiIsler)
{
    sinama::GeciciKlasor gk;
    const auto klasor = [&](const char* ad) { return gk.dosya(QString::fromUtf8(ad)); };
    const auto dosya = [&](const char* yol) { sinama::yaz(gk.dosya(QString::fromUtf8(yol)), "x"); };

    // The upper-case extension still has to count: here, unlike in product names, case is ignored.
    dosya("belvani/Parca.STEP");
    dosya("belvani/cizim.pdf");
    dosya("belvani/model.vbqa/ici.txt");  // a folder of that name does not count
    EXPECT_EQ(kr::devir::dosya_var(klasor("belvani"), "belvani"), (QStringList{"STEP var", "teknik resim var"}));
    // Three folders down, so the search goes into subfolders. Its label comes first below although
    // the file was made last: the order is that of the rules, not of the files.
    dosya("belvani/alt/daha/alt/MODEL.VBQM");
    EXPECT_EQ(kr::devir::dosya_var(klasor("belvani"), "belvani"),
              (QStringList{"3B model var", "STEP var", "teknik resim var"}));

    dosya("torendi/X_HESAP_RAPORU.PDF");
    dosya("torendi/hesap_raporu.pdf");
    // The name without an underscore in front does not fit the pattern, and the label of the other
    // file appears once.
    EXPECT_EQ(kr::devir::dosya_var(klasor("torendi"), "torendi"), QStringList{"hesap raporu var"});

    dosya("dovrani/t-2026-004.pdf");
    EXPECT_EQ(kr::devir::dosya_var(klasor("dovrani"), "dovrani"), QStringList{"teklif var"});
    dosya("dovrani/alt/proje.json");
    EXPECT_EQ(kr::devir::dosya_var(klasor("dovrani"), "dovrani"), (QStringList{"teklif var", "proje bağlı"}));

    // A plain .json name is not enough for a parts list; the longer ending added next is.
    dosya("perundi/liste.json");
    EXPECT_TRUE(kr::devir::dosya_var(klasor("perundi"), "perundi").isEmpty());
    dosya("perundi/liste.vpq.json");
    EXPECT_EQ(kr::devir::dosya_var(klasor("perundi"), "perundi"), QStringList{"parça listesi var"});

    // Ten matching files give the label once, because a rule reports presence and not a count.
    for (int i = 0; i < 10; ++i) dosya(QStringLiteral("galvoti/p%1.vgqp").arg(i).toUtf8().constData());
    EXPECT_EQ(kr::devir::dosya_var(klasor("galvoti"), "galvoti"), QStringList{"proje var"});

    // No rules, no folder: nothing, and no error.
    dosya("kiresta/a.pdf");
    EXPECT_TRUE(kr::devir::dosya_var(klasor("kiresta"), "kiresta").isEmpty());
    // This product has rules, as the end of the test shows, but its folder has not been made yet.
    EXPECT_TRUE(kr::devir::dosya_var(klasor("fenluri"), "fenluri").isEmpty());
    // The path names a file instead of a folder, and even though that file fits a rule the result
    // is empty.
    EXPECT_TRUE(kr::devir::dosya_var(gk.dosya("belvani/cizim.pdf"), "belvani").isEmpty());

    // A link to a folder is not followed; a link to a file is a file name like any other.
    dosya("baska/model.vbqa");
    dosya("baska/teknik.vfqz");
    QDir().mkpath(klasor("fenluri"));
    // The folder behind the link holds teknik.vfqz, which would be found if the search went
    // through it.
    BAGLANTI_YOKSA_ATLA(klasor("baska"), klasor("fenluri") + "/bag");
    EXPECT_TRUE(kr::devir::dosya_var(klasor("fenluri"), "fenluri").isEmpty());
    // The link's own name is matched, again without regard to case, so "belge.VFQZ" counts.
    BAGLANTI_YOKSA_ATLA(klasor("baska") + "/teknik.vfqz", klasor("fenluri") + "/belge.VFQZ");
    EXPECT_EQ(kr::devir::dosya_var(klasor("fenluri"), "fenluri"), QStringList{"teknik belge var"});
}
