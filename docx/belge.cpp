/*
 * Opens a DOCX template from bytes, keeps the XML parts it edits as node trees, appends
 * paragraphs, tables and pictures, sets page, language and core-property values, and writes the
 * package back to bytes. The Belge constructor follows the package relationships to the main part,
 * and from there to its styles; Belge::Ic holds the trees together with the package. Paragraf,
 * Calisma, Tablo and Hucre are handles made of a document pointer and a node pointer, so their
 * edits land straight in the shared body tree and they must not outlive the Belge. Picture bytes
 * enter the package at once, but the edited trees reach it only in kaydet, which writes them into
 * a copy.
 */
#include "docx/belge.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

#include "docx/hata.h"
#include "docx/paket.h"

namespace docx {

using xml::Dugum;

namespace {

// These identifiers are written into the file as they stand and readers compare them as plain
// text, so a single changed character makes the part or relationship unrecognised.
const QString TUR_RESIM = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
const QString ICERIK_CEKIRDEK = QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml");
const QString ICERIK_ILISKI = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
const QString RESIM_VERISI = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

// Child orders of the schema, where an element is added among existing ones.
const QStringList SIRA_RPR = {QStringLiteral("rStyle"),
                              QStringLiteral("rFonts"),
                              QStringLiteral("b"),
                              QStringLiteral("bCs"),
                              QStringLiteral("i"),
                              QStringLiteral("iCs"),
                              QStringLiteral("caps"),
                              QStringLiteral("smallCaps"),
                              QStringLiteral("strike"),
                              QStringLiteral("dstrike"),
                              QStringLiteral("outline"),
                              QStringLiteral("shadow"),
                              QStringLiteral("emboss"),
                              QStringLiteral("imprint"),
                              QStringLiteral("noProof"),
                              QStringLiteral("snapToGrid"),
                              QStringLiteral("vanish"),
                              QStringLiteral("webHidden"),
                              QStringLiteral("color"),
                              QStringLiteral("spacing"),
                              QStringLiteral("w"),
                              QStringLiteral("kern"),
                              QStringLiteral("position"),
                              QStringLiteral("sz"),
                              QStringLiteral("szCs"),
                              QStringLiteral("highlight"),
                              QStringLiteral("u"),
                              QStringLiteral("effect"),
                              QStringLiteral("bdr"),
                              QStringLiteral("shd"),
                              QStringLiteral("fitText"),
                              QStringLiteral("vertAlign"),
                              QStringLiteral("rtl"),
                              QStringLiteral("cs"),
                              QStringLiteral("em"),
                              QStringLiteral("lang"),
                              QStringLiteral("eastAsianLayout"),
                              QStringLiteral("specVanish"),
                              QStringLiteral("oMath")};
// Page size and margins are placed with this list. A template's section may already hold header
// references, which belong before them, and columns or a document grid, which belong after.
const QStringList SIRA_SECTPR = {QStringLiteral("headerReference"),
                                 QStringLiteral("footerReference"),
                                 QStringLiteral("footnotePr"),
                                 QStringLiteral("endnotePr"),
                                 QStringLiteral("type"),
                                 QStringLiteral("pgSz"),
                                 QStringLiteral("pgMar"),
                                 QStringLiteral("paperSrc"),
                                 QStringLiteral("pgBorders"),
                                 QStringLiteral("lnNumType"),
                                 QStringLiteral("pgNumType"),
                                 QStringLiteral("cols"),
                                 QStringLiteral("formProt"),
                                 QStringLiteral("vAlign"),
                                 QStringLiteral("noEndnote"),
                                 QStringLiteral("titlePg"),
                                 QStringLiteral("textDirection"),
                                 QStringLiteral("bidi"),
                                 QStringLiteral("rtlGutter"),
                                 QStringLiteral("docGrid"),
                                 QStringLiteral("printerSettings"),
                                 QStringLiteral("sectPrChange")};
// The order of calls makes this list necessary: tablo_ekle writes tblW and tblLook first, and a
// later stil_ayarla adds tblStyle, which belongs in front of both.
const QStringList SIRA_TBLPR = {QStringLiteral("tblStyle"),
                                QStringLiteral("tblpPr"),
                                QStringLiteral("tblOverlap"),
                                QStringLiteral("bidiVisual"),
                                QStringLiteral("tblStyleRowBandSize"),
                                QStringLiteral("tblStyleColBandSize"),
                                QStringLiteral("tblW"),
                                QStringLiteral("jc"),
                                QStringLiteral("tblCellSpacing"),
                                QStringLiteral("tblInd"),
                                QStringLiteral("tblBorders"),
                                QStringLiteral("shd"),
                                QStringLiteral("tblLayout"),
                                QStringLiteral("tblCellMar"),
                                QStringLiteral("tblLook"),
                                QStringLiteral("tblCaption"),
                                QStringLiteral("tblDescription"),
                                QStringLiteral("tblPrChange")};
// Reaches only as far as tcW, the one child placed with it; placing another cell property by order
// would need a longer list.
const QStringList SIRA_TCPR = {QStringLiteral("cnfStyle"), QStringLiteral("tcW")};
const QStringList SIRA_PPR = {QStringLiteral("pStyle")};

// QString::number writes plain digits with no group separators whatever the locale, which is what
// numeric XML attributes need.
QString sayi(std::int64_t n)
{
    return QString::number(n);
}

// The prefix bound to `uri` on the root, declaring `oneri` (or a free variant of it)
// there when none is. An attribute needs a prefix: the default namespace does not apply.
QString onek(Dugum* kok, const QString& uri, const QString& oneri, bool oznitelik = false)
{
    // Only declarations on the root are looked at. An element may take an empty prefix, meaning
    // the default namespace, so callers must be ready for an empty result unless oznitelik is
    // true.
    for (const auto& [o, u] : kok->ad_alanlari)
        if (u == uri && !(oznitelik && o.isEmpty())) return o;
    QString aday = oneri;
    // Steps past prefixes already bound to something else: with "w" taken the candidate becomes
    // "w1", and with that taken too, "w2".
    for (int n = 1; kok->onek_uri(aday); ++n) aday = oneri + QString::number(n);
    // Declared on the root, the prefix is in scope for each node below it, and the next call for
    // the same namespace finds it instead of adding another.
    kok->ad_alanlari.append({aday, uri});
    return aday;
}

// Joins what onek returned to a local name: "w" and "tbl" give "w:tbl", while an empty prefix
// gives the bare "Default" with no stray colon.
QString nitelikli(const QString& onek_, const QString& yerel)
{
    return onek_.isEmpty() ? yerel : onek_ + QLatin1Char(':') + yerel;
}

// QChar::isSpace also accepts spaces outside ASCII, such as the no-break space, so metin_ekle may
// ask for preservation where XML itself would not need it, which does no harm.
bool bosluk(QChar c)
{
    return c.isSpace();
}

std::unique_ptr<Dugum> xml_coz(const Paket& p, const QString& ad)
{
    return xml::coz(p.parca(ad), ad);
}

// Folds only A to Z, independent of language rules. Other letters must match exactly: "BAŞLIK"
// becomes "baŞlik", which is not equal to the folded form of "Başlık".
QString kucuk_ascii(const QString& s)
{
    QString k = s;
    for (QChar& c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return k;
}

// The slash stays on the result so that a relative name can be appended directly:
// "word/document.xml" gives "word/", and a name at the package root gives an empty string.
QString klasoru(const QString& parca)
{
    const qsizetype i = parca.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : parca.left(i + 1);
}

}  // namespace

// The state behind a Belge and the helpers that edit it. After construction the belge,
// belge_iliskileri, turler and paket_iliskileri trees exist, while stiller and cekirdek may be
// null: a missing styles tree makes style lookups throw, and a missing core tree is built on first
// use.
struct Belge::Ic {
    Paket paket;
    QString belge_adi, stiller_adi, cekirdek_adi;
    std::unique_ptr<Dugum> belge, belge_iliskileri, stiller, turler, paket_iliskileri, cekirdek;
    // Borrowed from the belge tree, as bolum is; neither is owned here, and replacing belge would
    // leave both dangling.
    Dugum* govde = nullptr;
    Dugum* bolum = nullptr;  // the body's last child, its section properties
    // The highest drawing id in use. It is raised before each new picture takes its number, so 4
    // here means the next picture gets 5.
    int cizim_kimligi = 0;
    // Starts empty: pictures already in the template are not hashed, so sharing applies only to
    // those added through this object.
    QHash<QByteArray, QString> medya;  // SHA-1 of the bytes -> relationship id

