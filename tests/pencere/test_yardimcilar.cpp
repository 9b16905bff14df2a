#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <limits>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/diyaloglar.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/kayit/sirali_harita.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/pencere/uygulama.h"
#include "docx_yardimci.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::json::Deger;

TEST(Stil, KurallarSiraylaVeRenklerYerinde)
{
    const QString& s = p::STIL;
    ASSERT_TRUE(s.startsWith('\n'));
    ASSERT_TRUE(s.endsWith("}\n"));
    QStringList satirlar = s.mid(1).split('\n');
    ASSERT_EQ(satirlar.takeLast(), "");
    const QStringList seciciler = {"QWidget",
                                   "QMainWindow, #zemin",
                                   "#ust",
                                   "#ust QLabel",
                                   "#menu",
                                   "#menu::item",
                                   "#menu::item:selected",
                                   "#kart",
                                   "QLineEdit, QPlainTextEdit",
                                   "QLineEdit:focus, QPlainTextEdit:focus",
                                   "QPushButton",
                                   "QPushButton:hover",
                                   "QPushButton#birincil",
                                   "QPushButton#asama",
                                   "QPushButton#asama:checked",
                                   "QPushButton#kapi",
                                   "QPushButton#kapi:checked",
                                   "QPushButton#gecmis",
                                   "QPushButton:focus, QPushButton#asama:focus, QPushButton#asama:checked:focus, "
                                   "QPushButton#kapi:focus, QPushButton#kapi:checked:focus, QPushButton#gecmis:focus",
                                   "QGroupBox",
                                   "QGroupBox::title",
                                   "QListWidget#fikirler",
                                   "QListWidget#fikirler::item",
                                   "QListWidget#fikirler::item:selected",
                                   "QMenuBar",
                                   "QMenuBar::item",
                                   "QMenuBar::item:selected",
                                   "QMenu",
                                   "QMenu::item",
                                   "QMenu::item:selected",
                                   "QLineEdit[bekliyor=\"true\"], QPlainTextEdit[bekliyor=\"true\"]",
                                   "QPushButton[bekliyor=\"true\"], QPushButton#birincil[bekliyor=\"true\"]",
                                   "#durum_seridi"};
    ASSERT_EQ(satirlar.size(), seciciler.size());
    // Each line: "selector { prop: value; ... }".
    const QRegularExpression bicim(QRegularExpression::anchoredPattern(R"((.+) \{( [a-z-]+: [^;]+;)+ \})"));
    for (int i = 0; i < satirlar.size(); ++i) {
        const auto m = bicim.match(satirlar[i]);
        ASSERT_TRUE(m.hasMatch()) << satirlar[i].toStdString();
        EXPECT_EQ(m.captured(1), seciciler[i]);
    }
    EXPECT_EQ(satirlar[0], "QWidget { font-family: 'Segoe UI'; font-size: 10pt; color: #1A2330; }");
    EXPECT_EQ(satirlar[4], "#menu { background: #0F2440; border: none; color: white; font-size: 11pt; outline: 0; }");
    EXPECT_EQ(satirlar[5], "#menu::item { padding: 12px 16px; color: #C9D3E0; background: transparent; }");
    EXPECT_EQ(satirlar[6],
              "#menu::item:selected { background: #18365C; color: white; border-left: 4px solid #F39C12; }");
    EXPECT_EQ(satirlar[14],
              "QPushButton#asama:checked { background: #F39C12; border-color: #F39C12; color: #0F2440; "
              "font-weight: 600; }");
    EXPECT_EQ(satirlar[17],
              "QPushButton#gecmis { padding: 6px 8px; background: #FDEBD0; border-color: #F5CBA7; color: #0F2440; }");
    EXPECT_EQ(satirlar[18].section(" { ", 1), "border-color: #0F2440; }");
    EXPECT_EQ(satirlar[23],
              "QListWidget#fikirler::item:selected { background: #E8EEF6; color: #1A2330; border-left: 3px solid "
              "#F39C12; }");
    EXPECT_EQ(
        satirlar[30],
        "QLineEdit[bekliyor=\"true\"], QPlainTextEdit[bekliyor=\"true\"] { background: #F6F7F9; color: #586474; }");
    EXPECT_EQ(satirlar[32], "#durum_seridi { background: #F6F7F9; border-top: 1px solid #E1E5EB; }");
    // Every colour constant reaches the sheet as its value, none as its name.
    for (const QString& renk :
         {p::LACIVERT, p::LACIVERT_KOYU, p::TURUNCU, p::ZEMIN, p::YUZEY, p::METIN, p::SOLUK, p::CIZGI})
        EXPECT_TRUE(s.contains(renk)) << renk.toStdString();
    EXPECT_FALSE(s.contains("LACIVERT"));
}

TEST(Stil, DurumAdlari)
{
    std::vector<std::pair<QString, QString>> beklenen = {{"DOGRULANDI", "Doğrulandı"},
                                                         {"ONCEKI", "Önceden doğrulandı"},
                                                         {"KISMEN", "Kısmen doğrulandı"},
                                                         {"DOGRULANMADI", "Doğrulanmadı"}};
    std::vector<std::pair<QString, QString>> var(p::DURUM_ADI.begin(), p::DURUM_ADI.end());
    EXPECT_EQ(var, beklenen);
}

