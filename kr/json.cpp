#include "kr/json.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "kr/dosya.h"

namespace kr::json {

namespace {

constexpr std::uint64_t HAM_SAYI = 0x6b72;    // subtype of the binary value that holds digits
constexpr std::uint64_t TASAN_SAYI = 0x6b73;  // the same for a number beyond a double's range
// An object with this many members or more finds its keys through a hash index; below it a
// straight search is faster.
constexpr std::size_t DIZIN_ESIGI = 16;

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
    // `isaret`: the prefix of the texts that stand for the numbers of `hamlar` (see coz).
    explicit Kurucu(Deger& kok, std::string isaret = {}, std::vector<std::string> hamlar = {})
        : kok_(kok), isaret_(std::move(isaret)), hamlar_(std::move(hamlar))
    {
    }

    bool null() { return koy(Deger(nullptr)); }
    bool boolean(bool b) { return koy(Deger(b)); }
    bool number_integer(Deger::number_integer_t v) { return koy(Deger(v)); }
    bool number_unsigned(Deger::number_unsigned_t v) { return koy(Deger(v)); }
    bool number_float(Deger::number_float_t v, const std::string& s)
    {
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
    bool string(std::string& s)
    {
        if (!isaret_.empty() && s.starts_with(isaret_)) {
            std::size_t sira = 0;
            const char* bas = s.data() + isaret_.size();
            const auto [p, hk] = std::from_chars(bas, s.data() + s.size(), sira);
            if (hk == std::errc() && p == s.data() + s.size() && sira < hamlar_.size()) {
                std::string& yazilis = hamlar_[sira];
                return koy(tamsayi_yazilisi(yazilis) ? buyuk_tamsayi(std::move(yazilis))
                                                     : tasan_sayi(std::move(yazilis)));
            }
        }
        return koy(Deger(std::move(s)));
    }
    bool binary(Deger::binary_t& b) { return koy(Deger::binary(std::move(b))); }
    bool start_object(std::size_t) { return ac(Deger::object()); }
    bool key(std::string& k)
    {
        // The members as the plain vector they are, indexed by position.
        auto& nesne = static_cast<Deger::object_t::Container&>(yigin_.back()->get_ref<Deger::object_t&>());
        auto& dizin = dizinler_.back();
        // A key met again keeps its first place and takes the last value.
        if (nesne.size() < DIZIN_ESIGI) {
            for (auto& [ad, deger] : nesne)
                if (ad == k) {
                    anahtar_ = &deger;
                    return true;
                }
        } else {
            if (dizin.empty())
                for (std::size_t i = 0; i < nesne.size(); ++i) dizin.emplace(nesne[i].first, i);
            const auto [it, yeni] = dizin.try_emplace(k, nesne.size());
            if (!yeni) {
                anahtar_ = &nesne[it->second].second;
                return true;
            }
        }
        nesne.emplace_back(std::move(k), nullptr);
        anahtar_ = &nesne.back().second;
        return true;
    }
    bool end_object() { return kapa(); }
    bool start_array(std::size_t) { return ac(Deger::array()); }
    bool end_array() { return kapa(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        hata_ = e.what();
        tasti_ = e.id == 406;  // a number beyond a double's range
        return false;
    }

    const std::string& hata() const { return hata_; }
    bool derin() const { return derin_; }
    bool tasti() const { return tasti_; }

private:
    Deger* yerlestir(Deger&& d)
    {
        if (yigin_.empty()) {
            kok_ = std::move(d);
            return &kok_;
        }
        Deger* ust = yigin_.back();
        if (ust->is_array()) {
            ust->push_back(std::move(d));
            return &ust->back();
        }
        *anahtar_ = std::move(d);
        return anahtar_;
    }
    bool koy(Deger&& d)
    {
        yerlestir(std::move(d));
        return true;
    }
    bool ac(Deger&& d)
    {
        if (yigin_.size() >= static_cast<std::size_t>(EN_DERIN)) {
            derin_ = true;
            return false;
        }
        yigin_.push_back(yerlestir(std::move(d)));
        dizinler_.emplace_back();
        return true;
    }
    bool kapa()
    {
        yigin_.pop_back();
        dizinler_.pop_back();
        return true;
    }

    Deger& kok_;
    std::string isaret_;
    std::vector<std::string> hamlar_;
    std::vector<Deger*> yigin_;
    // Per open container: key to member position, made once an object grows past DIZIN_ESIGI.
    std::vector<std::unordered_map<std::string, std::size_t>> dizinler_;
    Deger* anahtar_ = nullptr;
    std::string hata_;
    bool derin_ = false;
    bool tasti_ = false;
};

// The JSON text with every number token a double cannot hold replaced by a text made of
// `isaret` and the token's position in `hamlar`, which receives the tokens as written.
std::string tasan_sayilari_ayir(std::string_view bayt, const std::string& isaret, std::vector<std::string>& hamlar)
{
    std::string sonuc;
    sonuc.reserve(bayt.size());
    std::size_t i = 0;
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
            std::size_t j = i + 1;
            while (j < n && std::strchr("0123456789.eE+-", bayt[j]) != nullptr) ++j;
            const std::string_view sayi = bayt.substr(i, j - i);
            if (double_disinda(sayi)) {
                sonuc += '"';
                sonuc += isaret;
                sonuc += std::to_string(hamlar.size());
                sonuc += '"';
                hamlar.emplace_back(sayi);
            } else {
                sonuc.append(sayi);
            }
            i = j;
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
        case '"': cikti += "\\\""; break;
        case '\\': cikti += "\\\\"; break;
        case '\n': cikti += "\\n"; break;
        case '\r': cikti += "\\r"; break;
        case '\t': cikti += "\\t"; break;
        case '\b': cikti += "\\b"; break;
        case '\f': cikti += "\\f"; break;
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
    case Deger::value_t::null: cikti += "null"; return;
    case Deger::value_t::boolean: cikti += d.get<bool>() ? "true" : "false"; return;
    case Deger::value_t::number_integer: cikti += std::to_string(d.get<std::int64_t>()); return;
    case Deger::value_t::number_unsigned: cikti += std::to_string(d.get<std::uint64_t>()); return;
    case Deger::value_t::number_float: cikti += sayi(d.get<double>()); return;
    case Deger::value_t::string: metin_yaz(cikti, d.get_ref<const std::string&>()); return;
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
    case Deger::value_t::discarded: throw BicimHatasi(QStringLiteral("JSON'a yazılamayan değer"));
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

// One parse; none when the text holds a number beyond a double's range, which `coz` then
// parses again with such numbers set apart.
std::optional<Deger> cozumle(std::string_view bayt, Kurucu& kurucu, Deger& kok)
{
    bool tamam = false;
    try {
        tamam = Deger::sax_parse(bayt, &kurucu);
    } catch (const nlohmann::json::exception& e) {
        throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromUtf8(e.what()));
    }
    if (kurucu.derin()) throw BicimHatasi(QStringLiteral("Geçersiz JSON: iç içe geçme çok derin"));
    if (!tamam && kurucu.tasti()) return std::nullopt;
    if (!tamam) {
        std::string neden = kurucu.hata();
        // "[json.exception.parse_error.101] parse error at ...": keep the readable part.
        if (auto p = neden.find("] "); p != std::string::npos) neden.erase(0, p + 2);
        throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromStdString(neden));
    }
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
    // Rare: numbers beyond a double's range. They become texts of a random prefix no text of
    // the file begins with, and the builder gives them back as numbers with their digits.
    std::string isaret;
    do {
        isaret = dosya::benzersiz_ek().toStdString() + '#';
    } while (bayt.find(isaret) != std::string_view::npos);
    std::vector<std::string> hamlar;
    const std::string ayrilmis = tasan_sayilari_ayir(bayt, isaret, hamlar);
    Deger kok;
    Kurucu kurucu(kok, isaret, std::move(hamlar));
    if (auto d = cozumle(ayrilmis, kurucu, kok)) return std::move(*d);
    throw BicimHatasi(QStringLiteral("Geçersiz JSON: ") + QString::fromStdString(kurucu.hata()));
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

void yaz(const QString& yol, const Deger& d)
{
    std::string cikti = metin(d);
    cikti += '\n';
    dosya::atomik_yaz(yol, QByteArray::fromStdString(cikti));
}

void dogrudan_yaz(const QString& yol, const Deger& d, std::string_view satir_sonu)
{
    const std::string cikti = metin(d, satir_sonu);
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw dosya_hatasi(f.errorString(), yol);
    if (f.write(cikti.data(), static_cast<qint64>(cikti.size())) != static_cast<qint64>(cikti.size()) ||
        !f.flush())
        throw dosya_hatasi(f.errorString(), yol);
}

}  // namespace kr::json
