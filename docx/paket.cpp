/*
 * Keeps a package in memory as an ordered list of part names and bytes, and uses libzip to fill it
 * from a zip and to pack it into a new one. Lookups and replacements search that list linearly and
 * compare names exactly. The two name helpers at the end leave the list alone and only compute
 * paths: where a part's relationships are stored and which part a target means. Failures reported
 * by libzip become docx::Hata, after the handles held at that point are released.
 */
#include "docx/paket.h"

#include <zip.h>

#include <memory>

#include "docx/hata.h"

namespace docx {

namespace {

// Limits for reading a package, so that a damaged or hostile zip cannot exhaust memory.
constexpr zip_uint64_t EN_COK_PARCA = 10000;
// 2 GiB, compared with the sum of the unpacked sizes the entries declare, before memory for an
// entry is allocated.
constexpr zip_uint64_t EN_BUYUK_TOPLAM = zip_uint64_t{1} << 31;

const QString ICERIK_TURLERI = QStringLiteral("[Content_Types].xml");

// Copies the text, which belongs to the error object, so it has to be called before
// zip_error_fini.
QString zip_mesaji(zip_error_t* e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}

// Discards instead of closing, as an archive opened for reading has nothing to write back. It also
// runs when ac throws midway.
struct ZipKapat {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

Paket Paket::ac(const QByteArray& zip)
{
    zip_error_t hata;
    zip_error_init(&hata);
    // The 0 leaves ownership of the buffer with the caller. libzip reads straight from `zip`,
    // which is fine because the archive is gone when ac returns.
    zip_source_t* kaynak = zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &hata);
    if (!kaynak) {
        const QString m = zip_mesaji(&hata);
        zip_error_fini(&hata);
        throw Hata(QStringLiteral("Paket açılamadı: ") + m);
    }
    std::unique_ptr<zip_t, ZipKapat> z(zip_open_from_source(kaynak, ZIP_RDONLY, &hata));
    if (!z) {
        // A successful open hands the source to the archive; after a failed one it is still ours
        // to free.
        zip_source_free(kaynak);
        const QString m = zip_mesaji(&hata);
        zip_error_fini(&hata);
        throw Hata(QStringLiteral("Paket açılamadı: ") + m);
    }
    zip_error_fini(&hata);

