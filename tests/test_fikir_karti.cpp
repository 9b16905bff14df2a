#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "docx/okuyucu.h"
#include "kr/aile.h"
#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kr.h"
#include "kr/kurulu.h"
#include "kr/pencere/eskiz_listesi.h"
#include "kr/pencere/fikir_karti.h"
#include "kr/pencere/not_kutusu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "kr/zaman.h"
#include "yardimci.h"

namespace p = kr::pencere;
using kr::defter::Fikir;
using kr::json::Deger;

namespace {

class FikirKartiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    // The card reads and writes the management address there, never in the user's settings.
    sinama::OrtamDegiskeni ayar{"VQ_KIRESTA_AYAR", kok.dosya("ayarlar.json").toUtf8()};
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    const kr::yonlendirme::Yonlendirme* yon = &kr::yonlendirme::ortak();
    std::unique_ptr<p::FikirKarti> kart;

    void SetUp() override { kart = yap(yon); }

    std::unique_ptr<p::FikirKarti> yap(const kr::yonlendirme::Yonlendirme* y)
    {
        return std::make_unique<p::FikirKarti>(
            df, y, [](const std::optional<Deger>&) { return std::optional<kr::kurulu::Kurulu>(); },
            [](const QString&, const QStringList&) {});
    }

    // A new idea with `ek` merged into its record, saved and read back as the notebook gives it.
    Fikir fikir(const QString& baslik, const Deger& ek = Deger::object(), const QString& degisme = {})
    {
        Fikir f = df->yeni(baslik);
        for (const auto& [k, v] : ek.items()) f.veri[k] = v;
        df->kaydet(f, degisme);
        return *df->getir(f.kimlik);
    }
    // An idea whose fikir.json holds exactly `bayt`.
    Fikir elle_yazilmis(const QString& baslik, const QByteArray& bayt)
    {
        const Fikir f = df->yeni(baslik);
        sinama::yaz(dosya_yolu(f), bayt);
        return *df->getir(f.kimlik);
    }
    static QString dosya_yolu(const Fikir& f) { return QDir(f.klasor).filePath("fikir.json"); }
    static QByteArray bayt(const Fikir& f) { return sinama::oku(dosya_yolu(f)); }
    static Deger kayit(const Fikir& f) { return kr::json::oku(dosya_yolu(f)); }

    QLineEdit* sayi(const char* kimlik) const { return kart->sayilar.at(kimlik).sayi; }
    QComboBox* birim(const char* kimlik) const { return kart->sayilar.at(kimlik).birim; }
};

}  // namespace

TEST_F(FikirKartiSinama, KurulusSonrasiBosKart)
{
    EXPECT_FALSE(kart->fikir);
    EXPECT_FALSE(kart->_yukleniyor);
    EXPECT_TRUE(kart->widgetResizable());
    EXPECT_EQ(kart->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(kart->widget()->objectName(), "zemin");
    EXPECT_EQ(kart->baslik->styleSheet(), "color: " + p::LACIVERT + "; font-size: 16pt; font-weight: 700;");

    // One checkable button per stage, ascending, with the stage's title and summary.
    const auto asamalar = yon->fikir_asamalari();
    ASSERT_EQ(kart->asama_dugmeleri.size(), asamalar.size());
    int beklenen = 1;
    for (const auto& [no, d] : kart->asama_dugmeleri) {
        EXPECT_EQ(no, beklenen++);
        EXPECT_EQ(kart->asama_grubu->id(d), no);
        EXPECT_TRUE(d->isCheckable());
        EXPECT_FALSE(d->isChecked());
        EXPECT_EQ(d->objectName(), "asama");
    }
    EXPECT_TRUE(kart->asama_grubu->exclusive());
    EXPECT_EQ(kart->asama_dugmeleri.at(2)->text(), "2 İhtiyaç");
    EXPECT_EQ(kart->asama_dugmeleri.at(2)->toolTip(), p::_tr(yon->asama(2)["ozet"]));

    // Need questions, then detail questions, each in data order; the numbers among them.
    QStringList beklenen_sorular;
    for (const auto& s : yon->ihtiyac_sorulari()) beklenen_sorular << QString::fromStdString(s["kimlik"]);
    for (const auto& s : yon->ayrinti_sorulari()) beklenen_sorular << QString::fromStdString(s["kimlik"]);
    QStringList sorular;
    for (const auto& k : kart->cevaplar.anahtarlar()) sorular << k;
    EXPECT_EQ(sorular, beklenen_sorular);
    for (const auto& k : kart->sayilar.anahtarlar()) EXPECT_TRUE(kart->cevaplar.contains(k)) << k.toStdString();
    EXPECT_FALSE(kart->sayilar.contains("sorun"));
    EXPECT_TRUE(kart->sayilar.contains("boyut"));
    EXPECT_TRUE(kart->sayilar.contains("yuk"));
    EXPECT_EQ(kart->ayrinti_kimlikleri.size(), static_cast<qsizetype>(yon->ayrinti_sorulari().size()));

    // A question with a hint and no number: its box alone; with a number: a row of three.
    QLineEdit* sorun = kart->cevaplar.at("sorun");
    EXPECT_FALSE(sorun->placeholderText().isEmpty());
    EXPECT_EQ(sorun->toolTip(), sorun->placeholderText());
    EXPECT_EQ(sayi("boyut")->parentWidget(), kart->cevaplar.at("boyut")->parentWidget());
    EXPECT_NE(sorun->parentWidget(), sayi("boyut")->parentWidget());
    EXPECT_EQ(sayi("boyut")->placeholderText(), "sayı");
    EXPECT_EQ(sayi("boyut")->maximumWidth(), 110);
    EXPECT_EQ(birim("boyut")->width(), 84);
    EXPECT_EQ(birim("boyut")->minimumWidth(), 84);
    ASSERT_EQ(birim("boyut")->count(), 4);
    EXPECT_EQ(birim("boyut")->itemText(0), "birim");
    EXPECT_FALSE(birim("boyut")->itemData(0).isValid());
    QStringList birimler;
    for (int i = 1; i < birim("boyut")->count(); ++i) birimler << birim("boyut")->itemData(i).toString();
    EXPECT_EQ(birimler, (QStringList{"mm", "cm", "m"}));
    EXPECT_FALSE(birim("boyut")->itemData(2, Qt::ToolTipRole).toString().isEmpty());

    // The detail section is there, closed; the status line and the labels are empty.
    EXPECT_FALSE(kart->ayrinti->isHidden());
    EXPECT_TRUE(kart->ayrinti_ic->isHidden());
    EXPECT_FALSE(kart->ayrinti_dugme->isChecked());
    EXPECT_EQ(kart->ayrinti_dugme->text(), "Göster");
    for (QLabel* e :
         {kart->tarih, kart->asama_ozet, kart->asama_urunler, kart->hazirlik_baslik, kart->ayrinti_sayac, kart->durum})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(kart->hazirlik_satirlari.empty());
    EXPECT_TRUE(kart->zamanlayici->isSingleShot());
    EXPECT_EQ(kart->zamanlayici->interval(), p::KAYIT_GECIKMESI_MS);
    EXPECT_FALSE(kart->zamanlayici->isActive());

    // The paste key belongs to the sketch list alone.
    auto* kisayol = kart->eskizler->findChild<QShortcut*>();
    ASSERT_NE(kisayol, nullptr);
    EXPECT_EQ(kisayol->key(), QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(kisayol->context(), Qt::WidgetShortcut);
    EXPECT_TRUE(kart->sor && kart->adres_iste && kart->dosya_sec && kart->uyari_goster);
}

TEST_F(FikirKartiSinama, FikirYokkenHicbirSeyYazilmaz)
{
    const sinama::Acicilar acicilar;
    kart->durum->setText("önceki");
    sinama::duzenle(kart->baslik, "yazı");
    sinama::duzenle(kart->cevaplar.at("sorun"), "cevap");
    EXPECT_FALSE(kart->zamanlayici->isActive());
    kart->kaydet(true);
    EXPECT_EQ(kart->durum->text(), "önceki");
    kart->asama_dugmeleri.at(3)->click();
    EXPECT_FALSE(kart->fikir);
    kart->klasor_dugmesi->click();
    EXPECT_TRUE(acicilar.klasorler.isEmpty());
    // The program becoming active again: the counters are refreshed, nothing else.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(kart->ayrinti_sayac->text(), QStringLiteral("0 / %1 cevaplı").arg(kart->ayrinti_kimlikleri.size()));
    EXPECT_TRUE(kart->hazirlik_baslik->text().isEmpty());
    EXPECT_FALSE(QDir(df->kok).exists());
}

TEST_F(FikirKartiSinama, SiralanmamisVeAyrintisizVeri)
{
    Deger veri = kr::json::oku(kr::yonlendirme::DOSYA());
    for (auto& k : veri["kapilar"])
        if (k["kimlik"] == "fikir") {
            std::reverse(k["asamalar"].begin(), k["asamalar"].end());
            for (auto& a : k["asamalar"]) a.erase("ayrinti_sorular");
        }
    sinama::GeciciKlasor k;
    kr::json::yaz(k.dosya("yonlendirme.json"), veri);
    const kr::yonlendirme::Yonlendirme y(k.dosya("yonlendirme.json"));
    auto w = yap(&y);
    EXPECT_TRUE(w->ayrinti_kimlikleri.isEmpty());
    EXPECT_TRUE(w->ayrinti->isHidden());
    std::vector<int> sira;
    for (const auto& [no, d] : w->asama_dugmeleri) sira.push_back(no);
    EXPECT_EQ(sira, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(w->asama_dugmeleri.at(2)->text(), "2 İhtiyaç");
    QSignalSpy tiklanan(w->asama_grubu, &QButtonGroup::idClicked);
    w->asama_dugmeleri.at(2)->click();
    ASSERT_EQ(tiklanan.size(), 1);
    EXPECT_EQ(tiklanan[0][0].toInt(), 2);
    // Without detail questions showing an idea leaves the section alone.
    w->goster(fikir("Ayrıntısız"));
    EXPECT_TRUE(w->ayrinti_sayac->text().isEmpty());
}

TEST_F(FikirKartiSinama, SayiKutusuYazilabilecekleri)
{
    const QValidator* v = sayi("boyut")->validator();
    ASSERT_NE(v, nullptr);
    const std::pair<const char*, QValidator::State> durumlar[] = {
        {"80", QValidator::Acceptable},        {"12,5", QValidator::Acceptable},  {"0.000001", QValidator::Acceptable},
        {"123456789", QValidator::Acceptable}, {"12,", QValidator::Intermediate}, {"", QValidator::Intermediate},
        {"1234567890", QValidator::Invalid},   {"-1", QValidator::Invalid},       {"1,1234567", QValidator::Invalid},
        {"1,2,3", QValidator::Invalid},        {"1e5", QValidator::Invalid},      {"on", QValidator::Invalid}};
    for (const auto& [metin, beklenen] : durumlar) {
        QString s = QString::fromUtf8(metin);
        int konum = 0;
        EXPECT_EQ(v->validate(s, konum), beklenen) << metin;
    }
}

TEST_F(FikirKartiSinama, SayininGosterimi)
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

TEST_F(FikirKartiSinama, GosterAlanlariDoldurur)
{
    const Fikir a =
        fikir("Rafa kendi giden kaldıraç", Deger{{"anlatim", "İlk satır\n\nson"},
                                                 {"etiketler", {"depo", "raf"}},
                                                 {"asama", 2},
                                                 {"ihtiyac", {{"sorun", "Ağır kutular"}, {"yuk", "iki kişi"}}},
                                                 {"sayilar",
                                                  {{"boyut", {{"deger", 80.0}, {"birim", "cm"}}},
                                                   {"agirlik", {{"deger", 12.5}, {"birim", "ton"}}},
                                                   {"adet", {{"deger", 0.00001}, {"birim", nullptr}}}}},
                                                 {"olusturma", "2026-11-02T10:15:00"}});
    kart->goster(a);
    ASSERT_TRUE(kart->fikir);
    EXPECT_EQ(kart->fikir->kimlik, a.kimlik);
    EXPECT_FALSE(kart->_yukleniyor);
    EXPECT_EQ(kart->baslik->text(), "Rafa kendi giden kaldıraç");
    EXPECT_EQ(kart->tarih->text(), "Oluşturma 02.11.2026 · klasör " + a.kimlik);
    EXPECT_EQ(kart->anlatim->toPlainText(), "İlk satır\n\nson");
    EXPECT_EQ(kart->etiketler->text(), "depo, raf");
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "Ağır kutular");
    EXPECT_EQ(kart->cevaplar.at("kullanici")->text(), "");
    EXPECT_EQ(sayi("boyut")->text(), "80");
    EXPECT_EQ(birim("boyut")->currentData().toString(), "cm");
    // A unit the question does not offer shows "birim".
    EXPECT_EQ(sayi("agirlik")->text(), "12,5");
    EXPECT_EQ(birim("agirlik")->currentIndex(), 0);
    EXPECT_EQ(sayi("adet")->text(), "1e-05");
    EXPECT_EQ(birim("adet")->currentIndex(), 0);
    EXPECT_EQ(sayi("butce")->text(), "");
    // One detail answer opens the detail section.
    EXPECT_TRUE(kart->ayrinti_dugme->isChecked());
    EXPECT_FALSE(kart->ayrinti_ic->isHidden());
    EXPECT_EQ(kart->ayrinti_dugme->text(), "Gizle");
    EXPECT_EQ(kart->ayrinti_sayac->text(), QStringLiteral("1 / %1 cevaplı").arg(kart->ayrinti_kimlikleri.size()));
    EXPECT_TRUE(kart->asama_dugmeleri.at(2)->isChecked());
    // Filling the boxes (the note's and the units' change signals included) is no edit.
    EXPECT_FALSE(kart->zamanlayici->isActive());

    // The next idea: the previous idea's values are gone, the section closes, no date.
    Fikir b = fikir("İkinci");
    b.veri.erase("olusturma");
    birim("butce")->setCurrentIndex(2);
    kart->goster(b);
    EXPECT_EQ(kart->tarih->text(), "Oluşturma  · klasör " + b.kimlik);
    EXPECT_EQ(kart->anlatim->toPlainText(), "");
    EXPECT_EQ(kart->etiketler->text(), "");
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "");
    EXPECT_EQ(sayi("boyut")->text(), "");
    EXPECT_EQ(birim("boyut")->currentIndex(), 0);
    EXPECT_EQ(birim("butce")->currentIndex(), 0);
    EXPECT_FALSE(kart->ayrinti_dugme->isChecked());
    EXPECT_TRUE(kart->ayrinti_ic->isHidden());
    EXPECT_EQ(kart->ayrinti_dugme->text(), "Göster");
    EXPECT_TRUE(kart->asama_dugmeleri.at(1)->isChecked());
    EXPECT_FALSE(kart->asama_dugmeleri.at(2)->isChecked());
    EXPECT_FALSE(kart->zamanlayici->isActive());
}

TEST_F(FikirKartiSinama, IlkGosterimYazmazDegisiklikSonrakiGosterimdeYazilir)
{
    const Fikir a = fikir("A");
    const Fikir b = fikir("B");
    const QByteArray a_once = bayt(a);
    const QByteArray b_once = bayt(b);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->goster(a);
    EXPECT_EQ(bayt(a), a_once);

    // An edit, then B shown before the timer fires: A written once, B never, no late save.
    sinama::duzenle(kart->cevaplar.at("sorun"), "Yer darlığı");
    EXPECT_TRUE(kart->zamanlayici->isActive());
    kart->goster(b);
    EXPECT_FALSE(kart->zamanlayici->isActive());
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "Yer darlığı");
    QTest::qWait(p::KAYIT_GECIKMESI_MS + 300);
    ASSERT_EQ(degisen.size(), 1);
    EXPECT_EQ(degisen[0][0].toString(), a.kimlik);
    EXPECT_EQ(bayt(b), b_once);
    // The status line starts empty for B, although the flush had just written "Kaydedildi".
    EXPECT_EQ(kart->durum->text(), "");
    EXPECT_EQ(gunluk.say("BİLGİ | Fikir kaydedildi | " + a.kimlik), 1);
}

