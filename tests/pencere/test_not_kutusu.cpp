#include "kr/pencere/bilesen/not_kutusu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include "pencere_yardimci.h"

namespace p = kr::pencere;

namespace {

constexpr qsizetype N = p::UZUN_DIZI;
constexpr auto OLAGAN = QTextOption::WrapAtWordBoundaryOrAnywhere;
constexpr auto HER_YERDEN = QTextOption::WrapAnywhere;

QString tekrar(const QString& parca, qsizetype kez)
{
    return parca.repeated(kez);
}

const QString KELIMELER = QStringLiteral("Rafa kendi giden kaldıraç, ahşap ve çelik; yük taşıyıcı. ");
// MATHEMATICAL BOLD CAPITAL A: a letter written with two UTF-16 units.
const QString IKI_BIRIMLIK = QString::fromUcs4(U"\U0001D400", 1);

TEST(UzunDizi, QtninSatirKiramadigiYerlereGore)
{
    const QString& iki_birimlik = IKI_BIRIMLIK;
    const struct {
        const char* ad;
        QString metin;
        bool uzun;
    } durumlar[] = {
        {"boş", QString(), false},
        {"sınırda", tekrar("a", N), false},
        {"sınırın bir fazlası", tekrar("a", N + 1), true},
        {"sınırda, iki birimlik harflerle", tekrar(iki_birimlik, N), false},
        {"sınırın bir fazlası, iki birimlik harflerle", tekrar(iki_birimlik, N + 1), true},
        {"kelimeler", tekrar(KELIMELER, 100), false},
        {"boşluklarla ayrılmış sınırda diziler", tekrar(tekrar("a", N) + " ", 5), false},
        {"satırlara ayrılmış sınırda diziler", tekrar(tekrar("a", N) + "\n", 5), false},
        {"uzun bir boşluk", "a" + tekrar(" ", 5 * N) + "b", false},
        {"kelimeler arasında bir uzun dizi", KELIMELER + tekrar("a", N + 1) + KELIMELER, true},
        {"sonda bir uzun dizi", KELIMELER + tekrar("0123456789abcdef", N / 8), true},
        // What decides is where a line may break, not white space alone.
        {"bölünmez boşlukla bağlı harfler", tekrar(QStringLiteral("a\u00A0"), N), true},
        {"virgüllü rakamlar", tekrar("1,", N), true},
        {"tireli harfler", tekrar("a-", N), false},
        // The layout breaks after a blank even where the line breaker would not.
        {"boşlukla ayrılmış rakamlar", tekrar("1", N) + " " + tekrar("2", N), false},
        {"sıfır genişlikli boşlukla ayrılmış harfler", tekrar(QStringLiteral("a\u200B"), N), false},
    };
    for (const auto& d : durumlar) EXPECT_EQ(p::uzun_dizi_var(d.metin), d.uzun) << d.ad;
}

TEST(NotKutusu, MetinAynenKalirSarmaYalnizUzunDizidenDegisir)
{
    p::NotKutusu kutu;
    EXPECT_EQ(kutu.wordWrapMode(), OLAGAN);
    const struct {
        const char* ad;
        QString metin;
        QTextOption::WrapMode sarma;
    } durumlar[] = {
        {"kelimeler ve sınırda bir dizi", "  " + KELIMELER + tekrar("x", N) + "\n\n\tson \n", OLAGAN},
        {"bölünmez boşluklar ve satır ayırıcı", QStringLiteral("12\u00A0kg\u2028 3\u202Fm\n"), OLAGAN},
        {"bir uzun dizi", KELIMELER + "\n" + tekrar("0123456789abcdef", 500) + "\n" + KELIMELER, HER_YERDEN},
        {"yalnız uzun dizi", tekrar("ğ", 4 * N), HER_YERDEN},
        {"kelimeler yine", tekrar(KELIMELER, 50), OLAGAN},
        {"boş", QString(), OLAGAN},
    };
    // The card fills the box with yaz; any other setPlainText chooses alike.
    for (const auto& d : durumlar) {
        kutu.yaz(d.metin);
        EXPECT_EQ(p::not_metni(&kutu), d.metin) << d.ad;
        EXPECT_EQ(kutu.wordWrapMode(), d.sarma) << d.ad;
    }
    for (const auto& d : durumlar) {
        kutu.setPlainText(d.metin);
        EXPECT_EQ(p::not_metni(&kutu), d.metin) << d.ad;
        EXPECT_EQ(kutu.wordWrapMode(), d.sarma) << d.ad;
    }
    kutu.yaz(tekrar("a", 2 * N));
    kutu.clear();
    EXPECT_EQ(kutu.wordWrapMode(), OLAGAN);
}

class NotKutusuDuzenlemeSinama : public ::testing::Test {
protected:
    p::NotKutusu kutu;

