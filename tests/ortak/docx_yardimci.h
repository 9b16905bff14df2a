// Helpers for the tests of the .docx facility and the draft writer: small image files
// made in code, a structural check of a saved package, and LibreOffice conversion.
// Header-only, so that every test executable that needs them includes them.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

#include <memory>
#include <optional>

#include "docx/paket.h"
#include "docx/xml.h"

namespace sinama {

namespace ayrinti {

inline quint32 crc32(const QByteArray& b)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void be32(QByteArray& b, quint32 v)
{
    char t[4];
    qToBigEndian(v, t);
    b.append(t, 4);
}

inline void le16(QByteArray& b, quint16 v)
{
    char t[2];
    qToLittleEndian(v, t);
    b.append(t, 2);
}

inline void le32(QByteArray& b, quint32 v)
{
    char t[4];
    qToLittleEndian(v, t);
    b.append(t, 4);
}

inline void be16(QByteArray& b, quint16 v)
{
    char t[2];
    qToBigEndian(v, t);
    b.append(t, 2);
}

// A baseline frame header of three components stating the size, then the end marker.
inline void jpeg_cercevesi(QByteArray& b, quint16 genislik, quint16 yukseklik)
{
    b.append("\xFF\xC0", 2);
    be16(b, 17);
    b.append('\x08');
    be16(b, yukseklik);
    be16(b, genislik);
    b.append(QByteArray(10, '\0'));
    b.append("\xFF\xD9", 2);
}

inline void png_parcasi(QByteArray& b, const char* tur, const QByteArray& veri)
{
    be32(b, static_cast<quint32>(veri.size()));
    const QByteArray govde = QByteArray(tur) + veri;
    b.append(govde);
    be32(b, crc32(govde));
}

// A little-endian TIFF structure at the start of `b`: IFD0 with the given entries
// (tag, type, value) and two rationals for the resolution.
inline QByteArray tiff(quint32 g, quint32 y, quint32 cozunurluk, quint16 birim, bool boyutlu)
{
    QByteArray b("II");
    le16(b, 42);
    le32(b, 8);
    const quint16 sayi = boyutlu ? 5 : 3;
    le16(b, sayi);
    const quint32 oranlar = 8 + 2 + sayi * 12 + 4;
    auto giris = [&](quint16 etiket, quint16 tur, quint32 deger) {
        le16(b, etiket);
        le16(b, tur);
        le32(b, 1);
        le32(b, deger);
    };
    if (boyutlu) {
        giris(256, 4, g);
        giris(257, 4, y);
    }
    giris(282, 5, oranlar);
    giris(283, 5, oranlar + 8);
    giris(296, 3, birim);
    le32(b, 0);
    le32(b, cozunurluk);
    le32(b, 1);
    le32(b, cozunurluk);
    le32(b, 1);
    return b;
}

}  // namespace ayrinti

using namespace ayrinti;

// A real image of the given kind ("PNG", "JPG", "BMP", "TIFF", "WEBP") stating `dpi`.
inline QByteArray resim(const char* bicim, int genislik, int yukseklik, int dpi = 72)
{
    QImage img(genislik, yukseklik, QImage::Format_RGB32);
    img.fill(QColor(70, 130, 180));
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QByteArray b;
    QBuffer tampon(&b);
    tampon.open(QIODevice::WriteOnly);
    if (!img.save(&tampon, bicim)) return {};
    return b;
}

// A PNG header alone (IHDR, and pHYs in dots per metre when `dpm` is given).
inline QByteArray png_basligi(quint32 genislik, quint32 yukseklik, std::optional<quint32> dpm = std::nullopt)
{
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    be32(ihdr, genislik);
    be32(ihdr, yukseklik);
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    png_parcasi(b, "IHDR", ihdr);
    if (dpm) {
        QByteArray phys;
        be32(phys, *dpm);
        be32(phys, *dpm);
        phys.append('\x01');
        png_parcasi(b, "pHYs", phys);
    }
    png_parcasi(b, "IEND", {});
    return b;
}

// A JPEG header alone whose first segment is an Exif one stating `dpi` (inches), then a
// frame header.
inline QByteArray exif_jpeg_basligi(quint16 genislik, quint16 yukseklik, quint32 dpi)
{
    const QByteArray t = tiff(0, 0, dpi, 2, false);
    QByteArray b("\xFF\xD8\xFF\xE1", 4);
    be16(b, static_cast<quint16>(2 + 6 + t.size()));
    b.append("Exif\0\0", 6);
    b.append(t);
    ayrinti::jpeg_cercevesi(b, genislik, yukseklik);
    return b;
}

// A TIFF header alone with width, height and resolution in dots per `birim` (2 inch, 3 cm).
inline QByteArray tiff_basligi(quint32 genislik, quint32 yukseklik, quint32 cozunurluk, quint16 birim)
{
    return tiff(genislik, yukseklik, cozunurluk, birim, true);
}

// A complete 1x1 GIF whose logical screen states the given size.
inline QByteArray gif(quint16 genislik, quint16 yukseklik)
{
    QByteArray b("GIF89a");
    le16(b, genislik);
    le16(b, yukseklik);
    b.append("\x80\x00\x00", 3);                               // global colour table of two entries
    b.append("\x46\x82\xB4\xFF\xFF\xFF", 6);                   // the colours
    b.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // one 1x1 image
    b.append("\x02\x02\x44\x01\x00\x3B", 6);                   // its data and the trailer
    return b;
}

// Faults that make Word offer a repair: a part that is not well-formed XML, a part
// without a content type, a relationship whose target part is missing, an id used twice.
// Empty when none.
inline QStringList paket_kusurlari(const QByteArray& docx_bayt)
{
    using docx::xml::Dugum;
    QStringList kusurlar;
    const docx::Paket p = docx::Paket::ac(docx_bayt);
    const QStringList adlar = p.adlar();
    if (adlar.value(0) != QLatin1String("[Content_Types].xml"))
        kusurlar << QStringLiteral("[Content_Types].xml ilk değil");
    std::unique_ptr<Dugum> turler;
    try {
        turler = docx::xml::coz(p.parca(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what())};
    }
    QSet<QString> uzantilar, ustune;
    for (const Dugum* d : turler->cocuklari(docx::xml::CT, QStringLiteral("Default")))
        uzantilar.insert(d->oznitelik({}, QStringLiteral("Extension")).value_or(QString()).toLower());
    for (const Dugum* d : turler->cocuklari(docx::xml::CT, QStringLiteral("Override")))
        ustune.insert(d->oznitelik({}, QStringLiteral("PartName")).value_or(QString()));
    for (const auto& o : ustune)
        if (!p.var(o.mid(1))) kusurlar << QStringLiteral("olmayan parçaya içerik türü: ") + o;
    QSet<QString> cizimler;
    for (const QString& ad : adlar) {
        if (ad == QLatin1String("[Content_Types].xml")) continue;
        if (!ustune.contains(QLatin1Char('/') + ad) && !uzantilar.contains(QFileInfo(ad).suffix().toLower()))
            kusurlar << QStringLiteral("içerik türü yok: ") + ad;
        const QString uzanti = QFileInfo(ad).suffix().toLower();
        if (uzanti != QLatin1String("xml") && uzanti != QLatin1String("rels")) continue;
        std::unique_ptr<Dugum> kok;
        try {
            kok = docx::xml::coz(p.parca(ad), ad);
        } catch (const std::exception& e) {
            kusurlar << QString::fromUtf8(e.what());
            continue;
        }
        if (uzanti == QLatin1String("rels")) {
            // "word/_rels/document.xml.rels" belongs to "word/document.xml".
            QString kaynak = ad;
            kaynak.remove(QStringLiteral("_rels/"));
            kaynak.chop(5);
            if (ad == QLatin1String("_rels/.rels")) kaynak.clear();
            QSet<QString> kimlikler;
            for (const Dugum* r : kok->cocuklari(docx::xml::PR, QStringLiteral("Relationship"))) {
                const QString id = r->oznitelik({}, QStringLiteral("Id")).value_or(QString());
                if (kimlikler.contains(id)) kusurlar << QStringLiteral("ilişki kimliği iki kez: ") + id;
                kimlikler.insert(id);
                if (r->oznitelik({}, QStringLiteral("TargetMode")) == QStringLiteral("External")) continue;
                const QString hedef =
                    docx::Paket::hedef_coz(kaynak, r->oznitelik({}, QStringLiteral("Target")).value_or(QString()));
                if (!p.var(hedef)) kusurlar << QStringLiteral("ilişki hedefi yok: ") + hedef;
            }
        }
        for (const Dugum* d : kok->torunlar(docx::xml::WP, QStringLiteral("docPr"))) {
            const QString id = d->oznitelik({}, QStringLiteral("id")).value_or(QString());
            if (cizimler.contains(id)) kusurlar << QStringLiteral("çizim kimliği iki kez: ") + id;
            cizimler.insert(id);
        }
    }
    return kusurlar;
}

// The path of soffice, or empty when LibreOffice is not installed.
inline QString soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts the documents to PDF with LibreOffice into `hedef` (one run for all of them);
// returns the PDFs that came out, in input order (missing ones left out).
inline QStringList pdfe_cevir(const QStringList& belgeler, const QString& hedef)
{
    // A profile of its own, so that parallel runs and a user's open LibreOffice never meet.
    const QString profil = QDir(hedef).filePath(QStringLiteral("lo_profil"));
    QProcess p;
    QStringList argumanlar = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                              QStringLiteral("--headless"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"),
                              QStringLiteral("pdf"),
                              QStringLiteral("--outdir"),
                              hedef};
    argumanlar += belgeler;
    // A fresh profile's first start can end before it converts (it restarts itself once the
    // profile is made, and on a machine where LibreOffice never ran it builds its caches
    // first): the same call once more then finds the profile made.
    QStringList pdfler;
    for (int deneme = 0; deneme < 3 && pdfler.size() < belgeler.size(); ++deneme) {
        p.start(soffice(), argumanlar);
        p.waitForFinished(240000);
        pdfler.clear();
        for (const QString& b : belgeler) {
            const QString pdf = QDir(hedef).filePath(QFileInfo(b).completeBaseName() + QStringLiteral(".pdf"));
            if (QFileInfo(pdf).isFile() && QFileInfo(pdf).size() > 0) pdfler << pdf;
        }
        if (pdfler.size() < belgeler.size())
            qWarning("soffice %d. deneme: %d/%d PDF, çıkış %d: %s", deneme + 1, int(pdfler.size()),
                     int(belgeler.size()), p.exitCode(), p.readAllStandardError().constData());
    }
    return pdfler;
}

// The text of a PDF (pdftotext), empty when it cannot be read.
inline QString pdf_metni(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace sinama
