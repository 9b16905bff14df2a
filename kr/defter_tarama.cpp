// The notebook's scan (fikirler, getir, ara, tara of kr/defter.h): the root is listed once,
// its idea files are read relative to it and parsed on several threads, and the results are
// gathered in the order of the listing. Worker threads only read and parse: they log
// nothing, write nothing and touch nothing of the calling thread but their own slots of the
// result. Records keep the file's bytes and build their object when first used; what the
// scan itself needs (the change time, the search text, the list's summaries) it reads from
// simdjson's parse, and from the record's tree for every file simdjson reads otherwise. The
// window's scan (tara) keeps no record but the one it hands over whole: each thread keeps
// the bytes of the newest idea it met (and of the one asked for), the others only their
// summaries and rows.
#include "kr/defter_tarama.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "kr/defter_ic.h"
#include "kr/dosya.h"
#include "kr/platform/platform.h"
#include "kr/metin.h"

#if KR_SIMDJSON
#include <simdjson.h>
#endif

namespace kr::defter {

namespace fs = std::filesystem;
using json::Deger;
using Ad = dosya::AltDosyaOkuyucu::Ad;

namespace {

// 0: one thread per core, up to EN_COK_ISCI.
std::atomic<unsigned> istenen_iscisi{0};
std::atomic<bool> hizli_okuyucu_acik{true};
std::atomic<TaramaSureleri*> olcum{nullptr};
// Threads pay off only for many ideas: each takes at least this many.
constexpr std::size_t ISCI_BASINA = 64;
// The entries a thread takes at a time.
constexpr std::size_t PARCA = 16;

unsigned isci_sayisi(std::size_t girdi)
{
    unsigned n = istenen_iscisi.load();
    if (n == 0) n = std::clamp(std::thread::hardware_concurrency(), 1u, EN_COK_ISCI);
    return static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(1, girdi / ISCI_BASINA)));
}

// A sort key, kept inside the entry when short (a change time always is), so that the scan
// allocates nothing for it.
class Anahtar {
public:
    void ata(std::string_view s)
    {
        if (s.size() <= sizeof _kisa) {
            std::memcpy(_kisa, s.data(), s.size());
            _n = static_cast<std::uint8_t>(s.size());
            _uzun.reset();
        } else {
            _uzun = std::make_unique<std::string>(s);
            _n = UZUN;
        }
    }
    std::string_view metin() const { return _n == UZUN ? std::string_view(*_uzun) : std::string_view(_kisa, _n); }

private:
    static constexpr std::uint8_t UZUN = 0xFF;
    char _kisa[23];
    std::uint8_t _n = 0;
    std::unique_ptr<std::string> _uzun;  // one pointer in the entry: a long key is rare
};

