/*
 * Turns the leading bytes of an image into its kind, pixel size, resolution and natural size.
 * resim_yokla picks the format by signature and hands a bounds-checked reader to one parser, which
 * returns an Olcu, or nothing when the header cannot be read. Parsers leave a resolution at 0 when
 * none is stated; the default is filled in afterwards, because it depends on the kind. The pixel
 * bounds are checked before the EMU sizes are computed. sigdir works on finished sizes and needs
 * no image bytes.
 */
#include "docx/resim.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace docx {

namespace {

// Bounds-checked reads of big- and little-endian numbers; none past the end.
class Okuyucu {
public:
    explicit Okuyucu(const QByteArray& b) : b_(b) {}
    qsizetype boy() const { return b_.size(); }
    std::optional<std::uint32_t> u8(qsizetype i) const
    {
        if (i < 0 || i >= b_.size()) return std::nullopt;
        // The cast to an unsigned byte matters where char is signed: 0xFF would otherwise widen to
        // 0xFFFFFFFF instead of 255.
        return static_cast<std::uint8_t>(b_[i]);
    }
    std::optional<std::uint32_t> u16(qsizetype i, bool buyuk_uc) const
    {
        const auto a = u8(i), b = u8(i + 1);
        if (!a || !b) return std::nullopt;
        // The bytes 01 02 give 258 in big-endian order and 513 in little-endian order.
        return buyuk_uc ? (*a << 8 | *b) : (*b << 8 | *a);
    }
    std::optional<std::uint32_t> u32(qsizetype i, bool buyuk_uc) const
    {
        const auto a = u16(i, buyuk_uc), b = u16(i + 2, buyuk_uc);
        if (!a || !b) return std::nullopt;
        return buyuk_uc ? (*a << 16 | *b) : (*b << 16 | *a);
    }
    // The length comes from strlen, so a pattern cannot contain a zero byte. A pattern that would
    // run past the end compares as false.
    bool esit(qsizetype i, const char* s) const
    {
        const auto n = static_cast<qsizetype>(std::strlen(s));
        return i >= 0 && i + n <= b_.size() && std::memcmp(b_.constData() + i, s, static_cast<std::size_t>(n)) == 0;
    }

private:
    // A reference, not a copy: the byte array has to outlive the reader, as the parameter of
    // resim_yokla does.
    const QByteArray& b_;
};

// Dots per inch from dots per metre, to the nearest whole number.
int metreden(std::uint32_t dpm)
{
    // An inch is 0.0254 m, hence 254 / 10000, and 5000 rounds to nearest: 2835 per metre gives
    // 725090 / 10000 = 72. The product can exceed 32 bits, so it is formed in 64.
    return static_cast<int>((std::uint64_t{dpm} * 254 + 5000) / 10000);
}

struct Olcu {
    std::uint32_t g = 0, y = 0;
    int dpi_g = 0, dpi_y = 0;  // 0: not stated
};

// Walks the chunks that follow the 8-byte signature: length, type, data, checksum. Needs an IHDR;
// a pHYs is optional.
std::optional<Olcu> png(const Okuyucu& o)
{
    Olcu s;
    bool ihdr = false;
    qsizetype i = 8;
    while (i + 8 <= o.boy()) {
        const auto uzunluk = o.u32(i, true);
        // PNG limits a chunk length to 2^31 - 1; anything larger means the walk is not reading a
        // real chunk.
        if (!uzunluk || *uzunluk > 0x7fffffffu) return std::nullopt;
        const qsizetype veri = i + 8;
        if (o.esit(i + 4, "IHDR")) {
            const auto g = o.u32(veri, true), y = o.u32(veri + 4, true);
            if (!g || !y) return std::nullopt;
            s.g = *g;
            s.y = *y;
            ihdr = true;
        } else if (o.esit(i + 4, "pHYs")) {
            const auto x = o.u32(veri, true), y = o.u32(veri + 4, true), birim = o.u8(veri + 8);
            if (!x || !y || !birim) return std::nullopt;
            // With any other unit the two numbers give just an aspect ratio, so the resolution
            // stays at 0.
            if (*birim == 1) {
                s.dpi_g = metreden(*x);
                s.dpi_y = metreden(*y);
            }
        } else if (o.esit(i + 4, "IDAT") || o.esit(i + 4, "IEND")) {
            break;  // the resolution chunk comes before the image data
        }
        // The 4 skips the checksum: an IHDR at 8 with 13 bytes of data starting at 16 puts the
        // next chunk at 33.
        i = veri + static_cast<qsizetype>(*uzunluk) + 4;
    }
    if (!ihdr) return std::nullopt;
    return s;
}

// TIFF resolution tags (IFD0), used by TIFF files and inside the Exif segment of a JPEG.
// `t` is the offset of the TIFF header.
std::optional<Olcu> tiff_ifd(const Okuyucu& o, qsizetype t, bool boyut_gerek)
{
    // The first two bytes set the byte order of every later number in the block.
    const bool bu = o.esit(t, "MM");
    if (!bu && !o.esit(t, "II")) return std::nullopt;
    const auto kirk_iki = o.u16(t + 2, bu);
    const auto ifd = o.u32(t + 4, bu);
    if (!kirk_iki || *kirk_iki != 42 || !ifd) return std::nullopt;
    // TIFF offsets count from the TIFF header, not from the start of the file, so t is added here
    // and for the rationals below.
    const qsizetype bas = t + static_cast<qsizetype>(*ifd);
    const auto sayi = o.u16(bas, bu);
    if (!sayi) return std::nullopt;
    Olcu s;
    std::optional<std::uint32_t> g, y;
    // Rationals as (numerator, denominator); a denominator of 0 where none was read (a plain
    // pair, not an optional one, which gcc's optimiser takes for uninitialised).
    std::pair<std::uint32_t, std::uint32_t> xr{0, 0}, yr{0, 0};
    std::uint32_t birim = 2;  // inches unless stated otherwise
    for (std::uint32_t k = 0; k < *sayi; ++k) {
        // Entries are 12 bytes each after a 2-byte count: tag at 0, type at 2, value or offset at
        // 8. With bas = 8, entry 1 starts at 22.
        const qsizetype e = bas + 2 + static_cast<qsizetype>(k) * 12;
        const auto etiket = o.u16(e, bu), tur = o.u16(e + 2, bu);
        if (!etiket || !tur) return std::nullopt;
        auto kisa_ya_da_uzun = [&]() -> std::optional<std::uint32_t> {
            // A 16-bit value fills the first two bytes of the 4-byte field. Read as 32 bits in
            // big-endian order, 300 would come out as 300 * 65536.
            if (*tur == 3) return o.u16(e + 8, bu);
            if (*tur == 4) return o.u32(e + 8, bu);
            return std::nullopt;
        };
        auto oran = [&]() -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
            if (*tur != 5) return std::nullopt;
            // A rational takes eight bytes and does not fit the field, which therefore holds an
            // offset to it.
            const auto yer = o.u32(e + 8, bu);
            if (!yer) return std::nullopt;
            const auto pay = o.u32(t + static_cast<qsizetype>(*yer), bu);
            const auto payda = o.u32(t + static_cast<qsizetype>(*yer) + 4, bu);
            if (!pay || !payda) return std::nullopt;
            return std::pair{*pay, *payda};
        };
        switch (*etiket) {
            case 256:
                g = kisa_ya_da_uzun();
                break;
            case 257:
                y = kisa_ya_da_uzun();
                break;
            case 282:
                xr = oran().value_or(std::pair{0u, 0u});
                break;
            case 283:
                yr = oran().value_or(std::pair{0u, 0u});
                break;
            case 296:
                if (auto b = kisa_ya_da_uzun()) birim = *b;
                break;
            default:
                break;
        }
    }
    // A TIFF file must state its pixel size here. For Exif data the caller passes false, since the
    // JPEG frame header supplies the size.
    if (boyut_gerek) {
        if (!g || !y) return std::nullopt;
        s.g = *g;
        s.y = *y;
    }
    // Converted after the loop because the unit entry may follow the resolutions it applies to.
    // 300/1 per inch gives 601 / 2 = 300; 118/1 per centimetre gives 30022 / 100 = 300. A zero
    // denominator or another unit yields 0, not stated.
    auto dpi = [&](const std::pair<std::uint32_t, std::uint32_t>& r) {
        if (r.second == 0) return 0;
        if (birim == 2)
            return static_cast<int>((std::uint64_t{r.first} * 2 + r.second) / (std::uint64_t{r.second} * 2));
        if (birim == 3)
            return static_cast<int>((std::uint64_t{r.first} * 254 + std::uint64_t{r.second} * 50) /
                                    (std::uint64_t{r.second} * 100));
        return 0;
    };
    s.dpi_g = dpi(xr);
    s.dpi_y = dpi(yr);
    return s;
}

