// Escaping for the rich text the window builds from data, and the link helpers on top of it:
// a link written from a data address, a data link list as rich text, and the one check that
// an address is a web address.
#pragma once

#include <QString>

#include "kr/json.h"

namespace kr::pencere {

// HTML escaping for rich text built from data: "&", "<" and ">" (the ampersand first).
QString kacis(const QString& metin);
// The same, and the double quote as "&quot;" and the apostrophe as "&#x27;": for values
// inside attributes (link targets, ids).
QString kacis_tirnakli(const QString& metin);
// The reverse of kacis_tirnakli (one pass, so "&amp;lt;" gives "&lt;"). Qt's rich text keeps
// a single-quoted attribute value as it stands, entities included, so a link target written
// with kacis_tirnakli comes back from Qt escaped: this gives the text that was escaped.
QString kacis_coz(const QString& metin);
// A data text for a button or check box, which would read "&" as a shortcut marker: every
// "&" doubled, so that the text shows as it stands.
QString dugme_metni(const QString& metin);
// A plain text for a tool tip, which Qt shows as rich text whenever it looks like some (a
// file name such as "<b>x</b>.png"): such a text goes escaped, line breaks and blanks kept;
// any other as it stands.
QString duz_ipucu(const QString& metin);

// A link whose address comes from data: `<a href="…">metin</a>`, the address escaped with
// both quotes. Always double quotes: Qt's rich-text reader does not decode entities in a
// single-quoted attribute, so an escaped "&" there would reach the browser as "&amp;".
QString html_bag(const QString& adres, const QString& metin);

// A link list as rich text: each record's label escaped, as a link when it has an address,
// its note after it; records joined by " · ". BicimHatasi for records of the wrong form,
// AnahtarHatasi for one without `etiket`.
QString kopru_metni(const json::Deger& kopruler);

// The address trimmed when it is an http or https address with a host; "" otherwise.
QString gecerli_adres(const QString& adres);

}  // namespace kr::pencere
