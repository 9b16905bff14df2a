// The one reader and the one writer of the program's JSON files. Reading is strict
// (UTF-8 from the raw bytes, no byte-order mark, every parser failure a BicimHatasi);
// writing gives the one layout of every file the program writes: one blank a level,
// ": " after keys, non-ASCII raw, numbers in the shortest form that reads back.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kr/hatalar.h"

namespace kr::json {

using Deger = nlohmann::ordered_json;

// Deeper nesting than this is refused when reading, so that no later recursive walk
// (writer, comparison) can run out of stack.
inline constexpr int EN_DERIN = 400;

// Whole numbers beyond 64 bits keep their digits: the reader gives them as this kind of
// value and the writer writes the digits back unchanged.
Deger buyuk_tamsayi(std::string rakamlar);
bool buyuk_tamsayi_mi(const Deger& d);
std::string buyuk_tamsayi_rakamlari(const Deger& d);
// A number beyond a double's range (1e400, or 1e-400 that would become 0) keeps its digits
// as written in the same way: it reads as no number and is written back unchanged.
Deger tasan_sayi(std::string yazilis);
bool tasan_sayi_mi(const Deger& d);
// A whole-valued double as a JSON integer: a 64-bit integer where it fits, else its exact
// digits (never through an overflowing cast).
Deger tamsayi(double d);
// The exact decimal digits of a whole-valued finite double.
std::string tamsayi_rakamlari(double d);

// Parses bytes. BicimHatasi for a byte-order mark, bytes that are not UTF-8, a NUL byte,
// text that is not JSON and nesting deeper than EN_DERIN. Building is linear in the size;
// a key met twice in one object keeps its first place and takes the last value.
Deger coz(std::string_view bayt);
// How many readable bytes must follow the bytes `hizli_coz` reads in place (simdjson reads
// ahead in blocks).
inline constexpr std::size_t DOLGU = 64;
// An object with this many members or more finds a key met twice through a hash index; below
// it a straight search is faster.
inline constexpr std::size_t DIZIN_ESIGI = 16;
// Parses bytes exactly as `coz` does, to the same value or the same error, faster: with
// simdjson where the build has it, and with `coz` for every input simdjson reads otherwise
// (an error, a key met twice, a zero that may have been written -0 or may be a number too
// small for a double, nesting simdjson refuses), and everywhere when the build has no
// simdjson. `dolgu`: how many readable bytes follow `bayt`; with fewer than DOLGU the bytes
// are copied first.
Deger hizli_coz(std::string_view bayt, std::size_t dolgu = 0);
// True when this build parses with simdjson.
bool hizli_mi();
// True when `a` and `b` are the same value in the same kinds: a whole number written without
// a sign (unsigned) and one written with it (signed) differ, floats compare by their bits,
// members by their order. The `==` of the library takes 1, 1u and 1.0 as one value; the
// readers are proven the same with this.
bool ayni(const Deger& a, const Deger& b);

// Content equality, as a change check sees it: members in any order, 2 equal to 2.0, whole
// numbers beyond 64 bits by their digits. Linear in the size (expected): members standing in
// the same order are compared side by side, the others found through an index of keys.
bool esit(const Deger& a, const Deger& b);
// The same for members that may be absent (none): two absent ones are equal.
bool esit(const Deger* a, const Deger* b);
// A hash of a value's content that is the same for any two values `esit` takes as equal,
// for sets of records compared with it.
std::size_t esit_ozeti(const Deger& d);
// The member `ad` of an object; none when it is missing or `d` is no object. A straight search:
// for many look-ups in one object, UyeDizini.
const Deger* uye(const Deger& d, std::string_view ad);

// Finds the members of one object by key in expected constant time: where the keys asked for
// come in the object's own order (two records of one idea mostly hold their members in the
// same order) the next member is the one, and any other key is found through a hash index of
// the keys, built at its first use. The object's keys are unique, as the library's map and
// this reader keep them. The object must outlive the index and stay unchanged.
class UyeDizini {
public:
    using Uyeler = Deger::object_t::Container;
    static constexpr std::size_t YOK = static_cast<std::size_t>(-1);

    // `nesne`: an object, or none (no members).
    explicit UyeDizini(const Deger* nesne);
    // The position of the member `ad` among the object's members, or YOK.
    std::size_t bul(std::string_view ad);
    // Its value, or none.
    const Deger* deger(std::string_view ad)
    {
        const std::size_t i = bul(ad);
        return i == YOK ? nullptr : &(*_uyeler)[i].second;
    }
    std::size_t boyut() const { return _uyeler ? _uyeler->size() : 0; }

private:
    const Uyeler* _uyeler = nullptr;
    std::size_t _imlec = 0;
    std::unordered_map<std::string_view, std::size_t> _dizin;
};

// Reads and parses a file (DosyaHatasi when it cannot be read).
Deger oku(const QString& yol);
// As `oku`, and the top level must be an object: BicimHatasi "nesne değil" otherwise.
Deger nesne_oku(const QString& yol);
// The object of the regular file `yol`, or none when there is no regular file there.
std::optional<Deger> varsa_nesne_oku(const QString& yol);

// The shortest form of a finite double that reads back to it, in positional form from
// 1e-4 up to below 1e16 and in exponent form outside (80.0, 1e-05, 1e+16).
// BicimHatasi for NaN and infinities, which JSON cannot hold.
std::string sayi(double d);
// The written layout of a value, lines joined by `satir_sonu`, without a final line end.
std::string metin(const Deger& d, std::string_view satir_sonu = "\n");

// Writes `d` atomically to `yol` (temporary file, synced, replaced in one step), with a
// final line feed. `gecicileri_hemen_sil`: the caller holds the lock of every writer of `yol`,
// so every leftover temporary file of `yol` goes at once (see dosya::atomik_yaz).
void yaz(const QString& yol, const Deger& d, bool gecicileri_hemen_sil = false);
// Writes the same layout straight to `yol`, with `satir_sonu` line ends and no final one.
void dogrudan_yaz(const QString& yol, const Deger& d, std::string_view satir_sonu);

// UTF-8 boundary helpers.
inline std::string u8(const QString& s)
{
    return s.toStdString();
}
inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace kr::json