TEST(SiraliHarita, EklemeSirasiniTutar)
{
    p::SiraliHarita<QString, int> h;
    h.ekle("zeta", 1);
    h.ekle("alfa", 2);
    h["mu"] = 3;
    h.ekle("zeta", 9);  // keeps its place
    EXPECT_EQ(h.anahtarlar(), (std::vector<QString>{"zeta", "alfa", "mu"}));
    EXPECT_EQ(h.at("zeta"), 9);
    EXPECT_EQ(h.value("yok", -1), -1);
    EXPECT_FALSE(h.contains("yok"));
    EXPECT_THROW((void)h.at("yok"), std::out_of_range);
}

TEST(Kacis, TirnaklaVeTirnaksiz)
{
    const QString s = R"(a & b <c> "d" 'e')";
    EXPECT_EQ(p::kacis(s), R"(a &amp; b &lt;c&gt; "d" 'e')");
    EXPECT_EQ(p::kacis_tirnakli(s), "a &amp; b &lt;c&gt; &quot;d&quot; &#x27;e&#x27;");
    EXPECT_EQ(p::kacis("&amp;"), "&amp;amp;");
}

TEST(Kacis, CozKacisinTersi)
{
    for (const QString m : {"", "düz", "a&b<c>\"d'e", "&amp;", "&#x27;&quot;", "x'y %z", "&&<<''"})
        EXPECT_EQ(p::kacis_coz(p::kacis_tirnakli(m)), m) << m.toStdString();
    // One pass; other entities and a bare ampersand stay as they are.
    EXPECT_EQ(p::kacis_coz("&amp;lt; &nbsp; & &#39; &am"), "&lt; &nbsp; & &#39; &am");
}

TEST(Kacis, DugmeMetni)
{
    EXPECT_EQ(p::dugme_metni("Ar-Ge & İnovasyon"), "Ar-Ge && İnovasyon");
    EXPECT_EQ(p::dugme_metni("&&x"), "&&&&x");
    EXPECT_EQ(p::dugme_metni("düz"), "düz");
}

TEST(Etiket, BicimKendiSayfasinda)
{
    struct Durum {
        p::Bicim bicim;
        bool kaydir;
        QString sayfa;
    };
    const Durum tablo[] = {
        {{}, true, ""},
        {{.boy = 26, .kalin = true, .renk = p::LACIVERT}, true, "font-size: 26pt; font-weight: 700; color: #18365C;"},
        {{.boy = 0, .renk = ""}, false, ""},
        {{.boy = 10.5}, true, "font-size: 10.5pt;"},
        {{.kalin = true}, true, "font-weight: 700;"},
        {{.renk = "#B03A2E"}, false, "color: #B03A2E;"},
    };
    for (const auto& d : tablo) {
        std::unique_ptr<QLabel> e(p::_etiket("metin", d.bicim, d.kaydir));
        EXPECT_EQ(e->styleSheet(), d.sayfa);
        EXPECT_EQ(e->wordWrap(), d.kaydir);
        EXPECT_EQ(e->textFormat(), Qt::AutoText);
        EXPECT_EQ(e->parent(), nullptr);
    }
    // Automatic detection: a tag before the first line break makes the text rich.
    std::unique_ptr<QLabel> zengin(p::_etiket("bir<br>iki"));
    EXPECT_TRUE(Qt::mightBeRichText(zengin->text()));

    std::unique_ptr<QLabel> z(p::_zengin("<a href=\"https://ornek.com.tr\">x</a>", {.boy = 11}));
    EXPECT_EQ(z->textFormat(), Qt::RichText);
    EXPECT_FALSE(z->openExternalLinks());
    EXPECT_TRUE(z->wordWrap());
    EXPECT_EQ(z->textInteractionFlags(), Qt::TextBrowserInteraction);
    EXPECT_EQ(z->styleSheet(), "font-size: 11pt;");
}

TEST(IkiDilli, TrUyesi)
{
    EXPECT_EQ(p::_tr(Deger()), "");
    EXPECT_EQ(p::_tr(Deger::object()), "");
    EXPECT_EQ(p::_tr(Deger{{"en", "only"}}), "");
    EXPECT_EQ(p::_tr(Deger{{"tr", "Aşama"}, {"en", "Stage"}}), "Aşama");
    EXPECT_THROW(p::_tr(Deger("düz metin")), kr::BicimHatasi);
    EXPECT_THROW(p::_tr(Deger{{"tr", 5}}), kr::BicimHatasi);
}

TEST(KopruMetni, KayitlarVeKacis)
{
    const auto liste = [](Deger kayitlar) { return Deger{{"tr", std::move(kayitlar)}, {"en", Deger::array()}}; };
    EXPECT_EQ(p::kopru_metni(Deger()), "");
    EXPECT_EQ(p::kopru_metni(Deger{{"en", Deger::array()}}), "");
    EXPECT_EQ(p::kopru_metni(liste(Deger::array())), "");
    EXPECT_EQ(p::kopru_metni(liste({{{"etiket", "El kitabı s. 4"}, {"adres", ""}}})), "El kitabı s. 4");
    EXPECT_EQ(p::kopru_metni(
                  liste({{{"etiket", "A & B <c>"}, {"adres", "https://a.tr/?x='1'&y=\"2\""}, {"ek", "(PDF) & 'not'"}},
                         {{"etiket", "İkinci"}, {"adres", "https://b.tr/"}}})),
              "<a href=\"https://a.tr/?x=&#x27;1&#x27;&amp;y=&quot;2&quot;\">A &amp; B &lt;c&gt;</a> (PDF) &amp; 'not'"
              " · <a href=\"https://b.tr/\">İkinci</a>");
    EXPECT_THROW(p::kopru_metni(liste({{{"adres", "https://a.tr/"}}})), kr::AnahtarHatasi);
    EXPECT_THROW(p::kopru_metni(liste({Deger("metin")})), kr::BicimHatasi);
    EXPECT_THROW(p::kopru_metni(liste({{{"etiket", 3}}})), kr::BicimHatasi);
    EXPECT_THROW(p::kopru_metni(liste({{{"etiket", "x"}, {"adres", 3}}})), kr::BicimHatasi);
    EXPECT_THROW(p::kopru_metni(Deger("düz")), kr::BicimHatasi);
}

