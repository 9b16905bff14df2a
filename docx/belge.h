// Writing a WordprocessingML document: a new document from a default template (a .docx
// whose styles the caller names), the first section's page size and margins, the
// document-default language, paragraphs of runs (bold, yellow highlight, line breaks,
// inline pictures), tables with a style and cell widths, the core properties, and the
// package saved to memory. Everything of the template that is not set here stays as it is.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

#include "docx/resim.h"
#include "docx/xml.h"

namespace docx {

class Belge;

// A run of a paragraph.
class Calisma {
public:
    // Appends a text element with the text as it is (blanks at either end kept).
    void metin_ekle(const QString& metin);
    // Appends a plain line break (w:br without a type).
    void satir_sonu_ekle();
    void kalin_ayarla(bool kalin);
    // A highlight colour of WordprocessingML ("yellow"); the empty text removes it.
    void vurgu_ayarla(const QString& renk);
    // Appends the picture inline at `boyut` (EMU); the bytes are embedded as they are.
    void resim_ekle(const QByteArray& bayt, const ResimBilgisi& bilgi, Boyut boyut);

private:
    friend class Paragraf;
    Calisma(Belge* b, xml::Dugum* d) : b_(b), d_(d) {}
    xml::Dugum* ozellikler();
    Belge* b_;
    xml::Dugum* d_;
};

class Paragraf {
public:
    Calisma calisma_ekle();

private:
    friend class Belge;
    friend class Hucre;
    Paragraf(Belge* b, xml::Dugum* d) : b_(b), d_(d) {}
    Belge* b_;
    xml::Dugum* d_;
};

class Hucre {
public:
    // The cell's first paragraph (a new cell has exactly one, empty).
    Paragraf ilk_paragraf();
    // The cell's preferred width (w:tcW, type dxa), rounded to twentieths of a point.
    void genislik_ayarla(std::int64_t emu);

private:
    friend class Tablo;
    Hucre(Belge* b, xml::Dugum* d) : b_(b), d_(d) {}
    Belge* b_;
    xml::Dugum* d_;
};

class Tablo {
public:
    // A table style of the template, by name ("Table Grid"); docx::Hata when it has none.
    void stil_ayarla(const QString& ad);
    // Appends a row whose cells take the grid columns' widths.
    void satir_ekle();
    int satir_sayisi() const;
    int sutun_sayisi() const;
    Hucre hucre(int satir, int sutun);
    // The grid column's width and the width of that column's cell in every row so far.
    void sutun_genisligi_ayarla(int sutun, std::int64_t emu);

private:
    friend class Belge;
    Tablo(Belge* b, xml::Dugum* d) : b_(b), d_(d) {}
    Belge* b_;
    xml::Dugum* d_;
};

enum class Ozellik { Baslik, Konu, Yazar, SonDegistiren, Aciklama, AnahtarSozcukler, Kategori };
enum class TarihOzelligi { Olusturma, Degisme };

class Belge {
public:
    // A new document from the bytes of a template package. docx::Hata when the package
    // cannot be read or has no main document part.
    explicit Belge(const QByteArray& sablon);
    ~Belge();
    Belge(const Belge&) = delete;
    Belge& operator=(const Belge&) = delete;

    // The first section's page size and margins (EMU, stored in twentieths of a point).
    void sayfa_boyutu_ayarla(std::int64_t genislik, std::int64_t yukseklik);
    void kenar_bosluklari_ayarla(std::int64_t sol, std::int64_t sag, std::int64_t ust, std::int64_t alt);
    // The page width less the left and right margins, in twentieths of a point.
    int metin_genisligi() const;
    // `w:val` of w:lang in the styles part's w:docDefaults/w:rPrDefault/w:rPr (made when
    // missing); its other attributes stay. docx::Hata when the chain above it is missing.
    void varsayilan_dil_ayarla(const QString& dil);

    // A paragraph at the end of the body, with a paragraph style of the template by name
    // ("Title", "Heading 1", "Caption"; case does not matter) or none for the empty name.
    // docx::Hata when the template has no such style.
    Paragraf paragraf_ekle(const QString& stil = {});
    // A table at the end of the body across the text width, equal grid columns, its own
    // width automatic, every cell with its column's width and one empty paragraph.
    Tablo tablo_ekle(int satir, int sutun);

    void ozellik_ayarla(Ozellik ozellik, const QString& deger);
    // Written to the second in UTC ("2027-03-05T09:15:00Z", type dcterms:W3CDTF).
    void tarih_ayarla(TarihOzelligi ozellik, const QDateTime& zaman);
    void revizyon_ayarla(int revizyon);

    QByteArray kaydet() const;

private:
    friend class Calisma;
    friend class Paragraf;
    friend class Hucre;
    friend class Tablo;
    struct Ic;
    std::unique_ptr<Ic> ic_;
};

}  // namespace docx