// Steps from marker to marker, collecting a resolution on the way, and stops at the frame header
// with the pixel size. Reaching the scan or the end of the image first means failure.
std::optional<Olcu> jpeg(const Okuyucu& o)
{
    if (!o.esit(0, "\xFF\xD8")) return std::nullopt;
    Olcu s;
    bool boyut = false;
    qsizetype i = 2;
    while (i + 4 <= o.boy()) {
        // The loop condition guarantees four readable bytes at i, so these two reads can be
        // dereferenced untested.
        if (*o.u8(i) != 0xFF) return std::nullopt;
        const std::uint32_t isaret = *o.u8(i + 1);
        if (isaret == 0xFF) {  // fill byte
            // Advances by one byte, not two, so that the last 0xFF of a run still introduces the
            // marker.
            ++i;
            continue;
        }
        // These markers stand alone. Reading a length after one would take unrelated bytes for it
        // and lose the marker sequence.
        if (isaret == 0xD8 || (isaret >= 0xD0 && isaret <= 0xD7) || isaret == 0x01) {
            i += 2;
            continue;
        }
        if (isaret == 0xD9 || isaret == 0xDA) break;  // end of image, start of scan
        const auto uzunluk = o.u16(i + 2, true);
        // The length counts its own two bytes, so a smaller value is not a length.
        if (!uzunluk || *uzunluk < 2) return std::nullopt;
        const qsizetype veri = i + 4;
        if (isaret == 0xE0 && o.esit(veri, "JFIF")) {
            // Offsets within the segment data: the identifier with its closing zero takes 0 to 4,
            // the version 5 and 6, then come the unit and both densities.
            const auto birim = o.u8(veri + 7), x = o.u16(veri + 8, true), y = o.u16(veri + 10, true);
            if (!birim || !x || !y) return std::nullopt;
            if (*birim == 1) {
                s.dpi_g = static_cast<int>(*x);
                s.dpi_y = static_cast<int>(*y);
            } else if (*birim == 2) {
                // Dots per centimetre, rounded to nearest: 118 gives (29972 + 50) / 100 = 300.
                s.dpi_g = static_cast<int>((*x * 254 + 50) / 100);
                s.dpi_y = static_cast<int>((*y * 254 + 50) / 100);
            }
        } else if (isaret == 0xE1 && o.esit(veri, "Exif") && s.dpi_g == 0 && s.dpi_y == 0) {
            // The TIFF header follows "Exif" and two more bytes, hence 6. This branch runs only
            // while no resolution is known, so one stated by JFIF wins. An unreadable Exif block
            // leaves the resolution at 0 without failing the image.
            if (auto exif = tiff_ifd(o, veri + 6, false)) {
                s.dpi_g = exif->dpi_g;
                s.dpi_y = exif->dpi_y;
            }
        } else if (isaret >= 0xC0 && isaret <= 0xCF && isaret != 0xC4 && isaret != 0xC8 && isaret != 0xCC) {
            // The excluded codes in the range are not frame headers. A precision byte comes first,
            // then the height before the width.
            const auto y = o.u16(veri + 1, true), g = o.u16(veri + 3, true);
            if (!y || !g) return std::nullopt;
            s.g = *g;
            s.y = *y;
            boyut = true;
            break;
        }
        // Takes off the two length bytes already passed: a segment at 2 with length 16 has its
        // data at 6 and the next marker at 20.
        i = veri + static_cast<qsizetype>(*uzunluk) - 2;
    }
    if (!boyut) return std::nullopt;
    return s;
}

