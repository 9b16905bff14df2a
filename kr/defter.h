// The idea notebook: every idea is a folder of its own under one root, holding
// fikir.json, the sketch folder and sub-folders opened on demand. No database and no
// cache: every listing reads the folders again. Nothing here ever deletes a file, and
// the only file it replaces is an idea's own fikir.json.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <optional>

#include "kr/hatalar.h"
#include "kr/json.h"

namespace kr::defter {

inline constexpr int BICIM = 1;
inline const QString DOSYA = QStringLiteral("fikir.json");
inline const QString ESKIZ_KLASORU = QStringLiteral("eskizler");
inline const QString BELGELER_KLASORU = QStringLiteral("belgeler");
inline const QString DEVIR_KLASORU = QStringLiteral("devir");
// A sub-folder name: one or more of a–z, 0–9, "_" and "-", matched against the whole name.
inline const QRegularExpression _ALT_KLASOR_ADI{QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_-]+"))};
inline const QStringList RESIM_UZANTILARI = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                             QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".webp"),
                                             QStringLiteral(".tif"), QStringLiteral(".tiff")};
inline constexpr int ASAMA_EN_AZ = 1;
inline constexpr int ASAMA_EN_COK = 7;
inline const QStringList _ALANLAR = {
    QStringLiteral("bicim"),    QStringLiteral("baslik"),    QStringLiteral("anlatim"), QStringLiteral("etiketler"),
    QStringLiteral("asama"),    QStringLiteral("ihtiyac"),   QStringLiteral("sayilar"), QStringLiteral("hazirlik"),
    QStringLiteral("eskizler"), QStringLiteral("olusturma"), QStringLiteral("degisme")};

class DefterHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("DefterHatasi"); }
};

// The current local time to the second, "2026-11-10T14:03:27".
QString _simdi();
// A number or a text as a positive finite number (decimal comma or point, thousands
// grouped by points; see ayiraclari_coz). DefterHatasi naming the argument otherwise.
double sayi_oku(const json::Deger& deger);
// The separators of a number written as Turkish users write it, spaces already removed:
// "," is the decimal mark; before it (or up to the end) "." groups thousands when the first
// group is 1–3 digits not starting with 0 and every later group has exactly three digits
// ("1.250" is 1250, "2.499,90" 2499.90); any other "." is a decimal mark ("12.5", "0.500").
// Returns the text with the grouping points dropped and "," made ".", or nothing for a
// grouping whose first group starts with 0 ("01.000": 1000 or 1, nobody can say). Whether
// what is left is a number (one decimal mark, digits) is the caller's check.
std::optional<QString> ayiraclari_coz(const QString& metin);

// The content of an idea's fikir.json as its record holds it: an ordered JSON object, which
// its users read and change through the conversions to json::Deger and the members below, as
// the object itself. A record that a scan made keeps the file's bytes instead and builds the
// object when it is first used, so a listing pays only for the records it reads; the object
// built is the one json::coz gives for those bytes, with the record's defaults. Building
// changes nothing one can see: a record is used by one thread at a time, like every record.
class FikirVerisi {
public:
    FikirVerisi(json::Deger d = json::Deger::object()) : agac_(std::move(d)) {}
    // The object of `bayt`, the bytes of an idea file the scan has read as an object, built on
    // first use. Bytes beyond the size up to the capacity must be readable (json::DOLGU).
    static FikirVerisi bayttan(QByteArray bayt);

    json::Deger& deger()
    {
        if (!bayt_.isNull()) kur();
        return agac_;
    }
    const json::Deger& deger() const
    {
        if (!bayt_.isNull()) kur();
        return agac_;
    }
    operator json::Deger&() { return deger(); }
    operator const json::Deger&() const { return deger(); }
    FikirVerisi& operator=(json::Deger d)
    {
        agac_ = std::move(d);
        bayt_.clear();
        return *this;
    }
    // The members the record adds when the object lacks them (a built object: now).
    void varsayilanlari_ekle();

