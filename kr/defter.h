// The idea notebook: every idea is a folder of its own under one root, holding
// fikir.json, the sketch folder and sub-folders opened on demand. No database and no
// cache: every listing reads the folders again. Nothing here ever deletes a file, and
// the only file it replaces is an idea's own fikir.json. The merge of a save is in
// defter_birlestir.h, the scan on a thread of its own in defter_tarama.h.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include "kr/hatalar.h"
#include "kr/json.h"

namespace kr::kilit {
class Kilit;
}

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
    FikirVerisi(json::Deger d = json::Deger::object()) : _agac(std::move(d)) {}
    // The object of `bayt`, the bytes of an idea file the scan has read as an object, built on
    // first use. Bytes beyond the size up to the capacity must be readable (json::DOLGU).
    static FikirVerisi bayttan(QByteArray bayt);

    json::Deger& deger()
    {
        if (!_bayt.isNull()) kur();
        return _agac;
    }
    const json::Deger& deger() const
    {
        if (!_bayt.isNull()) kur();
        return _agac;
    }
    operator json::Deger&() { return deger(); }
    operator const json::Deger&() const { return deger(); }
    FikirVerisi& operator=(json::Deger d)
    {
        _agac = std::move(d);
        _bayt.clear();
        return *this;
    }
    // The members the record adds when the object lacks them (a built object: now).
    void varsayilanlari_ekle();
    // The object is built: its first use parses nothing.
    bool kurulu() const { return _bayt.isNull(); }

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

    mutable json::Deger _agac;
    mutable QByteArray _bayt;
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

// The notebook's lock file, in its root (never in an idea's folder, whose files sibling
// programs list): every writer of an idea file or a handover file holds it from its read to
// its replace, and the system drops it when the holder dies. A save that waits on the calling
// thread waits for another holder KILIT_BEKLEME at most (Defter::kilit_bekleme).
inline const QString KILIT_DOSYASI = QStringLiteral(".kiresta.kilit");
inline constexpr std::chrono::milliseconds KILIT_BEKLEME{1000};

// How a merging save found the idea's file.
struct Kayit {
    // False when no file was there or it held no JSON object: the record was then written
    // whole. A file that is there but cannot be read is never replaced: the save fails.
    bool birlesti = true;
    QString neden;  // why the file could not be merged over
    // What the file held when the save read it (none when it could not be read): what the
    // caller compares with to tell which of its edits met another writer's.
    std::optional<json::Deger> dosyadaki;
};

// A pasted picture's bytes above the pictures' limit (dosya::EN_BUYUK_RESIM, that of a sketch
// chosen from a file) are refused with DefterHatasi "Panodaki resim çok büyük (en çok 64 MB).".
void pano_resmi_denetle(const QByteArray& bayt);

// The last component of a path: after the last "/" (on Windows also "\\").
QString dosya_adi(const QString& yol);
// The extension by which the notebook judges an image file, lower-cased with the plain
// Unicode rule: the file name from its last dot on, leading dots not counting, so that a
// file named only ".png" has none.
QString resim_uzantisi(const QString& yol);
// True when that extension is one of RESIM_UZANTILARI: the one test of an image file
// name, shared by the notebook and the window.
bool resim_dosyasi_mi(const QString& yol);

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

// An idea as the window's scan lists it: its folder name and its summary, not the content of
// its file, which a listing of many ideas would only copy to drop (the one idea the window
// shows comes whole, as Tarama::secilen).
struct Listelenen {
    QString kimlik;
    FikirOzeti ozet;
    QString baslik() const { return ozet.baslik; }
};
inline const FikirOzeti& ozet(const Listelenen& l)
{
    return l.ozet;
}

