/*
 * Parses XML bytes into a tree of element and text nodes, offers searches and edits on it, and
 * writes it back. Each node owns its children and points back to its parent; ekle and once_ekle
 * set that link, which onek_uri climbs to find a prefix. Searches compare namespace and local
 * name, while writing uses the stored qualified name, so the tree must declare the prefixes it
 * uses. Node pointers handed out remain owned by the tree and die with their node. Text is held as
 * given and cleaned on writing.
 */
#include "docx/xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

#include "docx/hata.h"

namespace docx::xml {

namespace {

// Deeper trees than any Word part are refused, so that no recursive walk runs out of stack.
constexpr int EN_DERIN = 256;

// "w:p" gives "p"; a name without a prefix comes back whole.
QString yerel_ad(const QString& qad)
{
    const qsizetype i = qad.indexOf(QLatin1Char(':'));
    return i < 0 ? qad : qad.mid(i + 1);
}

// The character ranges of XML 1.0. Surrogates fall outside them, so temizle has to recognise valid
// pairs before asking here.
bool xml_karakteri_mi(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Just the four characters XML counts as white space: a no-break space is content. The empty
// string passes.
bool bosluktan_ibaret(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

void metin_yaz(QXmlStreamWriter& w, const QString& metin)
{
    // The writer passes a carriage return through raw, and a reader turns a raw one into
    // a line feed: written as a character reference it survives.
    const QStringList parcalar = temizle(metin).split(QLatin1Char('\r'));
    // "a\rb" splits into two pieces with one reference between them. A leading or trailing
    // carriage return gives an empty piece, which writes nothing itself but still gets its
    // reference.
    for (qsizetype i = 0; i < parcalar.size(); ++i) {
        if (i > 0) w.writeEntityReference(QStringLiteral("#13"));
        if (!parcalar[i].isEmpty()) w.writeCharacters(parcalar[i]);
    }
}

void dugum_yaz(QXmlStreamWriter& w, const Dugum& d)
{
    if (d.metin_mi) {
        metin_yaz(w, d.metin);
        return;
    }
    // Qualified names go out as stored and declarations as plain attributes, so the prefixes stay
    // those of the tree. An empty prefix stands for the default namespace.
    w.writeStartElement(d.ad);
    for (const auto& [onek, uri] : d.ad_alanlari)
        w.writeAttribute(onek.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + onek, temizle(uri));
    for (const auto& o : d.oznitelikler) w.writeAttribute(o.ad, temizle(o.deger));
    for (const auto& c : d.cocuklar) dugum_yaz(w, *c);
    w.writeEndElement();
}

// coz calls this at the end tag, since only then is it known whether the element has child
// elements and its white space is mere layout.
void bosluklari_at(Dugum& d)
{
    const bool eleman_var =
        std::any_of(d.cocuklar.begin(), d.cocuklar.end(), [](const auto& c) { return !c->metin_mi; });
    if (!eleman_var) return;
    // Looks at the attribute of this element alone; a value set on an ancestor is not consulted.
    const auto korunur = d.oznitelik(XML, QStringLiteral("space"));
    if (korunur && *korunur == QLatin1String("preserve")) return;
    std::erase_if(d.cocuklar, [](const auto& c) { return c->metin_mi && bosluktan_ibaret(c->metin); });
}

}  // namespace

QString temizle(const QString& s)
{
    // Fast path: nearly every text is clean.
    bool temiz = true;
    // Stops at the first unit that has to go. A valid surrogate pair is stepped over as a whole.
    for (qsizetype i = 0; i < s.size() && temiz; ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;
            continue;
        }
        temiz = xml_karakteri_mi(c) && !QChar::isSurrogate(c);
    }
    if (temiz) return s;
    QString sonuc;
    sonuc.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Both halves are copied together and the index moves past the second, which would
        // otherwise be taken for an unpaired one and dropped.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            sonuc.append(s[i]);
            sonuc.append(s[i + 1]);
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || !xml_karakteri_mi(c)) continue;
        sonuc.append(s[i]);
    }
    return sonuc;
}