// Eight bytes of a text from `bas` on as a number that orders as the bytes do (unsigned, the
// missing ones as zero): most comparisons of the sort end with the first two.
std::uint64_t on_ek(std::string_view s, std::size_t bas)
{
    std::uint64_t n = 0;
    for (std::size_t i = bas; i < bas + 8; ++i) n = (n << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return n;
}

// What few entries have: an unreadable idea file, or an error of another kind.
struct Sorun {
    QString yol, mesaj;
    std::exception_ptr beklenmeyen;  // raised in listing order
};

// The scan's result for one entry of the root. The gather walks every entry and the listing
// takes the ideas from theirs in sorted order: it is kept small, the rare and the large
// (an error, a whole record) beside it.
struct Girdi {
    enum class Tur : std::uint8_t { Yok, Bozuk, Fikir };
    Anahtar degisme;  // the change time, UTF-8: the sort key
    Tur tur = Tur::Yok;
    bool alindi = false;  // the idea goes into the result
    std::unique_ptr<Sorun> sorun;
    QString kimlik;   // the folder name, of an idea
    FikirOzeti ozet;  // its summary (tara)
    QString satir;    // its row text, when the scan has a row maker
#ifdef Q_OS_WIN
    std::string ad;  // its folder name in UTF-8, the second sort key (elsewhere the listed name)
#endif
};

// The entries' slots, each made by the thread that fills it, so that their memory is first
// touched there, on all threads at once, rather than all of it on the calling thread first.
class Girdiler {
public:
    explicit Girdiler(std::size_t n)
        : _n(n), _g(static_cast<Girdi*>(::operator new(std::max<std::size_t>(n, 1) * sizeof(Girdi))))
    {
    }
    ~Girdiler()
    {
        for (std::size_t i = 0; i < _yapilan; ++i) _g[i].~Girdi();
        ::operator delete(_g);
    }
    Girdiler(const Girdiler&) = delete;
    Girdiler& operator=(const Girdiler&) = delete;

    Girdi& yap(std::size_t i) { return *new (_g + i) Girdi; }
    // The slots below `yapilan` are made: the rest are made now (a scan given up leaves some).
    void tamamla(std::size_t yapilan)
    {
        for (std::size_t i = yapilan; i < _n; ++i) yap(i);
        _yapilan = _n;
    }
    Girdi& operator[](std::size_t i) { return _g[i]; }
    const Girdi& operator[](std::size_t i) const { return _g[i]; }
    std::size_t size() const { return _n; }

private:
    std::size_t _n;
    std::size_t _yapilan = 0;
    Girdi* _g;
};

// The whole record of one idea, kept by a thread of the window's scan.
struct Aday {
    std::size_t i;
    FikirVerisi veri;
};

// What every thread of one scan reads, and the results it fills.
struct Is {
    const QString& kok;
    const dosya::AltDosyaOkuyucu& okuyucu;
    const std::vector<Ad>& adlar;
    const Ad dosya_adi;
    const metin::Sorgu* sorgu;  // none: every idea
    const QString* yalniz;      // only this idea is taken (getir)
    const bool ozetli;          // the ideas' summaries are wanted, and one whole record (tara)
    Girdiler& girdiler;
    // The ideas' whole records, by entry (fikirler, ara, getir); none: only summaries.
    std::vector<std::optional<Fikir>>* kayitlar = nullptr;
    const QString* sec = nullptr;               // the idea whose whole record is wanted (tara)
    const std::atomic<bool>* vazgec = nullptr;  // set: the scan's result is no longer wanted
    std::atomic<std::size_t> sira{0};
    // The row makers, one a thread, copied before the threads start; empty: no rows' texts.
    std::vector<SatirYapici>* satircilar = nullptr;
};

// Whether the idea of entry `a` comes before that of `b` in the scan's order: newest change
// first, ties by folder name descending, compared as UTF-8 bytes, which is the order of the
// code points.
bool once(const Is& is, std::size_t a, std::size_t b)
{
    const int d = is.girdiler[a].degisme.metin().compare(is.girdiler[b].degisme.metin());
    if (d != 0) return d > 0;
#ifdef Q_OS_WIN
    return is.girdiler[a].ad > is.girdiler[b].ad;
#else
    return is.adlar[a] > is.adlar[b];
#endif
}

// What one thread keeps from one idea file to the next: one read buffer, one parser.
struct Isci {
    std::vector<char> tampon;
    metin::HizliKatlama katlama;
    std::vector<std::string_view> parcalar;  // the pieces of one search text
    std::string metin;                       // the same joined, for the full fold
    const SatirYapici* satir = nullptr;      // this thread's own row maker, when there is one
    // The window's scan: the whole record of the newest idea this thread took, and of the one
    // asked for by name.
    std::optional<Aday> en_yeni, istenen;
#if KR_SIMDJSON
    simdjson::dom::parser ayristirici;
    // False when the parser could not get its memory: the reference reader reads all then.
    bool hazir = ayristirici.allocate(simdjson::SIMDJSON_PADDING, json::EN_DERIN) == simdjson::SUCCESS;
#endif
};

Ad dosya_adi()
{
    return dosya::fsyol(DOSYA).native();
}

// The idea's folder, joined when first needed: for a whole record, and for its file's name
// in an error.
class Klasor {
public:
    Klasor(const QString& kok, const QString& kimlik) : _kok(kok), _kimlik(kimlik) {}
    const QString& operator()() const
    {
        if (_yol.isNull()) _yol = dosya::birlestir(_kok, _kimlik);
        return _yol;
    }

private:
    const QString& _kok;
    const QString& _kimlik;
    mutable QString _yol;
};

// Marks an idea of the root, and whether it goes into the result.
bool al(const Is& is, Girdi& g, bool eslesti)
{
    g.tur = Girdi::Tur::Fikir;
    if (!eslesti || (is.yalniz && *is.yalniz != g.kimlik)) return false;
    g.alindi = true;
#ifdef Q_OS_WIN
    g.ad = g.kimlik.toStdString();
#endif
    return true;
}

// The window's scan keeps the whole record of the idea of entry `i` when it may be the one
// handed over: the one asked for by name, or the newest this thread took so far (the first of
// the result is the newest of the threads' newest). `veri` makes it, only then.
template <class Veri>
void aday(const Is& is, Isci& isci, std::size_t i, Veri&& veri)
{
    if (is.sec && is.girdiler[i].kimlik == *is.sec)
        isci.istenen.emplace(Aday{i, veri()});
    else if (!isci.en_yeni || once(is, i, isci.en_yeni->i))
        isci.en_yeni.emplace(Aday{i, veri()});
}

// The summary (when not given) and the row text of an idea taken into the result, on the
// worker's thread.
void ozetle(Isci& isci, Girdi& g, const Fikir* kayit)
{
    if (kayit) g.ozet = ozet(*kayit);
    if (isci.satir) g.satir = (*isci.satir)(g.ozet);
}

// An idea from the object the reference reader built.
void agactan(const Is& is, Isci& isci, std::size_t i, const Klasor& klasor, Deger d)
{
    if (!d.is_object()) throw BicimHatasi(QStringLiteral("nesne değil"));
    Girdi& g = is.girdiler[i];
    Fikir f(g.kimlik, std::move(d), QString());
    g.degisme.ata(json::u8(f.degisme()));
    if (!al(is, g, !is.sorgu || is.sorgu->eslesir(f.aranan_metin()))) return;
    if (is.ozetli) {
        ozetle(isci, g, &f);
        aday(is, isci, i, [&] { return std::move(f.veri); });
    }
    if (is.kayitlar) {
        f.klasor = klasor();
        (*is.kayitlar)[i].emplace(std::move(f));
    }
}

#if KR_SIMDJSON
namespace sj = simdjson::dom;

// Adds a member's text form as the record shows it to the search text's pieces, when it is a
// text (or null, shown as nothing); false for every other kind, whose text form is the
// writer's.
bool metni_ekle(std::vector<std::string_view>& parcalar, const sj::element& e)
{
    std::string_view s;
    if (e.get_string().get(s) == simdjson::SUCCESS) {
        parcalar.push_back(s);
        return true;
    }
    return e.is_null();
}

// The pieces of the search text (Fikir::aranan_metin): title, note, tags and answers, each
// part after one blank. False when a piece is no text, or a question is answered twice (the
// record keeps its first place with the last answer): the record's tree reads those.
bool arama_parcalari(std::vector<std::string_view>& parcalar, const sj::element* baslik, const sj::element* anlatim,
                     const sj::element* etiketler, const sj::element* ihtiyac)
{
    static constexpr std::string_view BOSLUK = " ";
    parcalar.clear();
    if (baslik && !metni_ekle(parcalar, *baslik)) return false;
    parcalar.push_back(BOSLUK);
    if (anlatim && !metni_ekle(parcalar, *anlatim)) return false;
    parcalar.push_back(BOSLUK);
    sj::array liste;
    if (etiketler && etiketler->get_array().get(liste) == simdjson::SUCCESS) {
        bool ilk = true;
        for (const auto e : liste) {
            if (!ilk) parcalar.push_back(BOSLUK);
            if (!metni_ekle(parcalar, e)) return false;
            ilk = false;
        }
    }
    parcalar.push_back(BOSLUK);
    sj::object cevaplar;
    if (ihtiyac && ihtiyac->get_object().get(cevaplar) == simdjson::SUCCESS) {
        // Few answers are searched; many are found in an index.
        std::vector<std::string_view> sorular;
        std::unordered_set<std::string_view> dizin;
        bool ilk = true;
        for (const auto [soru, cevap] : cevaplar) {
            if (sorular.size() < json::DIZIN_ESIGI) {
                if (std::find(sorular.begin(), sorular.end(), soru) != sorular.end()) return false;
                sorular.push_back(soru);
            } else {
                if (dizin.empty()) dizin.insert(sorular.begin(), sorular.end());
                if (!dizin.insert(soru).second) return false;
            }
            if (!ilk) parcalar.push_back(BOSLUK);
            if (!metni_ekle(parcalar, cevap)) return false;
            ilk = false;
        }
    }
    return true;
}

// Whether the search text of these pieces matches: folded the quick way when every
// character allows it, else as one text the full way (the quick way has already given up).
bool eslesir(const metin::Sorgu& sorgu, Isci& isci)
{
    metin::HizliKatlama& k = isci.katlama;
    k.sifirla();
    bool hizli = true;
    for (const auto p : isci.parcalar)
        if (!(hizli = k.ekle(p))) break;
    if (hizli) return sorgu.eslesir_katlanmis(k.sonuc());
    std::string& metin = isci.metin;
    metin.clear();
    for (const auto p : isci.parcalar) metin += p;
    return sorgu.eslesir_katli(
        metin::_katla_tam(QString::fromUtf8(metin.data(), static_cast<qsizetype>(metin.size()))));
}

// The summary (ozet) straight from the parse, when each member it reads is of the plain kind:
// the title a text or null, the stage a whole number, the sketch records a list of a size
// simdjson counts exactly. None otherwise (a stage given as a text, say): the record's tree
// reads it.
std::optional<FikirOzeti> hizli_ozet(const sj::element* baslik, const sj::element* asama, const sj::element* degisme,
                                     const sj::element* eskizler)
{
    FikirOzeti o;
    std::string_view s;
    if (baslik) {
        if (baslik->get_string().get(s) == simdjson::SUCCESS)
            o.baslik = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        else if (!baslik->is_null())
            return std::nullopt;
    }
    if (!asama) {
        o.asama = ASAMA_EN_AZ;
    } else if (std::int64_t n = 0; asama->get_int64().get(n) == simdjson::SUCCESS) {
        if (n >= INT32_MIN && n <= INT32_MAX) o.asama = static_cast<int>(n);
    } else if (!asama->is_uint64()) {
        return std::nullopt;  // a whole number beyond int64 is always out of range: no stage
    }
    if (degisme && degisme->get_string().get(s) == simdjson::SUCCESS)
        o.degisme = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    sj::array liste;
    if (eskizler && eskizler->get_array().get(liste) == simdjson::SUCCESS) {
        // simdjson's count stops at 0xFFFFFF: from there on it is no longer exact.
        if (liste.size() >= 0xFFFFFF) return std::nullopt;
        o.eskiz_sayisi = static_cast<qsizetype>(liste.size());
    }
    return o;
}

// An idea straight from simdjson's parse, without a tree. False when the file needs the tree
// to be read as the record reads it: a member the scan reads is there twice (the record keeps
// the last value), or the search reads a member that is no text.
bool hizli_oku(const Is& is, Isci& isci, std::size_t i, const Klasor& klasor, const sj::object& nesne,
               std::string_view bayt)
{
    enum { DEGISME, BASLIK, ANLATIM, ETIKETLER, IHTIYAC, ASAMA, ESKIZLER, UYE_SAYISI };
    static constexpr std::string_view ADLAR[] = {"degisme", "baslik", "anlatim", "etiketler",
                                                 "ihtiyac", "asama",  "eskizler"};
    sj::element uyeler[UYE_SAYISI];
    bool var[UYE_SAYISI] = {};
    for (const auto [anahtar, deger] : nesne)
        for (int k = 0; k < UYE_SAYISI; ++k)
            if (anahtar == ADLAR[k]) {
                if (var[k]) return false;
                var[k] = true;
                uyeler[k] = deger;
                break;
            }
    const auto uye = [&](int k) { return var[k] ? &uyeler[k] : nullptr; };

    bool eslesti = true;
    if (is.sorgu) {
        if (!arama_parcalari(isci.parcalar, uye(BASLIK), uye(ANLATIM), uye(ETIKETLER), uye(IHTIYAC))) return false;
        eslesti = eslesir(*is.sorgu, isci);
    }
    Girdi& g = is.girdiler[i];
    std::string_view degisme;
    if (var[DEGISME] && uyeler[DEGISME].get_string().get(degisme) == simdjson::SUCCESS) g.degisme.ata(degisme);
    if (!al(is, g, eslesti)) return true;
    // A record's own copy of the bytes, with the room simdjson reads ahead into.
    const auto kopya = [&] {
        QByteArray k(static_cast<qsizetype>(bayt.size() + json::DOLGU), Qt::Uninitialized);
        std::memcpy(k.data(), bayt.data(), bayt.size());
        k.resize(static_cast<qsizetype>(bayt.size()));
        return FikirVerisi::bayttan(std::move(k));
    };
    if (is.ozetli) {
        if (auto o = hizli_ozet(uye(BASLIK), uye(ASAMA), uye(DEGISME), uye(ESKIZLER))) {
            g.ozet = std::move(*o);
            ozetle(isci, g, nullptr);
            aday(is, isci, i, kopya);
        } else {
            // The summary from the record's tree, built here by the reference reader: built
            // later it would take a parser on the thread that reads it.
            Fikir f(g.kimlik, json::coz(bayt), QString());
            ozetle(isci, g, &f);
            aday(is, isci, i, [&] { return std::move(f.veri); });
        }
    }
    if (is.kayitlar) (*is.kayitlar)[i].emplace(g.kimlik, kopya(), klasor());
    return true;
}
#endif

void coz(const Is& is, Isci& isci, std::size_t i, const Klasor& klasor, std::string_view bayt)
{
#if KR_SIMDJSON
    sj::element kok;
    sj::object nesne;
    if (hizli_okuyucu_acik && isci.hazir &&
        isci.ayristirici.parse(bayt.data(), bayt.size(), false).get(kok) == simdjson::SUCCESS &&
        kok.get_object().get(nesne) == simdjson::SUCCESS) {
        if (hizli_oku(is, isci, i, klasor, nesne, bayt)) return;
    }
#endif
    // Whatever the quick read leaves (no object, or a member it does not take as it stands):
    // the reference reader says what it is, on the worker's own stack.
    agactan(is, isci, i, klasor, json::coz(bayt));
}

// An entry whose name is no valid text cannot be listed: it would not turn back into the same
// folder. An idea there is reported rather than lost without a word.
std::optional<QPair<QString, QString>> adi_bozuk(const QString& kok, const fs::path& kok_yolu, const Ad& ham)
{
    std::error_code hk;
    if (!fs::is_regular_file(kok_yolu / ham / dosya::fsyol(DOSYA), hk)) return std::nullopt;
    QString gosterim = QStringLiteral("?");
    try {
        gosterim = dosya::qyol(fs::path(ham));
    } catch (const std::exception&) {
    }
    return QPair<QString, QString>{
        dosya::birlestir(dosya::birlestir(kok, gosterim), DOSYA),
        QStringLiteral("Klasör adı geçerli bir metin değil (UTF-8); klasörü yeniden adlandırın")};
}

// An entry whose file cannot be read, with nothing else of it kept.
void bozuk(Girdi& g, QString yol, QString mesaj)
{
    g = Girdi{};
    g.tur = Girdi::Tur::Bozuk;
    g.sorun = std::make_unique<Sorun>(Sorun{std::move(yol), std::move(mesaj), nullptr});
}

void isle(const Is& is, Isci& isci, std::size_t i)
{
    Girdi& g = is.girdiler.yap(i);
    const Ad& ham = is.adlar[i];
    auto ad = dosya::kesin_ad(ham);
    if (!ad) {
        if (auto kayit = adi_bozuk(is.kok, is.okuyucu.klasor(), ham))
            bozuk(g, std::move(kayit->first), std::move(kayit->second));
        return;
    }
    g.kimlik = std::move(*ad);
    const Klasor klasor(is.kok, g.kimlik);
    const auto yol = [&] { return dosya::birlestir(klasor(), DOSYA); };
    try {
        // No regular fikir.json there means no idea, silently.
        const auto n = is.okuyucu.oku(ham, is.dosya_adi, yol, isci.tampon, json::DOLGU);
        if (n) coz(is, isci, i, klasor, std::string_view(isci.tampon.data(), *n));
    } catch (const DosyaHatasi& e) {
        bozuk(g, yol(), e.mesaj());
        if (is.kayitlar) (*is.kayitlar)[i].reset();
    } catch (const BicimHatasi& e) {
        bozuk(g, yol(), e.mesaj());
        if (is.kayitlar) (*is.kayitlar)[i].reset();
    }
}

void calis(Is& is, Isci& isci) noexcept
{
    const std::size_t n = is.adlar.size();
    for (;;) {
        if (is.vazgec && is.vazgec->load(std::memory_order_relaxed)) return;
        const std::size_t bas = is.sira.fetch_add(PARCA);
        if (bas >= n) return;
        for (std::size_t i = bas; i < std::min(bas + PARCA, n); ++i) {
            try {
                isle(is, isci, i);
            } catch (...) {
                Girdi& g = is.girdiler[i];
                if (!g.sorun) g.sorun = std::make_unique<Sorun>();
                g.sorun->beklenmeyen = std::current_exception();
            }
        }
    }
}

// Adds the time since its last look to a part of the scan, while the benchmarks ask for it.
class Olcer {
public:
    Olcer() : _sureler(olcum.load())
    {
        if (_sureler) _saat.start();
    }
    void operator()(std::int64_t TaramaSureleri::*parca)
    {
        if (!_sureler) return;
        _sureler->*parca += _saat.nsecsElapsed();
        _saat.restart();
    }
    void son()
    {
        if (_sureler) ++_sureler->tarama;
    }

private:
    TaramaSureleri* const _sureler;
    QElapsedTimer _saat;
};

// Asks the cache for what the listing reads next, a few ideas ahead: it takes them from the
// entries in sorted order, which no prefetcher foresees.
inline void onceden_al(const Girdi& g)
{
#if defined(__GNUC__)
    const char* p = reinterpret_cast<const char*>(&g);
    for (std::size_t k = 0; k < sizeof(Girdi); k += 64) __builtin_prefetch(p + k);
#else
    (void)g;
#endif
}

// The scan behind every listing: the ideas `sorgu` matches (every idea without one), of
// these only `yalniz` when given, newest change first, and the unreadable idea files; with
// `kayitlar` their whole records there, else (`ozetli`) their summaries in the result and
// the whole record of `sec` or the first one. It reads nothing but the notebook's folder, so
// it may run on any thread. Once `vazgec` is set the workers stop and what is given is only
// part of it.
Tarama tarama_(Olcer& olc, const QString& kok, const metin::Sorgu* sorgu, const QString* yalniz, QList<Fikir>* kayitlar,
               const std::atomic<bool>* vazgec, const SatirYapici* satir, const QString* sec)
{
    Tarama sonuc;
    if (!QFileInfo(kok).isDir()) return sonuc;
    const dosya::AltDosyaOkuyucu okuyucu(kok);
    const std::vector<Ad> adlar = okuyucu.adlar();
    olc(&TaramaSureleri::listeleme);
    Girdiler girdiler(adlar.size());
    std::vector<std::optional<Fikir>> butunler;
    if (kayitlar) butunler.resize(adlar.size());
    Is is{kok,
          okuyucu,
          adlar,
          dosya_adi(),
          sorgu && !sorgu->hepsi() ? sorgu : nullptr,
          yalniz,
          !kayitlar,
          girdiler,
          kayitlar ? &butunler : nullptr,
          sec,
          vazgec};

    std::vector<std::thread> iplikler;
    const unsigned sayi = isci_sayisi(adlar.size());
    // Each thread's row maker, copied here so that no thread touches another's.
    std::vector<SatirYapici> satircilar;
    if (is.ozetli && satir && *satir) {
        satircilar.assign(sayi, *satir);
        is.satircilar = &satircilar;
    }
    std::vector<Isci> isciler(sayi);
    for (unsigned k = 0; k < sayi; ++k)
        if (is.satircilar) isciler[k].satir = &satircilar[k];
    for (unsigned k = 1; k < sayi; ++k) {
        try {
            iplikler.emplace_back(calis, std::ref(is), std::ref(isciler[k]));
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those there are do the work
        }
    }
    calis(is, isciler[0]);
    for (auto& t : iplikler) t.join();
    girdiler.tamamla(std::min(is.sira.load(), girdiler.size()));
    olc(&TaramaSureleri::okuma);

    // In listing order, as one thread would have met them; the sort compares the first
    // sixteen bytes of the change times held here, and the entries only on a tie.
    struct Sira {
        std::uint64_t on[2];
        std::size_t i;
    };
    std::vector<Sira> alinan;
    alinan.reserve(girdiler.size());
    for (std::size_t i = 0; i < girdiler.size(); ++i) {
        const Girdi& g = girdiler[i];
        if (g.sorun) {
            if (g.sorun->beklenmeyen) std::rethrow_exception(g.sorun->beklenmeyen);
            sonuc.bozuklar.append({g.sorun->yol, g.sorun->mesaj});
        }
        if (g.tur != Girdi::Tur::Fikir) continue;
        ++sonuc.toplam;
        if (g.alindi) {
            const std::string_view d = g.degisme.metin();
            alinan.push_back({{on_ek(d, 0), on_ek(d, 8)}, i});
        }
    }
    std::sort(alinan.begin(), alinan.end(), [&](const Sira& a, const Sira& b) {
        if (a.on[0] != b.on[0]) return a.on[0] > b.on[0];
        if (a.on[1] != b.on[1]) return a.on[1] > b.on[1];
        return once(is, a.i, b.i);
    });
    olc(&TaramaSureleri::toplama);
    constexpr std::size_t ONDEN = 8;
    if (kayitlar) {
        kayitlar->reserve(static_cast<qsizetype>(alinan.size()));
        for (const Sira& s : alinan) kayitlar->append(std::move(*butunler[s.i]));
        return sonuc;
    }
    // The one idea handed over whole: the one asked for when it is listed, else the first.
    std::optional<Aday> secilen;
    for (Isci& c : isciler)
        if (c.istenen) secilen = std::move(c.istenen);
    if (!secilen)
        for (Isci& c : isciler)
            if (c.en_yeni && (!secilen || once(is, c.en_yeni->i, secilen->i))) secilen = std::move(c.en_yeni);
    if (secilen) {
        const QString& ad = girdiler[secilen->i].kimlik;
        sonuc.secilen.emplace(ad, std::move(secilen->veri), dosya::birlestir(kok, ad));
    }
    sonuc.fikirler.reserve(static_cast<qsizetype>(alinan.size()));
    if (is.satircilar)
        sonuc.satirlar.reserve(static_cast<qsizetype>(alinan.size()));
    else
        sonuc.ozetler.reserve(static_cast<qsizetype>(alinan.size()));
    for (std::size_t k = 0; k < alinan.size(); ++k) {
        if (k + ONDEN < alinan.size()) onceden_al(girdiler[alinan[k + ONDEN].i]);
        Girdi& g = girdiler[alinan[k].i];
        if (is.satircilar)
            sonuc.satirlar.append(std::move(g.satir));
        else
            sonuc.ozetler.append(g.ozet);
        sonuc.fikirler.append(Listelenen{std::move(g.kimlik), std::move(g.ozet)});
    }
    return sonuc;
}

Tarama tarama(const QString& kok, const metin::Sorgu* sorgu, const QString* yalniz, QList<Fikir>* kayitlar,
              const std::atomic<bool>* vazgec = nullptr, const SatirYapici* satir = nullptr,
              const QString* sec = nullptr)
{
    Olcer olc;
    Tarama t = tarama_(olc, kok, sorgu, yalniz, kayitlar, vazgec, satir, sec);
    // The results moved out, and the scan's own entries and names freed.
    olc(&TaramaSureleri::dizme);
    olc.son();
    return t;
}

}  // namespace

