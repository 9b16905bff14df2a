#include "kr/json.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kr/dosya.h"

#if KR_SIMDJSON
#include <simdjson.h>
#endif

namespace kr::json {

namespace {

constexpr std::uint64_t HAM_SAYI = 0x6b72;    // subtype of the binary value that holds digits
constexpr std::uint64_t TASAN_SAYI = 0x6b73;  // the same for a number beyond a double's range

// Position of the first byte that breaks UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or npos.
std::size_t utf8_hatasi(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t uzunluk;
        unsigned char alt = 0x80, ust = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            uzunluk = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            uzunluk = 3;
            if (c == 0xE0) alt = 0xA0;
            if (c == 0xED) ust = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            uzunluk = 4;
            if (c == 0xF0) alt = 0x90;
            if (c == 0xF4) ust = 0x8F;
        } else {
            return i;
        }
        if (i + uzunluk > n) return i;
        if (p[i + 1] < alt || p[i + 1] > ust) return i;
        for (std::size_t k = 2; k < uzunluk; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
        i += uzunluk;
    }
    return std::string_view::npos;
}

// Only a token of plain digits (with an optional minus) is an integer.
bool tamsayi_yazilisi(std::string_view s)
{
    const std::size_t bas = !s.empty() && s[0] == '-' ? 1 : 0;
    return s.size() > bas && s.find_first_not_of("0123456789", bas) == std::string_view::npos;
}

// A number token that a double cannot hold: beyond its range, or so small that it becomes
// zero although its digits are not.
bool double_disinda(std::string_view s)
{
    double v = 0;
    const auto [p, hk] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)p;
    return hk == std::errc::result_out_of_range;
}

// Builds the value like nlohmann's own DOM parser, except that numbers a double or a 64-bit
// integer cannot hold keep their digits as written, nesting is bounded, and an object's keys
// are found through an index, so that building is linear in the member count.
class Kurucu {
public:
    // `hamlar`: the numbers set apart for a second parse (see coz), by their place among the
    // numbers of the text, as written.
    explicit Kurucu(Deger& kok, std::unordered_map<std::size_t, std::string> hamlar = {})
        : _kok(kok), _hamlar(std::move(hamlar))
    {
    }