    // Asks for a prefix fit for attributes even when naming elements, since WordprocessingML
    // attributes must be qualified. One prefix then serves both, though the lookup may add a
    // declaration to the root.
    QString w() { return onek(belge.get(), xml::W, QStringLiteral("w"), true); }
    std::unique_ptr<Dugum> w_eleman(const QString& yerel) { return Dugum::eleman(xml::W, nitelikli(w(), yerel)); }
    Dugum* w_ekle(Dugum* ust, const QString& yerel) { return ust->ekle(w_eleman(yerel)); }
    // For property elements such as rPr, tblPr and tcPr, which the schema wants ahead of their
    // parent's content even when that content was added earlier.
    Dugum* w_ilk_ekle(Dugum* ust, const QString& yerel)
    {
        return ust->once_ekle(ust->cocuklar.empty() ? nullptr : ust->cocuklar.front().get(), w_eleman(yerel));
    }
    Dugum* w_sirali(Dugum* ust, const QString& yerel, const QStringList& sira)
    {
        return ust->sirali(xml::W, nitelikli(w(), yerel), sira);
    }
    void w_oznitelik(Dugum* d, const QString& yerel, const QString& deger)
    {
        d->oznitelik_ayarla(xml::W, nitelikli(w(), yerel), deger);
    }
    // The body's own section properties, made when missing; content goes in before them.
    Dugum* govde_bolumu()
    {
        // Found once and then remembered. The pointer stays the last child because govdeye_ekle
        // puts new content in front of it; appending to govde directly would break that.
        if (!bolum) {
            const QList<Dugum*> elemanlar = govde->elemanlar();
            if (!elemanlar.isEmpty() && elemanlar.back()->mi(xml::W, QStringLiteral("sectPr")))
                bolum = elemanlar.back();
            else
                bolum = w_ekle(govde, QStringLiteral("sectPr"));
        }
        return bolum;
    }
    // The document's first section: the first section properties in document order.
    Dugum* ilk_bolum()
    {
        // The search goes through descendants because every section but the last keeps its
        // properties inside the paragraph that ends it. In a document with one section this is the
        // body's own sectPr.
        const QList<Dugum*> hepsi = govde->torunlar(xml::W, QStringLiteral("sectPr"));
        return hepsi.isEmpty() ? govde_bolumu() : hepsi.front();
    }
    // Each new element goes right before the section properties, hence after what was added
    // earlier, so the order of calls is the order in the document.
    Dugum* govdeye_ekle(const QString& yerel) { return govde->once_ekle(govde_bolumu(), w_eleman(yerel)); }