TEST(Tarih, GunAyYil)
{
    EXPECT_EQ(p::_tarih(QString("2026-11-10")), "10.11.2026");
    EXPECT_EQ(p::_tarih(QString("2026-11-10T14:03:27")), "10.11.2026");
    EXPECT_EQ(p::_tarih(QString("2026-11-1")), "");
    EXPECT_EQ(p::_tarih(QString("")), "");
    // Counted in characters: a letter outside the basic plane is one.
    EXPECT_EQ(p::_tarih(QString::fromUtf8("\xF0\x9D\x90\x80"
                                          "026-11-10")),
              QString::fromUtf8("10.11.\xF0\x9D\x90\x80"
                                "026"));
    EXPECT_EQ(p::_tarih(Deger("2026-01-02")), "02.01.2026");
    EXPECT_THROW(p::_tarih(Deger(20260102)), kr::BicimHatasi);
}

TEST(ResimDosyalari, YerelResimlerSirasiyla)
{
    QMimeData bos;
    EXPECT_TRUE(p::resim_dosyalari(&bos).isEmpty());
    EXPECT_TRUE(p::resim_dosyalari(nullptr).isEmpty());

    QMimeData m;
    m.setUrls({QUrl::fromLocalFile("/k/a.JPG"), QUrl("https://site.tr/b.png"), QUrl::fromLocalFile("/k/not.txt"),
               QUrl::fromLocalFile("/k/uzantisiz"), QUrl::fromLocalFile("/k/.png"), QUrl::fromLocalFile("/k/c.TIF"),
               QUrl::fromLocalFile("/k/a.JPG"), QUrl::fromLocalFile("/k/..gif")});
    EXPECT_EQ(p::resim_dosyalari(&m), (QStringList{"/k/a.JPG", "/k/c.TIF", "/k/a.JPG"}));
    EXPECT_EQ(p::resim_suzgeci(), "Resimler (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)");
}

