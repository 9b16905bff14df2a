#include "fikir_karti_sinamasi.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "kr/kilit.h"
#include "kr/pencere/bilesen/sayi_dogrulayici.h"

namespace {

// Runs the event loop until no save of the card is on its way: each has landed, failed or
// found another program's lock held. A failed save stays with its idea (the card is not
// empty then), so this is the wait for a save meant to fail.
[[nodiscard]] bool kayit_dursun(p::FikirKarti& kart)
{
    return QTest::qWaitFor([&] { return !kart.yolda(); }, sinama::KAYIT_SINIRI_MS) &&
           (QCoreApplication::sendPostedEvents(), true);
}

// Another writer let the notebook's lock go: the save that waited for it has landed, and
// whatever was handed over behind it.
[[nodiscard]] bool kilit_gelsin(p::FikirKarti& kart)
{
    return QTest::qWaitFor([&] { return !kart.kilit_bekleniyor(); }, sinama::KAYIT_SINIRI_MS) &&
           sinama::kayit_bitsin(kart);
}

// The program becomes active again after another writer's save, and the card's look at the
// file has come back. A look already under way may have read the file before that save:
// it is waited for first, so that the activation's look is one begun after it.
[[nodiscard]] bool etkinlesince_baksin(p::FikirKarti& kart)
{
    if (!sinama::kayit_bitsin(kart)) return false;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    return sinama::kayit_bitsin(kart);
}

}  // namespace

TEST_F(FikirKartiSinama, KurulusSonrasiBosKart)
{
    EXPECT_FALSE(kart->fikir);
    EXPECT_FALSE(kart->_yukleniyor);
    EXPECT_TRUE(kart->widgetResizable());
    EXPECT_EQ(kart->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(kart->widget()->objectName(), "zemin");
    EXPECT_EQ(kart->baslik->styleSheet(),
              "QLineEdit { color: " + p::LACIVERT + "; font-size: 16pt; font-weight: 700; }");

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
    for (QLabel* e : {kart->tarih, kart->asama_ozet, kart->asama_urunler, kart->hazirlik->hazirlik_baslik,
                      kart->ayrinti_sayac, static_cast<QLabel*>(kart->durum)})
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
    EXPECT_TRUE(kart->hazirlik->hazirlik_baslik->text().isEmpty());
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
    ASSERT_TRUE(sinama::kayit_bitsin(kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(kart));
    EXPECT_EQ(kart.durum->text(), "Sayı kaydedilmedi: sayı okunamadı: 01.000");
    EXPECT_EQ(kr::json::oku(QDir(f.klasor).filePath("fikir.json"))["sayilar"]["butce"]["deger"], 1250000.0);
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
    // No delay: a timer left running would fire at the next turn of the event loop.
    kart->zamanlayici->setInterval(0);
    kart->goster(a);
    EXPECT_EQ(bayt(a), a_once);

    // An edit, then B shown before the timer fires: A written once, B never, no late save.
    sinama::duzenle(kart->cevaplar.at("sorun"), "Yer darlığı");
    EXPECT_TRUE(kart->zamanlayici->isActive());
    kart->goster(b);
    EXPECT_FALSE(kart->zamanlayici->isActive());
    // A's save goes on after B is shown, and its row follows when it lands.
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "Yer darlığı");
    ASSERT_EQ(degisen.size(), 1);
    EXPECT_EQ(degisen[0][0].toString(), a.kimlik);
    EXPECT_EQ(bayt(b), b_once);
    // The status line stays empty for B, although A's save landed with "Kaydedildi".
    EXPECT_EQ(kart->durum->text(), "");
    EXPECT_EQ(gunluk.say("BİLGİ | Fikir kaydedildi | " + a.kimlik), 1);
}

TEST_F(FikirKartiSinama, OnDuzenlemeTekKayit)
{
    kart->goster(fikir("A"));
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // Eleven keys within the delay (none here: no turn of the event loop between them).
    kart->zamanlayici->setInterval(0);
    QTest::keyClicks(kart->cevaplar.at("malzeme"), "ahsap kayin");
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_TRUE(kart->zamanlayici->isActive());
    // The timer's save, and then nothing more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !degisen.isEmpty(); }, sinama::KAYIT_SINIRI_MS));
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kayit(*kart->fikir)["ihtiyac"]["malzeme"], "ahsap kayin");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));
    EXPECT_EQ(kart->durum->text().size(), QString("Kaydedildi 12:34").size());
    // The timer fired once: a save without a change writes nothing and says nothing new.
    kart->durum->clear();
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    const Deger k = kayit(a);
    EXPECT_EQ(k["baslik"], "Yeni başlık sürümü");
    EXPECT_EQ(k["anlatim"], "Not\n\n");
    EXPECT_EQ(k["etiketler"], Deger({"raf", "Depo"}));
    // The box keeps what was typed; an emptied title box keeps the stored title.
    EXPECT_EQ(kart->baslik->text(), QStringLiteral("  Yeni\u00A0\u00A0 başlık\u2003 sürümü  "));
    const QByteArray once = bayt(a);
    sinama::duzenle(kart->baslik, "");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(bayt(a), once);
    EXPECT_EQ(kart->baslik->text(), "");
    EXPECT_EQ(kart->fikir->baslik(), "Yeni başlık sürümü");
}

// A note holding a run without a place to break a line opens laid out by the note box itself
// (the ordinary wrapping lays such a run out in quadratic time): the words beside the run stay
// whole, and the text stays as stored.
TEST_F(FikirKartiSinama, UzunDiziliNotOlduguGibiKalir)
{
    // No-break spaces and a line separator stay what they are as well.
    const QString kelimeler = QStringLiteral("  Özet: raf ve kaldıraç, ahşap ve çelik; yük taşıyıcı. ").repeated(6);
    const QString dizi = QStringLiteral("0123456789abcdef").repeated(100);
    const QString uzun = kelimeler + dizi + QStringLiteral(" son kelimeler ve") +
                         QStringLiteral("\n\tİkinci satır, 12\u00A0kg, 3\u202Fm.\u2028ğüşıöç.\n\n");
    const Fikir a = fikir("Uzun not", {{"anlatim", kr::json::u8(uzun)}});
    const Fikir b = fikir("Kısa not", {{"anlatim", "Raf ve kaldıraç"}});
    kart->resize(700, 500);
    kart->show();
    const auto olagan = kart->anlatim->wordWrapMode();

    kart->goster(a);
    EXPECT_EQ(p::not_metni(kart->anlatim), uzun);
    EXPECT_EQ(kart->anlatim->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(sinama::kelimeler_butun(*kart->anlatim, int(kelimeler.size()), int(kelimeler.size() + dizi.size())));
    const QByteArray once = bayt(a);
    kart->goster(b);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(bayt(a), once);
    EXPECT_EQ(kart->anlatim->toPlainText(), "Raf ve kaldıraç");
    EXPECT_EQ(kart->anlatim->wordWrapMode(), olagan);

    kart->goster(*df->getir(a.kimlik));
    kart->anlatim->moveCursor(QTextCursor::End);
    QTest::keyClick(kart->anlatim, Qt::Key_X);
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 0);

    sinama::duzenle(sayi("adet"), "12,");
    birim("adet")->setCurrentIndex(1);
    sinama::duzenle(sayi("hedef_fiyat"), "0,00001");
    birim("butce")->setCurrentIndex(1);    // a unit without a number stores nothing
    sinama::duzenle(sayi("agirlik"), "");  // an emptied box removes number and unit
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);

    // A zero is refused: nothing else changed, so nothing is written and only the warning shows.
    kart->durum->clear();
    sinama::duzenle(sayi("adet"), "0");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kart->durum->text(), "Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0");
    // With another change the rest is written and the warning rides on the status.
    sinama::duzenle(kart->cevaplar.at("sorun"), "x");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 2);
    EXPECT_TRUE(kart->durum->text().endsWith(" · Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0"));
    EXPECT_EQ(kayit(a)["sayilar"]["adet"]["deger"], 12.0);
    // The refused box is tried again, and a good number then goes in.
    sinama::duzenle(sayi("adet"), "7");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(bayt(a), elle);

    // An edit elsewhere writes the edit and keeps every untouched record as it was.
    kart->goster(*df->getir(a.kimlik));
    sinama::duzenle(kart->cevaplar.at("malzeme"), "çelik");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "xy");
    // Back to the text first shown: the record follows the box, not the first showing.
    sinama::duzenle(kart->cevaplar.at("sorun"), " x");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
        EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "");
        EXPECT_EQ(kart->hazirlik->hazirlik_kutusu->count(), 0);
        // A forced save keeps the stored stage; the user's stage click replaces it.
        kart->kaydet(true);
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(kayit(a)["asama"], asama);
        kart->asama_dugmeleri.at(3)->click();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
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
    kart->zamanlayici->setInterval(0);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    // A click on the stage on show writes although nothing changed.
    kart->asama_dugmeleri.at(1)->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    // Text typed just before a click goes with it, and no save follows later.
    sinama::duzenle(kart->cevaplar.at("sorun"), "yazıldı");
    kart->asama_dugmeleri.at(4)->click();
    EXPECT_FALSE(kart->zamanlayici->isActive());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 2);
    const Deger k = kayit(a);
    EXPECT_EQ(k["asama"], 4);
    EXPECT_EQ(k["ihtiyac"]["sorun"], "yazıldı");
    QCoreApplication::processEvents();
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
    EXPECT_EQ(kart->hazirlik->hazirlik_kutusu->count(), static_cast<int>(maddeler.size()));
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
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 2 / 4 işaretli");

    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->hazirlik_satirlari[1].kutu->click();
    // The count follows the tick at once, before the save lands.
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 3 / 4 işaretli");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 3 / 4 işaretli");
    const QString bugun = kr::zaman::tarih(QDate::currentDate());
    EXPECT_EQ(kayit(a)["hazirlik"]["ihtiyac-sayilar"], bugun.toStdString());
    kullanici.kutu->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_FALSE(kayit(a)["hazirlik"].contains("ihtiyac-kullanici"));
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 2 / 4 işaretli");

    // Another stage rebuilds the rows; the old row widgets go away with the event loop.
    QPointer<QCheckBox> eski = kullanici.kutu;
    kart->asama_dugmeleri.at(3)->click();
    EXPECT_EQ(kart->hazirlik_satirlari.size(), yon->hazirlik(3).size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(eski.isNull());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["asama"], 3);
}

