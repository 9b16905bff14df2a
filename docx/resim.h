// Picture headers: the kind of an image file from its first bytes (never from its name)
// and its natural size in EMU from the pixel size and the resolution its header states,
// all in integer arithmetic; and the fitting of a size into a box.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace docx {

inline constexpr std::int64_t EMU_INC = 914400;
inline constexpr std::int64_t EMU_CM = 360000;
inline constexpr std::int64_t EMU_TWIP = 635;

// The nearest whole twentieth of a point of a non-negative length in EMU.
constexpr int twip(std::int64_t emu)
{
    return static_cast<int>((emu + EMU_TWIP / 2) / EMU_TWIP);
}

enum class ResimTuru { Png, Jpeg, Gif, Tiff, Bmp };

struct ResimBilgisi {
    ResimTuru tur;
    int piksel_genislik = 0;
    int piksel_yukseklik = 0;
    int dpi_yatay = 0;  // as stated, or the kind's default where the header states none
    int dpi_dikey = 0;
    std::int64_t genislik = 0;  // natural size in EMU
    std::int64_t yukseklik = 0;

    QString uzanti() const;       // "png", "jpg", "gif", "tiff", "bmp"
    QString icerik_turu() const;  // "image/png", ...
};

// Larger pixel sizes are taken for a damaged header: they would overflow the sizing.
inline constexpr int EN_BUYUK_PIKSEL = 1 << 20;

// The kind and natural size of an image, or none for a kind that cannot be placed (WebP,
// a JPEG whose first segment is neither JFIF nor Exif, anything else) or a damaged header.
// Natural size: pixels * 914400 / dots per inch, truncated; 72 dpi where the header
// states none (or states 0), 96 for BMP.
std::optional<ResimBilgisi> resim_yokla(const QByteArray& bayt);

struct Boyut {
    std::int64_t genislik;
    std::int64_t yukseklik;
    bool operator==(const Boyut&) const = default;
};

// Shrinks a size, keeping its proportions, so that it is no wider than `en_genis` and no
// higher than `en_yuksek`: first the width (when strictly greater), then the height of
// the result; each step truncates to whole units. A size inside the box stays as it is.
Boyut sigdir(Boyut boyut, std::int64_t en_genis, std::int64_t en_yuksek);

}  // namespace docx