TEST(GecerliAdres, YalnizcaWebAdresleri)
{
    const std::pair<QString, QString> tablo[] = {
        {"  https://firma.dovrani.com.tr/  ", "https://firma.dovrani.com.tr/"},
        {"http://192.168.1.5:8080/giris", "http://192.168.1.5:8080/giris"},
        {"HTTPS://Firma.tr", "HTTPS://Firma.tr"},
        {"firma.com.tr", ""},
        {"ftp://firma.tr", ""},
        {"file:///etc/passwd", ""},
        {"https://", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto& [girdi, beklenen] : tablo) EXPECT_EQ(p::gecerli_adres(girdi), beklenen) << girdi.toStdString();
}

TEST(PngBayt, KodlarVeBosResim)
{
    QImage r(4, 3, QImage::Format_RGB32);
    r.fill(Qt::red);
    const QByteArray b = p::png_bayt(r);
    ASSERT_TRUE(b.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(b).size(), QSize(4, 3));
    EXPECT_TRUE(p::png_bayt(QImage()).isEmpty());
}

TEST(PngBayt, SinirdanFazlasiTutulmaz)
{
    // Random pixels make about 3 MB of PNG; with a limit of 64 KB one byte past it is kept
    // (which every writer refuses), not the whole picture.
    const QImage gurultu = sinama::gurultu_resmi(1000, 1000);
    const QByteArray butun = p::png_bayt(gurultu, std::numeric_limits<qint64>::max());
    ASSERT_GT(butun.size(), 2'000'000);
    EXPECT_EQ(QImage::fromData(butun), gurultu);
    EXPECT_EQ(p::png_bayt(gurultu, 64 * 1024), butun.left(64 * 1024 + 1));
    // At the limit the whole picture.
    EXPECT_EQ(p::png_bayt(gurultu, butun.size()), butun);
    EXPECT_EQ(p::png_bayt(gurultu, butun.size() - 1), butun);
    // Through a file the same bytes, in the system's temporary folder, in one given, and in
    // memory where no file can be made.
    QTemporaryDir klasor;
    for (const QString& yer : {QString(), klasor.path(), klasor.filePath("olmayan/klasor")}) {
        SCOPED_TRACE(yer.toStdString());
        EXPECT_EQ(p::png_bayt_dosyayla(gurultu, std::numeric_limits<qint64>::max(), yer), butun);
        EXPECT_EQ(p::png_bayt_dosyayla(gurultu, 64 * 1024, yer), butun.left(64 * 1024 + 1));
        EXPECT_EQ(p::png_bayt_dosyayla(gurultu, butun.size(), yer), butun);
        EXPECT_TRUE(p::png_bayt_dosyayla(QImage(), 64 * 1024, yer).isEmpty());
    }
    EXPECT_TRUE(QDir(klasor.path()).entryList(QDir::Files).isEmpty());
}

namespace {

// The files a folder holds, by name.
QStringList dosyalari(const QString& klasor)
{
    return QDir(klasor).entryList(QDir::Files, QDir::Name);
}

// A small picture of one colour as the clipboard's PNG bytes, with the size its header tells.
p::PanoResmi renkli_pano(const QColor& renk)
{
    QImage r(8, 5, QImage::Format_RGB32);
    r.fill(renk);
    return p::PanoResmi{{}, {}, p::png_bayt(r), r.size()};
}

QColor rengi(const QByteArray& png)
{
    return QImage::fromData(png).pixelColor(0, 0);
}

}  // namespace

// Beyond the bytes kept in memory, a waiting paste's bytes wait in a temporary file of its own
// (none in memory) and come back whole at its turn, in the order pasted; no file is left, and a
// dropped paste removes its file and delivers nothing. One whose file cannot be written waits in
// memory and lands all the same; one still waiting at the end is delivered there.
TEST(PngKodlamalari, BekleyenlerinBaytlariGeciciDosyada)
{
    QTemporaryDir klasor;
    QObject baglam;
    auto png = std::make_unique<p::PngKodlamalari>(&baglam);
    png->bekleyen_siniri = 0;
    png->bellek_siniri = 1;  // one decoded at a time
    png->tasima_klasoru = klasor.path();
    QList<QColor> gelen;
    const auto teslim = [&](const QByteArray& bayt, const QString& hata) {
        EXPECT_TRUE(hata.isEmpty()) << hata.toStdString();
        gelen << rengi(bayt);
    };
    const QList<QColor> renkler{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    {
        sinama::TutulanCozucu cozucu;
        std::mutex kilit;
        QList<bool> dosyadan;
        png->cozucu = [&, tutulan = cozucu.cozucu()](const p::PanoResmi& r) {
            {
                const std::lock_guard k(kilit);
                dosyadan << (r.dosya && r.bayt.isEmpty());
            }
            return tutulan(r);
        };
        for (const QColor& renk : renkler) png->baslat(renkli_pano(renk), teslim);
        EXPECT_EQ(png->suren(), 4);
        EXPECT_EQ(png->kodlanan(), 1);
        // The three behind the one decoding each with its bytes in a file (unnamed where the
        // system makes such files): they come back whole, as the colours delivered tell.
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->dosyada_bekleyen() == 3; }, sinama::KODLAMA_SINIRI_MS));
        cozucu.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        EXPECT_EQ(gelen, renkler);
        EXPECT_TRUE(dosyalari(klasor.path()).isEmpty());
        // Larger than the bytes kept in memory, the first one too was decoded from its file.
        EXPECT_EQ(dosyadan, QList<bool>(4, true));
    }
    gelen.clear();
    {
        // Dropped while they wait: their files go, and only the one decoding lands.
        sinama::TutulanCozucu cozucu;
        png->cozucu = cozucu.cozucu();
        for (const QColor& renk : renkler.mid(0, 3)) png->baslat(renkli_pano(renk), teslim);
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->dosyada_bekleyen() == 2; }, sinama::KODLAMA_SINIRI_MS));
        bool bitti = false;
        png->bitince([&] { bitti = true; });
        png->siradakileri_birak();
        EXPECT_EQ(png->suren(), 1);
        EXPECT_FALSE(bitti);
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->dosyada_bekleyen() == 0; }, sinama::KODLAMA_SINIRI_MS));
        cozucu.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bitti; }, sinama::KODLAMA_SINIRI_MS));
        EXPECT_EQ(gelen, QList<QColor>{Qt::red});
        EXPECT_EQ(png->suren(), 0);
    }
    gelen.clear();
    {
        // Nowhere to write: they wait in memory.
        png->tasima_klasoru = klasor.filePath("olmayan/klasor");
        sinama::TutulanCozucu cozucu;
        png->cozucu = cozucu.cozucu();
        for (const QColor& renk : renkler.mid(0, 3)) png->baslat(renkli_pano(renk), teslim);
        cozucu.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
        EXPECT_EQ(gelen, renkler.mid(0, 3));
    }
    gelen.clear();
    {
        // The end: the one decoding and those waiting in files are each handed to their
        // `kapanista`, in their order; one with none is dropped with its file.
        png->tasima_klasoru = klasor.path();
        sinama::TutulanCozucu cozucu;
        png->cozucu = cozucu.cozucu();
        QList<QColor> sonda;
        const auto kapanista = [&](const QByteArray& bayt, const QString&) { sonda << rengi(bayt); };
        png->baslat(renkli_pano(Qt::red), teslim, kapanista);
        png->baslat(renkli_pano(Qt::green), teslim, kapanista);
        png->baslat(renkli_pano(Qt::blue), teslim);
        png->baslat(renkli_pano(Qt::yellow), teslim, kapanista);
        ASSERT_TRUE(QTest::qWaitFor([&] { return png->dosyada_bekleyen() == 3; }, sinama::KODLAMA_SINIRI_MS));
        cozucu.birak();
        png.reset();
        EXPECT_EQ(sonda, (QList<QColor>{Qt::red, Qt::green, Qt::yellow}));
        EXPECT_TRUE(gelen.isEmpty());
        EXPECT_TRUE(dosyalari(klasor.path()).isEmpty());
    }
}

