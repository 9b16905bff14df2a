// The runner of the window's jobs, with the lock file's threads replaced by a queue the test
// runs by hand: every kind of job (the first screen's new idea, the settings' write, a look
// that may find nothing, a job that loses nothing when the lock cannot be had, a read beside
// the lock) × every way it can go (it lands, it waits and then lands, it fails, its asker is
// gone, the program's end gives it up before it runs, no thread takes it). What reaches the
// asker, with which number, what the log says, and that the job's captures are gone by then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/hatalar.h"
#include "kr/kilit.h"
#include "kr/pencere/kayit/fikir_kaydi.h"
#include "kr/pencere/kayit/isler.h"
#include "yardimci.h"

namespace p = kr::pencere;
namespace kilit = kr::kilit;
using kr::json::Deger;
using Tur = p::KayitHatasi::Tur;

namespace {

// The lock file's threads, run by the test: one job at a time, as the test says.
class ElYurutucusu : public p::Yurutucu {
public:
    struct Bekleyen {
        QString yol;
        kilit::Is is;
    };
    std::deque<Bekleyen> isler;
    // Jobs run are kept: a lock file's thread may let its job go only after the outcome has
    // been handed back, so that what the asker hears must not wait for that.
    std::vector<kilit::Is> bitenler;
    bool reddet = false;

    void gonder(const QString& yol, kilit::Is is) override
    {
        if (reddet) throw kr::DosyaHatasi(QStringLiteral("İş parçacığı başlatılamadı"));
        isler.push_back({yol, std::move(is)});
    }
    kilit::Is al()
    {
        Bekleyen b = std::move(isler.front());
        isler.pop_front();
        _yol = b.yol;
        return std::move(b.is);
    }
    // As the lock file's thread runs a job: first what prepares it, then the lock, taken for
    // real on its file (none for a read), then the work.
    void kilit_gelsin()
    {
        kilit::Is is = al();
        if (is.hazirla) is.hazirla();
        if (is.kilitsiz) {
            is.calis(nullptr);
        } else {
            const auto k = kilit::Kilit::dene(_yol);
            ASSERT_TRUE(k);
            is.calis(k.get());
        }
        bitenler.push_back(std::move(is));
    }
    void bekle_sonra_gelsin()
    {
        isler.front().is.bekliyor();
        kilit_gelsin();
    }
    void olmasin()
    {
        kilit::Is is = al();
        is.olmadi(kr::DosyaHatasi(QStringLiteral("Kilit dosyası açılamadı: erişim reddedildi")));
        bitenler.push_back(std::move(is));
    }
    void bitis_birakir()
    {
        kilit::Is is = al();
        is.birakildi();
        bitenler.push_back(std::move(is));
    }

private:
    QString _yol;
};

// What reached the asker.
struct Gelenler {
    std::vector<std::uint64_t> bekliyor, geldi, birakildi;
    std::vector<std::pair<std::uint64_t, Tur>> olmadi;
    // At each outcome: were the job's captures already let go?
    std::vector<bool> birakilmisti;
};

enum class Gidis { Gelir, BekleyipGelir, Olmaz, SoranYok, BitisBirakir, Verilemez };

struct Tur_ {
    const char* ad;
    // Makes the job; `tutulan` is captured by its work, so that its release can be seen.
    std::function<std::uint64_t(p::Yurutucu&, const p::Teslimat&, std::shared_ptr<int> tutulan, Gelenler&)> gonder;
    // Its work's mark once it has run (an idea made, a setting stored); its absence else.
    std::function<bool()> yapildi;
    QString bekliyor_gunlugu, olmadi_gunlugu, birakildi_gunlugu;
    // What a lock that cannot be had gives: a failure of the lock's kind, or a result.
    bool alinamazsa_gelir = false;
    bool kilitsiz = false;
};

template <typename S>
std::uint64_t gonder_kaydet(p::Yurutucu& y, const p::Teslimat& t, p::Is<S> is, std::shared_ptr<int> tutulan,
                            Gelenler& g)
{
    std::weak_ptr<int> w = tutulan;
    is.calis = [c = std::move(is.calis), tutulan](const kilit::Kilit* k) { return c(k); };
    tutulan.reset();
    p::Yanit<S> yanit;
    yanit.bekliyor = [&g](std::uint64_t no) { g.bekliyor.push_back(no); };
    yanit.geldi = [&g, w](std::uint64_t no, S) {
        g.geldi.push_back(no);
        g.birakilmisti.push_back(w.expired());
    };
    yanit.olmadi = [&g, w](std::uint64_t no, const p::KayitHatasi& h) {
        g.olmadi.push_back({no, h.tur});
        g.birakilmisti.push_back(w.expired());
    };
    yanit.birakildi = [&g, w](std::uint64_t no) {
        g.birakildi.push_back(no);
        g.birakilmisti.push_back(w.expired());
    };
    return p::isi_gonder(y, t, std::move(is), std::move(yanit));
}

// Every kind of job, on the notebook `df`; `yapildi` marks that a generic job's work ran.
std::vector<Tur_> turler(const kr::defter::Defter& df, bool& yapildi)
{
    std::vector<Tur_> t;
    t.push_back(
        {"yeni fikir",
         [df](p::Yurutucu& y, const p::Teslimat& s, std::shared_ptr<int> tut, Gelenler& g) {
             return gonder_kaydet(y, s, p::yeni_fikir_isi(df, "Katlanır tabure", "", {}, nullptr), std::move(tut), g);
         },
         [df] { return !kr::defter::Defter(df).fikirler().empty(); }, "Yeni fikir fikir defterinin kilidini bekliyor",
         "HATA | Fikir oluşturulamadı", "Kaydedilmeyi bekleyen yeni fikir bırakıldı"});
    t.push_back({"ayar",
                 [](p::Yurutucu& y, const p::Teslimat& s, std::shared_ptr<int> tut, Gelenler& g) {
                     return gonder_kaydet(y, s, p::ayar_isi("dovrani_adresi", "https://yonetim.ornek/"), std::move(tut),
                                          g);
                 },
                 [] { return kr::ayarlar::oku().contains("dovrani_adresi"); }, "", "", ""});
    // A look at a file: a lock it cannot have fails it.
    t.push_back({"bakış",
                 [df, &yapildi](p::Yurutucu& y, const p::Teslimat& s, std::shared_ptr<int> tut, Gelenler& g) {
                     p::Is<std::optional<int>> is;
                     is.kilit_yolu = df.kilit_yolu();
                     is.gunluk = {"Fikre bakılamadı", "Bakış kilidi bekliyor", "Bakış bırakıldı", "a", false, false};
                     is.calis = [&yapildi](const kilit::Kilit*) {
                         yapildi = true;
                         return std::optional<int>(7);
                     };
                     return gonder_kaydet(y, s, std::move(is), std::move(tut), g);
                 },
                 [&yapildi] { return yapildi; }, "Bakış kilidi bekliyor", "HATA | Fikre bakılamadı | a",
                 "Bakış bırakıldı"});
    // A paste into an idea left: without the lock it keeps the picture aside, losing nothing.
    t.push_back({"yedekli",
                 [df, &yapildi](p::Yurutucu& y, const p::Teslimat& s, std::shared_ptr<int> tut, Gelenler& g) {
                     p::Is<int> is;
                     is.kilit_yolu = df.kilit_yolu();
                     is.gunluk = {"Eskiz eklenemedi", "", "Eskiz bırakıldı", "b", true, false};
                     is.calis = [&yapildi](const kilit::Kilit*) {
                         yapildi = true;
                         return 1;
                     };
                     is.alinamazsa = [](const kr::DosyaHatasi&) { return std::optional<int>(2); };
                     return gonder_kaydet(y, s, std::move(is), std::move(tut), g);
                 },
                 [&yapildi] { return yapildi; }, "", "UYARI | Eskiz eklenemedi", "Eskiz bırakıldı", true});
    t.push_back({"okuma",
                 [df, &yapildi](p::Yurutucu& y, const p::Teslimat& s, std::shared_ptr<int> tut, Gelenler& g) {
                     p::Is<int> is;
                     is.kilit_yolu = df.kilit_yolu();
                     is.kilitsiz = true;
                     is.gunluk = {"Fikir okunamadı", "", "", "c", false, false};
                     is.calis = [&yapildi](const kilit::Kilit* kl) {
                         EXPECT_EQ(kl, nullptr);
                         yapildi = true;
                         return 3;
                     };
                     return gonder_kaydet(y, s, std::move(is), std::move(tut), g);
                 },
                 [&yapildi] { return yapildi; }, "", "HATA | Fikir okunamadı | c", "", false, true});
    return t;
}

}  // namespace