QList<Fikir> _referans_fikirler(const QString& kok, QList<QPair<QString, QString>>& bozuklar)
{
    bozuklar.clear();
    QList<Fikir> sonuc;
    if (!QFileInfo(kok).isDir()) return sonuc;
    std::error_code hk;
    fs::directory_iterator it(dosya::fsyol(kok), hk);
    if (hk) throw dosya_hatasi(hk, kok);
    for (; it != fs::directory_iterator(); it.increment(hk)) {
        if (hk) throw dosya_hatasi(hk, kok);
        const auto ad = dosya::kesin_qyol(it->path().filename());
        if (!ad) {
            if (const auto kayit = adi_bozuk(kok, dosya::fsyol(kok), it->path().filename().native()))
                bozuklar.append(*kayit);
            continue;
        }
        const QString klasor = dosya::birlestir(kok, *ad);
        const QString yol = dosya::birlestir(klasor, DOSYA);
        try {
            if (auto veri = json::varsa_nesne_oku(yol)) sonuc.append(Fikir(*ad, std::move(*veri), klasor));
        } catch (const DosyaHatasi& e) {
            bozuklar.append({yol, e.mesaj()});
        } catch (const BicimHatasi& e) {
            bozuklar.append({yol, e.mesaj()});
        }
    }
    std::stable_sort(sonuc.begin(), sonuc.end(), [](const Fikir& a, const Fikir& b) {
        const int d = metin::kod_sirasi(a.degisme(), b.degisme());
        if (d != 0) return d > 0;
        return metin::kod_sirasi(a.kimlik, b.kimlik) > 0;
    });
    return sonuc;
}