// The node has no parent until it is added to one, and no declaration is made for its prefix.
std::unique_ptr<Dugum> Dugum::eleman(const QString& uri, const QString& ad)
{
    auto d = std::make_unique<Dugum>();
    d->ad = ad;
    d->uri = uri;
    d->yerel = yerel_ad(ad);
    return d;
}

std::unique_ptr<Dugum> Dugum::metin_dugumu(const QString& metin)
{
    auto d = std::make_unique<Dugum>();
    d->metin_mi = true;
    d->metin = metin;
    return d;
}

// The first match among the direct children, or null. The child can be modified through the result
// even though this method is const.
Dugum* Dugum::cocuk(const QString& u, const QString& y) const
{
    for (const auto& c : cocuklar)
        if (c->mi(u, y)) return c.get();
    return nullptr;
}

// The list is a snapshot: children may be added or removed while going through it, but the pointer
// to a removed child is dead.
QList<Dugum*> Dugum::cocuklari(const QString& u, const QString& y) const
{
    QList<Dugum*> liste;
    for (const auto& c : cocuklar)
        if (c->mi(u, y)) liste.append(c.get());
    return liste;
}

QList<Dugum*> Dugum::elemanlar() const
{
    QList<Dugum*> liste;
    for (const auto& c : cocuklar)
        if (!c->metin_mi) liste.append(c.get());
    return liste;
}

QList<Dugum*> Dugum::torunlar(const QString& u, const QString& y) const
{
    QList<Dugum*> liste;
    for (const auto& c : cocuklar) {
        if (c->metin_mi) continue;
        // A match is listed before its own descendants and does not end the search below it, so
        // nested matches are found too.
        if (c->mi(u, y)) liste.append(c.get());
        liste.append(c->torunlar(u, y));
    }
    return liste;
}

Dugum* Dugum::ekle(std::unique_ptr<Dugum> d)
{
    // The parent link is set first because the move empties d. Later growth of the vector moves
    // the owning pointers, not the nodes, so node addresses stay valid.
    d->ust = this;
    cocuklar.push_back(std::move(d));
    return cocuklar.back().get();
}

Dugum* Dugum::once_ekle(const Dugum* sonraki, std::unique_ptr<Dugum> d)
{
    d->ust = this;
    // Searched from the back: new content nearly always goes in before the last child.
    auto it = cocuklar.end();
    // If sonraki is not among the children, the insertion point remains the end.
    if (sonraki)
        for (auto r = cocuklar.rbegin(); r != cocuklar.rend(); ++r)
            if (r->get() == sonraki) {
                // The base of a reverse iterator lies one past its element: for a match at index 2
                // it is 3, and stepping back gives 2, the place to insert before.
                it = std::prev(r.base());
                break;
            }
    return cocuklar.insert(it, std::move(d))->get();
}

// Destroys the child with its whole subtree. Nothing happens if the pointer is not a direct child.
void Dugum::sil(const Dugum* cocuk)
{
    std::erase_if(cocuklar, [&](const auto& c) { return c.get() == cocuk; });
}

void Dugum::cocuklari_sil()
{
    cocuklar.clear();
}

Dugum* Dugum::sirali(const QString& u, const QString& qad, const QStringList& sira)
{
    const QString y = yerel_ad(qad);
    if (Dugum* var = cocuk(u, y)) return var;
    const qsizetype yer = sira.indexOf(y);
    const Dugum* sonraki = nullptr;
    for (const auto& c : cocuklar) {
        // Text and elements of other namespaces have no place in the order and are passed over.
        if (c->metin_mi || c->uri != u) continue;
        const qsizetype s = sira.indexOf(c->yerel);
        // With the order a, b, c and children a and c, adding b (1) passes a (0) and stops at c
        // (2). A child not listed has index -1 and never stops the search; a new name not listed
        // goes to the end.
        if (yer >= 0 && s > yer) {
            sonraki = c.get();
            break;
        }
    }
    return once_ekle(sonraki, eleman(u, qad));
}

// An attribute that is present but empty gives an empty string, a missing one nullopt.
std::optional<QString> Dugum::oznitelik(const QString& u, const QString& y) const
{
    for (const auto& o : oznitelikler)
        if (o.uri == u && o.yerel == y) return o.deger;
    return std::nullopt;
}

