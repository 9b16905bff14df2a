// A small XML element tree for the parts of a .docx package: read with
// QXmlStreamReader, written with QXmlStreamWriter, keeping every element's qualified
// name, namespace declarations and attributes as the part had them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace docx::xml {

// The namespaces the facility reads and writes.
inline const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString WP = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
inline const QString A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
inline const QString PIC = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
inline const QString CP = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
inline const QString DC = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString DCTERMS = QStringLiteral("http://purl.org/dc/terms/");
inline const QString XSI = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QString PR = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString CT = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
inline const QString XML = QStringLiteral("http://www.w3.org/XML/1998/namespace");

struct Oznitelik {
    QString ad;     // qualified, as written ("w:val")
    QString uri;    // empty for an attribute without a namespace
    QString yerel;  // local name
    QString deger;
};

// One node: an element, or (metin_mi) a run of character data.
class Dugum {
public:
    QString ad;  // qualified name as written ("w:p")
    QString uri;
    QString yerel;
    QList<QPair<QString, QString>> ad_alanlari;  // declarations made here: (prefix, uri)
    QList<Oznitelik> oznitelikler;
    std::vector<std::unique_ptr<Dugum>> cocuklar;
    Dugum* ust = nullptr;
    bool metin_mi = false;
    QString metin;

    // A new element; `ad` is the qualified name whose prefix the caller has declared.
    static std::unique_ptr<Dugum> eleman(const QString& uri, const QString& ad);
    static std::unique_ptr<Dugum> metin_dugumu(const QString& metin);

    bool mi(const QString& u, const QString& y) const { return !metin_mi && uri == u && yerel == y; }
    Dugum* cocuk(const QString& u, const QString& y) const;
    QList<Dugum*> cocuklari(const QString& u, const QString& y) const;
    QList<Dugum*> elemanlar() const;
    // Every element below this one (depth first, document order) with that name.
    QList<Dugum*> torunlar(const QString& u, const QString& y) const;

    Dugum* ekle(std::unique_ptr<Dugum> d);
    Dugum* ekle(const QString& u, const QString& qad) { return ekle(eleman(u, qad)); }
    // Inserts before `sonraki` (a child of this node); at the end when it is null.
    Dugum* once_ekle(const Dugum* sonraki, std::unique_ptr<Dugum> d);
    void sil(const Dugum* cocuk);
    void cocuklari_sil();

    // Inserts (or finds) the child element `qad` keeping the order of `sira`, the local
    // names of this element's children in schema order: the new one goes before the
    // first child whose name comes later in `sira`. An existing child of that name is
    // returned unchanged.
    Dugum* sirali(const QString& u, const QString& qad, const QStringList& sira);

    std::optional<QString> oznitelik(const QString& u, const QString& y) const;
    void oznitelik_ayarla(const QString& u, const QString& qad, const QString& deger);
    // The concatenated character data of the direct text children.
    QString icerik() const;
    // Replaces every child with one text node (none for the empty text).
    void icerik_ayarla(const QString& metin);
    // Whether the prefix is declared on this element or an ancestor for that namespace;
    // nullopt when the prefix is not declared at all.
    std::optional<QString> onek_uri(const QString& onek) const;
};

// Parses a part. Whitespace-only text between elements is dropped; text inside an
// element without child elements is kept as it is. docx::Hata naming `parca` on bad XML.
std::unique_ptr<Dugum> coz(const QByteArray& bayt, const QString& parca);
// The part's bytes: an XML declaration with standalone="yes" and the tree. Characters
// that XML 1.0 cannot hold are left out; a carriage return is written as "&#13;" so
// that it reads back as itself.
QByteArray yaz(const Dugum& kok);

// `s` without the characters that XML 1.0 cannot hold (control characters other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates).
QString temizle(const QString& s);

}  // namespace docx::xml
