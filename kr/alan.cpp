/*
 * Wraps access to parsed JSON so that a failure carries a Turkish message naming the value's place
 * in the record. uye is the base: it insists on an object and gives a pointer or nullptr, and the
 * required, filled and optional variants each add their own rule for absence. The kind checks end
 * in tur_hatasi, which throws. Returned references and pointers lead into the value passed in, so
 * that value must outlive them. For versioned files, bicimli_oku reads, then checks the top level,
 * then the version.
 */
#include "kr/alan.h"

#include <QDir>

#include <cmath>

namespace kr::alan {

namespace {

QString tur_adi(const Deger& d)
{
    switch (d.type()) {
        case Deger::value_t::null:
            return QStringLiteral("boş değer");
        case Deger::value_t::boolean:
            return QStringLiteral("mantıksal değer");
        case Deger::value_t::string:
            return QStringLiteral("metin");
        case Deger::value_t::array:
            return QStringLiteral("liste");
        case Deger::value_t::object:
            return QStringLiteral("nesne");
        // Takes in the integer and floating kinds, and also the kind that holds whole numbers
        // beyond 64 bits.
        default:
            return QStringLiteral("sayı");
    }
}

// Being noreturn, it lets tamsayi end without a return value. A list given to metin under the name
// "x" reads "x bir metin olmalı, liste bulundu".
[[noreturn]] void tur_hatasi(const Deger& d, const QString& ne, const QString& beklenen)
{
    throw BicimHatasi(ne + QStringLiteral(" bir ") + beklenen + QStringLiteral(" olmalı, ") + tur_adi(d) +
                      QStringLiteral(" bulundu"));
}

// A value as compact JSON on one line ([1, 2], {"a": true}), so that an error message never
// spans lines; scalars as the program's writer gives them (big whole numbers keep their digits).
std::string tek_satir(const Deger& d)
{
    if (d.is_array() || d.is_object()) {
        std::string s(1, d.is_object() ? '{' : '[');
        bool ilk = true;
        // An explicit iterator is used because the key is needed for objects; nlohmann throws when
        // key() is called on an array's iterator, hence the is_object test before it.
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (!ilk) s += ", ";
            ilk = false;
            // The key is wrapped as a JSON text so that the writer quotes and escapes it.
            if (d.is_object()) s += json::metin(Deger(it.key())) + ": ";
            s += tek_satir(it.value());
        }
        return s + (d.is_object() ? '}' : ']');
    }
    return json::metin(d);
}

QString alt(const QString& ne, std::string_view ad)
{
    return ne + QStringLiteral(".") + ad_yazisi(ad);
}

}  // namespace

QString ad_yazisi(std::string_view ad)
{
    // A string_view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(ad.data(), static_cast<qsizetype>(ad.size()));
}

bool bos(const Deger* d)
{
    if (!d) return true;
    switch (d->type()) {
        case Deger::value_t::null:
            return true;
        case Deger::value_t::boolean:
            return !d->get<bool>();
        case Deger::value_t::number_integer:
            return d->get<Deger::number_integer_t>() == 0;
        // nlohmann stores signed and unsigned integers as separate kinds, so each is read as its
        // own type.
        case Deger::value_t::number_unsigned:
            return d->get<Deger::number_unsigned_t>() == 0;
        case Deger::value_t::number_float:
            return d->get<double>() == 0.0;
        // nlohmann's empty() is false for every text, so texts are measured on their own.
        case Deger::value_t::string:
            return d->get_ref<const std::string&>().empty();
        case Deger::value_t::array:
        case Deger::value_t::object:
            return d->empty();
        default:
            return false;  // a whole number beyond 64 bits is never zero
    }
}

// Narrower than bos: 0 and false count as given values here, so a member holding 0 is empty for
// bos but kept by dolu.
bool yok_sayilir(const Deger* d)
{
    if (!d || d->is_null()) return true;
    if (d->is_string()) return d->get_ref<const std::string&>().empty();
    if (d->is_array() || d->is_object()) return d->empty();
    return false;
}

const Deger& nesne(const Deger& d, const QString& ne)
{
    if (!d.is_object()) tur_hatasi(d, ne, QStringLiteral("nesne"));
    return d;
}

const Deger* uye(const Deger& d, std::string_view ad, const QString& ne)
{
    nesne(d, ne);
    auto it = d.find(ad);
    // A member that is present but null gives a non-null pointer to a null value, so callers can
    // tell it from an absent one.
    return it == d.end() ? nullptr : &*it;
}

// Only absence is refused; a null member is returned as it is, and gerekli_dolu is the variant
// that rejects it.
const Deger& gerekli(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = uye(d, ad, ne);
    if (!u) throw AnahtarHatasi(ne + QStringLiteral(": '") + ad_yazisi(ad) + QStringLiteral("' eksik"));
    return *u;
}

const Deger* dolu(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = uye(d, ad, ne);
    return yok_sayilir(u) ? nullptr : u;
}