    bool null() { return koy(Deger(nullptr)); }
    bool boolean(bool b) { return koy(Deger(b)); }
    bool number_integer(Deger::number_integer_t v) { return ham() || koy(Deger(v)); }
    bool number_unsigned(Deger::number_unsigned_t v) { return ham() || koy(Deger(v)); }
    bool number_float(Deger::number_float_t v, const std::string& s)
    {
        if (ham()) return true;
        // The lexer hands over the token with the C locale's decimal sign (a comma under some
        // locales), so digits are looked for rather than a point.
        if (tamsayi_yazilisi(s)) return koy(buyuk_tamsayi(s));
        if (v == 0) {
            std::string yazilis = s;
            const auto us = yazilis.find_first_of("eE");
            if (yazilis.find_first_of("123456789") < us) {
                for (char& c : yazilis)
                    if (c != '-' && c != '+' && c != 'e' && c != 'E' && (c < '0' || c > '9')) c = '.';
                return koy(tasan_sayi(std::move(yazilis)));
            }
        }
        return koy(Deger(v));
    }
    bool string(std::string& s) { return koy(Deger(std::move(s))); }
    bool binary(Deger::binary_t& b) { return koy(Deger::binary(std::move(b))); }
    bool start_object(std::size_t) { return ac(Deger::object()); }
    bool key(std::string& k)
    {
        // The members as the plain vector they are, indexed by position.
        auto& nesne = static_cast<Deger::object_t::Container&>(_yigin.back()->get_ref<Deger::object_t&>());
        auto& dizin = _dizinler.back();
        // A key met again keeps its first place and takes the last value.
        if (nesne.size() < DIZIN_ESIGI) {
            for (auto& [ad, deger] : nesne)
                if (ad == k) {
                    _anahtar = &deger;
                    return true;
                }
        } else {
            if (dizin.empty())
                for (std::size_t i = 0; i < nesne.size(); ++i) dizin.emplace(nesne[i].first, i);
            const auto [it, yeni] = dizin.try_emplace(k, nesne.size());
            if (!yeni) {
                _anahtar = &nesne[it->second].second;
                return true;
            }
        }
        nesne.emplace_back(std::move(k), nullptr);
        _anahtar = &nesne.back().second;
        return true;
    }
    bool end_object() { return kapa(); }
    bool start_array(std::size_t) { return ac(Deger::array()); }
    bool end_array() { return kapa(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        _hata = e.what();
        _tasti = e.id == 406;  // a number beyond a double's range
        return false;
    }

    const std::string& hata() const { return _hata; }
    bool derin() const { return _derin; }
    bool tasti() const { return _tasti; }

private:
    // Puts the number set apart at this place, if it is one; true then.
    bool ham()
    {
        if (_hamlar.empty()) return false;
        const auto it = _hamlar.find(_sayi_sirasi++);
        if (it == _hamlar.end()) return false;
        std::string& yazilis = it->second;
        koy(tamsayi_yazilisi(yazilis) ? buyuk_tamsayi(std::move(yazilis)) : tasan_sayi(std::move(yazilis)));
        return true;
    }
    Deger* yerlestir(Deger&& d)
    {
        if (_yigin.empty()) {
            _kok = std::move(d);
            return &_kok;
        }
        Deger* ust = _yigin.back();
        if (ust->is_array()) {
            ust->push_back(std::move(d));
            return &ust->back();
        }
        *_anahtar = std::move(d);
        return _anahtar;
    }
    bool koy(Deger&& d)
    {
        yerlestir(std::move(d));
        return true;
    }
    bool ac(Deger&& d)
    {
        if (_yigin.size() >= static_cast<std::size_t>(EN_DERIN)) {
            _derin = true;
            return false;
        }
        _yigin.push_back(yerlestir(std::move(d)));
        _dizinler.emplace_back();
        return true;
    }
    bool kapa()
    {
        _yigin.pop_back();
        _dizinler.pop_back();
        return true;
    }

    Deger& _kok;
    std::unordered_map<std::size_t, std::string> _hamlar;
    std::size_t _sayi_sirasi = 0;
    std::vector<Deger*> _yigin;
    // Per open container: key to member position, made once an object grows past DIZIN_ESIGI.
    std::vector<std::unordered_map<std::string, std::size_t>> _dizinler;
    Deger* _anahtar = nullptr;
    std::string _hata;
    bool _derin = false;
    bool _tasti = false;
};

// The end of the number that starts at `i`, as the parser's lexer takes it (the grammar's
// longest match), with whether it has an exponent; none when no well-formed number starts
// there (the parser then stops at it).
std::optional<std::pair<std::size_t, bool>> sayi_sonu(std::string_view s, std::size_t i)
{
    const auto rakam = [&](std::size_t j) { return j < s.size() && s[j] >= '0' && s[j] <= '9'; };
    std::size_t j = i;
    if (j < s.size() && s[j] == '-') ++j;
    if (!rakam(j)) return std::nullopt;
    if (s[j++] != '0')
        while (rakam(j)) ++j;
    if (j < s.size() && s[j] == '.') {
        if (!rakam(++j)) return std::nullopt;
        while (rakam(j)) ++j;
    }
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (!rakam(j)) return std::nullopt;
        while (rakam(j)) ++j;
        return std::pair{j, true};
    }
    return std::pair{j, false};
}

// The JSON text with every number a double cannot hold replaced by a zero of the same length
// and of a shape that ends where the number ended ("0e000" for one with an exponent, "0.000"
// otherwise), so that the parser sees the same tokens at the same places: a second parse
// stops where and as the first would have, and its messages name the same lines and columns.
// `hamlar` receives the numbers as written, by their place among the numbers of the text.
std::string tasan_sayilari_ayir(std::string_view bayt, std::unordered_map<std::size_t, std::string>& hamlar)
{
    std::string sonuc;
    sonuc.reserve(bayt.size());
    std::size_t i = 0, sira = 0;
    const std::size_t n = bayt.size();
    while (i < n) {
        const char c = bayt[i];
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < n && bayt[j] != '"') j += bayt[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, n);
            sonuc.append(bayt.substr(i, j - i));
            i = j;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const auto son = sayi_sonu(bayt, i);
            if (!son) {
                // Malformed: the parse stops here, whatever follows.
                sonuc.append(bayt.substr(i));
                break;
            }
            const std::string_view sayi = bayt.substr(i, son->first - i);
            if (double_disinda(sayi)) {
                sonuc += son->second ? "0e" : "0.";
                sonuc.append(sayi.size() - 2, '0');
                hamlar.emplace(sira, sayi);
            } else {
                sonuc.append(sayi);
            }
            ++sira;
            i = son->first;
        } else {
            sonuc += c;
            ++i;
        }
    }
    return sonuc;
}