std::optional<Olcu> bmp(const Okuyucu& o)
{
    // The info header follows a 14-byte file header; its first field is its own size and decides
    // the layout.
    const auto baslik = o.u32(14, false);
    if (!baslik) return std::nullopt;
    Olcu s;
    if (*baslik == 12) {  // the old OS/2 header: 16-bit sizes, no resolution
        const auto g = o.u16(18, false), y = o.u16(20, false);
        if (!g || !y) return std::nullopt;
        s.g = *g;
        s.y = *y;
        return s;
    }
    // 40 bytes is the shortest header accepted here that contains the resolution fields at 38 and
    // 42.
    if (*baslik < 40) return std::nullopt;
    const auto g = o.u32(18, false), y = o.u32(22, false), x_dpm = o.u32(38, false), y_dpm = o.u32(42, false);
    if (!g || !y || !x_dpm || !y_dpm) return std::nullopt;
    const auto gi = static_cast<std::int32_t>(*g), yi = static_cast<std::int32_t>(*y);
    // A negative height marks a top-down bitmap.
    if (gi <= 0 || yi == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    s.g = static_cast<std::uint32_t>(gi);
    // The 32-bit minimum was refused above because its negation does not fit: -200 becomes 200.
    s.y = static_cast<std::uint32_t>(yi < 0 ? -yi : yi);
    // A resolution beyond any screen or printer reads as not stated.
    if (static_cast<std::int32_t>(*x_dpm) > 0) s.dpi_g = metreden(*x_dpm);
    if (static_cast<std::int32_t>(*y_dpm) > 0) s.dpi_y = metreden(*y_dpm);
    return s;
}

// Both sizes follow the six-byte signature directly. No resolution is read, so the caller's
// default applies.
std::optional<Olcu> gif(const Okuyucu& o)
{
    const auto g = o.u16(6, false), y = o.u16(8, false);
    if (!g || !y) return std::nullopt;
    Olcu s;
    s.g = *g;
    s.y = *y;
    return s;
}

}  // namespace