// Showing the idea on show again (the notebook page does at every search key) or another
// idea at the same stage keeps the checklist's rows, the same widgets, which follow the
// marks in the file and record none; a row kept still records a tick.
TEST_F(FikirKartiSinama, AyniAsamadaHazirlikSatirlariKalir)
{
    const Fikir a = fikir("A", Deger{{"asama", 2}, {"hazirlik", {{"ihtiyac-kullanici", "2026-11-19"}}}});
    const Fikir b = fikir("B", Deger{{"asama", 2}, {"hazirlik", {{"ihtiyac-ozeti", "2026-03-02"}}}});
    kart->goster(a);
    const auto satirlar = [&] {
        std::vector<QPointer<QWidget>> w;
        for (const auto& s : kart->hazirlik_satirlari) w.insert(w.end(), {s.kutu, s.bilgi});
        return w;
    };
    const auto isaretler = [&] {
        std::vector<std::pair<bool, QString>> i;
        for (const auto& s : kart->hazirlik_satirlari) i.emplace_back(s.kutu->isChecked(), s.kutu->toolTip());
        return i;
    };
    const std::vector<QPointer<QWidget>> ilk = satirlar();
    ASSERT_EQ(ilk.size(), 2 * yon->hazirlik(2).size());

    // Another writer takes one mark away and puts another; the idea is shown again.
    uye_yaz(a, "hazirlik", Deger{{"ihtiyac-sayilar", "2026-01-05"}});
    const QByteArray yazilan = bayt(a);
    const long long listeleme = kart->hazirlik->listeleme_sayisi();
    kart->goster(*df->getir(a.kimlik));
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(satirlar(), ilk);
    for (const QPointer<QWidget>& w : ilk) EXPECT_FALSE(w.isNull());
    EXPECT_EQ(isaretler(), (std::vector<std::pair<bool, QString>>{
                               {false, ""}, {true, "İşaretlendi 05.01.2026"}, {false, ""}, {false, ""}}));
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 1 / 4 işaretli");
    EXPECT_EQ(bayt(a), yazilan);  // following the file records no mark
    // The folders are listed when an idea is shown, also with the rows kept.
    EXPECT_GT(kart->hazirlik->listeleme_sayisi(), listeleme);

    // Another idea at the same stage: the same rows, with its marks.
    const QByteArray b_once = bayt(b);
    kart->goster(b);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(satirlar(), ilk);
    EXPECT_EQ(isaretler(), (std::vector<std::pair<bool, QString>>{
                               {false, ""}, {false, ""}, {true, "İşaretlendi 02.03.2026"}, {false, ""}}));
    EXPECT_EQ(bayt(b), b_once);

    // A kept row's tick is written as ever.
    kart->hazirlik_satirlari[0].kutu->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kayit(b)["hazirlik"].contains("ihtiyac-kullanici"));
    EXPECT_EQ(kart->hazirlik->hazirlik_baslik->text(), "Hazırlık listesi — 2 / 4 işaretli");
}

// A stage button is polished again only when its name changes: the new polish lays the card
// out and paints it again.
TEST_F(FikirKartiSinama, AsamaDugmesiAdiDegismedikceCilalanmaz)
{
    class Sayac : public QProxyStyle {
    public:
        using QProxyStyle::polish;
        void polish(QWidget* w) override
        {
            ++cilalanan[w];
            QProxyStyle::polish(w);
        }
        std::map<QWidget*, int> cilalanan;
    };
    Sayac sayac;
    const auto birak = qScopeGuard([&] {
        for (const auto& [no, d] : kart->asama_dugmeleri) d->setStyle(nullptr);
    });
    for (const auto& [no, d] : kart->asama_dugmeleri) {
        d->setStyle(&sayac);
        d->ensurePolished();
    }
    const Fikir a = fikir("A", Deger{{"asama", 3}});
    kart->goster(a);
    const auto adlar = [&] {
        QStringList ad;
        for (const auto& [no, d] : kart->asama_dugmeleri) ad << d->objectName();
        return ad;
    };
    EXPECT_EQ(adlar(), (QStringList{"gecmis", "gecmis", "asama", "asama", "asama", "asama", "asama"}));
    // Shown again, and another idea at another stage: only the buttons whose name changes.
    sayac.cilalanan.clear();
    kart->goster(*df->getir(a.kimlik));
    EXPECT_TRUE(sayac.cilalanan.empty());
    kart->goster(fikir("B", Deger{{"asama", 5}}));
    EXPECT_EQ(adlar(), (QStringList{"gecmis", "gecmis", "gecmis", "gecmis", "asama", "asama", "asama"}));
    EXPECT_EQ(sayac.cilalanan,
              (std::map<QWidget*, int>{{kart->asama_dugmeleri.at(3), 1}, {kart->asama_dugmeleri.at(4), 1}}));
    EXPECT_TRUE(kart->asama_dugmeleri.at(5)->isChecked());
    EXPECT_FALSE(kart->asama_dugmeleri.at(3)->isChecked());
}

// The idea shown again with a box's text unchanged: the box is as setText leaves it (the
// cursor at the end, the note's at its start and its view at the top), but its undo stays;
// the sketch's thumbnail is not made again.
TEST_F(FikirKartiSinama, AyniMetinYenidenKonmaz)
{
    QImage r(40, 20, QImage::Format_RGB32);
    r.fill(Qt::red);
    Fikir a = fikir("Raf", Deger::object({{"anlatim", "bir not"}}));
    r.save(QDir(a.klasor).filePath("eskizler/001.png"));
    a.veri["eskizler"] = Deger::array({Deger{{"dosya", "eskizler/001.png"}, {"ad", "ön.png"}}});
    df->kaydet(a);
    kart->goster(*df->getir(a.kimlik));
    ASSERT_EQ(kart->eskizler->count(), 1);
    kart->eskizler->item(0)->setData(Qt::UserRole + 7, "ilk");
    QLineEdit* sorun = kart->cevaplar.at("sorun");
    sorun->insert("yazılan");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(kayit(a)["ihtiyac"]["sorun"], "yazılan");
    sorun->setCursorPosition(2);
    kart->anlatim->moveCursor(QTextCursor::End);
    kart->anlatim->insertPlainText(" daha");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(kayit(a)["anlatim"], "bir not daha");

    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(sorun->text(), "yazılan");
    EXPECT_EQ(sorun->cursorPosition(), 7);
    EXPECT_TRUE(sorun->isUndoAvailable());
    EXPECT_EQ(kart->anlatim->textCursor().position(), 0);
    EXPECT_TRUE(kart->anlatim->document()->isUndoAvailable());
    EXPECT_EQ(kart->baslik->cursorPosition(), 0);
    EXPECT_EQ(kart->eskizler->item(0)->data(Qt::UserRole + 7).toString(), "ilk");
    // The user's undo is an edit like any: it is saved.
    sorun->undo();
    EXPECT_TRUE(kart->zamanlayici->isActive());
}

