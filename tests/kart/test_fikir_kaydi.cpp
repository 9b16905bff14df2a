// An idea's save without widgets: what it writes, in what order the lock, another writer and
// leaving may come, what a job in flight does to what is typed meanwhile, each kind of
// failure and the look at the file. The lock file's threads are replaced by a queue that the
// test runs by hand: the lock comes, waits or fails when the test says, and no clock is read.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>

#include <deque>
#include <utility>
#include <functional>
#include <cmath>
#include <stdexcept>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/kilit.h"
#include "kr/pencere/kayit/fikir_kaydi.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

namespace p = kr::pencere;
namespace kilit = kr::kilit;
using kr::json::Deger;
using Durum = p::FikirKaydi::Durum;

namespace {

// The lock file's threads, run by the test on its own thread.
class ElYurutucusu : public p::Yurutucu {
public:
    std::deque<kilit::Is> kilitli, kilitsiz;

    // The next job cannot be handed over (no thread for the lock file).
    bool reddet = false;

    void gonder(const QString& yol, kilit::Is is) override
    {
        if (std::exchange(reddet, false)) throw kr::DosyaHatasi(QStringLiteral("İş parçacığı başlatılamadı"));
        _yol = yol;
        (is.kilitsiz ? kilitsiz : kilitli).push_back(std::move(is));
    }
    // Another program holds the lock: the next job says it waits.
    void baskasi_tutuyor() { kilitli.front().bekliyor(); }
    // The lock comes for the next job (taken for real on the notebook's lock file); one given
    // up is dropped as the lock file's thread drops it. False when none waits.
    bool kilit_gelsin()
    {
        if (kilitli.empty()) return false;
        kilit::Is is = std::move(kilitli.front());
        kilitli.pop_front();
        if (is.bilet && !is.bilet->basla()) return true;
        const auto k = kilit::Kilit::dene(_yol);
        EXPECT_TRUE(k);
        is.calis(k.get());
        return true;
    }
    // The lock cannot be taken for the next job.
    void olmasin(const QString& neden)
    {
        kilit::Is is = std::move(kilitli.front());
        kilitli.pop_front();
        is.olmadi(kr::DosyaHatasi(neden));
    }
    void kilitsizler()
    {
        while (!kilitsiz.empty()) {
            kilit::Is is = std::move(kilitsiz.front());
            kilitsiz.pop_front();
            if (is.bilet && !is.bilet->basla()) continue;
            is.calis(nullptr);
        }
    }
    // Every job, in order, with the lock free.
    void hepsi()
    {
        while (kilit_gelsin()) {
        }
        kilitsizler();
    }

private:
    QString _yol;
};

// What the workers handed over reaches the object.
void teslim()
{
    QCoreApplication::sendPostedEvents();
}

class FikirKaydiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor k;
    kr::defter::Defter df{k.yol()};
    kr::defter::Fikir dosyadaki = df.yeni("Raf", "eski not");
    // The card's record, which the save lays its results into.
    kr::defter::Fikir kart = dosyadaki;
    ElYurutucusu el;
    std::unique_ptr<p::FikirKaydi> kayit = yeni_kayit();

    std::unique_ptr<p::FikirKaydi> yeni_kayit(const kr::yonlendirme::Yonlendirme* yon = nullptr)
    {
        auto k_ = std::make_unique<p::FikirKaydi>(df, kart, el, yon);
        p::FikirKaydi* r = k_.get();
        QObject::connect(r, &p::FikirKaydi::kayit_geldi, [this, r] { r->kaydi_al(kart.veri.deger()); });
        k_->zaman = [] { return QStringLiteral("2026-12-17T10:00:00"); };
        return k_;
    }
    // The card changes a member (or a member's member) and hands it over.
    void degistir(const std::string& uye, const Deger& deger, const std::string& alt = {}, bool zorla = false)
    {
        const p::Degisiklik d = alt.empty() ? p::Degisiklik{uye, {}, deger} : p::Degisiklik{uye, alt, deger};
        const Deger onceki = p::degisiklik(kart.veri.deger(), uye, alt).deger.value_or(Deger());
        p::uygula(kart.veri.deger(), d);
        p::KayitIstegi istek;
        istek.degisiklikler = {d};
        istek.denetimler = {{QString::fromStdString(uye), uye, alt, onceki}};
        istek.zorla = zorla;
        kayit->kaydet(std::move(istek));
    }
    Deger dosya() const { return kr::json::oku(dosyadaki.klasor + "/fikir.json"); }
    // Another writer replaces the file with `uye` set.
    void baskasi_yazar(const std::string& uye, const Deger& deger)
    {
        kr::defter::Fikir f = *kr::defter::Defter(k.yol()).getir(dosyadaki.kimlik);
        const Deger okunan = f.veri.deger();
        f.veri.deger()[uye] = deger;
        (void)kr::defter::Defter(k.yol()).guncelle(f, okunan);
    }
};

}  // namespace