const Deger& gerekli_dolu(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = dolu(d, ad, ne);
    if (!u) throw AnahtarHatasi(ne + QStringLiteral(": '") + ad_yazisi(ad) + QStringLiteral("' eksik"));
    return *u;
}

QString metin(const Deger& d, const QString& ne)
{
    if (!d.is_string()) tur_hatasi(d, ne, QStringLiteral("metin"));
    return json::q(d.get_ref<const std::string&>());
}

const Deger& liste(const Deger& d, const QString& ne)
{
    if (!d.is_array()) tur_hatasi(d, ne, QStringLiteral("liste"));
    return d;
}

// An empty list gives an empty result, while null is refused as not being a list. One element of
// another kind refuses the whole list.
QStringList metin_listesi(const Deger& d, const QString& ne)
{
    QStringList sonuc;
    for (const auto& e : liste(d, ne)) sonuc << metin(e, ne + QStringLiteral(" öğesi"));
    return sonuc;
}

QString secimli_metin(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = uye(d, ad, ne);
    // Absent, null and "" all reach the caller as an empty text.
    if (!u || u->is_null()) return {};
    return metin(*u, alt(ne, ad));
}

const Deger* secimli_liste(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = uye(d, ad, ne);
    // Absent and null give nullptr, but [] gives a pointer to an empty list.
    if (!u || u->is_null()) return nullptr;
    return &liste(*u, alt(ne, ad));
}

const Deger* secimli_nesne(const Deger& d, std::string_view ad, const QString& ne)
{
    const Deger* u = uye(d, ad, ne);
    if (!u || u->is_null()) return nullptr;
    return &nesne(*u, alt(ne, ad));
}

long long tamsayi(const Deger& d, const QString& ne)
{
    // is_number_integer is true for unsigned values as well, so they are excluded here and get
    // their own range test below; 9223372036854775808 fails it and ends in the error.
    if (d.is_number_integer() && !d.is_number_unsigned()) return d.get<long long>();
    if (d.is_number_unsigned() && d.get<Deger::number_unsigned_t>() <= 0x7fffffffffffffffULL)
        return static_cast<long long>(d.get<Deger::number_unsigned_t>());
    // 2.0 gives 2, while 2.5 is refused. The range is tested before the cast because converting a
    // double outside it is undefined behaviour; -2^63 fits, 2^63 does not.
    if (d.is_number_float()) {
        const double x = d.get<double>();
        // Whole values inside the 64-bit range only; the bound is exactly 2^63.
        if (std::isfinite(x) && std::floor(x) == x && x >= -9223372036854775808.0 && x < 9223372036854775808.0)
            return static_cast<long long>(x);
    }
    tur_hatasi(d, ne, QStringLiteral("tamsayı"));
}

QString deger_yazisi(const Deger* d)
{
    if (!d || d->is_null()) return QStringLiteral("None");
    if (d->is_string()) return QLatin1Char('\'') + json::q(d->get_ref<const std::string&>()) + QLatin1Char('\'');
    if (json::buyuk_tamsayi_mi(*d)) return json::q(json::buyuk_tamsayi_rakamlari(*d));
    if (d->is_number_float()) return json::q(json::sayi(d->get<double>()));
    return json::q(tek_satir(*d));
}

QString veri_dosyasi(const QString& ad)
{
    // The folder is asked for on each call, so a changed data folder takes effect at once.
    return QDir(veri::klasor()).filePath(ad);
}

Deger bicimli_oku(const QString& yol, int bicim, const QString& onek, const QString& ne)
{
    Deger d = json::oku(yol);
    // Checked before the version so that a wrong top level is reported under `ne`; bicim_denetle
    // would name it by `onek`.
    nesne(d, ne);
    bicim_denetle(d, bicim, onek);
    return d;
}

void bicim_denetle(const Deger& veri, int bicim, const QString& onek)
{
    const Deger* b = uye(veri, "bicim", onek);
    // An absent, null or text version leaves this false and reaches the same message as a wrong
    // number.
    bool uygun = false;
    if (b && b->is_number() && !json::buyuk_tamsayi_mi(*b)) {
        // Each number kind is compared in its own type: against 1, a stored 1.0 matches and 1.5
        // does not.
        if (b->is_number_float())
            uygun = b->get<double>() == static_cast<double>(bicim);
        else if (b->is_number_unsigned())
            uygun = b->get<Deger::number_unsigned_t>() == static_cast<Deger::number_unsigned_t>(bicim);
        else
            uygun = b->get<Deger::number_integer_t>() == bicim;
    }
    // With `onek` "X", expected version 1 and a stored text "1", the message reads "X biçimi '1';
    // program biçim 1'i okur"; the quotes show that the kind was wrong.
    if (!uygun)
        throw BicimHatasi(onek + QStringLiteral(" biçimi ") + deger_yazisi(b) + QStringLiteral("; program biçim ") +
                          QString::number(bicim) + QStringLiteral("'i okur"));
}

}  // namespace kr::alan