void tarama_iscileri(unsigned sayi)
{
    istenen_iscisi = sayi;
}

void tarama_hizli_okuyucu(bool acik)
{
    hizli_okuyucu_acik = acik;
}

void tarama_sureleri(TaramaSureleri* sureler)
{
    olcum = sureler;
}

QList<Fikir> Defter::fikirler()
{
    QList<Fikir> sonuc;
    bozuklar = tarama(kok, nullptr, nullptr, &sonuc).bozuklar;
    return sonuc;
}

std::optional<Fikir> Defter::getir(const QString& kimlik)
{
    // The folder name is the idea's identity: its own file is all there is to read, as the
    // scan reads it, and `bozuklar` tells of that one file.
    bozuklar.clear();
    const fs::path ad = dosya::fsyol(kimlik);
    if (kimlik.isEmpty() || ad != ad.filename() || ad == "." || ad == ".." || !QFileInfo(kok).isDir())
        return std::nullopt;
    const dosya::AltDosyaOkuyucu okuyucu(kok);
    std::vector<Ad> adlar{ad.native()};
    if (!okuyucu.adiyla_var_mi(adlar.front()) || dosya::kesin_ad(adlar.front()) != kimlik) return std::nullopt;
    Girdiler girdiler(1);
    std::vector<std::optional<Fikir>> kayit(1);
    const Is is{kok, okuyucu, adlar, dosya_adi(), nullptr, &kimlik, false, girdiler, &kayit};
    Isci isci;
    isle(is, isci, 0);
    girdiler.tamamla(1);
    const Girdi& g = girdiler[0];
    if (g.sorun) bozuklar.append({g.sorun->yol, g.sorun->mesaj});
    return std::move(kayit.front());
}

