// Turkish text rules: case mapping with I ↔ ı and İ ↔ i, the folded form for comparing
// and searching, the word search, and the folder-name slug. Also the two helpers that
// every length and trim goes through: the fixed white-space set and code-point counting.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr::metin {

// U+0009–U+000D, U+001C–U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000–U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
constexpr bool bosluk_mu(char32_t c)
{
    if (c <= 0x20) return (c >= 0x09 && c <= 0x0D) || c >= 0x1C;
    return c >= 0x85 && (c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
                         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000);
}
// `s` without white space at either end.
QString kirp(const QString& s);
// The pieces of `s` between runs of white space (no empty pieces).
QStringList bosluklarla_bol(const QString& s);
// The pieces joined with one blank: outer white space gone, inner runs one blank.
QString bosluklari_daralt(const QString& s);

// Length in code points.
qsizetype uzunluk(const QString& s);
// The first `n` code points.
QString bastan(const QString& s, qsizetype n);

QString kucuk(const QString& metin);
QString buyuk(const QString& metin);
QString katla(const QString& metin);
// `katla` always through ICU's normalisation and case mapping, never the quick way: what the
// quick way is proven against.
QString _katla_tam(const QString& metin);
bool eslesir(const QString& sorgu, const QString& metin);
// `eslesir` with both texts folded by `_katla_tam`: what the quick search is proven against.
bool _eslesir_tam(const QString& sorgu, const QString& metin);

// Folds UTF-8 text handed over in pieces exactly as `katla` folds the pieces joined, as long
// as every character is ASCII or one of the precomposed Turkish letters (ç ğ ı ö ş ü â î û and
// their capitals, I and İ): for such text the rules reduce to a table, and the folded text is
// ASCII. `ekle` gives false from the first other character on (a combining mark included);
// the caller then folds the whole text with `katla`.
class HizliKatlama {
public:
    bool ekle(std::string_view utf8);
    // The folded text so far (valid while every `ekle` gave true).
    std::string_view sonuc() const;
    void sifirla();

private:
    std::string _tampon;
    std::size_t _uzunluk = 0;
};

// A query folded once, for matching many texts with the rule of `eslesir`.
class Sorgu {
public:
    explicit Sorgu(const QString& sorgu);
    bool eslesir(const QString& metin) const;
    // The same for a text HizliKatlama has folded, and for one `katla` has.
    bool eslesir_katlanmis(std::string_view katlanmis) const;
    bool eslesir_katli(const QString& katli) const;
    // True when every text matches (a query without words).
    bool hepsi() const { return _sozcukler.isEmpty(); }

private:
    QStringList _sozcukler;
    // The words as ASCII bytes; none for a word with any other character, which no text
    // that HizliKatlama folded can hold.
    std::vector<std::optional<std::string>> _ascii;
};
QString kisa_ad(const QString& baslik, qsizetype en_cok = 40);

// The plain (not Turkish) Unicode lower case, for file names and extensions: ".TIF" is ".tif".
QString kucuk_duz(const QString& metin);

// A name between single quotes for messages: quote marks and backslashes escaped, control
// and format characters as \uXXXX, so that the quoted text shows what is really there.
QString tirnakla(const QString& ad);

// Compares by Unicode code point (not UTF-16 unit, not locale collation): <0, 0, >0.
int kod_sirasi(const QString& a, const QString& b);

// Unicode letter (Lu, Ll, Lt, Lm, Lo) or a character with a numeric value.
bool harf_ya_da_rakam(char32_t c);

}  // namespace kr::metin
