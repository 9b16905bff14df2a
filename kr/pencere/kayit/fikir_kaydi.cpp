#include "kr/pencere/kayit/fikir_kaydi.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <utility>
#include <variant>

#include "kr/ayarlar.h"
#include "kr/defter_birlestir.h"
#include "kr/devir.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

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
    // The newest save taken by a job: its changes are in `taban` or in `yazilmayan`.
    std::uint64_t son_no = 0;
    // The file as `taban` was read or written, to tell another writer's replace.
    std::optional<platform::Damga> damga;
    // The look under way: set by the GUI thread as it hands one over, cleared by the look as
    // it ends, so that a look that finds nothing new hands nothing back.
    std::atomic<bool> bakiliyor{false};

    // The saves handed over whose jobs have not landed, in order: the one place the changes
    // on their way live. The GUI thread adds them and drops them as their jobs land, and lays
    // those a record came back without over it; a job marks what it takes. Their own mutex,
    // held for those steps alone and never for a read or a write of a file.
    struct Gelen {
        std::uint64_t no = 0;
        KayitIstegi istek;
        bool alindi = false;
    };
    std::mutex gelen_m;
    std::deque<Gelen> gelen;

    // What a job took from the saves handed over.
    struct Alinan {
        bool zorla = false;    // one of them writes even without changes
        bool listele = false;  // one of them has the checklist count the folders again
        QString uyari;         // the newest refused number's message
    };
    // Takes every save handed over and not taken yet into what waits (under `m`); `son_no`
    // becomes the newest.
    Alinan al()
    {
        Alinan a;
        const std::lock_guard<std::mutex> g(gelen_m);
        for (Gelen& x : gelen) {
            if (x.alindi) continue;
            x.alindi = true;
            ekle(x.istek);
            a.zorla = a.zorla || x.istek.zorla;
            a.listele = a.listele || x.istek.listele;
            if (!x.istek.uyari.isEmpty()) a.uyari = x.istek.uyari;
            son_no = std::max(son_no, x.no);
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
    if (_gelen) ardinda_birak(_yurutucu, _df.kilit_yolu(), std::move(_gelen->first));
}

FikirKaydi::Durum FikirKaydi::durum() const
{
    if (_bekleyen) return Durum::KilitBekleniyor;
    if (!_yolda.empty()) return Durum::Yaziliyor;
    if (_kalan) return Durum::Basarisiz;
    return Durum::Kaydedildi;
}

bool FikirKaydi::bakiyor() const
{
    return _isci->bakiliyor.load();
}

template <typename S>
void FikirKaydi::_gonder(Is<S> is, Yanit<S> yanit)
{
    const Durum once = durum();
    is.kilit_yolu = _df.kilit_yolu();
    if (!is.no) is.no = yeni_is_no();
    is.bilet = _bilet;
    is.gunluk.ayrinti = _kimlik;
    is.gunluk.bekliyor = QStringLiteral("Kayıt fikir defterinin kilidini bekliyor");
    is.gunluk.birakildi = QStringLiteral("Kaydedilemeyen değişiklikler bırakıldı");
    yanit.bekliyor = [this](std::uint64_t no) { _bekliyor(no); };
    _yolda.push_back(is.no);
    isi_gonder(_yurutucu, _teslim, std::move(is), std::move(yanit));
    _durum_bak(once);
}

namespace {

// What a save's job brings back.
struct KayitSonucu {
    std::optional<json::Deger> kayit;  // none: nothing was left to write
    std::uint64_t dahil = 0;           // the newest save it holds
    FikirKaydi::Sonuc sonuc;
};

}  // namespace

void FikirKaydi::kaydet(KayitIstegi istek)
{
    if (_birakildi) return;
    const std::uint64_t no = yeni_is_no();
    const QString uyari = istek.uyari;
    {
        const std::lock_guard<std::mutex> g(_isci->gelen_m);
        _isci->gelen.push_back({no, std::move(istek), false});
    }
    auto w = _isci;
    const QString zaman_ = zaman ? zaman() : QString();
    Is<KayitSonucu> is;
    is.no = no;
    is.gunluk.olmadi = QStringLiteral("Fikir kaydedilemedi");
    // The lock could not be taken: a failure only when something is left to write.
    is.alinamazsa = [w](const DosyaHatasi&) -> std::optional<KayitSonucu> {
        const std::lock_guard<std::mutex> g(w->m);
        (void)w->al();
        if (!w->yazilmayan.empty()) return std::nullopt;
        return KayitSonucu{std::nullopt, w->son_no, {}};
    };
    is.calis = [w, zaman_](const kilit::Kilit* kilit) {
        const std::lock_guard<std::mutex> g(w->m);
        const Isci::Alinan a = w->al();
        KayitSonucu k;
        k.dahil = w->son_no;
        k.sonuc.uyari = a.uyari;
        k.sonuc.listele = a.listele;
        // Taken and written by a job before this one: nothing is left to write.
        if (w->yazilmayan.empty() && !a.zorla) return k;
        defter::Fikir benim = w->benim();
        const json::Deger yerler = w->denetim_yerleri(benim);
        const defter::Kayit kayit = w->df.guncelle(benim, w->taban, *kilit, zaman_);
        if (kayit.dosyadaki) k.sonuc.cakisanlar = KartDurumu::cakisanlar(w->denetimler, yerler, *kayit.dosyadaki);
        w->okunamadiysa_gunlukle(kayit);
        w->yazildi(benim);
        w->devirleri_tazele(benim, kilit);
        gunluk::seyrek(QStringLiteral("Fikir kaydedildi"), w->kimlik);
        if (!k.sonuc.cakisanlar.isEmpty())
            gunluk::uyari(QStringLiteral("Başka bir yerde de değiştirilen alan kaydedildi"),
                          w->kimlik + QStringLiteral(" · ") + k.sonuc.cakisanlar.join(QStringLiteral(", ")));
        k.kayit = std::move(benim.veri.deger());
        return k;
    };
    Yanit<KayitSonucu> yanit;
    yanit.geldi = [this](std::uint64_t n, KayitSonucu k) {
        const Durum once = durum();
        if (!k.kayit) {
            _bitti(n, false);
            return _durum_bak(once);
        }
        _hata.reset();
        _kayit_geldi(std::move(*k.kayit), k.dahil);
        _bitti(n, false);
        emit kaydedildi(k.sonuc);
        _durum_bak(once);
    };
    yanit.olmadi = [this, uyari](std::uint64_t n, const KayitHatasi& h) { _kaydedilemedi(n, h, uyari); };
    _gonder(std::move(is), std::move(yanit));
}

namespace {

// What a sketch job brings back.
struct EskizIsSonucu {
    std::vector<EskizSonucu> sonuclar;
    bool kalan = false;
    std::optional<json::Deger> kayit;  // a record to lay into the card's: saved, or a sketch's kept
    std::uint64_t dahil = 0;
};

}  // namespace

void FikirKaydi::_eskiz_isi(const QStringList& yollar, std::optional<QByteArray> bayt)
{
    if (_birakildi) return;
    auto w = _isci;
    // A pasted picture is one sketch without a source file.
    const QStringList kaynaklar = bayt ? QStringList{QString()} : yollar;
    Is<EskizIsSonucu> is;
    // The lock could not be taken: each of its sketches failed so.
    is.alinamazsa = [w, kaynaklar](const DosyaHatasi& e) -> std::optional<EskizIsSonucu> {
        EskizIsSonucu s;
        for (const QString& y : kaynaklar) {
            gunluk::uyari(
                QStringLiteral("Eskiz eklenemedi"),
                (y.isEmpty() ? QStringLiteral("pano") : defter::dosya_adi(y)) + QStringLiteral(": ") + e.mesaj());
            s.sonuclar.push_back({y, KayitHatasi{KayitHatasi::Tur::Kilit, e.mesaj()}, false});
        }
        const std::lock_guard<std::mutex> g(w->m);
        s.kalan = !w->yazilmayan.empty();
        return s;
    };
    is.calis = [w, kaynaklar, bayt = std::move(bayt)](const kilit::Kilit* kilit) {
        const std::lock_guard<std::mutex> g(w->m);
        // The saves handed over before go with the sketch's: the record laid back holds them.
        (void)w->al();
        EskizIsSonucu s;
        s.dahil = w->son_no;
        defter::Fikir benim = w->benim();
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
                s.sonuclar.push_back({yol, std::nullopt, false});
            } catch (const std::exception& e) {
                // Refused after the sketch's record joined (its file stays in the folder): the
                // record waits for the next save, like a failed save of the boxes.
                const bool kaldi = benim.eskizler().size() > once;
                if (kaldi) {
                    w->ekle({{degisiklik(benim.veri.deger(), "eskizler")}, {}, {}, true});
                    kayit_var = true;
                }
                gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), ad + QStringLiteral(": ") + hata_mesaji(e));
                s.sonuclar.push_back({yol, kayit_hatasi(e), kaldi});
            }
        }
        // Chosen files, added or not (the chooser cancelled, too), refresh the handover files
        // when the file holds the card's record; a pasted picture only when it was added.
        if (kayit_var || (!bayt && w->yazilmayan.empty())) w->devirleri_tazele(benim, kilit);
        s.kalan = !w->yazilmayan.empty();
        if (kayit_var) s.kayit = std::move(benim.veri.deger());
        return s;
    };
    Yanit<EskizIsSonucu> yanit;
    yanit.geldi = [this](std::uint64_t no, EskizIsSonucu s) {
        const Durum once = durum();
        if (s.kayit) _kayit_geldi(std::move(*s.kayit), s.dahil);
        if (!s.kalan) _hata.reset();
        for (const EskizSonucu& e : s.sonuclar)
            if (e.kaydi_kaldi && e.hata) _hata = e.hata;
        _bitti(no, s.kalan);
        emit eskizler_geldi(s.sonuclar);
        _durum_bak(once);
    };
    yanit.olmadi = [this, kaynaklar](std::uint64_t no, const KayitHatasi& h) {
        // Only a failure outside the sketches' own (no thread for the lock file): each failed so.
        const Durum once = durum();
        std::vector<EskizSonucu> sonuclar;
        for (const QString& y : kaynaklar) sonuclar.push_back({y, h, false});
        _bitti(no, _kalan);
        emit eskizler_geldi(sonuclar);
        _durum_bak(once);
    };
    is.gunluk.olmadi = QStringLiteral("Eskiz eklenemedi");
    is.gunluk.uyari = true;
    _gonder(std::move(is), std::move(yanit));
}

