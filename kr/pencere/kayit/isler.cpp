/*
 * Sends jobs to their lock file's thread and carries what comes of them back to the asker. The job
 * template in the header draws its number here, hands the job to a runner, and turns a caught
 * error into a kind before logging and delivering it. Every copy of a delivery object shares one
 * guarded target pointer, so closing one silences the copies held by jobs still running.
 */
#include "kr/pencere/kayit/isler.h"

#include <atomic>

#include "kr/defter.h"
#include "kr/gunluk.h"

namespace kr::pencere {

namespace {

class KilitYurutucusu : public Yurutucu {
public:
    void gonder(const QString& kilit_yolu, kilit::Is is) override { kilit::gonder(kilit_yolu, std::move(is)); }
};

}  // namespace

Yurutucu& varsayilan_yurutucu()
{
    static KilitYurutucusu y;
    return y;
}

Teslimat::Teslimat(QObject* hedef) : _ic(std::make_shared<Ic>())
{
    _ic->hedef = hedef;
}

void Teslimat::kapat()
{
    const std::lock_guard<std::mutex> g(_ic->m);
    _ic->hedef = nullptr;
}

void Teslimat::operator()(std::function<void()> f) const
{
    // Posted under the mutex: the object, whose end closes this first, cannot go in between;
    // a call posted before its end is dropped with its other events.
    const std::lock_guard<std::mutex> g(_ic->m);
    if (_ic->hedef) QMetaObject::invokeMethod(_ic->hedef, std::move(f), Qt::QueuedConnection);
}

KayitHatasi kayit_hatasi(const std::exception& e)
{
    using T = KayitHatasi::Tur;
    // The first match decides, so a class derived from one tested further down has to stay above
    // it.
    if (dynamic_cast<const kilit::SureDoldu*>(&e)) return {T::Kilit, hata_mesaji(e)};
    if (dynamic_cast<const defter::DefterHatasi*>(&e)) return {T::Defter, hata_mesaji(e)};
    if (dynamic_cast<const DosyaHatasi*>(&e)) return {T::Dosya, hata_mesaji(e)};
    return {T::Diger, hata_mesaji(e)};
}

std::uint64_t yeni_is_no()
{
    static std::atomic<std::uint64_t> son{0};
    // Counts up before returning, so the first job gets 1 and 0 stays free to mean "not numbered
    // yet".
    return ++son;
}

namespace ic {

void olmadi_gunlukle(const IsGunlugu& g, const std::exception& e)
{
    if (g.olmadi.isEmpty()) return;
    if (g.uyari)
        gunluk::uyari(g.olmadi, g.ayrinti + QStringLiteral(" · ") + hata_mesaji(e));
    else
        gunluk::hata(g.olmadi, &e, g.ayrinti);
}

void bekliyor_gunlukle(const IsGunlugu& g)
{
    if (!g.bekliyor.isEmpty()) gunluk::seyrek(g.bekliyor, g.ayrinti);
}

void birakildi_gunlukle(const IsGunlugu& g)
{
    if (!g.birakildi.isEmpty()) gunluk::uyari(g.birakildi, g.ayrinti);
}

}  // namespace ic

}  // namespace kr::pencere