QList<Fikir> Defter::ara(const QString& sorgu)
{
    const metin::Sorgu s(sorgu);
    QList<Fikir> sonuc;
    bozuklar = tarama(kok, &s, nullptr, &sonuc).bozuklar;
    return sonuc;
}

Tarama Defter::tara(const QString& sorgu, const SatirYapici& satir, const std::optional<QString>& sec)
{
    Tarama t = defter::tara(kok, sorgu, nullptr, satir, sec);
    bozuklar = t.bozuklar;
    return t;
}

Tarama tara(const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec, const SatirYapici& satir,
            const std::optional<QString>& sec)
{
    const metin::Sorgu s(sorgu);
    return tarama(kok, &s, nullptr, nullptr, vazgec, &satir, sec ? &*sec : nullptr);
}

ArkaTarayici::ArkaTarayici(QString kok, SatirYapici satir, std::function<void()> hazir, Tarayan tarayan)
    : _kok(std::move(kok)),
      _satir(std::move(satir)),
      _hazir_haberi(std::move(hazir)),
      _tarayan(tarayan
                   ? std::move(tarayan)
                   : Tarayan([](const QString& k, const QString& s, const std::atomic<bool>* v, const SatirYapici& y,
                                const std::optional<QString>& sec) { return defter::tara(k, s, v, y, sec); })),
      _ip([this] { _calis(); })
{
}

