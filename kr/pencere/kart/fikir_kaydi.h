// An idea's save, without widgets: the changes the card hands over, the merge's base, the
// wait for the notebook's lock, the outcome, and the look at the idea's file for other
// writers' saves. Every read, merge and replace runs on the lock file's threads
// (kilit::gonder); the GUI thread only hands changes over and takes the merged record back,
// moved, never copied or compared whole.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kilit.h"
#include "kr/pencere/kart/kart_durumu.h"

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

// Why a save waits, as the status lines and the leave questions say it.
inline const QString BEKLEME_NEDENI = QStringLiteral("fikir defterine başka bir program yazıyor");

// Where a save's work runs: under a lock file's lock, on a thread of its own. Tests hand in
// one whose lock arrives when they say.
class Yurutucu {
public:
    virtual ~Yurutucu() = default;
    virtual void gonder(const QString& kilit_yolu, kilit::Is is) = 0;
};
// kilit::gonder's.
Yurutucu& varsayilan_yurutucu();

// Hands what a worker made to an object's thread, through its event loop; once the object's
// end has begun (`kapat`, called from its destructor), nothing reaches it any more.
class Teslimat {
public:
    explicit Teslimat(QObject* hedef);
    void kapat();
    // Runs `f` on the object's thread, unless the object is gone by then.
    void operator()(std::function<void()> f) const;

private:
    struct Ic {
        std::mutex m;
        QObject* hedef = nullptr;
    };
    std::shared_ptr<Ic> _ic;
};

// Why a save failed: an error kind of its own for each cause the card tells apart, never a
// message's text.
struct KayitHatasi {
    enum class Tur { Dosya, Defter, Kilit, Diger };
    Tur tur = Tur::Diger;
    QString mesaj;
};
// The kind of a caught error: a file's, the notebook's, the lock's (its file cannot be used,
// the system's lock call failed, a wait that gave up), or another.
KayitHatasi kayit_hatasi(const std::exception& e);

// One sketch of a job that adds them: the file it came from ("" for a pasted picture), and
// why it was not added; `kaydi_kaldi` when its file is in the folder and only its record
// waits to be written (a failed save the next one writes).
struct EskizSonucu {
    QString kaynak;  // the file added; empty for a pasted picture
    std::optional<KayitHatasi> hata;
    bool kaydi_kaldi = false;
};

// What a product's handover file came to.
struct DevirSonucu {
    std::optional<QString> yol;  // the file, written now or holding the same already
    bool yazildi = false;        // written now
    // The existing file cannot be read: its message. `zorla` replaces it.
    std::optional<QString> bozuk;
    std::optional<KayitHatasi> hata;  // why it was not written (logged already)
};

class FikirKaydi : public QObject {
    Q_OBJECT
public:
    // Saved: nothing waits. Yaziliyor: handed over, its turn comes. KilitBekleniyor: another
    // program holds the notebook's lock. Basarisiz: the last save failed; its changes wait
    // for the next one (hata() says why).
    enum class Durum { Kaydedildi, Yaziliyor, KilitBekleniyor, Basarisiz };

    // What a save that landed brought.
    struct Sonuc {
        QStringList cakisanlar;  // fields another writer changed too: this save's value kept
        QString uyari;           // the refused number's message handed with it
        bool listele = true;     // the checklist counts the folders again
    };

    // The save of `fikir` (its folder name and folder, and its record as the base of the
    // merges, copied once here) through a copy of `df`. `yon`, when given, is the guidance
    // data a save refreshes the idea's existing handover files with, under its lock.
    FikirKaydi(const defter::Defter& df, const defter::Fikir& fikir, Yurutucu& yurutucu,
               const yonlendirme::Yonlendirme* yon = nullptr, QObject* ust = nullptr);
    // The jobs handed over still run and write what they carry; their outcome reaches no one.
    ~FikirKaydi() override;

    // The record results are laid into (the card's `fikir`; the one kept while the card shows
    // another idea). Each record that comes back is moved into it, with the changes handed
    // over after the job that made it laid over it again.
    void kayda_bagla(defter::Fikir* kayit) { _kayit = kayit; }
    // The change time a save stamps; empty: now. Tests fix it.
    std::function<QString()> zaman;

    const QString& kimlik() const noexcept { return _kimlik; }
    Durum durum() const;
    // Why the last save failed (Basarisiz, and Yaziliyor while it is tried again), else none.
    const std::optional<KayitHatasi>& hata() const noexcept { return _hata; }
    // Nothing handed over waits, runs or failed.
    bool bos() const { return _yolda.empty() && !_bakiliyor && !_kalan; }