void metin_yaz(std::string& cikti, std::string_view s)
{
    static constexpr char ONALTI[] = "0123456789abcdef";
    cikti += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                cikti += "\\\"";
                break;
            case '\\':
                cikti += "\\\\";
                break;
            case '\n':
                cikti += "\\n";
                break;
            case '\r':
                cikti += "\\r";
                break;
            case '\t':
                cikti += "\\t";
                break;
            case '\b':
                cikti += "\\b";
                break;
            case '\f':
                cikti += "\\f";
                break;
            default:
                if (c < 0x20) {
                    cikti += "\\u00";
                    cikti += ONALTI[c >> 4];
                    cikti += ONALTI[c & 0xF];
                } else {
                    cikti += ch;
                }
        }
    }
    cikti += '"';
}

void deger_yaz(std::string& cikti, const Deger& d, int girinti, std::string_view satir_sonu)
{
    switch (d.type()) {
        case Deger::value_t::null:
            cikti += "null";
            return;
        case Deger::value_t::boolean:
            cikti += d.get<bool>() ? "true" : "false";
            return;
        case Deger::value_t::number_integer:
            cikti += std::to_string(d.get<std::int64_t>());
            return;
        case Deger::value_t::number_unsigned:
            cikti += std::to_string(d.get<std::uint64_t>());
            return;
        case Deger::value_t::number_float:
            cikti += sayi(d.get<double>());
            return;
        case Deger::value_t::string:
            metin_yaz(cikti, d.get_ref<const std::string&>());
            return;
        case Deger::value_t::binary:
            if (buyuk_tamsayi_mi(d) || tasan_sayi_mi(d)) {
                cikti += buyuk_tamsayi_rakamlari(d);
                return;
            }
            throw BicimHatasi(QStringLiteral("JSON'a yazılamayan ikili değer"));
        case Deger::value_t::object:
        case Deger::value_t::array: {
            const bool nesne = d.is_object();
            if (d.empty()) {
                cikti += nesne ? "{}" : "[]";
                return;
            }
            cikti += nesne ? '{' : '[';
            std::size_t kalan = d.size();
            const std::string ic(static_cast<std::size_t>(girinti + 1), ' ');
            for (auto it = d.begin(); it != d.end(); ++it) {
                cikti += satir_sonu;
                cikti += ic;
                if (nesne) {
                    metin_yaz(cikti, it.key());
                    cikti += ": ";
                }
                deger_yaz(cikti, it.value(), girinti + 1, satir_sonu);
                if (--kalan > 0) cikti += ',';
            }
            cikti += satir_sonu;
            cikti.append(static_cast<std::size_t>(girinti), ' ');
            cikti += nesne ? '}' : ']';
            return;
        }
        case Deger::value_t::discarded:
            throw BicimHatasi(QStringLiteral("JSON'a yazılamayan değer"));
    }
}

}  // namespace

Deger buyuk_tamsayi(std::string rakamlar)
{
    return Deger::binary(Deger::binary_t::container_type(rakamlar.begin(), rakamlar.end()), HAM_SAYI);
}

bool buyuk_tamsayi_mi(const Deger& d)
{
    return d.is_binary() && d.get_binary().has_subtype() && d.get_binary().subtype() == HAM_SAYI;
}

Deger tasan_sayi(std::string yazilis)
{
    return Deger::binary(Deger::binary_t::container_type(yazilis.begin(), yazilis.end()), TASAN_SAYI);
}

bool tasan_sayi_mi(const Deger& d)
{
    return d.is_binary() && d.get_binary().has_subtype() && d.get_binary().subtype() == TASAN_SAYI;
}