TEST_F(FikirKartiSinama, OnDuzenlemeTekKayit)
{
    kart->goster(fikir("A"));
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    QTest::keyClicks(kart->cevaplar.at("malzeme"), "ahsap kayin", Qt::NoModifier, 50);
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_TRUE(kart->zamanlayici->isActive());
    QTest::qWait(p::KAYIT_GECIKMESI_MS + 300);
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kayit(*kart->fikir)["ihtiyac"]["malzeme"], "ahsap kayin");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));
    EXPECT_EQ(kart->durum->text().size(), QString("Kaydedildi 12:34").size());
    // The timer fired once: a save without a change writes nothing and says nothing new.
    kart->durum->clear();
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kart->durum->text(), "");
}

TEST_F(FikirKartiSinama, BaslikNotEtiketYazilir)
{
    const Fikir a = fikir("Eski başlık");
    kart->goster(a);
    sinama::duzenle(kart->baslik, QStringLiteral("  Yeni\u00A0\u00A0 başlık\u2003 sürümü  "));
    kart->anlatim->setPlainText("Not\n\n");
    sinama::duzenle(kart->etiketler, " raf,  Depo , depo,, RAF ");
    kart->kaydet();
    const Deger k = kayit(a);
    EXPECT_EQ(k["baslik"], "Yeni başlık sürümü");
    EXPECT_EQ(k["anlatim"], "Not\n\n");
    EXPECT_EQ(k["etiketler"], Deger({"raf", "Depo"}));
    // The box keeps what was typed; an emptied title box keeps the stored title.
    EXPECT_EQ(kart->baslik->text(), QStringLiteral("  Yeni\u00A0\u00A0 başlık\u2003 sürümü  "));
    const QByteArray once = bayt(a);
    sinama::duzenle(kart->baslik, "");
    kart->kaydet();
    EXPECT_EQ(bayt(a), once);
    EXPECT_EQ(kart->baslik->text(), "");
    EXPECT_EQ(kart->fikir->baslik(), "Yeni başlık sürümü");
}

