#include "kr/metin.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kr::metin {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t));

const UChar* uc(const QString& s)
{
    return reinterpret_cast<const UChar*>(s.utf16());
}

// Runs an ICU conversion that writes into a buffer of a given capacity, growing it once
// when ICU reports the size it needs.
template <typename Islev>
QString icu_donustur(const QString& s, Islev islev)
{
    if (s.isEmpty()) return s;
    std::vector<UChar> tampon(static_cast<std::size_t>(s.size()) * 3 + 8);
    UErrorCode durum = U_ZERO_ERROR;
    int32_t n = islev(tampon.data(), static_cast<int32_t>(tampon.size()), &durum);
    if (durum == U_BUFFER_OVERFLOW_ERROR) {
        tampon.assign(static_cast<std::size_t>(n) + 1, 0);
        durum = U_ZERO_ERROR;
        n = islev(tampon.data(), static_cast<int32_t>(tampon.size()), &durum);
    }
    if (U_FAILURE(durum)) return s;
    return QString(reinterpret_cast<const QChar*>(tampon.data()), n);
}

QString nfc(const QString& s)
{
    UErrorCode durum = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFCInstance(&durum);
    if (U_FAILURE(durum)) return s;
    // Most text is already in NFC: answer without copying.
    if (unorm2_quickCheck(n, uc(s), static_cast<int32_t>(s.size()), &durum) == UNORM_YES && U_SUCCESS(durum)) return s;
    durum = U_ZERO_ERROR;
    return icu_donustur(s, [&](UChar* hedef, int32_t kapasite, UErrorCode* d) {
        return unorm2_normalize(n, uc(s), static_cast<int32_t>(s.size()), hedef, kapasite, d);
    });
}

QString tam_kucuk(const QString& s)
{
    return icu_donustur(s, [&](UChar* hedef, int32_t kapasite, UErrorCode* d) {
        return u_strToLower(hedef, kapasite, uc(s), static_cast<int32_t>(s.size()), "", d);
    });
}

QString tam_buyuk(const QString& s)
{
    return icu_donustur(s, [&](UChar* hedef, int32_t kapasite, UErrorCode* d) {
        return u_strToUpper(hedef, kapasite, uc(s), static_cast<int32_t>(s.size()), "", d);
    });
}

// Replaces single UTF-16 units by single units (every table here is in the BMP).
QString tabloyla(QString s, char16_t eski1, char16_t yeni1, char16_t eski2, char16_t yeni2)
{
    // Only a text that holds one of them is copied.
    const qsizetype ilk =
        std::find_if(s.cbegin(), s.cend(), [&](QChar c) { return c.unicode() == eski1 || c.unicode() == eski2; }) -
        s.cbegin();
    if (ilk == s.size()) return s;
    for (QChar* c = s.data() + ilk; c != s.data() + s.size(); ++c) {
        if (c->unicode() == eski1)
            *c = QChar(yeni1);
        else if (c->unicode() == eski2)
            *c = QChar(yeni2);
    }
    return s;
}

}  // namespace

QString kirp(const QString& s)
{
    // Every character of the set is in the BMP, so UTF-16 units can be tested one by one.
    qsizetype bas = 0, son = s.size();
    while (bas < son && bosluk_mu(s[bas].unicode())) ++bas;
    while (son > bas && bosluk_mu(s[son - 1].unicode())) --son;
    return s.mid(bas, son - bas);
}

QStringList bosluklarla_bol(const QString& s)
{
    QStringList parcalar;
    qsizetype bas = -1;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const bool bosluk = i == s.size() || bosluk_mu(s[i].unicode());
        if (bosluk && bas >= 0) {
            parcalar << s.mid(bas, i - bas);
            bas = -1;
        } else if (!bosluk && bas < 0) {
            bas = i;
        }
    }
    return parcalar;
}

QString bosluklari_daralt(const QString& s)
{
    return bosluklarla_bol(s).join(QLatin1Char(' '));
}

qsizetype uzunluk(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

QString bastan(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype sayac = 0; i < s.size() && sayac < n; ++sayac) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
        ++i;
    }
    return s.left(i);
}

QString kucuk(const QString& metin)
{
    QString s = tabloyla(nfc(metin), u'I', u'ı', u'İ', u'i');
    s = nfc(tam_kucuk(s));
    // The default mapping makes "i" + U+0307 of "İ"; Turkish wants a plain "i".
    s.replace(QStringLiteral("i\u0307"), QStringLiteral("i"));
    return s;
}

QString buyuk(const QString& metin)
{
    return tam_buyuk(tabloyla(nfc(metin), u'i', u'İ', u'ı', u'I'));
}

