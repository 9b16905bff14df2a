// Checked access to the members of the curated data records, shared by the reference-data
// readers: a value of the wrong kind becomes a BicimHatasi and an absent required member an
// AnahtarHatasi, never a library type error. Also the shared-instance holder behind `ortak`.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/veri.h"

namespace kr::alan {

using json::Deger;

// Empty in the catalogue's sense: absent (nullptr), null, false, zero, "", [] or {}.
bool bos(const Deger* d);
// Empty text, list or object, absent or null: what the guidance data treats as left out.
bool yok_sayilir(const Deger* d);

// `d` must be an object: BicimHatasi "<ne> bir nesne değil" otherwise.
const Deger& nesne(const Deger& d, const QString& ne);
// The member `ad` of the object `d`, or nullptr; BicimHatasi when `d` is no object.
const Deger* uye(const Deger& d, std::string_view ad, const QString& ne);
// The member, required: AnahtarHatasi "<ne>: '<ad>' eksik" when absent.
const Deger& gerekli(const Deger& d, std::string_view ad, const QString& ne);
// The member unless it is left out in the guidance data's sense (see yok_sayilir): nullptr then.
const Deger* dolu(const Deger& d, std::string_view ad, const QString& ne);
// As `gerekli`, and a member that is left out (null, "", [], {}) counts as absent too.
const Deger& gerekli_dolu(const Deger& d, std::string_view ad, const QString& ne);

// `d` must be a text (BicimHatasi otherwise).
QString metin(const Deger& d, const QString& ne);
// `d` must be a list (BicimHatasi otherwise).
const Deger& liste(const Deger& d, const QString& ne);
// `d` must be a list of texts.
QStringList metin_listesi(const Deger& d, const QString& ne);

// Optional members: absent or null gives the fallback; any other kind than the one asked
// for is a BicimHatasi.
QString secimli_metin(const Deger& d, std::string_view ad, const QString& ne);
const Deger* secimli_liste(const Deger& d, std::string_view ad, const QString& ne);
const Deger* secimli_nesne(const Deger& d, std::string_view ad, const QString& ne);

// A file of the data folder (kr::veri::klasor()).
QString veri_dosyasi(const QString& ad);
// Reads a curated file whose top level must be an object carrying the format version
// `bicim` (see bicim_denetle).
Deger bicimli_oku(const QString& yol, int bicim, const QString& onek, const QString& ne);

// A whole number (an integer, or a number with no fraction such as 2.0), else BicimHatasi.
long long tamsayi(const Deger& d, const QString& ne);

// A found value as the format-version message writes it: a number in decimal (2, 2.5),
// a text between single quotes, None for absent or null, other kinds as JSON on one line.
QString deger_yazisi(const Deger* d);
// BicimHatasi "<onek> biçimi <found>; program biçim <bicim>'i okur" unless `bicim` of the
// object equals `bicim` (1.0 counts as 1).
void bicim_denetle(const Deger& veri, int bicim, const QString& onek);

// A member name for messages.
QString ad_yazisi(std::string_view ad);

// The shared reader of one module: made by the first successful `al`, kept until the data
// folder is reset through kr::veri. A failed construction stores nothing.
template <class T>
class Ortak {
public:
    const T& al()
    {
        if (!_kayitli) {
            _kayitli = true;
            veri::sifirlayici_ekle([this] { _okuyucu.reset(); });
        }
        if (!_okuyucu) _okuyucu = std::make_unique<T>();
        return *_okuyucu;
    }

private:
    std::unique_ptr<T> _okuyucu;
    bool _kayitli = false;
};

}  // namespace kr::alan