// A note holding a run without a place to break a line opens breaking its lines anywhere
// (the ordinary wrapping lays such a run out in quadratic time) and keeps its text as stored.
TEST_F(FikirKartiSinama, UzunDiziliNotOlduguGibiKalir)
{
    // No-break spaces and a line separator stay what they are as well.
    const QString uzun = QStringLiteral("  Özet: raf ve kaldıraç.\n") +
                         QStringLiteral("0123456789abcdef").repeated(100) +
                         QStringLiteral("\n\tİkinci satır, 12\u00A0kg, 3\u202Fm.\u2028ğüşıöç.\n\n");
    const Fikir a = fikir("Uzun not", {{"anlatim", kr::json::u8(uzun)}});
    const Fikir b = fikir("Kısa not", {{"anlatim", "Raf ve kaldıraç"}});
    kart->resize(700, 500);
    kart->show();
    const auto olagan = kart->anlatim->wordWrapMode();

    kart->goster(a);
    EXPECT_EQ(p::not_metni(kart->anlatim), uzun);
    EXPECT_EQ(kart->anlatim->wordWrapMode(), QTextOption::WrapAnywhere);
    const QByteArray once = bayt(a);
    kart->goster(b);
    EXPECT_EQ(bayt(a), once);
    EXPECT_EQ(kart->anlatim->toPlainText(), "Raf ve kaldıraç");
    EXPECT_EQ(kart->anlatim->wordWrapMode(), olagan);

    kart->goster(*df->getir(a.kimlik));
    kart->anlatim->moveCursor(QTextCursor::End);
    QTest::keyClick(kart->anlatim, Qt::Key_X);
    kart->kaydet();
    EXPECT_EQ(kayit(a)["anlatim"], kr::json::u8(uzun + "x"));
    EXPECT_EQ(df->getir(a.kimlik)->anlatim(), uzun + "x");
}

TEST_F(FikirKartiSinama, SayilarYazilirVeOkunur)
{
    const Fikir a =
        fikir("Sayılar",
              Deger{{"sayilar",
                     {{"boyut", {{"deger", 80}, {"birim", "cm"}}}, {"agirlik", {{"deger", 3.0}, {"birim", "kg"}}}}}});
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // A hand-written 80 shown as 80 and left alone is no change.
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 0);

    sinama::duzenle(sayi("adet"), "12,");
    birim("adet")->setCurrentIndex(1);
    sinama::duzenle(sayi("hedef_fiyat"), "0,00001");
    birim("butce")->setCurrentIndex(1);    // a unit without a number stores nothing
    sinama::duzenle(sayi("agirlik"), "");  // an emptied box removes number and unit
    kart->kaydet();
    ASSERT_EQ(degisen.size(), 1);
    Deger s = kayit(a)["sayilar"];
    EXPECT_EQ(s["adet"], (Deger{{"deger", 12.0}, {"birim", "adet"}}));
    EXPECT_EQ(s["hedef_fiyat"]["deger"].get<double>(), 0.00001);
    EXPECT_TRUE(s["hedef_fiyat"]["birim"].is_null());
    EXPECT_FALSE(s.contains("butce"));
    EXPECT_FALSE(s.contains("agirlik"));
    EXPECT_EQ(s["boyut"], (Deger{{"deger", 80}, {"birim", "cm"}}));

    // Shown again: "12" and the exponent form, which saved again is no change.
    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(sayi("adet")->text(), "12");
    EXPECT_EQ(sayi("hedef_fiyat")->text(), "1e-05");
    sinama::duzenle(sayi("hedef_fiyat"), "0,00001");
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 1);

    // A zero is refused: nothing else changed, so nothing is written and only the warning shows.
    kart->durum->clear();
    sinama::duzenle(sayi("adet"), "0");
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kart->durum->text(), "Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0");
    // With another change the rest is written and the warning rides on the status.
    sinama::duzenle(kart->cevaplar.at("sorun"), "x");
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_TRUE(kart->durum->text().endsWith(" · Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0"));
    EXPECT_EQ(kayit(a)["sayilar"]["adet"]["deger"], 12.0);
    // The refused box is tried again, and a good number then goes in.
    sinama::duzenle(sayi("adet"), "7");
    kart->kaydet();
    EXPECT_EQ(kayit(a)["sayilar"]["adet"]["deger"], 7.0);
    EXPECT_EQ(kart->durum->text().indexOf("Sayı"), -1);
}

TEST_F(FikirKartiSinama, BirimDegisikligiZamanlayiciyiBaslatir)
{
    kart->goster(fikir("A", Deger{{"sayilar", {{"boyut", {{"deger", 2}, {"birim", "m"}}}}}}));
    EXPECT_FALSE(kart->zamanlayici->isActive());
    birim("boyut")->setCurrentIndex(1);
    EXPECT_TRUE(kart->zamanlayici->isActive());
    kart->kaydet();
    EXPECT_EQ(kayit(*kart->fikir)["sayilar"]["boyut"]["birim"], "mm");
}

TEST_F(FikirKartiSinama, DokunulmayanKayitlarOlduguGibiKalir)
{
    // What the card cannot store back exactly (a number that is no number, a unit it does not
    // offer, an answer with blanks around it, a note with CR LF, repeated tags, an unknown
    // stage) is shown, and showing and leaving the idea writes nothing.
    const QByteArray elle = QByteArrayLiteral(
        "{\"bicim\": 1, \"baslik\": \"Elle  yazılmış\", \"anlatim\": \"bir\\r\\niki\", "
        "\"etiketler\": [\"raf\", \"Raf\", 5], \"asama\": \"iki\", "
        "\"ihtiyac\": {\"sorun\": \"  boşluklu \", \"kullanici\": 42, \"eski_soru\": \"kalır\"}, "
        "\"sayilar\": {\"boyut\": {\"deger\": \"yaklaşık 80\", \"birim\": \"cm\"}, "
        "\"agirlik\": {\"deger\": 5, \"birim\": \"ton\"}, \"adet\": {\"birim\": \"adet\"}}, "
        "\"olusturma\": \"2026-11-02T10:15:00\", \"degisme\": \"2026-11-03T10:15:00\", \"kardes\": {\"x\": 1}}");
    const Fikir a = elle_yazilmis("Elle", elle);
    const Fikir b = fikir("Başka");
    kart->goster(a);
    EXPECT_EQ(kart->baslik->text(), "Elle  yazılmış");
    EXPECT_EQ(kart->etiketler->text(), "raf, Raf, 5");
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "  boşluklu ");
    EXPECT_EQ(kart->cevaplar.at("kullanici")->text(), "42");
    EXPECT_EQ(sayi("boyut")->text(), "yaklaşık 80");
    EXPECT_EQ(birim("boyut")->currentData().toString(), "cm");
    EXPECT_EQ(sayi("agirlik")->text(), "5");
    EXPECT_EQ(birim("agirlik")->currentIndex(), 0);
    EXPECT_EQ(sayi("adet")->text(), "");
    EXPECT_EQ(birim("adet")->currentData().toString(), "adet");
    kart->goster(b);
    EXPECT_EQ(bayt(a), elle);

    // An edit elsewhere writes the edit and keeps every untouched record as it was.
    kart->goster(*df->getir(a.kimlik));
    sinama::duzenle(kart->cevaplar.at("malzeme"), "çelik");
    kart->kaydet();
    Deger k = kayit(a);
    const Deger once = kr::json::coz(elle.toStdString());
    EXPECT_EQ(k["ihtiyac"]["malzeme"], "çelik");
    for (const char* uye : {"baslik", "anlatim", "etiketler", "asama", "sayilar", "kardes"})
        EXPECT_EQ(k[uye], once[uye]) << uye;
    EXPECT_EQ(k["ihtiyac"]["sorun"], "  boşluklu ");
    EXPECT_EQ(k["ihtiyac"]["kullanici"], 42);
    EXPECT_EQ(k["ihtiyac"]["eski_soru"], "kalır");

    // Touching the boxes is what changes them: the refused text stays, an emptied box removes.
    sinama::duzenle(sayi("agirlik"), "6");
    sinama::duzenle(sayi("boyut"), "");
    kart->kaydet();
    k = kayit(a);
    EXPECT_FALSE(k["sayilar"].contains("boyut"));
    EXPECT_EQ(k["sayilar"]["agirlik"], (Deger{{"deger", 6.0}, {"birim", nullptr}}));
    EXPECT_EQ(k["sayilar"]["adet"], once["sayilar"]["adet"]);
}

TEST_F(FikirKartiSinama, DuzenlenipGeriAlinanKutuYazilir)
{
    const Fikir a = elle_yazilmis("A", "{\"bicim\": 1, \"baslik\": \"A\", \"ihtiyac\": {\"sorun\": \" x\"}}");
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), " xy");
    kart->kaydet();
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "xy");
    // Back to the text first shown: the record follows the box, not the first showing.
    sinama::duzenle(kart->cevaplar.at("sorun"), " x");
    kart->kaydet();
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "x");
}

TEST_F(FikirKartiSinama, BilinmeyenAsama)
{
    const Fikir iki = fikir("İki", Deger{{"asama", 2}});
    for (const Deger& asama : {Deger("iki"), Deger(9), Deger(Deger::array())}) {
        const Fikir a = fikir("Bilinmeyen", Deger{{"asama", asama}});
        kart->goster(iki);
        kart->goster(a);
        EXPECT_FALSE(kart->_yukleniyor) << asama.dump();
        EXPECT_EQ(kart->fikir->kimlik, a.kimlik);
        for (const auto& [no, d] : kart->asama_dugmeleri) {
            EXPECT_FALSE(d->isChecked()) << no;
            EXPECT_EQ(d->objectName(), "asama");
        }
        EXPECT_TRUE(kart->asama_grubu->exclusive());
        EXPECT_EQ(kart->asama_ozet->text(), "Bilinmeyen aşama");
        EXPECT_EQ(kart->asama_urunler->text(), "");
        EXPECT_TRUE(kart->hazirlik_satirlari.empty());
        EXPECT_EQ(kart->hazirlik_baslik->text(), "");
        EXPECT_EQ(kart->hazirlik_kutusu->count(), 0);
        // A forced save keeps the stored stage; the user's stage click replaces it.
        kart->kaydet(true);
        EXPECT_EQ(kayit(a)["asama"], asama);
        kart->asama_dugmeleri.at(3)->click();
        EXPECT_EQ(kayit(a)["asama"], 3);
        EXPECT_TRUE(kart->asama_dugmeleri.at(3)->isChecked());
    }
}