ArkaTarayici::~ArkaTarayici()
{
    {
        const std::lock_guard<std::mutex> kilit(_mutex);
        _dur = true;
        _vazgec = true;
    }
    _uyandir.notify_all();
    _ip.join();
}

void ArkaTarayici::iste(std::uint64_t no, const QString& sorgu, const std::optional<QString>& sec)
{
    {
        const std::lock_guard<std::mutex> kilit(_mutex);
        _istek = Istek{no, sorgu, sec};
        _son = no;
        _hazir.reset();
        _vazgec = true;  // the running scan's result would be dropped: it stops
    }
    _uyandir.notify_all();
}

void ArkaTarayici::vazgec()
{
    const std::lock_guard<std::mutex> kilit(_mutex);
    _istek.reset();
    _hazir.reset();
    _vazgec = true;  // reset when the next request's scan begins
}

void ArkaTarayici::bellegi_birak()
{
    {
        const std::lock_guard<std::mutex> kilit(_mutex);
        _birak = true;
    }
    _uyandir.notify_all();
}

void ArkaTarayici::cope_at(Tarama tarama)
{
    {
        const std::lock_guard<std::mutex> kilit(_mutex);
        _cop.push_back(std::move(tarama));
    }
    _uyandir.notify_all();
}

std::optional<ArkaTarayici::Sonuc> ArkaTarayici::al()
{
    const std::lock_guard<std::mutex> kilit(_mutex);
    std::optional<Sonuc> s = std::move(_hazir);
    _hazir.reset();
    return s;
}

