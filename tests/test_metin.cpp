/*
 * Checks the text rules for Turkish: letter case, folding for search, short names, white space and
 * code-point counting. Most tests are tables of input and expected output, with the input printed
 * on failure to identify the row. The functions build on related rules, so a change to case or
 * white space can show up in several tables. Lengths and cuts count code points, not the UTF-16
 * units of QString.
 */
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

    // Upper case can lengthen the text, as ß gives SS.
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
    // Turkish letters and â, î, û lose their marks, but ä stays. Runs of white space become one
    // space and the ends are trimmed.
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
    // Each query word must occur somewhere in the text, in any order and also as part of a word:
    // "sistem KAL" finds "Kaldıraç sistemi". A query without words matches everything, and a
    // repeated word needs just one occurrence.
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
    // Forty letters of two UTF-8 bytes each, so a limit counted in bytes would cut this name
    // short.
    const QString s40(40, QChar(0x015F));
    // A name over 40 is cut back to the last hyphen: "abc-" plus 40 d's leaves "abc". With no
    // hyphen it is cut at 40 exactly, and a name with nothing usable becomes "fikir".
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
    // "bir-iki-üç" cut at 5 would be "bir-i", so the broken word goes too.
    EXPECT_EQ(kisa_ad(u("bir iki üç"), 5), u("bir"));
}

TEST(Metin, BoslukVeKodNoktasi)
{
    for (char32_t c : {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F,
                       0x205F, 0x3000})
        EXPECT_TRUE(bosluk_mu(c)) << std::hex << static_cast<unsigned>(c);
    // 0x08 and 0x0E lie just outside the run of control characters that count as space, and
    // zero-width characters don't count either.
    for (char32_t c : {0x08, 0x0E, 0x1B, 0x200B, 0xFEFF, 0x180E, 0x41}) EXPECT_FALSE(bosluk_mu(c));
    EXPECT_EQ(kirp(u("\u3000 a b \u00a0\n")), u("a b"));
    EXPECT_EQ(bosluklari_daralt(u(" a \t\n b ")), u("a b"));
    // QString::size would give 4, as the emoji takes two units.
    EXPECT_EQ(uzunluk(u("a😀ş")), 3);
    // Cutting by units would leave just one emoji here.
    EXPECT_EQ(bastan(u("😀😀😀"), 2), u("😀😀"));
    // Code-point order puts a supplementary character after U+FFFD (UTF-16 order would not).
    EXPECT_GT(kod_sirasi(u("😀"), u("\uFFFD")), 0);
    EXPECT_LT(kod_sirasi(u("2026-01-01"), u("2026-01-02")), 0);
}