TEST_F(FikirKartiSinama, BaskaFikirOncekininGeriAlmasiniTasimaz)
{
    // Another idea whose boxes hold the same (empty) texts opens with no undo of what was
    // typed for the one before: an undo there would write the other idea's words into it.
    const Fikir a = fikir("Raf");
    const Fikir b = fikir("Tabure");
    kart->goster(*df->getir(a.kimlik));
    QLineEdit* sorun = kart->cevaplar.at("sorun");
    sorun->insert("fiyat 300");
    sorun->selectAll();
    sorun->del();
    kart->anlatim->insertPlainText("bir not");
    kart->anlatim->selectAll();
    kart->anlatim->textCursor().removeSelectedText();
    kart->kaydet();
    ASSERT_TRUE(sorun->isUndoAvailable());
    ASSERT_TRUE(kart->anlatim->document()->isUndoAvailable());
    ASSERT_EQ(kart->anlatim->toPlainText(), "");

    kart->goster(*df->getir(b.kimlik));
    EXPECT_EQ(sorun->text(), "");
    EXPECT_FALSE(sorun->isUndoAvailable());
    EXPECT_FALSE(kart->anlatim->document()->isUndoAvailable());
    EXPECT_FALSE(kart->baslik->isUndoAvailable());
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

// An idea of ten photo-sized pictures shows its sketches' names at once, each picture in a
// plain square of the list's background until its thumbnail is made off the GUI thread; shown
// again after another idea, only the file that changed is read again.
TEST_F(FikirKartiSinama, BuyukResimlerAdlariylaHemenResimleriSonra)
{
    Fikir a = fikir("Raf");
    const QStringList renkler{"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff",
                              "#00ffff", "#800000", "#008000", "#000080", "#808000"};
    Deger kayitlar = Deger::array();
    QStringList adlar, beklenen;
    for (int i = 0; i < renkler.size(); ++i) {
        QImage r(4000, 3000, QImage::Format_RGB32);
        r.fill(QColor(renkler[i]));
        const QString dosya = QStringLiteral("eskizler/%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(r.save(QDir(a.klasor).filePath(dosya), "JPEG"));
        adlar << QStringLiteral("foto %1.jpg").arg(i + 1);
        kayitlar.push_back(Deger{{"dosya", dosya.toStdString()}, {"ad", adlar.last().toStdString()}});
        beklenen << "150x112 " + renkler[i];
    }
    a.veri["eskizler"] = kayitlar;
    df->kaydet(a);
    const Fikir b = fikir("Tabure");
    const auto metinler = [&] {
        QStringList s;
        for (int i = 0; i < kart->eskizler->count(); ++i) s << kart->eskizler->item(i)->text();
        return s;
    };

    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(metinler(), adlar);
    EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), QStringList(10, "yer"));
    EXPECT_TRUE(kart->eskizler->resim_bekliyor());
    QSignalSpy hazir(kart->eskizler, &p::EskizListesi::resimler_hazir);
    ASSERT_TRUE(sinama::resimleri_bekle(*kart->eskizler));
    EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), beklenen);
    EXPECT_EQ(hazir.size(), 1);

    // The fifth picture is another one now; the nine others hold what no reader takes, at the
    // size and time they had, so that a thumbnail made of them again would be grey.
    for (int i = 0; i < renkler.size(); ++i) {
        const QString yol =
            QDir(a.klasor).filePath(QStringLiteral("eskizler/%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        const QDateTime zaman = QFileInfo(yol).lastModified();
        if (i == 4) {
            QImage r(3000, 4000, QImage::Format_RGB32);
            r.fill(Qt::black);
            ASSERT_TRUE(r.save(yol, "JPEG"));
        } else {
            sinama::yaz(yol, QByteArray(QFileInfo(yol).size(), 'x'));
        }
        QFile dosya(yol);
        ASSERT_TRUE(dosya.open(QIODevice::ReadWrite));
        ASSERT_TRUE(dosya.setFileTime(i == 4 ? zaman.addSecs(5) : zaman, QFileDevice::FileModificationTime));
    }
    kart->goster(b);
    EXPECT_EQ(kart->eskizler->count(), 0);
    kart->goster(*df->getir(a.kimlik));
    beklenen[4] = "yer";
    EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), beklenen);
    ASSERT_TRUE(sinama::resimleri_bekle(*kart->eskizler));
    beklenen[4] = "112x150 #000000";
    EXPECT_EQ(sinama::kucuk_resimler(*kart->eskizler), beklenen);
    EXPECT_EQ(metinler(), adlar);

    // A card that goes while its thumbnails are being made waits for those that run, and none
    // reaches it once it is gone.
    p::EskizListesi::onbellegi_bosalt();
    kart->goster(b);
    kart->goster(*df->getir(a.kimlik));
    EXPECT_TRUE(kart->eskizler->resim_bekliyor());
    kart.reset();
    QCoreApplication::processEvents();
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
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(kart->kayit()->durum(), p::FikirKaydi::Durum::Basarisiz);
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + a.kimlik), 1);
    EXPECT_EQ(degisen.size(), 0);
    // Shown again meanwhile (a refresh of the list does that): the edit stays on the card,
    // and the save is tried again, failing again while the folder is away.
    kart->goster(a);
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "önemli");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: "));
    // Back in place: the next save writes again although the record already holds the edit.
    ASSERT_TRUE(QDir().rename(yer + "-gecici", yer));
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "önemli");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi "));

    // The save of an idea left while it is on its way goes on, and when it fails the status
    // line of the idea shown now says so.
    ASSERT_TRUE(QDir().rename(yer, yer + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "kayboldu mu");
    kart->goster(b);
    EXPECT_EQ(kart->durum->text(), "");
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_TRUE(kart->durum->text().startsWith("'" + a.baslik() + "' fikri kaydedilemedi: "))
        << kart->durum->text().toStdString();
    EXPECT_EQ(gunluk.say("HATA | Fikir kaydedilemedi | " + a.kimlik), 3);
    EXPECT_EQ(degisen.size(), 1);
    // The pending write left with the idea: B unchanged is not written.
    const QByteArray b_once = bayt(b);
    kart->kaydet();
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(bayt(b), b_once);
    // A shown again: its edit came back with it, and the next save writes it.
    ASSERT_TRUE(QDir().rename(yer + "-gecici", yer));
    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "kayboldu mu");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "kayboldu mu");
    EXPECT_EQ(degisen.size(), 2);
}

// --- saving over what another writer wrote ---------------------------------------------------

TEST_F(FikirKartiSinama, KardesProgramaninYazdiklariKayittaKalir)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    // While the idea is on show a sibling program adds its own member, a tag and a new title.
    kardes_yazar(a);

    kart->anlatim->setPlainText("Vidasız.");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    const Deger k = kayit(a);
    kardesinki_durur(k);
    EXPECT_EQ(k["anlatim"], "Vidasız.");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
    // The boxes the user did not touch show what the sibling wrote, and the next save keeps it.
    EXPECT_EQ(kart->baslik->text(), "Duvar rafı");
    EXPECT_EQ(kart->etiketler->text(), "depo");
    EXPECT_EQ(kart->anlatim->toPlainText(), "Vidasız.");
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["baslik"], "Duvar rafı");
}

TEST_F(FikirKartiSinama, IkiKartAyniFikriBirlikteYazar)
{
    // The program opened twice on one notebook: two cards show one idea.
    const Fikir a = fikir("Raf");
    auto ikinci = yap(yon);
    kart->goster(a);
    ikinci->goster(*df->getir(a.kimlik));

    sinama::duzenle(kart->cevaplar.at("sorun"), "yer yok");
    sinama::duzenle(ikinci->cevaplar.at("adet"), "10");
    // Handed over one after the other, the two saves run in that order.
    kart->kaydet();
    ikinci->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
    Deger k = kayit(a);
    EXPECT_EQ(k["ihtiyac"]["sorun"], "yer yok");
    EXPECT_EQ(k["ihtiyac"]["adet"], "10");
    EXPECT_EQ(ikinci->cevaplar.at("sorun")->text(), "yer yok");

    // The same member edited in both: the later save's edit stands.
    sinama::duzenle(kart->baslik, "Birinci");
    sinama::duzenle(ikinci->baslik, "İkinci");
    kart->kaydet();
    ikinci->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
    EXPECT_EQ(kayit(a)["baslik"], "İkinci");
    // The first card's next save of another member leaves it so, and shows it.
    sinama::duzenle(kart->etiketler, "duvar");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    k = kayit(a);
    EXPECT_EQ(k["baslik"], "İkinci");
    EXPECT_EQ(k["etiketler"], Deger::array({"duvar"}));
    EXPECT_EQ(k["ihtiyac"]["adet"], "10");
    EXPECT_EQ(kart->baslik->text(), "İkinci");
}

TEST_F(FikirKartiSinama, AsamaIsaretVeEskizBirlesir)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    uye_yaz(a, "k1", 1);
    kart->asama_dugmeleri.at(2)->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["asama"], 2);
    EXPECT_EQ(kayit(a)["k1"], 1);

    uye_yaz(a, "k2", 2);
    ASSERT_FALSE(kart->hazirlik_satirlari.empty());
    kart->hazirlik_satirlari.front().kutu->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    Deger k = kayit(a);
    EXPECT_EQ(k["hazirlik"].size(), 1u);
    EXPECT_EQ(k["k1"], 1);
    EXPECT_EQ(k["k2"], 2);

    // A sibling adds a sketch record of its own; the card's sketch joins it.
    Deger eskiz = Deger::object({{"dosya", "eskizler/kardes.png"}, {"ad", "kardes.png"}});
    uye_yaz(a, "eskizler", Deger::array({eskiz}));
    QImage r(4, 3, QImage::Format_RGB32);
    r.fill(Qt::red);
    r.save(kok.dosya("yeni.png"));
    kart->_eskiz_ekle({kok.dosya("yeni.png")});
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    k = kayit(a);
    ASSERT_EQ(k["eskizler"].size(), 2u);
    EXPECT_EQ(k["eskizler"][0]["ad"], "kardes.png");
    EXPECT_EQ(k["eskizler"][1]["ad"], "yeni.png");
    EXPECT_EQ(k["asama"], 2);
    EXPECT_EQ(k["hazirlik"].size(), 1u);
    EXPECT_EQ(k["k2"], 2);
    EXPECT_EQ(kr::json::metin(kart->fikir->veri), kr::json::metin(k));
}

// Tab and Shift+Tab leave the note box for the boxes beside it, and the note stays as it was.
TEST_F(FikirKartiSinama, SekmeNotKutusundanCikar)
{
    const Fikir a = fikir("Raf", Deger::object({{"anlatim", "Bir not"}}));
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->goster(a);
    // The box before the note in the card's focus chain.
    QWidget* onceki = kart->anlatim->previousInFocusChain();
    while (onceki != kart->anlatim &&
           !((onceki->focusPolicy() & Qt::TabFocus) && onceki->isVisible() && onceki->isEnabled()))
        onceki = onceki->previousInFocusChain();
    ASSERT_NE(onceki, kart->anlatim);

    kart->anlatim->setFocus();
    kart->anlatim->moveCursor(QTextCursor::End);
    QTest::keyClick(kart->anlatim, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), kart->etiketler);
    QTest::keyClick(kart->etiketler, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), kart->anlatim);
    QTest::keyClick(kart->anlatim, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), onceki);
    EXPECT_EQ(p::not_metni(kart->anlatim), "Bir not");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["anlatim"], "Bir not");
}

TEST_F(FikirKartiSinama, OdaktakiKutuBirlesmedeKaydiAlir)
{
    const Fikir a = fikir("Raf", Deger::object({{"anlatim", "eski not"}}));
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    kart->goster(a);
    // The user is in the note box, its cursor in the middle, typing nothing; a sibling
    // rewrites the note.
    kart->anlatim->setFocus();
    QTextCursor imlec = kart->anlatim->textCursor();
    imlec.setPosition(3);
    kart->anlatim->setTextCursor(imlec);
    uye_yaz(a, "anlatim", "kardeşin notu");
    uye_yaz(a, "baslik", "Kardeşin başlığı");
    sinama::duzenle(kart->etiketler, "duvar");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    // The box in use takes the new note with its cursor where it was; so does the title box.
    EXPECT_EQ(kart->anlatim->toPlainText(), "kardeşin notu");
    EXPECT_EQ(kart->anlatim->textCursor().position(), 3);
    EXPECT_EQ(kart->baslik->text(), "Kardeşin başlığı");
    // What it shows is the record's, no edit: nothing is written, and the file keeps it.
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 0);
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["anlatim"], "kardeşin notu");
    // A shorter text puts the cursor at its end.
    uye_yaz(a, "anlatim", "kı");
    sinama::duzenle(kart->etiketler, "raf");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->anlatim->toPlainText(), "kı");
    EXPECT_EQ(kart->anlatim->textCursor().position(), 2);
}

