// Turkish text rules: case mapping with I ↔ ı and İ ↔ i, the folded form for comparing
// and searching, the word search, and the folder-name slug. Also the two helpers that
// every length and trim goes through: the fixed white-space set and code-point counting.
#pragma once

#include <QString>
#include <QStringList>

namespace kr::metin {

// U+0009–U+000D, U+001C–U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000–U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool bosluk_mu(char32_t c);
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
bool eslesir(const QString& sorgu, const QString& metin);

// A query folded once, for matching many texts with the rule of `eslesir`.
class Sorgu {
public:
    explicit Sorgu(const QString& sorgu);
    bool eslesir(const QString& metin) const;

private:
    QStringList sozcukler_;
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