    const zip_int64_t sayi = zip_get_num_entries(z.get(), 0);
    if (sayi < 0 || static_cast<zip_uint64_t>(sayi) > EN_COK_PARCA)
        throw Hata(QStringLiteral("Paketin parça sayısı okunamadı"));
    Paket p;
    zip_uint64_t toplam = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(sayi); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Name and size mean something only when their bits in `valid` are set.
        if (zip_stat_index(z.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw Hata(QStringLiteral("Paket parçası okunamadı"));
        const QString ad = QString::fromUtf8(st.name);
        if (ad.endsWith(QLatin1Char('/'))) continue;  // a folder entry is no part
        toplam += st.size;
        // The single size is tested too because the sum can wrap around: with 10 bytes so far, a
        // declared size of 2^64 - 1 makes the total 9, which would pass the second test alone.
        if (st.size > EN_BUYUK_TOPLAM || toplam > EN_BUYUK_TOPLAM) throw Hata(QStringLiteral("Paket çok büyük"));
        zip_file_t* f = zip_fopen_index(z.get(), i, 0);
        if (!f) throw Hata(QStringLiteral("Paket parçası açılamadı: ") + ad);
        QByteArray bayt(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t okunan = zip_fread(f, bayt.data(), st.size);
        zip_fclose(f);
        // The bytes start uninitialised, so a short read must not get through. An empty part reads
        // 0 of 0 bytes and is accepted.
        if (okunan < 0 || static_cast<zip_uint64_t>(okunan) != st.size)
            throw Hata(QStringLiteral("Paket parçası okunamadı: ") + ad);
        // Entries with the same name end as one part, with the later bytes at the earlier
        // position.
        p.koy(ad, bayt);
    }
    return p;
}

bool Paket::var(const QString& ad) const
{
    for (const auto& [a, b] : parcalar_)
        if (a == ad) return true;
    return false;
}

// Throws for an unknown name, so ask var first when a part is optional.
QByteArray Paket::parca(const QString& ad) const
{
    for (const auto& [a, b] : parcalar_)
        if (a == ad) return b;
    throw Hata(QStringLiteral("Pakette parça yok: ") + ad);
}

void Paket::koy(const QString& ad, const QByteArray& bayt)
{
    for (auto& [a, b] : parcalar_)
        if (a == ad) {
            b = bayt;
            return;
        }
    parcalar_.emplace_back(ad, bayt);
}

QStringList Paket::adlar() const
{
    QStringList liste;
    for (const auto& [a, b] : parcalar_) liste.append(a);
    return liste;
}

QByteArray Paket::kaydet() const
{
    zip_error_t hata;
    zip_error_init(&hata);
    zip_source_t* hedef = zip_source_buffer_create(nullptr, 0, 0, &hata);
    if (!hedef) {
        const QString m = zip_mesaji(&hata);
        zip_error_fini(&hata);
        throw Hata(QStringLiteral("Paket yazılamadı: ") + m);
    }
    // Kept alive past zip_close, which would otherwise free it with the archive.
    zip_source_keep(hedef);
    zip_t* z = zip_open_from_source(hedef, ZIP_TRUNCATE, &hata);
    if (!z) {
        // Freed twice for two references: the one from creation, which no archive took over, and
        // the one added by zip_source_keep.
        zip_source_free(hedef);
        zip_source_free(hedef);
        const QString m = zip_mesaji(&hata);
        zip_error_fini(&hata);
        throw Hata(QStringLiteral("Paket yazılamadı: ") + m);
    }
    zip_error_fini(&hata);

    // Content types go first and the other parts follow in list order. The pointers lead into
    // parcalar_, which must not change until the archive is closed.
    std::vector<const std::pair<QString, QByteArray>*> sira;
    for (const auto& p : parcalar_)
        if (p.first == ICERIK_TURLERI) sira.push_back(&p);
    for (const auto& p : parcalar_)
        if (p.first != ICERIK_TURLERI) sira.push_back(&p);

    // Takes the message before zip_discard frees the archive it comes from, then drops the kept
    // reference to the target. It does not return: it throws on every call.
    auto vazgec = [&](const QString& neden) {
        const QString m = neden + QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        zip_source_free(hedef);
        throw Hata(QStringLiteral("Paket yazılamadı: ") + m);
    };
    for (const auto* p : sira) {
        // The part bytes live in parcalar_ until zip_close has read them.
        zip_source_t* s = zip_source_buffer(z, p->second.constData(), static_cast<zip_uint64_t>(p->second.size()), 0);
        if (!s) vazgec(p->first + QStringLiteral(": "));
        const QByteArray ad = p->first.toUtf8();
        if (zip_file_add(z, ad.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the source only once the add has succeeded.
            zip_source_free(s);
            vazgec(p->first + QStringLiteral(": "));
        }
    }
    // After a failed close the archive is still open, so vazgec can read its error and discard it.
    if (zip_close(z) != 0) vazgec(QString());

    QByteArray sonuc;
    if (zip_source_open(hedef) != 0) {
        zip_source_free(hedef);
        throw Hata(QStringLiteral("Paket yazılamadı"));
    }
    // The size is found by seeking to the end; the position must return to the start before the
    // read.
    zip_source_seek(hedef, 0, SEEK_END);
    const zip_int64_t boy = zip_source_tell(hedef);
    zip_source_seek(hedef, 0, SEEK_SET);
    if (boy < 0) {
        zip_source_close(hedef);
        zip_source_free(hedef);
        throw Hata(QStringLiteral("Paket yazılamadı"));
    }
    sonuc.resize(static_cast<qsizetype>(boy));
    const zip_int64_t okunan = zip_source_read(hedef, sonuc.data(), static_cast<zip_uint64_t>(boy));
    zip_source_close(hedef);
    zip_source_free(hedef);
    if (okunan != boy) throw Hata(QStringLiteral("Paket yazılamadı"));
    return sonuc;
}

// A relative target starts from the source's folder, one with a leading slash from the package
// root. From "word/document.xml", "media/a.png" gives "word/media/a.png", "../docProps/core.xml"
// gives "docProps/core.xml" and "/word/styles.xml" gives "word/styles.xml".
QString Paket::hedef_coz(const QString& kaynak, const QString& hedef)
{
    QStringList parcalar;
    if (!hedef.startsWith(QLatin1Char('/'))) {
        parcalar = kaynak.split(QLatin1Char('/'));
        parcalar.removeLast();  // the source's own name; for the package ("") nothing stays
    }
    for (const QString& p : hedef.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            // Steps above the root are ignored, so the result stays inside the package.
            if (!parcalar.isEmpty()) parcalar.removeLast();
            continue;
        }
        parcalar.append(p);
    }
    // A source name with a leading slash leaves an empty first segment; without this the result
    // would start with a slash and match no stored name.
    parcalar.removeAll(QString());
    return parcalar.join(QLatin1Char('/'));
}

// "word/document.xml" gives "word/_rels/document.xml.rels", and the empty name of the package
// gives "_rels/.rels".
QString Paket::iliski_parcasi(const QString& kaynak)
{
    const qsizetype i = kaynak.lastIndexOf(QLatin1Char('/'));
    const QString klasor = i < 0 ? QString() : kaynak.left(i + 1);
    const QString ad = i < 0 ? kaynak : kaynak.mid(i + 1);
    return klasor + QStringLiteral("_rels/") + ad + QStringLiteral(".rels");
}

}  // namespace docx