TEST_F(FikirKartiSinama, OdaktakiKutuYazilanKalir)
{
    const Fikir a = fikir("Raf", Deger{{"sayilar", {{"boyut", {{"deger", 80}, {"birim", "cm"}}}}}});
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->goster(a);
    // The number box in use, untouched: it takes the sibling's number and unit at the save.
    sayi("boyut")->setFocus();
    uye_yaz(a, "sayilar", Deger{{"boyut", {{"deger", 90}, {"birim", "m"}}}});
    sinama::duzenle(kart->etiketler, "raf");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(sayi("boyut")->text(), "90");
    EXPECT_EQ(birim("boyut")->currentData().toString(), "m");
    EXPECT_EQ(kayit(a)["sayilar"]["boyut"]["deger"], 90);

    // The user types in the title box, before or after a save writes it: the text stays as
    // typed, and the file takes it.
    for (const bool kaydedilir : {false, true}) {
        SCOPED_TRACE(kaydedilir);
        const QString yazilan = kaydedilir ? "  Köşe   rafı" : "  Duvar   rafı";
        kart->baslik->setFocus();
        uye_yaz(a, "baslik", "Kardeşin yeni başlığı");
        sinama::duzenle(kart->baslik, yazilan);
        if (kaydedilir) {
            kart->kaydet();
            ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        }
        sinama::duzenle(kart->etiketler, kaydedilir ? "iki" : "bir");
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        kart->anlatim->setFocus();
        EXPECT_EQ(kart->baslik->text(), yazilan);
        EXPECT_EQ(kayit(a)["baslik"], kaydedilir ? "Köşe rafı" : "Duvar rafı");
    }
}

// --- two copies of the program on one idea -------------------------------------------------

namespace {

// One field of the card as the two copies' tests type into it: its box, how its member reads
// in the file, and what another writer sets it to.
struct IkiKopyaAlani {
    const char* ad;   // as the status line names it
    const char* uye;  // the member's path for the writer process, "ihtiyac/sorun"
    QString b;        // copy B's text
    QString a_ekler;  // what copy A types at the end of the box
    Deger b_deger;    // B's text as stored
    Deger ikisi;      // B's text with A's typing, as stored
    Deger a_deger;    // A's text alone, as stored
};

const IkiKopyaAlani IKI_KOPYA_ALANLARI[] = {
    {"Not", "anlatim", "B-not", " A", "B-not", "B-not A", "eski A"},
    {"“Bu ürün hangi sorunu çözüyor?” cevabı", "ihtiyac/sorun", "B-cevap", " A", "B-cevap", "B-cevap A", "eski A"},
    {"Etiketler", "etiketler", "depo", ", A", Deger::array({"depo"}), Deger::array({"depo", "A"}),
     Deger::array({"eski", "A"})},
    {"“Ürün yaklaşık ne büyüklükte olmalı?” sayısı", "sayilar/boyut", "90", "5",
     Deger{{"deger", 90}, {"birim", nullptr}}, Deger{{"deger", 905}, {"birim", nullptr}},
     Deger{{"deger", 15}, {"birim", nullptr}}},
};

Deger yolda(const Deger& k, const char* yol)
{
    const QStringList adlar = QString(yol).split('/');
    const Deger* d = &k;
    for (const QString& ad : adlar) d = &(*d)[kr::json::u8(ad)];
    return *d;
}

}  // namespace

class IkiKopyaSinama : public FikirKartiSinama {
protected:
    std::unique_ptr<p::FikirKarti> ikinci = yap(yon);
    Fikir f = fikir("Raf", Deger{{"anlatim", "eski"},
                                 {"etiketler", Deger::array({"eski"})},
                                 {"ihtiyac", {{"sorun", "eski"}}},
                                 {"sayilar", {{"boyut", {{"deger", 1}}}}}});

    // The box of a field on a card, as a line box (the note box apart).
    QWidget* kutu(p::FikirKarti& k, const IkiKopyaAlani& a)
    {
        const QString uye = a.uye;
        if (uye == "anlatim") return k.anlatim;
        if (uye == "etiketler") return k.etiketler;
        if (uye == "ihtiyac/sorun") return k.cevaplar.at("sorun");
        return k.sayilar.at("boyut").sayi;
    }
    static QString metni(QWidget* w)
    {
        if (auto* n = qobject_cast<QPlainTextEdit*>(w)) return p::not_metni(n);
        return static_cast<QLineEdit*>(w)->text();
    }
    static void yaz(QWidget* w, const QString& metin)
    {
        if (auto* n = qobject_cast<QPlainTextEdit*>(w))
            n->setPlainText(metin);
        else
            sinama::duzenle(static_cast<QLineEdit*>(w), metin);
    }
};

// "B saves, then A is activated and types at the end of the box": A's box follows the file
// before A types, so that the file holds both texts; B, activated, shows them.
TEST_F(IkiKopyaSinama, BKaydederASonraYazar)
{
    for (const auto& alan : IKI_KOPYA_ALANLARI) {
        SCOPED_TRACE(alan.uye);
        kart->goster(*df->getir(f.kimlik));
        ikinci->goster(*df->getir(f.kimlik));
        yaz(kutu(*ikinci, alan), alan.b);
        ikinci->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
        EXPECT_EQ(yolda(kayit(f), alan.uye), alan.b_deger);

        ASSERT_TRUE(etkinlesince_baksin(*kart));
        QWidget* k = kutu(*kart, alan);
        ASSERT_EQ(metni(k), alan.b);
        yaz(k, metni(k) + alan.a_ekler);
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(yolda(kayit(f), alan.uye), alan.ikisi);
        EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
        ASSERT_TRUE(etkinlesince_baksin(*ikinci));
        EXPECT_EQ(metni(kutu(*ikinci, alan)), alan.b + alan.a_ekler);
    }
}

// "Both type, then both save": the later save wins and its status line names the box; the
// other copy, activated, shows it.
TEST_F(IkiKopyaSinama, IkisiYazarIkisiKaydeder)
{
    for (const auto& alan : IKI_KOPYA_ALANLARI) {
        SCOPED_TRACE(alan.uye);
        kart->goster(*df->getir(f.kimlik));
        ikinci->goster(*df->getir(f.kimlik));
        QWidget* ka = kutu(*kart, alan);
        const QString yazilan = metni(ka) + alan.a_ekler;
        yaz(ka, yazilan);
        yaz(kutu(*ikinci, alan), alan.b);
        // Unsaved typing stays when the other copy's save comes in.
        ikinci->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
        ASSERT_TRUE(etkinlesince_baksin(*kart));
        EXPECT_EQ(metni(ka), yazilan);
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(yolda(kayit(f), alan.uye), alan.a_deger);
        EXPECT_TRUE(kart->durum->text().contains(" başka bir yerde de değiştirilmişti; son yazılan kaydedildi."))
            << kart->durum->text().toStdString();
        EXPECT_TRUE(kart->durum->text().contains(alan.ad)) << kart->durum->text().toStdString();
        EXPECT_TRUE(ikinci->durum->text().startsWith("Kaydedildi "));
        ASSERT_TRUE(etkinlesince_baksin(*ikinci));
        EXPECT_EQ(metni(kutu(*ikinci, alan)), metni(ka));
    }
    EXPECT_EQ(
        kart->durum->text(),
        "“Ürün yaklaşık ne büyüklükte olmalı?” sayısı başka bir yerde de değiştirilmişti; son yazılan kaydedildi.");
}

// The stage, the marks and the sketches follow the file on activation too, and without one
// through the card's regular look at the file.
TEST_F(IkiKopyaSinama, AsamaIsaretVeEskizEtkinlesinceGelir)
{
    kart->goster(*df->getir(f.kimlik));
    ikinci->goster(*df->getir(f.kimlik));
    // Activation alone brings them: the regular look stays off until the second part.
    kart->kayit()->izle(0);
    ikinci->asama_dugmeleri.at(3)->click();
    ASSERT_FALSE(ikinci->hazirlik_satirlari.empty());
    ikinci->hazirlik_satirlari.front().kutu->click();
    QImage r(4, 3, QImage::Format_RGB32);
    r.fill(Qt::red);
    r.save(kok.dosya("yeni.png"));
    ikinci->_eskiz_ekle({kok.dosya("yeni.png")});
    ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->asama_dugmeleri.at(1)->isChecked());
    ASSERT_TRUE(etkinlesince_baksin(*kart));
    EXPECT_TRUE(kart->asama_dugmeleri.at(3)->isChecked());
    ASSERT_FALSE(kart->hazirlik_satirlari.empty());
    EXPECT_TRUE(kart->hazirlik_satirlari.front().kutu->isChecked());
    EXPECT_EQ(kart->eskizler->count(), 1);
    EXPECT_EQ(kr::json::metin(kart->fikir->veri), kr::json::metin(kayit(f)));

    // The regular look: another stage comes in while the program stays inactive.
    kart->kayit()->izle(p::YOKLAMA_MS);
    ikinci->asama_dugmeleri.at(5)->click();
    ASSERT_TRUE(sinama::kayit_bitsin(*ikinci));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kart->asama_dugmeleri.at(5)->isChecked(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_EQ(kart->asama_dugmeleri.at(4)->objectName(), "gecmis");
}

// The window comes back to the front: its note box, which had the focus, takes the file's
// note with its cursor where it was, although the focus may not be back yet.
TEST_F(IkiKopyaSinama, EtkinlesinceImlecYerindeKalir)
{
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->goster(*df->getir(f.kimlik));
    kart->anlatim->setFocus();
    kart->anlatim->moveCursor(QTextCursor::End);
    ASSERT_EQ(kart->anlatim->textCursor().position(), 4);
    QWidget baska;
    baska.show();
    baska.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&baska));
    uye_yaz(f, "anlatim", "eski ve yeni");
    ASSERT_TRUE(etkinlesince_baksin(*kart));
    EXPECT_EQ(p::not_metni(kart->anlatim), "eski ve yeni");
    EXPECT_EQ(kart->anlatim->textCursor().position(), 4);
}

