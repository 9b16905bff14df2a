// The read loop the platforms share: a file already open is read whole into a reusable
// buffer through the platform's own read call. Used only inside kr/platform/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kr::platform::ayrinti {

// Reads into `tampon` what `oku(yer, en_cok_bayt)` gives (0 at the end) and gives the length;
// `dolgu` bytes of room stay after the content. `bildirilen` is the size the file states;
// `buyuk()` throws the error of a file beyond `en_cok`. The buffer has room for a page more
// than stated, doubled whenever full, whatever room it has already: a file that keeps giving
// (a pseudo-file stating 0, a file that grew meanwhile) shows itself by reading past the
// limit, and such files take only reads of whole pages.
template <typename Tampon, typename Oku, typename Buyuk>
std::size_t tampona_doldur(Tampon& tampon, std::uint64_t bildirilen, std::uint64_t en_cok, std::size_t dolgu, Oku oku,
                           Buyuk buyuk)
{
    const std::uint64_t tavan = en_cok + 4096;
    auto sinir = static_cast<std::size_t>(std::min(bildirilen + 4096, tavan));
    if (tampon.size() < sinir + dolgu) tampon.resize(sinir + dolgu);
    std::size_t dolu = 0;
    for (;;) {
        if (dolu == sinir) {
            if (dolu > en_cok) buyuk();
            sinir = static_cast<std::size_t>(std::min<std::uint64_t>(2 * static_cast<std::uint64_t>(dolu), tavan));
            if (tampon.size() < sinir + dolgu) tampon.resize(sinir + dolgu);
            continue;
        }
        const std::size_t n = oku(tampon.data() + dolu, sinir - dolu);
        if (n == 0) break;
        dolu += n;
        // A file that gave what it stated, and less than there was room for, is at its end:
        // the usual file needs one read, not a second one that gives nothing.
        if (dolu == bildirilen && dolu < sinir) break;
    }
    if (dolu > en_cok) buyuk();
    return dolu;
}

}  // namespace kr::platform::ayrinti