TEST_F(FikirKartiSinama, AsamaGorunumu)
{
    kart->goster(fikir("A", Deger{{"asama", 7}}));
    for (const auto& [no, d] : kart->asama_dugmeleri) {
        EXPECT_EQ(d->isChecked(), no == 7);
        EXPECT_EQ(d->objectName(), no < 7 ? "gecmis" : "asama");
    }
    kart->_asama_goster(1);
    for (const auto& [no, d] : kart->asama_dugmeleri) {
        EXPECT_EQ(d->isChecked(), no == 1);
        EXPECT_EQ(d->objectName(), "asama");
    }
    kart->_asama_goster(2);
    const Deger& a2 = yon->asama(2);
    EXPECT_EQ(kart->asama_ozet->text(), "<b>2 · " + p::_tr(a2["baslik"]) + "</b> — " + p::_tr(a2["ozet"]));
    EXPECT_EQ(kart->asama_urunler->text(),
              "Bu aşamanın programları: " + p::urun_satiri("kiresta") + " · " + p::urun_satiri("dovrani"));
    EXPECT_EQ(p::urun_satiri("kiresta"), kr::aile::urun_adi("kiresta") + " (bu program)");
}

TEST_F(FikirKartiSinama, UrunSatiri)
{
    sinama::GeciciKlasor veri;
    sinama::yaz(veri.dosya("aile.json"),
                "{\"urunler\": [{\"anahtar\": \"kiresta\", \"ad\": \"KENDİ\", \"durum\": \"yayinda\"},"
                " {\"anahtar\": \"x\", \"ad\": \"X & <Y>\", \"durum\": \"planli\"},"
                " {\"anahtar\": \"z\", \"ad\": \"Z\"}],"
                " \"durum_adlari\": {\"planli\": \"PLANLI İŞ\"}}");
    kr::veri::klasor_ayarla(veri.yol());
    EXPECT_EQ(p::urun_satiri("kiresta"), "KENDİ (bu program)");
    EXPECT_EQ(p::urun_satiri("x"), "X & <Y> (planlı iş)");
    EXPECT_EQ(p::urun_satiri("z"), "Z");
    EXPECT_EQ(p::urun_satiri("yok"), "YOK");
    kr::veri::klasor_ayarla({});
}

TEST_F(FikirKartiSinama, AsamaTiklamasiHemenYazar)
{
    const Fikir a = fikir("A");
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // A click on the stage on show writes although nothing changed.
    kart->asama_dugmeleri.at(1)->click();
    EXPECT_EQ(degisen.size(), 1);
    // Text typed just before a click goes with it, and no save follows later.
    sinama::duzenle(kart->cevaplar.at("sorun"), "yazıldı");
    kart->asama_dugmeleri.at(4)->click();
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_FALSE(kart->zamanlayici->isActive());
    const Deger k = kayit(a);
    EXPECT_EQ(k["asama"], 4);
    EXPECT_EQ(k["ihtiyac"]["sorun"], "yazıldı");
    QTest::qWait(p::KAYIT_GECIKMESI_MS + 200);
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_EQ(kart->asama_dugmeleri.at(3)->objectName(), "gecmis");
}

TEST_F(FikirKartiSinama, HazirlikListesiVeIsaretler)
{
    const Fikir a =
        fikir("A", Deger{{"asama", 2}, {"hazirlik", {{"ihtiyac-kullanici", "2026-11-19"}, {"ihtiyac-ozeti", 5}}}});
    const QByteArray once = bayt(a);
    kart->goster(a);
    EXPECT_EQ(bayt(a), once);  // building the rows records no mark
    const auto maddeler = yon->hazirlik(2);
    ASSERT_EQ(kart->hazirlik_satirlari.size(), maddeler.size());
    for (std::size_t i = 0; i < maddeler.size(); ++i) {
        const auto& s = kart->hazirlik_satirlari[i];
        EXPECT_EQ(s.madde, maddeler[i]);
        EXPECT_EQ(s.kutu->text(), p::_tr(maddeler[i]["metin"]));
    }
    EXPECT_EQ(kart->hazirlik_kutusu->count(), static_cast<int>(maddeler.size()));
    // A long item wraps instead of widening the card: the card narrows below its longest line.
    int en_uzun = 0;
    for (const auto& s : kart->hazirlik_satirlari) en_uzun = std::max(en_uzun, s.kutu->sizeHint().width());
    EXPECT_LT(kart->widget()->minimumSizeHint().width(), en_uzun);
    const auto& kullanici = kart->hazirlik_satirlari[0];
    EXPECT_TRUE(kullanici.kutu->isChecked());
    EXPECT_EQ(kullanici.kutu->toolTip(), "İşaretlendi 19.11.2026");
    // A mark whose date is not a text still shows as a mark, without its date.
    const auto& ozet = kart->hazirlik_satirlari[2];
    EXPECT_TRUE(ozet.kutu->isChecked());
    EXPECT_EQ(ozet.kutu->toolTip(), "İşaretlendi");
    EXPECT_FALSE(kart->hazirlik_satirlari[1].kutu->isChecked());
    EXPECT_EQ(kart->hazirlik_satirlari[1].kutu->toolTip(), "");
    EXPECT_EQ(kart->hazirlik_baslik->text(), "Hazırlık listesi — 2 / 4 işaretli");

    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->hazirlik_satirlari[1].kutu->click();
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kart->hazirlik_baslik->text(), "Hazırlık listesi — 3 / 4 işaretli");
    const QString bugun = kr::zaman::tarih(QDate::currentDate());
    EXPECT_EQ(kayit(a)["hazirlik"]["ihtiyac-sayilar"], bugun.toStdString());
    kullanici.kutu->click();
    EXPECT_FALSE(kayit(a)["hazirlik"].contains("ihtiyac-kullanici"));
    EXPECT_EQ(kart->hazirlik_baslik->text(), "Hazırlık listesi — 2 / 4 işaretli");

    // Another stage rebuilds the rows; the old row widgets go away with the event loop.
    QPointer<QCheckBox> eski = kullanici.kutu;
    kart->asama_dugmeleri.at(3)->click();
    EXPECT_EQ(kart->hazirlik_satirlari.size(), yon->hazirlik(3).size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(eski.isNull());
}

TEST_F(FikirKartiSinama, AyrintiSayaci)
{
    kart->goster(fikir("A", Deger{{"ihtiyac", {{"yuk", "   "}}}}));
    const QString toplam = QString::number(kart->ayrinti_kimlikleri.size());
    EXPECT_EQ(kart->ayrinti_sayac->text(), "0 / " + toplam + " cevaplı");
    EXPECT_FALSE(kart->ayrinti_dugme->isChecked());
    sinama::duzenle(kart->cevaplar.at(kart->ayrinti_kimlikleri[1]), "sıcak");
    EXPECT_EQ(kart->ayrinti_sayac->text(), "1 / " + toplam + " cevaplı");
    kart->ayrinti_dugme->click();
    EXPECT_FALSE(kart->ayrinti_ic->isHidden());
    EXPECT_EQ(kart->ayrinti_dugme->text(), "Gizle");
}

TEST_F(FikirKartiSinama, EskizKayitlari)
{
    QImage r(4, 4, QImage::Format_RGB32);
    r.fill(Qt::red);
    Fikir a = fikir("A");
    r.save(QDir(a.klasor).filePath("eskizler/001.png"));
    a.veri["eskizler"] = Deger::array({Deger{{"dosya", "eskizler/001.png"}, {"ad", "ön.png"}},
                                       Deger{{"ad", "dosyasız"}}, Deger{{"dosya", "../disari.png"}, {"ad", "dışarı"}},
                                       Deger{{"dosya", "eskizler/002.png"}}, Deger("kayıt değil")});
    df->kaydet(a);
    kart->goster(*df->getir(a.kimlik));
    EXPECT_FALSE(kart->_yukleniyor);
    ASSERT_EQ(kart->eskizler->count(), 2);
    EXPECT_EQ(kart->eskizler->item(0)->text(), "ön.png");
    EXPECT_EQ(kart->eskizler->item(1)->text(), "eskizler/002.png");
}

TEST_F(FikirKartiSinama, KlasorDugmesi)
{
    const sinama::Acicilar acicilar;
    const Fikir a = fikir("A");
    kart->goster(a);
    kart->klasor_dugmesi->click();
    EXPECT_EQ(acicilar.klasorler, QStringList{a.klasor});
}

