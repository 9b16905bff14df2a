// The draft writer: reading and checking templates, filling them from an idea (tags,
// placeholders, excluded answers, sketches), rendering the .docx, and saving drafts
// under names that never overwrite an earlier one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#endif

#include "docx/okuyucu.h"
#include "docx_yardimci.h"
#include "kr/belge.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/metin.h"
#include "kr/veri.h"
#include "yardimci.h"

namespace {

namespace belge = kr::belge;
using belge::BelgeHatasi;
using belge::Blok;
using belge::Parca;
using belge::Parcalar;
using kr::json::Deger;

// Day and month differ, so a swapped order would show: 2027-03-05 in file names, 05.03.2027 in the
// text.
const QDate GUN(2027, 3, 5);

// A part of ordinary text; the false flag means it is not a placeholder and gets no highlight.
Parca duz(const QString& s)
{
    return {s, false};
}
// A placeholder part as the yer_tutucu of ornek_taslak() forms it: yer("Telefon") is "[Doldurun:
// Telefon]" with the flag set. The wording here has to follow that template member.
Parca yer(const QString& s)
{
    return {QStringLiteral("[Doldurun: ") + s + QLatin1Char(']'), true};
}

// A valid template without blocks; tests put in their own or damage one member. The texts under
// bos fill the placeholder when the idea's title, note or tags are empty, and konmaz bars the
// answer to butce.
Deger ornek_taslak()
{
    return Deger::parse(R"({
      "bicim": 1, "kimlik": "deneme", "ad": "Deneme taslağı", "yer_tutucu": "[Doldurun: {}]",
      "konmaz": ["butce"],
      "bos": {"baslik": "fikrin adı", "anlatim": "kısa anlatım", "etiketler": "etiketler"},
      "bloklar": []
    })");
}

// The question list handed to the writer. The tr text becomes the placeholder of an unanswered
// question, and ipucu is an extra member that must have no effect.
Deger sorular()
{
    return Deger::parse(R"([
      {"kimlik": "kime", "tr": "Kimin için?", "ipucu": "kullanılmaz"},
      {"kimlik": "butce", "tr": "Bütçeniz ne kadar?"},
      {"kimlik": "ne", "tr": "Ne yapıyor?"}
    ])");
}

// Gives a test its own data folder for templates and a notebook with one idea. Templates go in
// through taslak_yaz and sketches through eskiz, while paragraf fills a single text without
// touching the disk for the template.
class BelgeSinama : public ::testing::Test {
protected:
    // The data folder is set first because belge::KLASOR() depends on it. The note carries blanks
    // and a line feed around its text so that trimming can be seen: {anlatim} must give "Bir
    // not.".
    void SetUp() override
    {
        kr::veri::klasor_ayarla(tmp.dosya(QStringLiteral("veri")));
        QDir().mkpath(belge::KLASOR());
        df.emplace(tmp.dosya(QStringLiteral("defter")));
        fikir.emplace(df->yeni(QStringLiteral("Çay demliği"), QStringLiteral("  Bir not.\n")));
    }
    // Withdraws the data folder before the temporary folder behind it is destroyed with the
    // fixture.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // The file name comes from the argument and the bytes go in as given, so a test can make a
    // file whose inner kimlik disagrees with its name, or one that is not JSON.
    void taslak_yaz(const QString& kimlik, const QByteArray& bayt)
    {
        sinama::yaz(QDir(belge::KLASOR()).filePath(kimlik + QStringLiteral(".json")), bayt);
    }
    // Names the file after the template's own kimlik, the match that taslak_oku demands. A
    // template without that member cannot be written this way.
    void taslak_yaz(const Deger& t) { taslak_yaz(kr::json::q(t["kimlik"].get<std::string>()), t.dump().c_str()); }

    // The template with one paragraph block holding `metin`.
    belge::Bloklar paragraf(const QString& metin, Deger taslak = ornek_taslak())
    {
        // The template is a by-value parameter, so the caller's copy keeps its blocks. The text is
        // converted to UTF-8 because the JSON value holds std::string.
        taslak["bloklar"] = Deger::array({{{"tur", "paragraf"}, {"metin", kr::json::u8(metin)}}});
        return belge::icerik(taslak, *fikir, sorular(), GUN);
    }
    // Writes the picture outside the notebook and lets the notebook take it in, as a user's file
    // would be. The result is the record's path relative to the idea's folder, such as
    // eskizler/001.png.
    QString eskiz(const QByteArray& bayt, const QString& ad)
    {
        const QString kaynak = tmp.dosya(ad);
        sinama::yaz(kaynak, bayt);
        const Deger kayit = df->eskiz_ekle(*fikir, kaynak);
        return kr::json::q(kayit["dosya"].get<std::string>());
    }
    // Only forms the path. Tests use it to check that the folder has not been created.
    QString belgeler() const { return QDir(fikir->klasor).filePath(kr::defter::BELGELER_KLASORU); }

    // Declared first and so destroyed last: the notebook and the idea are gone before the folder
    // they lie in. Those two are optional because they can be made only in SetUp.
    sinama::GeciciKlasor tmp;
    std::optional<kr::defter::Defter> df;
    std::optional<kr::defter::Fikir> fikir;
};