void FikirKaydi::eskiz_ekle(const QStringList& yollar)
{
    _eskiz_isi(yollar, std::nullopt);
}

void FikirKaydi::eskiz_yapistir(const QByteArray& bayt)
{
    _eskiz_isi({}, bayt);
}

void FikirKaydi::devir_yaz(const QString& urun, bool zorla)
{
    if (_birakildi) return;
    auto w = _isci;
    const QString ayrinti = _kimlik + QStringLiteral(" · ") + urun;
    Is<DevirSonucu> is;
    is.alinamazsa = [ayrinti](const DosyaHatasi& e) -> std::optional<DevirSonucu> {
        gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), &e, ayrinti);
        DevirSonucu s;
        s.hata = KayitHatasi{KayitHatasi::Tur::Kilit, e.mesaj()};
        return s;
    };
    is.calis = [w, urun, zorla, ayrinti](const kilit::Kilit* kilit) {
        const std::lock_guard<std::mutex> g(w->m);
        DevirSonucu s;
        if (!w->yon) {
            s.hata = KayitHatasi{KayitHatasi::Tur::Diger, QStringLiteral("Yönlendirme verisi yok")};
            gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), nullptr,
                         ayrinti + QStringLiteral(" · ") + s.hata->mesaj);
            return s;
        }
        // The record the card holds, a failed save's changes included: the other program reads
        // the answers on screen, whether or not the idea's own file could take them.
        const defter::Fikir f = w->benim();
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
        return s;
    };
    Yanit<DevirSonucu> yanit;
    const auto bitti = [this, urun](std::uint64_t no, const DevirSonucu& s) {
        const Durum once = durum();
        _bitti(no, _kalan);
        emit devir_geldi(urun, s);
        _durum_bak(once);
    };
    yanit.geldi = bitti;
    yanit.olmadi = [bitti](std::uint64_t no, const KayitHatasi& h) {
        DevirSonucu s;
        s.hata = h;
        bitti(no, s);
    };
    is.gunluk.olmadi = QStringLiteral("Devir dosyası yazılamadı");
    _gonder(std::move(is), std::move(yanit));
}