TEST_F(FikirKartiSinama, KayitHatasiUnutulmaz)
{
    Fikir a = fikir("A");
    const Fikir b = fikir("B");
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // The idea's folder goes away while it is on show: the save fails and says so.
    const QString yer = a.klasor;
    ASSERT_TRUE(QDir().rename(yer, yer + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "önemli");
    kart->kaydet();
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + a.kimlik), 1);
    EXPECT_EQ(degisen.size(), 0);
    // Shown again meanwhile (a refresh of the list does that): the edit stays on the card.
    kart->goster(a);
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "önemli");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: "));
    // Back in place: the next save writes again although the record already holds the edit.
    ASSERT_TRUE(QDir().rename(yer + "-gecici", yer));
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "önemli");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));

    // A failed flush when another idea is shown stays on the status line of the new one.
    ASSERT_TRUE(QDir().rename(yer, yer + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "kayboldu mu");
    kart->goster(b);
    EXPECT_TRUE(kart->durum->text().startsWith("Önceki fikir kaydedilemedi: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + a.kimlik), 3);
    // The pending write left with the idea: B unchanged is not written.
    kart->kaydet();
    EXPECT_EQ(degisen.size(), 1);
    ASSERT_TRUE(QDir().rename(yer + "-gecici", yer));
}

// --- sketches, checklist lines, links, products, handover files, address -------------------

namespace {

// A finder that finds the desktop records whose appid it holds (each program "installed"
// under /opt) and counts its calls, and a launcher that records its calls.
struct Programlar {
    QStringList kurulu;
    QString bozuk;  // the appid for which the finder raises
    QStringList sorulan;
    QList<QPair<QString, QStringList>> baslatilan;
    std::optional<QString> baslatma_hatasi;

    kr::kurulu::Bulucu bulucu()
    {
        return [this](const std::optional<Deger>& m) -> std::optional<kr::kurulu::Kurulu> {
            const QString appid = QString::fromStdString((*m)["appid"].get<std::string>());
            sorulan << appid;
            if (appid == bozuk) throw kr::DosyaHatasi("kayıt defteri okunamadı");
            if (!kurulu.contains(appid)) return std::nullopt;
            const QString exe = QString::fromStdString((*m)["exe"].get<std::string>());
            return kr::kurulu::Kurulu("/opt/" + appid, "1.0", "/opt/" + appid + "/" + exe, "HKLM");
        };
    }
    kr::kurulu::Acici acici()
    {
        return [this](const QString& exe, const QStringList& argumanlar) {
            if (baslatma_hatasi) throw kr::DosyaHatasi(*baslatma_hatasi);
            baslatilan.append({exe, argumanlar});
        };
    }
};

QString png(const QString& yol)
{
    QImage r(6, 4, QImage::Format_RGB32);
    r.fill(Qt::blue);
    r.save(yol);
    return yol;
}

}  // namespace

class KartEylemleri : public FikirKartiSinama {
protected:
    Programlar programlar;
    sinama::Acicilar acicilar;
    QStringList sorular_soruldu;
    QList<bool> sor_cevaplari;  // answered in order; No when none is left
    QStringList istenen_adresler;
    QList<std::optional<QString>> adres_cevaplari;
    QList<QPair<QString, QString>> uyarilar;
    sinama::AdresAlici alici;  // what Qt's desktop services are asked to open

    void SetUp() override
    {
        kart = std::make_unique<p::FikirKarti>(df, yon, programlar.bulucu(), programlar.acici());
        kart->sor = [this](const QString& metin) {
            sorular_soruldu << metin;
            return !sor_cevaplari.isEmpty() && sor_cevaplari.takeFirst();
        };
        kart->adres_iste = [this](const QString& mevcut) -> std::optional<QString> {
            istenen_adresler << mevcut;
            return adres_cevaplari.isEmpty() ? std::nullopt : adres_cevaplari.takeFirst();
        };
        kart->uyari_goster = [this](const QString& b, const QString& m) { uyarilar.append({b, m}); };
        kart->dosya_sec = [] { return QStringList(); };
    }

    // The checklist row of the item `kimlik`.
    const p::HazirlikSatiri& satir(const QString& kimlik) const
    {
        for (const auto& s : kart->hazirlik_satirlari)
            if (QString::fromStdString(s.madde["kimlik"].get<std::string>()) == kimlik) return s;
        ADD_FAILURE() << "satır yok: " << kimlik.toStdString();
        return kart->hazirlik_satirlari.front();
    }
    QString bilgi(const QString& kimlik) const { return satir(kimlik).bilgi->text(); }
    QString devir_dosyasi(const Fikir& f, const QString& urun) const
    {
        return QDir(f.klasor).filePath("devir/" + urun + ".json");
    }
    QString kaydedildi() const { return "Kaydedildi " + QTime::currentTime().toString("HH:mm"); }
    static QString satir_(const QString& urun) { return p::kacis(p::urun_satiri(urun)); }
    // The answer text that a handover file carries for question `soru`.
    static std::string cevap(const QString& dosya, const char* soru)
    {
        const Deger d = kr::json::oku(dosya);
        for (const auto& c : d.at("cevaplar"))
            if (c.at("soru") == soru) return c.at("metin").get<std::string>();
        return "<yok>";
    }
};

TEST_F(KartEylemleri, HazirlikBilgiSatirlari)
{
    // Without an idea: the product line has no links, there is no folder line and no draft
    // count, but the draft link and the answer counts are there.
    kart->_hazirlik_goster(2);
    EXPECT_EQ(bilgi("ihtiyac-ozeti"), "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · 0 / 10 cevap dolu");
    EXPECT_EQ(bilgi("ihtiyac-butce"), satir_("dovrani") + "<br>0 / 2 cevap dolu");
    EXPECT_FALSE(satir("ihtiyac-kullanici").kutu->isChecked());
    EXPECT_TRUE(satir("ihtiyac-kullanici").kutu->toolTip().isEmpty());

    const Fikir a = fikir("A", Deger{{"asama", 2}, {"ihtiyac", {{"sorun", "dar"}, {"kullanici", "  "}}}});
    kart->goster(a);
    // The own product gets no product or folder line; the web product its two action links.
    EXPECT_EQ(bilgi("ihtiyac-ozeti"), "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · 1 / 10 cevap dolu");
    EXPECT_EQ(bilgi("ihtiyac-butce"),
              satir_("dovrani") +
                  " · <a href='ac:dovrani'>Aç</a> · <a href='hazirla:dovrani'>Aktarılacak dosyayı hazırla</a><br>"
                  "<a href=\"klasor:dovrani\">dovrani\\ klasörü</a><br>0 / 2 cevap dolu");
    // The counts follow the typing, before any save; blanks are no answer.
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "1 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanim_yeri"), "depo");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "2 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanici"), "ustalar");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "3 / 3 cevap dolu");
    sinama::duzenle(kart->cevaplar.at("kullanici"), " ");
    EXPECT_EQ(bilgi("ihtiyac-kullanici"), "2 / 3 cevap dolu");

    // Drafts of the item's template count (another template's and Word's lock file do not).
    QDir(a.klasor).mkpath("belgeler");
    for (const char* ad :
         {"2026-01-02_ihtiyac_ozeti.docx", "2026-01-02_teklif_talebi.docx", "~$26-01-02_ihtiyac_ozeti.docx"})
        sinama::yaz(QDir(a.klasor).filePath(QString("belgeler/") + ad), "x");
    kart->_hazirlik_tazele();
    EXPECT_EQ(bilgi("ihtiyac-ozeti"),
              "<a href=\"taslak:ihtiyac_ozeti\">Word taslağı oluştur</a> · "
              "<a href='klasor:belgeler'>belgeler\\ klasörü</a> (1 taslak) · 2 / 10 cevap dolu");

    // The product folder: missing, empty, three files with two of the product's labels.
    kart->asama_dugmeleri.at(3)->click();
    const QString cizim = satir_("belvani") + "<br><a href=\"klasor:belvani\">belvani\\ klasörü</a>";
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim);
    QDir(a.klasor).mkpath("belvani/alt");
    kart->_hazirlik_tazele();
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim + " (boş)");
    for (const char* ad : {"belvani/parca.STEP", "belvani/alt/govde.vbqa", "belvani/not.txt"})
        sinama::yaz(QDir(a.klasor).filePath(ad), "x");
    kart->_hazirlik_tazele();
    EXPECT_EQ(bilgi("tasarim-cizim"), cizim + " (3 dosya) — 3B model var · STEP var");
    // An item with only links to outside pages shows them; one with nothing to say is hidden.
    EXPECT_EQ(bilgi("tasarim-tescil"), p::kopru_metni(yon->hazirlik(3)[2]["kopruler"]));
    kart->asama_dugmeleri.at(1)->click();
    EXPECT_EQ(bilgi("fikir-yaz"), "");
    EXPECT_TRUE(satir("fikir-yaz").bilgi->isHidden());
    EXPECT_FALSE(satir("fikir-benzer").bilgi->isHidden());
}

TEST_F(KartEylemleri, HazirlikEtiketleriKendiLinkleriniAcmaz)
{
    // The labels hand every link to the card: with Qt opening them itself the draft and
    // folder links would never arrive.
    kart->goster(fikir("A", Deger{{"asama", 2}}));
    QDesktopServices::setUrlHandler("taslak", &alici, "ac");
    kart->resize(900, 700);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    QLabel* etiket = satir("ihtiyac-ozeti").bilgi;
    kart->ensureWidgetVisible(etiket);
    QApplication::processEvents();
    // The line starts with the draft link: a click just right of the indent lands on it.
    const QPoint yer(etiket->contentsMargins().left() + 6, etiket->height() / 2);
    QTest::mouseClick(etiket, Qt::LeftButton, {}, yer);
    QDesktopServices::unsetUrlHandler("taslak");
    EXPECT_TRUE(alici.adresler.isEmpty());
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturuldu: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(acicilar.belgeler.size(), 1);
}

