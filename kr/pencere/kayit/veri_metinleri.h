// The texts the window shows of stored and curated values, without widgets: the Turkish
// member of a two-language field and a stored number as its box shows it. The idea card's edit
// state uses them where no widget is linked.
#pragma once

#include <QString>

#include "kr/json.h"

namespace kr::pencere {

// The "tr" member of a two-language field; "" for none or an empty field. BicimHatasi for a
// field that is not an object or a "tr" that is not text.
QString _tr(const json::Deger& alan);

// The number box text of a stored number: whole values as their digits ("80"), others in
// the shortest form that reads back with a decimal comma ("12,5", "0,0001", "1e-05"). A
// stored value that is no number shows as it is stored (a text as itself); none gives "".
QString sayi_gosterimi(const json::Deger& deger);

}  // namespace kr::pencere