    // The object's own members, so that `veri.find(...)`, `veri["..."]` and the others read
    // as they do on the object.
#define KR_ILET(ad)                               \
    template <typename... A>                      \
    decltype(auto) ad(A&&... a)                   \
    {                                             \
        return deger().ad(std::forward<A>(a)...); \
    }                                             \
    template <typename... A>                      \
    decltype(auto) ad(A&&... a) const             \
    {                                             \
        return deger().ad(std::forward<A>(a)...); \
    }
    KR_ILET(find)
    KR_ILET(contains)
    KR_ILET(count)
    KR_ILET(at)
    KR_ILET(value)
    KR_ILET(erase)
    KR_ILET(begin)
    KR_ILET(end)
    KR_ILET(cbegin)
    KR_ILET(cend)
    KR_ILET(size)
    KR_ILET(empty)
    KR_ILET(items)
    KR_ILET(type)
    KR_ILET(is_object)
    KR_ILET(is_null)
    KR_ILET(push_back)
    KR_ILET(emplace)
    KR_ILET(dump)
#undef KR_ILET
    template <typename K>
    decltype(auto) operator[](K&& k)
    {
        return deger()[std::forward<K>(k)];
    }
    template <typename K>
    decltype(auto) operator[](K&& k) const
    {
        return deger()[std::forward<K>(k)];
    }
    friend bool operator==(const FikirVerisi& a, const json::Deger& b)
    {
        return a.deger() == b;
    }
    friend bool operator==(const FikirVerisi& a, const FikirVerisi& b)
    {
        return a.deger() == b.deger();
    }

private:
    void kur() const;

    mutable json::Deger agac_;
    mutable QByteArray bayt_;
};

// One idea: its folder name, its folder and the whole content of its fikir.json.
class Fikir {
public:
    Fikir(QString kimlik, FikirVerisi veri, QString klasor);

    QString kimlik;
    QString klasor;
    FikirVerisi veri;

    QString baslik() const;
    void baslik_ayarla(const QString& baslik);
    QString anlatim() const;
    void anlatim_ayarla(const QString& anlatim);
    QStringList etiketler() const;
    // The stored stage as a whole number; BicimHatasi when it cannot be read as one.
    int asama() const;
    json::Deger ihtiyac() const;
    json::Deger sayilar() const;
    json::Deger hazirlik() const;
    json::Deger eskizler() const;
    QString olusturma() const;
    QString degisme() const;

    // A text is split at commas; a list keeps its elements whole.
    void etiketleri_ayarla(const QString& etiketler);
    void etiketleri_ayarla(const QStringList& etiketler);
    void asama_ayarla(long long no);
    void cevap_ayarla(const QString& soru, const QString& cevap);
    // `deger`: null (remove), a number or a text; `birim`: a unit key or none.
    void sayi_ayarla(const QString& soru, const json::Deger& deger, const std::optional<QString>& birim = {});
    void hazirlik_isaretle(const QString& kimlik, bool isaretli, std::optional<QDate> tarih = {});

    // The sketch file of a sketch record: the idea folder joined with its `dosya`. No path
    // for a record that points outside the sketch folder ("..", an absolute path): such a
    // file is never read, copied or opened. AnahtarHatasi for a record without `dosya`.
    std::optional<QString> eskiz_yolu(const json::Deger& kayit) const;
    // Title, note, tags and answer texts, for the notebook's search.
    QString aranan_metin() const;
};

// The object a save writes: the known members in their order, then every other member
// of the record (a sibling program's own) in its stored order, values untouched.
json::Deger dosya_nesnesi(const Fikir& fikir);

// An idea record merged from three: `dosyadaki`, what its file holds now, with what this
// program changed from `okunan` (the record as it read or last wrote it) to `benim` (the
// record as it holds it now). A member this program did not change keeps the file's value,
// so a sibling program's or another running copy's writes since the read stay; a changed one
// takes this program's value, also where the file changed it too (the user's edit is the
// newest). Objects merge member by member (each answer, each number and unit, each mark);
// the sketch list keeps the file's records and adds the ones this program added.
json::Deger birlestir(const json::Deger& okunan, const json::Deger& benim, const json::Deger& dosyadaki);

// The notebook's lock file, in its root (never in an idea's folder, whose files sibling
// programs list): every writer of an idea file holds it from its read to its replace, and the
// system drops it when the holder dies. Another holder is waited for KILIT_BEKLEME at most.
inline const QString KILIT_DOSYASI = QStringLiteral(".kiresta.kilit");
inline constexpr std::chrono::milliseconds KILIT_BEKLEME{1000};

// How a merging save found the idea's file.
struct Kayit {
    // False when the file was missing or unreadable: the record was then written whole.
    bool birlesti = true;
    QString neden;  // why the file could not be read
};