// Turns the outcome of a call into text, so one EXPECT_EQ checks both that a BelgeHatasi came and
// what it says. Another exception or no exception gives a text that matches none of the expected
// messages, and the failure output then shows which it was.
template <typename F>
QString belge_hatasi(F&& f)
{
    try {
        f();
    } catch (const BelgeHatasi& e) {
        EXPECT_EQ(e.tur(), QStringLiteral("BelgeHatasi"));
        return e.mesaj();
    } catch (const std::exception& e) {
        return QStringLiteral("başka hata: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("hata yok");
}

// --- templates -------------------------------------------------------------------------

TEST_F(BelgeSinama, KimlikDeseniDosyayaDokunmadanDenetlenir)
{
    // The data folder does not exist: only the pattern can answer.
    kr::veri::klasor_ayarla(tmp.dosya(QStringLiteral("yok")));
    // The refused ids hold a capital, a hyphen, a dot, path separators, a non-ASCII letter or a
    // blank, or are empty. "abc\n" is there because a pattern ending in $ would also match before
    // a final line feed.
    for (const QString& k :
         {QStringLiteral("İhtiyac"), QStringLiteral("ihtiyac-ozeti"), QStringLiteral("a.b"), QStringLiteral("a/b"),
          QStringLiteral("..\\x"), QStringLiteral("çay"), QString(), QStringLiteral("abc\n"), QStringLiteral(" abc")})
        EXPECT_EQ(belge_hatasi([&] { belge::taslak_oku(k); }), QStringLiteral("Geçersiz taslak kimliği: '") + k + "'");
    // The counterpart: an id with an underscore passes the pattern, so the answer now comes from
    // the missing file.
    EXPECT_EQ(belge_hatasi([&] { belge::taslak_oku(QStringLiteral("ihtiyac_ozeti")); }),
              QStringLiteral("Taslak bulunamadı: ihtiyac_ozeti"));
}

// Reading checks only that the file is an object, that its kimlik equals the file name and that
// bicim is the number 1. What the blocks need is checked later, when the template is filled or
// rendered.
TEST_F(BelgeSinama, TaslakOkuDenetimleri)
{
    Deger t = ornek_taslak();
    // An unknown member and two missing ones do not stop the read, and the value comes back as it
    // was written, the unknown member included.
    t["fazla"] = "yok sayılır";
    t.erase("ad");
    t.erase("yer_tutucu");
    taslak_yaz(t);
    EXPECT_EQ(belge::taslak_oku(QStringLiteral("deneme")), t);

    taslak_yaz(QStringLiteral("kopya"), t.dump().c_str());  // kimlik says "deneme"
    Deger iki = ornek_taslak();
    iki["kimlik"] = "iki";
    iki["bicim"] = 2;
    taslak_yaz(iki);
    Deger metin_bicim = ornek_taslak();
    metin_bicim["kimlik"] = "metin_bicim";
    // The format number is compared with its type: the text "1" is not 1.
    metin_bicim["bicim"] = "1";
    taslak_yaz(metin_bicim);
    taslak_yaz(QStringLiteral("dizi"), "[1, 2]");
    taslak_yaz(QStringLiteral("bicimsiz"), R"({"kimlik": "bicimsiz"})");
    for (const char* k : {"kopya", "iki", "metin_bicim", "dizi", "bicimsiz"})
        EXPECT_EQ(belge_hatasi([&] { belge::taslak_oku(QLatin1String(k)); }),
                  QStringLiteral("Taslak dosyası tanınmadı: ") + QLatin1String(k));

    // A file that is not JSON gives the reader's format error, unchanged.
    taslak_yaz(QStringLiteral("bozuk"), "{ bu json değil");
    taslak_yaz(QStringLiteral("bom"), "\xEF\xBB\xBF{}");
    EXPECT_THROW(belge::taslak_oku(QStringLiteral("bozuk")), kr::BicimHatasi);
    EXPECT_THROW(belge::taslak_oku(QStringLiteral("bom")), kr::BicimHatasi);
    // A folder at the template's name counts as no template, not as an unreadable one.
    QDir().mkpath(QDir(belge::KLASOR()).filePath(QStringLiteral("klasor.json")));
    EXPECT_EQ(belge_hatasi([&] { belge::taslak_oku(QStringLiteral("klasor")); }),
              QStringLiteral("Taslak bulunamadı: klasor"));
}

TEST_F(BelgeSinama, Kimlikler)
{
    for (const char* ad : {"b.json", "a.json", "notlar.txt", "C.JSON"})
        sinama::yaz(QDir(belge::KLASOR()).filePath(ad), "{}");
    // The ids come sorted and without the suffix. The suffix is matched by case, so C.JSON is left
    // out along with the text file.
    EXPECT_EQ(belge::kimlikler(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    kr::veri::klasor_ayarla(tmp.dosya(QStringLiteral("yok")));
    // A missing template folder is an error, so it cannot be mistaken for a folder without
    // templates.
    EXPECT_THROW(belge::kimlikler(), kr::DosyaHatasi);
}

// --- filling ----------------------------------------------------------------------------

TEST_F(BelgeSinama, EtiketlerParcalaraDoner)
{
    // An answer of blanks and line feeds counts as none, which is why {soru:kime} below gives the
    // question as a placeholder. The other answer loses its outer blanks but keeps the line feed
    // inside.
    fikir->cevap_ayarla(QStringLiteral("kime"), QStringLiteral(" \n  "));
    fikir->cevap_ayarla(QStringLiteral("ne"), QStringLiteral("  demler\nsıcak tutar "));
    struct Durum {
        QString metin;
        Parcalar beklenen;
    };
    // Doubled braces are no escape in block texts: "{{baslik}}" keeps one brace on either side of
    // the title. Neighbouring tags leave no empty part between them, and an empty text gives no
    // parts. Braces around something that is not shaped like a tag, such as {x-y} or {ad soyad},
    // stay literal text in a single part.
    const std::vector<Durum> durumlar = {
        {QStringLiteral("Merhaba {baslik}!"), {duz("Merhaba "), duz("Çay demliği"), duz("!")}},
        {QStringLiteral("{baslik}{tarih}"), {duz("Çay demliği"), duz("05.03.2027")}},
        {QStringLiteral("{{baslik}}"), {duz("{"), duz("Çay demliği"), duz("}")}},
        {QStringLiteral("{anlatim}"), {duz("Bir not.")}},
        {QStringLiteral("{etiketler}"), {yer("etiketler")}},
        {QStringLiteral("{doldur:Telefon}"), {yer("Telefon")}},
        {QStringLiteral("{doldur:iki\nsatır}"), {yer("iki\nsatır")}},
        {QStringLiteral("{soru:kime}"), {yer("Kimin için?")}},
        {QStringLiteral("{soru:ne}"), {duz("demler\nsıcak tutar")}},
        {QStringLiteral("a { b } {} {ad soyad} {x-y} {:z} {"), {duz("a { b } {} {ad soyad} {x-y} {:z} {")}},
        {QString(), {}},
    };
    for (const auto& d : durumlar) {
        const auto b = paragraf(d.metin);
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(b[0].parcalar, d.beklenen) << d.metin.toStdString();
    }
    fikir->etiketleri_ayarla(QStringList{QStringLiteral("mutfak"), QStringLiteral("cam")});
    EXPECT_EQ(paragraf(QStringLiteral("{etiketler}"))[0].parcalar, Parcalar{duz("mutfak, cam")});
    // With the title gone, {baslik} takes its placeholder text from bos.baslik.
    fikir->baslik_ayarla(QString());
    EXPECT_EQ(paragraf(QStringLiteral("{baslik}"))[0].parcalar, Parcalar{yer("fikrin adı")});
    // In yer_tutucu, unlike in block texts, doubled braces are an escape: "{{{}}}" is a literal
    // brace, the field and a literal brace, so x becomes "{x}". The template has no kimlik, ad,
    // bos or konmaz, and that passes because nothing in this block needs them.
    const Deger kume = Deger::parse(R"({"yer_tutucu": "{{{}}}", "bloklar": [
                                          {"tur": "paragraf", "metin": "{doldur:x} {tarih}"}]})");
    // The date is padded to two digits: 1 February gives 01.02.2027. The blank between the two
    // tags is a part of its own.
    const Parcalar kume_parcalari = {Parca{QStringLiteral("{x}"), true}, duz(" "), duz("01.02.2027")};
    EXPECT_EQ(belge::icerik(kume, *fikir, sorular(), QDate(2027, 2, 1))[0].parcalar, kume_parcalari);
    EXPECT_EQ(paragraf(QStringLiteral("{tarih}")).value(0).parcalar, Parcalar{duz("05.03.2027")});
}

TEST_F(BelgeSinama, EtiketRetleri)
{
    // This key is both excluded and unknown. The expected message is the one about exclusion, so
    // that check has to come before the search in the question list.
    Deger gizli = ornek_taslak();
    gizli["konmaz"] = Deger::array({"gizli"});  // excluded, and not handed in either
    struct Durum {
        QString metin;
        QString mesaj;
        Deger taslak = ornek_taslak();
    };
    // Names are matched by case. baslik and tarih take no argument, not even an empty one after
    // the colon, while soru and doldur need one that is not empty. In the last case a valid tag
    // comes first, and the unknown one after it still refuses the whole text.
    const std::vector<Durum> durumlar = {
        {QStringLiteral("{şehir}"), QStringLiteral("Taslakta bilinmeyen alan: {şehir}")},
        {QStringLiteral("{Baslik}"), QStringLiteral("Taslakta bilinmeyen alan: {Baslik}")},
        {QStringLiteral("{baslik:}"), QStringLiteral("Taslakta bilinmeyen alan: {baslik:}")},
        {QStringLiteral("{tarih:uzun}"), QStringLiteral("Taslakta bilinmeyen alan: {tarih:uzun}")},
        {QStringLiteral("{soru:}"), QStringLiteral("Taslakta bilinmeyen alan: {soru:}")},
        {QStringLiteral("{doldur:}"), QStringLiteral("Taslakta bilinmeyen alan: {doldur:}")},
        {QStringLiteral("{soru:yok}"), QStringLiteral("Taslakta bilinmeyen soru: yok")},
        {QStringLiteral("{soru:butce}"), QStringLiteral("'butce' cevabı bu taslağa konmaz (deneme)")},
        {QStringLiteral("{soru:gizli}"), QStringLiteral("'gizli' cevabı bu taslağa konmaz (deneme)"), gizli},
        {QStringLiteral("{soru:ne} {x_1}"), QStringLiteral("Taslakta bilinmeyen alan: {x_1}")},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(belge_hatasi([&] { paragraf(d.metin, d.taslak); }), d.mesaj) << d.metin.toStdString();
}

// Follows each block kind to what it becomes: soru turns into a paragraph, sorular into a table of
// question and answer, and eskizler, for an idea without sketches, into a paragraph made from
// yoksa.
TEST_F(BelgeSinama, BloklarVeDuzMetin)
{
    fikir->cevap_ayarla(QStringLiteral("kime"), QStringLiteral("Evde çay içenler"));
    fikir->cevap_ayarla(QStringLiteral("butce"), QStringLiteral("10 000 TL"));
    // The first block has a numeric kalin, which counts as true, and an unknown member, which is
    // ignored.
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([
      {"tur": "baslik", "metin": "{baslik}", "kalin": 1, "fazla": true},
      {"tur": "bolum", "metin": "Kime"},
      {"tur": "soru", "soru": "kime"},
      {"tur": "sorular", "basliklar": ["Soru", "Cevap"], "haric": ["ne"]},
      {"tur": "eskizler", "yoksa": "Eskiz yok: {doldur:çizim}"}
    ])");
    const auto b = belge::icerik(t, *fikir, sorular(), GUN);
    // The members stand in the order kind, parts, bold, table headings and table rows; the
    // remaining three stay empty because none of these blocks is a picture.
    const belge::Bloklar beklenen = {
        Blok{QStringLiteral("baslik"), {duz("Çay demliği")}, true, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("bolum"), {duz("Kime")}, false, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("paragraf"), {duz("Evde çay içenler")}, false, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("tablo"),
             {},
             false,
             {QStringLiteral("Soru"), QStringLiteral("Cevap")},
             {{{duz("Kimin için?")}, {duz("Evde çay içenler")}}},  // butce excluded, ne left out
             {},
             {},
             {}},
        Blok{QStringLiteral("paragraf"), {duz("Eskiz yok: "), yer("çizim")}, false, {}, {}, {}, {}, {}},
    };
    EXPECT_EQ(b, beklenen);
    // In the plain view a block is one line and a table gives one line per row, headings first,
    // with " | " between cells. Placeholders keep their full wording.
    EXPECT_EQ(belge::duz_metin(b), QStringLiteral("Çay demliği\nKime\nEvde çay içenler\nSoru | Cevap\n"
                                                  "Kimin için? | Evde çay içenler\nEskiz yok: [Doldurun: çizim]"));
    // No blocks give an empty text, without a line end.
    EXPECT_EQ(belge::duz_metin({}), QString());

    // A good paragraph stands before the barred question: the error must come out instead of a
    // partly filled list.
    t["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "önce"}, {"tur": "soru", "soru": "butce"}])");
    EXPECT_EQ(belge_hatasi([&] { belge::icerik(t, *fikir, sorular(), GUN); }),
              QStringLiteral("'butce' cevabı bu taslağa konmaz (deneme)"));
    // A block without tur is reported with the word None in place of its kind.
    t["bloklar"] = Deger::parse(R"([{"metin": "türsüz"}])");
    EXPECT_EQ(belge_hatasi([&] { belge::icerik(t, *fikir, sorular(), GUN); }),
              QStringLiteral("Taslakta bilinmeyen blok: None"));
    t["bloklar"] = Deger::parse(R"([{"tur": "liste"}])");
    EXPECT_EQ(belge_hatasi([&] { belge::icerik(t, *fikir, sorular(), GUN); }),
              QStringLiteral("Taslakta bilinmeyen blok: liste"));
}

// kalin accepts a JSON value of whatever type and is read by truth: zero, an empty text, an empty
// list or object and null are false, and the other values tried here are true. So 0.5 gives bold
// and 0.0 does not.
TEST_F(BelgeSinama, KalinDogrulukDegeri)
{
    const std::vector<std::pair<Deger, bool>> durumlar = {
        {true, true},
        {false, false},
        {1, true},
        {0, false},
        {0.0, false},
        {0.5, true},
        {"evet", true},
        {"", false},
        {Deger::array(), false},
        {Deger::array({1}), true},
        {Deger::object(), false},
        {nullptr, false},
    };
    for (const auto& [deger, beklenen] : durumlar) {
        Deger t = ornek_taslak();
        t["bloklar"] = Deger::array({{{"tur", "paragraf"}, {"metin", "x"}, {"kalin", deger}}});
        EXPECT_EQ(belge::icerik(t, *fikir, sorular(), GUN)[0].kalin, beklenen) << deger.dump();
    }
}

// A picture is placed only if its file really lies in the idea's sketch folder. The stray records
// name an existing picture beside the idea, so it is the place that refuses them and not a missing
// file.
TEST_F(BelgeSinama, EskizBloklariYalnizcaEskizKlasorunden)
{
    const QString bir = eskiz(sinama::resim("PNG", 20, 10), QStringLiteral("a.png"));
    const QString iki = eskiz(sinama::resim("JPG", 20, 10), QStringLiteral("b.jpeg"));
    // Records that point outside the idea's sketch folder, and one without a file at all.
    sinama::yaz(QDir(fikir->klasor).filePath(QStringLiteral("../gizli.png")), sinama::resim("PNG", 20, 10));
    // The records are pushed straight into the idea's data, past eskiz_ekle, to stand for an idea
    // file with paths the notebook did not write. The reference matters: a copy would leave the
    // idea unchanged.
    auto& kayitlar = fikir->veri["eskizler"];
    // This path begins with the sketch folder's name and then climbs out of it, so comparing the
    // beginning of the text would not be enough.
    kayitlar.push_back({{"dosya", "eskizler/../../gizli.png"}});
    kayitlar.push_back({{"dosya", kr::json::u8(QDir(fikir->klasor).filePath(QStringLiteral("../gizli.png")))}});
    kayitlar.push_back({{"ad", "dosyasız"}});
    // A link inside the sketch folder that leads out of it counts as no picture either
    // (where the system can make one).
    const bool bag = sinama::baglanti(QDir(fikir->klasor).filePath(QStringLiteral("../gizli.png")),
                                      QDir(fikir->klasor).filePath(QStringLiteral("eskizler/baglanti.png")));
    if (bag) kayitlar.push_back({{"dosya", "eskizler/baglanti.png"}});
    // Two stored sketches and three stray records, plus the link where it could be made.
    const int n = bag ? 6 : 5;
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "eskizler", "alt_yazi": "Eskiz {n}", "eklenemedi": "{n}: {dosya} yok",
                                     "yoksa": "hiç"}])");
    const auto b = belge::icerik(t, *fikir, sorular(), GUN);
    // Refused records keep their block and their number, so the count equals the number of
    // records.
    ASSERT_EQ(b.size(), n);
    EXPECT_EQ(b[0].tur, QStringLiteral("resim"));
    // Canonical paths are compared because the same file may be spelled differently in the block
    // and in the record.
    EXPECT_EQ(QFileInfo(b[0].yol).canonicalFilePath(),
              QFileInfo(QDir(fikir->klasor).filePath(bir)).canonicalFilePath());
    EXPECT_EQ(b[0].alt_yazi, QStringLiteral("Eskiz 1"));
    // The plain view shows a picture by its caption.
    EXPECT_EQ(belge::duz_metin({b[0], b[1]}), QStringLiteral("Eskiz 1\nEskiz 2"));
    // {dosya} shows the record's path with backslashes, whatever the system the test runs on.
    EXPECT_EQ(b[1].eklenemedi, QStringLiteral("2: ") + QString(iki).replace('/', '\\') + QStringLiteral(" yok"));
    // An empty yol is what marks a picture that cannot be placed; the renderer then uses
    // eklenemedi.
    for (int i = 2; i < n; ++i) EXPECT_EQ(b[i].yol, QString()) << i;
    EXPECT_EQ(b[2].eklenemedi, QStringLiteral("3: eskizler\\..\\..\\gizli.png yok"));
    // The record without a file fills {dosya} with nothing, which leaves two blanks in a row.
    EXPECT_EQ(b[4].eklenemedi, QStringLiteral("5:  yok"));

    // Rendered, the records outside the folder become their fallback text: the file
    // beside the idea is never read.
    const auto o = docx::oku(belge::docx_bayt(ornek_taslak(), b));
    // Counts pictures over the runs and fallback texts over the paragraphs. With n records the
    // result has to be 2 pictures and n - 2 fallbacks, 3 or 4 of them.
    int resim = 0, yedek = 0;
    for (const auto& p : o.paragraflar) {
        for (const auto& c : p.calismalar) resim += static_cast<int>(c.resimler.size());
        if (p.metin().endsWith(QStringLiteral(" yok"))) ++yedek;
    }
    EXPECT_EQ(resim, 2);
    EXPECT_EQ(yedek, n - 2);
}