TEST_F(KartEylemleri, UrunBaglantilariVeYoklama)
{
    programlar.kurulu = {"Velmora.Belvani", "Velmora.Galvoti", "Velmora.Kiresta"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    // Two items of galvoti, one of belvani: one question each.
    EXPECT_EQ(programlar.sorulan, (QStringList{"Velmora.Galvoti", "Velmora.Belvani"}));
    EXPECT_EQ(kart->_kurulular.anahtarlar(), (std::vector<QString>{"galvoti", "belvani"}));
    EXPECT_EQ(kart->_urun_baglantilari("belvani"), QStringList{"<a href=\"ac:belvani\">Aç</a>"});
    EXPECT_TRUE(bilgi("prototip-yap").startsWith(satir_("belvani") + " · <a href=\"ac:belvani\">Aç</a><br>"));
    // Not probed, not found, or not a product that takes a handover file: no links.
    EXPECT_TRUE(kart->_urun_baglantilari("torendi").isEmpty());
    kart->_kurulular.ekle("kiresta", kart->_kurulular.at("belvani"));
    EXPECT_TRUE(kart->_urun_baglantilari("kiresta").isEmpty());
    programlar.kurulu.removeAll("Velmora.Belvani");
    programlar.sorulan.clear();
    kart->_kurulu_yokla();
    EXPECT_EQ(programlar.sorulan.size(), 2);
    EXPECT_TRUE(kart->_urun_baglantilari("belvani").isEmpty());
    EXPECT_FALSE(kart->_kurulular.contains("kiresta"));

    // The web product: its two links whether or not an address is stored; with one, the
    // address can be changed.
    const QStringList dovrani{"<a href='ac:dovrani'>Aç</a>",
                              "<a href='hazirla:dovrani'>Aktarılacak dosyayı hazırla</a>"};
    EXPECT_EQ(kart->_urun_baglantilari("dovrani"), dovrani);
    kr::ayarlar::koy("dovrani_adresi", "https://firma.ornek.tr");
    EXPECT_EQ(kart->_urun_baglantilari("dovrani"),
              (QStringList{dovrani[0] + " (<a href='adres:dovrani'>adresi değiştir</a>)", dovrani[1]}));

    // A stage whose products have no desktop record asks nothing, the own program is asked
    // for; a finder that fails for one product is logged and the others are still asked.
    programlar.sorulan.clear();
    kart->asama_dugmeleri.at(2)->click();
    EXPECT_EQ(programlar.sorulan, QStringList{"Velmora.Kiresta"});
    programlar.bozuk = "Velmora.Perundi";
    programlar.kurulu << "Velmora.Torendi";
    kart->asama_dugmeleri.at(6)->click();
    EXPECT_EQ(gunluk.say("HATA | Kurulu program yoklanamadı"), 1);
    EXPECT_TRUE(gunluk.icerir("kayıt defteri okunamadı"));
    ASSERT_TRUE(kart->_kurulular.contains("perundi"));
    EXPECT_FALSE(kart->_kurulular.at("perundi"));
    EXPECT_TRUE(kart->_kurulular.at("torendi"));
    // The program becoming active again asks again.
    programlar.sorulan.clear();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(programlar.sorulan, (QStringList{"Velmora.Perundi", "Velmora.Torendi"}));
    // A stage without items leaves nothing.
    kart->_hazirlik_goster(std::nullopt);
    EXPECT_TRUE(kart->_kurulular.empty());
}

TEST_F(KartEylemleri, BaglantiDilbilgisi)
{
    // With no idea on show the idea's links do nothing at all.
    for (const char* hedef : {"taslak:ihtiyac_ozeti", "klasor:belgeler", "ac:dovrani", "hazirla:dovrani", "ac"})
        kart->_baglanti(hedef);
    EXPECT_FALSE(QDir(df->kok).exists());
    EXPECT_TRUE(istenen_adresler.isEmpty());
    EXPECT_TRUE(kart->durum->text().isEmpty());

    const Fikir a = fikir("A", Deger{{"asama", 2}});
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // "taslak:" with nothing after it reaches the draft writer as it is, which refuses it.
    kart->_baglanti("taslak:");
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturulamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Taslak oluşturulamadı | " + a.kimlik + " · "), 1);
    EXPECT_FALSE(QDir(a.klasor).exists("belgeler"));
    EXPECT_EQ(degisen.size(), 1);  // the idea was saved first
    // "ac" alone: the save, then no program to open.
    kart->durum->clear();
    kart->_baglanti("ac");
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_EQ(kart->durum->text(), kaydedildi());
    EXPECT_TRUE(programlar.baslatilan.isEmpty());

    // Sub-folders: the sketch folder is the notebook's own, a path is no name.
    for (const char* hedef : {"klasor:eskizler", "klasor:../disari", "klasor:"}) {
        kart->_baglanti(hedef);
        EXPECT_TRUE(kart->durum->text().startsWith("Klasör açılamadı: Geçersiz alt klasör adı: ")) << hedef;
    }
    EXPECT_EQ(gunluk.say("HATA | Ürün klasörü açılamadı | " + a.kimlik), 3);
    EXPECT_TRUE(acicilar.klasorler.isEmpty());
    kart->_baglanti("klasor:belgeler");
    const QString belgeler = QDir::toNativeSeparators(QDir(a.klasor).filePath("belgeler"));
    EXPECT_TRUE(QFileInfo(belgeler).isDir());
    EXPECT_EQ(acicilar.klasorler, QStringList{belgeler});
    EXPECT_EQ(gunluk.say("BİLGİ | Ürün klasörü açıldı | " + a.kimlik + " · belgeler"), 1);
    // A product folder made by its link shows as empty at once.
    kart->_baglanti("klasor:dovrani");
    EXPECT_TRUE(bilgi("ihtiyac-butce").contains("dovrani\\ klasörü</a> (boş)"));

    // Other targets are web addresses that Qt opens, not the replaceable opener; only http
    // and https ones.
    QDesktopServices::setUrlHandler("https", &alici, "ac");
    QDesktopServices::setUrlHandler("http", &alici, "ac");
    QDesktopServices::setUrlHandler("file", &alici, "ac");
    QDesktopServices::setUrlHandler("ms-settings", &alici, "ac");
    kart->_baglanti("https://www.turkpatent.gov.tr/arastirma?q=a&b=c");
    kart->_baglanti(" http://ornek.tr ");
    kart->_baglanti("file:///etc/passwd");
    kart->_baglanti("ms-settings:privacy");
    kart->_baglanti("https://");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("ms-settings");
    EXPECT_EQ(alici.adresler,
              (QList<QUrl>{QUrl("https://www.turkpatent.gov.tr/arastirma?q=a&b=c"), QUrl("http://ornek.tr")}));
    EXPECT_TRUE(acicilar.adresler.isEmpty());
    for (const char* hedef : {"file:///etc/passwd", "ms-settings:privacy", "https://"})
        EXPECT_EQ(gunluk.say(QString("UYARI | Bağlantı açılmadı | ") + hedef), 1) << hedef;
}

TEST_F(KartEylemleri, MasaustuUrunuAc)
{
    programlar.kurulu = {"Velmora.Belvani", "Velmora.Galvoti"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "ekranda kalan");

    // With a project option: the product's folder is made and the program gets exactly the
    // option and the idea's folder.
    kart->_baglanti("ac:belvani");
    ASSERT_EQ(programlar.baslatilan.size(), 1);
    EXPECT_EQ(programlar.baslatilan[0].first, "/opt/Velmora.Belvani/VelmoraBelvani.exe");
    EXPECT_EQ(programlar.baslatilan[0].second, (QStringList{"--proje", a.klasor}));
    EXPECT_TRUE(QFileInfo(QDir(a.klasor).filePath("belvani")).isDir());
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "ekranda kalan");
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "ekranda kalan");
    EXPECT_EQ(kart->durum->text(),
              kr::aile::urun_adi("belvani") + " açıldı (fikrin klasörüyle) · devir notu devir\\belvani.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı | belvani · " + a.kimlik + " · fikrin klasörüyle"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · belvani"), 1);
    // The file now exists, so the row counts it.
    EXPECT_TRUE(bilgi("prototip-yap").contains("belvani\\ klasörü</a> (boş)"));

    // Without one: no arguments, no folder.
    kart->_baglanti("ac:galvoti");
    ASSERT_EQ(programlar.baslatilan.size(), 2);
    EXPECT_EQ(programlar.baslatilan[1].second, QStringList{});
    EXPECT_FALSE(QDir(a.klasor).exists("galvoti"));
    EXPECT_EQ(kart->durum->text(), kr::aile::urun_adi("galvoti") + " açıldı · devir notu devir\\galvoti.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Program açıldı | galvoti · " + a.kimlik), 1);

    // A program the last probe did not find: only the save.
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->_baglanti("ac:torendi");
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(programlar.baslatilan.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "torendi")));

    // A start that fails: a warning box, the log, and the status as the save left it.
    programlar.baslatma_hatasi = "Dosya bulunamadı: '/opt/Velmora.Galvoti/VelmoraGalvoti.exe'";
    kart->_baglanti("ac:galvoti");
    ASSERT_EQ(uyarilar.size(), 1);
    EXPECT_EQ(uyarilar[0].first, kr::AD);
    EXPECT_EQ(uyarilar[0].second, kr::aile::urun_adi("galvoti") + " açılamadı:\n" + *programlar.baslatma_hatasi);
    EXPECT_EQ(gunluk.say("HATA | Program açılamadı | galvoti"), 1);
    EXPECT_EQ(kart->durum->text(), kaydedildi());
}