std::string buyuk_tamsayi_rakamlari(const Deger& d)
{
    const auto& b = d.get_binary();
    return std::string(b.begin(), b.end());
}

std::string tamsayi_rakamlari(double d)
{
    if (!std::isfinite(d)) throw BicimHatasi(QStringLiteral("Sonlu olmayan sayı tam sayı olarak yazılamaz"));
    if (std::fabs(d) < 9.2e18) return std::to_string(static_cast<std::int64_t>(d));
    // d = m * 2^e with m a 53-bit integer; multiply out in base 1e9.
    int us = 0;
    double kesir = std::frexp(std::fabs(d), &us);
    auto m = static_cast<std::uint64_t>(std::ldexp(kesir, 53));
    int kaydir = us - 53;
    std::vector<std::uint32_t> basamak{static_cast<std::uint32_t>(m % 1000000000u),
                                       static_cast<std::uint32_t>((m / 1000000000u) % 1000000000u),
                                       static_cast<std::uint32_t>(m / 1000000000000000000u)};
    for (; kaydir > 0; kaydir -= std::min(kaydir, 29)) {
        const int adim = std::min(kaydir, 29);
        std::uint64_t elde = 0;
        for (auto& b : basamak) {
            std::uint64_t v = (static_cast<std::uint64_t>(b) << adim) + elde;
            b = static_cast<std::uint32_t>(v % 1000000000u);
            elde = v / 1000000000u;
        }
        while (elde) {
            basamak.push_back(static_cast<std::uint32_t>(elde % 1000000000u));
            elde /= 1000000000u;
        }
    }
    while (basamak.size() > 1 && basamak.back() == 0) basamak.pop_back();
    std::string sonuc = d < 0 ? "-" : "";
    sonuc += std::to_string(basamak.back());
    for (std::size_t i = basamak.size() - 1; i-- > 0;) {
        std::string parca = std::to_string(basamak[i]);
        sonuc.append(9 - parca.size(), '0');
        sonuc += parca;
    }
    return sonuc;
}

Deger tamsayi(double d)
{
    if (!std::isfinite(d)) throw BicimHatasi(QStringLiteral("Sonlu olmayan sayı tam sayı olarak yazılamaz"));
    if (d >= -9.2e18 && d <= 9.2e18) return Deger(static_cast<std::int64_t>(d));
    return buyuk_tamsayi(tamsayi_rakamlari(d));
}

std::string sayi(double d)
{
    if (!std::isfinite(d)) throw BicimHatasi(QStringLiteral("Sonlu olmayan sayı JSON'a yazılamaz"));
    char tampon[64];
    auto [son, hk] = std::to_chars(tampon, tampon + sizeof tampon, d, std::chars_format::scientific);
    (void)hk;
    std::string_view bilimsel(tampon, static_cast<std::size_t>(son - tampon));
    const bool eksi = bilimsel.front() == '-';
    if (eksi) bilimsel.remove_prefix(1);
    const auto e = bilimsel.find('e');
    std::string rakamlar;
    for (char c : bilimsel.substr(0, e))
        if (c != '.') rakamlar += c;
    int us = 0;
    std::string_view us_metni = bilimsel.substr(e + 1);
    if (us_metni.front() == '+') us_metni.remove_prefix(1);
    std::from_chars(us_metni.data(), us_metni.data() + us_metni.size(), us);

    std::string sonuc = eksi ? "-" : "";
    if (us >= -4 && us < 16) {
        if (us >= 0) {
            const auto tam = static_cast<std::size_t>(us) + 1;
            if (rakamlar.size() <= tam) {
                sonuc += rakamlar;
                sonuc.append(tam - rakamlar.size(), '0');
                sonuc += ".0";
            } else {
                sonuc += rakamlar.substr(0, tam);
                sonuc += '.';
                sonuc += rakamlar.substr(tam);
            }
        } else {
            sonuc += "0.";
            sonuc.append(static_cast<std::size_t>(-us - 1), '0');
            sonuc += rakamlar;
        }
        return sonuc;
    }
    sonuc += rakamlar[0];
    if (rakamlar.size() > 1) {
        sonuc += '.';
        sonuc += rakamlar.substr(1);
    }
    sonuc += 'e';
    sonuc += us < 0 ? '-' : '+';
    std::string mutlak = std::to_string(us < 0 ? -us : us);
    if (mutlak.size() < 2) sonuc += '0';
    sonuc += mutlak;
    return sonuc;
}