// A template that passes taslak_oku can still have a missing or mistyped member. Each such case
// must end in the one "not recognised" message, and not in an error of the JSON library.
TEST_F(BelgeSinama, YanlisBicimliTaslakTaninmadi)
{
    // The empty title forces {baslik} to use bos.baslik and yer_tutucu. With a title the cases
    // that damage those two members would go unnoticed.
    fikir->baslik_ayarla(QString());
    const QString beklenen = QStringLiteral("Taslak dosyası tanınmadı: deneme");
    // Builds a valid template with one paragraph and then sets the value at a JSON pointer:
    // "/yer_tutucu" replaces a member, "/bloklar/0" the whole block. Each case thus has a single
    // thing wrong.
    auto degistir = [](const char* yol, Deger deger) {
        Deger t = ornek_taslak();
        t["bloklar"] = Deger::array({{{"tur", "paragraf"}, {"metin", "{baslik}"}}});
        t[nlohmann::ordered_json::json_pointer(yol)] = deger;
        return t;
    };
    // The counterpart of degistir for members that have to be absent.
    auto sil = [](const char* uye) {
        Deger t = ornek_taslak();
        t["bloklar"] = Deger::array({{{"tur", "paragraf"}, {"metin", "{baslik}"}}});
        t.erase(uye);
        return t;
    };
    // The placeholder pattern needs exactly one unnamed field: none, two, a named one and a stray
    // closing brace are each refused. The last entry lacks yoksa, which is needed here because the
    // idea has no sketches yet.
    const std::vector<std::pair<const char*, Deger>> durumlar = {
        {"yer_tutucu yok", sil("yer_tutucu")},
        {"yer_tutucu sayı", degistir("/yer_tutucu", 5)},
        {"yer_tutucu alansız", degistir("/yer_tutucu", "[Doldurun]")},
        {"yer_tutucu iki alan", degistir("/yer_tutucu", "{} {}")},
        {"yer_tutucu adlı alan", degistir("/yer_tutucu", "{ad}")},
        {"yer_tutucu tek parantez", degistir("/yer_tutucu", "{} }")},
        {"bloklar yok", sil("bloklar")},
        {"bloklar nesne", degistir("/bloklar", Deger::object())},
        {"blok metin", degistir("/bloklar/0", "paragraf")},
        {"metin yok", degistir("/bloklar/0", {{"tur", "paragraf"}})},
        {"metin sayı", degistir("/bloklar/0/metin", 3)},
        {"konmaz metin", degistir("/konmaz", "butce")},
        {"konmaz sayılar", degistir("/konmaz", Deger::array({1}))},
        {"bos yok", sil("bos")},
        {"bos baslik yok", degistir("/bos", Deger::object())},
        {"bos baslik sayı", degistir("/bos/baslik", 2)},
        {"soru sayı", degistir("/bloklar/0", {{"tur", "soru"}, {"soru", 7}})},
        {"basliklar yok", degistir("/bloklar/0", {{"tur", "sorular"}})},
        {"basliklar boş", degistir("/bloklar/0", {{"tur", "sorular"}, {"basliklar", Deger::array()}})},
        {"haric metin", degistir("/bloklar/0", {{"tur", "sorular"}, {"basliklar", {"a", "b"}}, {"haric", "ne"}})},
        {"yoksa yok", degistir("/bloklar/0", {{"tur", "eskizler"}})},
    };
    for (const auto& [ad, t] : durumlar)
        EXPECT_EQ(belge_hatasi([&] { belge::icerik(t, *fikir, sorular(), GUN); }), beklenen) << ad;
    // A list has no kimlik to name, so the message ends after the colon and its blank.
    EXPECT_EQ(belge_hatasi([&] { belge::icerik(Deger::array(), *fikir, sorular(), GUN); }),
              QStringLiteral("Taslak dosyası tanınmadı: "));

    // With sketches, the caption texts are required.
    fikir->baslik_ayarla(QStringLiteral("Çay demliği"));
    // From here on the idea has a sketch, so yoksa no longer stands in and the block needs its
    // other texts.
    eskiz(sinama::resim("PNG", 4, 4), QStringLiteral("a.png"));
    EXPECT_EQ(belge_hatasi([&] {
                  belge::icerik(degistir("/bloklar/0", {{"tur", "eskizler"}, {"yoksa", "x"}}), *fikir, sorular(), GUN);
              }),
              beklenen);
    // Rendering reads `ad` and `dil`.
    EXPECT_EQ(belge_hatasi([&] { belge::docx_bayt(sil("ad"), {}); }), beklenen);
    // dil may be missing, as in ornek_taslak(), but if it is present it has to be text.
    EXPECT_EQ(belge_hatasi([&] { belge::docx_bayt(degistir("/dil", 5), {}); }), beklenen);

    // Through olustur the refusal leaves the idea's folder as it was.
    Deger t = ornek_taslak();
    // A paragraph without metin passes the read inside olustur and fails in the filling.
    t["bloklar"] = Deger::array({{{"tur", "paragraf"}}});
    taslak_yaz(t);
    EXPECT_EQ(belge_hatasi([&] { belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN); }), beklenen);
    // The folder for drafts is made only after the content has been built, so a refused template
    // leaves none behind.
    EXPECT_FALSE(QFileInfo::exists(belgeler()));
}