// Copy B in a process of its own saves; A is activated and types at the end of the box.
TEST_F(IkiKopyaSinama, BaskaSurecKaydederASonraYazar)
{
    for (const auto& alan : IKI_KOPYA_ALANLARI) {
        SCOPED_TRACE(alan.uye);
        kart->goster(*df->getir(f.kimlik));
        QProcess b;
        b.start(KR_FIKIR_YAZICI, {"ayarla", df->kok, f.kimlik, alan.uye, QString::fromStdString(alan.b_deger.dump())});
        ASSERT_TRUE(b.waitForFinished(30000));
        ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        ASSERT_TRUE(etkinlesince_baksin(*kart));
        QWidget* k = kutu(*kart, alan);
        ASSERT_EQ(metni(k), alan.b);
        yaz(k, metni(k) + alan.a_ekler);
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(yolda(kayit(f), alan.uye), alan.ikisi);
    }
}

// The same while the program stays inactive (another window in front, as when the user saves
// in the other copy): the card's regular look at the file brings B's text into the box before
// A comes back and types, so that A's save holds both.
TEST_F(IkiKopyaSinama, BaskaSurecKaydederEtkinlesmedenGelir)
{
    for (const auto& alan : IKI_KOPYA_ALANLARI) {
        SCOPED_TRACE(alan.uye);
        kart->goster(*df->getir(f.kimlik));
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        QProcess b;
        b.start(KR_FIKIR_YAZICI, {"ayarla", df->kok, f.kimlik, alan.uye, QString::fromStdString(alan.b_deger.dump())});
        ASSERT_TRUE(b.waitForFinished(30000));
        ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        QWidget* k = kutu(*kart, alan);
        ASSERT_TRUE(QTest::qWaitFor([&] { return metni(k) == alan.b; }, sinama::KAYIT_SINIRI_MS))
            << metni(k).toStdString();
        yaz(k, metni(k) + alan.a_ekler);
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(yolda(kayit(f), alan.uye), alan.ikisi);
        EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
    }
}

TEST_F(FikirKartiSinama, OkunamayanFikirDosyasinaKartinKaydiYazilir)
{
    // Everything in the idea's folder, hidden files too.
    const auto icerik = [](const QString& klasor) {
        QStringList adlar;
        QDirIterator it(klasor, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) adlar << QDir(klasor).relativeFilePath(it.next());
        adlar.sort();
        return adlar;
    };
    // The idea's file broken or gone between the showing and the save.
    const std::vector<std::pair<QString, std::function<void(const Fikir&)>>> durumlar{
        {"Bozuk", [](const Fikir& f) { sinama::yaz(dosya_yolu(f), "{ \"baslik\": "); }},
        {"Silinmiş", [](const Fikir& f) { ASSERT_TRUE(QFile::remove(dosya_yolu(f))); }},
    };
    for (const auto& [baslik, boz] : durumlar) {
        SCOPED_TRACE(baslik.toStdString());
        const Fikir a = fikir(baslik, Deger{{"kardes", 1}});
        kart->goster(a);
        const QStringList once = icerik(a.klasor);
        boz(a);
        sinama::duzenle(kart->cevaplar.at("sorun"), "yer yok");
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        // The card's record, whole: its own members and those it read.
        const Deger k = kayit(a);
        EXPECT_EQ(k["baslik"], baslik.toStdString());
        EXPECT_EQ(k["ihtiyac"]["sorun"], "yer yok");
        EXPECT_EQ(k["kardes"], 1);
        EXPECT_EQ(kr::json::metin(k), kr::json::metin(kart->fikir->veri));
        EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
        EXPECT_EQ(icerik(a.klasor), once);
        EXPECT_EQ(gunluk.say("UYARI | Fikir dosyası okunamadı, kartın kaydı yazıldı | " + a.kimlik + " · "), 1);
        // Readable again: the next save merges and says nothing.
        sinama::duzenle(kart->cevaplar.at("sorun"), "hâlâ yer yok");
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "hâlâ yer yok");
        EXPECT_EQ(gunluk.say("kartın kaydı yazıldı | " + a.kimlik + " · "), 1);
    }
}

TEST_F(FikirKartiSinama, AyrilirkenKaydedilemeyenDuzenlemeSorulur)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    // Nothing to write, or a write on its way: nothing is asked, and the write lands.
    EXPECT_TRUE(kart->ayrilabilir());
    sinama::duzenle(kart->baslik, "Duvar rafı");
    EXPECT_TRUE(kart->ayrilabilir());
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["baslik"], "Duvar rafı");
    EXPECT_TRUE(sorulan.isEmpty());

    // Another writer holds the notebook's lock: the save waits for it. Leaving for another
    // idea loses nothing (the save goes on behind it) and asks nothing; the program's end
    // would drop the edit, and asks.
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->baslik, "Köşe rafı");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->kilit_bekleniyor());
    EXPECT_EQ(kart->durum->text(), "Kaydedilmeyi bekliyor: fikir defterine başka bir program yazıyor…");
    EXPECT_TRUE(kart->ayrilabilir());
    EXPECT_TRUE(sorulan.isEmpty());
    EXPECT_FALSE(kart->ayrilabilir(true));
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Bu fikirdeki değişiklikler henüz kaydedilmedi: fikir defterine başka bir program yazıyor. Devam "
              "edilirse kaybolur. Yine de kapatılsın mı?");
    // "Hayır": the edit stays on the card and is written once the lock is free.
    EXPECT_EQ(kart->baslik->text(), "Köşe rafı");
    EXPECT_TRUE(kart->kilit_bekleniyor());
    kilit.reset();
    ASSERT_TRUE(kilit_gelsin(*kart));
    EXPECT_EQ(kayit(a)["baslik"], "Köşe rafı");
    EXPECT_TRUE(kart->ayrilabilir(true));
    EXPECT_EQ(sorulan.size(), 1);

    // "Evet": the edit is let go and never written later, also once the lock is free; the
    // box takes the file's title again.
    kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->baslik, "Unutulan");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->kilit_bekleniyor());
    cevap = true;
    EXPECT_TRUE(kart->ayrilabilir(true));
    EXPECT_EQ(sorulan.size(), 2);
    EXPECT_FALSE(kart->kilit_bekleniyor());
    EXPECT_EQ(kart->durum->text(), "");
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->baslik->text(), "Köşe rafı");
    kilit.reset();
    // A save handed over after it runs after the job given up: once it has landed, that job
    // has had its turn.
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["baslik"], "Köşe rafı");
    EXPECT_EQ(gunluk.say("UYARI | Kaydedilemeyen değişiklikler bırakıldı | " + a.kimlik), 1);
}

namespace {

// The lock file's threads, held: the test runs each job, or says it waits, when it will.
struct TutulanYurutucu : p::Yurutucu {
    std::vector<kr::kilit::Is> kilitli, kilitsiz;
    void gonder(const QString&, kr::kilit::Is is) override
    {
        (is.kilitsiz ? kilitsiz : kilitli).push_back(std::move(is));
    }
    // The job runs under the lock `yol` (taken for real), then what it handed back arrives.
    void calistir(std::size_t i, const QString& yol)
    {
        kr::kilit::Is& is = kilitli.at(i);
        if (is.hazirla) is.hazirla();
        {
            const auto kilit = kr::kilit::Kilit::dene(yol);
            ASSERT_TRUE(kilit);
            is.calis(kilit.get());
        }
        QCoreApplication::sendPostedEvents();
    }
    void bekliyor(std::size_t i)
    {
        kilitli.at(i).bekliyor();
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

// Leaving an idea asks about the one on show and about every idea left before whose save
// failed, each with its reason; an idea left whose save only waits for another program's lock
// goes on waiting, and only the close names it.
TEST_F(FikirKartiSinama, AyrilirkenOncekiKaydedilemeyenFikirDeSorulur)
{
    TutulanYurutucu el;
    kart->yurutucu = &el;
    const Fikir a = fikir("Ahşap raf"), b = fikir("Bambu tabure"), c = fikir("Cam dolap");
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    kart->goster(a);
    sinama::duzenle(kart->cevaplar.at("sorun"), "a'nın");
    kart->goster(c);
    sinama::duzenle(kart->cevaplar.at("sorun"), "c'nin");
    kart->goster(b);
    ASSERT_EQ(el.kilitli.size(), 2u);
    const auto neden = [](const Fikir& f) {
        return "Fikrin klasörü bulunamadı: '" + QDir::toNativeSeparators(f.klasor) +
               "'. Taşınmış ya da silinmiş olabilir.";
    };
    // The idea left first: its folder gone, its save fails; the next one's waits.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    el.calistir(0, df->kilit_yolu());
    el.bekliyor(1);
    ASSERT_TRUE(kart->durum->text().startsWith("'Ahşap raf' fikri kaydedilemedi: "))
        << kart->durum->text().toStdString();
    // The one on show fails too.
    ASSERT_TRUE(QDir().rename(b.klasor, b.klasor + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "b'nin");
    kart->kaydet();
    ASSERT_EQ(el.kilitli.size(), 3u);
    el.calistir(2, df->kilit_yolu());
    ASSERT_EQ(kart->kayit()->durum(), p::FikirKaydi::Durum::Basarisiz);

    EXPECT_FALSE(kart->ayrilabilir());
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0], "Bu fikirdeki değişiklikler kaydedilemedi: " + neden(b) + " 'Ahşap raf' fikrindeki " +
                              "değişiklikler kaydedilemedi: " + neden(a) +
                              " Devam edilirse kaybolur. Yine de devam edilsin mi?");
    EXPECT_EQ(kart->cevaplar.at("sorun")->text(), "b'nin");
    // The close names the one that waits as well.
    EXPECT_FALSE(kart->ayrilabilir(true));
    ASSERT_EQ(sorulan.size(), 2);
    EXPECT_TRUE(
        sorulan[1].contains("'Cam dolap' fikrindeki değişiklikler henüz kaydedilmedi: fikir defterine "
                            "başka bir program yazıyor."))
        << sorulan[1].toStdString();
    EXPECT_TRUE(sorulan[1].contains("'Ahşap raf' fikrindeki değişiklikler kaydedilemedi")) << sorulan[1].toStdString();
    EXPECT_EQ(gunluk.say("Kaydedilemeyen değişiklikler bırakıldı"), 0);
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
    ASSERT_TRUE(QDir().rename(b.klasor + "-gecici", b.klasor));
    // The card goes while the fake threads still hold its jobs.
    kart.reset();
}

// Another writer holds the notebook's lock: the save waits on a thread, the card goes on,
// the log says it once, and the save lands with the newest text when the lock comes.
TEST_F(FikirKartiSinama, KilitBaskasindaykenKayitBekler)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    QProcess sahip;
    sahip.start(KR_FIKIR_YAZICI, {"kilitle", df->kok});
    ASSERT_TRUE(sahip.waitForReadyRead(20000)) << sahip.errorString().toStdString();
    ASSERT_TRUE(sahip.readAll().startsWith("kilitli"));