// What one scan gives: the ideas of a search, and how many readable ideas the notebook holds.
// `Defter::tara` gives each idea's summary, in the ideas' order, read on the scan's threads
// (from the parse where every member it needs is of the plain kind, else from a tree of the
// file); given a row maker, also each idea's row text, made on the same threads. Of one idea
// only it gives the whole record: the one the caller will show, so that it reads no file.
struct Tarama {
    QList<Listelenen> fikirler;
    // Without a row maker, the ideas' summaries once more, for a caller that makes the rows.
    QList<FikirOzeti> ozetler;
    QList<QString> satirlar;  // empty without a row maker
    // The idea asked for by name when the search lists it, else the first idea listed; none
    // when the search lists none.
    std::optional<Fikir> secilen;
    qsizetype toplam = 0;
    // The idea files the scan could not read: (path, message).
    QList<QPair<QString, QString>> bozuklar;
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
    // How long a save that waits on the calling thread waits for another holder of the lock.
    std::chrono::milliseconds kilit_bekleme = KILIT_BEKLEME;

    QString hazirla();
    QList<Fikir> fikirler();
    // The idea of the folder named exactly `kimlik`, read from its own file alone (no listing):
    // what a scan would give for it. `bozuklar` then tells of that file only.
    std::optional<Fikir> getir(const QString& kimlik);
    QList<Fikir> ara(const QString& sorgu);
    // What `ara(sorgu)` lists, as summaries, and the number of readable ideas
    // (`fikirler().size()`) from one scan; given a row maker, the rows' texts too. The whole
    // record comes of the idea named `sec` when listed, else of the first one listed.
    Tarama tara(const QString& sorgu, const SatirYapici& satir = {}, const std::optional<QString>& sec = {});
    // Every writing call takes the notebook's lock, waiting kilit_bekleme at most, unless the
    // caller holds it already and gives it as `tutulan` (the lock file's own thread, whose
    // work runs under a lock it took).
    // A caller that holds the lock took it after the root was made (hazirla): else it would
    // have taken the stand-in of a lock file that could not be made yet.
    Fikir yeni(const QString& baslik, const QString& anlatim = {}, std::optional<QDate> tarih = {},
               const kilit::Kilit* tutulan = nullptr);
    // A new idea's title as it is stored: blanks narrowed; DefterHatasi "Fikre bir ad verin."
    // when nothing is left. Touches nothing on disk.
    static QString baslik_temizle(const QString& baslik);
    // Writes the record whole (under the notebook's lock): for a new idea and for callers that
    // hold the whole record.
    void kaydet(Fikir& fikir, const QString& zaman = {}, const kilit::Kilit* tutulan = nullptr) const;
    // Saves what changed from `okunan` to `fikir` over what the idea's file holds now (see
    // birlestir), under the notebook's lock from the read to the replace, and leaves the
    // merged record in `fikir`. DosyaHatasi when the lock is not had within kilit_bekleme, and
    // when the file is there but cannot be read (too big, refused, no regular file), which
    // then stays as it is.
    Kayit guncelle(Fikir& fikir, const json::Deger& okunan, const QString& zaman = {}) const;
    // The same with the notebook's lock already held by the caller (on kilit_yolu()).
    Kayit guncelle(Fikir& fikir, const json::Deger& okunan, const kilit::Kilit& tutulan,
                   const QString& zaman = {}) const;
    // The notebook's lock file (KILIT_DOSYASI in the root): held by every writer of an idea's
    // file and of its handover files.
    QString kilit_yolu() const;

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
                           Kayit* sonuc = nullptr, const kilit::Kilit* tutulan = nullptr) const;
    // Bytes above the pictures' limit are refused as pano_resmi_denetle does.
    json::Deger eskiz_ekle_veri(Fikir& fikir, const QByteArray& bayt, const QString& uzanti = QStringLiteral(".png"),
                                const QString& ad = QStringLiteral("pano"), const json::Deger* okunan = nullptr,
                                Kayit* sonuc = nullptr, const kilit::Kilit* tutulan = nullptr) const;

private:
    // Appends the record of a sketch file just made and saves the idea.
    json::Deger eskiz_kaydi_ekle(Fikir& fikir, const QString& goreli, const QString& ad, const json::Deger* okunan,
                                 Kayit* sonuc, const kilit::Kilit* tutulan) const;
    // guncelle under `tutulan`, else under a lock taken for it.
    Kayit _guncelle(Fikir& fikir, const json::Deger& okunan, const kilit::Kilit* tutulan) const;
};

}  // namespace kr::defter
