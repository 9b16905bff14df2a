#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kurulu.h"
#include "kr/pencere/fikir_karti.h"
#include "kr/pencere/sayi_dogrulayici.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

namespace p = kr::pencere;
using kr::defter::Fikir;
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

// The card's number box: what is typed the Turkish way is stored as its value and shown again
// in the display form, which holds no grouping point.
TEST(SayiDogrulayici, KartinSayiKutusu)
{
    sinama::GeciciKlasor kok;
    sinama::OrtamDegiskeni ayar{"VQ_KIRESTA_AYAR", kok.dosya("ayarlar.json").toUtf8()};
    sinama::GeciciGunluk gunluk;
    auto df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    p::FikirKarti kart(df, &kr::yonlendirme::ortak(), kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
    const Fikir f = df->yeni(QStringLiteral("Bütçe"));
    kart.goster(*df->getir(f.kimlik));
    auto kutu = [&](const char* kimlik) { return kart.sayilar.at(kimlik).sayi; };
    ASSERT_TRUE(dynamic_cast<const p::SayiDogrulayici*>(kutu("butce")->validator()));

    QTest::keyClicks(kutu("butce"), QStringLiteral("1.250.000"));
    QTest::keyClicks(kutu("hedef_fiyat"), QStringLiteral("2.499,90"));
    QTest::keyClicks(kutu("adet"), QStringLiteral("12.5"));
    kart.kaydet();
    const Deger s = kr::json::oku(QDir(f.klasor).filePath("fikir.json"))["sayilar"];
    EXPECT_EQ(s["butce"]["deger"], 1250000.0);
    EXPECT_EQ(s["hedef_fiyat"]["deger"], 2499.9);
    EXPECT_EQ(s["adet"]["deger"], 12.5);

    kart.goster(*df->getir(f.kimlik));
    EXPECT_EQ(kutu("butce")->text(), "1250000");
    EXPECT_EQ(kutu("hedef_fiyat")->text(), "2499,9");
    EXPECT_EQ(kutu("adet")->text(), "12,5");

    // A grouping with a leading zero stays in the box and is named, not read as 1 or 1000.
    kutu("butce")->clear();
    QTest::keyClicks(kutu("butce"), QStringLiteral("01.000"));
    EXPECT_EQ(kutu("butce")->text(), "01.000");
    kart.kaydet();
    EXPECT_EQ(kart.durum->text(), "Sayı kaydedilmedi: sayı okunamadı: 01.000");
    EXPECT_EQ(kr::json::oku(QDir(f.klasor).filePath("fikir.json"))["sayilar"]["butce"]["deger"], 1250000.0);
}
