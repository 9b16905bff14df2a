#include "kr/ayarlar.h"

#include <QFileInfo>

#include <map>
#include <mutex>

#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/kr.h"

namespace kr::ayarlar {

QString yol()
{
    const QString ortam = qEnvironmentVariable("VQ_KIRESTA_AYAR");
    if (!ortam.isEmpty()) return ortam;
    return dosya::birlestir(dosya::kullanici_klasoru(), QStringLiteral("ayarlar.json"));
}

json::Deger oku()
{
    try {
        json::Deger d = json::oku(yol());
        if (d.is_object()) return d;
    } catch (const Hata&) {
        // Missing, unreadable, not UTF-8, not JSON: empty settings, file left as it is.
    }
    return json::Deger::object();
}

namespace {

// The values handed to koy_sirayla whose write has not ended yet, with how many writes of
// each wait: the newest is the one `al` gives.
struct Bekleyen {
    std::mutex m;
    std::map<QString, std::pair<json::Deger, int>> degerler;
};

Bekleyen& bekleyen()
{
    static Bekleyen b;
    return b;
}

void uyeyi_yaz(const QString& anahtar, const json::Deger& deger)
{
    const QString hedef = yol();
    json::Deger ayarlar = oku();
    ayarlar[json::u8(anahtar)] = deger;
    json::yaz(hedef, ayarlar, true);
}

void klasoru_hazirla(const QString& hedef)
{
    // A bare file name has no folder to create: it lies in the working folder.
    const QString ust = QFileInfo(hedef).path();
    if (!ust.isEmpty() && ust != QLatin1String(".")) dosya::klasor_olustur(ust);
}

}  // namespace

json::Deger al(const QString& anahtar, const json::Deger& varsayilan)
{
    {
        Bekleyen& b = bekleyen();
        const std::lock_guard<std::mutex> g(b.m);
        if (const auto it = b.degerler.find(anahtar); it != b.degerler.end()) return it->second.first;
    }
    const json::Deger ayarlar = oku();
    const auto it = ayarlar.find(json::u8(anahtar));
    return it == ayarlar.end() ? varsayilan : *it;
}

void koy(const QString& anahtar, const json::Deger& deger)
{
    const QString hedef = yol();
    klasoru_hazirla(hedef);
    // From the read to the replace no other instance of the program writes: none of its
    // members is lost between two read-modify-write cycles. The lock lies on a file of its
    // own, so that a waiting writer never holds the file being replaced. Under it no other
    // writer is mid-write: the temporary files of killed writes go at once.
    const kilit::Kilit kilit(hedef + QStringLiteral(".lock"), KILIT_BEKLEME);
    uyeyi_yaz(anahtar, deger);
}

void koy_sirayla(const QString& anahtar, const json::Deger& deger, std::function<void(const DosyaHatasi* hata)> bitti)
{
    const QString hedef = yol();
    {
        Bekleyen& b = bekleyen();
        const std::lock_guard<std::mutex> g(b.m);
        auto& [deger_, sayi] = b.degerler[anahtar];
        deger_ = deger;
        ++sayi;
    }
    // The newest value waits on for the writes still to come; the last write's end takes it.
    auto bitir = [anahtar, bitti](const DosyaHatasi* hata) {
        {
            Bekleyen& b = bekleyen();
            const std::lock_guard<std::mutex> g(b.m);
            if (const auto it = b.degerler.find(anahtar); it != b.degerler.end() && --it->second.second == 0)
                b.degerler.erase(it);
        }
        if (bitti) bitti(hata);
    };
    kilit::Is is;
    // The lock file lies in the settings' folder: made first, so that the lock is the one
    // every instance takes.
    is.hazirla = [hedef] { klasoru_hazirla(hedef); };
    is.calis = [hedef, anahtar, deger, bitir](const kilit::Kilit*) {
        try {
            uyeyi_yaz(anahtar, deger);
        } catch (const DosyaHatasi& e) {
            return bitir(&e);
        } catch (const Hata& e) {
            const DosyaHatasi h(e.mesaj());
            return bitir(&h);
        }
        bitir(nullptr);
    };
    is.olmadi = [bitir](const DosyaHatasi& e) { bitir(&e); };
    try {
        kilit::gonder(hedef + QStringLiteral(".lock"), std::move(is));
    } catch (const DosyaHatasi& e) {
        bitir(&e);
    }
}

}  // namespace kr::ayarlar