void FikirKaydi::yokla()
{
    if (_birakildi) return;
    // A look already under way answers for this one.
    if (_isci->bakiliyor.exchange(true)) return;
    auto w = _isci;
    // What a look brings back: the merged record and the newest save it holds.
    using Bakis = std::optional<std::pair<json::Deger, std::uint64_t>>;
    Is<Bakis> is;
    is.kilitsiz = true;
    is.kilit_yolu = _df.kilit_yolu();
    is.bilet = _bilet;
    is.calis = [w](const kilit::Kilit*) -> Bakis {
        // A look that found nothing new ends here; one that did ends as its record is taken on
        // the GUI thread, so that nobody sees it ended before its record has come.
        struct Bitince {
            Isci& w;
            bool bos = true;
            ~Bitince()
            {
                if (bos) w.bakiliyor = false;
            }
        } bitince{*w};
        const std::lock_guard<std::mutex> g(w->m);
        const QString yol = w->dosya();
        const std::optional<platform::Damga> d = platform::damga(dosya::fsyol(yol));
        if (!d || d == w->damga) return std::nullopt;
        try {
            json::Deger dosyadaki = json::nesne_oku(yol);
            w->damga = d;
            if (json::esit(dosyadaki, w->taban)) return std::nullopt;
            // Another writer's changes join the record as a save's merge would bring them;
            // what this program has not written yet stays over them.
            const defter::Fikir benim = w->benim();
            json::Deger kayit = defter::birlestir(w->taban, benim.veri.deger(), dosyadaki);
            w->taban = std::move(dosyadaki);
            bitince.bos = false;
            return std::make_pair(std::move(kayit), w->son_no);
        } catch (const Hata&) {
            // Gone or unreadable: the next save tells; the card keeps what it shows.
            return std::nullopt;
        }
    };
    Yanit<Bakis> yanit;
    yanit.olmadi = [w](std::uint64_t, const KayitHatasi&) { w->bakiliyor = false; };
    yanit.geldi = [this](std::uint64_t, Bakis b) {
        _isci->bakiliyor = false;
        _kayit_geldi(std::move(b->first), b->second);
        emit dosyadan_geldi();
    };
    isi_gonder(_yurutucu, _teslim, std::move(is), std::move(yanit));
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
    // A look under way hands nothing back any more.
    _isci->bakiliyor = false;
    _kalan = false;
    _hata.reset();
    _durum_bak(once);
    return hicbiri_baslamadi;
}

