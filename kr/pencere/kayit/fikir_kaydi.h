// An idea's save, without widgets: the changes the card hands over, the merge's base, the
// wait for the notebook's lock, the outcome, and the look at the idea's file for other
// writers' saves. Every read, merge and replace is a job of the runner (isler.h) on the lock
// file's threads; the GUI thread only hands changes over and takes the merged record back,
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
#include "kr/pencere/kayit/isler.h"
#include "kr/pencere/kayit/kart_durumu.h"

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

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

    // The change time a save stamps; empty: now. Tests fix it.
    std::function<QString()> zaman;

    const QString& kimlik() const noexcept { return _kimlik; }
    Durum durum() const;
    // Why the last save failed (Basarisiz, and Yaziliyor while it is tried again), else none.
    const std::optional<KayitHatasi>& hata() const noexcept { return _hata; }
    // Nothing handed over waits, runs or failed (a look aside: it writes nothing).
    bool bos() const { return _yolda.empty() && !_kalan; }
    // A look at the file is under way.
    bool bakiyor() const;

    // Saves the changes handed over (already in the card's record) over what the idea's file
    // holds then, with a failed save's changes; saves handed over while one waits are written
    // together by the first job that runs. A request `zorla` writes even when nothing changed.
    void kaydet(KayitIstegi istek);
    // Copies the image files into the idea's sketch folder and records them, one save each;
    // or, for pasted bytes, writes them as a new PNG sketch named "pano"; then refreshes the
    // idea's existing handover files. `eskizler_geldi` tells each sketch's outcome.
    void eskiz_ekle(const QStringList& yollar);
    void eskiz_yapistir(const QByteArray& bayt);
    // Writes the product's handover file from the record the card holds (the saves handed
    // over before it included, written or not), once those saves have run; an existing file
    // that cannot be read is replaced only with `zorla`. `devir_geldi` tells the outcome.
    void devir_yaz(const QString& urun, bool zorla = false);
    // Looks at the idea's file: another writer's replace since the last look or save is read,
    // and what the card has not changed takes its values (`dosyadan_geldi`). A look already
    // under way answers for this one too; one that finds nothing new says nothing.
    void yokla();
    // Looks every `ms` milliseconds (0: no more), as long as the object lives.
    void izle(int ms);
    // Gives up what waits: jobs not begun never begin, changes not written are dropped, and
    // the state is Kaydedildi. False when a job had begun already: it writes what it carries,
    // and its outcome comes no more. The object takes no work after it (the card makes a new
    // one for the idea).
    bool birak();

    // Moves the record that came back (`kayit_geldi`) into `kayit`, the owner's record of the
    // idea, with the changes handed over since its job laid over it again; the record it
    // replaces is let go on a worker. Nothing when none waits.
    void kaydi_al(json::Deger& kayit);

signals:
    // A record came back (a save, sketches, another writer's save): its owner takes it with
    // kaydi_al, before the signal that tells what it brought.
    void kayit_geldi();
    // durum() changed.
    void durum_degisti();
    // A save landed; the record it brought has been handed back.
    void kaydedildi(const FikirKaydi::Sonuc& sonuc);
    // A save failed: its changes stay in the record, and wait for the next save.
    void kaydedilemedi(const KayitHatasi& hata, const QString& uyari);
    // Sketches were added (or failed); the record handed back holds what was saved.
    void eskizler_geldi(const std::vector<EskizSonucu>& sonuclar);
    // The handover file: its path, or why it was not written.
    void devir_geldi(const QString& urun, const DevirSonucu& sonuc);
    // Another writer's save came into the record handed back.
    void dosyadan_geldi();
    // Nothing waits or runs any more (bos()).
    void bosaldi();

public:
    // The worker's side, shared by the jobs of one save on the lock file's threads.
    struct Isci;

private:
    // Hands a job over; its number joins those on their way.
    template <typename S>
    void _gonder(Is<S> is, Yanit<S> yanit);
    // A job's record came back: kept for the owner, unless a newer one was laid already.
    void _kayit_geldi(json::Deger kayit, std::uint64_t dahil);
    // A job ended; `kalan`: changes taken by a job wait unwritten (a failed save's).
    void _bitti(std::uint64_t no, bool kalan);
    void _eskiz_isi(const QStringList& yollar, std::optional<QByteArray> bayt);
    void _kaydedilemedi(std::uint64_t no, const KayitHatasi& hata, const QString& uyari);
    void _bekliyor(std::uint64_t no);
    void _durum_bak(Durum once);

    QString _kimlik;
    defter::Defter _df;
    Yurutucu& _yurutucu;
    std::shared_ptr<Isci> _isci;
    std::shared_ptr<kilit::Bilet> _bilet;
    Teslimat _teslim;
    std::vector<std::uint64_t> _yolda;                            // jobs handed over whose outcome has not come
    std::optional<std::uint64_t> _bekleyen;                       // the job that waits for another program's lock
    std::uint64_t _uygulanan = 0;                                 // the newest request in a record handed back
    std::optional<std::pair<json::Deger, std::uint64_t>> _gelen;  // a record come back, not taken
    bool _kalan = false;                                          // a failed save's changes wait
    bool _birakildi = false;                                      // given up: takes no more work
    std::optional<KayitHatasi> _hata;
    QTimer* _saat = nullptr;
};

// An idea whose edits leaving would drop: its title, the reason the status line gives, whether
// its save only waits for another program's lock (else it failed), and whether it is the idea
// on show.
struct Kayip {
    QString ad;
    QString neden;
    bool bekliyor = false;
    bool gosterilen = false;
};
// The question before the edits of `kayiplar` (and, with `adres_bekliyor`, the management
// address still waiting to be stored) are dropped: every idea named, those that failed apart
// from those that only wait, each reason once; it ends with the question of the close
// (`kapanis`) or of going on.
QString birakma_sorusu(const std::vector<Kayip>& kayiplar, bool adres_bekliyor, bool kapanis);

// A pasted picture for the idea `kimlik`, which the card has left: written and recorded
// through the notebook alone (only the sketch's record is merged into the idea's file), as a
// job of its own. `bitti` is called through `teslim`: with the error, or none.
void ayrilmis_fikre_yapistir(Yurutucu& yurutucu, const defter::Defter& df, const QString& kimlik,
                             const QByteArray& bayt, const Teslimat& teslim,
                             std::function<void(const std::optional<KayitHatasi>& hata)> bitti);

// The first screen's new idea: made with its title and note, then the pending sketches copied
// in, as one job under the notebook's lock (its root made first). `pano`, the folder of the
// pasted pictures, is held until the sketches are copied. The notebook's own refusal is the
// user's to read, not the log's.
struct YeniFikir {
    defter::Fikir fikir;
};
Is<YeniFikir> yeni_fikir_isi(const defter::Defter& df, const QString& baslik, const QString& not_,
                             const QStringList& eskizler, std::shared_ptr<void> pano);

// The settings' write of `anahtar` as a job under the settings' lock: `ayarlar::al` gives the
// value from now until the job has ended, whatever its end.
struct AyarYazildi {};
Is<AyarYazildi> ayar_isi(const QString& anahtar, const json::Deger& deger);

}  // namespace kr::pencere
