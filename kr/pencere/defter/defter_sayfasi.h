// The notebook page: the first screen for a new idea, and the searchable list of ideas
// beside the idea card. The list follows the notebook on disk: every refresh scans it
// again, and the idea chosen is read afresh only after the card has saved what it holds.
// Scans and reads run off the GUI thread; the card shows what they bring when it comes.
#pragma once

#include <QStackedWidget>
#include <QString>

#include <QHash>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kr/defter.h"
#include "kr/defter_tarama.h"
#include "kr/kurulu.h"
#include "kr/pencere/defter/satir_havuzu.h"
#include "kr/pencere/kayit/isler.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

// How long the list is left alone before the memory its refreshes freed goes back to the
// system: giving it back walks the whole heap, too slow to run between two keys.
inline constexpr int BELLEK_BEKLEMESI_MS = 1500;
// How often the GUI thread looks whether the search's scan is done, besides the word the scan
// sends when it is: well under a keystroke.
inline constexpr int SONUC_YOKLAMA_MS = 4;

class FikirKarti;
class FikirListesi;
class IlkEkran;

// The two-line text of an idea's row, from its summary and the guidance data's stage titles.
// A copy holds all it reads, so that the scan's threads each make rows with their own.
class SatirYazici {
public:
    explicit SatirYazici(const yonlendirme::Yonlendirme& yon);
    QString operator()(const defter::FikirOzeti& ozet) const;

private:
    // Stage number to its Turkish title, as the guidance data's look-up gives it.
    std::map<long long, QString> _adlar;
    QString _bilinmeyen, _ayrac, _orta, _eskiz;
};
// The row maker the page hands its scans (the start-up's too).
defter::SatirYapici satir_yapici(const SatirYazici& yazici);

// What a row's read brings back, made on the worker that runs it: the idea `kimlik` of the
// notebook at `kok` with its object built there, so that the card's first look parses nothing
// on the GUI thread (none when the idea is gone), and the files found broken on the way.
struct SatirOkumasi {
    std::optional<defter::Fikir> fikir;
    QList<QPair<QString, QString>> bozuklar;
};
SatirOkumasi satiri_oku(const QString& kok, const QString& kimlik);

class DefterSayfasi : public QStackedWidget {
    Q_OBJECT
public:
    // Builds both views and chooses the first: the list when the notebook holds a readable
    // idea, else the first screen. Errors of the notebook and the guidance data are not caught.
    // `ilk_tarama`, when given, is the latest scan of `df` without a search text (the start-up's,
    // whose count went to the log): the page starts from it instead of scanning again.
    // `tarayan`, when given, runs the scans of the background scanner (the tests hold them).
    DefterSayfasi(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon, kurulu::Bulucu bulucu = {},
                  kurulu::Acici acici = {}, QWidget* ust = nullptr,
                  std::optional<defter::Tarama> ilk_tarama = std::nullopt, defter::Tarayan tarayan = {});
    ~DefterSayfasi() override;

    std::shared_ptr<defter::Defter> df;
    const yonlendirme::Yonlendirme* yon = nullptr;
    IlkEkran* ilk = nullptr;
    QWidget* gorunum = nullptr;
    QLabel* yer = nullptr;
    QLineEdit* arama = nullptr;
    // One row per idea, its folder name under Qt::UserRole; object name "fikirler".
    QListWidget* liste = nullptr;
    QLabel* sayi = nullptr;
    QPushButton* yeni_dugme = nullptr;
    // The idea card, there from construction on, whether or not an idea is shown.
    FikirKarti* kart = nullptr;
    // Where a row's idea is read for the card: a job of the saves' runner, without the lock.
    // Tests hand in their own.
    Yurutucu* yurutucu = &varsayilan_yurutucu();