TEST(Isler, HerIsTuruHerGidisteSoranaBirKezVeNumarasiylaGelir)
{
    const std::size_t tur_sayisi = [] {
        bool y = false;
        return turler(kr::defter::Defter(QStringLiteral("/yok")), y).size();
    }();
    for (const Gidis gidis :
         {Gidis::Gelir, Gidis::BekleyipGelir, Gidis::Olmaz, Gidis::SoranYok, Gidis::BitisBirakir, Gidis::Verilemez}) {
        for (std::size_t i = 0; i < tur_sayisi; ++i) {
            // Each case on a notebook, settings and log of its own.
            sinama::GeciciKlasor kk;
            sinama::OrtamDegiskeni ay{"VQ_KIRESTA_AYAR", kk.dosya("ayar/ayarlar.json").toUtf8()};
            kr::defter::Defter df(kk.dosya("defter"));
            (void)df.hazirla();
            sinama::GeciciGunluk gg;
            bool yapildi = false;
            const Tur_ t = turler(df, yapildi)[i];
            if (t.kilitsiz && (gidis == Gidis::BekleyipGelir || gidis == Gidis::Olmaz)) continue;
            SCOPED_TRACE(std::string(t.ad) + " / " + std::to_string(int(gidis)));

            auto soran = std::make_unique<QObject>();
            p::Teslimat teslimat(soran.get());
            ElYurutucusu el;
            el.reddet = gidis == Gidis::Verilemez;
            Gelenler g;
            auto tutulan = std::make_shared<int>(1);
            std::weak_ptr<int> w = tutulan;
            const std::uint64_t no = t.gonder(el, teslimat, std::move(tutulan), g);
            const std::uint64_t sonraki = p::yeni_is_no();
            EXPECT_GT(sonraki, no);

            if (gidis != Gidis::Verilemez) {
                ASSERT_EQ(el.isler.size(), 1u);
                // Nothing reaches the asker before the job has run.
                QCoreApplication::sendPostedEvents();
                EXPECT_TRUE(g.geldi.empty() && g.olmadi.empty() && g.bekliyor.empty());
            }
            switch (gidis) {
                case Gidis::Gelir:
                    el.kilit_gelsin();
                    break;
                case Gidis::BekleyipGelir:
                    el.isler.front().is.bekliyor();
                    QCoreApplication::sendPostedEvents();
                    // The wait is heard before the job lands, and while it waits its work has not run.
                    EXPECT_EQ(g.bekliyor, std::vector<std::uint64_t>{no});
                    EXPECT_FALSE(t.yapildi());
                    el.kilit_gelsin();
                    break;
                case Gidis::Olmaz:
                    el.olmasin();
                    break;
                case Gidis::SoranYok:
                    teslimat.kapat();
                    soran.reset();
                    el.kilit_gelsin();
                    break;
                case Gidis::BitisBirakir:
                    el.bitis_birakir();
                    break;
                case Gidis::Verilemez:
                    break;
            }
            QCoreApplication::sendPostedEvents();
            // The job's captures are gone however it ended, and were so before its outcome came.
            EXPECT_TRUE(w.expired());
            for (const bool b : g.birakilmisti) EXPECT_TRUE(b);

            const bool gelir =
                gidis == Gidis::Gelir || gidis == Gidis::BekleyipGelir || (gidis == Gidis::Olmaz && t.alinamazsa_gelir);
            EXPECT_EQ(g.geldi, gelir ? std::vector<std::uint64_t>{no} : std::vector<std::uint64_t>{});
            EXPECT_EQ(t.yapildi(), gidis == Gidis::Gelir || gidis == Gidis::BekleyipGelir || gidis == Gidis::SoranYok);
            const bool olmadi = gidis == Gidis::Verilemez || (gidis == Gidis::Olmaz && !t.alinamazsa_gelir);
            ASSERT_EQ(g.olmadi.size(), olmadi ? 1u : 0u);
            if (olmadi) {
                EXPECT_EQ(g.olmadi[0].first, no);
                // A lock that cannot be had is the lock's failure, whatever its error says; a
                // job no thread takes fails as a file's.
                EXPECT_EQ(g.olmadi[0].second, gidis == Gidis::Olmaz ? Tur::Kilit : Tur::Dosya);
            }
            // The log's lines of the job's failure, its wait and its drop, each once when it
            // happened (a kind that logs none of them names none).
            const auto satir = [&gg](const QString& olay, bool oldu) {
                if (!olay.isEmpty()) {
                    EXPECT_EQ(gg.say(olay), oldu ? 1 : 0) << olay.toStdString();
                }
            };
            satir(t.olmadi_gunlugu, olmadi);
            satir(t.birakildi_gunlugu, gidis == Gidis::BitisBirakir);
            satir(t.bekliyor_gunlugu, gidis == Gidis::BekleyipGelir);
            EXPECT_EQ(g.birakildi,
                      gidis == Gidis::BitisBirakir ? std::vector<std::uint64_t>{no} : std::vector<std::uint64_t>{});
            if (gidis != Gidis::BekleyipGelir) {
                EXPECT_TRUE(g.bekliyor.empty());
            }
        }
    }
}