    // Saves the changes handed over (already in the card's record) over what the idea's file
    // holds then, with a failed save's changes; saves handed over while one waits are written
    // together by the first job that runs. A request `zorla` writes even when nothing changed.
    void kaydet(KayitIstegi istek);
    // Copies the image files into the idea's sketch folder and records them, one save each;
    // or, for pasted bytes, writes them as a new PNG sketch named "pano"; then refreshes the
    // idea's existing handover files. `eskizler_geldi` tells each sketch's outcome.
    void eskiz_ekle(const QStringList& yollar);
    void eskiz_yapistir(const QByteArray& bayt);
    // Writes the product's handover file from the record as saved, once the saves handed over
    // before have landed (refused when one of them failed); an existing file that cannot be
    // read is replaced only with `zorla`. `devir_geldi` tells the outcome.
    void devir_yaz(const QString& urun, bool zorla = false);
    // Looks at the idea's file: another writer's replace since the last look or save is read,
    // and what the card has not changed takes its values (`dosyadan_geldi`). A look already
    // under way answers for this one too.
    void yokla();
    // Looks every `ms` milliseconds (0: no more), as long as the object lives.
    void izle(int ms);
    // Gives up what waits: jobs not begun never begin, changes not written are dropped, and
    // the state is Kaydedildi. False when a job had begun already: it writes what it carries,
    // and its outcome comes no more. The object takes no work after it (the card makes a new
    // one for the idea).
    bool birak();

signals:
    // durum() changed.
    void durum_degisti();
    // A save landed; the record holds its merged result.
    void kaydedildi(const FikirKaydi::Sonuc& sonuc);
    // A save failed: its changes stay in the record, and wait for the next save.
    void kaydedilemedi(const KayitHatasi& hata, const QString& uyari);
    // Sketches were added (or failed); the record holds what was saved.
    void eskizler_geldi(const std::vector<EskizSonucu>& sonuclar);
    // The handover file: its path, or why it was not written; none of them when a save
    // before it failed (hata() says why).
    void devir_geldi(const QString& urun, const DevirSonucu& sonuc);
    // Another writer's save came into the record.
    void dosyadan_geldi();
    // Nothing waits or runs any more (bos()).
    void bosaldi();

public:
    // The worker's side, shared by the jobs of one save on the lock file's threads.
    struct Isci;

private:
    struct Yolda {
        std::uint64_t no = 0;
        std::vector<Degisiklik> degisiklikler;
    };
    void _gonder(kilit::Is is, std::vector<Degisiklik> degisiklikler);
    // A job's record came back: laid into the record, the changes handed over since laid over it.
    void _kaydi_al(json::Deger kayit, std::uint64_t dahil);
    void _bitti(std::uint64_t no, bool kalan);
    void _eskiz_isi(const QStringList& yollar, std::optional<QByteArray> bayt);
    void _eskizler_bitti(std::uint64_t no, const std::vector<EskizSonucu>& sonuclar, bool kalan,
                         std::optional<json::Deger> kayit, std::uint64_t dahil);
    void _bitti_bak(std::uint64_t no, bool kalan);
    // A job failed: the error kept, the job ended with what it was handed still to write.
    void _kaydedilemedi(std::uint64_t no, const KayitHatasi& hata, const QString& uyari);
    void _devir_bitti(std::uint64_t no, const QString& urun, const DevirSonucu& sonuc);
    void _bekliyor(std::uint64_t no);
    void _durum_bak(Durum once);

    QString _kimlik;
    defter::Defter _df;
    Yurutucu& _yurutucu;
    const yonlendirme::Yonlendirme* _yon = nullptr;
    std::shared_ptr<Isci> _isci;
    std::shared_ptr<kilit::Bilet> _bilet;
    Teslimat _teslim;
    defter::Fikir* _kayit = nullptr;
    std::uint64_t _son_no = 0;               // the jobs handed over so far
    std::uint64_t _uygulanan = 0;            // the newest job whose record was laid into the record
    std::deque<Yolda> _yolda;                // jobs handed over whose outcome has not come
    std::optional<std::uint64_t> _bekleyen;  // the job that waits for another program's lock
    bool _bakiliyor = false;                 // a look is under way
    bool _kalan = false;                     // a failed save's changes wait
    bool _birakildi = false;                 // given up: takes no more work
    std::optional<KayitHatasi> _hata;
    QTimer* _saat = nullptr;
};

// A pasted picture for the idea `kimlik`, which the card has left: written and recorded
// through the notebook alone (only the sketch's record is merged into the idea's file), on
// the lock file's thread. `bitti` is called through `teslim`: with the error, or none.
void ayrilmis_fikre_yapistir(Yurutucu& yurutucu, const defter::Defter& df, const QString& kimlik,
                             const QByteArray& bayt, const Teslimat& teslim,
                             std::function<void(const std::optional<KayitHatasi>& hata)> bitti);

}  // namespace kr::pencere
