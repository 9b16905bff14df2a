#include "kr/hatalar.h"

#include <QDir>
#include <QStringList>

#include <typeinfo>

#include "kr/platform/platform.h"

namespace kr {

Hata::Hata(QString mesaj) : _mesaj(std::move(mesaj)), _utf8(_mesaj.toStdString()), _yigin(platform::yigin_yakala()) {}

Hata::~Hata() = default;

DosyaHatasi dosya_hatasi(int kod, const QString& yol)
{
    return dosya_hatasi(QString::fromStdString(platform::hata_metni(kod)), yol);
}

DosyaHatasi dosya_hatasi(const std::error_code& kod, const QString& yol)
{
    if (platform::hata_metni_okur(kod)) return dosya_hatasi(kod.value(), yol);
    return dosya_hatasi(QString::fromLocal8Bit(kod.message()), yol);
}

DosyaHatasi dosya_hatasi(const QString& sistem_mesaji, const QString& yol)
{
    // The path as the user's system writes it (Qt gives "/" on Windows too).
    return DosyaHatasi(sistem_mesaji + QStringLiteral(": '") + QDir::toNativeSeparators(yol) + QLatin1Char('\''));
}

namespace {

// The qualified type name of an error from outside the program ("std::logic_error").
QString tam_tur_adi(const std::exception& e)
{
    return QString::fromStdString(platform::tur_adi(typeid(e).name()));
}

// The type's own name without the scopes that hold it: what follows the last "::" outside
// template arguments, parentheses and braces ("(anonymous namespace)::X" gives "X",
// "ns::Sablon<std::string>" gives "Sablon<std::string>").
QString kisa_tur_adi(const QString& ad)
{
    static const QString ACAN = QStringLiteral("<([{"), KAPAYAN = QStringLiteral(">)]}");
    qsizetype derinlik = 0, bas = 0;
    for (qsizetype i = 0; i < ad.size(); ++i) {
        if (ACAN.contains(ad[i])) {
            ++derinlik;
        } else if (KAPAYAN.contains(ad[i])) {
            --derinlik;
        } else if (derinlik == 0 && ad[i] == QLatin1Char(':') && i + 1 < ad.size() && ad[i + 1] == QLatin1Char(':')) {
            ++i;
            bas = i + 1;
        }
    }
    return ad.mid(bas);
}

}  // namespace

QString hata_turu(const std::exception& e)
{
    if (const auto* h = dynamic_cast<const Hata*>(&e)) return h->tur();
    return kisa_tur_adi(tam_tur_adi(e));
}

QString hata_mesaji(const std::exception& e)
{
    if (const auto* h = dynamic_cast<const Hata*>(&e)) return h->mesaj();
    return QString::fromUtf8(e.what());
}

QString hata_izi(const std::exception& e)
{
    QStringList satirlar;
    const auto* h = dynamic_cast<const Hata*>(&e);
    // No heading when no frame is left (every address outside the program's modules).
    if (const auto cerceveler = h ? platform::yigin_satirlari(h->yigin()) : std::vector<std::string>();
        !cerceveler.empty()) {
        satirlar << QStringLiteral("Yığın (en içteki çağrı en üstte):");
        for (const auto& s : cerceveler) satirlar << QStringLiteral("  ") + QString::fromStdString(s);
    }
    // The trace names the type in full, so that the same short name in two libraries stays apart.
    satirlar << (h ? h->tur() : tam_tur_adi(e)) + QStringLiteral(": ") + hata_mesaji(e);
    return satirlar.join(QLatin1Char('\n'));
}

}  // namespace kr