// Beyond the bytes kept in memory the next waiting paste's go to its file: nobody else holds
// them then, while the one waiting within the bound keeps its own.
TEST(PngKodlamalari, SinirdanOtesiBellekteKalmaz)
{
    QTemporaryDir klasor;
    QObject baglam;
    p::PngKodlamalari png(&baglam);
    png.bellek_siniri = 1;
    png.tasima_klasoru = klasor.path();
    p::PanoResmi r1 = renkli_pano(Qt::red), r2 = renkli_pano(Qt::green), r3 = renkli_pano(Qt::blue);
    png.bekleyen_siniri = r2.bayt.size() + r2.bayt.size() / 2;  // one waiting paste's bytes
    sinama::TutulanCozucu cozucu;
    png.cozucu = cozucu.cozucu();
    const QByteArray b2 = r2.bayt, b3 = r3.bayt;
    QList<QColor> gelen;
    const auto teslim = [&](const QByteArray& bayt, const QString&) { gelen << rengi(bayt); };
    png.baslat(std::move(r1), teslim);
    png.baslat(std::move(r2), teslim);
    png.baslat(std::move(r3), teslim);
    ASSERT_TRUE(QTest::qWaitFor([&] { return png.dosyada_bekleyen() == 1; }, sinama::KODLAMA_SINIRI_MS));
    EXPECT_FALSE(b2.isDetached());
    EXPECT_TRUE(b3.isDetached());
    cozucu.birak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return png.suren() == 0; }, sinama::KODLAMA_SINIRI_MS));
    EXPECT_EQ(gelen, (QList<QColor>{Qt::red, Qt::green, Qt::blue}));
}

namespace {

// A decoder that cannot be copied once told so: the queue copies it into each thread it
// starts, so that its thread cannot be had, as when the system has none to give.
std::atomic<bool> kopyalanamaz{false};
struct KopyalanamayanCozucu {
    KopyalanamayanCozucu() = default;
    KopyalanamayanCozucu(const KopyalanamayanCozucu&)
    {
        if (kopyalanamaz) throw std::bad_alloc();
    }
    KopyalanamayanCozucu& operator=(const KopyalanamayanCozucu&) = default;
    p::PanoResmi operator()(const p::PanoResmi& r) const { return p::pano_coz(r); }
};

// A picture whose PNG is larger than the 8 x 5 ones of renkli_pano.
p::PanoResmi desenli_pano()
{
    QImage r(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) r.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    return p::PanoResmi{{}, {}, p::png_bayt(r), r.size()};
}

}  // namespace

// No thread to be had for a paste waiting in memory while one waits in its file: the end still
// ends, encoding the first in place and giving the other its turn; and a paste whose thread
// holds its file is not taken back when the one before it cannot start.
TEST(PngKodlamalari, IpAlinamayincaDosyadakiBeklemez)
{
    QTemporaryDir klasor;
    const p::PanoResmi kucuk = renkli_pano(Qt::red), buyuk = desenli_pano();
    ASSERT_GT(buyuk.bayt.size(), kucuk.bayt.size());
    for (const bool sonda : {true, false}) {
        SCOPED_TRACE(sonda ? "sonda" : "yapistirirken");
        QObject baglam;
        auto png = std::make_unique<p::PngKodlamalari>(&baglam);
        png->bellek_siniri = 1;
        png->tasima_klasoru = klasor.path();
        png->bekleyen_siniri = kucuk.bayt.size();  // the small one waits in memory, the large in its file
        int gelen = 0;
        QList<QColor> sondakiler;
        const auto teslim = [&](const QByteArray&, const QString&) { ++gelen; };
        const auto kapanista = [&](const QByteArray& bayt, const QString&) { sondakiler << rengi(bayt); };
        sinama::TutulanCozucu cozucu;
        png->cozucu = cozucu.cozucu();
        png->baslat(renkli_pano(Qt::blue), teslim);
        png->cozucu = KopyalanamayanCozucu{};
        png->baslat(kucuk, teslim, kapanista);
        png->cozucu = {};
        if (sonda) png->baslat(buyuk, teslim, kapanista);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return png->dosyada_bekleyen() == (sonda ? 1 : 0); }, sinama::KODLAMA_SINIRI_MS));
        kopyalanamaz = true;
        cozucu.birak();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gelen == 1; }, sinama::KODLAMA_SINIRI_MS));
        if (!sonda) {
            // Pasted while the one before it still cannot start: it keeps its place.
            EXPECT_NO_THROW(png->baslat(buyuk, teslim, kapanista));
            EXPECT_EQ(png->suren(), 2);
        }
        png.reset();
        kopyalanamaz = false;
        ASSERT_EQ(sondakiler.size(), 2);
        EXPECT_EQ(sondakiler[0], QColor(Qt::red));
    }
}

TEST(Acicilar, SonradanKonanYerineGecer)
{
    // A handler connected before the replacement still reaches the replacement.
    QAction eylem;
    QObject::connect(&eylem, &QAction::triggered, [] {
        p::klasoru_ac("/klasor");
        p::belgeyi_ac("/belge.docx");
        (void)p::adresi_ac("https://a.tr/");
    });
    const auto eski_k = p::klasoru_ac;
    const auto eski_b = p::belgeyi_ac;
    const auto eski_a = p::adresi_ac;
    QStringList cagrilar;
    p::klasoru_ac = [&](const QString& y) { cagrilar << "klasor " + y; };
    p::belgeyi_ac = [&](const QString& y) { cagrilar << "belge " + y; };
    p::adresi_ac = [&](const QString& a) {
        cagrilar << "adres " + a;
        return true;
    };
    eylem.trigger();
    EXPECT_EQ(cagrilar, (QStringList{"klasor /klasor", "belge /belge.docx", "adres https://a.tr/"}));

    // Only web addresses reach the address opener; anything else is logged and refused.
    cagrilar.clear();
    {
        sinama::GeciciGunluk gunluk;
        EXPECT_TRUE(p::web_adresini_ac(" https://b.tr/x "));
        EXPECT_FALSE(p::web_adresini_ac("file:///etc/passwd"));
        EXPECT_FALSE(p::web_adresini_ac("ms-settings:privacy"));
        EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | file:///etc/passwd"), 1);
        EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | ms-settings:privacy"), 1);
    }
    EXPECT_EQ(cagrilar, (QStringList{"adres https://b.tr/x"}));
    p::klasoru_ac = eski_k;
    p::belgeyi_ac = eski_b;
    p::adresi_ac = eski_a;
}