    for (const char* metin : {"bir", "iki", "üç"}) {
        sinama::duzenle(kart->cevaplar.at("sorun"), metin);
        kart->kaydet();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        EXPECT_EQ(kart->durum->text(), "Kaydedilmeyi bekliyor: fikir defterine başka bir program yazıyor…");
        EXPECT_TRUE(kart->kilit_bekleniyor());
    }
    // The next keystroke is typed while the save still waits, and its autosave joins it.
    QSignalSpy tetik(kart->zamanlayici, &QTimer::timeout);
    sinama::duzenle(kart->cevaplar.at("sorun"), "dört");
    ASSERT_TRUE(kart->zamanlayici->isActive());
    ASSERT_TRUE(tetik.wait(sinama::KAYIT_SINIRI_MS));
    EXPECT_TRUE(kart->kilit_bekleniyor());
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_FALSE(kayit(a)["ihtiyac"].contains("sorun"));
    EXPECT_EQ(gunluk.say("Kayıt fikir defterinin kilidini bekliyor | " + a.kimlik), 1);
    EXPECT_EQ(gunluk.say("HATA"), 0);

    // The saves handed over while one waited are written together, once.
    sahip.kill();
    ASSERT_TRUE(sahip.waitForFinished(20000));
    ASSERT_TRUE(kilit_gelsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_FALSE(kart->kilit_bekleniyor());
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "dört");
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
    EXPECT_FALSE(kart->zamanlayici->isActive());

    // The idea left while its save waits: the save goes on behind the next idea, its record
    // kept with the edit, and lands when the lock comes; the page's row follows.
    const Fikir b = fikir("Dolap");
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->cevaplar.at("sorun"), "bekleyen");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->kilit_bekleniyor());
    kart->goster(b);
    EXPECT_EQ(kart->fikir->kimlik, b.kimlik);
    EXPECT_FALSE(kart->kilit_bekleniyor());
    ASSERT_NE(kart->kaydi(a.kimlik), nullptr);
    Deger arkadaki = kart->kaydi(a.kimlik)->veri.deger();
    EXPECT_EQ(arkadaki["ihtiyac"]["sorun"], "bekleyen");
    EXPECT_FALSE(kart->bos());
    degisen.clear();
    kilit.reset();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kayit(a)["ihtiyac"]["sorun"], "bekleyen");
    ASSERT_EQ(degisen.size(), 1);
    EXPECT_EQ(degisen[0][0].toString(), a.kimlik);
    EXPECT_EQ(kart->kaydi(a.kimlik), nullptr);
    EXPECT_EQ(kart->durum->text(), "");
}

// Ideas left one after another while another program holds the lock: each save queues behind
// the first one's wait for that lock, and each waits for it. The close names every one of
// them; "Hayır" keeps them, and they all land once the lock is free.
TEST_F(FikirKartiSinama, KilitBaskasindaykenBirakilanFikirlerinHepsiBekler)
{
    const Fikir a = fikir("Katlanır tabure"), b = fikir("Duvar rafı"), c = fikir("Kalem kutusu");
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    auto kilit = sinama::defteri_kilitle(df->kok);
    for (const Fikir* f : {&a, &b, &c}) {
        kart->goster(*f);
        sinama::duzenle(kart->baslik, kart->baslik->text() + " yeni");
    }
    kart->kaydet();
    // None is merely on its way: the close would wait for it without end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kart->yolda(); }, sinama::KAYIT_SINIRI_MS));
    EXPECT_TRUE(kart->kilit_bekleniyor());
    EXPECT_FALSE(kart->ayrilabilir(true));
    ASSERT_EQ(sorulan.size(), 1);
    EXPECT_EQ(sorulan[0],
              "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (fikir defterine başka bir program yazıyor): "
              "'Kalem kutusu yeni', 'Katlanır tabure yeni' ve 'Duvar rafı yeni'. Devam edilirse kaybolur. Yine de "
              "kapatılsın mı?");
    kilit.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kart->bos(); }, sinama::KAYIT_SINIRI_MS));
    for (const Fikir* f : {&a, &b, &c}) EXPECT_EQ(kayit(*f)["baslik"], f->baslik().toStdString() + " yeni");
}

// --- the status line in view, its warning colour, the scroll position -------------------------

namespace {

// Where a widget of the card stands, in the card's coordinates.
QRect kartta(const p::FikirKarti& kart, const QWidget* w)
{
    return {w->mapTo(&kart, QPoint(0, 0)), w->size()};
}

QColor yazi_rengi(QLabel* e)
{
    e->ensurePolished();
    return e->palette().color(e->foregroundRole());
}

}  // namespace

TEST_F(FikirKartiSinama, DurumSatiriHerKaydirmadaGorunur)
{
    kart->resize(640, 480);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    kart->goster(fikir("Raf"));
    QCoreApplication::sendPostedEvents();
    const int bosken = kart->viewport()->height();
    const QString uzun = "Kaydedilemedi: " + QString("çok uzun bir yol ").repeated(12) + "son";
    kart->durum->setText(uzun);
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = kart->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 500);

    // Not scrolled with the content: the line is the card's own, below its view.
    EXPECT_FALSE(kart->widget()->isAncestorOf(kart->durum));
    for (const int konum : {bar->maximum(), bar->maximum() / 2, 0}) {
        bar->setValue(konum);
        QCoreApplication::sendPostedEvents();
        const QRect yer = kartta(*kart, kart->durum);
        EXPECT_TRUE(kart->durum->isVisible()) << konum;
        EXPECT_TRUE(kart->rect().contains(yer)) << konum;
        EXPECT_FALSE(kart->viewport()->geometry().intersects(yer)) << konum;
        EXPECT_FALSE(kartta(*kart, bar).intersects(yer)) << konum;
        // Whole: not clipped by anything, the long text wrapped to the card's width.
        EXPECT_EQ(kart->durum->visibleRegion(), QRegion(kart->durum->rect())) << konum;
        EXPECT_GE(kart->durum->height(), kart->durum->heightForWidth(kart->durum->width())) << konum;
        EXPECT_GT(kart->durum->height(), 2 * kart->durum->fontMetrics().height()) << konum;
        EXPECT_EQ(kart->durum->text(), uzun);
    }

    // A short message, or none, takes one line; the view grows back.
    const int uzunken = kart->viewport()->height();
    kart->durum->setText("Kaydedildi 12:34");
    QCoreApplication::sendPostedEvents();
    const int kisayken = kart->viewport()->height();
    EXPECT_GT(kisayken, uzunken);
    // As tall as before the first message (where the font has a leading, an empty label is
    // taller than one line of text).
    EXPECT_EQ(kisayken, bosken);
    kart->durum->clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(kart->viewport()->height(), kisayken);
    EXPECT_TRUE(kart->rect().contains(kartta(*kart, kart->durum)));

    // A narrower card: the line follows the view's width.
    kart->resize(420, 480);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(kart->durum_seridi->width(), kart->viewport()->width());
    EXPECT_TRUE(kart->rect().contains(kartta(*kart, kart->durum)));
}

namespace {

// The interface under `ust` (itself included) whose name is `ad`, as a screen reader finds a
// text by walking the accessibility tree; none when it is not there.
QAccessibleInterface* erisimde_bul(QAccessibleInterface* ust, const QString& ad, int derinlik = 0)
{
    if (!ust || derinlik > 40) return nullptr;
    if (ust->text(QAccessible::Name) == ad) return ust;
    for (int i = 0; i < ust->childCount(); ++i)
        if (QAccessibleInterface* b = erisimde_bul(ust->child(i), ad, derinlik + 1)) return b;
    return nullptr;
}

}  // namespace

// The status line is in the accessibility tree under the card, its text as its name, after a
// save and after a failed save alike: a screen reader reaches it there.
// The notice of a read on the status line is not in the warning colour of the failure it
// stands over, and the failure comes back in its colour when the read ends.
TEST_F(FikirKartiSinama, OkumaDuyurusuUyariRengindeDegil)
{
    const Fikir a = fikir("Raf");
    kart->goster(a);
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "önemli");
    kart->kaydet();
    ASSERT_TRUE(kayit_dursun(*kart));
    const QString hata = kart->durum->text();
    ASSERT_TRUE(hata.startsWith("Kaydedilemedi: ")) << hata.toStdString();
    ASSERT_TRUE(kart->durum->styleSheet().contains(p::UYARI_RENGI));
    kart->okumada(true);
    EXPECT_EQ(kart->durum->text(), p::OKUNUYOR);
    EXPECT_FALSE(kart->durum->styleSheet().contains(p::UYARI_RENGI)) << kart->durum->styleSheet().toStdString();
    kart->okumada(false);
    EXPECT_EQ(kart->durum->text(), hata);
    EXPECT_TRUE(kart->durum->styleSheet().contains(p::UYARI_RENGI));
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
}