    // Turns the name a user sees into the styleId that the content refers to. The type must match
    // as well, since a paragraph style and a table style are looked up separately.
    QString stil_kimligi(const QString& ad, const QString& tur)
    {
        if (stiller) {
            for (Dugum* s : stiller->cocuklari(xml::W, QStringLiteral("style"))) {
                // A style without a type counts as a paragraph style, the default of the format.
                if (s->oznitelik(xml::W, QStringLiteral("type")).value_or(QStringLiteral("paragraph")) != tur) continue;
                const Dugum* n = s->cocuk(xml::W, QStringLiteral("name"));
                if (!n) continue;
                // Case is ignored for ASCII letters, so "Heading 1" finds a style stored as
                // "heading 1". A match that has no styleId is passed over and the search goes on.
                if (kucuk_ascii(n->oznitelik(xml::W, QStringLiteral("val")).value_or(QString())) == kucuk_ascii(ad))
                    if (auto k = s->oznitelik(xml::W, QStringLiteral("styleId"))) return *k;
            }
        }
        throw Hata(QStringLiteral("Şablonda bu stil yok: ") + ad);
    }

    // Adds a relationship under an unused id and returns that id for the content to refer to.
    // hedef is stored as given, so the caller must make it relative to the part that owns this
    // relationships tree.
    QString yeni_iliski(Dugum* iliskiler, const QString& tur, const QString& hedef)
    {
        int en = 0;
        QSet<QString> kimlikler;
        for (Dugum* r : iliskiler->cocuklari(xml::PR, QStringLiteral("Relationship"))) {
            const QString k = r->oznitelik({}, QStringLiteral("Id")).value_or(QString());
            kimlikler.insert(k);
            // Only ids made of "rId" and a number take part in the count. With rId1, rId7 and
            // resim3 present the highest is 7 and the new id becomes rId8.
            if (k.startsWith(QLatin1String("rId"))) {
                bool tamam = false;
                const int n = k.mid(3).toInt(&tamam);
                if (tamam) en = std::max(en, n);
            }
        }
        QString kimlik;
        // The number already lies above those that were read; the set of ids, which also holds the
        // ones with other spellings, is a second guard against a duplicate.
        do kimlik = QStringLiteral("rId") + QString::number(++en);
        while (kimlikler.contains(kimlik));
        Dugum* r = iliskiler->ekle(
            Dugum::eleman(xml::PR, nitelikli(onek(iliskiler, xml::PR, QString()), QStringLiteral("Relationship"))));
        r->oznitelik_ayarla({}, QStringLiteral("Id"), kimlik);
        r->oznitelik_ayarla({}, QStringLiteral("Type"), tur);
        r->oznitelik_ayarla({}, QStringLiteral("Target"), hedef);
        return kimlik;
    }

    // uzanti must come in lower case, because only the stored extension is folded before the
    // comparison. An extension already declared keeps its content type, even when icerik differs.
    void varsayilan_tur(const QString& uzanti, const QString& icerik)
    {
        for (Dugum* d : turler->cocuklari(xml::CT, QStringLiteral("Default")))
            if (kucuk_ascii(d->oznitelik({}, QStringLiteral("Extension")).value_or(QString())) == uzanti) return;
        // Defaults go before the overrides, as Word writes them.
        const QList<Dugum*> ustune = turler->cocuklari(xml::CT, QStringLiteral("Override"));
        // With no overrides to stand before, the reference node is null.
        Dugum* d = turler->once_ekle(
            ustune.isEmpty() ? nullptr : ustune.front(),
            Dugum::eleman(xml::CT, nitelikli(onek(turler.get(), xml::CT, QString()), QStringLiteral("Default"))));
        d->oznitelik_ayarla({}, QStringLiteral("Extension"), uzanti);
        d->oznitelik_ayarla({}, QStringLiteral("ContentType"), icerik);
    }

    // Stores a picture and returns the relationship id that a drawing embeds. Three records go
    // together: the bytes in the package, a content type for the extension, and a relationship
    // from the document part.
    QString medya_ekle(const QByteArray& bayt, const ResimBilgisi& bilgi)
    {
        const QByteArray ozet = QCryptographicHash::hash(bayt, QCryptographicHash::Sha1);
        // The same bytes inserted twice share one stored file and one relationship; only the
        // drawing around them is made anew.
        if (auto it = medya.constFind(ozet); it != medya.constEnd()) return *it;
        const QString klasor = klasoru(belge_adi);
        QString ad;
        // Numbers start at 1 and stop at the first name the package lacks, so the template's own
        // pictures are not overwritten. The extension is part of the name: image1.png does not
        // block image1.jpeg.
        for (int n = 1;; ++n) {
            ad = QStringLiteral("media/image%1.%2").arg(n).arg(bilgi.uzanti());
            if (!paket.var(klasor + ad)) break;
        }
        paket.koy(klasor + ad, bayt);
        varsayilan_tur(bilgi.uzanti(), bilgi.icerik_turu());
        // The target leaves out the folder because relationships resolve against the document
        // part: "media/image1.png" from "word/document.xml" means "word/media/image1.png".
        const QString kimlik = yeni_iliski(belge_iliskileri.get(), TUR_RESIM, ad);
        medya.insert(ozet, kimlik);
        return kimlik;
    }

    // Returns the existing element when there is one, so setting a property again replaces its
    // text rather than adding a second element. A missing core part is created first.
    Dugum* cekirdek_ogesi(const QString& uri, const QString& oneri, const QString& yerel)
    {
        if (!cekirdek) cekirdek_olustur();
        if (Dugum* d = cekirdek->cocuk(uri, yerel)) return d;
        return cekirdek->ekle(Dugum::eleman(uri, nitelikli(onek(cekirdek.get(), uri, oneri), yerel)));
    }