// --- rendering ------------------------------------------------------------------------------

TEST_F(BelgeSinama, YazSatirlariCalismalaraBoler)
{
    // The five blocks cover line feeds, bold with a placeholder and an empty part, a heading
    // without parts, two equal parts side by side, and control characters.
    const belge::Bloklar b = {
        Blok{QStringLiteral("paragraf"), {duz("a\nb\n")}, false, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("baslik"), {duz("Düz "), yer("boşluk"), duz("")}, true, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("bolum"), {}, false, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("paragraf"), {duz("x"), duz("x")}, false, {}, {}, {}, {}, {}},
        Blok{QStringLiteral("paragraf"),
             {duz(QStringLiteral("satır\rbaşı ") + QChar(0x0B) + QStringLiteral("son"))},
             false,
             {},
             {},
             {},
             {},
             {}},
    };
    const QByteArray bayt = belge::docx_bayt(ornek_taslak(), b);
    // The helper returns the defects found in the package; they go into the message so that a
    // failure names them.
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();
    const auto o = docx::oku(bayt);
    ASSERT_EQ(o.paragraflar.size(), 5);

    // A line feed starts a new run that begins with the break: "a\nb\n" becomes "a", "\nb" and
    // "\n". The closing line feed thus has a run of its own, and joining the runs gives the text
    // back.
    const auto& p0 = o.paragraflar[0].calismalar;
    ASSERT_EQ(p0.size(), 3);
    EXPECT_EQ(p0[0].metin, QStringLiteral("a"));
    EXPECT_FALSE(p0[0].satir_sonuyla_basliyor);
    EXPECT_EQ(p0[1].metin, QStringLiteral("\nb"));
    EXPECT_TRUE(p0[1].satir_sonuyla_basliyor);
    EXPECT_EQ(p0[2].metin, QStringLiteral("\n"));
    EXPECT_EQ(o.paragraflar[0].metin(), QStringLiteral("a\nb\n"));

    const auto& p1 = o.paragraflar[1];
    EXPECT_EQ(p1.stil_adi, QStringLiteral("Title"));
    ASSERT_EQ(p1.calismalar.size(), 3);
    // Bold belongs to the block and reaches each of its runs, while the yellow highlight belongs
    // to the placeholder part alone.
    for (const auto& c : p1.calismalar) EXPECT_TRUE(c.kalin);
    EXPECT_EQ(p1.calismalar[0].vurgu, QString());
    EXPECT_EQ(p1.calismalar[1].vurgu, QStringLiteral("yellow"));
    EXPECT_EQ(p1.calismalar[1].metin, QStringLiteral("[Doldurun: boşluk]"));
    // An empty part still yields a run, so the runs match the block's parts one to one here.
    EXPECT_EQ(p1.calismalar[2].metin, QString());

    EXPECT_EQ(o.paragraflar[2].stil_adi, QStringLiteral("heading 1"));
    // A block without parts is still written, as an empty paragraph in its style.
    EXPECT_TRUE(o.paragraflar[2].calismalar.isEmpty());
    EXPECT_EQ(o.paragraflar[3].calismalar.size(), 2);  // runs are never merged
    // A carriage return survives, a vertical tab (which XML cannot hold) is dropped.
    EXPECT_EQ(o.paragraflar[4].metin(), QStringLiteral("satır\rbaşı son"));
}