    void baslangic();
    // The card saves what it holds (a page switch). With `kapanis` (the program's end) edits
    // that cannot be written are asked about first: false when the user keeps them.
    bool kaydet(bool kapanis = false);
    // A save of the card or of the first screen is on its way and about to land or to find
    // the lock held (kayit_durumu_degisti tells when that changes): the program's end waits.
    bool kapanis_bekler() const;
    // The window's end: false while pictures pasted on the card are still added (the card in
    // view says so), and `sonra` is called once they have landed.
    bool kapanabilir(std::function<void()> sonra);
    // "+ Yeni fikir": the card saves, then the first screen opens with "Vazgeç".
    void yeni_fikir();
    // Rebuilds the list from a fresh scan filtered by the search text and makes the row of
    // `sec` current (none: the current row's idea; else the first row), showing its idea.
    void tazele(const std::optional<QString>& sec = std::nullopt);
    // True while the search box's newest text is being scanned or its list filled.
    bool aramada() const;
    // Processes events until the newest search result is shown, its row's idea on the card
    // (the smoke test, the tests).
    void aramayi_bekle();
    // The idea of the row chosen while it is read for the card (which still shows the one
    // before); `okumayi_bekle` processes events until it is shown (the tests).
    const std::optional<QString>& okunan() const { return _okunan; }
    bool okunuyor() const { return _okunan.has_value(); }
    void okumayi_bekle();
    // Processes events until the list's first layout has measured every row and laid them out
    // (the tests that read heights, the benchmarks): a long list is painted first with only
    // the rows about the view measured. Returns at once while the list is not on screen.
    void dizilimi_bekle();
    // A search's refill, and the list's first layout, give the event loop its turn once a slice
    // has run `ns` nanoseconds, looking at the clock every `aralik` rows (0.25 ms and 64 unless
    // the tests set them): a key typed meanwhile waits no longer than that for its glyph.
    void dilimi_ayarla(std::int64_t ns, int aralik);
    // The two-line text of an idea's row, from the idea or from its summary; public for the
    // tests.
    QString _satir_metni(const defter::Fikir& fikir) const;
    QString _satir_metni(const defter::FikirOzeti& ozet) const;

protected:
    bool eventFilter(QObject* nesne, QEvent* olay) override;
    bool event(QEvent* olay) override;

private:
    // A press on the list that the card turned down (it kept edits it could not write): the
    // moves and the release of the same click are dropped too.
    bool _basma_yutuldu = false;
    // The first screen saved the new idea `fikir`, or was left with "Vazgeç".
    void _yeni_kaydedildi(const defter::Fikir& fikir);
    void _vazgecildi();
    // Shows the row's idea on the card: the card saves first, then the idea is read again.
    void _secildi(QListWidgetItem* oge);
    // The card saved the idea `kimlik`: its row is rewritten in place (the current row, or the
    // row of the idea the card was leaving when it saved it).
    void _kart_degisti(const QString& kimlik);
    // Makes the row of `kimlik` current without showing it again (none when not listed).
    void _satiri_sec(const QString& kimlik);
    // Reads the idea `kimlik` on a worker and shows it on the card when it comes, unless
    // another row was chosen meanwhile; the card meanwhile keeps the idea it shows and takes
    // no input.
    void _oku(const QString& kimlik);
    // Drops the read on its way (a record in hand is shown instead); the card takes input again.
    void _okumayi_birak();
    // The card shows, or is about to show (its read on the way), the idea `kimlik`.
    bool _gosteriliyor(const QString& kimlik) const;
    // The read on its way: the idea, the job's number (only the newest one's record is shown)
    // and its ticket, which gives up a read not yet begun.
    std::optional<QString> _okunan;
    std::uint64_t _okuma_no = 0;
    std::shared_ptr<kilit::Bilet> _okuma_bileti;
    Teslimat _teslim{this};
    // A row clicked or moved to while a refill holds the list: its idea goes on the card at
    // once (the card saving first), and the refill ends on its row. False when the card kept
    // its idea (edits it could not write, which the user keeps).
    bool _dolarken_sec(const QString& kimlik);
    // Chooses the start page by the scan `tarama` of the empty search text.
    void _basla(defter::Tarama tarama);
    // The list, counter and card from the scan `tarama` of the search text, `sec` as in tazele:
    // at once, or with `parcali` a slice at a time between events.
    void _doldur(defter::Tarama tarama, const std::optional<QString>& sec, bool parcali = false);
    std::optional<SatirYazici> _satirci;
    // Every idea's row made so far, by `kimlik`: a refill takes the row of each idea it lists
    // from here, rewritten only when its text changed; rows the search hides wait here for the
    // next key. Those out of the list are the page's to delete.
    SatirHavuzu _havuz;
    std::uint64_t _dolum_no = 0;  // the refills so far: a row marked with the newest is listed
    // A search's refill done a slice at a time between events, so that a key typed meanwhile
    // shows at once: the rows in their new order, how far the list is brought, and what to
    // select and count at the end.
    struct Dolum {
        defter::Tarama tarama;  // until its rows are made
        std::uint64_t no = 0;   // the mark of the rows it lists (their places with them)
        std::vector<SatirOgesi*> satirlar;
        std::optional<QString> sec;
        bool hepsi_listeli = false;  // a scan without a search text: every idea is listed
        qsizetype secilen = -1;
        std::optional<defter::Fikir> secilen_fikir;
        QString sayac;
        std::vector<qsizetype> sira;  // the rows' places in the new order, as they stand
        bool sirali = true;           // ... and whether they are in order so far
        int adim = 0;                 // 0: rows made, 1: rows out, 2: rows moved, 3: rows in, 4: done
        qsizetype yer = 0;            // the next row of the step
        bool secim_degisti = false;   // `sec` is a row clicked or moved to meanwhile
    };
    std::optional<Dolum> _dolum;
    // The refill's next slice is asked for by a posted event, which first has the window
    // painted when it waits for that: a key typed during a slice is painted before the next
    // one runs. Only the newest one asked for runs.
    std::uint64_t _dilim_no = 0;
    void _dilim_iste();
    FikirListesi* _liste = nullptr;  // `liste`, held unlaid while a refill runs
    std::int64_t _dilim_ns = 250'000;
    int _dilim_araligi = 64;
    // The refill's next slice; with `hepsi` the whole rest at once.
    void _dolumu_surdur(bool hepsi);
    // Drops a refill under way (its scan destroyed on the scan's thread), the list let go.
    void _dolumu_birak();
    // While a refresh selects its row: that row's idea as the refresh just read it, which
    // `_secildi` shows instead of reading the notebook a second time. Dropped as soon as the
    // card writes that idea.
    std::optional<defter::Fikir> _taze;
    // Started by every refill; when it runs out the freed memory is given back.
    QTimer* _bellek = nullptr;
    // The search box's scans, off the GUI thread, and the timer that collects their results.
    // Every request, every refresh and every save of the card takes the next number: only the
    // result of the newest one is shown.
    std::unique_ptr<defter::ArkaTarayici> _tarayici;
    QTimer* _sonuc_saati = nullptr;
    std::uint64_t _istek = 0;
    // The row the newest search keeps chosen when its idea is among the results.
    std::optional<QString> _secilecek;
    // True while the page empties the search box for a refresh of its own, which scans the
    // empty text: the box's change then starts no search.
    bool _arama_temizleniyor = false;
    // Asks for a scan of the search text (the card saved first); `sec` as in tazele.
    void _aramaya_basla(const std::optional<QString>& sec = std::nullopt);
    // Drops the search on its way, whose text the caller scans for itself.
    void _aramayi_birak();
    // Shows the newest search result when it is there.
    void _sonucu_al();
};

}  // namespace kr::pencere