    void cekirdek_olustur()
    {
        cekirdek_adi = QStringLiteral("docProps/core.xml");
        // A part of this name can exist without a relationship leading to it, in which case the
        // constructor did not adopt it. It is left alone and the new part becomes core2.xml, or
        // the next free number.
        for (int n = 2; paket.var(cekirdek_adi); ++n) cekirdek_adi = QStringLiteral("docProps/core%1.xml").arg(n);
        cekirdek = Dugum::eleman(xml::CP, QStringLiteral("cp:coreProperties"));
        // Declared up front under the usual prefixes, so the later onek calls for these namespaces
        // find them here.
        cekirdek->ad_alanlari = {{QStringLiteral("cp"), xml::CP},
                                 {QStringLiteral("dc"), xml::DC},
                                 {QStringLiteral("dcterms"), xml::DCTERMS},
                                 {QStringLiteral("xsi"), xml::XSI}};
        // The tree alone would go unnoticed by a reader: the relationship makes the part reachable
        // and the override gives its content type. Target has no leading slash because it is
        // relative to the package root, while PartName below must begin with one.
        yeni_iliski(paket_iliskileri.get(), TUR_CEKIRDEK, cekirdek_adi);
        Dugum* o = turler->ekle(
            Dugum::eleman(xml::CT, nitelikli(onek(turler.get(), xml::CT, QString()), QStringLiteral("Override"))));
        o->oznitelik_ayarla({}, QStringLiteral("PartName"), QLatin1Char('/') + cekirdek_adi);
        o->oznitelik_ayarla({}, QStringLiteral("ContentType"), ICERIK_CEKIRDEK);
    }
};

// --- Belge -------------------------------------------------------------------------------

Belge::Belge(const QByteArray& sablon) : ic_(std::make_unique<Ic>())
{
    Ic& ic = *ic_;
    // The package comes first because the rest is read from it. turler must also be loaded before
    // the branch further down that registers the rels extension.
    ic.paket = Paket::ac(sablon);
    ic.turler = xml_coz(ic.paket, QStringLiteral("[Content_Types].xml"));
    ic.paket_iliskileri = xml_coz(ic.paket, QStringLiteral("_rels/.rels"));
    for (Dugum* r : ic.paket_iliskileri->cocuklari(xml::PR, QStringLiteral("Relationship"))) {
        // An external target names something outside the package and cannot be one of its parts.
        // An absent TargetMode means internal and goes on.
        if (r->oznitelik({}, QStringLiteral("TargetMode")) == QStringLiteral("External")) continue;
        const QString tur = r->oznitelik({}, QStringLiteral("Type")).value_or(QString());
        const QString hedef =
            Paket::hedef_coz(QString(), r->oznitelik({}, QStringLiteral("Target")).value_or(QString()));
        // The first relationship of each kind wins. A core-properties target that is missing from
        // the package is treated as no core part, while a missing main part is an error just
        // below.
        if (tur == TUR_BELGE && ic.belge_adi.isEmpty()) ic.belge_adi = hedef;
        if (tur == TUR_CEKIRDEK && ic.cekirdek_adi.isEmpty() && ic.paket.var(hedef)) ic.cekirdek_adi = hedef;
    }
    if (ic.belge_adi.isEmpty() || !ic.paket.var(ic.belge_adi)) throw Hata(QStringLiteral("Şablonda belge parçası yok"));
    ic.belge = xml_coz(ic.paket, ic.belge_adi);
    ic.govde = ic.belge->cocuk(xml::W, QStringLiteral("body"));
    // Both the root's name and the body are required, since the other methods use govde without
    // checking it for null.
    if (!ic.belge->mi(xml::W, QStringLiteral("document")) || !ic.govde)
        throw Hata(QStringLiteral("Şablonun belge parçası tanınmadı"));
    const QString iliski_adi = Paket::iliski_parcasi(ic.belge_adi);
    if (ic.paket.var(iliski_adi)) {
        ic.belge_iliskileri = xml_coz(ic.paket, iliski_adi);
    } else {
        // An empty tree bound to the default namespace, so that new children are written without a
        // prefix. kaydet writes this part even if no relationship is ever added.
        ic.belge_iliskileri = Dugum::eleman(xml::PR, QStringLiteral("Relationships"));
        ic.belge_iliskileri->ad_alanlari = {{QString(), xml::PR}};
        // A new relationships part needs its content type.
        ic.varsayilan_tur(QStringLiteral("rels"), ICERIK_ILISKI);
    }
    // Only the first styles relationship counts. If its part is absent, stiller stays null and the
    // error comes later, when a style or the default language is asked for.
    for (Dugum* r : ic.belge_iliskileri->cocuklari(xml::PR, QStringLiteral("Relationship"))) {
        if (r->oznitelik({}, QStringLiteral("Type")) != TUR_STILLER) continue;
        const QString hedef =
            Paket::hedef_coz(ic.belge_adi, r->oznitelik({}, QStringLiteral("Target")).value_or(QString()));
        if (ic.paket.var(hedef)) {
            ic.stiller_adi = hedef;
            ic.stiller = xml_coz(ic.paket, hedef);
        }
        break;
    }
    if (!ic.cekirdek_adi.isEmpty()) ic.cekirdek = xml_coz(ic.paket, ic.cekirdek_adi);
    // New drawing ids continue after the highest one found in the body: ids 2 and 4 make the next
    // picture 5. Missing or non-numeric ids count as 0.
    for (Dugum* d : ic.govde->torunlar(xml::WP, QStringLiteral("docPr")))
        ic.cizim_kimligi =
            std::max(ic.cizim_kimligi, d->oznitelik({}, QStringLiteral("id")).value_or(QString()).toInt());
}

// Defined here because unique_ptr needs the complete Ic to delete it.
Belge::~Belge() = default;

void Belge::sayfa_boyutu_ayarla(std::int64_t genislik, std::int64_t yukseklik)
{
    // Applies to the first section only. The format measures pages in twentieths of a point, hence
    // the conversion before the numbers are written.
    Dugum* sz = ic_->w_sirali(ic_->ilk_bolum(), QStringLiteral("pgSz"), SIRA_SECTPR);
    ic_->w_oznitelik(sz, QStringLiteral("w"), sayi(twip(genislik)));
    ic_->w_oznitelik(sz, QStringLiteral("h"), sayi(twip(yukseklik)));
}

void Belge::kenar_bosluklari_ayarla(std::int64_t sol, std::int64_t sag, std::int64_t ust, std::int64_t alt)
{
    Dugum* m = ic_->w_sirali(ic_->ilk_bolum(), QStringLiteral("pgMar"), SIRA_SECTPR);
    ic_->w_oznitelik(m, QStringLiteral("left"), sayi(twip(sol)));
    ic_->w_oznitelik(m, QStringLiteral("right"), sayi(twip(sag)));
    ic_->w_oznitelik(m, QStringLiteral("top"), sayi(twip(ust)));
    ic_->w_oznitelik(m, QStringLiteral("bottom"), sayi(twip(alt)));
    // The schema requires every margin of the element: those a new one lacks are zero.
    for (const char* ad : {"header", "footer", "gutter"})
        if (!m->oznitelik(xml::W, QLatin1String(ad))) ic_->w_oznitelik(m, QLatin1String(ad), QStringLiteral("0"));
}

// Gives the text width of the first section in twips. Although const, it can add a sectPr to the
// body when the document has none, because ilk_bolum makes one.
int Belge::metin_genisligi() const
{
    Dugum* bolum = ic_->ilk_bolum();
    auto deger = [&](const QString& eleman, const QString& ad) {
        const Dugum* d = bolum->cocuk(xml::W, eleman);
        return d ? d->oznitelik(xml::W, ad).value_or(QString()).toInt() : 0;
    };
    // A page 11906 wide with margins of 1440 on both sides leaves 9026. A missing element or
    // attribute counts as 0, so the result can be negative when margins stand without a page size.
    return deger(QStringLiteral("pgSz"), QStringLiteral("w")) - deger(QStringLiteral("pgMar"), QStringLiteral("left")) -
           deger(QStringLiteral("pgMar"), QStringLiteral("right"));
}

void Belge::varsayilan_dil_ayarla(const QString& dil)
{
    Dugum* rpr = nullptr;
    if (ic_->stiller)
        if (Dugum* v = ic_->stiller->cocuk(xml::W, QStringLiteral("docDefaults")))
            if (Dugum* r = v->cocuk(xml::W, QStringLiteral("rPrDefault")))
                rpr = r->cocuk(xml::W, QStringLiteral("rPr"));
    // The chain of default elements is not built when the template lacks it; the caller gets an
    // error instead.
    if (!rpr) throw Hata(QStringLiteral("Şablonun stillerinde w:docDefaults/w:rPrDefault/w:rPr yok"));
    // The styles part has its own root and may bind another prefix than the document, so w() of
    // Ic, which reads the document's root, cannot be used here.
    const QString w = onek(ic_->stiller.get(), xml::W, QStringLiteral("w"), true);
    Dugum* lang = rpr->cocuk(xml::W, QStringLiteral("lang"));
    if (!lang) lang = rpr->sirali(xml::W, nitelikli(w, QStringLiteral("lang")), SIRA_RPR);
    lang->oznitelik_ayarla(xml::W, nitelikli(w, QStringLiteral("val")), dil);
}

Paragraf Belge::paragraf_ekle(const QString& stil)
{
    // The style is resolved before anything is added, so an unknown name throws and leaves the
    // body unchanged.
    const QString kimlik = stil.isEmpty() ? QString() : ic_->stil_kimligi(stil, QStringLiteral("paragraph"));
    Dugum* p = ic_->govdeye_ekle(QStringLiteral("p"));
    if (!kimlik.isEmpty()) {
        Dugum* ppr = ic_->w_ekle(p, QStringLiteral("pPr"));
        ic_->w_oznitelik(ic_->w_sirali(ppr, QStringLiteral("pStyle"), SIRA_PPR), QStringLiteral("val"), kimlik);
    }
    return Paragraf(this, p);
}

Tablo Belge::tablo_ekle(int satir, int sutun)
{
    Ic& ic = *ic_;
    // Whole-number division: 9026 over 3 columns gives 3008 each and the remaining 2 are dropped.
    // A negative width is raised to 0, and zero columns skip the division.
    const int sutun_genisligi = sutun > 0 ? std::max(0, metin_genisligi()) / sutun : 0;
    Dugum* tbl = ic.govdeye_ekle(QStringLiteral("tbl"));
    Dugum* tblpr = ic.w_ekle(tbl, QStringLiteral("tblPr"));
    Dugum* tblw = ic.w_sirali(tblpr, QStringLiteral("tblW"), SIRA_TBLPR);
    // A width of 0 with type "auto" sets no fixed width for the table as a whole; the column
    // widths come from the grid and the cells.
    ic.w_oznitelik(tblw, QStringLiteral("w"), QStringLiteral("0"));
    ic.w_oznitelik(tblw, QStringLiteral("type"), QStringLiteral("auto"));
    Dugum* bak = ic.w_sirali(tblpr, QStringLiteral("tblLook"), SIRA_TBLPR);
    // The hexadecimal value packs the same choices as the attributes below: 0020 first row, 0080
    // first column, 0400 no vertical bands. Change both forms together, as readers may use either.
    ic.w_oznitelik(bak, QStringLiteral("val"), QStringLiteral("04A0"));
    ic.w_oznitelik(bak, QStringLiteral("firstRow"), QStringLiteral("1"));
    ic.w_oznitelik(bak, QStringLiteral("lastRow"), QStringLiteral("0"));
    ic.w_oznitelik(bak, QStringLiteral("firstColumn"), QStringLiteral("1"));
    ic.w_oznitelik(bak, QStringLiteral("lastColumn"), QStringLiteral("0"));
    ic.w_oznitelik(bak, QStringLiteral("noHBand"), QStringLiteral("0"));
    ic.w_oznitelik(bak, QStringLiteral("noVBand"), QStringLiteral("1"));
    // The grid must be filled before the rows are added, since satir_ekle creates one cell for
    // each of its columns.
    Dugum* izgara = ic.w_ekle(tbl, QStringLiteral("tblGrid"));
    for (int i = 0; i < sutun; ++i)
        ic.w_oznitelik(ic.w_ekle(izgara, QStringLiteral("gridCol")), QStringLiteral("w"), sayi(sutun_genisligi));
    Tablo t(this, tbl);
    for (int i = 0; i < satir; ++i) t.satir_ekle();
    return t;
}

void Belge::ozellik_ayarla(Ozellik ozellik, const QString& deger)
{
    struct Yer {
        // A reference, so each case below must name a lasting object such as a namespace constant;
        // a temporary string would be gone once the lambda returned.
        const QString& uri;
        const char* oneri;
        const char* yerel;
    };
    auto yer = [&]() -> Yer {
        switch (ozellik) {
            case Ozellik::Baslik:
                return {xml::DC, "dc", "title"};
            case Ozellik::Konu:
                return {xml::DC, "dc", "subject"};
            case Ozellik::Yazar:
                return {xml::DC, "dc", "creator"};
            case Ozellik::SonDegistiren:
                return {xml::CP, "cp", "lastModifiedBy"};
            case Ozellik::Aciklama:
                return {xml::DC, "dc", "description"};
            case Ozellik::AnahtarSozcukler:
                return {xml::CP, "cp", "keywords"};
            case Ozellik::Kategori:
                return {xml::CP, "cp", "category"};
        }
        // Reached only by a value outside the listed ones, which is then handled as the title.
        return {xml::DC, "dc", "title"};
    }();
    ic_->cekirdek_ogesi(yer.uri, QLatin1String(yer.oneri), QLatin1String(yer.yerel))->icerik_ayarla(deger);
}

void Belge::tarih_ayarla(TarihOzelligi ozellik, const QDateTime& zaman)
{
    // The text ends in Z, so the time has to be UTC: 09:07:02 on 5 March 2024 at three hours ahead
    // is written as 2024-03-05T06:07:02Z.
    const QDateTime u = zaman.toUTC();
    const QDate g = u.date();
    const QTime s = u.time();
    auto iki = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // The year fills the first place, then the five padded numbers fill the remaining places in
    // order.
    const QString metin = QStringLiteral("%1-%2-%3T%4:%5:%6Z")
                              .arg(g.year(), 4, 10, QLatin1Char('0'))
                              .arg(iki(g.month()), iki(g.day()), iki(s.hour()), iki(s.minute()), iki(s.second()));
    Dugum* d = ic_->cekirdek_ogesi(
        xml::DCTERMS, QStringLiteral("dcterms"),
        ozellik == TarihOzelligi::Olusturma ? QStringLiteral("created") : QStringLiteral("modified"));
    d->icerik_ayarla(metin);
    // The prefix inside the type value is plain text that a reader resolves against the
    // declarations, so it must be the one really bound in this part and not a fixed "dcterms".
    const QString xsi = onek(ic_->cekirdek.get(), xml::XSI, QStringLiteral("xsi"), true);
    const QString dcterms = onek(ic_->cekirdek.get(), xml::DCTERMS, QStringLiteral("dcterms"), true);
    d->oznitelik_ayarla(xml::XSI, nitelikli(xsi, QStringLiteral("type")), nitelikli(dcterms, QStringLiteral("W3CDTF")));
}

void Belge::revizyon_ayarla(int revizyon)
{
    ic_->cekirdek_ogesi(xml::CP, QStringLiteral("cp"), QStringLiteral("revision"))->icerik_ayarla(sayi(revizyon));
}

QByteArray Belge::kaydet() const
{
    const Ic& ic = *ic_;
    // Working on a copy leaves the document as it was, so it can be edited further and saved
    // again.
    Paket p = ic.paket;
    p.koy(QStringLiteral("[Content_Types].xml"), xml::yaz(*ic.turler));
    p.koy(QStringLiteral("_rels/.rels"), xml::yaz(*ic.paket_iliskileri));
    p.koy(ic.belge_adi, xml::yaz(*ic.belge));
    p.koy(Paket::iliski_parcasi(ic.belge_adi), xml::yaz(*ic.belge_iliskileri));
    // Optional parts are written only when they were loaded or created, since otherwise they have
    // no name to be stored under.
    if (ic.stiller) p.koy(ic.stiller_adi, xml::yaz(*ic.stiller));
    if (ic.cekirdek) p.koy(ic.cekirdek_adi, xml::yaz(*ic.cekirdek));
    return p.kaydet();
}

// --- Paragraf, Calisma --------------------------------------------------------------

Calisma Paragraf::calisma_ekle()
{
    return Calisma(b_, b_->ic_->w_ekle(d_, QStringLiteral("r")));
}

xml::Dugum* Calisma::ozellikler()
{
    // Asking for the properties creates them when absent, so even switching something off can
    // leave an empty rPr in the run. It goes in first because text may already have been added.
    if (Dugum* r = d_->cocuk(xml::W, QStringLiteral("rPr"))) return r;
    return b_->ic_->w_ilk_ekle(d_, QStringLiteral("rPr"));
}

void Calisma::metin_ekle(const QString& metin)
{
    Dugum* t = b_->ic_->w_ekle(d_, QStringLiteral("t"));
    // Without this attribute a reader may drop spaces at the ends, so "total: " would run into the
    // next run. The empty check comes first because front and back need at least one character.
    if (!metin.isEmpty() && (bosluk(metin.front()) || bosluk(metin.back())))
        t->oznitelik_ayarla(xml::XML, QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t->icerik_ayarla(metin);
}

void Calisma::satir_sonu_ekle()
{
    // A break with no type is a line break within the paragraph, not a page or column break.
    b_->ic_->w_ekle(d_, QStringLiteral("br"));
}

void Calisma::kalin_ayarla(bool kalin)
{
    Dugum* rpr = ozellikler();
    // The bare element means bold. Turning it off removes the element rather than writing a false
    // value, so the run falls back to what its style says.
    if (kalin)
        b_->ic_->w_sirali(rpr, QStringLiteral("b"), SIRA_RPR);
    else if (Dugum* b = rpr->cocuk(xml::W, QStringLiteral("b")))
        rpr->sil(b);
}

void Calisma::vurgu_ayarla(const QString& renk)
{
    Dugum* rpr = ozellikler();
    // An empty colour clears the highlight. Otherwise the text is stored unchecked, and the format
    // expects one of its colour names, such as "yellow", not a hexadecimal value.
    if (renk.isEmpty()) {
        if (Dugum* h = rpr->cocuk(xml::W, QStringLiteral("highlight"))) rpr->sil(h);
        return;
    }
    b_->ic_->w_oznitelik(b_->ic_->w_sirali(rpr, QStringLiteral("highlight"), SIRA_RPR), QStringLiteral("val"), renk);
}

void Calisma::resim_ekle(const QByteArray& bayt, const ResimBilgisi& bilgi, Boyut boyut)
{
    Belge::Ic& ic = *b_->ic_;
    // Gets the relationship id first; the drawing built below refers to the picture only through
    // it.
    const QString kimlik = ic.medya_ekle(bayt, bilgi);
    const QString r = onek(ic.belge.get(), xml::R, QStringLiteral("r"), true);
    // Used on elements alone, so an empty prefix would do here, unlike the relationship prefix
    // above, which goes on an attribute.
    const QString wp = onek(ic.belge.get(), xml::WP, QStringLiteral("wp"));
    const int no = ++ic.cizim_kimligi;
    // Drawing sizes are written in EMU without conversion, 914400 to the inch, unlike the page and
    // table measures. The same pair is used for the space kept in the line and for the picture's
    // own shape.
    const QString cx = sayi(boyut.genislik), cy = sayi(boyut.yukseklik);
    auto el = [](Dugum* ust, const QString& uri, const QString& qad) { return ust->ekle(uri, qad); };
    auto oz = [](Dugum* d, const char* ad, const QString& deger) { d->oznitelik_ayarla({}, QLatin1String(ad), deger); };

    Dugum* cizim = ic.w_ekle(d_, QStringLiteral("drawing"));
    // The children are added in the order the schema fixes for an inline drawing: extent,
    // effectExtent, docPr, cNvGraphicFramePr, graphic. Keep the calls in that order.
    Dugum* satir_ici = el(cizim, xml::WP, nitelikli(wp, QStringLiteral("inline")));
    for (const char* a : {"distT", "distB", "distL", "distR"}) oz(satir_ici, a, QStringLiteral("0"));
    Dugum* kapsam = el(satir_ici, xml::WP, nitelikli(wp, QStringLiteral("extent")));
    oz(kapsam, "cx", cx);
    oz(kapsam, "cy", cy);
    Dugum* etki = el(satir_ici, xml::WP, nitelikli(wp, QStringLiteral("effectExtent")));
    for (const char* a : {"l", "t", "r", "b"}) oz(etki, a, QStringLiteral("0"));
    Dugum* docpr = el(satir_ici, xml::WP, nitelikli(wp, QStringLiteral("docPr")));
    oz(docpr, "id", sayi(no));
    oz(docpr, "name", QStringLiteral("Resim %1").arg(no));
    Dugum* cerceve = el(satir_ici, xml::WP, nitelikli(wp, QStringLiteral("cNvGraphicFramePr")));
    Dugum* kilit = el(cerceve, xml::A, QStringLiteral("a:graphicFrameLocks"));
    // The prefix is declared on this element and not on the root. The graphic element below is a
    // sibling, out of its scope, and therefore declares it again for its own descendants.
    kilit->ad_alanlari = {{QStringLiteral("a"), xml::A}};
    oz(kilit, "noChangeAspect", QStringLiteral("1"));
    Dugum* grafik = el(satir_ici, xml::A, QStringLiteral("a:graphic"));
    grafik->ad_alanlari = {{QStringLiteral("a"), xml::A}};
    Dugum* veri = el(grafik, xml::A, QStringLiteral("a:graphicData"));
    // Tells the reader what kind of content follows, and must be the namespace of the pic element
    // inside.
    oz(veri, "uri", RESIM_VERISI);
    Dugum* pic = el(veri, xml::PIC, QStringLiteral("pic:pic"));
    pic->ad_alanlari = {{QStringLiteral("pic"), xml::PIC}};
    Dugum* nv = el(pic, xml::PIC, QStringLiteral("pic:nvPicPr"));
    Dugum* cnv = el(nv, xml::PIC, QStringLiteral("pic:cNvPr"));
    oz(cnv, "id", sayi(no));
    // A label only, numbered by drawing and not by stored file: a picture inserted twice may be
    // called image2.png here while both drawings use image1.png.
    oz(cnv, "name", QStringLiteral("image%1.%2").arg(no).arg(bilgi.uzanti()));
    el(nv, xml::PIC, QStringLiteral("pic:cNvPicPr"));
    Dugum* dolgu = el(pic, xml::PIC, QStringLiteral("pic:blipFill"));
    Dugum* blip = el(dolgu, xml::A, QStringLiteral("a:blip"));
    blip->oznitelik_ayarla(xml::R, nitelikli(r, QStringLiteral("embed")), kimlik);
    el(el(dolgu, xml::A, QStringLiteral("a:stretch")), xml::A, QStringLiteral("a:fillRect"));
    Dugum* sppr = el(pic, xml::PIC, QStringLiteral("pic:spPr"));
    Dugum* xfrm = el(sppr, xml::A, QStringLiteral("a:xfrm"));
    Dugum* off = el(xfrm, xml::A, QStringLiteral("a:off"));
    oz(off, "x", QStringLiteral("0"));
    oz(off, "y", QStringLiteral("0"));
    Dugum* ext = el(xfrm, xml::A, QStringLiteral("a:ext"));
    oz(ext, "cx", cx);
    oz(ext, "cy", cy);
    Dugum* geo = el(sppr, xml::A, QStringLiteral("a:prstGeom"));
    oz(geo, "prst", QStringLiteral("rect"));
    el(geo, xml::A, QStringLiteral("a:avLst"));
}

// --- Tablo, Hucre -----------------------------------------------------------------------

void Tablo::stil_ayarla(const QString& ad)
{
    Belge::Ic& ic = *b_->ic_;
    // Looked up before the table is touched, so an unknown style name throws without leaving a
    // half-made change.
    const QString kimlik = ic.stil_kimligi(ad, QStringLiteral("table"));
    Dugum* tblpr = d_->cocuk(xml::W, QStringLiteral("tblPr"));
    if (!tblpr) tblpr = ic.w_ilk_ekle(d_, QStringLiteral("tblPr"));
    ic.w_oznitelik(ic.w_sirali(tblpr, QStringLiteral("tblStyle"), SIRA_TBLPR), QStringLiteral("val"), kimlik);
}

void Tablo::satir_ekle()
{
    Belge::Ic& ic = *b_->ic_;
    Dugum* tr = ic.w_ekle(d_, QStringLiteral("tr"));
    const Dugum* izgara = d_->cocuk(xml::W, QStringLiteral("tblGrid"));
    // Without a grid the number of columns is unknown, and the row stays without cells.
    if (!izgara) return;
    for (const Dugum* g : izgara->cocuklari(xml::W, QStringLiteral("gridCol"))) {
        Dugum* tc = ic.w_ekle(tr, QStringLiteral("tc"));
        Dugum* tcpr = ic.w_ekle(tc, QStringLiteral("tcPr"));
        Dugum* tcw = ic.w_sirali(tcpr, QStringLiteral("tcW"), SIRA_TCPR);
        // Takes the width from the grid column, so rows added after sutun_genisligi_ayarla get the
        // new width too.
        ic.w_oznitelik(tcw, QStringLiteral("w"),
                       g->oznitelik(xml::W, QStringLiteral("w")).value_or(QStringLiteral("0")));
        ic.w_oznitelik(tcw, QStringLiteral("type"), QStringLiteral("dxa"));
        ic.w_ekle(tc, QStringLiteral("p"));  // a cell must end with a paragraph
    }
}

int Tablo::satir_sayisi() const
{
    return static_cast<int>(d_->cocuklari(xml::W, QStringLiteral("tr")).size());
}

int Tablo::sutun_sayisi() const
{
    // Counts grid columns, not cells; a row with merged cells can hold fewer cells than this
    // number.
    const Dugum* izgara = d_->cocuk(xml::W, QStringLiteral("tblGrid"));
    return izgara ? static_cast<int>(izgara->cocuklari(xml::W, QStringLiteral("gridCol")).size()) : 0;
}

Hucre Tablo::hucre(int satir, int sutun)
{
    // Indexes start at 0 and count the cells really present in the chosen row, so the column limit
    // may differ from row to row. Either index out of range throws.
    const QList<Dugum*> satirlar = d_->cocuklari(xml::W, QStringLiteral("tr"));
    if (satir < 0 || satir >= satirlar.size()) throw Hata(QStringLiteral("Tabloda böyle bir satır yok"));
    const QList<Dugum*> hucreler = satirlar[satir]->cocuklari(xml::W, QStringLiteral("tc"));
    if (sutun < 0 || sutun >= hucreler.size()) throw Hata(QStringLiteral("Tabloda böyle bir sütun yok"));
    return Hucre(b_, hucreler[sutun]);
}

void Tablo::sutun_genisligi_ayarla(int sutun, std::int64_t emu)
{
    // Width is kept both in the grid and in each cell, and both are updated so that they agree.
    // Unlike hucre, a column out of range is ignored here, checked separately for the grid and for
    // each row.
    if (Dugum* izgara = d_->cocuk(xml::W, QStringLiteral("tblGrid"))) {
        const QList<Dugum*> sutunlar = izgara->cocuklari(xml::W, QStringLiteral("gridCol"));
        if (sutun >= 0 && sutun < sutunlar.size())
            b_->ic_->w_oznitelik(sutunlar[sutun], QStringLiteral("w"), sayi(twip(emu)));
    }
    for (Dugum* tr : d_->cocuklari(xml::W, QStringLiteral("tr"))) {
        const QList<Dugum*> hucreler = tr->cocuklari(xml::W, QStringLiteral("tc"));
        if (sutun >= 0 && sutun < hucreler.size()) Hucre(b_, hucreler[sutun]).genislik_ayarla(emu);
    }
}

Paragraf Hucre::ilk_paragraf()
{
    Dugum* p = d_->cocuk(xml::W, QStringLiteral("p"));
    // A cell without a paragraph is given one, so the handle returned points to a real node.
    if (!p) p = b_->ic_->w_ekle(d_, QStringLiteral("p"));
    return Paragraf(b_, p);
}

void Hucre::genislik_ayarla(std::int64_t emu)
{
    Belge::Ic& ic = *b_->ic_;
    Dugum* tcpr = d_->cocuk(xml::W, QStringLiteral("tcPr"));
    if (!tcpr) tcpr = ic.w_ilk_ekle(d_, QStringLiteral("tcPr"));
    Dugum* tcw = ic.w_sirali(tcpr, QStringLiteral("tcW"), SIRA_TCPR);
    ic.w_oznitelik(tcw, QStringLiteral("w"), sayi(twip(emu)));
    // Written together with the number, because a cell from the template may carry another type,
    // such as a percentage, under which the same number would mean something else.
    ic.w_oznitelik(tcw, QStringLiteral("type"), QStringLiteral("dxa"));
}

}  // namespace docx