TEST_F(BelgeSinama, SayfaDilVeOzellikler)
{
    const auto o = docx::oku(belge::docx_bayt(ornek_taslak(), {}, QStringLiteral("Çay demliği")));
    EXPECT_EQ(o.sayfa_genisligi, 11906);
    EXPECT_EQ(o.sayfa_yuksekligi, 16838);
    // The margins leave 11906 - 2 * 1417 = 9072 for the text, the width that the table test builds
    // on.
    for (int kenar : {o.sol, o.sag, o.ust, o.alt}) EXPECT_EQ(kenar, 1417);
    ASSERT_TRUE(o.dil);
    EXPECT_EQ(o.dil->value(QStringLiteral("val")), QStringLiteral("tr-TR"));
    // The document title joins the template's ad and the idea's title with a dash; the subject is
    // ad alone.
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:title")), QStringLiteral("Deneme taslağı — Çay demliği"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:subject")), QStringLiteral("Deneme taslağı"));
    for (const char* bos : {"dc:creator", "cp:lastModifiedBy", "dc:description", "cp:keywords", "cp:category"})
        EXPECT_EQ(o.ozellikler.value(QLatin1String(bos)), QString()) << bos;
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("cp:revision")), QStringLiteral("1"));
    const QString olusturma = o.ozellikler.value(QStringLiteral("dcterms:created"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(olusturma).hasMatch())
        << olusturma.toStdString();
    // Both stamps must be the same text, so a single reading of the clock has to serve for the
    // two.
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dcterms:modified")), olusturma);
    const QDateTime an = QDateTime::fromString(olusturma, Qt::ISODate);
    // The stamp ends in Z and is compared with the current time in UTC; a local time written with
    // a Z would miss by the zone's offset. The two minutes allow for a slow run.
    EXPECT_LE(std::abs(an.secsTo(QDateTime::currentDateTimeUtc())), 120);

    Deger t = ornek_taslak();
    // A dil in the template replaces tr-TR, the value used without it.
    t["dil"] = "en-GB";
    const auto o2 = docx::oku(belge::docx_bayt(t, {}));
    EXPECT_EQ(o2.dil->value(QStringLiteral("val")), QStringLiteral("en-GB"));
    EXPECT_EQ(o2.dil->value(QStringLiteral("bidi")), QStringLiteral("ar-SA"));  // the template's other attributes
    // Without an idea title the dash goes too, and ad stands alone.
    EXPECT_EQ(o2.ozellikler.value(QStringLiteral("dc:title")), QStringLiteral("Deneme taslağı"));

    // A title beyond what Office's property fields hold is cut, by code points.
    const QString uzun = QString(300, QChar(u'ş')) + QString::fromUcs4(U"\U0001F600", 1);
    const QString baslik =
        docx::oku(belge::docx_bayt(ornek_taslak(), {}, uzun)).ozellikler.value(QStringLiteral("dc:title"));
    // "Deneme taslağı — " is 17 code points, so the whole title would be 17 + 300 + 1 = 318; 255
    // remain.
    EXPECT_EQ(kr::metin::uzunluk(baslik), 255);
    EXPECT_TRUE(baslik.startsWith(QStringLiteral("Deneme taslağı — şşş")));
}