TEST_F(FikirKaydiSinama, KaydedilirSiraylaBekleyipKilitGelinceYazar)
{
    QSignalSpy durum(kayit.get(), &p::FikirKaydi::durum_degisti);
    QSignalSpy kaydedildi(kayit.get(), &p::FikirKaydi::kaydedildi);
    QSignalSpy bosaldi(kayit.get(), &p::FikirKaydi::bosaldi);
    EXPECT_TRUE(kayit->bos());
    degistir("anlatim", "yeni not");
    EXPECT_EQ(kayit->durum(), Durum::Yaziliyor);
    EXPECT_FALSE(kayit->bos());

    // Another program holds the lock: the state says so, and nothing is written yet.
    el.baskasi_tutuyor();
    teslim();
    EXPECT_EQ(kayit->durum(), Durum::KilitBekleniyor);
    EXPECT_EQ(dosya()["anlatim"], "eski not");

    // Saves asked for meanwhile wait with it, and go with the first job that runs.
    degistir("baslik", "Duvar rafı");
    degistir("ihtiyac", "yer yok", "sorun");
    EXPECT_EQ(el.kilitli.size(), 3u);
    ASSERT_TRUE(el.kilit_gelsin());
    EXPECT_EQ(dosya()["anlatim"], "yeni not");
    EXPECT_EQ(dosya()["baslik"], "Duvar rafı");
    EXPECT_EQ(dosya()["ihtiyac"]["sorun"], "yer yok");
    EXPECT_EQ(dosya()["degisme"], "2026-12-17T10:00:00");
    el.hepsi();
    teslim();
    EXPECT_EQ(kaydedildi.size(), 1);  // one write for the three
    EXPECT_EQ(kayit->durum(), Durum::Kaydedildi);
    EXPECT_TRUE(kayit->bos());
    EXPECT_EQ(bosaldi.size(), 1);
    EXPECT_GE(durum.size(), 2);
    EXPECT_EQ(kart.veri.deger(), dosya());
}

TEST_F(FikirKaydiSinama, BaskaYazarinKaydiKartaKarisir)
{
    // The other writer saves between the hand-over and the lock; then after the save.
    degistir("anlatim", "benim notum");
    baskasi_yazar("etiketler", Deger::array({"depo"}));
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["anlatim"], "benim notum");
    EXPECT_EQ(dosya()["etiketler"], Deger::array({"depo"}));
    EXPECT_EQ(kart.veri["etiketler"], Deger::array({"depo"}));

    // The look after its own replace finds nothing new.
    QSignalSpy geldi(kayit.get(), &p::FikirKaydi::dosyadan_geldi);
    kayit->yokla();
    el.kilitsizler();
    teslim();
    EXPECT_EQ(geldi.size(), 0);

    // Another writer's replace is read, and what the card has not changed takes its value.
    baskasi_yazar("baslik", "Köşe rafı");
    kayit->yokla();
    kayit->yokla();  // one look answers for both
    EXPECT_EQ(el.kilitsiz.size(), 1u);
    el.kilitsizler();
    teslim();
    EXPECT_EQ(geldi.size(), 1);
    EXPECT_EQ(kart.veri["baslik"], "Köşe rafı");
    EXPECT_EQ(kart.veri["anlatim"], "benim notum");
    EXPECT_TRUE(kayit->bos());

    // A change handed over and not written yet stays over what the look brings.
    degistir("anlatim", "daha yeni");
    baskasi_yazar("anlatim", "onun notu");
    kayit->yokla();
    el.kilitsizler();
    teslim();
    EXPECT_EQ(kart.veri["anlatim"], "daha yeni");
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["anlatim"], "daha yeni");
}