// The last component of a path: after the last "/" (on Windows also "\\").
QString dosya_adi(const QString& yol);
// The extension by which the notebook judges an image file, lower-cased with the plain
// Unicode rule: the file name from its last dot on, leading dots not counting, so that a
// file named only ".png" has none.
QString resim_uzantisi(const QString& yol);
// True when that extension is one of RESIM_UZANTILARI: the one test of an image file
// name, shared by the notebook and the window.
bool resim_dosyasi_mi(const QString& yol);

// The number of threads a scan reads and parses idea files on; 0 (the default) takes one per
// core, up to EN_COK_ISCI. For the benchmarks and the tests: the program keeps the default.
inline constexpr unsigned EN_COK_ISCI = 8;
void tarama_iscileri(unsigned sayi);
// Whether the scan parses with simdjson first (the default, where the build has it) or
// with the reference reader alone; for the benchmark that weighs the two on one build.
void tarama_hizli_okuyucu(bool acik);

// The scan at its plainest: one thread, the reference reader (json::coz), a tree for every
// idea, the sort comparing texts by code point; what Defter::fikirler gives and is proven
// against (the tests, the benchmark).
QList<Fikir> _referans_fikirler(const QString& kok, QList<QPair<QString, QString>>& bozuklar);

// The user's Documents folder (the Windows known folder, else "Documents" at home).
QString belgeler_klasoru();
// VQ_KIRESTA_DEFTER when set and not empty, else "VELMORA/Fikir Defteri" in Documents.
QString varsayilan_kok();

// What the notebook's list shows of an idea, as the record's members give it: the title, the
// stage (none when `Fikir::asama` cannot read it), the change time and the number of sketch
// records (a member that is no list: none).
struct FikirOzeti {
    QString baslik;
    std::optional<int> asama;
    QString degisme;
    qsizetype eskiz_sayisi = 0;
    bool operator==(const FikirOzeti&) const = default;
};
// The summary read from the record's object (which this builds).
FikirOzeti ozet(const Fikir& fikir);

// Makes the text of an idea's row in a list from its summary. A scan given one hands each of
// its threads a copy of its own, made before the threads start, and calls each copy on its
// thread alone: what it holds and uses must be of its own (reentrant classes such as QString
// are), with no shared object and no GUI class.
using SatirYapici = std::function<QString(const FikirOzeti&)>;

// What one scan gives: the ideas of a search, and how many readable ideas the notebook holds.
// `Defter::tara` also gives each idea's summary, in the ideas' order, read on the scan's
// threads (from the parse where every member it needs is of the plain kind, else from a tree
// of the file); given a row maker, also each idea's row text, made on the same threads.
struct Tarama {
    QList<Fikir> fikirler;
    QList<FikirOzeti> ozetler;
    QList<QString> satirlar;  // empty without a row maker
    qsizetype toplam = 0;
    // The idea files the scan could not read: (path, message).
    QList<QPair<QString, QString>> bozuklar;
};
// `Defter::tara` of the notebook rooted at `kok`, touching no notebook object: for a scan on a
// thread of its own. Once `vazgec` is set the scan stops early and its result is partial.
Tarama tara(const QString& kok, const QString& sorgu, const std::atomic<bool>* vazgec = nullptr,
            const SatirYapici& satir = {});

// Scans one notebook on a thread of its own, so that the GUI thread never waits for one: each
// request replaces the one not yet begun and stops a running one (its result would be
// dropped); the caller collects the newest request's result when it is there. Freed memory
// is given back on that thread too, when asked. Nothing on this thread or the scan's workers
// may use QRegularExpression or a thread_local with a destructor: in the MinGW build a thread
// that did crashes as it ends. Given a row maker, its scans give the rows' texts too.
class ArkaTarayici {
public:
    struct Sonuc {
        std::uint64_t no;
        Tarama tarama;
        std::exception_ptr hata;  // what the scan raised, for the caller to rethrow
    };

    explicit ArkaTarayici(QString kok, SatirYapici satir = {});
    ~ArkaTarayici();  // stops a running scan and waits for the thread
    ArkaTarayici(const ArkaTarayici&) = delete;
    ArkaTarayici& operator=(const ArkaTarayici&) = delete;