TEST_F(BelgeSinama, TabloGenislikleri)
{
    // Renders one table block and hands back the table as read from the document. It also checks
    // that no paragraph appears beside the table. value(0) gives an empty table when none was
    // written, so the ASSERT on the rows fails cleanly instead of reading past the end.
    auto tablo = [&](const QStringList& basliklar, QList<QList<Parcalar>> satirlar) {
        const auto o = docx::oku(belge::docx_bayt(
            ornek_taslak(), {Blok{QStringLiteral("tablo"), {}, false, basliklar, satirlar, {}, {}, {}}}));
        EXPECT_TRUE(o.paragraflar.isEmpty());
        return o.tablolar.value(0);
    };
    const auto bos = tablo({QStringLiteral("Soru"), QStringLiteral("Cevap")}, {});
    EXPECT_EQ(bos.stil_adi, QStringLiteral("Table Grid"));
    // A table without rows still has its heading row.
    ASSERT_EQ(bos.satirlar.size(), 1);
    // The first two columns have fixed widths: 3685 + 5386 = 9071, one short of the text width
    // 9072.
    EXPECT_EQ(bos.satirlar[0][0].genislik, 3685);
    EXPECT_EQ(bos.satirlar[0][1].genislik, 5386);
    EXPECT_EQ(bos.satirlar[0][0].metin(), QStringLiteral("Soru"));
    EXPECT_TRUE(bos.satirlar[0][0].paragraflar[0].calismalar[0].kalin);

    // The first row has one cell too few and the second one too many: the headings alone decide
    // the number of columns.
    const auto uc = tablo({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                          {{{duz("s")}, {yer("c")}}, {{duz("t")}, {duz("d")}, {duz("fazla")}, {duz("atılır")}}});
    ASSERT_EQ(uc.satirlar.size(), 3);
    // A third column gets an equal share of the text width: 9072 / 3 = 3024. The first two keep
    // their fixed widths.
    EXPECT_EQ(uc.izgara.value(2), 3024);
    // The width is checked on the cells of each row, not just in the grid.
    for (const auto& satir : uc.satirlar) {
        ASSERT_EQ(satir.size(), 3);
        EXPECT_EQ(satir[0].genislik, 3685);
        EXPECT_EQ(satir[1].genislik, 5386);
        EXPECT_EQ(satir[2].genislik, 3024);
    }
    EXPECT_EQ(uc.satirlar[0][2].metin(), QStringLiteral("C"));
    // The missing cell is filled with an empty one, so the row keeps three cells.
    EXPECT_EQ(uc.satirlar[1][2].metin(), QString());
    EXPECT_EQ(uc.satirlar[1][1].paragraflar[0].calismalar[0].vurgu, QStringLiteral("yellow"));
    EXPECT_FALSE(uc.satirlar[1][0].paragraflar[0].calismalar[0].kalin);
    // The third cell stays and the fourth, beyond the last heading, is dropped.
    EXPECT_EQ(uc.satirlar[2][2].metin(), QStringLiteral("fazla"));

    const auto tek = tablo({QStringLiteral("Soru")}, {{{duz("s")}, {duz("cevap düşer")}}});
    ASSERT_EQ(tek.satirlar.size(), 2);
    EXPECT_EQ(tek.satirlar[1].size(), 1);
    EXPECT_EQ(tek.satirlar[1][0].metin(), QStringLiteral("s"));
    // A single column keeps its fixed width and is not stretched over the page.
    EXPECT_EQ(tek.satirlar[1][0].genislik, 3685);
}

TEST_F(BelgeSinama, ResimBoyutlariVeYerineGecenMetin)
{
    // One sketch file and the size its picture must have in the document; width 0 marks a file
    // that has to become fallback text.
    struct Durum {
        const char* ad;
        QByteArray bayt;
        QString dosya_adi;
        std::int64_t genislik;  // 0: cannot be placed
        std::int64_t yukseklik;
    };
    // Sizes are in EMU, 914400 to the inch. 340 pixels at 72 dpi give 340 / 72 * 914400 = 4318000,
    // just under the width limit of 4320000, so the picture keeps its size. 2400 pixels exceed it
    // and shrink to 4320000 by 2160000. The 600x1800 picture is held by the height limit of
    // 5400000, which makes it 1800000 wide. In both cases the proportions stay.
    const std::vector<Durum> durumlar = {
        {"2400x1200 72 dpi", sinama::resim("PNG", 2400, 1200, 72), QStringLiteral("genis.png"), 4320000, 2160000},
        {"600x1800 72 dpi", sinama::resim("PNG", 600, 1800, 72), QStringLiteral("uzun.png"), 1800000, 5400000},
        {"340x170 72 dpi", sinama::resim("PNG", 340, 170, 72), QStringLiteral("kucuk.png"), 4318000, 2159000},
        {"BMP 96 dpi", sinama::resim("BMP", 240, 120, 96), QStringLiteral("e.bmp"), 2286000, 1143000},
        {"PNG adlı JPEG", sinama::resim("JPG", 144, 72, 72), QStringLiteral("aslinda_jpeg.png"), 1828800, 914400},
        {"WebP", sinama::resim("WEBP", 20, 20), QStringLiteral("w.webp"), 0, 0},
        {"resim değil", QByteArray("metin"), QStringLiteral("sahte.png"), 0, 0},
    };
    // Added in the order of durumlar, so entry n becomes sketch number n + 1.
    for (const auto& d : durumlar) eskiz(d.bayt, d.dosya_adi);
    // A record whose file has gone.
    fikir->veri["eskizler"].push_back({{"dosya", "eskizler/silindi.png"}, {"ad", "silindi.png"}});
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "eskizler", "alt_yazi": "Eskiz {n}", "eklenemedi": "Eskiz {n} eklenemedi"},
                                    {"tur": "paragraf", "metin": "son"}])");
    const QByteArray bayt = belge::docx_bayt(t, belge::icerik(t, *fikir, sorular(), GUN));
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();
    const auto o = docx::oku(bayt);

    // Walks the paragraphs: a placed picture takes two, itself and its caption, and a fallback
    // takes one. A caption too many or too few shifts the walk and shows up in the next round.
    int i = 0;
    // Runs one round past the list, for the record whose file is gone. The size test in the next
    // line comes first and keeps that round from indexing the list.
    for (std::size_t n = 0; n <= durumlar.size(); ++n) {
        const bool var = n < durumlar.size() && durumlar[n].genislik > 0;
        SCOPED_TRACE(n < durumlar.size() ? durumlar[n].ad : "silinmiş");
        ASSERT_LT(i, o.paragraflar.size());
        const auto& p = o.paragraflar[i++];
        if (!var) {
            // One highlighted paragraph with the fallback text, and no caption.
            EXPECT_EQ(p.stil, QString());
            // An ASSERT, because the lines below index the first run.
            ASSERT_EQ(p.calismalar.size(), 1);
            EXPECT_EQ(p.calismalar[0].vurgu, QStringLiteral("yellow"));
            EXPECT_FALSE(p.calismalar[0].kalin);
            EXPECT_EQ(p.metin(), QStringLiteral("Eskiz %1 eklenemedi").arg(n + 1));
            continue;
        }
        EXPECT_EQ(p.stil, QString());
        ASSERT_EQ(p.calismalar.size(), 1);
        ASSERT_EQ(p.calismalar[0].resimler.size(), 1);
        const auto& r = p.calismalar[0].resimler[0];
        EXPECT_EQ(r.genislik, durumlar[n].genislik);
        EXPECT_EQ(r.yukseklik, durumlar[n].yukseklik);
        EXPECT_EQ(r.ic_genislik, durumlar[n].genislik);
        EXPECT_EQ(r.bayt, durumlar[n].bayt);  // embedded as the file holds it
        ASSERT_LT(i, o.paragraflar.size());
        const auto& alt = o.paragraflar[i++];
        EXPECT_EQ(alt.stil_adi, QStringLiteral("caption"));
        EXPECT_EQ(alt.metin(), QStringLiteral("Eskiz %1").arg(n + 1));
        EXPECT_EQ(alt.calismalar.value(0).vurgu, QString());
    }
    // After 5 * 2 + 3 = 13 paragraphs only the closing "son" is left, so nothing extra was written
    // between the sketches.
    ASSERT_EQ(i + 1, o.paragraflar.size());
    EXPECT_EQ(o.paragraflar[i].metin(), QStringLiteral("son"));
    // The JPEG bytes came in under a .png name; the part's suffix follows the content.
    EXPECT_TRUE(docx::Paket::ac(bayt).var(QStringLiteral("word/media/image1.jpg")));
}

// --- saving and listing ------------------------------------------------------------------

TEST_F(BelgeSinama, TaslakAdlariVeHicbirSeyEzilmez)
{
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "{baslik} — {tarih}"}])");
    taslak_yaz(t);
    const QString id = QStringLiteral("deneme");
    // Creates a draft for the day and returns its file name without the folder.
    auto yap = [&](QDate g) { return QFileInfo(belge::olustur(*df, *fikir, id, sorular(), g)).fileName(); };

    // The first draft of a day has no number and the next ones count from 2.
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme.docx"));
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme_2.docx"));
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme_3.docx"));
    // The count belongs to the day, so another date starts again without a number.
    EXPECT_EQ(yap(GUN.addDays(1)), QStringLiteral("2027-03-06_deneme.docx"));
    const QString ilk = QDir(belgeler()).filePath(QStringLiteral("2027-03-05_deneme.docx"));
    // One date serves both places: ISO form in the name, day first in the text.
    EXPECT_EQ(docx::oku(sinama::oku(ilk)).metin(), QStringLiteral("Çay demliği — 05.03.2027"));

    // Counters are not remembered: a freed name is taken again, the lowest free first.
    QFile::remove(ilk);
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme.docx"));
    QFile::remove(QDir(belgeler()).filePath(QStringLiteral("2027-03-05_deneme_2.docx")));
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme_2.docx"));
    // Number 3 is still taken from above, so the search goes past it from the refilled 2 to 4.
    EXPECT_EQ(yap(GUN), QStringLiteral("2027-03-05_deneme_4.docx"));

    // Whatever stands at a name is left alone, a dangling link included.
    const QString kullanicinin = QDir(belgeler()).filePath(QStringLiteral("2027-03-07_deneme.docx"));
    // A file the writer did not make holds the first name of the third day.
    sinama::yaz(kullanicinin, "kullanıcının dosyası");