// A look that finds nothing new reaches no one; the settings' value is seen while its write
// waits and no longer once the end has given it up.
TEST(Isler, BosBakisGelmezAyarBekledigiSureceGorulur)
{
    sinama::GeciciKlasor k;
    sinama::OrtamDegiskeni ayar{"VQ_KIRESTA_AYAR", k.dosya("ayar/ayarlar.json").toUtf8()};
    kr::defter::Defter df(k.dosya("defter"));
    (void)df.hazirla();
    QObject soran;
    p::Teslimat teslimat(&soran);
    ElYurutucusu el;
    Gelenler g;
    p::Is<std::optional<int>> bakis;
    bakis.kilit_yolu = df.kilit_yolu();
    bakis.calis = [](const kilit::Kilit*) { return std::optional<int>(); };
    (void)gonder_kaydet(el, teslimat, std::move(bakis), std::make_shared<int>(0), g);
    el.kilit_gelsin();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(g.geldi.empty() && g.olmadi.empty());

    (void)gonder_kaydet(el, teslimat, p::ayar_isi("dovrani_adresi", "https://yonetim.ornek/"), std::make_shared<int>(0),
                        g);
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), Deger("https://yonetim.ornek/"));
    el.bitis_birakir();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g.birakildi.size(), 1u);
    EXPECT_EQ(kr::ayarlar::al("dovrani_adresi"), Deger(""));
    EXPECT_FALSE(kr::ayarlar::oku().contains("dovrani_adresi"));
}
