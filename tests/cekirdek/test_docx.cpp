// The .docx facility: picture headers and sizing, the writer's XML (styles, runs,
// tables, pictures, properties), characters XML cannot hold, templates that lack parts,
// and a round trip through the reader and through LibreOffice.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "docx/belge.h"
#include "docx/hata.h"
#include "docx/okuyucu.h"
#include "docx/paket.h"
#include "docx/resim.h"
#include "docx_yardimci.h"
#include "yardimci.h"

namespace {

using docx::Boyut;
using docx::ResimTuru;

// Returns an empty array when the template cannot be opened, so a missing file shows up as a
// failed check in the tests rather than as an error from here.
QByteArray sablon()
{
    // The template is looked for beside the test program, not in the working directory, so the
    // tests can be started from anywhere. It needs a QCoreApplication to exist by then.
    QFile f(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("docx/varsayilan.docx")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The shipped template with one part's text changed.
QByteArray degisik_sablon(const QString& parca, const QString& eski, const QString& yeni)
{
    docx::Paket p = docx::Paket::ac(sablon());
    QString metin = QString::fromUtf8(p.parca(parca));
    // If the searched text is gone from the template, the replacement would do nothing and the
    // test would run on an unchanged file; this records that as a failure and names the text.
    EXPECT_TRUE(metin.contains(eski)) << eski.toStdString();
    // Replaces all occurrences, so an element name is changed in its opening and closing tags
    // alike and the XML stays well formed.
    metin.replace(eski, yeni);
    p.koy(parca, metin.toUtf8());
    return p.kaydet();
}

// Gives a part's raw XML, for checks on spelling and order that the reader's parsed result would
// hide.
QString parca_metni(const QByteArray& docx, const QString& parca)
{
    return QString::fromUtf8(docx::Paket::ac(docx).parca(parca));
}

// The other tests build on this template. If they all fail together, look at this one first: it
// tells a missing or faulty template apart from a writer error.
TEST(Docx, SablonPrograminYaninda)
{
    ASSERT_FALSE(sablon().isEmpty());
    EXPECT_TRUE(sinama::paket_kusurlari(sablon()).isEmpty());
}

// --- picture headers ---------------------------------------------------------------------

struct YoklamaDurumu {
    const char* ad;
    QByteArray bayt;
    // Also decides how a row is checked: without a value the probe must return nothing and the two
    // sizes below are not compared.
    std::optional<ResimTuru> tur;  // none: cannot be placed
    // Sizes are in EMU: 914400 to the inch, 360000 to the centimetre. 144 pixels at 72 dpi are 2
    // inches, so 1828800.
    std::int64_t genislik = 0;
    std::int64_t yukseklik = 0;
};

// A JFIF JPEG header with the given density unit (0 aspect only, 1 inch, 2 cm), an optional
// Exif segment stating `exif_dpi`, fill bytes and the frame header.
QByteArray jfif(quint8 birim, quint16 yogunluk, quint16 g, quint16 y, std::optional<quint32> exif_dpi = {})
{
    using namespace sinama::ayrinti;
    // The lengths are passed by hand throughout these builders because the literals may hold zero
    // bytes, at which a plain C string would end.
    QByteArray b("\xFF\xD8\xFF\xE0", 4);
    // The segment length counts itself: 2 for the length, 5 for the name with its zero, 2 for the
    // version, 1 for the unit, 4 for the two densities and 2 for the empty thumbnail make 16.
    be16(b, 16);
    b.append("JFIF\0\x01\x02", 7);
    b.append(static_cast<char>(birim));
    be16(b, yogunluk);
    be16(b, yogunluk);
    b.append("\x00\x00", 2);
    if (exif_dpi) {
        const QByteArray t = tiff(0, 0, *exif_dpi, 2, false);
        b.append("\xFF\xE1", 2);
        // The length counts its own 2 bytes, the 6-byte Exif name and the TIFF block, but not the
        // 2 marker bytes before it.
        be16(b, static_cast<quint16>(2 + 6 + t.size()));
        b.append("Exif\0\0", 6);
        b.append(t);
    }
    // Fill bytes before a marker are allowed.
    b.append("\xFF\xFF", 2);
    jpeg_cercevesi(b, g, y);
    return b;
}

// A big-endian ("MM") TIFF header stating its size and its resolution in dots per inch.
QByteArray tiff_mm(quint32 g, quint32 y, quint32 dpi)
{
    using namespace sinama::ayrinti;
    // The byte order mark makes all later numbers big-endian, so this header uses the be16 and
    // be32 helpers alone; one little-endian field would spoil it.
    QByteArray b("MM");
    be16(b, 42);
    // The directory starts at byte 8, right after this header of 2 + 2 + 4 bytes.
    be32(b, 8);
    be16(b, 5);
    // Where the first resolution fraction lies: 8 bytes of header, 2 for the entry count, five
    // entries of 12 and 4 for the next-directory offset give 74. The second follows 8 bytes later,
    // at 82. Adding an entry means changing both the 5 here and the count written above.
    const quint32 oranlar = 8 + 2 + 5 * 12 + 4;
    auto giris = [&](quint16 etiket, quint16 tur, quint32 deger) {
        be16(b, etiket);
        be16(b, tur);
        be32(b, 1);
        // A 16-bit value sits at the start of the 4-byte value field and is padded after it.
        // Written as one big-endian 32-bit number, it would land in the last two bytes and read as
        // 0.
        if (tur == 3) {
            be16(b, static_cast<quint16>(deger));
            be16(b, 0);
        } else {
            be32(b, deger);
        }
    };
    // Entries go in ascending tag order, as TIFF requires. Width and height stand in the entry
    // itself, while the two resolutions hold the offsets of their fractions.
    giris(256, 4, g);
    giris(257, 4, y);
    giris(282, 5, oranlar);
    giris(283, 5, oranlar + 8);
    giris(296, 3, 2);
    // No further directory follows.
    be32(b, 0);
    // The two fractions, each dpi over 1, must come directly after the directory, since their
    // offsets were worked out for that place.
    for (int i = 0; i < 2; ++i) {
        be32(b, dpi);
        be32(b, 1);
    }
    return b;
}

// A BMP header: the 40-byte info header (a negative height is a top-down bitmap) or the
// old 12-byte core header.
QByteArray bmp(qint32 g, qint32 y, quint32 dpm, quint32 baslik = 40)
{
    using namespace sinama::ayrinti;
    QByteArray b("BM");
    le32(b, 0);
    le32(b, 0);
    // Pixel data would begin after the 14-byte file header and the info header; the file stops
    // there, as only the header is of interest to the probe.
    le32(b, 14 + baslik);
    le32(b, baslik);
    // The core header has 16-bit sizes and no resolution fields, so `dpm` is not used and the
    // header ends after the bit depth.
    if (baslik == 12) {
        le16(b, static_cast<quint16>(g));
        le16(b, static_cast<quint16>(y));
        le16(b, 1);
        le16(b, 24);
        return b;
    }
    le32(b, static_cast<quint32>(g));
    // A negative height is stored as its two's complement bits: -96 becomes 0xFFFFFFA0, which a
    // reader must take as signed.
    le32(b, static_cast<quint32>(y));
    le16(b, 1);
    le16(b, 24);
    // The two `dpm` values are the third and fourth of these six fields, which puts them at bytes
    // 38 to 45 of the file.
    for (quint32 v : {0u, 0u, dpm, dpm, 0u, 0u}) le32(b, v);
    return b;
}

// A PNG header whose pHYs states only the aspect ratio (unit 0).
QByteArray png_oransal(quint32 g, quint32 y)
{
    using namespace sinama::ayrinti;
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    be32(ihdr, g);
    be32(ihdr, y);
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    png_parcasi(b, "IHDR", ihdr);
    QByteArray phys;
    // The same figure with a metre unit would mean 127 dpi. Read that way, 144 pixels would come
    // out as 1036800 EMU instead of the expected 1828800, so the row using this header shows that
    // the unit byte is obeyed.
    be32(phys, 5000);
    be32(phys, 5000);
    phys.append('\x00');
    png_parcasi(b, "pHYs", phys);
    png_parcasi(b, "IEND", {});
    return b;
}

TEST(Docx, ResimYoklamaTurIlkBaytlardanBoyutBasliktan)
{
    QByteArray bmp_sifir = sinama::resim("BMP", 120, 60, 96);
    // The replacement below reaches up to byte 45, so the header must be at least 46 bytes long.
    ASSERT_GE(bmp_sifir.size(), 46);
    bmp_sifir.replace(38, 8, QByteArray(8, '\0'));  // a header stating 0 dots per metre
    QByteArray bozuk_png = sinama::png_basligi(10, 10);
    // 20 bytes hold the 8-byte signature, the chunk's length and name and the width; the cut falls
    // just before the height.
    bozuk_png.truncate(20);

    // The sizes expected here fix two rules. Without a usable resolution a BMP counts as 96 dpi
    // (120 pixels give 1143000) and the others as 72. A metric density is rounded to whole dpi
    // first: 59 per cm is 149.86, taken as 150, so 590 pixels give 3596640 and not the 3600000 of
    // an exact 10 cm.
    const std::vector<YoklamaDurumu> durumlar = {
        {"PNG 2400x1200 72 dpi", sinama::resim("PNG", 2400, 1200, 72), ResimTuru::Png, 30480000, 15240000},
        {"PNG 600x1800 72 dpi", sinama::resim("PNG", 600, 1800, 72), ResimTuru::Png, 7620000, 22860000},
        {"PNG çözünürlüksüz", sinama::png_basligi(144, 72), ResimTuru::Png, 1828800, 914400},
        {"PNG 0 dpi", sinama::png_basligi(144, 72, 0u), ResimTuru::Png, 1828800, 914400},
        {"PNG 127 dpi", sinama::png_basligi(600, 300, 5000u), ResimTuru::Png, 4320000, 2160000},
        {"JPEG JFIF 72 dpi", sinama::resim("JPG", 72, 36, 72), ResimTuru::Jpeg, 914400, 457200},
        {"JPEG Exif 300 dpi", sinama::exif_jpeg_basligi(600, 300, 300), ResimTuru::Jpeg, 1828800, 914400},
        {"BMP 96 dpi", sinama::resim("BMP", 192, 96, 96), ResimTuru::Bmp, 1828800, 914400},
        {"BMP 0 dpi", bmp_sifir, ResimTuru::Bmp, 1143000, 571500},
        {"GIF", sinama::gif(144, 72), ResimTuru::Gif, 1828800, 914400},
        {"TIFF inç", sinama::tiff_basligi(300, 150, 150, 2), ResimTuru::Tiff, 1828800, 914400},
        {"TIFF santim", sinama::tiff_basligi(590, 295, 59, 3), ResimTuru::Tiff, 3596640, 1798320},
        {"JPEG JFIF santim", jfif(2, 118, 600, 300), ResimTuru::Jpeg, 1828800, 914400},
        {"JPEG oransız JFIF, Exif 300 dpi", jfif(0, 1, 600, 300, 300), ResimTuru::Jpeg, 1828800, 914400},
        {"JPEG JFIF 96 dpi önce gelir", jfif(1, 96, 96, 48, 300), ResimTuru::Jpeg, 914400, 457200},
        {"TIFF MM", tiff_mm(300, 150, 150), ResimTuru::Tiff, 1828800, 914400},
        {"BMP yukarıdan aşağı", bmp(192, -96, 3780), ResimTuru::Bmp, 1828800, 914400},
        {"BMP eski başlık", bmp(96, 48, 0, 12), ResimTuru::Bmp, 914400, 457200},
        {"PNG pHYs birimsiz", png_oransal(144, 72), ResimTuru::Png, 1828800, 914400},
        {"PNG sıfır boyut", sinama::png_basligi(0, 10), std::nullopt},
        {"PNG aşırı büyük", sinama::png_basligi(2000000, 10), std::nullopt},
        {"WebP", sinama::resim("WEBP", 10, 10), std::nullopt},
        {"JPEG JFIF'siz", QByteArray("\xFF\xD8\xFF\xDB\x00\x43\x00\x00\x00\x00\x00\x00", 12), std::nullopt},
        {"kesik PNG", bozuk_png, std::nullopt},
        {"boş", QByteArray(), std::nullopt},
        {"metin", QByteArray("bu bir resim değil"), std::nullopt},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // An empty array where a type is expected means the picture could not be made here, which
        // is told apart from a probe error. Rows that expect no result may be empty.
        ASSERT_FALSE(d.bayt.isEmpty() && d.tur) << "fikstür yapılamadı";
        const auto b = docx::resim_yokla(d.bayt);
        // Must stay a fatal check: the lines after it read both optionals on the strength of it.
        ASSERT_EQ(b.has_value(), d.tur.has_value());
        if (!b) continue;
        EXPECT_EQ(b->tur, *d.tur);
        EXPECT_EQ(b->genislik, d.genislik);
        EXPECT_EQ(b->yukseklik, d.yukseklik);
    }
}

// Covers the width limit, the height limit, both in turn and the exact borders. The width is
// fitted first: 7620000 x 22860000 becomes 4320000 x 12960000, still too high, and then 1800000 x
// 5400000.
TEST(Docx, SigdirOraniKorurTamSayiAritmetigiyle)
{
    constexpr std::int64_t G = 4320000, Y = 5400000;  // 12 cm, 15 cm
    struct Durum {
        Boyut dogal, beklenen;
    };
    const std::vector<Durum> durumlar = {
        {{30480000, 15240000}, {4320000, 2160000}},  // 2400x1200 at 72 dpi: 12 x 6 cm
        {{7620000, 22860000}, {1800000, 5400000}},   // 600x1800: 12 x 36 cm, then 5 x 15 cm
        {{4318000, 2159000}, {4318000, 2159000}},    // 340x170: just under 12 cm, unchanged
        {{4320000, 2160000}, {4320000, 2160000}},    // exactly 12 cm wide
        {{1000000, 5400000}, {1000000, 5400000}},    // exactly 15 cm high
        {{1000000, 10800000}, {500000, 5400000}},    // height alone too large
    };
    for (const auto& d : durumlar) {
        const Boyut b = docx::sigdir(d.dogal, G, Y);
        // Compared exactly, without a tolerance, so a rounding error of a single EMU fails.
        EXPECT_EQ(b, d.beklenen) << d.dogal.genislik << "x" << d.dogal.yukseklik;
        EXPECT_LE(b.genislik, G);
        EXPECT_LE(b.yukseklik, Y);
    }
}

// --- writing and reading back -------------------------------------------------------

TEST(Docx, SayfaDilStillerVeCalismalar)
{
    // The body counts below (four paragraphs and no more) also show that the template brings no
    // content of its own.
    docx::Belge b(sablon());
    b.sayfa_boyutu_ayarla(7560000, 10692000);  // 21 x 29.7 cm
    b.kenar_bosluklari_ayarla(900000, 900000, 900000, 900000);
    b.varsayilan_dil_ayarla(QStringLiteral("de-DE"));
    // Styles are asked for by their display name, while the file stores the style's id: "Heading
    // 1" is read back as "Heading1" and "caption" as "Caption".
    auto baslik = b.paragraf_ekle(QStringLiteral("Title"));
    auto c = baslik.calisma_ekle();
    c.kalin_ayarla(true);
    c.vurgu_ayarla(QStringLiteral("yellow"));
    c.metin_ekle(QStringLiteral("Başlık"));
    auto bolum = b.paragraf_ekle(QStringLiteral("Heading 1"));
    bolum.calisma_ekle().metin_ekle(QStringLiteral("Bölüm"));
    auto duz = b.paragraf_ekle();
    auto c2 = duz.calisma_ekle();
    // Spaces at both ends are what XML readers of this format may drop unless the text is marked
    // to keep them; the comparison below expects both back.
    c2.metin_ekle(QStringLiteral("  iki uçta boşluk "));
    auto c3 = duz.calisma_ekle();
    // The break goes into the run before its text, so the reader gives a newline first and reports
    // the run as starting with a break.
    c3.satir_sonu_ekle();
    c3.metin_ekle(QStringLiteral("ikinci"));
    b.paragraf_ekle(QStringLiteral("caption"));
    const QByteArray bayt = b.kaydet();
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();

    const auto o = docx::oku(bayt);
    // The file holds twentieths of a point, 635 EMU each, rounded to the nearest: 7560000 / 635 is
    // 11905.5, so 11906, and 900000 / 635 is 1417.3, so 1417.
    EXPECT_EQ(o.sayfa_genisligi, 11906);
    EXPECT_EQ(o.sayfa_yuksekligi, 16838);
    EXPECT_EQ(o.sol, 1417);
    EXPECT_EQ(o.sag, 1417);
    EXPECT_EQ(o.ust, 1417);
    EXPECT_EQ(o.alt, 1417);
    ASSERT_TRUE(o.dil);
    EXPECT_EQ(o.dil->value(QStringLiteral("val")), QStringLiteral("de-DE"));
    EXPECT_EQ(o.dil->value(QStringLiteral("eastAsia")), QStringLiteral("en-US"));  // other attributes stay
    // One letter for each body item in document order: p for a paragraph, t for a table.
    EXPECT_EQ(o.sira, QStringLiteral("pppp"));
    ASSERT_EQ(o.paragraflar.size(), 4);
    EXPECT_EQ(o.paragraflar[0].stil, QStringLiteral("Title"));
    EXPECT_EQ(o.paragraflar[1].stil, QStringLiteral("Heading1"));
    EXPECT_EQ(o.paragraflar[2].stil, QString());
    EXPECT_EQ(o.paragraflar[3].stil, QStringLiteral("Caption"));
    ASSERT_EQ(o.paragraflar[0].calismalar.size(), 1);
    EXPECT_TRUE(o.paragraflar[0].calismalar[0].kalin);
    EXPECT_EQ(o.paragraflar[0].calismalar[0].vurgu, QStringLiteral("yellow"));
    EXPECT_EQ(o.paragraflar[2].metin(), QStringLiteral("  iki uçta boşluk \nikinci"));
    EXPECT_TRUE(o.paragraflar[2].calismalar[1].satir_sonuyla_basliyor);
    // Bold was set on a run in another paragraph and must not carry over to this one.
    EXPECT_FALSE(o.paragraflar[2].calismalar[1].kalin);
    // The run properties keep the schema's order: bold before highlight.
    const QString belge = parca_metni(bayt, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(belge.contains(QStringLiteral("<w:rPr><w:b/><w:highlight w:val=\"yellow\"/></w:rPr>")));
}

TEST(Docx, XmlinTasiyamadigiKarakterlerAtilirCrKorunur)
{
    docx::Belge b(sablon());
    // The letter d keeps the two surrogates apart. Side by side, 0xD800 and 0xDC00 would form a
    // valid character; separated, each is a lone half that XML cannot hold. The real pair of the
    // emoji at the end must survive.
    const QString metin = QStringLiteral("a\rb") + QChar(0x01) + QChar(0x1F) + QStringLiteral("c") + QChar(0xD800) +
                          QStringLiteral("d") + QChar(0xDC00) + QChar(0xFFFE) + QStringLiteral("\t<&>\"'") +
                          QString::fromUcs4(U"\U0001F600", 1);
    b.paragraf_ekle().calisma_ekle().metin_ekle(metin);
    // Properties are written to another part than the body text, so the same dropping and keeping
    // is checked there as well.
    b.ozellik_ayarla(docx::Ozellik::Baslik, QStringLiteral("x") + QChar(0x07) + QStringLiteral("\ry"));
    const QByteArray bayt = b.kaydet();
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();
    // A carriage return has to be written as a character reference, because an XML parser turns a
    // bare one into a line feed and "a\rb" would come back as "a\nb".
    EXPECT_TRUE(parca_metni(bayt, QStringLiteral("word/document.xml")).contains(QStringLiteral("a&#13;b")));
    const auto o = docx::oku(bayt);
    ASSERT_EQ(o.paragraflar.size(), 1);
    EXPECT_EQ(o.paragraflar[0].metin(), QStringLiteral("a\rbcd\t<&>\"'") + QString::fromUcs4(U"\U0001F600", 1));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:title")), QStringLiteral("x\ry"));
}

TEST(Docx, TabloIzgarasiStiliVeHucreGenislikleri)
{
    docx::Belge b(sablon());
    // Page size and margins are set before the table is made, since its starting column widths
    // come from the text width at hand.
    b.sayfa_boyutu_ayarla(7560000, 10692000);
    b.kenar_bosluklari_ayarla(900000, 900000, 900000, 900000);
    // In twentieths of a point: 11906 - 2834 = 9072, a third of which is the 3024 expected for the
    // untouched column.
    EXPECT_EQ(b.metin_genisligi(), 11906 - 2 * 1417);
    docx::Tablo t = b.tablo_ekle(1, 3);
    t.stil_ayarla(QStringLiteral("Table Grid"));
    t.satir_ekle();
    EXPECT_EQ(t.satir_sayisi(), 2);
    EXPECT_EQ(t.sutun_sayisi(), 3);
    t.hucre(1, 2).ilk_paragraf().calisma_ekle().metin_ekle(QStringLiteral("sağ alt"));
    // Widths are set after the second row was added and must reach the cells of both rows as well
    // as the grid.
    t.sutun_genisligi_ayarla(0, 2340000);  // 6.5 cm
    t.sutun_genisligi_ayarla(1, 3420000);  // 9.5 cm
    // Rows count from 0, so with two rows index 2 is the first one outside.
    EXPECT_THROW(t.hucre(2, 0), docx::Hata);
    // A refused style must leave the earlier one in place; the saved table is still expected to
    // have "TableGrid".
    EXPECT_THROW(t.stil_ayarla(QStringLiteral("Yok Böyle Stil")), docx::Hata);
    const QByteArray bayt = b.kaydet();
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty());

    const auto o = docx::oku(bayt);
    EXPECT_EQ(o.sira, QStringLiteral("t"));
    EXPECT_TRUE(o.paragraflar.isEmpty());  // cell paragraphs are not body paragraphs
    ASSERT_EQ(o.tablolar.size(), 1);
    const auto& tablo = o.tablolar[0];
    EXPECT_EQ(tablo.stil, QStringLiteral("TableGrid"));
    EXPECT_EQ(tablo.stil_adi, QStringLiteral("Table Grid"));
    EXPECT_EQ(tablo.genislik_turu, QStringLiteral("auto"));
    EXPECT_EQ(tablo.izgara, (QList<int>{3685, 5386, 3024}));
    ASSERT_EQ(tablo.satirlar.size(), 2);
    for (const auto& satir : tablo.satirlar) {
        ASSERT_EQ(satir.size(), 3);
        EXPECT_EQ(satir[0].genislik, 3685);
        EXPECT_EQ(satir[1].genislik, 5386);
        EXPECT_EQ(satir[2].genislik, 3024);  // the grid width of a third of the text width
        for (const auto& h : satir) {
            EXPECT_EQ(h.genislik_turu, QStringLiteral("dxa"));
            EXPECT_EQ(h.paragraflar.size(), 1);  // a cell always holds a paragraph
        }
    }
    EXPECT_EQ(tablo.satirlar[1][2].metin(), QStringLiteral("sağ alt"));
}

TEST(Docx, ResimlerGomulurKimliklerTekil)
{
    docx::Belge b(sablon());
    const QByteArray png = sinama::resim("PNG", 40, 20);
    const QByteArray jpg = sinama::resim("JPG", 40, 20);
    const auto bp = docx::resim_yokla(png);
    const auto bj = docx::resim_yokla(jpg);
    ASSERT_TRUE(bp && bj);
    b.paragraf_ekle().calisma_ekle().resim_ekle(png, *bp, {bp->genislik, bp->yukseklik});
    // Sizes unlike the picture's own proportions show that the caller's figures are written as
    // given, with no fitting at this stage.
    b.paragraf_ekle().calisma_ekle().resim_ekle(jpg, *bj, {111, 222});
    b.paragraf_ekle().calisma_ekle().resim_ekle(png, *bp, {333, 444});  // the same bytes again
    const QByteArray bayt = b.kaydet();
    EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();

    const docx::Paket p = docx::Paket::ac(bayt);
    EXPECT_TRUE(p.var(QStringLiteral("word/media/image1.png")));
    // Numbers run separately for each extension, so the JPEG is also image1 although it was added
    // second.
    EXPECT_TRUE(p.var(QStringLiteral("word/media/image1.jpg")));
    EXPECT_FALSE(p.var(QStringLiteral("word/media/image2.png")));  // one part for equal bytes
    const auto o = docx::oku(bayt);
    ASSERT_EQ(o.paragraflar.size(), 3);
    const auto& r1 = o.paragraflar[0].calismalar.at(0).resimler.at(0);
    EXPECT_EQ(r1.genislik, bp->genislik);
    EXPECT_EQ(r1.ic_genislik, bp->genislik);
    EXPECT_EQ(r1.bayt, png);
    const auto& r2 = o.paragraflar[1].calismalar.at(0).resimler.at(0);
    EXPECT_EQ(r2.genislik, 111);
    EXPECT_EQ(r2.yukseklik, 222);
    EXPECT_EQ(r2.bayt, jpg);
    // Equal bytes share a part, yet each use is still a picture in its own paragraph.
    EXPECT_EQ(o.paragraflar[2].calismalar.at(0).resimler.at(0).parca, r1.parca);
}

TEST(Docx, CekirdekOzellikler)
{
    docx::Belge b(sablon());
    b.ozellik_ayarla(docx::Ozellik::Baslik, QStringLiteral("İhtiyaç özeti — Çay"));
    b.ozellik_ayarla(docx::Ozellik::Konu, QStringLiteral("Konu"));
    // A null string must read back as empty. QString treats null and empty as equal, so this does
    // not tell an empty element from an absent one.
    b.ozellik_ayarla(docx::Ozellik::Yazar, QString());
    b.ozellik_ayarla(docx::Ozellik::Kategori, QStringLiteral("k"));
    // The 900 milliseconds must be cut off, not rounded: 42.9 seconds is expected as 42.
    const QDateTime an(QDate(2027, 3, 5), QTime(9, 15, 42, 900), Qt::UTC);
    b.tarih_ayarla(docx::TarihOzelligi::Olusturma, an);
    // The same moment stated as 12:15:42 at +03:00. It must be converted to UTC and come out with
    // the same text as the creation time, not with the local hour and a Z.
    b.tarih_ayarla(docx::TarihOzelligi::Degisme, an.toOffsetFromUtc(3 * 3600));
    b.revizyon_ayarla(1);
    const auto o = docx::oku(b.kaydet());
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:title")), QStringLiteral("İhtiyaç özeti — Çay"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:subject")), QStringLiteral("Konu"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dc:creator")), QString());
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("cp:category")), QStringLiteral("k"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("cp:revision")), QStringLiteral("1"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dcterms:created")), QStringLiteral("2027-03-05T09:15:42Z"));
    EXPECT_EQ(o.ozellikler.value(QStringLiteral("dcterms:modified")), QStringLiteral("2027-03-05T09:15:42Z"));
    EXPECT_EQ(o.ozellik_turleri.value(QStringLiteral("dcterms:created")), QStringLiteral("dcterms:W3CDTF"));
}

// --- templates that lack something -------------------------------------------------------

TEST(Docx, SablondaEksikOlanlar)
{
    // No w:lang under the defaults: one is made, as the last child.
    {
        docx::Belge b(degisik_sablon(QStringLiteral("word/styles.xml"),
                                     QStringLiteral("<w:lang w:val=\"tr-TR\" w:eastAsia=\"en-US\" w:bidi=\"ar-SA\"/>"),
                                     QString()));
        // The new element carries only the language asked for; the East Asian and bidirectional
        // values went with the removed one and are not invented.
        b.varsayilan_dil_ayarla(QStringLiteral("tr-TR"));
        const QString stiller = parca_metni(b.kaydet(), QStringLiteral("word/styles.xml"));
        EXPECT_TRUE(stiller.contains(QStringLiteral("<w:szCs w:val=\"22\"/><w:lang w:val=\"tr-TR\"/></w:rPr>")));
    }
    // No defaults chain, no such style: the writer's error.
    {
        // Renaming the element, rather than deleting it, breaks the chain while the XML stays well
        // formed, so the error comes from the search and not from the parser.
        docx::Belge b(degisik_sablon(QStringLiteral("word/styles.xml"), QStringLiteral("w:rPrDefault"),
                                     QStringLiteral("w:rPrYok")));
        EXPECT_THROW(b.varsayilan_dil_ayarla(QStringLiteral("tr-TR")), docx::Hata);
    }
    {
        // Only the display name is changed and the id "Caption" stays, so the expected error shows
        // that an id is not accepted in place of a name.
        docx::Belge b(degisik_sablon(QStringLiteral("word/styles.xml"), QStringLiteral("w:val=\"caption\""),
                                     QStringLiteral("w:val=\"baska\"")));
        EXPECT_THROW(b.paragraf_ekle(QStringLiteral("Caption")), docx::Hata);
    }
    // No core properties part: one is made with its relationship and content type.
    {
        docx::Paket p = docx::Paket::ac(sablon());
        // The part is mentioned in three places: the relationship, the part itself and its content
        // type. All three are taken out, as a leftover in one would make the template inconsistent
        // instead of merely lacking the part.
        p.koy(QStringLiteral("_rels/.rels"),
              QString::fromUtf8(p.parca(QStringLiteral("_rels/.rels")))
                  .replace(QRegularExpression(QStringLiteral("<Relationship Id=\"rId2\"[^>]*/>")), QString())
                  .toUtf8());
        docx::Paket yeni;
        // The package is filled anew with all parts but the one to be missing.
        for (const QString& ad : p.adlar())
            if (ad != QLatin1String("docProps/core.xml")) yeni.koy(ad, p.parca(ad));
        QString turler = QString::fromUtf8(yeni.parca(QStringLiteral("[Content_Types].xml")));
        // The pattern stops at the first closing bracket, so it removes this one entry and leaves
        // its neighbours.
        turler.remove(QRegularExpression(QStringLiteral("<Override PartName=\"/docProps/core.xml\"[^>]*/>")));
        yeni.koy(QStringLiteral("[Content_Types].xml"), turler.toUtf8());
        docx::Belge b(yeni.kaydet());
        b.ozellik_ayarla(docx::Ozellik::Baslik, QStringLiteral("yeni"));
        b.tarih_ayarla(docx::TarihOzelligi::Olusturma, QDateTime::currentDateTimeUtc());
        const QByteArray bayt = b.kaydet();
        EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty()) << sinama::paket_kusurlari(bayt).join(", ").toStdString();
        EXPECT_EQ(docx::oku(bayt).ozellikler.value(QStringLiteral("dc:title")), QStringLiteral("yeni"));
    }
    // Input that is no package must fail when the document is constructed, before anything is
    // added to it.
    EXPECT_THROW(docx::Belge(QByteArray("zip değil")), docx::Hata);
    EXPECT_THROW(docx::oku(QByteArray()), docx::Hata);
}

// --- a real word processor --------------------------------------------------------------

TEST(Docx, LibreOfficeAcar)
{
    if (sinama::soffice().isEmpty()) GTEST_SKIP() << "soffice yok";
    sinama::GeciciKlasor tmp;
    docx::Belge b(sablon());
    b.sayfa_boyutu_ayarla(7560000, 10692000);
    b.kenar_bosluklari_ayarla(900000, 900000, 900000, 900000);
    b.paragraf_ekle(QStringLiteral("Title")).calisma_ekle().metin_ekle(QStringLiteral("Sınama başlığı"));
    auto p = b.paragraf_ekle();
    auto c = p.calisma_ekle();
    c.vurgu_ayarla(QStringLiteral("yellow"));
    // Puts a carriage return and a dropped control character before a real program too, which has
    // to open the file in spite of them.
    c.metin_ekle(QStringLiteral("satır\rbir") + QChar(0x02));
    docx::Tablo t = b.tablo_ekle(2, 2);
    t.stil_ayarla(QStringLiteral("Table Grid"));
    t.hucre(1, 1).ilk_paragraf().calisma_ekle().metin_ekle(QStringLiteral("hücre"));
    // The raster formats the test can make are embedded at their own size; GIF comes from a
    // separate helper and follows below.
    for (const char* bicim : {"PNG", "JPG", "BMP", "TIFF"}) {
        const QByteArray r = sinama::resim(bicim, 60, 30);
        const auto bilgi = docx::resim_yokla(r);
        ASSERT_TRUE(bilgi) << bicim;
        b.paragraf_ekle().calisma_ekle().resim_ekle(r, *bilgi, {bilgi->genislik, bilgi->yukseklik});
    }
    const QByteArray g = sinama::gif(8, 8);
    // Placed at 2 x 2 cm instead of its tiny natural size.
    b.paragraf_ekle().calisma_ekle().resim_ekle(g, *docx::resim_yokla(g), {720000, 720000});
    const QString yol = tmp.dosya(QStringLiteral("deneme.docx"));
    sinama::yaz(yol, b.kaydet());
    const QStringList pdf = sinama::pdfe_cevir({yol}, tmp.yol());
    // Must hold before the first entry is read; an empty list means the conversion gave no PDF.
    ASSERT_EQ(pdf.size(), 1);
    const QString metin = sinama::pdf_metni(pdf[0]);
    // Text from the first paragraph and from a table cell must both reach the PDF, so the file was
    // not just opened but its body and table were laid out.
    EXPECT_TRUE(metin.contains(QStringLiteral("Sınama başlığı")));
    EXPECT_TRUE(metin.contains(QStringLiteral("hücre")));
}

}  // namespace
