#include <gtest/gtest.h>

#include "kr/metin.h"

using namespace kr::metin;

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
}  // namespace

TEST(Metin, KucukBuyukTurkceKurallarla)
{
    const std::pair<const char*, const char*> kucukler[] = {
        {"İSTANBUL ILIK", "istanbul ılık"},
        {"IŞIK", "ışık"},
        {"i\u0307", "i"},
        {"I\u0307", "i"},
        {"", ""},
        {"  A\tB  ", "  a\tb  "},
        {"ΟΔΟΣ", "οδος"},  // final sigma at the end of the word
        {"Ⅷ", "ⅷ"},
    };
    for (const auto& [girdi, beklenen] : kucukler) EXPECT_EQ(kucuk(u(girdi)), u(beklenen)) << girdi;

    const std::pair<const char*, const char*> buyukler[] = {
        {"istanbul ılık", "İSTANBUL ILIK"},
        {"Straße", "STRASSE"},
        {"", ""},
        {" a ", " A "},
    };
    for (const auto& [girdi, beklenen] : buyukler) EXPECT_EQ(buyuk(u(girdi)), u(beklenen)) << girdi;
    // The plain rule, for file extensions.
    EXPECT_EQ(kucuk_duz(u(".TIF")), u(".tif"));
    EXPECT_EQ(kucuk_duz(u(".JPEG")), u(".jpeg"));
}

TEST(Metin, Katla)
{
    const std::pair<const char*, const char*> tablo[] = {
        {"  KALDIRAÇ   Şapkalı  ", "kaldirac sapkali"},
        {"Âşık Îmân Ûmit", "asik iman umit"},
        {"Ärger", "ärger"},
        {"a\tb\nc\u00a0d\u3000e", "a b c d e"},
        {"ÇĞIİÖŞÜ", "cgiiosu"},
        {"\u200bx", "\u200bx"},  // zero-width space is no white space
        {"", ""},
    };
    for (const auto& [girdi, beklenen] : tablo) EXPECT_EQ(katla(u(girdi)), u(beklenen)) << girdi;
}

TEST(Metin, Eslesir)
{
    struct Durum {
        const char* sorgu;
        const char* metin;
        bool sonuc;
    };
    const Durum tablo[] = {
        {"kaldirac", "KALDIRAÇ sistemi", true},
        {"sistem KAL", "Kaldıraç sistemi", true},
        {"isik", "IŞIK", true},
        {"IŞIK", "isik", true},
        {"", "", true},
        {"   ", "herhangi", true},
        {"", "x", true},
        {"x", "", false},
        {"cafe", "Café", false},
        {"masa masa", "masa", true},
        {"masa sandalye", "masa", false},
        {"ahşap", "AHŞAP masa", true},
    };
    for (const auto& d : tablo) EXPECT_EQ(eslesir(u(d.sorgu), u(d.metin)), d.sonuc) << d.sorgu << " / " << d.metin;
}

TEST(Metin, KisaAd)
{
    const QString a40(40, QLatin1Char('a'));
    const QString s40(40, QChar(0x015F));
    const std::pair<QString, QString> tablo[] = {
        {u("Akıllı Sulama_Sistemi!"), u("akıllı-sulama-sistemi")},
        {u("Fikir 2"), u("fikir-2")},
        {u("Çiftçi'nin kahvesi"), u("çiftçi-nin-kahvesi")},
        {u("IŞIK"), u("ışık")},
        {u(""), u("fikir")},
        {u("---"), u("fikir")},
        {u("  --  "), u("fikir")},
        {a40, a40},
        {a40 + u("a"), a40},
        {u("abc-") + QString(40, QLatin1Char('d')), u("abc")},
        {QString(39, QLatin1Char('x')) + u(" yz"), QString(39, QLatin1Char('x'))},
        {s40, s40},
        {u("q\u0307a"), u("q-a")},
        {u("x²½Ⅷ"), u("x²½ⅷ")},
        {u("😀 gülen"), u("gülen")},
    };
    for (const auto& [girdi, beklenen] : tablo) EXPECT_EQ(kisa_ad(girdi), beklenen) << girdi.toStdString();
    EXPECT_EQ(uzunluk(kisa_ad(s40)), 40);
    EXPECT_EQ(kisa_ad(u("bir iki üç"), 5), u("bir"));
}