TEST_F(KartEylemleri, YonetimAdresi)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    // Cancelled: only the save; no handover file, no browser.
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(istenen_adresler, QStringList{""});
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "dovrani")));
    EXPECT_TRUE(acicilar.adresler.isEmpty());

    // Refused: said so, nothing stored.
    adres_cevaplari = {QString("firma.ornek.tr")};
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(kart->durum->text(), "Adres http:// ya da https:// ile başlamalı.");
    EXPECT_FALSE(QFileInfo::exists(kr::ayarlar::yol()));
    EXPECT_TRUE(acicilar.adresler.isEmpty());

    // Stored trimmed, the browser opens it, the status names the file to upload.
    adres_cevaplari = {QString("  https://firma.ornek.tr/yonetim  ")};
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(kr::ayarlar::oku(), (Deger{{"dovrani_adresi", "https://firma.ornek.tr/yonetim"}}));
    EXPECT_EQ(acicilar.adresler, QStringList{"https://firma.ornek.tr/yonetim"});
    EXPECT_TRUE(QFileInfo::exists(devir_dosyasi(a, "dovrani")));
    EXPECT_EQ(kart->durum->text(), "Yüklenecek dosya: devir\\dovrani.json (Fırsatlar ▸ KIRESTA devrini al)");
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI adresi girildi"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI açıldı | " + a.kimlik), 1);
    EXPECT_FALSE(gunluk.icerir("firma.ornek.tr"));
    EXPECT_TRUE(bilgi("pazar-yonetim").contains("adresi değiştir"));
    // The second time: no question.
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(istenen_adresler.size(), 3);
    EXPECT_EQ(acicilar.adresler.size(), 2);

    // Changing it offers the stored one; cancelling keeps it, a new one replaces it.
    kart->_baglanti("adres:dovrani");
    EXPECT_EQ(istenen_adresler.last(), "https://firma.ornek.tr/yonetim");
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), "https://firma.ornek.tr/yonetim");
    adres_cevaplari = {QString("http://yeni.ornek.tr")};
    kart->_baglanti("adres:dovrani");
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), "http://yeni.ornek.tr");
    EXPECT_EQ(kart->durum->text(), "Adres saklandı.");
    // Only the web product has an address.
    kart->_adres_degistir("belvani");
    EXPECT_EQ(istenen_adresler.size(), 5);

    // A stored value that is no web address is asked for again, never opened.
    for (const Deger& elle : {Deger("file:///etc/passwd"), Deger(5)}) {
        kr::ayarlar::koy("dovrani_adresi", elle);
        acicilar.adresler.clear();
        adres_cevaplari = {std::nullopt};
        kart->_baglanti("ac:dovrani");
        EXPECT_EQ(istenen_adresler.last(), elle.is_string() ? "file:///etc/passwd" : "") << elle.dump();
        EXPECT_TRUE(acicilar.adresler.isEmpty());
    }
    EXPECT_EQ(istenen_adresler.size(), 7);
}

TEST_F(KartEylemleri, AdresSaklanamazsa)
{
    sinama::yaz(kok.dosya("engel"), "bir dosya, klasör değil");
    sinama::OrtamDegiskeni engel("VQ_KIRESTA_AYAR", kok.dosya("engel/ayarlar.json").toUtf8());
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    // Changing it: the failure stays on the status line, and the links are as before.
    adres_cevaplari = {QString("https://firma.ornek.tr")};
    kart->_baglanti("adres:dovrani");
    EXPECT_TRUE(kart->durum->text().startsWith("Adres saklanamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | DOVRANI adresi saklanamadı"), 1);
    EXPECT_EQ(gunluk.say("BİLGİ | DOVRANI adresi girildi"), 1);
    EXPECT_FALSE(bilgi("pazar-yonetim").contains("adresi değiştir"));
    // "Aç": the typed address is used this time, and asked for again the next.
    adres_cevaplari = {QString("https://firma.ornek.tr")};
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(acicilar.adresler, QStringList{"https://firma.ornek.tr"});
    EXPECT_EQ(kart->durum->text(), "Yüklenecek dosya: devir\\dovrani.json (Fırsatlar ▸ KIRESTA devrini al)");
    kart->_baglanti("ac:dovrani");
    EXPECT_EQ(istenen_adresler.size(), 3);
}

TEST_F(KartEylemleri, DevirDosyasiHazirla)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    kart->goster(a);
    const QString devir = QDir::toNativeSeparators(QDir(a.klasor).filePath("devir"));
    kart->_baglanti("hazirla:dovrani");
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(acicilar.klasorler, QStringList{devir});
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · dovrani"), 1);
    // Again without edits: found up to date and left as it is, the folder opened again.
    const QByteArray once = sinama::oku(devir_dosyasi(a, "dovrani"));
    const QDateTime zaman = QFileInfo(devir_dosyasi(a, "dovrani")).lastModified();
    kart->_baglanti("hazirla:dovrani");
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(acicilar.klasorler, (QStringList{devir, devir}));
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası güncel | " + a.kimlik + " · dovrani"), 1);
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), once);
    EXPECT_EQ(QFileInfo(devir_dosyasi(a, "dovrani")).lastModified(), zaman);
    // A product that takes no handover file.
    kart->_hazirla("kiresta");
    EXPECT_EQ(kart->durum->text(), "Devir dosyası yazılamadı: Devir dosyası olmayan ürün: 'kiresta'");
    EXPECT_EQ(gunluk.say("HATA | Devir dosyası yazılamadı | " + a.kimlik + " · kiresta"), 1);
    EXPECT_EQ(acicilar.klasorler.size(), 2);
}

TEST_F(KartEylemleri, DevirDosyalariKayittaGuncellenir)
{
    programlar.kurulu = {"Velmora.Belvani"};
    const Fikir a = fikir("A", Deger{{"asama", 5}});
    kart->goster(a);
    kart->_hazirla("dovrani");
    kart->_baglanti("ac:belvani");
    sinama::duzenle(kart->cevaplar.at("sorun"), "yeni cevap");
    kart->kaydet();
    EXPECT_EQ(cevap(devir_dosyasi(a, "dovrani"), "sorun"), "yeni cevap");
    EXPECT_EQ(cevap(devir_dosyasi(a, "belvani"), "sorun"), "yeni cevap");
    EXPECT_EQ(gunluk.say("Devir dosyası güncellendi | " + a.kimlik + " · dovrani"), 1);
    EXPECT_EQ(gunluk.say("Devir dosyası güncellendi | " + a.kimlik + " · belvani"), 1);
    EXPECT_FALSE(QFileInfo::exists(devir_dosyasi(a, "galvoti")));
}

TEST_F(KartEylemleri, OkunamayanDevirDosyasi)
{
    const Fikir a = fikir("A", Deger{{"asama", 7}});
    QDir(a.klasor).mkpath("devir");
    const QByteArray bozuk = "{ kardeş program yarım bıraktı";
    sinama::yaz(devir_dosyasi(a, "dovrani"), bozuk);
    kart->goster(a);
    // Saves leave it byte for byte and only log it.
    sinama::duzenle(kart->cevaplar.at("sorun"), "x");
    kart->kaydet();
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), bozuk);
    EXPECT_EQ(gunluk.say("Devir dosyası okunamıyor, güncellenmedi | " + a.kimlik + " · dovrani"), 1);
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));

    // A request asks first; No keeps it.
    kart->_baglanti("hazirla:dovrani");
    ASSERT_EQ(sorular_soruldu.size(), 1);
    EXPECT_TRUE(sorular_soruldu[0].startsWith("dovrani.json okunamıyor: ")) << sorular_soruldu[0].toStdString();
    EXPECT_TRUE(sorular_soruldu[0].endsWith(".\n\nÜstüne yeni devir dosyası yazılsın mı?"));
    const QString mesaj = sorular_soruldu[0].chopped(QString(".\n\nÜstüne yeni devir dosyası yazılsın mı?").size());
    EXPECT_EQ(kart->durum->text(), "Devir dosyası yazılmadı: " + mesaj);
    EXPECT_EQ(sinama::oku(devir_dosyasi(a, "dovrani")), bozuk);
    EXPECT_EQ(gunluk.say("UYARI | Devir dosyası okunamıyor, üstüne yazılmadı | " + a.kimlik + " · dovrani"), 1);
    EXPECT_TRUE(acicilar.klasorler.isEmpty());
    // Yes replaces it with a handover file.
    sor_cevaplari = {true};
    kart->_baglanti("hazirla:dovrani");
    EXPECT_EQ(sorular_soruldu.size(), 2);
    EXPECT_EQ(cevap(devir_dosyasi(a, "dovrani"), "sorun"), "x");
    EXPECT_EQ(kart->durum->text(), "Dosya hazır: devir\\dovrani.json");
    EXPECT_EQ(gunluk.say("BİLGİ | Devir dosyası yazıldı | " + a.kimlik + " · dovrani"), 1);
}