    void SetUp() override
    {
        kutu.resize(400, 100);
        kutu.show();
    }
    void imlec(int konum)
    {
        QTextCursor c = kutu.textCursor();
        c.setPosition(konum);
        kutu.setTextCursor(c);
    }
};

TEST_F(NotKutusuDuzenlemeSinama, SiradanYazmaSarmayiDegistirmez)
{
    kutu.yaz(tekrar(KELIMELER, 20) + tekrar("a", N - 1));
    imlec(0);
    QTest::keyClicks(&kutu, "Yeni bir cumle, kelimeler. ");
    kutu.moveCursor(QTextCursor::End);
    QTest::keyClick(&kutu, Qt::Key_A);
    EXPECT_EQ(kutu.wordWrapMode(), OLAGAN);
}

TEST_F(NotKutusuDuzenlemeSinama, UzunDiziYapanDuzenlemeHerYerdenKirdirir)
{
    // A letter typed in the middle of a run at the bound.
    kutu.yaz(KELIMELER + tekrar("a", N) + " " + KELIMELER);
    ASSERT_EQ(kutu.wordWrapMode(), OLAGAN);
    imlec(int(KELIMELER.size() + N / 2));
    QTest::keyClick(&kutu, Qt::Key_B);
    EXPECT_EQ(kutu.wordWrapMode(), HER_YERDEN);
    EXPECT_EQ(kutu.toPlainText(), KELIMELER + tekrar("a", N / 2) + "b" + tekrar("a", N / 2) + " " + KELIMELER);

    // A removed blank that joins two runs.
    kutu.yaz(tekrar("a", N / 2 + 1) + " " + tekrar("b", N / 2 + 1));
    ASSERT_EQ(kutu.wordWrapMode(), OLAGAN);
    imlec(int(N / 2 + 2));
    QTest::keyClick(&kutu, Qt::Key_Backspace);
    EXPECT_EQ(kutu.wordWrapMode(), HER_YERDEN);

    // A letter at the end of a run at the bound that ends a long line of words.
    kutu.yaz(tekrar(KELIMELER, 400) + tekrar("a", N));
    ASSERT_EQ(kutu.wordWrapMode(), OLAGAN);
    kutu.moveCursor(QTextCursor::End);
    QTest::keyClick(&kutu, Qt::Key_A);
    EXPECT_EQ(kutu.wordWrapMode(), HER_YERDEN);

    // A run pasted far into a long line of words, and one pasted over several lines.
    kutu.yaz(tekrar(KELIMELER, 400));
    imlec(10'000);
    kutu.insertPlainText(tekrar("c", N + 1));
    EXPECT_EQ(kutu.wordWrapMode(), HER_YERDEN);
    kutu.yaz(tekrar(KELIMELER + "\n", 40));
    imlec(30);
    kutu.insertPlainText(KELIMELER + "\n" + tekrar("c", N + 1) + "\n" + KELIMELER);
    EXPECT_EQ(kutu.wordWrapMode(), HER_YERDEN);
}

// The note box beside a plain box of the same size, which lays the same text out with Qt's
// ordinary wrapping: at word boundaries, a run too long for a line broken anywhere.
class NotKutusuSatirlariSinama : public ::testing::Test {
protected:
    p::NotKutusu kutu;
    QPlainTextEdit olagan;

    void SetUp() override
    {
        for (QPlainTextEdit* k : {static_cast<QPlainTextEdit*>(&kutu), &olagan}) {
            k->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            k->resize(300, 120);
            k->show();
        }
    }
    void yaz(const QString& metin)
    {
        kutu.yaz(metin);
        olagan.setPlainText(metin);
    }
    void imlec(int konum)
    {
        for (QPlainTextEdit* k : {static_cast<QPlainTextEdit*>(&kutu), &olagan}) {
            QTextCursor c = k->textCursor();
            c.setPosition(konum);
            k->setTextCursor(c);
        }
    }
    void tus(Qt::Key t)
    {
        QTest::keyClick(&kutu, t);
        QTest::keyClick(&olagan, t);
    }
    // The same lines in both boxes, and the same scroll range once the box has heard of them.
    void ayni_satirlar(const char* ad)
    {
        EXPECT_EQ(sinama::satir_baslari(kutu), sinama::satir_baslari(olagan)) << ad;
        QApplication::processEvents();
        EXPECT_EQ(kutu.verticalScrollBar()->maximum(), olagan.verticalScrollBar()->maximum()) << ad;
    }
};

TEST_F(NotKutusuSatirlariSinama, UzunDiziliNotOlaganSarmaninSatirlariniVerir)
{
    const QString dizi = tekrar("0123456789abcdef", 3 * N / 16);
    const QString kelimeler = tekrar(KELIMELER, 8);
    const struct {
        const char* ad;
        QString metin;
    } durumlar[] = {
        {"kelimeler arasında", kelimeler + dizi + " " + kelimeler},
        {"başta", dizi + " " + kelimeler},
        {"sonda", kelimeler + dizi},
        {"ardından dizinin son satırına sığan kelimeler", kelimeler + dizi + " son iki"},
        {"kelimeye yapışık", kelimeler + "Sağlama:" + dizi + ", " + kelimeler},
        {"birkaç dizi, satırlara ayrılmış",
         tekrar(KELIMELER + "\n", 3) + dizi + "\n" + dizi + " " + KELIMELER + dizi + "\n\n" + KELIMELER},
        {"iki birimlik harfler", KELIMELER + tekrar(IKI_BIRIMLIK, 2 * N) + " " + KELIMELER},
        {"bölünmez boşluklarla bağlı", KELIMELER + tekrar(QStringLiteral("ab\u00A0"), N) + " " + KELIMELER},
    };
    for (const auto& d : durumlar) {
        yaz(d.metin);
        // The box lays such a note out itself.
        ASSERT_EQ(kutu.wordWrapMode(), HER_YERDEN) << d.ad;
        ayni_satirlar(d.ad);
    }
    yaz(kelimeler + dizi + " " + kelimeler);
    EXPECT_TRUE(sinama::kelimeler_butun(kutu, int(kelimeler.size()), int(kelimeler.size() + dizi.size())));
}

TEST_F(NotKutusuSatirlariSinama, DuzenlemeVeGenislikSonrasiAyniSatirlar)
{
    const QString dizi = tekrar("9f3a", N);
    yaz(KELIMELER + KELIMELER + dizi + " " + KELIMELER);
    ASSERT_EQ(kutu.wordWrapMode(), HER_YERDEN);
    // Words typed before the run push it on; a letter typed inside it, one taken away.
    imlec(5);
    for (const Qt::Key t : {Qt::Key_K, Qt::Key_E, Qt::Key_L, Qt::Key_I, Qt::Key_M, Qt::Key_E, Qt::Key_Space}) tus(t);
    ayni_satirlar("kelime yazıldı");
    imlec(int(2 * KELIMELER.size() + 7 + N));
    tus(Qt::Key_B);
    ayni_satirlar("dizinin ortasına harf");
    tus(Qt::Key_Backspace);
    tus(Qt::Key_Backspace);
    ayni_satirlar("harf silindi");
    // The run broken in two by a blank, each half still long.
    tus(Qt::Key_Space);
    ayni_satirlar("dizi bölündü");
    for (QPlainTextEdit* k : {static_cast<QPlainTextEdit*>(&kutu), &olagan}) k->resize(520, 160);
    ayni_satirlar("genişledi");

    // A run pasted into a note of words and lines.
    yaz(tekrar(KELIMELER + "\n", 6));
    ASSERT_EQ(kutu.wordWrapMode(), OLAGAN);
    imlec(int(KELIMELER.size() + 10));
    kutu.insertPlainText(dizi + "\n" + KELIMELER);
    olagan.insertPlainText(dizi + "\n" + KELIMELER);
    ASSERT_EQ(kutu.wordWrapMode(), HER_YERDEN);
    ayni_satirlar("yapıştırıldı");
    EXPECT_EQ(p::not_metni(&kutu), p::not_metni(&olagan));
}

}  // namespace
