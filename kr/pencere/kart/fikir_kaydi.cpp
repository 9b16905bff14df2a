#include "kr/pencere/kart/fikir_kaydi.h"

#include <QMetaObject>

#include <algorithm>
#include <tuple>
#include <utility>
#include <variant>

#include "kr/defter_birlestir.h"
#include "kr/devir.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

// --- where the work runs ----------------------------------------------------------------------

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
    if (dynamic_cast<const kilit::SureDoldu*>(&e)) return {T::Kilit, hata_mesaji(e)};
    if (dynamic_cast<const defter::DefterHatasi*>(&e)) return {T::Defter, hata_mesaji(e)};
    if (dynamic_cast<const DosyaHatasi*>(&e)) return {T::Dosya, hata_mesaji(e)};
    return {T::Diger, hata_mesaji(e)};
}

// --- the worker's side ------------------------------------------------------------------------

struct FikirKaydi::Isci {
    std::mutex m;
    defter::Defter df;
    QString kimlik;
    QString klasor;
    const yonlendirme::Yonlendirme* yon = nullptr;
    // The record as last read or written: the base of the next merge.
    json::Deger taban;
    // Changes handed over and not yet written (a failed save's), with the fields to name.
    std::vector<Degisiklik> yazilmayan;
    std::vector<Denetim> denetimler;
    // The newest job with the lock that ran: its changes are in `taban` or in `yazilmayan`.
    std::uint64_t son_no = 0;
    // The file as `taban` was read or written, to tell another writer's replace.
    std::optional<platform::Damga> damga;
    // Saves handed over and not yet taken by a job: the first job that runs takes them all,
    // so that saves asked for while one waits are written together. Its own mutex, held for
    // a swap alone: the GUI thread hands over under it, never under `m`.
    std::mutex gelen_m;
    std::vector<std::pair<std::uint64_t, KayitIstegi>> gelen;

    // What a job took from the saves handed over.
    struct Alinan {
        bool zorla = false;    // one of them writes even without changes
        bool listele = false;  // one of them has the checklist count the folders again
        QString uyari;         // the newest refused number's message
    };
    // Takes every save handed over into what waits (under `m`); `son_no` becomes the newest.
    Alinan al()
    {
        std::vector<std::pair<std::uint64_t, KayitIstegi>> alinan;
        {
            const std::lock_guard<std::mutex> g(gelen_m);
            alinan.swap(gelen);
        }
        Alinan a;
        for (auto& [no, istek] : alinan) {
            ekle(istek);
            a.zorla = a.zorla || istek.zorla;
            a.listele = a.listele || istek.listele;
            if (!istek.uyari.isEmpty()) a.uyari = istek.uyari;
            son_no = std::max(son_no, no);
        }
        return a;
    }

    QString dosya() const { return dosya::birlestir(klasor, defter::DOSYA); }
    void damgala() { damga = platform::damga(dosya::fsyol(dosya())); }

    // The request joins what waits: a change of the same place replaces the earlier one, a
    // member set whole drops the earlier changes inside it; a field keeps the value its box
    // showed before the first of them.
    void ekle(const KayitIstegi& istek)
    {
        for (const Degisiklik& d : istek.degisiklikler) {
            std::erase_if(yazilmayan,
                          [&](const Degisiklik& x) { return x.uye == d.uye && (d.alt.empty() || x.alt == d.alt); });
            yazilmayan.push_back(d);
        }
        for (const Denetim& d : istek.denetimler)
            if (std::none_of(denetimler.begin(), denetimler.end(),
                             [&](const Denetim& x) { return x.uye == d.uye && x.alt == d.alt; }))
                denetimler.push_back(d);
    }
    // The base with what waits laid over it: the record this program has.
    defter::Fikir benim() const
    {
        defter::Fikir f(kimlik, taban, klasor);
        for (const Degisiklik& d : yazilmayan) uygula(f.veri.deger(), d);
        return f;
    }
    // The fields to name, as `f` holds them: a small record of those places alone.
    json::Deger denetim_yerleri(const defter::Fikir& f) const
    {
        json::Deger k = json::Deger::object();
        for (const Denetim& d : denetimler) uygula(k, degisiklik(f.veri.deger(), d.uye, d.alt));
        return k;
    }
    // A save of `f` (the base with what waits) landed as `kayit` says: it is the base now.
    void yazildi(const defter::Fikir& f)
    {
        yazilmayan.clear();
        denetimler.clear();
        taban = f.veri.deger();
        damgala();
    }
    // Refreshes the idea's handover files that exist, under the save's lock: a problem goes
    // to the log and never stops the save.
    void devirleri_tazele(const defter::Fikir& f, const kilit::Kilit* kilit) const
    {
        if (!yon) return;
        devir::Guncelleme sonuc;
        try {
            sonuc = devir::guncelle(df, f, *yon, kilit);
        } catch (const Hata& e) {
            gunluk::hata(QStringLiteral("Devir dosyaları güncellenemedi"), &e, kimlik);
            return;
        }
        for (const auto& [urun, olan] : sonuc) {
            const QString ayrinti = kimlik + QStringLiteral(" · ") + urun;
            if (std::holds_alternative<devir::BozukDevir>(olan))
                gunluk::seyrek(QStringLiteral("Devir dosyası okunamıyor, güncellenmedi"), ayrinti);
            else if (std::get<bool>(olan))
                gunluk::seyrek(QStringLiteral("Devir dosyası güncellendi"), ayrinti);
        }
    }
    void okunamadiysa_gunlukle(const defter::Kayit& k) const
    {
        if (!k.birlesti)
            gunluk::uyari(QStringLiteral("Fikir dosyası okunamadı, kartın kaydı yazıldı"),
                          kimlik + QStringLiteral(" · ") + k.neden);
    }
};