TEST_F(FikirKartiSinama, DurumSatiriErisimAgacinda)
{
    kart->resize(640, 480);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    const Fikir a = fikir("Raf");
    kart->goster(a);
    QAccessibleInterface* karttaki = QAccessible::queryAccessibleInterface(kart.get());
    ASSERT_NE(karttaki, nullptr);

    sinama::duzenle(kart->cevaplar.at("sorun"), "önemli");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("Kaydedildi "));
    QAccessibleInterface* bulunan = erisimde_bul(karttaki, kart->durum->text());
    ASSERT_NE(bulunan, nullptr);
    EXPECT_EQ(bulunan->object(), kart->durum);
    EXPECT_EQ(bulunan->role(), QAccessible::StaticText);
    // Reached from the card down, and back up to it.
    QAccessibleInterface* ata = bulunan;
    while (ata && ata != karttaki) ata = ata->parent();
    EXPECT_EQ(ata, karttaki);

    // The idea's folder goes away: the save fails and the line says so, in the tree too.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(kart->cevaplar.at("sorun"), "çok önemli");
    kart->kaydet();
    ASSERT_TRUE(kayit_dursun(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: ")) << kart->durum->text().toStdString();
    bulunan = erisimde_bul(karttaki, kart->durum->text());
    ASSERT_NE(bulunan, nullptr);
    EXPECT_EQ(bulunan->object(), kart->durum);
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
}

TEST_F(FikirKartiSinama, KayitHatasiVeReddedilenSayiUyariRengiyle)
{
    const QColor soluk(p::SOLUK), uyari(p::UYARI_RENGI);
    const Fikir a = fikir("Raf");
    const Fikir b = fikir("Dolap");
    kart->goster(a);
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);

    // A save that waits for another writer's lock is no failure: the normal colour.
    auto kilit = sinama::defteri_kilitle(df->kok);
    sinama::duzenle(kart->baslik, "Bekleyen");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("Kaydedilmeyi bekliyor: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);
    kilit.reset();
    ASSERT_TRUE(kilit_gelsin(*kart));
    EXPECT_EQ(kayit(a)["baslik"], "Bekleyen");

    // A failed save (the idea's folder gone): warning colour, also through a save that
    // writes nothing.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(kart->baslik, "Köşe rafı");
    kart->kaydet();
    ASSERT_TRUE(kayit_dursun(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("Kaydedilemedi: ")) << kart->durum->text().toStdString();
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    // Another message meanwhile keeps the colour: the edit is still not on disk.
    kart->durum->setText("Adres saklandı.");
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);

    // A refused number alone, then written along with another edit: still a warning.
    sinama::duzenle(sayi("adet"), "0");
    kart->kaydet();
    EXPECT_EQ(kart->durum->text(), "Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0");
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    sinama::duzenle(kart->cevaplar.at("sorun"), "yer yok");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->durum->text().endsWith(" · Sayı kaydedilmedi: sayı sıfırdan büyük olmalı: 0"));
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    // The number put right: a save with every number taken restores the colour.
    sinama::duzenle(sayi("adet"), "4");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(kart->durum->text().indexOf("Sayı"), -1);
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);

    // A sketch whose file went in but whose record did not (another writer emptied the
    // title, which the notebook refuses): a failed save as well, which the next save ends.
    QImage resim(8, 8, QImage::Format_RGB32);
    resim.fill(Qt::red);
    ASSERT_TRUE(resim.save(kok.dosya("plan.png")));
    uye_yaz(a, "baslik", "");
    kart->_eskiz_ekle({kok.dosya("plan.png")});
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_EQ(kart->durum->text(), "Kaydedilemedi: Fikre bir ad verin.");
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    uye_yaz(a, "baslik", "Raf");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_TRUE(kart->durum->text().startsWith("Kaydedildi ")) << kart->durum->text().toStdString();
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);
    ASSERT_EQ(kayit(a)["eskizler"].size(), 1u);
    EXPECT_EQ(kayit(a)["eskizler"][0]["ad"], "plan.png");

    // The idea left with its save failing (on its way when it was left): the next idea says
    // so in the warning colour, and its own first save writes in the normal one.
    ASSERT_TRUE(QDir().rename(a.klasor, a.klasor + "-gecici"));
    sinama::duzenle(kart->baslik, "Kaybolan");
    kart->goster(b);
    ASSERT_TRUE(kayit_dursun(*kart));
    ASSERT_TRUE(kart->durum->text().startsWith("'Kaybolan' fikri kaydedilemedi: "))
        << kart->durum->text().toStdString();
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    ASSERT_TRUE(QDir().rename(a.klasor + "-gecici", a.klasor));
    sinama::duzenle(kart->baslik, "Büyük dolap");
    kart->kaydet();
    ASSERT_TRUE(kayit_dursun(*kart));
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);
    // A refused number is forgotten with the idea it was typed for.
    sinama::duzenle(sayi("adet"), "0");
    kart->kaydet();
    EXPECT_EQ(yazi_rengi(kart->durum), uyari);
    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(kart->durum->text(), "");
    EXPECT_EQ(yazi_rengi(kart->durum), soluk);
}

TEST_F(FikirKartiSinama, BaskaFikirUsttenAcilirAyniFikirYerindeKalir)
{
    const Fikir a = fikir("Raf");
    const Fikir b = fikir("Dolap");
    kart->resize(640, 480);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    QScrollBar* bar = kart->verticalScrollBar();
    const auto asagi = [&] { return sinama::en_alta_kaydir(bar); };
    const auto yerlesik = [&] { return sinama::kaydirma_yeri(bar); };
    kart->goster(a);
    const int en_alt = asagi();
    ASSERT_GT(en_alt, 0);

    // Saving, an edit written, another writer's change merged in: the place stays.
    sinama::duzenle(kart->cevaplar.at("sorun"), "yer yok");
    kart->kaydet();
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(yerlesik(), en_alt);
    uye_yaz(a, "anlatim", "kardeşin notu");
    kart->kaydet(true);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    ASSERT_EQ(kart->anlatim->toPlainText(), "kardeşin notu");
    EXPECT_EQ(yerlesik(), en_alt);
    // The same idea shown again (a refresh of the list does that).
    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(yerlesik(), en_alt);

    // Another idea opens at its top, its title in view, whatever the place before.
    kart->goster(b);
    EXPECT_EQ(yerlesik(), 0);
    EXPECT_TRUE(kart->viewport()->geometry().contains(kartta(*kart, kart->baslik)));
    asagi();
    kart->goster(*df->getir(a.kimlik));
    EXPECT_EQ(yerlesik(), 0);
}

// The arrow keys on the stage buttons move the focus along them and change nothing; Space
// on a button chooses its stage as a click does, and writes it.
TEST_F(FikirKartiSinama, AsamaOklariYalnizcaOdagiTasir)
{
    const Fikir a = fikir("Raf");
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->goster(a);
    const QByteArray once = bayt(a);
    QSignalSpy degisen(kart.get(), &p::FikirKarti::degisti);
    kart->asama_dugmeleri.at(1)->setFocus();
    struct Tus {
        Qt::Key tus;
        int odakta;
    };
    for (const Tus t : {Tus{Qt::Key_Right, 2}, Tus{Qt::Key_Right, 3}, Tus{Qt::Key_Down, 4}, Tus{Qt::Key_Left, 3},
                        Tus{Qt::Key_Up, 2}, Tus{Qt::Key_Left, 1}, Tus{Qt::Key_Left, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), t.tus);
        EXPECT_EQ(QApplication::focusWidget(), kart->asama_dugmeleri.at(t.odakta)) << t.odakta;
    }
    const int son = kart->asama_dugmeleri.rbegin()->first;
    for (int i = 0; i < son + 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), kart->asama_dugmeleri.at(son));
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 0);
    EXPECT_EQ(bayt(a), once);
    EXPECT_EQ(kart->asama_grubu->checkedButton(), kart->asama_dugmeleri.at(1));

    for (int i = son; i > 3; --i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(sinama::kayit_bitsin(*kart));
    EXPECT_EQ(degisen.size(), 1);
    EXPECT_EQ(kayit(a)["asama"], 3);
    EXPECT_EQ(kart->asama_grubu->checkedButton(), kart->asama_dugmeleri.at(3));
}

namespace {

// The widgets the focus stands on, each once in order, as Tab (or Shift+Tab) is pressed from
// `bas` until it reaches `son`, which closes the list; "-" for a null entry when it never does.
QList<QWidget*> sekme_yolu(QWidget* bas, QWidget* son, bool geri)
{
    QList<QWidget*> yol;
    bas->setFocus();
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, geri ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* w = QApplication::focusWidget();
        if (yol.isEmpty() || yol.last() != w) yol << w;
        if (w == son) return yol;
    }
    yol << nullptr;
    return yol;
}

}  // namespace

// Tab and Shift+Tab go through every line of the checklist that holds a link, those that
// begin with one ("TÜRKPATENT …") too, and out of it at both ends, to the checked stage on
// the way back; the rows rebuilt for another stage keep their place in the order, right after
// the stage buttons, as they are shown.
TEST_F(FikirKartiSinama, HazirlikSatirlariSekmeSirasinda)
{
    const Fikir a = fikir("Raf");
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    kart->goster(a);
    for (const int asama : {1, 2, 4}) {
        if (asama != 1) kart->asama_dugmeleri.at(asama)->click();
        ASSERT_TRUE(sinama::kayit_bitsin(*kart));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_FALSE(kart->hazirlik_satirlari.empty()) << asama;
        QList<QWidget*> satirlar;
        bool bag_basta = false;
        for (const auto& s : kart->hazirlik_satirlari) {
            satirlar << s.kutu;
            if (s.bilgi->isVisible() && s.bilgi->text().contains("<a ")) satirlar << s.bilgi;
            bag_basta = bag_basta || s.bilgi->text().startsWith("<a ");
        }
        if (asama == 1) {
            EXPECT_TRUE(bag_basta) << "a line that begins with a link";
        }
        QWidget* dugme = kart->asama_dugmeleri.at(asama);
        QList<QWidget*> ileri = satirlar;
        ileri << kart->anlatim;
        EXPECT_EQ(sekme_yolu(dugme, kart->anlatim, false), ileri) << asama;
        QList<QWidget*> geri(satirlar.rbegin(), satirlar.rend());
        geri << dugme;
        EXPECT_EQ(sekme_yolu(kart->anlatim, dugme, true), geri) << asama;
    }
}