QString ResimBilgisi::uzanti() const
{
    switch (tur) {
        case ResimTuru::Png:
            return QStringLiteral("png");
        case ResimTuru::Jpeg:
            return QStringLiteral("jpg");
        case ResimTuru::Gif:
            return QStringLiteral("gif");
        case ResimTuru::Tiff:
            return QStringLiteral("tiff");
        case ResimTuru::Bmp:
            return QStringLiteral("bmp");
    }
    return {};
}

QString ResimBilgisi::icerik_turu() const
{
    switch (tur) {
        case ResimTuru::Png:
            return QStringLiteral("image/png");
        case ResimTuru::Jpeg:
            return QStringLiteral("image/jpeg");
        case ResimTuru::Gif:
            return QStringLiteral("image/gif");
        case ResimTuru::Tiff:
            return QStringLiteral("image/tiff");
        case ResimTuru::Bmp:
            return QStringLiteral("image/bmp");
    }
    return {};
}

std::optional<ResimBilgisi> resim_yokla(const QByteArray& bayt)
{
    const Okuyucu o(bayt);
    ResimBilgisi b;
    std::optional<Olcu> olcu;
    int varsayilan = 72;
    if (o.esit(0, "\x89PNG\r\n\x1A\n")) {
        b.tur = ResimTuru::Png;
        olcu = png(o);
    } else if (o.esit(6, "JFIF") || o.esit(6, "Exif")) {
        // Offset 6 lies behind the start marker, the first segment's marker and its length, two
        // bytes each. jpeg checks the start marker itself.
        b.tur = ResimTuru::Jpeg;
        olcu = jpeg(o);
    } else if (o.esit(0, "GIF87a") || o.esit(0, "GIF89a")) {
        b.tur = ResimTuru::Gif;
        olcu = gif(o);
    } else if ((o.esit(0, "II") && o.u16(2, false) == 42u) || (o.esit(0, "MM") && o.u16(2, true) == 42u)) {
        b.tur = ResimTuru::Tiff;
        olcu = tiff_ifd(o, 0, true);
    } else if (o.esit(0, "BM")) {
        b.tur = ResimTuru::Bmp;
        olcu = bmp(o);
        varsayilan = 96;
    }
    // Bytes matching no signature also end here, with olcu empty and b.tur never set. Past this
    // point both sizes fit an int and their EMU products stay below 2^40.
    if (!olcu || olcu->g == 0 || olcu->y == 0 || olcu->g > EN_BUYUK_PIKSEL || olcu->y > EN_BUYUK_PIKSEL)
        return std::nullopt;
    b.piksel_genislik = static_cast<int>(olcu->g);
    b.piksel_yukseklik = static_cast<int>(olcu->y);
    // Each axis falls back on its own, so one stated resolution is kept even if the other is
    // missing.
    b.dpi_yatay = olcu->dpi_g > 0 ? olcu->dpi_g : varsayilan;
    b.dpi_dikey = olcu->dpi_y > 0 ? olcu->dpi_y : varsayilan;
    // 640 pixels at 72 dpi give 640 * 914400 / 72 = 8128000 EMU.
    b.genislik = std::int64_t{b.piksel_genislik} * EMU_INC / b.dpi_yatay;
    b.yukseklik = std::int64_t{b.piksel_yukseklik} * EMU_INC / b.dpi_dikey;
    // Truncation can reach 0 when the resolution is huge: one pixel at 1000000 dpi.
    if (b.genislik == 0 || b.yukseklik == 0) return std::nullopt;
    return b;
}

// A size of 2000 x 1000 in a box of 1000 x 400 becomes 1000 x 500 by width, then 800 x 400 by
// height.
Boyut sigdir(Boyut b, std::int64_t en_genis, std::int64_t en_yuksek)
{
    // Sizes stay below 2^40 EMU (pixel bound times EMU per inch), limits below 2^23:
    // the products fit in 64 bits.
    if (b.genislik > en_genis) {
        // A sliver never shrinks to nothing: a drawing needs an extent.
        b.yukseklik = std::max<std::int64_t>(1, b.yukseklik * en_genis / b.genislik);
        // Assigned last, because the height above is scaled by the old width.
        b.genislik = en_genis;
    }
    if (b.yukseklik > en_yuksek && b.yukseklik > 0) {
        b.genislik = std::max<std::int64_t>(1, b.genislik * en_yuksek / b.yukseklik);
        b.yukseklik = en_yuksek;
    }
    return b;
}

}  // namespace docx