namespace {

// A value carried to the GUI thread inside a copyable call.
template <typename T>
std::shared_ptr<T> tasi(T deger)
{
    return std::make_shared<T>(std::move(deger));
}

}  // namespace

// --- FikirKaydi ------------------------------------------------------------------------------

FikirKaydi::FikirKaydi(const defter::Defter& df, const defter::Fikir& fikir, Yurutucu& yurutucu,
                       const yonlendirme::Yonlendirme* yon, QObject* ust)
    : QObject(ust),
      _kimlik(fikir.kimlik),
      _df(df),
      _yurutucu(yurutucu),
      _yon(yon),
      _isci(std::make_shared<Isci>()),
      _bilet(std::make_shared<kilit::Bilet>()),
      _teslim(this)
{
    _isci->df = df;
    _isci->kimlik = fikir.kimlik;
    _isci->klasor = fikir.klasor;
    _isci->yon = yon;
    _isci->taban = fikir.veri.deger();
}

FikirKaydi::~FikirKaydi()
{
    // The jobs handed over still run (they hold what they need): the program's end waits for
    // them (kilit::bitir). Only their outcome no longer comes here.
    _teslim.kapat();
}

FikirKaydi::Durum FikirKaydi::durum() const
{
    if (_bekleyen) return Durum::KilitBekleniyor;
    if (!_yolda.empty()) return Durum::Yaziliyor;
    if (_kalan) return Durum::Basarisiz;
    return Durum::Kaydedildi;
}

void FikirKaydi::_gonder(kilit::Is is, std::vector<Degisiklik> degisiklikler)
{
    if (_birakildi) return;
    const Durum once = durum();
    const std::uint64_t no = ++_son_no;
    is.bilet = _bilet;
    is.bekliyor = [t = _teslim, this, no] { t([this, no] { _bekliyor(no); }); };
    _yolda.push_back({no, std::move(degisiklikler)});
    try {
        _yurutucu.gonder(_df.kilit_yolu(), std::move(is));
    } catch (const DosyaHatasi& e) {
        // No thread for the lock file: the job never runs, and what it was handed stays unsaved.
        gunluk::hata(QStringLiteral("Fikir kaydedilemedi"), &e, _kimlik);
        _kaydedilemedi(no, kayit_hatasi(e), {});
        return;
    }
    _durum_bak(once);
}

