#include <gtest/gtest.h>

#include <QStringList>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "kr/hatalar.h"

namespace sinama_tur {

struct Ic {};

template <class T>
struct Sablon : std::runtime_error {
    Sablon() : std::runtime_error("şablon") {}
};

struct Dis {
    struct IcHata : std::runtime_error {
        IcHata() : std::runtime_error("iç içe") {}
    };
};

}  // namespace sinama_tur

namespace {

struct AdsizHata : std::runtime_error {
    AdsizHata() : std::runtime_error("adsız") {}
};

// How the compiler's type names write the anonymous namespace.
#ifdef _MSC_VER
const QString ADSIZ_ALAN = QStringLiteral("`anonymous namespace'::");
#else
const QString ADSIZ_ALAN = QStringLiteral("(anonymous namespace)::");
#endif

}  // namespace

// The kind of an outside error is its type's own name; the trace's last line keeps the
// qualified name that tells libraries apart.
TEST(HataTuru, DisaridanGelenKisaAdIzdeTamAd)
{
    struct Durum {
        std::function<void()> at;
        QString kisa;
        QString iz_baslangici;  // what the trace's last line starts with
    };
    const Durum tablo[] = {
        {[] { throw std::logic_error("mantık"); }, "logic_error", "std::logic_error: mantık"},
        {[] { (void)nlohmann::json(1).get<std::string>(); }, "type_error", "nlohmann::"},
        {[] { throw std::filesystem::filesystem_error("fs", std::error_code()); }, "filesystem_error", "std::"},
        {[] { throw sinama_tur::Dis::IcHata(); }, "IcHata", "sinama_tur::Dis::IcHata: iç içe"},
        {[] { throw AdsizHata(); }, "AdsizHata", ADSIZ_ALAN + "AdsizHata: adsız"},
        {[] { throw kr::BicimHatasi("bozuk"); }, "BicimHatasi", "BicimHatasi: bozuk"},
    };
    for (const auto& d : tablo) {
        try {
            d.at();
            ADD_FAILURE() << d.kisa.toStdString() << " was not thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(kr::hata_turu(e).toStdString(), d.kisa.toStdString());
            const QString son = kr::hata_izi(e).split(QLatin1Char('\n')).back();
            EXPECT_TRUE(son.startsWith(d.iz_baslangici)) << son.toStdString();
            EXPECT_TRUE(son.contains(d.kisa + QStringLiteral(": "))) << son.toStdString();
        }
    }
}

// Scopes inside template arguments are part of the name, not a scope that holds it.
TEST(HataTuru, SablonArgumanlariKalir)
{
    try {
        throw sinama_tur::Sablon<sinama_tur::Ic>();
    } catch (const std::exception& e) {
        const QString tur = kr::hata_turu(e);
        EXPECT_TRUE(tur.startsWith("Sablon<")) << tur.toStdString();
        EXPECT_TRUE(tur.endsWith("sinama_tur::Ic>")) << tur.toStdString();
    }
}