namespace {

// The parser's message without anything of the text it read: "[json.exception.parse_error.101]
// parse error at line 3, column 9: syntax error while parsing value - invalid string: missing
// closing quote; last read: '\"the note…'; expected …" keeps the kind, the line and the column
// and the expected token. What it last read may be a user's whole note, and messages reach
// the log.
std::string neden_metni(std::string neden)
{
    if (neden.starts_with("[json.exception."))
        if (const auto p = neden.find("] "); p != std::string::npos) neden.erase(0, p + 2);
    static constexpr std::string_view OKUNAN = "; last read: '";
    if (const auto bas = neden.find(OKUNAN); bas != std::string::npos) {
        // The token read may itself hold "'; expected ": only one of the parser's own token
        // names counts as the end of it.
        static constexpr std::string_view BEKLENEN = "'; expected ";
        static constexpr std::string_view ADLAR[] = {"<uninitialized>",
                                                     "true literal",
                                                     "false literal",
                                                     "null literal",
                                                     "string literal",
                                                     "number literal",
                                                     "'['",
                                                     "'{'",
                                                     "']'",
                                                     "'}'",
                                                     "':'",
                                                     "','",
                                                     "<parse error>",
                                                     "end of input",
                                                     "'[', '{', or a literal",
                                                     "unknown token"};
        std::string ek;
        if (const auto son = neden.rfind(BEKLENEN); son != std::string::npos && son >= bas + OKUNAN.size()) {
            const std::string_view ad = std::string_view(neden).substr(son + BEKLENEN.size());
            if (std::find(std::begin(ADLAR), std::end(ADLAR), ad) != std::end(ADLAR))
                ek = "; expected " + std::string(ad);
        }
        neden.erase(bas);
        neden += ek;
    }
    // "number overflow parsing '1e400'" and the like: the token goes.
    if (const auto p = neden.find(" parsing '"); p != std::string::npos) neden.erase(p);
    return neden;
}

// One parse; none when the text holds a number beyond a double's range, which `coz` then
// parses again with such numbers set apart.
std::optional<Deger> cozumle(std::string_view bayt, Kurucu& kurucu, Deger& kok)
{
    bool tamam = false;
    try {
        tamam = Deger::sax_parse(bayt, &kurucu);
    } catch (const nlohmann::json::exception& e) {
        throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromStdString(neden_metni(e.what())));
    }
    if (kurucu.derin()) throw BicimHatasi(QStringLiteral("Geçersiz JSON: iç içe geçme çok derin"));
    if (!tamam && kurucu.tasti()) return std::nullopt;
    if (!tamam)
        throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromStdString(neden_metni(kurucu.hata())));
    return std::move(kok);
}

}  // namespace

Deger coz(std::string_view bayt)
{
    if (bayt.starts_with("\xEF\xBB\xBF"))
        throw BicimHatasi(QStringLiteral("UTF-8 bayt sırası işareti (BOM) kabul edilmez"));
    if (auto konum = utf8_hatasi(bayt); konum != std::string_view::npos)
        throw BicimHatasi(QStringLiteral("Geçersiz UTF-8 (bayt %1)").arg(konum));
    // The parser takes a NUL byte for the end of the input: what follows would go unread.
    if (auto konum = bayt.find('\0'); konum != std::string_view::npos)
        throw BicimHatasi(QStringLiteral("Geçersiz JSON: NUL baytı (bayt %1)").arg(konum));
    {
        Deger kok;
        Kurucu kurucu(kok);
        if (auto d = cozumle(bayt, kurucu, kok)) return std::move(*d);
    }
    // Rare: numbers beyond a double's range. They are read as zeros of the same length in a
    // second parse, which therefore stops where and as the first would have, and the builder
    // puts them back with their digits.
    std::unordered_map<std::size_t, std::string> hamlar;
    const std::string ayrilmis = tasan_sayilari_ayir(bayt, hamlar);
    Deger kok;
    Kurucu kurucu(kok, std::move(hamlar));
    if (auto d = cozumle(ayrilmis, kurucu, kok)) return std::move(*d);
    throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromStdString(neden_metni(kurucu.hata())));
}