void FikirKaydi::kaydet(KayitIstegi istek)
{
    if (_birakildi) return;
    const std::uint64_t no = _son_no + 1;
    const QString zaman_ = zaman ? zaman() : QString();
    auto w = _isci;
    auto t = _teslim;
    std::vector<Degisiklik> degisiklikler = istek.degisiklikler;
    {
        const std::lock_guard<std::mutex> g(w->gelen_m);
        w->gelen.emplace_back(no, std::move(istek));
    }
    kilit::Is is;
    is.olmadi = [w, t, this, no](const DosyaHatasi& e) {
        std::unique_lock<std::mutex> g(w->m);
        const Isci::Alinan a = w->al();
        w->son_no = std::max(w->son_no, no);
        const bool kalan = !w->yazilmayan.empty();
        g.unlock();
        if (!kalan) {
            t([this, no] { _bitti_bak(no, false); });
            return;
        }
        gunluk::hata(QStringLiteral("Fikir kaydedilemedi"), &e, w->kimlik);
        const KayitHatasi h{KayitHatasi::Tur::Kilit, e.mesaj()};
        t([this, no, h, uyari = a.uyari] { _kaydedilemedi(no, h, uyari); });
    };
    is.calis = [w, t, this, no, zaman_](const kilit::Kilit* kilit) {
        std::unique_lock<std::mutex> g(w->m);
        const Isci::Alinan a = w->al();
        w->son_no = std::max(w->son_no, no);
        const std::uint64_t dahil = w->son_no;
        // Taken and written by a job before this one: nothing is left to write.
        if (w->yazilmayan.empty() && !a.zorla) {
            g.unlock();
            t([this, no] { _bitti_bak(no, false); });
            return;
        }
        defter::Fikir benim = w->benim();
        const json::Deger yerler = w->denetim_yerleri(benim);
        Sonuc s;
        s.uyari = a.uyari;
        s.listele = a.listele;
        try {
            const defter::Kayit k = w->df.guncelle(benim, w->taban, *kilit, zaman_);
            if (k.dosyadaki) s.cakisanlar = KartDurumu::cakisanlar(w->denetimler, yerler, *k.dosyadaki);
            w->okunamadiysa_gunlukle(k);
            w->yazildi(benim);
            w->devirleri_tazele(benim, kilit);
        } catch (const std::exception& e) {
            g.unlock();
            gunluk::hata(QStringLiteral("Fikir kaydedilemedi"), &e, w->kimlik);
            t([this, no, h = kayit_hatasi(e), uyari = a.uyari] { _kaydedilemedi(no, h, uyari); });
            return;
        }
        g.unlock();
        gunluk::seyrek(QStringLiteral("Fikir kaydedildi"), w->kimlik);
        if (!s.cakisanlar.isEmpty())
            gunluk::uyari(QStringLiteral("Başka bir yerde de değiştirilen alan kaydedildi"),
                          w->kimlik + QStringLiteral(" · ") + s.cakisanlar.join(QStringLiteral(", ")));
        t([this, no, dahil, s = tasi(std::move(s)), kayit = tasi(std::move(benim.veri.deger()))] {
            const Durum once = durum();
            _hata.reset();
            _kaydi_al(std::move(*kayit), dahil);
            _bitti(no, false);
            emit kaydedildi(*s);
            _durum_bak(once);
        });
    };
    _gonder(std::move(is), std::move(degisiklikler));
}

namespace {

// A sketch job's lock could not be taken: each of its sketches failed so.
std::vector<EskizSonucu> hepsi_olmadi(const QStringList& kaynaklar, const DosyaHatasi& e)
{
    std::vector<EskizSonucu> sonuclar;
    for (const QString& y : kaynaklar) {
        gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                      (y.isEmpty() ? QStringLiteral("pano") : defter::dosya_adi(y)) + QStringLiteral(": ") + e.mesaj());
        sonuclar.push_back({y, KayitHatasi{KayitHatasi::Tur::Kilit, e.mesaj()}, false});
    }
    return sonuclar;
}

}  // namespace

