/*
 * Reads display text from JSON values: the Turkish member of a field, or a number written with a
 * decimal comma.
 */
#include "kr/pencere/kayit/veri_metinleri.h"

#include <cmath>

#include "kr/alan.h"

namespace kr::pencere {

QString _tr(const json::Deger& alan)
{
    if (alan::yok_sayilir(&alan)) return {};
    const QString ne = QStringLiteral("iki dilli alan");
    return alan::secimli_metin(alan::nesne(alan, ne), "tr", ne);
}

QString sayi_gosterimi(const json::Deger& d)
{
    if (d.is_null()) return {};
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    if (json::buyuk_tamsayi_mi(d)) return json::q(json::buyuk_tamsayi_rakamlari(d));
    if (d.is_number_integer()) return json::q(json::metin(d));
    if (d.is_number_float()) {
        const double v = d.get<double>();
        // A float without a fraction loses its point: 80.0 gives "80", while 12.5 falls through to
        // the next line and gives "12,5".
        if (std::isfinite(v) && std::trunc(v) == v) return json::q(json::tamsayi_rakamlari(v));
        if (std::isfinite(v)) return json::q(json::sayi(v)).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return json::q(json::metin(d));
}

}  // namespace kr::pencere