#if KR_SIMDJSON

namespace {

namespace sj = simdjson::dom;

static_assert(DOLGU >= simdjson::SIMDJSON_PADDING);

// Builds the tree of a simdjson element as `coz` would; false for anything `coz` may read
// otherwise, which is then left to it.
bool kur(const sj::element& e, Deger& hedef)
{
    switch (e.type()) {
        case sj::element_type::OBJECT: {
            sj::object nesne;
            if (e.get_object().get(nesne) != simdjson::SUCCESS) return false;
            hedef = Deger::object();
            auto& uyeler = static_cast<Deger::object_t::Container&>(hedef.get_ref<Deger::object_t&>());
            const std::size_t boyut = nesne.size();
            uyeler.reserve(boyut);
            // simdjson keeps a key met twice as two members; `coz` keeps one. Small objects are
            // searched; larger ones find their keys (views into simdjson's own copy, which lives
            // as long as the parse) in an index.
            std::unordered_set<std::string_view> dizin;
            if (boyut >= DIZIN_ESIGI) dizin.reserve(boyut);
            for (const auto [ad, deger] : nesne) {
                if (boyut >= DIZIN_ESIGI) {
                    if (!dizin.insert(ad).second) return false;
                } else {
                    for (const auto& uye : uyeler)
                        if (uye.first == ad) return false;
                }
                uyeler.emplace_back(std::string(ad), nullptr);
                if (!kur(deger, uyeler.back().second)) return false;
            }
            return true;
        }
        case sj::element_type::ARRAY: {
            sj::array dizi;
            if (e.get_array().get(dizi) != simdjson::SUCCESS) return false;
            hedef = Deger::array();
            auto& ogeler = hedef.get_ref<Deger::array_t&>();
            ogeler.reserve(dizi.size());
            for (const auto oge : dizi) {
                ogeler.emplace_back();
                if (!kur(oge, ogeler.back())) return false;
            }
            return true;
        }
        case sj::element_type::INT64: {
            // The reader gives a whole number written without a sign as unsigned, one with a sign
            // as signed; 0 may have been written -0, which only the token tells.
            const std::int64_t v = e.get_int64().value_unsafe();
            if (v == 0) return false;
            if (v > 0)
                hedef = static_cast<std::uint64_t>(v);
            else
                hedef = v;
            return true;
        }
        case sj::element_type::UINT64:
            hedef = e.get_uint64().value_unsafe();
            return true;
        case sj::element_type::DOUBLE: {
            // A zero may be a number too small for a double, which `coz` keeps as written.
            const double v = e.get_double().value_unsafe();
            if (v == 0) return false;
            hedef = v;
            return true;
        }
        case sj::element_type::STRING:
            hedef = std::string(e.get_string().value_unsafe());
            return true;
        case sj::element_type::BOOL:
            hedef = e.get_bool().value_unsafe();
            return true;
        case sj::element_type::NULL_VALUE:
            hedef = nullptr;
            return true;
    }
    return false;
}

// Parsers kept from one document to the next, lent to one call at a time: none belongs to a
// thread, so none is destroyed as a thread ends (in the MinGW build a thread_local with a
// destructor crashed the scan's thread at its end). They go at the program's exit.
class Ayristiricilar {
public:
    class Odunc {
    public:
        Odunc(Ayristiricilar& ev, std::unique_ptr<sj::parser> p) : _ev(ev), p_(std::move(p)) {}
        ~Odunc() { _ev.geri_al(std::move(p_)); }
        Odunc(const Odunc&) = delete;
        Odunc& operator=(const Odunc&) = delete;
        sj::parser& operator*() { return *p_; }

    private:
        Ayristiricilar& _ev;
        std::unique_ptr<sj::parser> p_;
    };