void FikirKaydi::_kayit_geldi(json::Deger kayit, std::uint64_t dahil)
{
    // A look that read the file before a save whose record came back already: older.
    if (dahil < _uygulanan) return ardinda_birak(_yurutucu, _df.kilit_yolu(), std::move(kayit));
    _uygulanan = dahil;
    if (_gelen) ardinda_birak(_yurutucu, _df.kilit_yolu(), std::move(_gelen->first));
    _gelen.emplace(std::move(kayit), dahil);
    emit kayit_geldi();
}

void FikirKaydi::kaydi_al(json::Deger& kayit)
{
    if (!_gelen) return;
    json::Deger gelen = std::move(_gelen->first);
    const std::uint64_t dahil = _gelen->second;
    _gelen.reset();
    {
        // The saves handed over after its job took its own are laid over it again.
        const std::lock_guard<std::mutex> g(_isci->gelen_m);
        for (const Isci::Gelen& x : _isci->gelen)
            if (x.no > dahil)
                for (const Degisiklik& d : x.istek.degisiklikler) uygula(gelen, d);
    }
    // The record left goes on a worker's thread: freeing a large one would hold the window.
    ardinda_birak(_yurutucu, _df.kilit_yolu(), std::exchange(kayit, std::move(gelen)));
}

void FikirKaydi::_bitti(std::uint64_t no, bool kalan)
{
    std::erase(_yolda, no);
    // A job's outcome means its lock file's thread got past the wait: the jobs of this idea
    // queued behind it, told that they waited too, wait no more (told again if they do).
    _bekleyen.reset();
    _kalan = kalan;
    // The saves this job took are in the worker's hands now, and in the records it hands back.
    const std::lock_guard<std::mutex> g(_isci->gelen_m);
    std::erase_if(_isci->gelen, [no](const Isci::Gelen& x) { return x.no <= no && x.alindi; });
}

void FikirKaydi::_kaydedilemedi(std::uint64_t no, const KayitHatasi& hata, const QString& uyari)
{
    const Durum once = durum();
    _hata = hata;
    _bitti(no, true);
    emit kaydedilemedi(hata, uyari);
    _durum_bak(once);
}