void FikirKaydi::_eskiz_isi(const QStringList& yollar, std::optional<QByteArray> bayt)
{
    const std::uint64_t no = _son_no + 1;
    auto w = _isci;
    auto t = _teslim;
    // A pasted picture is one sketch without a source file.
    const QStringList kaynaklar = bayt ? QStringList{QString()} : yollar;
    kilit::Is is;
    is.olmadi = [w, t, this, no, kaynaklar](const DosyaHatasi& e) {
        std::unique_lock<std::mutex> g(w->m);
        w->son_no = std::max(w->son_no, no);
        const bool kalan = !w->yazilmayan.empty();
        g.unlock();
        t([this, no, kalan, sonuclar = hepsi_olmadi(kaynaklar, e)] {
            _eskizler_bitti(no, sonuclar, kalan, std::nullopt, 0);
        });
    };
    is.calis = [w, t, this, no, kaynaklar, bayt = std::move(bayt)](const kilit::Kilit* kilit) {
        std::unique_lock<std::mutex> g(w->m);
        // The saves handed over before go with the sketch's: the record laid back holds them.
        (void)w->al();
        w->son_no = std::max(w->son_no, no);
        const std::uint64_t dahil = w->son_no;
        defter::Fikir benim = w->benim();
        std::vector<EskizSonucu> sonuclar;
        bool kayit_var = false;  // a record to lay into the card's: saved, or a sketch's kept
        for (const QString& yol : kaynaklar) {
            const std::size_t once = benim.eskizler().size();
            const QString ad = yol.isEmpty() ? QStringLiteral("pano") : defter::dosya_adi(yol);
            defter::Kayit k;
            try {
                if (bayt)
                    (void)w->df.eskiz_ekle_veri(benim, *bayt, QStringLiteral(".png"), QStringLiteral("pano"), &w->taban,
                                                &k, kilit);
                else
                    (void)w->df.eskiz_ekle(benim, yol, &w->taban, &k, kilit);
                w->okunamadiysa_gunlukle(k);
                w->yazildi(benim);
                kayit_var = true;
                gunluk::bilgi(bayt ? QStringLiteral("Eskiz yapıştırıldı") : QStringLiteral("Eskiz eklendi"), w->kimlik);
                sonuclar.push_back({yol, std::nullopt, false});
            } catch (const std::exception& e) {
                // Refused after the sketch's record joined (its file stays in the folder): the
                // record waits for the next save, like a failed save of the boxes.
                const bool kaldi = benim.eskizler().size() > once;
                if (kaldi) {
                    w->ekle({{degisiklik(benim.veri.deger(), "eskizler")}, {}, {}, true});
                    kayit_var = true;
                }
                gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), ad + QStringLiteral(": ") + hata_mesaji(e));
                sonuclar.push_back({yol, kayit_hatasi(e), kaldi});
            }
        }
        // Chosen files, added or not (the chooser cancelled, too), refresh the handover files
        // when the file holds the card's record; a pasted picture only when it was added.
        if (kayit_var || (!bayt && w->yazilmayan.empty())) w->devirleri_tazele(benim, kilit);
        const bool kalan = !w->yazilmayan.empty();
        g.unlock();
        t([this, no, dahil, sonuclar, kalan, kayit = kayit_var ? tasi(std::move(benim.veri.deger())) : nullptr] {
            _eskizler_bitti(no, sonuclar, kalan, kayit ? std::optional<json::Deger>(std::move(*kayit)) : std::nullopt,
                            dahil);
        });
    };
    _gonder(std::move(is), {});
}

void FikirKaydi::eskiz_ekle(const QStringList& yollar)
{
    _eskiz_isi(yollar, std::nullopt);
}

void FikirKaydi::eskiz_yapistir(const QByteArray& bayt)
{
    _eskiz_isi({}, bayt);
}

void FikirKaydi::_eskizler_bitti(std::uint64_t no, const std::vector<EskizSonucu>& sonuclar, bool kalan,
                                 std::optional<json::Deger> kayit, std::uint64_t dahil)
{
    const Durum once = durum();
    if (kayit) _kaydi_al(std::move(*kayit), dahil);
    if (!kalan) _hata.reset();
    for (const EskizSonucu& s : sonuclar)
        if (s.kaydi_kaldi && s.hata) _hata = s.hata;
    _bitti(no, kalan);
    emit eskizler_geldi(sonuclar);
    _durum_bak(once);
}