    Odunc al()
    {
        {
            const std::lock_guard<std::mutex> kilit(_mutex);
            if (!_bos.empty()) {
                std::unique_ptr<sj::parser> p = std::move(_bos.back());
                _bos.pop_back();
                return Odunc(*this, std::move(p));
            }
        }
        auto yeni = std::make_unique<sj::parser>();
        // Deeper nesting is left to `coz`, which refuses more than EN_DERIN levels: simdjson
        // with this limit refuses at least what `coz` refuses.
        if (yeni->allocate(simdjson::SIMDJSON_PADDING, EN_DERIN) != simdjson::SUCCESS) throw std::bad_alloc();
        return Odunc(*this, std::move(yeni));
    }

private:
    // A parser that grew for a large document keeps that memory; few are kept.
    static constexpr std::size_t EN_COK = 8;
    void geri_al(std::unique_ptr<sj::parser> p)
    {
        if (!p) return;
        const std::lock_guard<std::mutex> kilit(_mutex);
        if (_bos.size() < EN_COK) _bos.push_back(std::move(p));
    }
    std::mutex _mutex;
    std::vector<std::unique_ptr<sj::parser>> _bos;
};

Ayristiricilar& ayristiricilar()
{
    static Ayristiricilar a;
    return a;
}

}  // namespace

Deger hizli_coz(std::string_view bayt, std::size_t dolgu)
{
    std::string kopya;
    if (dolgu < DOLGU) {
        kopya.reserve(bayt.size() + DOLGU);
        kopya.assign(bayt);
        bayt = kopya;
    }
    {
        auto ayristirici = ayristiricilar().al();
        sj::element kok;
        if ((*ayristirici).parse(bayt.data(), bayt.size(), false).get(kok) == simdjson::SUCCESS) {
            Deger d;
            if (kur(kok, d)) return d;
        }
    }
    return coz(bayt);
}

bool hizli_mi()
{
    return true;
}

#else

Deger hizli_coz(std::string_view bayt, std::size_t)
{
    return coz(bayt);
}

bool hizli_mi()
{
    return false;
}

#endif

namespace {

// The exact digits of a whole number, none for a number with a fraction.
std::optional<std::string> tam_rakamlar(const Deger& d)
{
    if (buyuk_tamsayi_mi(d)) return buyuk_tamsayi_rakamlari(d);
    if (d.is_number_unsigned()) return std::to_string(d.get<std::uint64_t>());
    if (d.is_number_integer()) return std::to_string(d.get<std::int64_t>());
    const double v = d.get<double>();
    if (std::isfinite(v) && std::trunc(v) == v) return tamsayi_rakamlari(v);
    return std::nullopt;
}

bool sayi_mi(const Deger& d)
{
    return d.is_number() || buyuk_tamsayi_mi(d);
}

}  // namespace

UyeDizini::UyeDizini(const Deger* nesne)
{
    if (nesne && nesne->is_object()) _uyeler = &static_cast<const Uyeler&>(nesne->get_ref<const Deger::object_t&>());
}

std::size_t UyeDizini::bul(std::string_view ad)
{
    if (!_uyeler) return YOK;
    const Uyeler& u = *_uyeler;
    if (_imlec < u.size() && u[_imlec].first == ad) return _imlec++;
    std::size_t i = YOK;
    if (u.size() < DIZIN_ESIGI) {
        for (std::size_t j = 0; j < u.size() && i == YOK; ++j)
            if (u[j].first == ad) i = j;
    } else {
        if (_dizin.empty()) {
            _dizin.reserve(u.size());
            for (std::size_t j = 0; j < u.size(); ++j) _dizin.try_emplace(u[j].first, j);
        }
        if (const auto it = _dizin.find(ad); it != _dizin.end()) i = it->second;
    }
    // Keys that follow this one in the object are most likely asked for next.
    if (i != YOK) _imlec = i + 1;
    return i;
}

bool esit(const Deger& a, const Deger& b)
{
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        UyeDizini dizin(&b);
        for (auto it = a.begin(); it != a.end(); ++it) {
            const Deger* k = dizin.deger(it.key());
            if (!k || !esit(it.value(), *k)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!esit(a[i], b[i])) return false;
        return true;
    }
    if (sayi_mi(a) && sayi_mi(b)) {
        const auto ta = tam_rakamlar(a);
        const auto tb = tam_rakamlar(b);
        if (ta && tb) return *ta == *tb;
        if (ta || tb) return false;
        return a.get<double>() == b.get<double>();
    }
    return a == b;
}

