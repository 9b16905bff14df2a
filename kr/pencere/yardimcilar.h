// Helpers the window module's classes share: the icon path, the one HTML escaper, the one
// insertion-ordered map for widget tables, the label factories, the text helpers for the
// curated data's two-language fields, link lists and dates, the image-file pick from
// dragged or pasted data, and the replaceable openers of folders, documents and addresses.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kr/json.h"

class QImage;
class QLabel;
class QMimeData;
class QWidget;

namespace kr::pencere {

// The window icon: "<exe dir>/kr/simge/kiresta.ico". Used only when it is a regular file.
extern const QString SIMGE;

// Sets the window icon of `pencere` from `yol` when that is a regular file; otherwise leaves
// the platform's default (an icon made from a missing file is not null, so test first).
void simge_koy(QWidget* pencere, const QString& yol);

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

// A map that keeps its keys in insertion order: widget tables keyed by id that tests and
// the smoke test read in the order they were built. Setting an existing key keeps its place.
template <class K, class V>
class SiraliHarita {
public:
    using Oge = std::pair<K, V>;

    SiraliHarita() = default;
    SiraliHarita(std::initializer_list<Oge> ogeler)
    {
        for (const auto& o : ogeler) ekle(o.first, o.second);
    }

    void ekle(const K& anahtar, V deger)
    {
        if (V* v = bul(anahtar))
            *v = std::move(deger);
        else
            ogeler_.emplace_back(anahtar, std::move(deger));
    }
    V& operator[](const K& anahtar)
    {
        if (V* v = bul(anahtar)) return *v;
        ogeler_.emplace_back(anahtar, V{});
        return ogeler_.back().second;
    }
    V* bul(const K& anahtar)
    {
        for (auto& o : ogeler_)
            if (o.first == anahtar) return &o.second;
        return nullptr;
    }
    const V* bul(const K& anahtar) const
    {
        for (const auto& o : ogeler_)
            if (o.first == anahtar) return &o.second;
        return nullptr;
    }
    const V& at(const K& anahtar) const
    {
        if (const V* v = bul(anahtar)) return *v;
        throw std::out_of_range("SiraliHarita: anahtar yok");
    }
    V value(const K& anahtar, const V& yoksa = V{}) const
    {
        const V* v = bul(anahtar);
        return v ? *v : yoksa;
    }
    bool contains(const K& anahtar) const { return bul(anahtar) != nullptr; }
    std::vector<K> anahtarlar() const
    {
        std::vector<K> s;
        s.reserve(ogeler_.size());
        for (const auto& o : ogeler_) s.push_back(o.first);
        return s;
    }
    std::size_t size() const { return ogeler_.size(); }
    bool empty() const { return ogeler_.empty(); }
    void clear() { ogeler_.clear(); }
    auto begin() { return ogeler_.begin(); }
    auto end() { return ogeler_.end(); }
    auto begin() const { return ogeler_.begin(); }
    auto end() const { return ogeler_.end(); }

private:
    std::vector<Oge> ogeler_;
};

// Size, weight and colour of one label. The window sheet's font size overrides any font set
// in code, so these go into a style sheet of the label's own.
struct Bicim {
    std::optional<double> boy;  // points; none or 0: the sheet's size
    bool kalin = false;
    QString renk;  // "#RRGGBB"; empty: the sheet's colour
};

// A label without a parent. The text format stays Qt's automatic detection, so a text with
// a tag before its first line break shows as rich text; owners that show file names, paths
// or error texts set the plain format themselves.
QLabel* _etiket(const QString& metin, const Bicim& bicim = {}, bool kaydir = true);
// A word-wrapped rich-text label that opens its links itself in the desktop's browser. The
// text goes in unchanged: callers escape what comes from data.
QLabel* _zengin(const QString& metin, const Bicim& bicim = {});

// The "tr" member of a two-language field; "" for none or an empty field. BicimHatasi for a
// field that is not an object or a "tr" that is not text.
QString _tr(const json::Deger& alan);
// A link list as rich text: each record's label escaped, as a link when it has an address,
// its note after it; records joined by " · ". BicimHatasi for records of the wrong form,
// AnahtarHatasi for one without `etiket`.
QString kopru_metni(const json::Deger& kopruler);
// An ISO date (or date and time) as day.month.year; "" for a text shorter than ten
// characters. Nothing else is checked. BicimHatasi for a value that is not text.
QString _tarih(const QString& iso);
QString _tarih(const json::Deger& iso);

// The local image files among the URLs of dragged or pasted data, in their order,
// duplicates kept; the notebook's extension rule decides what is an image.
QStringList resim_dosyalari(const QMimeData* mime);
// The file dialog's filter of the accepted image extensions: "Resimler (*.png … *.tiff)".
QString resim_suzgeci();

// An image encoded as PNG in memory; empty bytes when it cannot be encoded.
QByteArray png_bayt(const QImage& resim);

// The address trimmed when it is an http or https address with a host; "" otherwise.
QString gecerli_adres(const QString& adres);

// The openers through which the program hands a folder, a document or a web address to
// the desktop. Callers call through these variables at the moment of use, so a replacement
// (a test's, the smoke test's) reaches every caller, also handlers connected earlier.
extern std::function<void(const QString& yol)> klasoru_ac;
extern std::function<void(const QString& yol)> belgeyi_ac;
// True when the desktop took the address.
extern std::function<bool(const QString& adres)> adresi_ac;

// Hands a link target from the data to the browser through `adresi_ac`, but only an http
// or https address: anything else (a file: address, a custom scheme) is not opened and is
// logged as "Bağlantı açılmadı". True when the desktop took it.
bool web_adresini_ac(const QString& adres);

}  // namespace kr::pencere