TEST_F(FikirKaydiSinama, YoldaykenVerilenDegisiklikGelenKaydinUstundeKalir)
{
    // The first save's job runs and its record is on its way back when the card hands over
    // another change: the record laid in keeps that change, which its own job then writes.
    degistir("anlatim", "A1");
    ASSERT_TRUE(el.kilit_gelsin());
    degistir("etiketler", Deger::array({"B1"}));
    teslim();
    EXPECT_EQ(kart.veri["anlatim"], "A1");
    EXPECT_EQ(kart.veri["etiketler"], Deger::array({"B1"}));
    EXPECT_NE(dosya()["etiketler"], Deger::array({"B1"}));
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["etiketler"], Deger::array({"B1"}));
    EXPECT_EQ(kart.veri.deger(), dosya());
}

TEST_F(FikirKaydiSinama, HerHataTuruBildirilirDegisiklikSonrakineKalir)
{
    const struct {
        const char* ad;
        std::function<void()> bozan;   // before the lock comes
        std::function<void()> onaran;  // before the next save
        p::KayitHatasi::Tur tur;
        bool verilmez = false;  // the job is refused as it is handed over
    } durumlar[] = {
        {"kilit alınamadı", [] {}, [] {}, p::KayitHatasi::Tur::Kilit},
        {"iş verilemedi", [] {}, [] {}, p::KayitHatasi::Tur::Dosya, true},
        {"dosya okunamıyor",
         [&] {
             ASSERT_TRUE(QFile::remove(dosyadaki.klasor + "/fikir.json"));
             ASSERT_TRUE(QDir().mkdir(dosyadaki.klasor + "/fikir.json"));
         },
         [&] {
             ASSERT_TRUE(QDir().rmdir(dosyadaki.klasor + "/fikir.json"));
             kr::json::yaz(dosyadaki.klasor + "/fikir.json", dosyadaki.veri.deger(), true);
         },
         p::KayitHatasi::Tur::Dosya},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.ad);
        kart = dosyadaki;
        kayit = yeni_kayit();
        QSignalSpy olmadi(kayit.get(), &p::FikirKaydi::kaydedilemedi);
        el.reddet = c.verilmez;
        degistir("anlatim", std::string("not ") + c.ad);
        c.bozan();
        if (c.verilmez)
            EXPECT_TRUE(el.kilitli.empty());
        else if (c.tur == p::KayitHatasi::Tur::Kilit)
            el.olmasin("Kilit dosyası açılamadı");
        else
            ASSERT_TRUE(el.kilit_gelsin());
        teslim();
        ASSERT_EQ(olmadi.size(), 1);
        EXPECT_EQ(olmadi[0][0].value<p::KayitHatasi>().tur, c.tur);
        EXPECT_EQ(kayit->durum(), Durum::Basarisiz);
        ASSERT_TRUE(kayit->hata());
        EXPECT_EQ(kayit->hata()->tur, c.tur);
        EXPECT_FALSE(kayit->bos());
        // The card keeps the change; the next save, with nothing new, writes it.
        EXPECT_EQ(kart.veri["anlatim"], std::string("not ") + c.ad);
        c.onaran();
        kayit->kaydet({});
        el.hepsi();
        teslim();
        EXPECT_EQ(kayit->durum(), Durum::Kaydedildi);
        EXPECT_FALSE(kayit->hata());
        EXPECT_EQ(dosya()["anlatim"], std::string("not ") + c.ad);
    }
}

TEST(KayitHatasi, TuruHataninSinifindan)
{
    using T = p::KayitHatasi::Tur;
    EXPECT_EQ(p::kayit_hatasi(kilit::SureDoldu("Kilit beklenirken süre doldu: 'x'")).tur, T::Kilit);
    EXPECT_EQ(p::kayit_hatasi(kr::defter::DefterHatasi("Fikre bir ad verin.")).tur, T::Defter);
    EXPECT_EQ(p::kayit_hatasi(kr::DosyaHatasi("Diskte yer kalmadı: 'fikir.json'")).tur, T::Dosya);
    EXPECT_EQ(p::kayit_hatasi(std::runtime_error("x")).tur, T::Diger);
    EXPECT_EQ(p::kayit_hatasi(kr::DosyaHatasi("Diskte yer kalmadı: 'fikir.json'")).mesaj,
              "Diskte yer kalmadı: 'fikir.json'");
}