// An existing attribute is matched by namespace and local name and changes its value alone,
// keeping its place and prefix. The prefix in qad counts just for a new one.
void Dugum::oznitelik_ayarla(const QString& u, const QString& qad, const QString& deger)
{
    const QString y = yerel_ad(qad);
    for (auto& o : oznitelikler)
        if (o.uri == u && o.yerel == y) {
            o.deger = deger;
            return;
        }
    oznitelikler.append({qad, u, y, deger});
}

QString Dugum::icerik() const
{
    QString s;
    for (const auto& c : cocuklar)
        if (c->metin_mi) s += c->metin;
    return s;
}

void Dugum::icerik_ayarla(const QString& metin)
{
    cocuklar.clear();
    if (!metin.isEmpty()) ekle(metin_dugumu(metin));
}

std::optional<QString> Dugum::onek_uri(const QString& onek) const
{
    // The nearest declaration wins, so an inner one hides an outer one for the same prefix. A
    // subtree not yet added to a parent sees its own declarations only.
    for (const Dugum* d = this; d; d = d->ust)
        for (const auto& [o, u] : d->ad_alanlari)
            if (o == onek) return u;
    return std::nullopt;
}

std::unique_ptr<Dugum> coz(const QByteArray& bayt, const QString& parca)
{
    QXmlStreamReader r(bayt);
    std::unique_ptr<Dugum> kok;
    // The open elements, innermost last. These pointers do not own: the nodes belong to kok and
    // its descendants.
    std::vector<Dugum*> yigin;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (static_cast<int>(yigin.size()) >= EN_DERIN) throw Hata(parca + QStringLiteral(": XML çok derin"));
            auto d = Dugum::eleman(r.namespaceUri().toString(), r.qualifiedName().toString());
            d->yerel = r.name().toString();
            // The reader reports namespace declarations apart from the attributes, so both lists
            // are needed to write the element back.
            for (const auto& n : r.namespaceDeclarations())
                d->ad_alanlari.append({n.prefix().toString(), n.namespaceUri().toString()});
            for (const auto& a : r.attributes())
                d->oznitelikler.append({a.qualifiedName().toString(), a.namespaceUri().toString(), a.name().toString(),
                                        a.value().toString()});
            // Taken before the move, which leaves d empty; the stack needs the address afterwards.
            Dugum* ham = d.get();
            if (yigin.empty()) {
                if (kok) throw Hata(parca + QStringLiteral(": birden çok kök eleman"));
                kok = std::move(d);
            } else {
                yigin.back()->ekle(std::move(d));
            }
            yigin.push_back(ham);
        } else if (r.isEndElement()) {
            bosluklari_at(*yigin.back());
            yigin.pop_back();
        } else if (r.isCharacters() && !yigin.empty()) {
            // Text outside the root is not kept. Comments and processing instructions match no
            // branch, so the text on both sides of one joins into a single node.
            Dugum* ust = yigin.back();
            // The reader may hand one stretch of text over in several pieces.
            if (!ust->cocuklar.empty() && ust->cocuklar.back()->metin_mi)
                ust->cocuklar.back()->metin += r.text();
            else
                ust->ekle(Dugum::metin_dugumu(r.text().toString()));
        }
    }
    // The loop also ends on a parse error. Tested before kok, so that the reader's own message is
    // reported and a partly built tree is not returned.
    if (r.hasError()) throw Hata(parca + QStringLiteral(": XML okunamadı: ") + r.errorString());
    if (!kok) throw Hata(parca + QStringLiteral(": XML boş"));
    return kok;
}

// Writes from kok downwards: a prefix declared on an ancestor of kok does not appear in the
// output.
QByteArray yaz(const Dugum& kok)
{
    QByteArray bayt;
    QXmlStreamWriter w(&bayt);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    dugum_yaz(w, kok);
    w.writeEndDocument();
    if (w.hasError()) throw Hata(QStringLiteral("XML yazılamadı"));
    return bayt;
}

}  // namespace docx::xml
