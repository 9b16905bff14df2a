// The notebook's scan (fikirler, getir, ara, tara of kr/defter.h): the root is listed once,
// its idea files are read relative to it and parsed on several threads, and the results are
// gathered in the order of the listing. Worker threads only read and parse: they log
// nothing, write nothing and touch nothing of the calling thread but their own slots of the
// result. Records keep the file's bytes and build their object when first used; what the
// scan itself needs (the change time, the search text, the list's summaries) it reads from
// simdjson's parse, and from the record's tree for every file simdjson reads otherwise.
#include "kr/defter_tarama.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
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
        if (s.size() <= sizeof kisa_) {
            std::memcpy(kisa_, s.data(), s.size());
            n_ = static_cast<std::uint8_t>(s.size());
        } else {
            uzun_.assign(s);
            n_ = UZUN;
        }
    }
    std::string_view metin() const { return n_ == UZUN ? std::string_view(uzun_) : std::string_view(kisa_, n_); }

private:
    static constexpr std::uint8_t UZUN = 0xFF;
    char kisa_[23];
    std::uint8_t n_ = 0;
    std::string uzun_;
};

// The first eight bytes of a text as a number that orders as the bytes do (unsigned, the
// missing ones as zero): most comparisons of the sort end with it.
std::uint64_t on_ek(std::string_view s)
{
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < 8; ++i) n = (n << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return n;
}

// The scan's result for one entry of the root.
struct Girdi {
    enum class Tur : std::uint8_t { Yok, Bozuk, Fikir };
    Tur tur = Tur::Yok;
    QString yol, mesaj;              // an unreadable idea file
    std::optional<Fikir> fikir;      // an idea that goes into the result
    std::optional<FikirOzeti> ozet;  // its summary (tara)
    QString satir;                   // its row text, when the scan has a row maker
    Anahtar degisme;                 // its change time, UTF-8: the sort key
#ifdef Q_OS_WIN
    std::string ad;  // its folder name in UTF-8, the second sort key (elsewhere the listed name)
#endif
    std::exception_ptr beklenmeyen;  // an error of another kind, raised in listing order
};

// What every thread of one scan reads, and the results it fills.
struct Is {
    const QString& kok;
    const dosya::AltDosyaOkuyucu& okuyucu;
    const std::vector<Ad>& adlar;
    const Ad dosya_adi;
    const metin::Sorgu* sorgu;  // none: every idea
    const QString* yalniz;      // only this idea's record is made (getir)
    const bool ozetli;          // the ideas' summaries are wanted (tara)
    std::vector<Girdi>& girdiler;
    const std::atomic<bool>* vazgec = nullptr;  // set: the scan's result is no longer wanted
    std::atomic<std::size_t> sira{0};
    // The row makers, one a thread, copied before the threads start; empty: no rows' texts.
    std::vector<SatirYapici>* satircilar = nullptr;
};