void FikirKaydi::_bekliyor(std::uint64_t no)
{
    if (std::find(_yolda.begin(), _yolda.end(), no) == _yolda.end()) return;
    const Durum once = durum();
    _bekleyen = no;
    _durum_bak(once);
}

void FikirKaydi::_durum_bak(Durum once)
{
    if (durum() != once) emit durum_degisti();
    if (bos() && once != Durum::Kaydedildi) emit bosaldi();
}

// --- the question before edits are dropped ---------------------------------------------------

namespace {

// A reason inside a sentence of its own ends with that sentence's period.
QString noktasiz(QString neden)
{
    if (neden.endsWith(QLatin1Char('.'))) neden.chop(1);
    return neden;
}

// 'A', 'A' ve 'B', 'A', 'B' ve 'C'; beyond five, the first four and how many more.
QString adlar(const QStringList& a)
{
    constexpr qsizetype EN_COK = 5;
    QStringList t;
    for (const QString& ad : a) t << QLatin1Char('\'') + ad + QLatin1Char('\'');
    if (t.size() > EN_COK) {
        const qsizetype kalan = t.size() - (EN_COK - 1);
        t = t.mid(0, EN_COK - 1);
        t << QString::number(kalan) + QStringLiteral(" fikir daha");
    }
    if (t.size() == 1) return t.front();
    const QString son = t.takeLast();
    return t.join(QStringLiteral(", ")) + QStringLiteral(" ve ") + son;
}

}  // namespace

QString birakma_sorusu(const std::vector<Kayip>& kayiplar, bool adres_bekliyor, bool kapanis)
{
    // One sentence for every reason and kind, in the order the ideas come.
    struct Grup {
        bool bekliyor;
        QString neden;
        std::vector<const Kayip*> fikirler;
    };
    std::vector<Grup> gruplar;
    for (const Kayip& k : kayiplar) {
        const QString neden = noktasiz(k.neden);
        auto g = std::find_if(gruplar.begin(), gruplar.end(),
                              [&](const Grup& x) { return x.bekliyor == k.bekliyor && x.neden == neden; });
        if (g == gruplar.end()) g = gruplar.insert(gruplar.end(), Grup{k.bekliyor, neden, {}});
        g->fikirler.push_back(&k);
    }
    QStringList cumleler;
    for (const Grup& g : gruplar) {
        const QString fiil = g.bekliyor ? QStringLiteral("henüz kaydedilmedi") : QStringLiteral("kaydedilemedi");
        if (g.fikirler.size() == 1) {
            const Kayip& k = *g.fikirler.front();
            const QString kim = k.gosterilen ? QStringLiteral("Bu fikirdeki")
                                             : QLatin1Char('\'') + k.ad + QStringLiteral("' fikrindeki");
            cumleler << kim + QStringLiteral(" değişiklikler ") + fiil + QStringLiteral(": ") + g.neden +
                            QLatin1Char('.');
        } else {
            QStringList a;
            for (const Kayip* k : g.fikirler) a << k->ad;
            cumleler << QStringLiteral("Şu fikirlerdeki değişiklikler ") + fiil + QStringLiteral(" (") + g.neden +
                            QStringLiteral("): ") + adlar(a) + QLatin1Char('.');
        }
    }
    if (adres_bekliyor)
        cumleler << QStringLiteral("Yönetim sistemi adresi henüz saklanmadı: ayarlara başka bir program yazıyor.");
    return cumleler.join(QLatin1Char(' ')) + QStringLiteral(" Devam edilirse kaybolur. Yine de ") +
           (kapanis ? QStringLiteral("kapatılsın mı?") : QStringLiteral("devam edilsin mi?"));
}

// --- a picture for an idea the card has left -------------------------------------------------