TEST_F(KartEylemleri, WordTaslagi)
{
    const Fikir a = fikir("Raf kaldıracı", Deger{{"asama", 2}});
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "Ağır kutular rafa çıkmıyor");
    const bool isaretli = satir("ihtiyac-ozeti").kutu->isChecked();
    emit satir("ihtiyac-ozeti").bilgi->linkActivated("taslak:ihtiyac_ozeti");

    const QString gun = kr::zaman::tarih(QDate::currentDate());
    const QString ilk = QDir::toNativeSeparators(QDir(a.klasor).filePath("belgeler/" + gun + "_ihtiyac_ozeti.docx"));
    ASSERT_TRUE(QFileInfo(ilk).isFile());
    EXPECT_EQ(acicilar.belgeler, QStringList{ilk});
    EXPECT_EQ(kart->durum->text(), "Taslak oluşturuldu: " + gun + "_ihtiyac_ozeti.docx — doldurulacak yerler sarı");
    EXPECT_EQ(gunluk.say("BİLGİ | Taslak oluşturuldu | " + a.kimlik + " · " + gun + "_ihtiyac_ozeti.docx"), 1);
    // A real Word document with the title and the answer on screen (saved first).
    const docx::OkunanBelge belge = docx::oku(sinama::oku(ilk));
    EXPECT_TRUE(belge.metin().contains("Raf kaldıracı"));
    EXPECT_TRUE(belge.metin().contains("Ağır kutular rafa çıkmıyor"));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "Ağır kutular rafa çıkmıyor");
    EXPECT_TRUE(bilgi("ihtiyac-ozeti").contains("belgeler\\ klasörü</a> (1 taslak)"));
    EXPECT_EQ(satir("ihtiyac-ozeti").kutu->isChecked(), isaretli);

    // The second one of the day gets its own name; nothing is overwritten.
    const QByteArray ilk_bayt = sinama::oku(ilk);
    kart->_baglanti("taslak:ihtiyac_ozeti");
    EXPECT_EQ(kart->durum->text(), "Taslak oluşturuldu: " + gun + "_ihtiyac_ozeti_2.docx — doldurulacak yerler sarı");
    EXPECT_EQ(sinama::oku(ilk), ilk_bayt);
    EXPECT_TRUE(bilgi("ihtiyac-ozeti").contains("(2 taslak)"));
    // A template that does not exist.
    kart->_baglanti("taslak:yok_boyle");
    EXPECT_TRUE(kart->durum->text().startsWith("Taslak oluşturulamadı: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Taslak oluşturulamadı | " + a.kimlik + " · yok_boyle"), 1);
    EXPECT_EQ(acicilar.belgeler.size(), 2);
}

TEST_F(KartEylemleri, EskizEkle)
{
    const QString iyi = png(kok.dosya("iyi.png"));
    sinama::yaz(kok.dosya("metin.txt"), "x");
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // No idea: nothing at all.
    kart->_eskiz_ekle({iyi});
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_FALSE(gunluk.icerir("Eskiz"));

    const Fikir a = fikir("A");
    kart->goster(a);
    kart->_eskiz_ekle({iyi, kok.dosya("metin.txt"), kok.dosya("yok.png"), iyi});
    EXPECT_EQ(degisen.size(), 1);
    const Deger eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 2u);
    EXPECT_EQ(eskizler[0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(eskizler[1]["dosya"], "eskizler/002.png");
    EXPECT_EQ(kart->eskizler->count(), 2);
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz eklendi | " + a.kimlik), 2);
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | metin.txt: Resim dosyası değil: metin.txt"), 1);
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | yok.png: Dosya bulunamadı: "), 1);
    EXPECT_TRUE(kart->durum->text().startsWith("Dosya bulunamadı: ")) << kart->durum->text().toStdString();

    // The chooser cancelled: still a refresh and a signal. A drop onto the list adds.
    kart->eskiz_dugmesi->click();
    EXPECT_EQ(degisen.size(), 2);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(iyi)});
    QDragEnterEvent giris(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &giris);
    QDragMoveEvent hareket(QPoint(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &hareket);
    QDropEvent birak(QPointF(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(kart->eskizler->viewport(), &birak);
    EXPECT_EQ(degisen.size(), 3);
    EXPECT_EQ(kart->eskizler->count(), 3);
    kart->dosya_sec = [&] { return QStringList{iyi}; };
    kart->eskiz_dugmesi->click();
    EXPECT_EQ(kart->eskizler->count(), 4);
    EXPECT_EQ(kayit(a)["eskizler"][3]["ad"], "iyi.png");
}

TEST_F(KartEylemleri, PanodanYapistir)
{
    QClipboard* pano = QGuiApplication::clipboard();
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::green);
    pano->setImage(resim);
    // No idea: ignored.
    kart->_yapistir();
    EXPECT_FALSE(gunluk.icerir("Eskiz"));

    const Fikir a = fikir("A");
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // An image: a PNG sketch named "pano".
    kart->_yapistir();
    Deger eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 1u);
    EXPECT_EQ(eskizler[0]["dosya"], "eskizler/001.png");
    EXPECT_EQ(eskizler[0]["ad"], "pano");
    EXPECT_EQ(QImage(QDir(a.klasor).filePath("eskizler/001.png")).size(), QSize(8, 5));
    EXPECT_EQ(gunluk.say("BİLGİ | Eskiz yapıştırıldı | " + a.kimlik), 1);
    EXPECT_EQ(kart->eskizler->count(), 1);
    EXPECT_EQ(degisen.size(), 1);

    // Image files come before the image; text alone does nothing.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(png(kok.dosya("dosya.png")))});
    mime->setImageData(resim);
    pano->setMimeData(mime);
    kart->_yapistir();
    eskizler = kayit(a)["eskizler"];
    ASSERT_EQ(eskizler.size(), 2u);
    EXPECT_EQ(eskizler[1]["ad"], "dosya.png");
    pano->setText("yalnız yazı");
    kart->_yapistir();
    EXPECT_EQ(kayit(a)["eskizler"].size(), 2u);
    EXPECT_EQ(degisen.size(), 2);

    // Image data that is no image, and a sketch folder that cannot be written: said and
    // logged, no signal.
    mime = new QMimeData;
    mime->setImageData(QImage());
    pano->setMimeData(mime);
    kart->_yapistir();
    EXPECT_EQ(kart->durum->text(), "Geçersiz resim verisi.");
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | pano: Geçersiz resim verisi."), 1);
    ASSERT_TRUE(QDir(a.klasor).rename("eskizler", "eskizler-yedek"));
    sinama::yaz(QDir(a.klasor).filePath("eskizler"), "klasör değil");
    pano->setImage(resim);
    kart->_yapistir();
    EXPECT_EQ(gunluk.say("UYARI | Eskiz eklenemedi | pano: "), 2);
    EXPECT_FALSE(kart->durum->text().isEmpty());
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_EQ(kayit(a)["eskizler"].size(), 2u);
}

TEST_F(KartEylemleri, YapistirmaTusu)
{
    kart->goster(fikir("A"));
    QImage resim(8, 5, QImage::Format_RGB32);
    resim.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(resim);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->eskizler->setFocus();
    QTest::keySequence(kart->eskizler, QKeySequence::Paste);
    EXPECT_EQ(kart->eskizler->count(), 1);
    // Elsewhere on the card the key is the box's own.
    kart->cevaplar.at("sorun")->setFocus();
    QTest::keySequence(kart->cevaplar.at("sorun"), QKeySequence::Paste);
    EXPECT_EQ(kart->eskizler->count(), 1);
}

TEST_F(KartEylemleri, UrunAdiDuzMetinGosterilir)
{
    // A registry name with markup characters shows as it reads, not as markup.
    const kr::yonlendirme::Yonlendirme y(kr::yonlendirme::DOSYA());
    sinama::GeciciKlasor veri;
    ASSERT_TRUE(QFile::copy(QDir(kr::veri::klasor()).filePath("birimler.json"), veri.dosya("birimler.json")));
    sinama::yaz(veri.dosya("aile.json"),
                "{\"urunler\": [{\"anahtar\": \"dovrani\", \"ad\": \"D & <b>E</b>\", \"durum\": \"yayinda\"}]}");
    kr::veri::klasor_ayarla(veri.yol());
    {
        auto w = yap(&y);
        w->goster(fikir("A", Deger{{"asama", 2}}));
        for (const auto& s : w->hazirlik_satirlari) {
            if (s.madde["kimlik"] != "ihtiyac-butce") continue;
            EXPECT_TRUE(s.bilgi->text().startsWith("D &amp; &lt;b&gt;E&lt;/b&gt; (yayinda) · <a href='ac:dovrani'>"))
                << s.bilgi->text().toStdString();
        }
    }
    kr::veri::klasor_ayarla({});
}

TEST_F(KartEylemleri, UzunBilgiSatiriKartiGenisletmez)
{
    // The last stage's first item carries a long line of outside links: at the card's width in
    // the main window it wraps instead of widening the card past its view.
    kart->setStyleSheet(p::STIL);
    kart->resize(760, 700);
    kart->goster(fikir("A", Deger{{"asama", 7}}));
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    QApplication::processEvents();
    EXPECT_EQ(kart->horizontalScrollBar()->maximum(), 0);
    QLabel* uzun = kart->hazirlik_satirlari.front().bilgi;
    EXPECT_GT(uzun->height(), 2 * uzun->fontMetrics().height());
}

TEST_F(KartEylemleri, ProgramFikrinTamKlasorunuAlir)
{
    // A notebook given as a relative path: the sibling program, started in its own folder,
    // still gets the idea's folder whole.
    const QString once = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(kok.yol()));
    programlar.kurulu = {"Velmora.Belvani"};
    auto goreli = std::make_shared<kr::defter::Defter>(QString("goreli"));
    p::FikirKarti w(goreli, yon, programlar.bulucu(), programlar.acici());
    Fikir f = goreli->yeni("A");
    f.asama_ayarla(5);
    goreli->kaydet(f);
    w.goster(*goreli->getir(f.kimlik));
    w._baglanti("ac:belvani");
    ASSERT_TRUE(QDir::setCurrent(once));
    ASSERT_EQ(programlar.baslatilan.size(), 1);
    EXPECT_EQ(programlar.baslatilan[0].second,
              (QStringList{"--proje", QDir::toNativeSeparators(QDir(kok.yol()).filePath("goreli/" + f.kimlik))}));
}
