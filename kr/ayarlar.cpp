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

// The values of writes handed to another thread that have not ended yet, with how many of
// each wait: the newest is the one `al` gives.
struct Bekleyenler {
    std::mutex m;
    std::map<QString, std::pair<json::Deger, int>> degerler;
};

Bekleyenler& bekleyenler()
{
    static Bekleyenler b;
    return b;
}

}  // namespace

QString kilit_yolu()
{
    return yol() + QStringLiteral(".lock");
}

void klasoru_hazirla()
{
    // A bare file name has no folder to create: it lies in the working folder.
    const QString ust = QFileInfo(yol()).path();
    if (!ust.isEmpty() && ust != QLatin1String(".")) dosya::klasor_olustur(ust);
}

void kilitliyken_koy(const QString& anahtar, const json::Deger& deger)
{
    json::Deger ayarlar = oku();
    ayarlar[json::u8(anahtar)] = deger;
    json::yaz(yol(), ayarlar, true);
}

Bekleyen::Bekleyen(const QString& anahtar, const json::Deger& deger) : _anahtar(anahtar)
{
    Bekleyenler& b = bekleyenler();
    const std::lock_guard<std::mutex> g(b.m);
    auto& [deger_, sayi] = b.degerler[anahtar];
    deger_ = deger;
    ++sayi;
}

Bekleyen::~Bekleyen()
{
    // The newest value waits on for the writes still to come; the last one's end takes it.
    Bekleyenler& b = bekleyenler();
    const std::lock_guard<std::mutex> g(b.m);
    if (const auto it = b.degerler.find(_anahtar); it != b.degerler.end() && --it->second.second == 0)
        b.degerler.erase(it);
}

json::Deger al(const QString& anahtar, const json::Deger& varsayilan)
{
    {
        Bekleyenler& b = bekleyenler();
        const std::lock_guard<std::mutex> g(b.m);
        if (const auto it = b.degerler.find(anahtar); it != b.degerler.end()) return it->second.first;
    }
    const json::Deger ayarlar = oku();
    const auto it = ayarlar.find(json::u8(anahtar));
    return it == ayarlar.end() ? varsayilan : *it;
}

void koy(const QString& anahtar, const json::Deger& deger)
{
    klasoru_hazirla();
    // From the read to the replace no other instance of the program writes: none of its
    // members is lost between two read-modify-write cycles. The lock lies on a file of its
    // own, so that a waiting writer never holds the file being replaced. Under it no other
    // writer is mid-write: the temporary files of killed writes go at once.
    const kilit::Kilit kilit(kilit_yolu(), KILIT_BEKLEME);
    kilitliyken_koy(anahtar, deger);
}

}  // namespace kr::ayarlar