TEST(Etiket, ZenginEtiketinBaglantilariWebKapisindan)
{
    // A rich label of data opens nothing itself: a click hands its target to the web gate; the
    // label whose owner routes its links hands nothing anywhere.
    const sinama::Acicilar acicilar;
    sinama::GeciciGunluk gunluk;
    std::unique_ptr<QLabel> z(p::_zengin("x"));
    emit z->linkActivated("https://ornek.tr/");
    emit z->linkActivated("C:\\Windows\\System32\\cmd.exe");
    emit z->linkActivated("javascript:alert(1)");
    EXPECT_EQ(acicilar.adresler, QStringList{"https://ornek.tr/"});
    EXPECT_EQ(gunluk.say("UYARI | Bağlantı açılmadı | "), 2);

    std::unique_ptr<QLabel> y(p::zengin_yazi("<a href='klasor:x'>x</a>"));
    EXPECT_EQ(y->textFormat(), Qt::RichText);
    EXPECT_FALSE(y->openExternalLinks());
    emit y->linkActivated("https://ornek.tr/");
    EXPECT_EQ(acicilar.adresler.size(), 1);
}

TEST(PanoResmi, BuyukResimCozulmedenReddedilir)
{
    const QString cok_buyuk = "Panodaki resim çok büyük (en çok 33 megapiksel).";
    const QString uzun = "Panodaki resim bu boyutta kaydedilemez (bir kenarı en çok 1.000.000 piksel).";
    const auto cozulmus = [](int genislik, int yukseklik) {
        return [=] {
            auto* m = new QMimeData;
            m->setImageData(QImage(genislik, yukseklik, QImage::Format_Mono));
            return m;
        };
    };
    struct Durum {
        const char* ad;
        std::function<QMimeData*()> yap;
        QSize boy;      // the image taken; 0 x 0 when refused
        QString neden;  // why it is refused; empty when taken
    };
    const Durum tablo[] = {
        // Another program's image arrives encoded: its header alone decides.
        {"kodlu 20000x20000",
         [] {
             auto* m = new QMimeData;
             // The header and the start of the image data, as far as a reader looks.
             QByteArray b = sinama::png_basligi(20000, 20000);
             b.chop(12);  // IEND
             sinama::png_parcasi(b, "IDAT", QByteArray(64, '\0'));
             m->setData("image/png", b);
             return m;
         },
         {0, 0},
         cok_buyuk},
        // A row longer than PNG takes, in a format that has it: the header of a BMP file.
        {"kodlu 1000001x1",
         [] {
             auto* m = new QMimeData;
             QByteArray b;
             QDataStream s(&b, QIODevice::WriteOnly);
             s.setByteOrder(QDataStream::LittleEndian);
             s.writeRawData("BM", 2);
             s << quint32(54) << quint16(0) << quint16(0) << quint32(54) << quint32(40) << qint32(1000001) << qint32(1)
               << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0)
               << quint32(0);
             m->setData("image/bmp", b);
             return m;
         },
         {0, 0},
         uzun},
        {"kodlu küçük",
         [] {
             auto* m = new QMimeData;
             m->setData("image/png", sinama::resim("PNG", 6, 4));
             return m;
         },
         {6, 4},
         {}},
        // This program's own clipboard holds a decoded image; the limits, a whole 8K screen and
        // the encoder's longest row and column, are inclusive.
        {"çözülmüş 7681x4320", cozulmus(7681, 4320), {0, 0}, cok_buyuk},
        {"çözülmüş 4320x7681", cozulmus(4320, 7681), {0, 0}, cok_buyuk},
        {"çözülmüş 7680x4320", cozulmus(7680, 4320), {7680, 4320}, {}},
        // As many pixels as a whole 8K screen, in one row: more than the encoder writes.
        {"çözülmüş 33177600x1", cozulmus(33177600, 1), {0, 0}, uzun},
        {"çözülmüş 1000001x1", cozulmus(1000001, 1), {0, 0}, uzun},
        {"çözülmüş 1x1000001", cozulmus(1, 1000001), {0, 0}, uzun},
        {"çözülmüş 1000000x33", cozulmus(1000000, 33), {1000000, 33}, {}},
        {"çözülmüş 33x1000000", cozulmus(33, 1000000), {33, 1000000}, {}},
    };
    for (const auto& d : tablo) {
        std::unique_ptr<QMimeData> m(d.yap());
        const std::optional<p::PanoResmi> r = p::pano_resmi(m.get());
        ASSERT_TRUE(r) << d.ad;
        EXPECT_EQ(r->hata, d.neden) << d.ad;
        // Another program's picture is taken as its bytes: nothing is decoded on the paste.
        if (QString::fromUtf8(d.ad).startsWith("kodlu")) {
            EXPECT_TRUE(r->resim.isNull()) << d.ad;
            EXPECT_EQ(r->bayt.isEmpty(), !d.neden.isEmpty()) << d.ad;
        }
        const p::PanoResmi c = p::pano_coz(*r);
        EXPECT_EQ(c.hata, d.neden) << d.ad;
        EXPECT_EQ(c.resim.size(), d.boy) << d.ad;
        // Every picture taken encodes.
        if (d.neden.isEmpty()) {
            EXPECT_FALSE(p::png_bayt(c.resim).isEmpty()) << d.ad;
        }
    }
    QMimeData yazi;
    yazi.setText("yalnız yazı");
    EXPECT_FALSE(p::pano_resmi(&yazi));
    EXPECT_FALSE(p::pano_resmi(nullptr));
}

