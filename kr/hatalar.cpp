#include "kr/hatalar.h"

#include <QStringList>

#include <typeinfo>

#include "kr/platform/platform.h"

namespace kr {

Hata::Hata(QString mesaj) : mesaj_(std::move(mesaj)), utf8_(mesaj_.toStdString()), yigin_(platform::yigin_yakala()) {}

Hata::~Hata() = default;

DosyaHatasi dosya_hatasi(int kod, const QString& yol)
{
    return dosya_hatasi(QString::fromStdString(platform::hata_metni(kod)), yol);
}

DosyaHatasi dosya_hatasi(const std::error_code& kod, const QString& yol)
{
    if (kod.category() == std::system_category()) return dosya_hatasi(kod.value(), yol);
    return dosya_hatasi(QString::fromLocal8Bit(kod.message()), yol);
}

DosyaHatasi dosya_hatasi(const QString& sistem_mesaji, const QString& yol)
{
    return DosyaHatasi(sistem_mesaji + QStringLiteral(": '") + yol + QLatin1Char('\''));
}

QString hata_turu(const std::exception& e)
{
    if (const auto* h = dynamic_cast<const Hata*>(&e)) return h->tur();
    return QString::fromStdString(platform::tur_adi(typeid(e).name()));
}

QString hata_mesaji(const std::exception& e)
{
    if (const auto* h = dynamic_cast<const Hata*>(&e)) return h->mesaj();
    return QString::fromUtf8(e.what());
}

QString hata_izi(const std::exception& e)
{
    QStringList satirlar;
    if (const auto* h = dynamic_cast<const Hata*>(&e); h && !h->yigin().empty()) {
        satirlar << QStringLiteral("Yığın (en içteki çağrı en üstte):");
        for (const auto& s : platform::yigin_satirlari(h->yigin()))
            satirlar << QStringLiteral("  ") + QString::fromStdString(s);
    }
    satirlar << hata_turu(e) + QStringLiteral(": ") + hata_mesaji(e);
    return satirlar.join(QLatin1Char('\n'));
}

}  // namespace kr