void FikirKaydi::devir_yaz(const QString& urun, bool zorla)
{
    const std::uint64_t no = _son_no + 1;
    auto w = _isci;
    auto t = _teslim;
    kilit::Is is;
    is.olmadi = [w, t, this, no, urun](const DosyaHatasi& e) {
        {
            const std::lock_guard<std::mutex> g(w->m);
            w->son_no = std::max(w->son_no, no);
        }
        gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), &e, w->kimlik + QStringLiteral(" · ") + urun);
        DevirSonucu s;
        s.hata = KayitHatasi{KayitHatasi::Tur::Kilit, e.mesaj()};
        t([this, no, urun, s] { _devir_bitti(no, urun, s); });
    };
    is.calis = [w, t, this, no, urun, zorla](const kilit::Kilit* kilit) {
        std::unique_lock<std::mutex> g(w->m);
        w->son_no = std::max(w->son_no, no);
        DevirSonucu s;
        const QString ayrinti = w->kimlik + QStringLiteral(" · ") + urun;
        if (!w->yazilmayan.empty()) {
            // A save before it failed: the file is not what the card shows, and a sibling
            // program would read the older one. Nothing is written.
        } else if (!w->yon) {
            s.hata = KayitHatasi{KayitHatasi::Tur::Diger, QStringLiteral("Yönlendirme verisi yok")};
            gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), nullptr,
                         ayrinti + QStringLiteral(" · ") + s.hata->mesaj);
        } else {
            const defter::Fikir f(w->kimlik, w->taban, w->klasor);
            try {
                std::tie(s.yol, s.yazildi) = devir::yaz(w->df, f, urun, *w->yon, zorla, std::nullopt, kilit);
            } catch (const devir::BozukDevir& e) {
                if (zorla) {
                    gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), &e, ayrinti);
                    s.hata = kayit_hatasi(e);
                } else {
                    s.bozuk = e.mesaj();
                }
            } catch (const std::exception& e) {
                gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), &e, ayrinti);
                s.hata = kayit_hatasi(e);
            }
        }
        g.unlock();
        t([this, no, urun, s = std::move(s)] { _devir_bitti(no, urun, s); });
    };
    _gonder(std::move(is), {});
}

void FikirKaydi::yokla()
{
    if (_bakiliyor || _birakildi) return;
    auto w = _isci;
    auto t = _teslim;
    kilit::Is is;
    is.kilitsiz = true;
    is.bilet = _bilet;
    is.calis = [w, t, this](const kilit::Kilit*) {
        std::unique_lock<std::mutex> g(w->m);
        const QString yol = w->dosya();
        const std::optional<platform::Damga> d = platform::damga(dosya::fsyol(yol));
        bool degisti = false;
        json::Deger kayit;
        if (d && d != w->damga) {
            try {
                json::Deger dosyadaki = json::nesne_oku(yol);
                if (!json::esit(dosyadaki, w->taban)) {
                    // Another writer's changes join the record as a save's merge would bring
                    // them; what this program has not written yet stays over them.
                    const defter::Fikir benim = w->benim();
                    kayit = defter::birlestir(w->taban, benim.veri.deger(), dosyadaki);
                    w->taban = std::move(dosyadaki);
                    degisti = true;
                }
                w->damga = d;
            } catch (const Hata&) {
                // Gone or unreadable: the next save tells; the card keeps what it shows.
            }
        }
        const std::uint64_t dahil = w->son_no;
        g.unlock();
        t([this, degisti, dahil, kayit = tasi(std::move(kayit))] {
            _bakiliyor = false;
            if (degisti) {
                _kaydi_al(std::move(*kayit), dahil);
                emit dosyadan_geldi();
            }
            if (bos()) emit bosaldi();
        });
    };
    _bakiliyor = true;
    try {
        _yurutucu.gonder(_df.kilit_yolu(), std::move(is));
    } catch (const DosyaHatasi&) {
        _bakiliyor = false;
    }
}

void FikirKaydi::izle(int ms)
{
    if (ms <= 0) {
        if (_saat) _saat->stop();
        return;
    }
    if (!_saat) {
        _saat = new QTimer(this);
        connect(_saat, &QTimer::timeout, this, [this] { yokla(); });
    }
    _saat->start(ms);
}

bool FikirKaydi::birak()
{
    const Durum once = durum();
    const bool hicbiri_baslamadi = _bilet->birak();
    _birakildi = true;
    if (_saat) _saat->stop();
    _teslim.kapat();
    _yolda.clear();
    _bekleyen.reset();
    _bakiliyor = false;
    _kalan = false;
    _hata.reset();
    _durum_bak(once);
    return hicbiri_baslamadi;
}