TEST_F(FikirKaydiSinama, BirakilanBaslamamisIsYazmazKapanistaYoldakiYazar)
{
    // Given up while it waits: its job never runs, and the state is saved.
    degistir("anlatim", "bırakılan");
    el.baskasi_tutuyor();
    teslim();
    EXPECT_TRUE(kayit->birak());
    EXPECT_EQ(kayit->durum(), Durum::Kaydedildi);
    EXPECT_TRUE(kayit->bos());
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["anlatim"], "eski not");
    // It takes no more work.
    degistir("anlatim", "sonra");
    EXPECT_TRUE(el.kilitli.empty());

    // The object's end (the card closing) does not give a job up: it writes what it carries,
    // and its outcome reaches no one.
    kart = dosyadaki;
    kayit = yeni_kayit();
    degistir("anlatim", "kapanışta");
    kayit.reset();
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["anlatim"], "kapanışta");
}

TEST_F(FikirKaydiSinama, EskizlerVeDevirKaydinArdindan)
{
    QImage resim(4, 4, QImage::Format_RGB32);
    resim.fill(Qt::red);
    const QString png = k.dosya("kroki.png");
    ASSERT_TRUE(resim.save(png));
    QSignalSpy eskizler(kayit.get(), &p::FikirKaydi::eskizler_geldi);
    // A change typed before goes with the sketch's save.
    degistir("anlatim", "eskizle");
    kayit->eskiz_ekle({png, k.dosya("yok.png")});
    el.hepsi();
    teslim();
    ASSERT_EQ(eskizler.size(), 1);
    const auto sonuclar = eskizler[0][0].value<std::vector<p::EskizSonucu>>();
    ASSERT_EQ(sonuclar.size(), 2u);
    EXPECT_FALSE(sonuclar[0].hata);
    ASSERT_TRUE(sonuclar[1].hata);
    EXPECT_FALSE(sonuclar[1].kaydi_kaldi);
    EXPECT_EQ(dosya()["eskizler"].size(), 1u);
    EXPECT_EQ(dosya()["anlatim"], "eskizle");
    EXPECT_EQ(kart.veri.deger(), dosya());

    // A handover file follows the saves handed over before it, and holds the record the card
    // holds, also after one of them failed: the other program reads the answers on screen.
    kart.veri = dosya();
    kayit = yeni_kayit(&kr::yonlendirme::ortak());
    QSignalSpy devir(kayit.get(), &p::FikirKaydi::devir_geldi);
    degistir("baslik", "Ekrandaki başlık");
    el.olmasin("Kilit dosyası açılamadı");
    kayit->devir_yaz("torendi");
    el.hepsi();
    teslim();
    ASSERT_EQ(devir.size(), 1);
    const auto s = devir[0][1].value<p::DevirSonucu>();
    ASSERT_TRUE(s.yol);
    EXPECT_TRUE(s.yazildi);
    EXPECT_FALSE(s.bozuk);
    EXPECT_FALSE(s.hata);
    EXPECT_EQ(kr::json::oku(*s.yol)["fikir"]["baslik"], "Ekrandaki başlık");
    EXPECT_NE(dosya()["baslik"], "Ekrandaki başlık");
    EXPECT_EQ(kayit->durum(), Durum::Basarisiz);
}

TEST_F(FikirKaydiSinama, DevirIsiEnYeniKaydiGeriAlmaz)
{
    // A save waits for the lock; a handover file is asked for, then more is typed. The first
    // job to get the lock writes both saves; the handover job after it must not make the
    // newest save it knows an older one, or the look's record of another writer's save would
    // count as older than what the card holds, and be dropped.
    degistir("anlatim", "A");
    el.baskasi_tutuyor();
    teslim();
    kayit->devir_yaz("torendi");
    degistir("etiketler", Deger::array({"B"}));
    el.hepsi();
    teslim();
    EXPECT_EQ(dosya()["anlatim"], "A");
    EXPECT_EQ(dosya()["etiketler"], Deger::array({"B"}));
    baskasi_yazar("baslik", "Başkasının başlığı");
    QSignalSpy geldi(kayit.get(), &p::FikirKaydi::dosyadan_geldi);
    kayit->yokla();
    el.kilitsizler();
    teslim();
    EXPECT_EQ(geldi.size(), 1);
    EXPECT_EQ(kart.veri["baslik"], "Başkasının başlığı");
    EXPECT_EQ(kart.veri["anlatim"], "A");
}