    // A scan of `sorgu` numbered `no`; numbers grow with each request.
    void iste(std::uint64_t no, const QString& sorgu);
    // The newest request's result once it is done; none before, and none for an older one.
    std::optional<Sonuc> al();
    // Drops the waiting request and the result not yet collected, and stops the running scan
    // without a result: the caller has scanned for itself.
    void vazgec();
    // True while a request waits, runs, or its result waits to be collected.
    bool mesgul() const;
    // Gives the memory that scans freed back to the system, once no scan runs.
    void bellegi_birak();
    // Destroys `tarama` on the scan's thread, between scans: freeing a large result's records
    // would hold the GUI thread for milliseconds.
    void cope_at(Tarama tarama);

private:
    struct Istek {
        std::uint64_t no;
        QString sorgu;
    };
    void calis_() noexcept;

    const QString kok_;
    const SatirYapici satir_;
    mutable std::mutex mutex_;
    std::condition_variable uyandir_;
    std::optional<Istek> istek_;
    std::optional<Sonuc> hazir_;
    std::vector<Tarama> cop_;  // results to destroy here
    std::uint64_t son_ = 0;
    std::atomic<bool> vazgec_{false};
    bool calisiyor_ = false;
    bool birak_ = false;
    bool dur_ = false;
    std::thread ip_;  // last: it starts once everything above is there
};

// Scans spread the reading and parsing of idea files over several threads and gather the
// results in the order the folder is listed, so that every result (the ideas, their order,
// `bozuklar`) is that of a scan on one thread. The call returns when the scan is done.
class Defter {
public:
    // Rooted at `kok`; none or empty: the default place, worked out now. Creates nothing.
    explicit Defter(const std::optional<QString>& kok = std::nullopt);

    QString kok;
    // The idea files the latest scan could not read: (path, message).
    QList<QPair<QString, QString>> bozuklar;

    QString hazirla();
    QList<Fikir> fikirler();
    // The idea of the folder named exactly `kimlik`, read from its own file alone (no listing):
    // what a scan would give for it. `bozuklar` then tells of that file only.
    std::optional<Fikir> getir(const QString& kimlik);
    QList<Fikir> ara(const QString& sorgu);
    // `ara(sorgu)`, the ideas' summaries and the number of readable ideas (`fikirler().size()`)
    // from one scan; given a row maker, the rows' texts too.
    Tarama tara(const QString& sorgu, const SatirYapici& satir = {});
    Fikir yeni(const QString& baslik, const QString& anlatim = {}, std::optional<QDate> tarih = {});
    // Writes the record whole (under the notebook's lock): for a new idea and for callers that
    // hold the whole record.
    void kaydet(Fikir& fikir, const QString& zaman = {}) const;
    // Saves what changed from `okunan` to `fikir` over what the idea's file holds now (see
    // birlestir), under the notebook's lock from the read to the replace, and leaves the
    // merged record in `fikir`. DosyaHatasi when the lock is not had within KILIT_BEKLEME.
    Kayit guncelle(Fikir& fikir, const json::Deger& okunan, const QString& zaman = {}) const;

    QString alt_klasor(const Fikir& fikir, const QString& ad, bool olustur = false) const;
    std::optional<qint64> dosya_sayisi(const Fikir& fikir, const QString& ad) const;
    QString _eskiz_adi(const Fikir& fikir, const QString& uzanti) const;
    // A sketch copied or written into the idea, its record added by a merging save: with
    // `okunan` (the record as its caller read it) the caller's other changes go with it and
    // `fikir` holds the merged record after; without, only the sketch is saved and `fikir`
    // is the caller's record with the sketch added. How the save found the idea's file goes
    // to `sonuc` when given. A save that fails leaves the sketch's record in `fikir` (and
    // its file in the folder), so that the caller's next save of `fikir` writes it.
    json::Deger eskiz_ekle(Fikir& fikir, const QString& kaynak, const json::Deger* okunan = nullptr,
                           Kayit* sonuc = nullptr) const;
    json::Deger eskiz_ekle_veri(Fikir& fikir, const QByteArray& bayt, const QString& uzanti = QStringLiteral(".png"),
                                const QString& ad = QStringLiteral("pano"), const json::Deger* okunan = nullptr,
                                Kayit* sonuc = nullptr) const;

private:
    // Appends the record of a sketch file just made and saves the idea.
    json::Deger eskiz_kaydi_ekle(Fikir& fikir, const QString& goreli, const QString& ad, const json::Deger* okunan,
                                 Kayit* sonuc) const;
    QString kilit_yolu() const;
};

}  // namespace kr::defter