void FikirKaydi::_kaydi_al(json::Deger kayit, std::uint64_t dahil)
{
    // A look that read the file before a save whose record is laid already: older.
    if (dahil < _uygulanan || !_kayit) {
        kilit::Is cop;
        cop.kilitsiz = true;
        cop.calis = [k = tasi(std::move(kayit))](const kilit::Kilit*) {};
        try {
            _yurutucu.gonder(_df.kilit_yolu(), std::move(cop));
        } catch (const DosyaHatasi&) {
        }
        return;
    }
    _uygulanan = dahil;
    // The record left goes on a worker's thread: freeing a large one would hold the window.
    auto eski = tasi(std::move(_kayit->veri.deger()));
    _kayit->veri = std::move(kayit);
    for (const Yolda& y : _yolda)
        if (y.no > dahil)
            for (const Degisiklik& d : y.degisiklikler) uygula(_kayit->veri.deger(), d);
    kilit::Is cop;
    cop.kilitsiz = true;
    cop.calis = [eski](const kilit::Kilit*) {};
    try {
        _yurutucu.gonder(_df.kilit_yolu(), std::move(cop));
    } catch (const DosyaHatasi&) {
    }
}

void FikirKaydi::_bitti(std::uint64_t no, bool kalan)
{
    std::erase_if(_yolda, [no](const Yolda& y) { return y.no == no; });
    if (_bekleyen && *_bekleyen == no) _bekleyen.reset();
    _kalan = kalan;
}

void FikirKaydi::_kaydedilemedi(std::uint64_t no, const KayitHatasi& hata, const QString& uyari)
{
    const Durum once = durum();
    _hata = hata;
    _bitti(no, true);
    emit kaydedilemedi(hata, uyari);
    _durum_bak(once);
}

void FikirKaydi::_devir_bitti(std::uint64_t no, const QString& urun, const DevirSonucu& sonuc)
{
    const Durum once = durum();
    _bitti(no, _kalan);
    emit devir_geldi(urun, sonuc);
    _durum_bak(once);
}

void FikirKaydi::_bitti_bak(std::uint64_t no, bool kalan)
{
    const Durum once = durum();
    _bitti(no, kalan);
    _durum_bak(once);
}

void FikirKaydi::_bekliyor(std::uint64_t no)
{
    if (std::none_of(_yolda.begin(), _yolda.end(), [no](const Yolda& y) { return y.no == no; })) return;
    const Durum once = durum();
    _bekleyen = no;
    gunluk::seyrek(QStringLiteral("Kayıt fikir defterinin kilidini bekliyor"), _kimlik);
    _durum_bak(once);
}

void FikirKaydi::_durum_bak(Durum once)
{
    if (durum() != once) emit durum_degisti();
    if (bos() && once != Durum::Kaydedildi) emit bosaldi();
}

// --- a picture for an idea the card has left -------------------------------------------------

void ayrilmis_fikre_yapistir(Yurutucu& yurutucu, const defter::Defter& df, const QString& kimlik,
                             const QByteArray& bayt, const Teslimat& teslim,
                             std::function<void(const std::optional<KayitHatasi>& hata)> bitti)
{
    kilit::Is is;
    const auto bildir = [teslim, bitti](std::optional<KayitHatasi> h) { teslim([bitti, h] { bitti(h); }); };
    is.olmadi = [bildir, kimlik](const DosyaHatasi& e) {
        gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                      QStringLiteral("pano: ") + kimlik + QStringLiteral(" · ") + e.mesaj());
        bildir(KayitHatasi{KayitHatasi::Tur::Kilit, e.mesaj()});
    };
    is.calis = [df, kimlik, bayt, bildir](const kilit::Kilit* kilit) {
        defter::Defter d = df;
        std::optional<defter::Fikir> f = d.getir(kimlik);
        if (!f) {
            gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                          QStringLiteral("pano: ") + kimlik + QStringLiteral(" · fikir bulunamadı"));
            return bildir(KayitHatasi{KayitHatasi::Tur::Defter, QStringLiteral("fikir bulunamadı")});
        }
        defter::Kayit k;
        try {
            (void)d.eskiz_ekle_veri(*f, bayt, QStringLiteral(".png"), QStringLiteral("pano"), nullptr, &k, kilit);
        } catch (const std::exception& e) {
            gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                          QStringLiteral("pano: ") + kimlik + QStringLiteral(" · ") + hata_mesaji(e));
            return bildir(kayit_hatasi(e));
        }
        if (!k.birlesti)
            gunluk::uyari(QStringLiteral("Fikir dosyası okunamadı, kartın kaydı yazıldı"),
                          kimlik + QStringLiteral(" · ") + k.neden);
        gunluk::bilgi(QStringLiteral("Eskiz yapıştırıldı"), kimlik);
        bildir(std::nullopt);
    };
    yurutucu.gonder(df.kilit_yolu(), std::move(is));
}

}  // namespace kr::pencere
