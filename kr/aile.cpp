#include "kr/aile.h"

#include "kr/metin.h"

namespace kr::aile {

QStringList ADAYLAR() { return {}; }

const json::Deger& sicil()
{
    static const json::Deger bos{{"urunler", json::Deger::array()}, {"durum_adlari", json::Deger::object()}};
    return bos;
}

std::optional<json::Deger> urun(const QString&) { return std::nullopt; }
std::vector<json::Deger> urunler() { return {}; }
QString urun_adi(const QString& anahtar) { return metin::buyuk(anahtar); }
QString durum_adi(const QString&) { return {}; }
QString site(const QString&) { return {}; }
QString slogan(const QString&) { return {}; }

}  // namespace kr::aile