namespace {

// A device-independent bitmap as the Windows clipboard holds it: the header (an info header of
// `baslik` bytes, or a core header of 12), what follows it (masks, colour table) and the pixel rows.
QByteArray dib(quint32 baslik, qint32 genislik, qint32 yukseklik, quint16 bit, quint32 sikistirma, quint32 renkler,
               const QByteArray& ara, const QByteArray& pikseller)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    if (baslik == 12) {
        s << quint32(12) << quint16(genislik) << quint16(yukseklik) << quint16(1) << bit;
    } else {
        s << baslik << genislik << yukseklik << quint16(1) << bit << sikistirma << quint32(pikseller.size())
          << qint32(2835) << qint32(2835) << renkler << quint32(0);
        b.append(QByteArray(baslik - 40, '\0'));
    }
    return b + ara + pikseller;
}

QByteArray bayt(std::initializer_list<int> d)
{
    QByteArray b;
    for (int x : d) b.append(static_cast<char>(x));
    return b;
}

}  // namespace

// The file header put before a bare bitmap points at its pixels past whatever stands between:
// masks, a colour table given by its count or by the bit depth, a core header's three-byte
// entries. A header that does not hold together gives nothing.
TEST(DibBmp, PikselleriGosterir)
{
    const QRgb K = qRgb(255, 0, 0), Y = qRgb(0, 255, 0), M = qRgb(0, 0, 255), B = qRgb(255, 255, 255);
    struct Durum {
        const char* ad;
        QByteArray dib;
        QList<QRgb> pikseller;  // row by row from the top; empty: refused
        QSize boy;
    };
    const Durum tablo[] = {
        // Rows from the bottom, each padded to four bytes.
        {"24 bit",
         dib(40, 2, 2, 24, 0, 0, {}, bayt({255, 0, 0, 0, 255, 0, 0, 0, /* */ 0, 0, 255, 255, 255, 255, 0, 0})),
         {K, B, M, Y},
         {2, 2}},
        {"8 bit, iki renk",
         dib(40, 2, 1, 8, 0, 2, bayt({255, 0, 0, 0, 0, 0, 255, 0}), bayt({1, 0, 0, 0})),
         {K, M},
         {2, 1}},
        {"4 bit, renk sayısı yazılmamış",
         dib(40, 2, 1, 4, 0, 0, bayt({0, 255, 0, 0}) + QByteArray(15 * 4, '\0'), bayt({0x01, 0, 0, 0})),
         {Y, qRgb(0, 0, 0)},
         {2, 1}},
        // Top-down, its masks after the info header.
        {"32 bit, maskeli",
         dib(40, 1, -1, 32, 3, 0, bayt({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}), bayt({0, 255, 0, 0})),
         {Y},
         {1, 1}},
        // The masks inside the header.
        {"V5 başlık", dib(124, 1, 1, 24, 0, 0, {}, bayt({0, 0, 255, 0})), {K}, {1, 1}},
        {"çekirdek başlık, 1 bit",
         dib(12, 1, 1, 1, 0, 0, bayt({0, 0, 0, 0, 0, 255}), bayt({0x80, 0, 0, 0})),
         {K},
         {1, 1}},
        {"boş", {}, {}, {}},
        {"kısa", QByteArray(11, '\0'), {}, {}},
        {"başlık boyu 20", dib(40, 1, 1, 24, 0, 0, {}, bayt({0, 0, 255, 0})).replace(0, 1, "\x14"), {}, {}},
        {"başlık veriden uzun", dib(40, 1, 1, 24, 0, 0, {}, {}).left(30), {}, {}},
        {"renk tablosu veriden uzun", dib(40, 1, 1, 8, 0, 1000, {}, bayt({0, 0, 0, 0})), {}, {}},
    };
    for (const auto& d : tablo) {
        const QByteArray bmp = p::dib_bmp(d.dib);
        if (d.pikseller.isEmpty()) {
            EXPECT_TRUE(bmp.isEmpty()) << d.ad;
            continue;
        }
        ASSERT_EQ(bmp.size(), d.dib.size() + 14) << d.ad;
        EXPECT_TRUE(bmp.startsWith("BM")) << d.ad;
        const QImage r = QImage::fromData(bmp, "BMP");
        ASSERT_EQ(r.size(), d.boy) << d.ad;
        QList<QRgb> okunan;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) okunan << (r.pixel(x, y) | 0xff000000u);
        EXPECT_EQ(okunan, d.pikseller) << d.ad;
    }
    // A PNG inside has no bit depth and no colour table: its bytes follow the header.
    EXPECT_EQ(p::dib_bmp(dib(40, 1, 1, 0, 5, 0, {}, "\x89PNG")).mid(10, 4), bayt({54, 0, 0, 0}));
}