void ayrilmis_fikre_yapistir(Yurutucu& yurutucu, const defter::Defter& df, const QString& kimlik,
                             const QByteArray& bayt, const Teslimat& teslim,
                             std::function<void(const std::optional<KayitHatasi>& hata)> bitti)
{
    Is<bool> is;
    is.kilit_yolu = df.kilit_yolu();
    is.gunluk.olmadi = QStringLiteral("Eskiz eklenemedi");
    is.gunluk.uyari = true;
    is.gunluk.ayrinti = QStringLiteral("pano: ") + kimlik;
    is.gunluk.birakildi = QStringLiteral("Yapıştırılan resim bırakıldı");
    is.calis = [df, kimlik, bayt](const kilit::Kilit* kilit) {
        defter::Defter d = df;
        std::optional<defter::Fikir> f = d.getir(kimlik);
        if (!f) throw defter::DefterHatasi(QStringLiteral("fikir bulunamadı"));
        defter::Kayit k;
        (void)d.eskiz_ekle_veri(*f, bayt, QStringLiteral(".png"), QStringLiteral("pano"), nullptr, &k, kilit);
        if (!k.birlesti)
            gunluk::uyari(QStringLiteral("Fikir dosyası okunamadı, kartın kaydı yazıldı"),
                          kimlik + QStringLiteral(" · ") + k.neden);
        gunluk::bilgi(QStringLiteral("Eskiz yapıştırıldı"), kimlik);
        return true;
    };
    Yanit<bool> yanit;
    if (bitti) {
        yanit.geldi = [bitti](std::uint64_t, bool) { bitti(std::nullopt); };
        yanit.olmadi = [bitti](std::uint64_t, const KayitHatasi& h) { bitti(h); };
        yanit.birakildi = [bitti](std::uint64_t) { bitti(KayitHatasi{KayitHatasi::Tur::Kilit, BEKLEME_NEDENI}); };
    }
    isi_gonder(yurutucu, teslim, std::move(is), std::move(yanit));
}

// --- the first screen's new idea -------------------------------------------------------------

Is<YeniFikir> yeni_fikir_isi(const defter::Defter& df, const QString& baslik, const QString& not_,
                             const QStringList& eskizler, std::shared_ptr<void> pano)
{
    Is<YeniFikir> is;
    is.kilit_yolu = df.kilit_yolu();
    is.gunluk.olmadi = QStringLiteral("Fikir oluşturulamadı");
    is.gunluk.bekliyor = QStringLiteral("Yeni fikir fikir defterinin kilidini bekliyor");
    is.gunluk.birakildi = QStringLiteral("Kaydedilmeyi bekleyen yeni fikir bırakıldı");
    is.gunluk.defter_hatasi_gunluklenmez = true;
    // The notebook's root is made before its lock file is opened in it.
    is.hazirla = [df] { (void)defter::Defter(df).hazirla(); };
    is.calis = [df, baslik, not_, eskizler, pano = std::move(pano)](const kilit::Kilit* kilit) {
        defter::Defter d = df;
        YeniFikir y{d.yeni(baslik, not_, std::nullopt, kilit)};
        QStringList kusurlar;
        for (const QString& yol : eskizler) {
            try {
                (void)d.eskiz_ekle(y.fikir, yol, nullptr, nullptr, kilit);
            } catch (const std::exception& e) {
                kusurlar << defter::dosya_adi(yol) + QStringLiteral(": ") + hata_mesaji(e);
            }
        }
        gunluk::bilgi(QStringLiteral("Fikir oluşturuldu"), y.fikir.kimlik + QStringLiteral(" · ") +
                                                               QString::number(eskizler.size() - kusurlar.size()) +
                                                               QStringLiteral(" eskiz"));
        for (const QString& k : kusurlar) gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), k);
        // The card shows this record before any scan: it is the file's as the sketches left it.
        if (!eskizler.isEmpty())
            if (std::optional<defter::Fikir> f = d.getir(y.fikir.kimlik)) y.fikir = std::move(*f);
        return y;
    };
    return is;
}

// --- the settings' write ---------------------------------------------------------------------

Is<AyarYazildi> ayar_isi(const QString& anahtar, const json::Deger& deger)
{
    Is<AyarYazildi> is;
    is.kilit_yolu = ayarlar::kilit_yolu();
    // The lock file lies in the settings' folder: made first, so that the lock is the one
    // every instance takes.
    is.hazirla = [] { ayarlar::klasoru_hazirla(); };
    // Seen by `al` until the job has ended, however it ends.
    auto bekleyen = std::make_shared<ayarlar::Bekleyen>(anahtar, deger);
    is.calis = [anahtar, deger, bekleyen](const kilit::Kilit*) {
        ayarlar::kilitliyken_koy(anahtar, deger);
        return AyarYazildi{};
    };
    return is;
}

}  // namespace kr::pencere