namespace {

// A character outside the quick set.
constexpr char16_t DISINDA = 0xFFFF;

// The folded form of a character of the quick set as one ASCII character, or DISINDA. For ASCII and the precomposed
// Turkish letters every step of `katla` is a table: such text is in NFC and holds no combining mark, so normalising
// changes nothing; the Turkish step and the lower case turn I into ı and İ into i and every other capital into its
// small letter without special casing; the nine letters then lose their marks; white space is the ASCII part of the set
// (U+0009–U+000D, U+001C–U+001F, U+0020). Returns ' ' for white space.
constexpr char16_t hizli_katli(char16_t c)
{
    if (c < 0x80) {
        if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) return u' ';
        if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + (u'a' - u'A'));
        return c;
    }
    switch (c) {
        case u'ç':
        case u'Ç':
            return u'c';
        case u'ğ':
        case u'Ğ':
            return u'g';
        case u'ı':
        case u'İ':
        case u'î':
        case u'Î':
            return u'i';
        case u'ö':
        case u'Ö':
            return u'o';
        case u'ş':
        case u'Ş':
            return u's';
        case u'ü':
        case u'Ü':
        case u'û':
        case u'Û':
            return u'u';
        case u'â':
        case u'Â':
            return u'a';
        default:
            return DISINDA;
    }
}

}  // namespace

QString katla(const QString& metin)
{
    // The quick way, when the whole text is in its set.
    QString s(metin.size(), Qt::Uninitialized);
    QChar* hedef = s.data();
    qsizetype n = 0;
    bool bosluk = false;
    bool hizli = true;
    for (QChar c : metin) {
        const char16_t k = hizli_katli(c.unicode());
        if (k == DISINDA) {
            hizli = false;
            break;
        }
        if (k == u' ') {
            bosluk = n > 0;
            continue;
        }
        if (bosluk) {
            hedef[n++] = QLatin1Char(' ');
            bosluk = false;
        }
        hedef[n++] = QChar(k);
    }
    if (hizli) {
        s.truncate(n);
        return s;
    }
    return _katla_tam(metin);
}

QString _katla_tam(const QString& metin)
{
    // The nine letters folded and white space collapsed in one pass over the lower case.
    const QString k = kucuk(metin);
    QString s(k.size(), Qt::Uninitialized);
    QChar* const bas = s.data();
    QChar* h = bas;
    bool bosluk = false;
    for (QChar c : k) {
        char16_t u = c.unicode();
        if (bosluk_mu(u)) {
            bosluk = h != bas;
            continue;
        }
        switch (u) {
            case u'ç':
                u = u'c';
                break;
            case u'ğ':
                u = u'g';
                break;
            case u'ı':
                u = u'i';
                break;
            case u'ö':
                u = u'o';
                break;
            case u'ş':
                u = u's';
                break;
            case u'ü':
                u = u'u';
                break;
            case u'â':
                u = u'a';
                break;
            case u'î':
                u = u'i';
                break;
            case u'û':
                u = u'u';
                break;
            default:
                break;
        }
        if (bosluk) {
            *h++ = QLatin1Char(' ');
            bosluk = false;
        }
        *h++ = QChar(u);
    }
    s.truncate(h - bas);
    return s;
}

bool HizliKatlama::ekle(std::string_view utf8)
{
    // ASCII folded through a table, white space to a blank; the two-byte letters of the set
    // (lead bytes C3 to C5) through a second one, DISARIDA for the others.
    static constexpr unsigned char DISARIDA = 0xFF;
    static constexpr auto TABLO = [] {
        std::array<unsigned char, 0x80> t{};
        for (char16_t c = 0; c < 0x80; ++c) t[c] = static_cast<unsigned char>(hizli_katli(c));
        return t;
    }();
    static constexpr auto IKILI = [] {
        std::array<std::array<unsigned char, 0x40>, 3> t{};
        for (unsigned bas = 0; bas < 3; ++bas)
            for (unsigned son = 0; son < 0x40; ++son) {
                const char16_t k = hizli_katli(static_cast<char16_t>(((0xC3 + bas) & 0x1F) << 6 | son));
                t[bas][son] = k == DISINDA ? DISARIDA : static_cast<unsigned char>(k);
            }
        return t;
    }();
    // The fold is never longer than the text; the buffer only grows.
    if (_tampon.size() < _uzunluk + utf8.size()) _tampon.resize(std::max(2 * _tampon.size(), _uzunluk + utf8.size()));
    char* const bas = _tampon.data();
    char* h = bas + _uzunluk;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const son = p + utf8.size();
    // A blank is kept only after something that is no blank: runs become one, and none leads
    // (a blank before the first character). One left at the end is dropped by sonuc(). Every
    // character but white space folds to one that is no blank, so the character before is
    // what was kept before.
    unsigned char onceki = _uzunluk > 0 ? static_cast<unsigned char>(_tampon[_uzunluk - 1]) : ' ';
    bool tamam = true;
    while (p < son) {
        if (*p < 0x80) {
            const unsigned char k = TABLO[*p++];
            *h = static_cast<char>(k);
            h += (k != ' ') | (onceki != ' ');
            onceki = k;
            continue;
        }
        const unsigned on = *p - 0xC3u;
        if (on > 2 || p + 1 == son || (p[1] & 0xC0) != 0x80 || IKILI[on][p[1] & 0x3F] == DISARIDA) {
            tamam = false;
            break;
        }
        onceki = IKILI[on][p[1] & 0x3F];
        *h++ = static_cast<char>(onceki);
        p += 2;
    }
    _uzunluk = static_cast<std::size_t>(h - bas);
    return tamam;
}