bool ArkaTarayici::mesgul() const
{
    const std::lock_guard<std::mutex> kilit(_mutex);
    return _istek.has_value() || _calisiyor || _hazir.has_value();
}

void ArkaTarayici::_calis() noexcept
{
    std::unique_lock<std::mutex> kilit(_mutex);
    for (;;) {
        _uyandir.wait(kilit, [this] { return _dur || _istek || _birak || !_cop.empty(); });
        if (_dur) return;
        if (!_cop.empty() && !_istek) {
            std::vector<Tarama> cop = std::move(_cop);
            _cop.clear();
            kilit.unlock();
            cop.clear();
            kilit.lock();
            continue;
        }
        if (_birak && !_istek) {
            // Off the GUI thread: giving freed memory back walks the whole heap.
            _birak = false;
            kilit.unlock();
            platform::bos_bellegi_birak();
            kilit.lock();
            continue;
        }
        const Istek is = std::move(*_istek);
        _istek.reset();
        _vazgec = false;
        _calisiyor = true;
        kilit.unlock();
        Sonuc s{is.no, {}, nullptr};
        try {
            s.tarama = _tarayan(_kok, is.sorgu, &_vazgec, _satir, is.sec);
        } catch (...) {
            s.hata = std::current_exception();
        }
        kilit.lock();
        _calisiyor = false;
        if (!_vazgec && is.no == _son) {
            _hazir = std::move(s);
            if (_hazir_haberi) {
                kilit.unlock();
                _hazir_haberi();
                kilit.lock();
            }
        }
    }
}

}  // namespace kr::defter