#ifndef _WIN32
    // The link's target is missing, so a test that follows links would call the name free.
    std::filesystem::create_symlink(
        kr::dosya::fsyol(tmp.dosya(QStringLiteral("hedef_yok"))),
        kr::dosya::fsyol(QDir(belgeler()).filePath(QStringLiteral("2027-03-07_deneme_2.docx"))));
    EXPECT_EQ(yap(GUN.addDays(2)), QStringLiteral("2027-03-07_deneme_3.docx"));
    // Had the draft been written through the link, its target would exist now.
    EXPECT_FALSE(QFileInfo::exists(tmp.dosya(QStringLiteral("hedef_yok"))));
#else
    // No link is made on this branch, so number 2 is still free.
    EXPECT_EQ(yap(GUN.addDays(2)), QStringLiteral("2027-03-07_deneme_2.docx"));
#endif
    EXPECT_EQ(sinama::oku(kullanicinin), QByteArray("kullanıcının dosyası"));

    // Today when no date is given, in the name and in the document alike.
    const QString bugun = belge::olustur(*df, *fikir, id, sorular());
    EXPECT_TRUE(QFileInfo(bugun).fileName().startsWith(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(
        docx::oku(sinama::oku(bugun)).metin().endsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

// Fails in turn at the id, the file and the filling, three stages that olustur passes before it
// makes the folder for drafts.
TEST_F(BelgeSinama, OlusturmadanOnceHicbirSeyYazilmaz)
{
    EXPECT_EQ(belge_hatasi([&] { belge::olustur(*df, *fikir, QStringLiteral("Yok-Boyle"), sorular(), GUN); }),
              QStringLiteral("Geçersiz taslak kimliği: 'Yok-Boyle'"));
    EXPECT_EQ(belge_hatasi([&] { belge::olustur(*df, *fikir, QStringLiteral("yok"), sorular(), GUN); }),
              QStringLiteral("Taslak bulunamadı: yok"));
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "soru", "soru": "butce"}])");
    taslak_yaz(t);
    EXPECT_EQ(belge_hatasi([&] { belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN); }),
              QStringLiteral("'butce' cevabı bu taslağa konmaz (deneme)"));
    EXPECT_FALSE(QFileInfo::exists(belgeler()));

    // A file where the folder should be: the notebook's file error, nothing else touched.
    t["bloklar"] = Deger::array();
    // A template without blocks is valid, so the only thing left to fail is the folder.
    taslak_yaz(t);
    sinama::yaz(belgeler(), "dosya");
    EXPECT_THROW(belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN), kr::DosyaHatasi);
    EXPECT_EQ(sinama::oku(belgeler()), QByteArray("dosya"));
}

#ifndef _WIN32
TEST_F(BelgeSinama, YazmaHatasiYalnizcaYeniDosyayiSiler)
{
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "{baslik}"}])");
    taslak_yaz(t);
    // Made before the limit is set: this draft has to survive the failure of the next one
    // unchanged.
    const QString ilk = belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN);
    const QByteArray ilk_bayt = sinama::oku(ilk);

    // A file-size limit below the draft's size makes the write fail after the create.
    const auto eski_isaret = std::signal(SIGXFSZ, SIG_IGN);
    // The signal is ignored just above so that a write beyond the limit returns an error instead
    // of ending the process. The old limit is kept to be put back.
    rlimit eski{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &eski), 0);
    rlimit kucuk = eski;
    // Lowers the soft limit alone. The hard limit stays, and without it in place the process could
    // not raise the soft one again.
    kucuk.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kucuk), 0);
    QString mesaj;
    try {
        belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN);
    } catch (const kr::DosyaHatasi& e) {
        mesaj = e.mesaj();
    }
    // Put back before the checks, so the limit and the ignored signal do not reach the rest of the
    // test program.
    setrlimit(RLIMIT_FSIZE, &eski);
    std::signal(SIGXFSZ, eski_isaret);
    // The message names the draft the user would have had, never its temporary file.
    EXPECT_TRUE(mesaj.endsWith("2027-03-05_deneme_2.docx'")) << mesaj.toStdString();
    EXPECT_FALSE(mesaj.contains(".tmp")) << mesaj.toStdString();
    // The second name is not left behind half written, and the first draft still has its bytes.
    EXPECT_EQ(QDir(belgeler()).entryList(QDir::Files), QStringList{QStringLiteral("2027-03-05_deneme.docx")});
    EXPECT_EQ(sinama::oku(ilk), ilk_bayt);
}
#endif

#ifndef _WIN32
// EXPECT_EXIT runs its block in a child process: the limit and the death stay there, while the
// files it wrote remain for the parent to look at. Should the write get through, the child exits
// with 0 and the expectation fails.
TEST_F(BelgeSinama, YazarkenOldurulenTaslakGercekAddaKalmaz)
{
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "{baslik}"}])");
    taslak_yaz(t);
    // Killed in the middle of writing the document: a file-size limit below its size with
    // the signal's default action ends the process right inside the write.
    EXPECT_EXIT(
        {
            rlimit kucuk{};
            getrlimit(RLIMIT_FSIZE, &kucuk);
            kucuk.rlim_cur = 2048;
            setrlimit(RLIMIT_FSIZE, &kucuk);
            std::signal(SIGXFSZ, SIG_DFL);
            belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    // Nothing broken under a draft's name: no draft is counted, only the temporary file stays.
    EXPECT_EQ(belge::uretilenler(*fikir, QStringLiteral("deneme")), QStringList());
    // Hidden entries are asked for because the temporary name begins with a dot.
    const QStringList kalan = QDir(belgeler()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(kalan.size(), 1);
    // The temporary name is a dot, the draft's full name, 16 hexadecimal digits and .tmp. It
    // therefore does not match a draft's name and does not take up the draft's place.
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::anchoredPattern("\\.2027-03-05_deneme\\.docx\\.[0-9a-f]{16}\\.tmp"))
            .match(kalan[0])
            .hasMatch())
        << kalan[0].toStdString();

    // The next draft takes the first name, whole, and leaves the fresh leftover alone.
    const QString ilk = belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN);
    // The killed attempt used up no number: the draft gets the name without one.
    EXPECT_EQ(QFileInfo(ilk).fileName(), QStringLiteral("2027-03-05_deneme.docx"));
    EXPECT_EQ(docx::oku(sinama::oku(ilk)).metin(), QStringLiteral("Çay demliği"));
    EXPECT_TRUE(QFileInfo::exists(QDir(belgeler()).filePath(kalan[0])));
    // Once a day old, a later draft of the idea (of any template) removes it.
    std::filesystem::last_write_time(kr::dosya::fsyol(QDir(belgeler()).filePath(kalan[0])),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
    // The leftover is 25 hours old now, past the day that protects a write still in progress. A
    // draft for another date is enough to clear it.
    belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN.addDays(1));
    EXPECT_EQ(QDir(belgeler()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("2027-03-05_deneme.docx"), QStringLiteral("2027-03-06_deneme.docx")}));
}

