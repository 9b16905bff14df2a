#include "ornek_defter.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

#include "kr/json.h"

namespace bench {

namespace {

const char* KELIMELER[] = {"masa", "ahşap", "çay", "güneş", "sulama", "akıllı", "kahve", "ışık", "bahçe", "ölçü"};

}  // namespace

const QString& ornek_defter(int adet)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> klasorler;
    static std::map<int, QString> yollar;
    if (auto it = yollar.find(adet); it != yollar.end()) return it->second;
    auto klasor = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < adet; ++i) {
        const QString ad = QStringLiteral("2026-%1-%2_fikir-%3")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(i);
        QDir(klasor->path()).mkpath(ad + QStringLiteral("/eskizler"));
        kr::json::Deger d = kr::json::Deger::object();
        d["bicim"] = 1;
        d["baslik"] = std::string(KELIMELER[i % 10]) + " " + KELIMELER[(i / 10) % 10] + " fikri " + std::to_string(i);
        d["anlatim"] = "Uzunca bir açıklama: " + std::string(KELIMELER[(i * 7) % 10]) +
                       " için küçük işletmelere yönelik bir ürün.";
        d["etiketler"] = kr::json::Deger::array({KELIMELER[(i * 3) % 10], "etiket"});
        d["asama"] = 1 + i % 7;
        d["ihtiyac"] = kr::json::Deger{
            {"kim", "Küçük balkonlu evlerde yaşayanlar"}, {"sorun", "Yer darlığı"}, {"butce", "50.000 TL"}};
        d["sayilar"] = kr::json::Deger{{"butce", kr::json::Deger{{"deger", 50000.0}, {"birim", "try"}}}};
        d["hazirlik"] = kr::json::Deger{{"ihtiyac-ozeti", "2026-11-10"}};
        d["eskizler"] = kr::json::Deger::array(
            {kr::json::Deger{{"dosya", "eskizler/001.png"}, {"ad", "ön.png"}, {"eklendi", "2026-11-10T14:03:27"}}});
        d["olusturma"] = "2026-11-10T14:03:27";
        d["degisme"] = "2026-11-" + std::to_string(10 + i % 18) + "T14:03:27";
        kr::json::yaz(QDir(klasor->path()).filePath(ad + QStringLiteral("/fikir.json")), d);
    }
    yollar[adet] = klasor->path();
    klasorler[adet] = std::move(klasor);
    return yollar[adet];
}

}  // namespace bench
