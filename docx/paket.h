// The zip package of a .docx (Open Packaging Conventions): its parts by name, read
// from and saved to memory with libzip, plus the relationship and content-type helpers
// that every part addition needs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace docx {

// Relationship types of the parts that both the writer and the reader look for.
inline const QString TUR_BELGE =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
inline const QString TUR_STILLER =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
inline const QString TUR_CEKIRDEK =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");

class Paket {
public:
    // The parts of a zip held in memory. docx::Hata when it is not a readable zip.
    static Paket ac(const QByteArray& zip);

    bool var(const QString& ad) const;
    // The bytes of part `ad` (no leading "/"); docx::Hata when there is none.
    QByteArray parca(const QString& ad) const;
    // Replaces the part or adds it at the end.
    void koy(const QString& ad, const QByteArray& bayt);
    QStringList adlar() const;
    // The package as zip bytes, "[Content_Types].xml" first.
    QByteArray kaydet() const;

    // The part a relationship of `kaynak` points to ("word/document.xml" for the package's
    // officeDocument): `hedef` resolved against the source's folder; "" for the package.
    static QString hedef_coz(const QString& kaynak, const QString& hedef);
    // The relationships part of a source part: "word/_rels/document.xml.rels", "_rels/.rels".
    static QString iliski_parcasi(const QString& kaynak);

private:
    std::vector<std::pair<QString, QByteArray>> parcalar_;
};

}  // namespace docx