// Both folders inside the idea may have been replaced by links. Pictures are not taken through
// such a link, and drafts are neither written nor counted through one.
TEST_F(BelgeSinama, BaglantiOlanBelgelerVeEskizlerKlasoruKullanilmaz)
{
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "eskizler", "alt_yazi": "Eskiz {n}", "eklenemedi": "{n} yok",
                                     "yoksa": "hiç"}])");
    taslak_yaz(t);
    eskiz(sinama::resim("PNG", 20, 10), QStringLiteral("a.png"));
    const QString eskizler = QDir(fikir->klasor).filePath(kr::defter::ESKIZ_KLASORU);
    // The sketch folder moved out and a link put in its place: its pictures lie outside.
    ASSERT_TRUE(QFile::rename(eskizler, tmp.dosya(QStringLiteral("disari-eskiz"))));
    // The link stands at the folder's old path, so the record's path still leads to an existing
    // picture.
    ASSERT_TRUE(QFile::link(tmp.dosya(QStringLiteral("disari-eskiz")), eskizler));
    const auto b = belge::icerik(t, *fikir, sorular(), GUN);
    // The record still gives its block, but with an empty yol, so the fallback text would be
    // shown.
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].yol, QString());

    // A drafts folder that is a link: no draft is written through it, none is counted.
    const QString disari = tmp.dosya(QStringLiteral("disari-belge"));
    // This file has the very name olustur would try first. A draft written through the link would
    // appear beside it under number 2, and a listing through the link would count it.
    sinama::yaz(QDir(disari).filePath(QStringLiteral("2027-03-05_deneme.docx")), "başkasının");
    ASSERT_TRUE(QFile::link(disari, belgeler()));
    EXPECT_THROW(belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN), kr::DosyaHatasi);
    // Hidden entries are included, so a temporary file left in the outside folder would show as
    // well.
    EXPECT_EQ(QDir(disari).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2027-03-05_deneme.docx")});
    EXPECT_EQ(belge::uretilenler(*fikir, QStringLiteral("deneme")), QStringList());
}
#endif

TEST_F(BelgeSinama, SinirsizResimTaslagiDurdurmaz)
{
    Deger t = ornek_taslak();
    t["bloklar"] = Deger::parse(R"([{"tur": "eskizler", "alt_yazi": "Eskiz {n}", "eklenemedi": "{n}: {dosya} yok",
                                     "yoksa": "hiç"}])");
    taslak_yaz(t);
    const QString goreli = eskiz(sinama::resim("PNG", 20, 10), QStringLiteral("a.png"));
    // The sketch file grew to a sparse terabyte: above the picture limit, it is not placed.
    if (!sinama::seyrek_dosya(QDir(fikir->klasor).filePath(goreli), qint64(1) << 40))
        GTEST_SKIP() << "bu dosya sisteminde seyrek 1 TB dosya yapılamıyor";
    // The draft is still created: a sketch that cannot be placed is no error for the document.
    const QString yol = belge::olustur(*df, *fikir, QStringLiteral("deneme"), sorular(), GUN);
    // The idea has one sketch, so the whole text is its fallback line, with the number, the path
    // in backslashes and the template's wording.
    EXPECT_EQ(docx::oku(sinama::oku(yol)).metin(), QStringLiteral("1: eskizler\\001.png yok"));
}

TEST_F(BelgeSinama, Uretilenler)
{
    const QString id = QStringLiteral("deneme");
    EXPECT_EQ(belge::uretilenler(*fikir, id), QStringList());
    EXPECT_FALSE(QFileInfo::exists(belgeler()));  // listing creates nothing

    QDir().mkpath(belgeler());
    // The number is not checked against what olustur would give: 0 and 1 count although its own
    // numbers start at 2. The digits of the date may be other Unicode digits, as in the last name.
    const QStringList sayilir = {
        QStringLiteral("2027-03-05_deneme.docx"),    QStringLiteral("2027-03-05_deneme_10.docx"),
        QStringLiteral("2027-03-05_deneme_2.docx"),  QStringLiteral("2027-03-05_deneme_0.docx"),
        QStringLiteral("2027-03-05_deneme_1.docx"),  QStringLiteral("2026-12-31_deneme.docx"),
        QString::fromUtf8("٢٠٢٧-٠٣-٠٥_deneme.docx"),
    };
    // Left out are a name with something before the date, another template's id, a suffix in other
    // case or of another kind, an underscore without a number, a one-digit month, a longer id and
    // a name that goes on after .docx.
    const QStringList sayilmaz = {
        QStringLiteral("~$2027-03-05_deneme.docx"),   QStringLiteral("2027-03-05_baska.docx"),
        QStringLiteral("2027-03-05_deneme.DOCX"),     QStringLiteral("2027-03-05_deneme.doc"),
        QStringLiteral("2027-03-05_deneme_x_2.docx"), QStringLiteral("2027-03-05_deneme_.docx"),
        QStringLiteral("2027-3-05_deneme.docx"),      QStringLiteral("2027-03-05_denemeler.docx"),
        QStringLiteral("2027-03-05_deneme.docx.tmp"),
    };
    for (const QString& ad : sayilir + sayilmaz) sinama::yaz(QDir(belgeler()).filePath(ad), "x");
    // A folder with a draft's name is counted too, since only names are looked at.
    QDir().mkpath(QDir(belgeler()).filePath(QStringLiteral("2027-03-09_deneme.docx")));  // entries of any kind
    // The order is by character and not by number: _10 comes before _2. The name without a number
    // leads its day because the dot sorts before the underscore, and the non-ASCII digits come
    // last.
    EXPECT_EQ(belge::uretilenler(*fikir, id),
              (QStringList{QStringLiteral("2026-12-31_deneme.docx"), QStringLiteral("2027-03-05_deneme.docx"),
                           QStringLiteral("2027-03-05_deneme_0.docx"), QStringLiteral("2027-03-05_deneme_1.docx"),
                           QStringLiteral("2027-03-05_deneme_10.docx"), QStringLiteral("2027-03-05_deneme_2.docx"),
                           QStringLiteral("2027-03-09_deneme.docx"), QString::fromUtf8("٢٠٢٧-٠٣-٠٥_deneme.docx")}));
}

// The id deneme_2 gives its first draft the same name as the second draft of deneme. The two
// templates share one set of names, and what keeps them apart is that a taken name is skipped.
TEST_F(BelgeSinama, OrtakAdAlanliKimliklerBirbiriniEzmez)
{
    Deger kisa = ornek_taslak();
    kisa["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "kısa"}])");
    taslak_yaz(kisa);
    Deger uzun = kisa;
    uzun["kimlik"] = "deneme_2";
    uzun["bloklar"] = Deger::parse(R"([{"tur": "paragraf", "metin": "uzun"}])");
    taslak_yaz(uzun);
    auto yap = [&](const char* k) {
        return QFileInfo(belge::olustur(*df, *fikir, QLatin1String(k), sorular(), GUN)).fileName();
    };
    EXPECT_EQ(yap("deneme_2"), QStringLiteral("2027-03-05_deneme_2.docx"));
    EXPECT_EQ(yap("deneme"), QStringLiteral("2027-03-05_deneme.docx"));
    // Number 2 is held by the other template's draft, so this one moves on to 3.
    EXPECT_EQ(yap("deneme"), QStringLiteral("2027-03-05_deneme_3.docx"));
    // Three and not two: the name 2027-03-05_deneme_2.docx fits the pattern of deneme, and the
    // listing cannot tell whose it is.
    EXPECT_EQ(belge::uretilenler(*fikir, QStringLiteral("deneme")).size(), 3);
    // The shared name still holds the text of the template that took it first.
    EXPECT_EQ(docx::oku(sinama::oku(QDir(belgeler()).filePath(QStringLiteral("2027-03-05_deneme_2.docx")))).metin(),
              QStringLiteral("uzun"));
}

}  // namespace
