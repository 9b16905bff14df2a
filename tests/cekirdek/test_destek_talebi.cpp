/*
 * Checks how the support page address is built from a fixed root, an optional language path and
 * four query values. Some tests compare the whole address or the values parsed back out of it,
 * others call the cleaning and version formatting helpers directly. Version and Windows text are
 * cleaned, then cut to length, then encoded. Without arguments the builder takes both from the
 * program and the system.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "kr/destek_talebi.h"
#include "kr/kr.h"
#include "kr/metin.h"

using kr::destek_talebi::adres;
using kr::destek_talebi::KOK;

TEST(DestekTalebi, KokBirHttpsAdresininKokYolu)
{
    const QUrl url(KOK);
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), "/");
    // Rebuilding the root from scheme, host and slash rules out a port, user name, query or
    // fragment in it.
    EXPECT_EQ(KOK, url.scheme() + "://" + url.host() + "/");
    EXPECT_EQ(kr::destek_talebi::URUN, "kiresta");
}

TEST(DestekTalebi, SorguSirasiVeKodlama)
{
    // Columns are version, Windows text, language and the expected text after the root. Of these
    // languages "en" adds a path, while "EN" and an empty one do not. In "1.2 beta_3 (x)" the
    // underscore is dropped, spaces become "+" and brackets are percent-encoded. Tab, no-break
    // space and newline are dropped, not turned into spaces, which gives 10.019045.
    const std::tuple<QString, std::optional<QString>, QString, QString> tablo[] = {
        {"0.0.5", QString("10.0.19045"), "tr", "?urun=kiresta&surum=0.0.5&windows=10.0.19045&kaynak=program"},
        {"0.0.5", QString("10.0.19045"), "en", "en/?urun=kiresta&surum=0.0.5&windows=10.0.19045&kaynak=program"},
        {"0.0.5", QString("10.0.19045"), "EN", "?urun=kiresta&surum=0.0.5&windows=10.0.19045&kaynak=program"},
        {"0.0.5", QString("10.0.19045"), "", "?urun=kiresta&surum=0.0.5&windows=10.0.19045&kaynak=program"},
        {"1.2 beta_3 (x)", QString("10.0.19045"), "tr",
         "?urun=kiresta&surum=1.2+beta3+%28x%29&windows=10.0.19045&kaynak=program"},
        {"0.0.5", QString("Ü ç"), "tr", "?urun=kiresta&surum=0.0.5&windows=%C3%9C+%C3%A7&kaynak=program"},
        // An empty Windows text from the caller stays empty; the system is not asked.
        {"0.0.5", QString(""), "tr", "?urun=kiresta&surum=0.0.5&windows=&kaynak=program"},
        {"_/+&=~*'", QString("a&b=c/d"), "tr", "?urun=kiresta&surum=&windows=abcd&kaynak=program"},
        {QString(), QString("\t10.0\u00a019045\n"), "tr", "?urun=kiresta&surum=&windows=10.019045&kaynak=program"},
        {"ş", QString("é"), "tr", "?urun=kiresta&surum=%C5%9F&windows=%C3%A9&kaynak=program"},
    };
    for (const auto& [surum, windows, dil, sorgu] : tablo)
        EXPECT_EQ(adres(surum, windows, dil), KOK + sorgu) << surum.toStdString() << " " << dil.toStdString();
}

TEST(DestekTalebi, UzunluklarTemizlemedenSonraKesilir)
{
    const QString otuz_bes = QString("1.2.3-").repeated(6).left(35);
    EXPECT_EQ(kr::destek_talebi::_temiz(otuz_bes, 30), otuz_bes.left(30));
    const QString alt_cizgili = QString("ab_cd_").repeated(10);  // 40 allowed characters, 20 underscores
    // Sixty characters hold thirty letters; cutting before cleaning would leave 15 of them.
    EXPECT_EQ(kr::destek_talebi::_temiz(QString("a_").repeated(30), 30), QString("a").repeated(30));
    EXPECT_EQ(kr::destek_talebi::_temiz(alt_cizgili, 40), QString("abcd").repeated(10));
    // Code points, not UTF-16 units, count against the limit.
    const QString gotik = QString::fromUcs4(U"𐌰𐌱𐌲");
    // Each of these letters takes two UTF-16 units, so a limit of 2 has to keep four units.
    EXPECT_EQ(kr::metin::uzunluk(kr::destek_talebi::_temiz(gotik, 2)), 2);
    EXPECT_EQ(kr::destek_talebi::_temiz(gotik, 2), QString::fromUcs4(U"𐌰𐌱"));
    // A lone surrogate is no character.
    EXPECT_EQ(kr::destek_talebi::_temiz(QString("a") + QChar(0xD800) + "b", 10), "ab");
    // Combining marks and symbols go; letters of any script and numeric characters stay.
    EXPECT_EQ(kr::destek_talebi::_temiz(QString::fromUcs4(U"e\u0301€½Ωж"), 10), QString::fromUcs4(U"e½Ωж"));

    // The text has 42 characters, so the limit of 40 removes the last two letters and keeps the
    // space before them.
    const QString uzun_windows = QString("Windows 10 Pro (22H2) - yapı 19045.1234 ÜÇ");
    const QUrlQuery q(QUrl(adres("0.0.5", uzun_windows)).query());
    // QUrlQuery leaves "+" undecoded, so it is turned back into a space here; the input has no
    // plus sign of its own.
    EXPECT_EQ(q.queryItemValue("windows", QUrl::FullyDecoded).replace('+', ' '), uzun_windows.left(40));
}

TEST(DestekTalebi, VarsayilanAdresProgramVeSistemSurumunuTasir)
{
    const QUrl url(adres());
    EXPECT_TRUE(url.toString().startsWith(KOK + "?"));
    const QUrlQuery q(url.query());
    QStringList anahtarlar;
    for (const auto& [a, d] : q.queryItems()) anahtarlar << a;
    EXPECT_EQ(anahtarlar, (QStringList{"urun", "surum", "windows", "kaynak"}));
    EXPECT_EQ(q.queryItemValue("urun"), "kiresta");
    EXPECT_EQ(q.queryItemValue("surum"), kr::SURUM);
    EXPECT_EQ(q.queryItemValue("kaynak"), "program");
    const QString windows = q.queryItemValue("windows");
    EXPECT_EQ(windows, kr::destek_talebi::windows_yapisi());
    EXPECT_TRUE(
        windows.isEmpty() ||
        QRegularExpression(QRegularExpression::anchoredPattern("[0-9]+\\.[0-9]+\\.[0-9]+")).match(windows).hasMatch())
        << windows.toStdString();
}

TEST(DestekTalebi, SistemSurumuOkunamazsaWindowsDegeriBosKalir)
{
    using kr::destek_talebi::_yapi_metni;
    EXPECT_EQ(_yapi_metni(std::array<unsigned, 3>{10, 0, 19045}), "10.0.19045");
    EXPECT_EQ(_yapi_metni(std::array<unsigned, 3>{6, 1, 7601}), "6.1.7601");
    // The largest 32-bit unsigned value would print as -1 if it passed through a signed int.
    EXPECT_EQ(_yapi_metni(std::array<unsigned, 3>{4294967295u, 0, 0}), "4294967295.0.0");
    EXPECT_EQ(_yapi_metni(std::nullopt), "");

    // What windows_yapisi gives when the system cannot tell still leaves the key in the query.
    const QString a = adres("0.0.5", _yapi_metni(std::nullopt));
    EXPECT_EQ(a, KOK + "?urun=kiresta&surum=0.0.5&windows=&kaynak=program");
    const QUrlQuery q(QUrl(a).query());
    // queryItemValue gives an empty string for a missing key too, so the key's presence is checked
    // separately.
    EXPECT_TRUE(q.hasQueryItem("windows"));
    EXPECT_EQ(q.queryItemValue("windows"), "");
}
