#include "kr/ayarlar.h"

#include <QFileInfo>

#include "kr/dosya.h"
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

json::Deger al(const QString& anahtar, const json::Deger& varsayilan)
{
    const json::Deger ayarlar = oku();
    const auto it = ayarlar.find(json::u8(anahtar));
    return it == ayarlar.end() ? varsayilan : *it;
}

void koy(const QString& anahtar, const json::Deger& deger)
{
    const QString hedef = yol();
    // A bare file name has no folder to create: it lies in the working folder.
    const QString ust = QFileInfo(hedef).path();
    if (!ust.isEmpty() && ust != QLatin1String(".")) dosya::klasor_olustur(ust);
    // From the read to the replace no other instance of the program writes: none of its
    // members is lost between two read-modify-write cycles. The lock lies on a file of its
    // own, so that a waiting writer never holds the file being replaced. Under it no other
    // writer is mid-write: the temporary files of killed writes go at once.
    const dosya::Kilit kilit(hedef + QStringLiteral(".lock"), KILIT_BEKLEME);
    json::Deger ayarlar = oku();
    ayarlar[json::u8(anahtar)] = deger;
    json::yaz(hedef, ayarlar, true);
}

}  // namespace kr::ayarlar
