// Reading a WordprocessingML document back: the body's paragraphs (those standing
// directly in the body, not in tables) with their style and runs, the tables, the
// pictures, the first section's page, the document-default language and the core
// properties. For checking what was written, not for editing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

namespace docx {

struct OkunanResim {
    std::int64_t genislik = 0;  // wp:extent, EMU
    std::int64_t yukseklik = 0;
    std::int64_t ic_genislik = 0;  // the picture's own a:ext
    std::int64_t ic_yukseklik = 0;
    QString parca;  // the embedded part ("word/media/image1.png")
    QByteArray bayt;
};

struct OkunanCalisma {
    // Text elements as they are, w:br and w:cr as a line feed, w:tab as a tab.
    QString metin;
    bool kalin = false;
    QString vurgu;  // w:highlight's value, empty when none
    bool satir_sonuyla_basliyor = false;
    QList<OkunanResim> resimler;
};

struct OkunanParagraf {
    QString stil;      // the style id of w:pStyle, empty when none
    QString stil_adi;  // that style's name in the styles part ("heading 1")
    QList<OkunanCalisma> calismalar;
    QString metin() const;
};

struct OkunanHucre {
    std::optional<int> genislik;  // w:tcW's w:w
    QString genislik_turu;        // w:tcW's w:type
    QList<OkunanParagraf> paragraflar;
    QString metin() const;  // the paragraphs' texts joined by line feeds
};

struct OkunanTablo {
    QString stil;
    QString stil_adi;
    QList<int> izgara;      // w:gridCol widths
    QString genislik_turu;  // w:tblW's w:type
    QList<QList<OkunanHucre>> satirlar;
};

struct OkunanBelge {
    // One entry per element of the body in order: 'p' for a paragraph, 't' for a table.
    QString sira;
    QList<OkunanParagraf> paragraflar;
    QList<OkunanTablo> tablolar;
    // The first section: w:pgSz (w, h) and w:pgMar (left, right, top, bottom), twentieths
    // of a point; absent values are 0.
    int sayfa_genisligi = 0, sayfa_yuksekligi = 0;
    int sol = 0, sag = 0, ust = 0, alt = 0;
    // The w:lang of w:docDefaults/w:rPrDefault/w:rPr: attribute local name -> value.
    std::optional<QMap<QString, QString>> dil;
    // Core properties by their usual names ("dc:title", "cp:revision", "dcterms:created").
    QMap<QString, QString> ozellikler;
    // xsi:type of the two dates.
    QMap<QString, QString> ozellik_turleri;
    // The style ids and names of the styles part, by type ("paragraph", "table", ...).
    QMap<QString, QMap<QString, QString>> stiller;

    // The body paragraphs' texts joined by line feeds.
    QString metin() const;
};

// docx::Hata when the bytes are not a readable WordprocessingML package.
OkunanBelge oku(const QByteArray& docx);

}  // namespace docx
