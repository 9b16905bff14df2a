#include <gtest/gtest.h>

#include <utility>

#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "kr/json.h"
#include "kr/pencere/bilesen/sayi_dogrulayici.h"
#include "yardimci.h"

namespace p = kr::pencere;
using kr::json::Deger;

namespace {

QValidator::State durum(const QValidator& v, const QString& metin)
{
    QString s = metin;
    int konum = static_cast<int>(s.size());
    return v.validate(s, konum);
}

// What the box holds after the keys of `metin` were typed into it one by one.
QString yazilan(const QString& metin)
{
    QLineEdit kutu;
    kutu.setValidator(new p::SayiDogrulayici(&kutu));
    QTest::keyClicks(&kutu, metin);
    return kutu.text();
}

}  // namespace

TEST(SayiDogrulayici, Durumlar)
{
    const p::SayiDogrulayici v;
    const std::pair<const char*, QValidator::State> durumlar[] = {
        // Whole numbers: grouped, decimal point, decimal comma, and the digit limits without the points.
        {"80", QValidator::Acceptable},
        {"12,5", QValidator::Acceptable},
        {"12.5", QValidator::Acceptable},
        {"0.500", QValidator::Acceptable},
        {"1.2345", QValidator::Acceptable},
        {"1234.567", QValidator::Acceptable},
        {"150.000", QValidator::Acceptable},
        {"1.250.000", QValidator::Acceptable},
        {"2.499,90", QValidator::Acceptable},
        {"150.000,5", QValidator::Acceptable},
        {"123.456.789", QValidator::Acceptable},
        {"123456789", QValidator::Acceptable},
        {"123.456.789,123456", QValidator::Acceptable},
        {"123456789.123456", QValidator::Acceptable},
        {"0.000001", QValidator::Acceptable},
        // What typing passes through on the way to one.
        {"", QValidator::Intermediate},
        {"1.", QValidator::Intermediate},
        {"1.250.", QValidator::Intermediate},
        {"1.250.0", QValidator::Intermediate},
        {"1.250.00", QValidator::Intermediate},
        {"2.499,", QValidator::Intermediate},
        {"12,", QValidator::Intermediate},
        {"123.456.78", QValidator::Intermediate},
        // Reads as neither 1000 nor 1, but "01.0001" is still a number: the box keeps the text
        // and the save names it, instead of a keystroke silently dropped.
        {"01.000", QValidator::Intermediate},
        // Zero is no amount, but the way to "0,5": never Acceptable, never refused.
        {"0", QValidator::Intermediate},
        {"0,0", QValidator::Intermediate},
        {"0.0", QValidator::Intermediate},
        {"0.000", QValidator::Intermediate},
        {"000", QValidator::Intermediate},
        {"0,000000", QValidator::Intermediate},
        // Refused: a second mark, a group of another length, too many digits, anything else.
        {"1.2.", QValidator::Invalid},
        {"1.2.3", QValidator::Invalid},
        {"12.34,", QValidator::Invalid},
        {"1.2345.678", QValidator::Invalid},
        {"1,2,3", QValidator::Invalid},
        {"1,2.3", QValidator::Invalid},
        {"1234567890", QValidator::Invalid},
        {"1.234.567.890", QValidator::Invalid},
        {"1.234.567.8", QValidator::Invalid},
        {"1,1234567", QValidator::Invalid},
        {"1.234,1234567", QValidator::Invalid},
        {",5", QValidator::Invalid},
        {".5", QValidator::Invalid},
        {"-1", QValidator::Invalid},
        {"+1", QValidator::Invalid},
        {"1e5", QValidator::Invalid},
        {"1 250", QValidator::Invalid},
        {"on", QValidator::Invalid},
    };
    for (const auto& [metin, beklenen] : durumlar) EXPECT_EQ(durum(v, QString::fromUtf8(metin)), beklenen) << metin;
}

// Intermediate exactly for the beginnings of whole numbers: every one can be typed key by key,
// and nothing is let in that no further keys could make whole.
TEST(SayiDogrulayici, AraDurumlarTamSayilarinBaslari)
{
    const p::SayiDogrulayici v;
    const QString harfler = QStringLiteral("01.,");
    constexpr int EN_UZUN = 8;
    constexpr int BAS_EN_UZUN = 4;  // beginnings checked, with four keys left to finish them
    QSet<QString> baslar;
    QList<QString> dizi{QString()};
    for (int uzunluk = 1; uzunluk <= EN_UZUN; ++uzunluk) {
        QList<QString> sonraki;
        for (const QString& s : dizi)
            for (const QChar h : harfler) sonraki << s + h;
        for (const QString& s : sonraki)
            if (durum(v, s) == QValidator::Acceptable)
                for (qsizetype i = 0; i <= s.size(); ++i) baslar.insert(s.left(i));
        dizi = std::move(sonraki);
    }
    dizi = {QString()};
    for (int uzunluk = 0; uzunluk <= BAS_EN_UZUN; ++uzunluk) {
        for (const QString& s : dizi)
            EXPECT_EQ(durum(v, s) != QValidator::Invalid, baslar.contains(s)) << s.toStdString();
        QList<QString> sonraki;
        for (const QString& s : dizi)
            for (const QChar h : harfler) sonraki << s + h;
        dizi = std::move(sonraki);
    }
}

TEST(SayiDogrulayici, TusTusYazilanKutudaKalir)
{
    for (const char* metin : {"1.250.000", "2.499,90", "150.000", "150.000,5", "12.500", "12,5", "12.5", "0.500",
                              "123.456.789", "1234.567", "0,5", "0.5", "0,05", "0,000001"})
        EXPECT_EQ(yazilan(QString::fromUtf8(metin)), QString::fromUtf8(metin)) << metin;
    // The keys the box refuses are dropped, as always: a second mark, a tenth digit.
    EXPECT_EQ(yazilan(QStringLiteral("1.234.567.890")), "1.234.567");
    EXPECT_EQ(yazilan(QStringLiteral("1234567890")), "123456789");
    EXPECT_EQ(yazilan(QStringLiteral("12,5,")), "12,5");
}

// The number box text of a stored number, the box's other rule.
TEST(SayiDogrulayici, SayininGosterimi)
{
    const std::pair<Deger, const char*> durumlar[] = {{80.0, "80"},
                                                      {80, "80"},
                                                      {12.5, "12,5"},
                                                      {0.0001, "0,0001"},
                                                      {0.00001, "1e-05"},
                                                      {1.5e-7, "1,5e-07"},
                                                      {1e16, "10000000000000000"},
                                                      {123456.25, "123456,25"},
                                                      {"yaklaşık 80", "yaklaşık 80"},
                                                      {nullptr, ""},
                                                      {true, "true"}};
    for (const auto& [d, beklenen] : durumlar) EXPECT_EQ(p::sayi_gosterimi(d), QString::fromUtf8(beklenen)) << d.dump();
}