// A clipboard that offers a bare bitmap alone (a Windows screenshot): taken raw, its header
// judged, decoded later; in the toolkit's name for it, or asked of the system when the data holds
// only an image the toolkit would decode.
TEST(PanoResmi, YalnizcaDibSunanPano)
{
    const QByteArray kirmizi = dib(40, 1, 1, 24, 0, 0, {}, bayt({0, 0, 255, 0}));
    const QString dib_bicimi = "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";
    const auto eski = p::panodaki_dib;
    QByteArray sistemdeki;
    int sorulan = 0;
    p::panodaki_dib = [&] {
        ++sorulan;
        return sistemdeki;
    };
    QImage sari(3, 3, QImage::Format_RGB32);
    sari.fill(Qt::yellow);
    struct Durum {
        const char* ad;
        std::function<QMimeData*()> yap;
        QByteArray sistemde;
        QSize boy;
        QRgb renk;
        QString neden;
    };
    const Durum tablo[] = {
        {"toolkit'in adıyla",
         [&] {
             auto* m = new QMimeData;
             m->setData(dib_bicimi, kirmizi);
             return m;
         },
         {},
         {1, 1},
         qRgb(255, 0, 0),
         {}},
        {"sistemden",
         [&] {
             auto* m = new QMimeData;
             m->setImageData(sari);
             return m;
         },
         kirmizi,
         {1, 1},
         qRgb(255, 0, 0),
         {}},
        {"sistemde yok: çözülmüş resim",
         [&] {
             auto* m = new QMimeData;
             m->setImageData(sari);
             return m;
         },
         {},
         {3, 3},
         qRgb(255, 255, 0),
         {}},
        // Only the header is there: its size alone refuses it.
        {"8K'dan büyük",
         [&] {
             auto* m = new QMimeData;
             m->setData(dib_bicimi, dib(40, 7681, 4320, 24, 0, 0, {}, {}));
             return m;
         },
         {},
         {},
         0,
         "Panodaki resim çok büyük (en çok 33 megapiksel)."},
    };
    for (const auto& d : tablo) {
        sistemdeki = d.sistemde;
        std::unique_ptr<QMimeData> m(d.yap());
        const std::optional<p::PanoResmi> r = p::pano_resmi(m.get());
        ASSERT_TRUE(r) << d.ad;
        EXPECT_EQ(r->hata, d.neden) << d.ad;
        if (!d.neden.isEmpty()) continue;
        const p::PanoResmi c = p::pano_coz(*r);
        ASSERT_EQ(c.resim.size(), d.boy) << d.ad;
        EXPECT_EQ(c.resim.pixel(0, 0) | 0xff000000u, d.renk) << d.ad;
    }
    // Text alone asks the system for nothing.
    sorulan = 0;
    QMimeData yazi;
    yazi.setText("yalnız yazı");
    EXPECT_FALSE(p::pano_resmi(&yazi));
    EXPECT_EQ(sorulan, 0);
    p::panodaki_dib = eski;
}

TEST(Simge, YalnizcaVarOlanDosyadan)
{
    sinama::GeciciKlasor k;
    QWidget w;
    p::simge_koy(&w, k.dosya("yok.ico"));
    EXPECT_TRUE(w.windowIcon().isNull() || w.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    p::simge_koy(&w, k.yol());  // a folder is no icon file
    EXPECT_TRUE(w.windowIcon().isNull() || w.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    ASSERT_TRUE(QFileInfo(p::SIMGE).isFile()) << p::SIMGE.toStdString();
    p::simge_koy(&w, p::SIMGE);
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_TRUE(p::SIMGE.endsWith("kiresta.ico"));
}

TEST(HtmlBag, QtAdresiAynenGeriVerir)
{
    // What the link hands back when clicked is the address itself, quotes and "&" included.
    const QString adres = R"(https://a.tr/?x='1'&y="2")";
    QTextDocument belge;
    belge.setHtml(p::html_bag(adres, "bağ"));
    QString bulunan;
    for (auto b = belge.begin(); b != belge.end(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) bulunan = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(bulunan, adres);
}

TEST(Diyaloglar, EvetHayirKutusu)
{
    const QString soru = "Devam edilirse kaybolur.\n<b>Yine de</b> devam edilsin mi?";
    const auto kutu = p::evet_hayir_kutusu(soru, nullptr);
    EXPECT_EQ(kutu->windowTitle(), kr::AD);
    EXPECT_EQ(kutu->text(), soru);
    EXPECT_EQ(kutu->textFormat(), Qt::PlainText);
    QStringList dugmeler;
    for (const QAbstractButton* d : kutu->buttons()) dugmeler << d->text();
    dugmeler.sort();
    EXPECT_EQ(dugmeler, (QStringList{"Evet", "Hayır"}));
    ASSERT_NE(kutu->defaultButton(), nullptr);
    EXPECT_EQ(kutu->defaultButton()->text(), "Hayır");
    EXPECT_EQ(kutu->standardButton(kutu->defaultButton()), QMessageBox::No);
    EXPECT_EQ(kutu->button(QMessageBox::Yes)->text(), "Evet");

    // Run: Enter answers "Hayır", a click on "Evet" yes.
    const auto cevapla = [](const std::function<void(QMessageBox*)>& is) {
        auto* bekle = new QTimer;
        QObject::connect(bekle, &QTimer::timeout, [bekle, is] {
            if (auto* k = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                bekle->stop();
                bekle->deleteLater();
                is(k);
            }
        });
        bekle->start(10);
    };
    cevapla([](QMessageBox* k) { QTest::keyClick(k, Qt::Key_Return); });
    EXPECT_FALSE(p::soru_kutusu(nullptr)(soru));
    cevapla([](QMessageBox* k) { k->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(p::soru_kutusu(nullptr)(soru));
}