std::string_view HizliKatlama::sonuc() const
{
    std::size_t n = _uzunluk;
    if (n > 0 && _tampon[n - 1] == ' ') --n;
    return std::string_view(_tampon.data(), n);
}

void HizliKatlama::sifirla()
{
    _uzunluk = 0;
}

Sorgu::Sorgu(const QString& sorgu)
{
    const QString k = katla(sorgu);
    if (!k.isEmpty()) _sozcukler = k.split(QLatin1Char(' '));
    for (const auto& sozcuk : _sozcukler) {
        std::string ascii;
        for (QChar c : sozcuk) {
            if (c.unicode() >= 0x80) break;
            ascii += static_cast<char>(c.unicode());
        }
        if (ascii.size() == static_cast<std::size_t>(sozcuk.size()))
            _ascii.emplace_back(std::move(ascii));
        else
            _ascii.emplace_back();
    }
}

bool Sorgu::eslesir_katlanmis(std::string_view katlanmis) const
{
    for (const auto& sozcuk : _ascii)
        if (!sozcuk || katlanmis.find(*sozcuk) == std::string_view::npos) return false;
    return true;
}

bool Sorgu::eslesir(const QString& metin) const
{
    if (_sozcukler.isEmpty()) return true;
    return eslesir_katli(katla(metin));
}

bool Sorgu::eslesir_katli(const QString& katli) const
{
    for (const auto& sozcuk : _sozcukler)
        if (!katli.contains(sozcuk)) return false;
    return true;
}

bool eslesir(const QString& sorgu, const QString& metin)
{
    return Sorgu(sorgu).eslesir(metin);
}

bool _eslesir_tam(const QString& sorgu, const QString& metin)
{
    const QString k = _katla_tam(sorgu);
    if (k.isEmpty()) return true;
    const QString m = _katla_tam(metin);
    for (const auto& sozcuk : k.split(QLatin1Char(' ')))
        if (!m.contains(sozcuk)) return false;
    return true;
}

bool harf_ya_da_rakam(char32_t c)
{
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    }
}

QString kisa_ad(const QString& baslik, qsizetype en_cok)
{
    const QString k = kucuk(baslik);
    QString s;
    bool tire = false;
    for (qsizetype i = 0; i < k.size(); ++i) {
        char32_t c = k[i].unicode();
        qsizetype genislik = 1;
        if (k[i].isHighSurrogate() && i + 1 < k.size() && k[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(k[i], k[i + 1]);
            genislik = 2;
        }
        if (harf_ya_da_rakam(c)) {
            s += k.mid(i, genislik);
            tire = false;
        } else if (!tire) {
            s += QLatin1Char('-');
            tire = true;
        }
        i += genislik - 1;
    }
    while (s.startsWith(QLatin1Char('-'))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char('-'))) s.chop(1);
    if (uzunluk(s) > en_cok) {
        const QString kesik = bastan(s, en_cok);
        const qsizetype son_tire = kesik.lastIndexOf(QLatin1Char('-'));
        s = son_tire > 0 ? kesik.left(son_tire) : kesik;
    }
    return s.isEmpty() ? QStringLiteral("fikir") : s;
}

QString tirnakla(const QString& ad)
{
    QString s = QStringLiteral("'");
    for (QChar c : ad) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            s += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.category() == QChar::Other_Format))
            s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            s += c;
    }
    return s + QLatin1Char('\'');
}

int kod_sirasi(const QString& a, const QString& b)
{
    return u_strCompare(uc(a), static_cast<int32_t>(a.size()), uc(b), static_cast<int32_t>(b.size()), true);
}

QString kucuk_duz(const QString& metin)
{
    return tam_kucuk(metin);
}

}  // namespace kr::metin