// What one thread keeps from one idea file to the next.
struct Isci {
    std::vector<char> tampon;
    metin::HizliKatlama katlama;
    std::vector<std::string_view> parcalar;  // the pieces of one search text
    std::string metin;                       // the same joined, for the full fold
    const SatirYapici* satir = nullptr;      // this thread's own row maker, when there is one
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

// Whether the idea goes into the result, and its record when it does.
void al(const Is& is, Girdi& g, const QString& ad, bool eslesti, const std::function<Fikir()>& kayit)
{
    g.tur = Girdi::Tur::Fikir;
    if (!eslesti || (is.yalniz && *is.yalniz != ad)) return;
    g.fikir.emplace(kayit());
#ifdef Q_OS_WIN
    g.ad = ad.toStdString();
#endif
}

// The summary and the row text of an idea taken into the result, on the worker's thread.
void ozetle(const Is& is, const Isci& isci, Girdi& g)
{
    if (!is.ozetli || !g.fikir) return;
    if (!g.ozet) g.ozet = ozet(*g.fikir);
    if (isci.satir) g.satir = (*isci.satir)(*g.ozet);
}

// An idea from the object the reference reader built.
void agactan(const Is& is, const Isci& isci, Girdi& g, const QString& ad, const QString& klasor, Deger d)
{
    if (!d.is_object()) throw BicimHatasi(QStringLiteral("nesne değil"));
    Fikir f(ad, std::move(d), klasor);
    g.degisme.ata(json::u8(f.degisme()));
    const bool eslesti = !is.sorgu || is.sorgu->eslesir(f.aranan_metin());
    al(is, g, ad, eslesti, [&] { return std::move(f); });
    ozetle(is, isci, g);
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
bool hizli_oku(const Is& is, Isci& isci, Girdi& g, const QString& ad, const QString& klasor, const sj::object& nesne,
               std::string_view bayt)
{
    enum { DEGISME, BASLIK, ANLATIM, ETIKETLER, IHTIYAC, ASAMA, ESKIZLER, UYE_SAYISI };
    static constexpr std::string_view ADLAR[] = {"degisme", "baslik", "anlatim", "etiketler",
                                                 "ihtiyac", "asama",  "eskizler"};
    sj::element uyeler[UYE_SAYISI];
    bool var[UYE_SAYISI] = {};
    for (const auto [anahtar, deger] : nesne)
        for (int i = 0; i < UYE_SAYISI; ++i)
            if (anahtar == ADLAR[i]) {
                if (var[i]) return false;
                var[i] = true;
                uyeler[i] = deger;
                break;
            }
    const auto uye = [&](int i) { return var[i] ? &uyeler[i] : nullptr; };

    bool eslesti = true;
    if (is.sorgu) {
        if (!arama_parcalari(isci.parcalar, uye(BASLIK), uye(ANLATIM), uye(ETIKETLER), uye(IHTIYAC))) return false;
        eslesti = eslesir(*is.sorgu, isci);
    }
    std::string_view degisme;
    if (var[DEGISME] && uyeler[DEGISME].get_string().get(degisme) == simdjson::SUCCESS) g.degisme.ata(degisme);
    al(is, g, ad, eslesti, [&] {
        // The record's own copy of the bytes, with the room simdjson reads ahead into.
        QByteArray kopya(static_cast<qsizetype>(bayt.size() + json::DOLGU), Qt::Uninitialized);
        std::memcpy(kopya.data(), bayt.data(), bayt.size());
        kopya.resize(static_cast<qsizetype>(bayt.size()));
        return Fikir(ad, FikirVerisi::bayttan(std::move(kopya)), klasor);
    });
    if (is.ozetli && g.fikir) {
        g.ozet = hizli_ozet(uye(BASLIK), uye(ASAMA), uye(DEGISME), uye(ESKIZLER));
        // The record's tree, built here by the reference reader: built later it would take a
        // parser on the thread that reads it.
        if (!g.ozet) g.fikir.emplace(ad, json::coz(bayt), klasor);
        ozetle(is, isci, g);
    }
    return true;
}
#endif

void coz(const Is& is, Isci& isci, Girdi& g, const QString& ad, const QString& klasor, std::string_view bayt)
{
#if KR_SIMDJSON
    sj::element kok;
    sj::object nesne;
    if (hizli_okuyucu_acik && isci.hazir &&
        isci.ayristirici.parse(bayt.data(), bayt.size(), false).get(kok) == simdjson::SUCCESS &&
        kok.get_object().get(nesne) == simdjson::SUCCESS) {
        if (hizli_oku(is, isci, g, ad, klasor, nesne, bayt)) return;
    }
#else
    (void)isci;
#endif
    // Whatever the quick read leaves (no object, or a member it does not take as it stands):
    // the reference reader says what it is, on the worker's own stack.
    agactan(is, isci, g, ad, klasor, json::coz(bayt));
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

void isle(const Is& is, Isci& isci, std::size_t i)
{
    Girdi& g = is.girdiler[i];
    const Ad& ham = is.adlar[i];
    const auto ad = dosya::kesin_ad(ham);
    if (!ad) {
        if (const auto kayit = adi_bozuk(is.kok, is.okuyucu.klasor(), ham))
            g = Girdi{Girdi::Tur::Bozuk, kayit->first, kayit->second};
        return;
    }
    const QString klasor = dosya::birlestir(is.kok, *ad);
    const auto yol = [&] { return dosya::birlestir(klasor, DOSYA); };
    try {
        // No regular fikir.json there means no idea, silently.
        const auto n = is.okuyucu.oku(ham, is.dosya_adi, yol, isci.tampon, json::DOLGU);
        if (n) coz(is, isci, g, *ad, klasor, std::string_view(isci.tampon.data(), *n));
    } catch (const DosyaHatasi& e) {
        g = Girdi{Girdi::Tur::Bozuk, yol(), e.mesaj()};
    } catch (const BicimHatasi& e) {
        g = Girdi{Girdi::Tur::Bozuk, yol(), e.mesaj()};
    }
}

void calis(Is& is, std::size_t no) noexcept
{
    Isci isci;
    if (is.satircilar && no < is.satircilar->size()) isci.satir = &(*is.satircilar)[no];
    const std::size_t n = is.adlar.size();
    for (;;) {
        if (is.vazgec && is.vazgec->load(std::memory_order_relaxed)) return;
        const std::size_t bas = is.sira.fetch_add(PARCA);
        if (bas >= n) return;
        for (std::size_t i = bas; i < std::min(bas + PARCA, n); ++i) {
            try {
                isle(is, isci, i);
            } catch (...) {
                is.girdiler[i].beklenmeyen = std::current_exception();
            }
        }
    }
}

// The scan behind every listing: the ideas `sorgu` matches (every idea without one), of
// these only `yalniz` when given, newest change first, and the unreadable idea files. It
// reads nothing but the notebook's folder, so it may run on any thread. Once `vazgec` is
// set the workers stop and what is given is only part of it.
Tarama tarama(const QString& kok, const metin::Sorgu* sorgu, const QString* yalniz, bool ozetli = false,
              const std::atomic<bool>* vazgec = nullptr, const SatirYapici* satir = nullptr)
{
    Tarama sonuc;
    if (!QFileInfo(kok).isDir()) return sonuc;
    const dosya::AltDosyaOkuyucu okuyucu(kok);
    const std::vector<Ad> adlar = okuyucu.adlar();
    std::vector<Girdi> girdiler(adlar.size());
    Is is{kok,    okuyucu, adlar,    dosya_adi(), sorgu && !sorgu->hepsi() ? sorgu : nullptr,
          yalniz, ozetli,  girdiler, vazgec};

    std::vector<std::thread> iplikler;
    const unsigned isciler = isci_sayisi(adlar.size());
    // Each thread's row maker, copied here so that no thread touches another's.
    std::vector<SatirYapici> satircilar;
    if (ozetli && satir && *satir) {
        satircilar.assign(isciler, *satir);
        is.satircilar = &satircilar;
    }
    for (unsigned k = 1; k < isciler; ++k) {
        try {
            iplikler.emplace_back(calis, std::ref(is), std::size_t{k});
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those there are do the work
        }
    }
    calis(is, 0);
    for (auto& t : iplikler) t.join();

    // In listing order, as one thread would have met them.
    struct Sira {
        std::uint64_t on;
        std::size_t i;
    };
    std::vector<Sira> alinan;
    for (std::size_t i = 0; i < girdiler.size(); ++i) {
        Girdi& g = girdiler[i];
        if (g.beklenmeyen) std::rethrow_exception(g.beklenmeyen);
        if (g.tur == Girdi::Tur::Bozuk) sonuc.bozuklar.append({g.yol, g.mesaj});
        if (g.tur != Girdi::Tur::Fikir) continue;
        ++sonuc.toplam;
        if (g.fikir) alinan.push_back({on_ek(g.degisme.metin()), i});
    }
    // Newest change first, ties by folder name descending: compared as UTF-8 bytes, which is
    // the order of the code points.
    const auto ad = [&](std::size_t i) -> std::string_view {
#ifdef Q_OS_WIN
        return girdiler[i].ad;
#else
        return adlar[i];
#endif
    };
    std::sort(alinan.begin(), alinan.end(), [&](const Sira& a, const Sira& b) {
        if (a.on != b.on) return a.on > b.on;
        const int d = girdiler[a.i].degisme.metin().compare(girdiler[b.i].degisme.metin());
        if (d != 0) return d > 0;
        return ad(a.i) > ad(b.i);
    });
    sonuc.fikirler.reserve(static_cast<qsizetype>(alinan.size()));
    if (ozetli) sonuc.ozetler.reserve(static_cast<qsizetype>(alinan.size()));
    if (is.satircilar) sonuc.satirlar.reserve(static_cast<qsizetype>(alinan.size()));
    for (const Sira& s : alinan) {
        Girdi& g = girdiler[s.i];
        if (ozetli) sonuc.ozetler.append(g.ozet ? std::move(*g.ozet) : ozet(*g.fikir));
        if (is.satircilar) sonuc.satirlar.append(std::move(g.satir));
        sonuc.fikirler.append(std::move(*g.fikir));
    }
    return sonuc;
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

QList<Fikir> Defter::fikirler()
{
    Tarama t = tarama(kok, nullptr, nullptr);
    bozuklar = std::move(t.bozuklar);
    return std::move(t.fikirler);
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
    std::vector<Girdi> girdiler(1);
    const Is is{kok, okuyucu, adlar, dosya_adi(), nullptr, &kimlik, false, girdiler};
    Isci isci;
    isle(is, isci, 0);
    Girdi& g = girdiler.front();
    if (g.tur == Girdi::Tur::Bozuk) bozuklar.append({g.yol, g.mesaj});
    return std::move(g.fikir);
}

QList<Fikir> Defter::ara(const QString& sorgu)
{
    const metin::Sorgu s(sorgu);
    Tarama t = tarama(kok, &s, nullptr);
    bozuklar = std::move(t.bozuklar);
    return std::move(t.fikirler);
}

Tarama Defter::tara(const QString& sorgu, const SatirYapici& satir)
{
    Tarama t = defter::tara(kok, sorgu, nullptr, satir);
    bozuklar = t.bozuklar;
    return t;
}

Tarama tara(const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec, const SatirYapici& satir)
{
    const metin::Sorgu s(sorgu);
    return tarama(kok, &s, nullptr, true, vazgec, &satir);
}

ArkaTarayici::ArkaTarayici(QString kok, SatirYapici satir, std::function<void()> hazir)
    : _kok(std::move(kok)), _satir(std::move(satir)), _hazir_haberi(std::move(hazir)), _ip([this] { _calis(); })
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

void ArkaTarayici::iste(std::uint64_t no, const QString& sorgu)
{
    {
        const std::lock_guard<std::mutex> kilit(_mutex);
        _istek = Istek{no, sorgu};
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
            s.tarama = defter::tara(_kok, is.sorgu, &_vazgec, _satir);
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
