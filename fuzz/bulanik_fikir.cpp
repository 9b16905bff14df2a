// Feeds arbitrary bytes to the JSON reader and the idea-file reader: whatever reads must
// write back in the one layout and read again to the same value, the quick reader must read
// everything as the reference reader does (the same value in the same kinds, or the same
// error), and the idea record's readers must never crash on members of an unexpected kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "kr/defter.h"
#include "kr/json.h"

namespace {

void denetle(bool kosul)
{
    if (!kosul) std::abort();
}

void fikri_oku(const kr::json::Deger& d)
{
    using kr::defter::Fikir;
    Fikir f(QStringLiteral("2026-01-01_x"), d, QStringLiteral("/defter/2026-01-01_x"));
    (void)f.baslik();
    (void)f.anlatim();
    (void)f.etiketler();
    (void)f.degisme();
    (void)f.aranan_metin();
    try {
        (void)f.asama();
    } catch (const kr::BicimHatasi&) {
    }
    for (const auto& kayit : f.eskizler()) {
        try {
            if (auto yol = f.eskiz_yolu(kayit))
                denetle(yol->startsWith(QStringLiteral("/defter/2026-01-01_x/eskizler/")));
        } catch (const kr::AnahtarHatasi&) {
        }
    }
    // What a save would write reads back to the same record, and writes the same text again.
    const kr::json::Deger nesne = kr::defter::dosya_nesnesi(f);
    std::string metin;
    try {
        metin = kr::json::metin(nesne);
    } catch (const kr::BicimHatasi&) {
        return;
    }
    const kr::json::Deger geri = kr::json::coz(metin);
    denetle(geri == nesne);
    denetle(kr::json::metin(kr::defter::dosya_nesnesi(Fikir(f.kimlik, geri, f.klasor))) == metin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boyut)
{
    const std::string_view bayt(reinterpret_cast<const char*>(veri), boyut);
    kr::json::Deger d;
    std::optional<QString> hata;
    try {
        d = kr::json::coz(bayt);
    } catch (const kr::BicimHatasi& e) {
        hata = e.mesaj();
    }
    try {
        const kr::json::Deger hizli = kr::json::hizli_coz(bayt);
        denetle(!hata && kr::json::ayni(hizli, d));
    } catch (const kr::BicimHatasi& e) {
        denetle(hata && *hata == e.mesaj());
    }
    if (hata) return 0;
    const std::string yazilan = kr::json::metin(d);
    const kr::json::Deger yeniden = kr::json::coz(yazilan);
    denetle(yeniden == d);
    denetle(kr::json::metin(yeniden) == yazilan);
    if (d.is_object()) fikri_oku(d);
    return 0;
}