namespace {

std::size_t karistir(std::size_t h, std::size_t v)
{
    return h ^ (v + static_cast<std::size_t>(0x9e3779b97f4a7c15ull) + (h << 6) + (h >> 2));
}

}  // namespace

std::size_t esit_ozeti(const Deger& d)
{
    // Whatever `esit` looks past is left out: the members' order (a sum), the kind of a
    // number (whole ones by their digits).
    switch (d.type()) {
        case Deger::value_t::object: {
            std::size_t toplam = d.size();
            for (auto it = d.begin(); it != d.end(); ++it)
                toplam += karistir(std::hash<std::string_view>{}(it.key()), esit_ozeti(it.value()));
            return karistir(1, toplam);
        }
        case Deger::value_t::array: {
            std::size_t h = 2;
            for (const Deger& e : d) h = karistir(h, esit_ozeti(e));
            return h;
        }
        case Deger::value_t::string:
            return karistir(3, std::hash<std::string>{}(d.get_ref<const std::string&>()));
        case Deger::value_t::boolean:
            return karistir(4, d.get<bool>() ? 1 : 0);
        case Deger::value_t::null:
            return 5;
        default:
            break;
    }
    if (sayi_mi(d)) {
        if (const auto r = tam_rakamlar(d)) return karistir(6, std::hash<std::string>{}(*r));
        return karistir(7, std::hash<double>{}(d.get<double>()));
    }
    if (d.is_binary()) {
        const auto& b = d.get_binary();
        const std::string_view bayt(reinterpret_cast<const char*>(b.data()), b.size());
        return karistir(karistir(8, std::hash<std::string_view>{}(bayt)),
                        b.has_subtype() ? static_cast<std::size_t>(b.subtype()) : 0);
    }
    return 9;
}

bool esit(const Deger* a, const Deger* b)
{
    if (!a || !b) return a == b;
    return esit(*a, *b);
}

const Deger* uye(const Deger& d, std::string_view ad)
{
    if (!d.is_object()) return nullptr;
    const auto it = d.find(std::string(ad));
    return it == d.end() ? nullptr : &*it;
}

bool ayni(const Deger& a, const Deger& b)
{
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Deger::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                if (i.key() != j.key() || !ayni(i.value(), j.value())) return false;
            return true;
        }
        case Deger::value_t::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!ayni(a[i], b[i])) return false;
            return true;
        }
        case Deger::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default:
            return a == b;  // a binary value compares its bytes and its subtype too
    }
}

Deger oku(const QString& yol)
{
    const QByteArray bayt = dosya::oku(yol);
    return coz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
}

Deger nesne_oku(const QString& yol)
{
    Deger d = oku(yol);
    if (!d.is_object()) throw BicimHatasi(QStringLiteral("nesne değil"));
    return d;
}

std::optional<Deger> varsa_nesne_oku(const QString& yol)
{
    const auto bayt = dosya::varsa_oku(yol);
    if (!bayt) return std::nullopt;
    Deger d = coz(std::string_view(bayt->constData(), static_cast<std::size_t>(bayt->size())));
    if (!d.is_object()) throw BicimHatasi(QStringLiteral("nesne değil"));
    return d;
}

std::string metin(const Deger& d, std::string_view satir_sonu)
{
    std::string cikti;
    deger_yaz(cikti, d, 0, satir_sonu);
    return cikti;
}

void yaz(const QString& yol, const Deger& d, bool gecicileri_hemen_sil)
{
    std::string cikti = metin(d);
    cikti += '\n';
    if (gecicileri_hemen_sil)
        dosya::atomik_yaz(yol, QByteArray::fromStdString(cikti), std::chrono::seconds(0));
    else
        dosya::atomik_yaz(yol, QByteArray::fromStdString(cikti));
}

void dogrudan_yaz(const QString& yol, const Deger& d, std::string_view satir_sonu)
{
    const std::string cikti = metin(d, satir_sonu);
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw dosya_hatasi(f.errorString(), yol);
    if (f.write(cikti.data(), static_cast<qint64>(cikti.size())) != static_cast<qint64>(cikti.size()) || !f.flush())
        throw dosya_hatasi(f.errorString(), yol);
}

}  // namespace kr::json
