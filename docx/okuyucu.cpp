/*
 * Turns the bytes of a .docx package into plain value structs. oku follows the package's own
 * relationships to the main document part and that part's relationships to the styles, then walks
 * the body once, handing paragraphs to paragraf_oku and tables to tablo_oku, which uses
 * paragraf_oku again for its cells. A Baglam carries the open package, the relationship map and
 * the style names to these helpers, so it has to be filled before the walk starts. Optional
 * content that is absent leaves default values, while a missing document part or body throws.
 */
#include "docx/okuyucu.h"

#include <QStringList>

#include <functional>

#include "docx/hata.h"
#include "docx/paket.h"
#include "docx/xml.h"

namespace docx {

using xml::Dugum;

namespace {

// Holds the package by reference, so it must not outlive the Paket in oku. The style maps stay
// empty when there is no styles part, and style names then read as empty.
struct Baglam {
    const Paket& paket;
    QString belge_adi;
    QMap<QString, QString> iliskiler;  // id -> part
    QMap<QString, QString> paragraf_stilleri;
    QMap<QString, QString> tablo_stilleri;
};

// Maps relationship ids to resolved part names and, when `turler` is given, relationship types to
// part names as well. A source without a relationships part gives an empty map, not an error. Of
// several relationships with one type, `turler` keeps the last.
QMap<QString, QString> iliskiler(const Paket& p, const QString& kaynak, QMap<QString, QString>* turler = nullptr)
{
    QMap<QString, QString> m;
    const QString ad = Paket::iliski_parcasi(kaynak);
    if (!p.var(ad)) return m;
    const auto kok = xml::coz(p.parca(ad), ad);
    for (const Dugum* r : kok->cocuklari(xml::PR, QStringLiteral("Relationship"))) {
        // An external target is no part name, and hedef_coz would bend it into a path inside the
        // package. A relationship without TargetMode counts as internal.
        if (r->oznitelik({}, QStringLiteral("TargetMode")) == QStringLiteral("External")) continue;
        const QString id = r->oznitelik({}, QStringLiteral("Id")).value_or(QString());
        const QString hedef = Paket::hedef_coz(kaynak, r->oznitelik({}, QStringLiteral("Target")).value_or(QString()));
        m.insert(id, hedef);
        if (turler) turler->insert(r->oznitelik({}, QStringLiteral("Type")).value_or(QString()), hedef);
    }
    return m;
}

// An on/off property is on by its mere presence: `<w:b/>` gives true, `<w:b w:val="0"/>` false,
// and no element at all false.
bool acik_mi(const Dugum* d)
{
    if (!d) return false;
    const QString v = d->oznitelik(xml::W, QStringLiteral("val")).value_or(QStringLiteral("true"));
    return v != QLatin1String("0") && v != QLatin1String("false") && v != QLatin1String("off");
}

// A null element, an absent attribute and text that is not an integer all give 0, so callers can
// pass the result of a lookup unchecked.
int tam(const Dugum* d, const char* ad)
{
    return d ? d->oznitelik(xml::W, QLatin1String(ad)).value_or(QString()).toInt() : 0;
}

OkunanResim resim_oku(const Baglam& b, const Dugum* cizim)
{
    OkunanResim r;
    for (const Dugum* e : cizim->torunlar(xml::WP, QStringLiteral("extent"))) {
        r.genislik = e->oznitelik({}, QStringLiteral("cx")).value_or(QString()).toLongLong();
        r.yukseklik = e->oznitelik({}, QStringLiteral("cy")).value_or(QString()).toLongLong();
    }
    for (const Dugum* e : cizim->torunlar(xml::A, QStringLiteral("ext"))) {
        r.ic_genislik = e->oznitelik({}, QStringLiteral("cx")).value_or(QString()).toLongLong();
        r.ic_yukseklik = e->oznitelik({}, QStringLiteral("cy")).value_or(QString()).toLongLong();
    }
    for (const Dugum* e : cizim->torunlar(xml::A, QStringLiteral("blip"))) {
        const QString id = e->oznitelik(xml::R, QStringLiteral("embed")).value_or(QString());
        r.parca = b.iliskiler.value(id);
        // parca throws for an unknown name, so a picture whose id leads to no part is kept with
        // empty bytes instead of ending the whole read.
        if (!r.parca.isEmpty() && b.paket.var(r.parca)) r.bayt = b.paket.parca(r.parca);
    }
    return r;
}

OkunanParagraf paragraf_oku(const Baglam& b, const Dugum* p)
{
    OkunanParagraf sonuc;
    if (const Dugum* ppr = p->cocuk(xml::W, QStringLiteral("pPr")))
        if (const Dugum* s = ppr->cocuk(xml::W, QStringLiteral("pStyle")))
            sonuc.stil = s->oznitelik(xml::W, QStringLiteral("val")).value_or(QString());
    sonuc.stil_adi = b.paragraf_stilleri.value(sonuc.stil);
    // Runs inside hyperlinks and similar wrappers count as the paragraph's own.
    std::function<void(const Dugum*)> gez = [&](const Dugum* ust) {
        for (const Dugum* c : ust->elemanlar()) {
            // Children of other namespaces are passed over before the local name is compared,
            // since a name such as "r" means a run only in the w namespace.
            if (c->uri != xml::W) continue;
            if (c->yerel == QLatin1String("r")) {
                OkunanCalisma k;
                if (const Dugum* rpr = c->cocuk(xml::W, QStringLiteral("rPr"))) {
                    k.kalin = acik_mi(rpr->cocuk(xml::W, QStringLiteral("b")));
                    if (const Dugum* h = rpr->cocuk(xml::W, QStringLiteral("highlight")))
                        k.vurgu = h->oznitelik(xml::W, QStringLiteral("val")).value_or(QString());
                }
                // True until the first w element other than w:rPr has been handled. The run rPr,
                // br, t starts with a break and reads as "\ntext"; in rPr, t, br the text comes
                // first and the flag stays false.
                bool ilk = true;
                for (const Dugum* e : c->elemanlar()) {
                    if (e->uri != xml::W) continue;
                    if (e->yerel == QLatin1String("t")) {
                        k.metin += e->icerik();
                    } else if (e->yerel == QLatin1String("br") || e->yerel == QLatin1String("cr")) {
                        if (ilk) k.satir_sonuyla_basliyor = true;
                        k.metin += QLatin1Char('\n');
                    } else if (e->yerel == QLatin1String("tab")) {
                        k.metin += QLatin1Char('\t');
                    } else if (e->yerel == QLatin1String("drawing")) {
                        // A picture adds no character to the text, so a run holding only a picture
                        // has an empty metin.
                        k.resimler.append(resim_oku(b, e));
                    }
                    if (e->yerel != QLatin1String("rPr")) ilk = false;
                }
                // Runs are appended even when they are empty, which keeps the list in step with
                // the runs of the document.
                sonuc.calismalar.append(k);
            } else if (c->yerel == QLatin1String("hyperlink") || c->yerel == QLatin1String("smartTag") ||
                       c->yerel == QLatin1String("ins")) {
                // The wrapper's runs go into the same list at this point, so document order is
                // kept at any nesting depth. Wrappers not named above, such as w:del, are not
                // entered.
                gez(c);
            }
        }
    };
    gez(p);
    return sonuc;
}

// Looks at direct children only, so a table nested in a cell is not read. Rows may come out with
// different numbers of cells, as nothing is padded to the grid.
OkunanTablo tablo_oku(const Baglam& b, const Dugum* tbl)
{
    OkunanTablo t;
    if (const Dugum* pr = tbl->cocuk(xml::W, QStringLiteral("tblPr"))) {
        if (const Dugum* s = pr->cocuk(xml::W, QStringLiteral("tblStyle")))
            t.stil = s->oznitelik(xml::W, QStringLiteral("val")).value_or(QString());
        if (const Dugum* w = pr->cocuk(xml::W, QStringLiteral("tblW")))
            t.genislik_turu = w->oznitelik(xml::W, QStringLiteral("type")).value_or(QString());
    }
    t.stil_adi = b.tablo_stilleri.value(t.stil);
    if (const Dugum* g = tbl->cocuk(xml::W, QStringLiteral("tblGrid")))
        for (const Dugum* c : g->cocuklari(xml::W, QStringLiteral("gridCol"))) t.izgara.append(tam(c, "w"));
    for (const Dugum* tr : tbl->cocuklari(xml::W, QStringLiteral("tr"))) {
        QList<OkunanHucre> satir;
        for (const Dugum* tc : tr->cocuklari(xml::W, QStringLiteral("tc"))) {
            OkunanHucre h;
            if (const Dugum* pr = tc->cocuk(xml::W, QStringLiteral("tcPr")))
                if (const Dugum* w = pr->cocuk(xml::W, QStringLiteral("tcW"))) {
                    // Stays unset when the attribute is absent, which lets a caller tell a missing
                    // width from a width of 0.
                    if (auto v = w->oznitelik(xml::W, QStringLiteral("w"))) h.genislik = v->toInt();
                    h.genislik_turu = w->oznitelik(xml::W, QStringLiteral("type")).value_or(QString());
                }
            for (const Dugum* p : tc->cocuklari(xml::W, QStringLiteral("p"))) h.paragraflar.append(paragraf_oku(b, p));
            satir.append(h);
        }
        t.satirlar.append(satir);
    }
    return t;
}

// Picks the prefix by namespace URI, so the property keys do not depend on the prefixes a document
// happens to declare. An unknown URI serves as its own prefix.
QString olagan_onek(const QString& uri)
{
    if (uri == xml::DC) return QStringLiteral("dc");
    if (uri == xml::CP) return QStringLiteral("cp");
    if (uri == xml::DCTERMS) return QStringLiteral("dcterms");
    return uri;
}

}  // namespace

QString OkunanParagraf::metin() const
{
    QString s;
    for (const auto& c : calismalar) s += c.metin;
    return s;
}

// An empty paragraph still counts as a line: the texts "a", "" and "b" give "a\n\nb".
QString OkunanHucre::metin() const
{
    QStringList s;
    for (const auto& p : paragraflar) s.append(p.metin());
    return s.join(QLatin1Char('\n'));
}

QString OkunanBelge::metin() const
{
    QStringList s;
    for (const auto& p : paragraflar) s.append(p.metin());
    return s.join(QLatin1Char('\n'));
}

OkunanBelge oku(const QByteArray& bayt)
{
    const Paket paket = Paket::ac(bayt);
    QMap<QString, QString> paket_turleri;
    // The empty source name stands for the package itself, whose relationships are in
    // "_rels/.rels". Only the types are needed here, so the id map is dropped.
    iliskiler(paket, QString(), &paket_turleri);
    const QString belge_adi = paket_turleri.value(TUR_BELGE);
    if (belge_adi.isEmpty() || !paket.var(belge_adi)) throw Hata(QStringLiteral("Pakette belge parçası yok"));
    QMap<QString, QString> belge_turleri;
    Baglam b{paket, belge_adi, iliskiler(paket, belge_adi, &belge_turleri), {}, {}};
    OkunanBelge sonuc;

    const QString stiller_adi = belge_turleri.value(TUR_STILLER);
    if (!stiller_adi.isEmpty() && paket.var(stiller_adi)) {
        const auto stiller = xml::coz(paket.parca(stiller_adi), stiller_adi);
        for (const Dugum* s : stiller->cocuklari(xml::W, QStringLiteral("style"))) {
            // A style without w:type counts as a paragraph style.
            const QString tur = s->oznitelik(xml::W, QStringLiteral("type")).value_or(QStringLiteral("paragraph"));
            const QString id = s->oznitelik(xml::W, QStringLiteral("styleId")).value_or(QString());
            const Dugum* n = s->cocuk(xml::W, QStringLiteral("name"));
            sonuc.stiller[tur].insert(id,
                                      n ? n->oznitelik(xml::W, QStringLiteral("val")).value_or(QString()) : QString());
        }
        // Ids are looked up per type, so a table's style id is not matched against paragraph
        // styles. The copies must be in place before the body is walked below.
        b.paragraf_stilleri = sonuc.stiller.value(QStringLiteral("paragraph"));
        b.tablo_stilleri = sonuc.stiller.value(QStringLiteral("table"));
        if (const Dugum* v = stiller->cocuk(xml::W, QStringLiteral("docDefaults")))
            if (const Dugum* r = v->cocuk(xml::W, QStringLiteral("rPrDefault")))
                if (const Dugum* rpr = r->cocuk(xml::W, QStringLiteral("rPr")))
                    if (const Dugum* lang = rpr->cocuk(xml::W, QStringLiteral("lang"))) {
                        QMap<QString, QString> m;
                        // Keys are local names without prefix: w:val and w:eastAsia become "val"
                        // and "eastAsia".
                        for (const auto& o : lang->oznitelikler) m.insert(o.yerel, o.deger);
                        sonuc.dil = m;
                    }
    }

    const auto belge = xml::coz(paket.parca(belge_adi), belge_adi);
    const Dugum* govde = belge->cocuk(xml::W, QStringLiteral("body"));
    if (!govde) throw Hata(QStringLiteral("Belgede gövde yok"));
    // Only direct children count: a body of p, tbl, p, sectPr gives the order "ptp", and the
    // sectPr leaves no mark.
    for (const Dugum* c : govde->elemanlar()) {
        if (c->mi(xml::W, QStringLiteral("p"))) {
            sonuc.sira += QLatin1Char('p');
            sonuc.paragraflar.append(paragraf_oku(b, c));
        } else if (c->mi(xml::W, QStringLiteral("tbl"))) {
            sonuc.sira += QLatin1Char('t');
            sonuc.tablolar.append(tablo_oku(b, c));
        }
    }
    // Only the last section's w:sectPr stands directly in the body; an earlier section keeps its
    // own in the w:pPr of its last paragraph. Searching all descendants is what finds the first
    // section in a document with several.
    const QList<Dugum*> bolumler = govde->torunlar(xml::W, QStringLiteral("sectPr"));
    if (!bolumler.isEmpty()) {
        const Dugum* sz = bolumler.front()->cocuk(xml::W, QStringLiteral("pgSz"));
        const Dugum* mar = bolumler.front()->cocuk(xml::W, QStringLiteral("pgMar"));
        sonuc.sayfa_genisligi = tam(sz, "w");
        sonuc.sayfa_yuksekligi = tam(sz, "h");
        sonuc.sol = tam(mar, "left");
        sonuc.sag = tam(mar, "right");
        sonuc.ust = tam(mar, "top");
        sonuc.alt = tam(mar, "bottom");
    }

    // The core properties hang on the package's relationships, not on those of the document part.
    const QString cekirdek_adi = paket_turleri.value(TUR_CEKIRDEK);
    if (!cekirdek_adi.isEmpty() && paket.var(cekirdek_adi)) {
        const auto cekirdek = xml::coz(paket.parca(cekirdek_adi), cekirdek_adi);
        for (const Dugum* e : cekirdek->elemanlar()) {
            const QString ad = olagan_onek(e->uri) + QLatin1Char(':') + e->yerel;
            sonuc.ozellikler.insert(ad, e->icerik());
            // Elements without xsi:type get no entry here, though their text is still in
            // ozellikler.
            if (auto t = e->oznitelik(xml::XSI, QStringLiteral("type"))) sonuc.ozellik_turleri.insert(ad, *t);
        }
    }
    return sonuc;
}

}  // namespace docx