// Every Tab stop of the checklist shows where the focus is, both ways: the box its frame, an
// information line each of its links in turn (at once the first, or coming back the last);
// a line without a link takes no stop. Each stop changes the row on screen from what it is
// without the focus and from the stop before.
TEST_F(FikirKartiSinama, HazirlikDuraklariGorunur)
{
    kart->resize(900, 800);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    struct Tur {
        const char* ne;
        int asama;
        const char* madde;
        std::function<bool(const QString&)> bicim;  // what the row's line is like
        int duraklar;                               // the box's and one per link
    };
    const Tur turler[] = {
        {"yalnız kutu", 1, "fikir-yaz", [](const QString& t) { return t.isEmpty(); }, 1},
        {"düz satır", 2, "ihtiyac-kullanici",
         [](const QString& t) { return t.endsWith(" cevap dolu") && !t.contains("<a "); }, 1},
        {"bağlantıyla başlayan", 2, "ihtiyac-ozeti",
         [](const QString& t) { return t.startsWith("<a ") && t.count("<a ") == 1; }, 2},
        {"içinde bağlantılar", 2, "ihtiyac-butce",
         [](const QString& t) { return !t.startsWith("<a ") && t.count("<a ") == 3; }, 4},
    };
    // The widget next to `w` in the Tab order.
    const auto yaninda = [](QWidget* w, bool ileri) -> QWidget* {
        do w = ileri ? w->nextInFocusChain() : w->previousInFocusChain();
        while (!((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()));
        return w;
    };
    for (const Tur& t : turler) {
        SCOPED_TRACE(t.ne);
        kart->goster(fikir("Raf", Deger{{"asama", t.asama}}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        const p::HazirlikSatiri* satir = nullptr;
        for (const auto& s : kart->hazirlik_satirlari)
            if (s.madde["kimlik"] == t.madde) satir = &s;
        ASSERT_NE(satir, nullptr);
        ASSERT_TRUE(t.bicim(satir->bilgi->isVisible() ? satir->bilgi->text() : QString()))
            << satir->bilgi->text().toStdString();
        QWidget* alan = satir->kutu->parentWidget();
        const auto resim = [&] { return alan->grab().toImage(); };
        const auto icinde = [&](QWidget* w) { return w == satir->kutu || w == satir->bilgi; };
        kart->baslik->setFocus();
        const QImage odaksiz = resim();
        for (const bool ileri : {true, false}) {
            SCOPED_TRACE(ileri ? "Tab" : "Shift+Tab");
            // The focus on the widget beside the row as if it had come from the far side.
            yaninda(ileri ? static_cast<QWidget*>(satir->kutu) : satir->bilgi, !ileri)
                ->setFocus(ileri ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            QImage onceki = odaksiz;
            int duraklar = 0;
            for (int i = 0; i < 20; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, ileri ? Qt::NoModifier : Qt::ShiftModifier);
                if (!icinde(QApplication::focusWidget())) break;
                ++duraklar;
                const QImage simdi = resim();
                EXPECT_TRUE(simdi != odaksiz) << "stop " << duraklar << " shows nothing";
                EXPECT_TRUE(simdi != onceki) << "stop " << duraklar << " looks as the one before";
                onceki = simdi;
            }
            EXPECT_EQ(duraklar, t.duraklar);
            // Out at the other end, to the widget beside the row.
            EXPECT_EQ(QApplication::focusWidget(),
                      yaninda(ileri ? static_cast<QWidget*>(satir->bilgi) : satir->kutu, ileri));
        }
    }
}

// Tab from the title box reaches the stage row at the checked stage, and Shift+Tab from the
// checklist comes back to it; from a button the arrows reached, Tab and Shift+Tab leave the
// row too. A stage chosen becomes the row's stop.
TEST_F(FikirKartiSinama, SekmeSeciliAsamaya)
{
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kart.get()));
    const auto tab = [](bool ileri = true) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, ileri ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    };
    for (const int asama : {1, 4, 7}) {
        SCOPED_TRACE(asama);
        kart->goster(fikir("Raf", Deger{{"asama", asama}}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QPushButton* secili = kart->asama_dugmeleri.at(asama);
        QWidget* ilk_satir = kart->hazirlik_satirlari.front().kutu;
        kart->baslik->setFocus();
        EXPECT_EQ(tab(), secili);
        EXPECT_EQ(tab(), ilk_satir);
        EXPECT_EQ(tab(false), secili);
        EXPECT_EQ(tab(false), kart->baslik);

        for (const bool ileri : {true, false}) {
            secili->setFocus(Qt::TabFocusReason);
            QTest::keyClick(secili, asama == 7 ? Qt::Key_Left : Qt::Key_Right);
            ASSERT_EQ(QApplication::focusWidget(), kart->asama_dugmeleri.at(asama == 7 ? 6 : asama + 1));
            EXPECT_EQ(tab(ileri), ileri ? ilk_satir : static_cast<QWidget*>(kart->baslik)) << ileri;
        }
    }
    QTest::mouseClick(kart->asama_dugmeleri.at(3), Qt::LeftButton);
    kart->baslik->setFocus();
    EXPECT_EQ(tab(), kart->asama_dugmeleri.at(3));
}

// A long title shows its beginning when an idea is shown, not its end where setText leaves
// the cursor.
TEST_F(FikirKartiSinama, UzunBaslikBasindanGorunur)
{
    const QString uzun =
        "İstanbul Işıklı Kaldıraç: rafa kendi giden, yükü kendi taşıyan ve büyüdükçe uzayan "
        "bir depo düzeni, çocuklar için de ayarlanabilir";
    kart->resize(500, 600);
    kart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kart.get()));
    kart->goster(fikir(uzun));
    EXPECT_EQ(kart->baslik->text(), uzun);
    EXPECT_EQ(kart->baslik->cursorPosition(), 0);
    kart->goster(fikir("Kısa"));
    kart->goster(*df->getir(df->fikirler().back().kimlik));
    EXPECT_EQ(kart->baslik->cursorPosition(), 0);
}

// The title box's own big navy bold stays on the box: its right-click menu has the font
// every other box's menu has.
TEST_F(FikirKartiSinama, BaslikMenusuOlaganYaziTipinde)
{
    kart->ensurePolished();
    kart->baslik->ensurePolished();
    EXPECT_EQ(kart->baslik->font().pointSizeF(), 16);
    EXPECT_TRUE(kart->baslik->font().bold());
    QLineEdit olagan;
    std::unique_ptr<QMenu> beklenen(olagan.createStandardContextMenu());
    std::unique_ptr<QMenu> menu(kart->baslik->createStandardContextMenu());
    beklenen->ensurePolished();
    menu->ensurePolished();
    EXPECT_EQ(menu->font().pointSizeF(), beklenen->font().pointSizeF());
    EXPECT_EQ(menu->font().weight(), beklenen->font().weight());
    EXPECT_EQ(menu->palette().color(QPalette::WindowText), beklenen->palette().color(QPalette::WindowText));
}

// A save that fails says why in words a user understands, and the leave question carries the
// same reason, a sentence ending with its one period: an idea without a title, an idea whose
// folder was renamed or deleted outside the program. No message names a temporary file.
TEST_F(FikirKartiSinama, KaydedilemeyenNedenAnlasilir)
{
    QStringList sorulan;
    bool cevap = false;
    kart->sor = sinama::soru_kaydi(sorulan, cevap);
    struct Durum {
        const char* ne;
        std::function<void(const Fikir&)> boz;
        std::function<QString(const Fikir&)> neden;
    };
    const std::vector<Durum> durumlar{
        // Written so by another program: the card keeps the stored title, the notebook refuses it.
        {"adsız", [&](const Fikir&) { sinama::duzenle(kart->etiketler, "depo"); },
         [](const Fikir&) { return QString("Fikre bir ad verin."); }},
        {"taşındı",
         [&](const Fikir& f) {
             ASSERT_TRUE(QDir().rename(f.klasor, f.klasor + "-eski"));
             sinama::duzenle(kart->baslik, "Köşe rafı");
         },
         [](const Fikir& f) {
             return "Fikrin klasörü bulunamadı: '" + QDir::toNativeSeparators(f.klasor) +
                    "'. Taşınmış ya da silinmiş olabilir.";
         }},
        {"silindi",
         [&](const Fikir& f) {
             ASSERT_TRUE(QDir(f.klasor).removeRecursively());
             sinama::duzenle(kart->baslik, "Köşe rafı");
         },
         [](const Fikir& f) {
             return "Fikrin klasörü bulunamadı: '" + QDir::toNativeSeparators(f.klasor) +
                    "'. Taşınmış ya da silinmiş olabilir.";
         }},
    };
    for (const Durum& d : durumlar) {
        sorulan.clear();
        const Fikir a =
            QString(d.ne) == "adsız" ? elle_yazilmis("Raf", "{\"baslik\": \"\"}") : fikir(QString("Raf ") + d.ne);
        kart->goster(a);
        d.boz(a);
        kart->kaydet();
        ASSERT_TRUE(kayit_dursun(*kart));
        EXPECT_EQ(kart->durum->text(), "Kaydedilemedi: " + d.neden(a)) << d.ne;
        EXPECT_FALSE(kart->durum->text().contains(".tmp")) << d.ne;
        EXPECT_FALSE(kart->ayrilabilir());
        ASSERT_EQ(sorulan.size(), 1) << d.ne;
        EXPECT_EQ(sorulan[0], "Bu fikirdeki değişiklikler kaydedilemedi: " + d.neden(a) +
                                  " Devam edilirse kaybolur. Yine de devam edilsin mi?")
            << d.ne;
        EXPECT_FALSE(QFileInfo::exists(a.klasor) && QString(d.ne) != "adsız") << d.ne;
        cevap = true;
        EXPECT_TRUE(kart->ayrilabilir());
        cevap = false;
    }
}