TEST_F(FikirKaydiSinama, BeklenmeyenHataDaBasarisizKayittir)
{
    // A number JSON cannot hold: the writer refuses it with a format error, which is neither
    // the notebook's nor the disk's. It fails the save like they do; nothing escapes the job.
    kart.veri.deger()["olcu"] = std::nan("");
    kayit = yeni_kayit();
    QSignalSpy olmadi(kayit.get(), &p::FikirKaydi::kaydedilemedi);
    degistir("anlatim", "yazılamaz");
    el.hepsi();
    teslim();
    ASSERT_EQ(olmadi.size(), 1);
    EXPECT_EQ(olmadi[0][0].value<p::KayitHatasi>().tur, p::KayitHatasi::Tur::Diger);
    EXPECT_EQ(kayit->durum(), Durum::Basarisiz);
    EXPECT_EQ(dosya()["anlatim"], "eski not");
}

// The question before edits are dropped: every idea named, those that failed apart from
// those that only wait, each reason once, a long list cut after four names, the address still
// waiting, and the close's or the leave's last words.
TEST(BirakmaSorusu, HerFikirAdlanir)
{
    const QString kilit = p::BEKLEME_NEDENI;
    const auto k = [](const char* ad, const QString& neden, bool bekliyor = false, bool gosterilen = false) {
        return p::Kayip{ad, neden, bekliyor, gosterilen};
    };
    struct Durum {
        std::vector<p::Kayip> kayiplar;
        bool adres;
        bool kapanis;
        QString soru;
    };
    const QString son_k = " Devam edilirse kaybolur. Yine de kapatılsın mı?";
    const QString son_d = " Devam edilirse kaybolur. Yine de devam edilsin mi?";
    const std::vector<Durum> durumlar{
        {{k("Raf", "Disk dolu.", false, true)},
         false,
         false,
         "Bu fikirdeki değişiklikler kaydedilemedi: Disk dolu." + son_d},
        {{k("Raf", kilit, true, true)},
         false,
         true,
         "Bu fikirdeki değişiklikler henüz kaydedilmedi: " + kilit + "." + son_k},
        {{k("Raf", "Disk dolu")}, false, false, "'Raf' fikrindeki değişiklikler kaydedilemedi: Disk dolu." + son_d},
        {{k("Raf", "Disk dolu", false, true), k("Tabure", "Disk dolu.")},
         false,
         false,
         "Şu fikirlerdeki değişiklikler kaydedilemedi (Disk dolu): 'Raf' ve 'Tabure'." + son_d},
        {{k("Raf", "Disk dolu", false, true), k("Tabure", "Klasör yok")},
         false,
         false,
         "Bu fikirdeki değişiklikler kaydedilemedi: Disk dolu. 'Tabure' fikrindeki değişiklikler kaydedilemedi: "
         "Klasör yok." +
             son_d},
        {{k("A", kilit, true), k("B", "Disk dolu"), k("C", kilit, true)},
         true,
         true,
         "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (" + kilit +
             "): 'A' ve 'C'. 'B' fikrindeki değişiklikler kaydedilemedi: Disk dolu. Yönetim sistemi adresi henüz "
             "saklanmadı: ayarlara başka bir program yazıyor." +
             son_k},
        {{k("A", kilit, true), k("B", kilit, true), k("C", kilit, true), k("D", kilit, true), k("E", kilit, true)},
         false,
         true,
         "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (" + kilit + "): 'A', 'B', 'C', 'D' ve 'E'." + son_k},
        {{k("A", kilit, true), k("B", kilit, true), k("C", kilit, true), k("D", kilit, true), k("E", kilit, true),
          k("F", kilit, true), k("G", kilit, true)},
         false,
         true,
         "Şu fikirlerdeki değişiklikler henüz kaydedilmedi (" + kilit + "): 'A', 'B', 'C', 'D' ve 3 fikir daha." +
             son_k},
        {{}, true, true, "Yönetim sistemi adresi henüz saklanmadı: ayarlara başka bir program yazıyor." + son_k},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(p::birakma_sorusu(d.kayiplar, d.adres, d.kapanis), d.soru) << d.soru.toStdString();
}