TEST(Metin, BoslukVeKodNoktasi)
{
    for (char32_t c :
         {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(bosluk_mu(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : {0x08, 0x0E, 0x1B, 0x200B, 0xFEFF, 0x180E, 0x41}) EXPECT_FALSE(bosluk_mu(c));
    EXPECT_EQ(kirp(u("\u3000 a b \u00a0\n")), u("a b"));
    EXPECT_EQ(bosluklari_daralt(u(" a \t\n b ")), u("a b"));
    EXPECT_EQ(uzunluk(u("a😀ş")), 3);
    EXPECT_EQ(bastan(u("😀😀😀"), 2), u("😀😀"));
    // Code-point order puts a supplementary character after U+FFFD (UTF-16 order would not).
    EXPECT_GT(kod_sirasi(u("😀"), u("\uFFFD")), 0);
    EXPECT_LT(kod_sirasi(u("2026-01-01"), u("2026-01-02")), 0);
}

namespace {

// The characters the quick fold takes: ASCII and the precomposed Turkish letters.
QList<QChar> hizli_kume()
{
    QList<QChar> k;
    for (char16_t c = 0; c < 0x80; ++c) k << QChar(c);
    for (char16_t c : {u'ç', u'Ç', u'ğ', u'Ğ', u'ı', u'I', u'İ', u'ö', u'Ö', u'ş', u'Ş', u'ü', u'Ü', u'â', u'Â', u'î',
                       u'Î', u'û', u'Û'})
        k << QChar(c);
    return k;
}

// The quick fold of `parcalar` handed over one by one; none when it gave up.
std::optional<QString> hizli(const QStringList& parcalar)
{
    HizliKatlama k;
    for (const auto& p : parcalar) {
        const QByteArray u8 = p.toUtf8();
        if (!k.ekle(std::string_view(u8.constData(), static_cast<std::size_t>(u8.size())))) return std::nullopt;
    }
    return QString::fromUtf8(k.sonuc().data(), static_cast<qsizetype>(k.sonuc().size()));
}

}  // namespace

TEST(Metin, HizliKatlamaTamYolunAynisi)
{
    // Every character of the set alone and every pair of them: the quick fold gives what
    // ICU's normalisation and case mapping give. Longer texts only repeat what pairs show,
    // since nothing in the set combines with its neighbours.
    const QList<QChar> kume = hizli_kume();
    for (QChar a : kume) {
        EXPECT_EQ(katla(QString(a)), _katla_tam(QString(a))) << int(a.unicode());
        for (QChar b : kume) {
            const QString ikili = QString(a) + b;
            ASSERT_EQ(katla(ikili), _katla_tam(ikili)) << int(a.unicode()) << " " << int(b.unicode());
            ASSERT_EQ(hizli({QString(a), QString(b)}), _katla_tam(ikili))
                << int(a.unicode()) << " " << int(b.unicode());
        }
    }
    // Random texts over the set, handed over in random pieces.
    std::uint64_t durum = 0x9E3779B97F4A7C15ull;
    auto zar = [&](qsizetype n) {
        durum ^= durum << 13, durum ^= durum >> 7, durum ^= durum << 17;
        return static_cast<qsizetype>(durum % static_cast<std::uint64_t>(n));
    };
    const QString sik = u("  \t\nIıİiŞşaAzZ");  // white space and the letters the rules turn about
    for (int tur = 0; tur < 3000; ++tur) {
        QString metin;
        for (qsizetype n = zar(40); n > 0; --n) metin += zar(2) ? kume[zar(kume.size())] : sik[zar(sik.size())];
        QStringList parcalar;
        for (qsizetype i = 0; i < metin.size();) {
            const qsizetype n = 1 + zar(6);
            parcalar << metin.mid(i, n);
            i += n;
        }
        ASSERT_EQ(katla(metin), _katla_tam(metin)) << metin.toStdString();
        ASSERT_EQ(hizli(parcalar), _katla_tam(metin)) << metin.toStdString();
    }
    // Anything else goes the full way: the quick fold gives up on the whole text.
    const char* disarida[] = {"café",     "I\u0307",  "ı\u0307",       "a\u0301", "straße", "ΟΔΟΣ",        "😀",
                              "a\u00a0b", "a\u2028b", "x\u0130\u0307", "Ǆ",       "ﬃ",      "İstanbul’da", "a – b"};
    for (const char* d : disarida) {
        EXPECT_EQ(katla(u(d)), _katla_tam(u(d))) << d;
        EXPECT_EQ(hizli({u("Ahşap "), u(d)}), std::nullopt) << d;
    }
    // Every other character of the BMP, the neighbours of the letters' two-byte forms included.
    const QList<QChar> kumedekiler = hizli_kume();
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const QChar q(static_cast<char16_t>(c));
        if (kumedekiler.contains(q)) continue;
        ASSERT_EQ(hizli({u("a "), QString(q)}), std::nullopt) << int(c);
    }
    // Empty pieces and pieces of white space only, at the start, between and at the end.
    const QStringList parcali[] = {
        {u(""), u("  "), u("Işık"), u(""), u(" \t"), u(""), u("ÇAĞ"), u("  ")},
        {u(" "), u(" "), u("a"), u(" "), u(" "), u("b"), u(" ")},
        {u("a"), u(""), u("b"), u("\n\n"), u(""), u("İ")},
        {u(""), u(""), u(" ")},
    };
    for (const auto& p : parcali) EXPECT_EQ(hizli(p), _katla_tam(p.join(QString()))) << p.join(u'|').toStdString();
}

TEST(Metin, SorguKatlanmisMetindeAyniEslesir)
{
    const char* sorgular[] = {"",     "   ", "ahsap",     "AHŞAP masa", "ışık",    "İSTANBUL",
                              "café", "a b", "masa masa", "\t",         "x\u0307", "😀"};
    const char* metinler[] = {"",    "Ahşap masa", "  KATLANIR   AHŞAP\tmasa ", "Işıklı istanbul", "CAFE", "a\nb",
                              "abc", "mas a"};
    for (const char* s : sorgular) {
        const Sorgu sorgu(u(s));
        for (const char* m : metinler) {
            const auto k = hizli({u(m)});
            ASSERT_TRUE(k) << m;
            const QByteArray u8 = k->toUtf8();
            EXPECT_EQ(sorgu.eslesir_katlanmis(std::string_view(u8.constData(), static_cast<std::size_t>(u8.size()))),
                      sorgu.eslesir(u(m)))
                << s << " / " << m;
        }
    }
    // A lone surrogate typed into the box matches no folded text either way.
    const Sorgu vekil(QString(QChar(0xD83D)));
    EXPECT_FALSE(vekil.eslesir_katlanmis(std::string_view("abc")));
    EXPECT_FALSE(vekil.eslesir(u("abc")));
}
