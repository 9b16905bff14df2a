// The idea card: the editor of the idea on show, with its answers, stage view, preparation
// checklist (HazirlikListesi) and sketches; the product actions its checklist's links ask for
// are UrunEylemleri's. It saves through the idea's save (FikirKaydi) with autosave: the card
// hands over what changed and shows what comes back, and never waits for the disk.
// Showing an idea only fills widgets built once from the guidance data, and never throws
// midway: what the card cannot show (an unknown stage, a sketch record without a file, a
// stored number that is no number) shows as unknown or is left out, and stays in the file.
#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kurulu.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/bilesen/durum_satiri.h"
#include "kr/pencere/kayit/fikir_kaydi.h"
#include "kr/pencere/kart/hazirlik_listesi.h"
#include "kr/pencere/kayit/kart_durumu.h"
#include "kr/pencere/kayit/kart_verisi.h"
#include "kr/pencere/kayit/sirali_harita.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

class EskizListesi;
class PngKodlamalari;
class UrunEylemleri;

// The number box and the unit box beside the answer of a question that defines a number.
struct SayiKutusu {
    QLineEdit* sayi = nullptr;
    QComboBox* birim = nullptr;  // item 0 "birim" carries no data; the others a unit key
};

// How often the idea's file is looked at for another writer's save.
inline constexpr int YOKLAMA_MS = 250;
// The status line while the idea to show next is read.
inline const QString OKUNUYOR = QStringLiteral("Fikir okunuyor…");

class FikirKarti : public DikeyKaydirma {
    Q_OBJECT
    // Every stage's checklist items and product lines, read first: the checklist and the edit
    // state below are built from it.
    KartVerisi _veri;

public:
    // `bulucu` and `acici` empty: the installed-program finder and launcher of kr::kurulu.
    // Errors of the guidance data, the unit list and the family registry are not caught.
    FikirKarti(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon, kurulu::Bulucu bulucu = {},
               kurulu::Acici acici = {}, QWidget* ust = nullptr);
    ~FikirKarti() override;

    std::shared_ptr<defter::Defter> df;
    const yonlendirme::Yonlendirme* yon = nullptr;
    // Where the saves' work runs; tests hand in their own before the first idea.
    Yurutucu* yurutucu = &varsayilan_yurutucu();

    // The idea on show; none until the first `goster`, and never none again after it.
    std::optional<defter::Fikir> fikir;
    // True while the card fills its widgets from the record: their changes then start no
    // autosave and `kaydet` writes nothing; read by the tests.
    bool _yukleniyor = false;

    QLineEdit* baslik = nullptr;
    QLabel* tarih = nullptr;
    QButtonGroup* asama_grubu = nullptr;
    // Stage number to its button, ascending.
    std::map<int, QPushButton*> asama_dugmeleri;
    QLabel* asama_ozet = nullptr;
    QLabel* asama_urunler = nullptr;
    // The checklist of the stage on show, under the stage summary, and its rows.
    HazirlikListesi* hazirlik = nullptr;
    const std::vector<HazirlikSatiri>& hazirlik_satirlari;
    QPlainTextEdit* anlatim = nullptr;
    QLineEdit* etiketler = nullptr;
    EskizListesi* eskizler = nullptr;
    QPushButton* eskiz_dugmesi = nullptr;
    // Question id to its answer box: need questions, then detail questions, in data order.
    SiraliHarita<QString, QLineEdit*> cevaplar;
    // Question id to its number and unit boxes, for the questions that define a number.
    SiraliHarita<QString, SayiKutusu> sayilar;
    QStringList ayrinti_kimlikleri;
    QGroupBox* ayrinti = nullptr;
    QPushButton* ayrinti_dugme = nullptr;
    QLabel* ayrinti_sayac = nullptr;
    QWidget* ayrinti_ic = nullptr;
    QPushButton* klasor_dugmesi = nullptr;
    // The status line: the outcome of the user's last action on the card. It lives in the
    // strip below the scrolled view (the viewport's bottom margin), so that it stays in view
    // whatever the scroll position; its text wraps and the strip grows with it. Each new text
    // is told to a screen reader.
    DurumSatiri* durum = nullptr;
    QFrame* durum_seridi = nullptr;
    // Single-shot autosave timer; every `kaydet` stops it.
    QTimer* zamanlayici = nullptr;
    // The product actions of the checklist's links.
    UrunEylemleri* urunler = nullptr;

    // The card's dialogs; tests replace them. Yes/no before overwriting an unreadable
    // handover file (true for Yes); the firm's management address (none when cancelled);
    // the sketch files to add (empty when cancelled); a warning box titled with the program.
    std::function<bool(const QString& metin)> sor;
    std::function<std::optional<QString>(const QString& mevcut)> adres_iste;
    std::function<QStringList()> dosya_sec;
    std::function<void(const QString& baslik, const QString& metin)> uyari_goster;

    // Saves the idea on show (see kaydet), then fills every widget from `fikir`. The idea on
    // show whose save is still on its way or failed is not filled again: its edits stay on the
    // card, and its file is looked at for other writers' saves. An idea left while its save
    // is on its way goes on saving; shown again before that ends, it comes back with its
    // edits instead of `fikir`. Another idea than the one on show opens at the card's top;
    // the same idea keeps its place.
    void goster(defter::Fikir fikir);
    // Whether the card may leave the idea on show (for another idea, the first screen, or the
    // program's end with `kapanis`): it saves first. When the save of the idea on show or of
    // one left before failed, or at the end while another program holds the notebook's lock
    // or the settings' (the management address not stored yet), it asks through `sor` whether
    // to go on without them, naming every idea with the reason the status line gives; "Evet"
    // lets each of them go, in the log by its folder name.
    bool ayrilabilir(bool kapanis = false);
    // Writes what the user changed on the card into the idea on show and hands it to the
    // save when that changed the idea, when an earlier save failed, or always with `hemen`.
    // A refused number and a failed write are reported in `durum` (and the log). The save
    // lands when its turn and the notebook's lock come (`degisti`); the call never waits.
    void kaydet(bool hemen = false);
    // While the idea to show next is read off the GUI thread: the idea on show stays, but the
    // card takes no input (what was typed would go into the idea being left) and its status
    // line says that it reads; afterwards the line shows again what it showed before.
    void okumada(bool okunuyor);
    bool okunuyor() const { return _okumada; }
    // The save of the idea on show; none before the first idea.
    FikirKaydi* kayit() const { return _kayit.get(); }
    // True while a save of the idea on show waits for another program's lock.
    bool kilit_bekleniyor() const;
    // Nothing of any idea the card showed waits, runs or failed, nor is a look at the file of
    // the one on show under way.
    bool bos() const;
    // A save of an idea the card holds is handed over and has neither landed nor found the
    // lock held by another program (it will do one or the other in a moment; one queued
    // behind a save that waits for that lock is told so too).
    bool yolda() const;
    // The record of the idea `kimlik` as the card holds it: the one on show, or one left
    // whose save is on its way; none for another.
    const defter::Fikir* kaydi(const QString& kimlik) const;
    // The window's end: true when no pasted picture is still encoded or waiting its turn; else
    // the status line says they are being added and `sonra` is called once the last has landed,
    // unless one could not be added (its reason then stays on the status line).
    bool kapanabilir(std::function<void()> sonra);

    // What follows stays public for the tests, which drive the card's parts one by one; the
    // pages and the smoke test use only what stands above.
    //
    // Redraws the stage buttons, summary and programs and rebuilds the checklist of stage
    // `no`; none, or a number the guidance data has no stage for, shows the unknown stage.
    // Like `_eskizleri_goster` it runs inside `goster` and never throws, whatever the idea's
    // record holds, since a fill cut short would leave another idea's values on the card.
    void _asama_goster(std::optional<long long> no);

    // Adding sketch files (each failure logged and shown, the rest still added) through the
    // idea's save; the paste key on the list (image files, else an image as PNG). A pasted
    // image is encoded on a thread and joins the idea it was pasted into when its bytes come:
    // through the idea's save while the card holds it, else through the notebook alone on the
    // lock file's thread (an idea gone: a line in the log). The card's end waits for the
    // encodes still running and adds their pictures so.
    void _eskiz_ekle(const QStringList& yollar);
    void _yapistir();
    // The pasted pictures' encodes; the tests hold their encoder.
    PngKodlamalari& png_kodlamalari() { return *_png; }

signals:
    // An idea's save landed (the one on show, or one left while its save was on its way),
    // sketches were added to it, or another writer's save came into the one on show.
    void degisti(const QString& kimlik);
    // The state of a save of an idea the card holds changed (see yolda()).
    void kayit_durumu_degisti();

protected:
    // The viewport's resizes (the card's own, a scroll bar shown or hidden) and the status
    // strip's new height place the strip again under the viewport.
    void resizeEvent(QResizeEvent* olay) override;
    bool eventFilter(QObject* nesne, QEvent* olay) override;

private:
    // The answer widget of one question: its answer box, or a row of answer, number and unit
    // boxes when the question defines a number. Registers the boxes in `cevaplar`/`sayilar`.
    QWidget* _soru_kutusu(const KartVerisi::Soru& s);

    // Reactions to the user.
    void _degisiklik();
    void _etkinlesti();
    void _ayrinti_ac(bool acik);
    int _ayrinti_sayaci();
    void _asama_secildi(int no);
    void _hazirlik_isaretlendi(const QString& kimlik, bool acik);
    // The detail counter and the checklist's information lines (see
    // HazirlikListesi::_hazirlik_tazele).
    void _listeyi_tazele(bool klasorleri_say = true);

    // Sketches: the thumbnails of the idea on show (run inside `goster`, see above), the
    // file chooser, the outcome of sketches added, and a pasted picture's PNG bytes (or why it
    // is refused once decoded), come for the idea `kimlik`.
    void _eskizleri_goster();
    void _eskiz_sec();
    void _eskizler_geldi(const std::vector<EskizSonucu>& sonuclar);
    void _yapistirilan_geldi(const QString& kimlik, const QByteArray& bayt, const QString& hata);

    // The builders of the card's sections, top to bottom, each adding to the card's layout.
    void _baslik_kur(QVBoxLayout* duzen);
    void _asamalar_kur(QVBoxLayout* duzen);
    void _eskizler_kur(QVBoxLayout* duzen);
    void _sorular_kur(QVBoxLayout* duzen);
    void _alt_kur(QVBoxLayout* duzen);
    // The replaceable dialogs' real defaults.
    void _diyaloglari_kur();

    // Makes `yeni` the idea on show and fills every widget from it; writes nothing. With
    // `ayni_fikir` (the idea on show, shown again) a box whose text stays keeps its undo.
    void _doldur(defter::Fikir yeni, bool ayni_fikir = false);
    // The save of the idea on show: a new one for `fikir`, or one kept while its idea was away.
    void _kaydi_kur(std::unique_ptr<FikirKaydi> kayit);
    // Hands the boxes' changes and `ek` (the stage's or a mark's, drawn already) to the save.
    void _kaydet(bool hemen, std::vector<Degisiklik> ek, bool listele);
    // The save's outcomes for the idea on show.
    void _kaydedildi(const FikirKaydi::Sonuc& sonuc);
    void _kaydedilemedi(const KayitHatasi& hata, const QString& uyari);
    void _durum_degisti();
    // The idea on show leaves while its save is on its way: it goes on in the background.
    void _arkaya_al();
    // The saves whose edits leaving now would drop (failed, or at the end waiting for another
    // program's lock): the idea on show first, then those left before, in order.
    struct Birakilacak {
        FikirKaydi* kayit;
        Kayip kayip;
    };
    std::vector<Birakilacak> _birakilacaklar(bool kapanis) const;
    void _bos_mu_bak();
    // The stored stage, none when it is no number.
    std::optional<long long> _kayitli_asama() const;
    // A field's one-line box (the number's, for a number); none for the note and the fields
    // without a box.
    QLineEdit* _satir_kutusu(const KartAlani& alan) const;
    // What each field's box holds now, in the order of `_tablo`'s rows.
    std::vector<KutuMetni> _kutu_metinleri() const;
    // Shows `fikir`'s record as `_tablo` says: every field with `hepsi`, else the fields whose
    // value changed and whose box holds no unsaved typing; the stage view, the checklist and
    // the sketches are drawn again only when they changed.
    // With `temiz` every box is given its text anew, its undo cleared.
    void _kayittan_goster(bool hepsi, bool temiz = false);
    // Sizes the viewport's bottom margin to the status strip and puts the strip there.
    void _durum_yerlestir();
    // The status line's colour: the warning colour from a failed save or a refused number
    // until the next save that writes with every number taken; the muted one otherwise.
    void _durum_uyarisi(bool uyari);

    // The fields' edit state (see KartDurumu).
    KartDurumu _tablo;
    // The save of the idea on show.
    std::unique_ptr<FikirKaydi> _kayit;
    // Ideas left while their save was on its way, with their records, until it ends.
    struct Arkadaki {
        std::unique_ptr<defter::Fikir> fikir;
        std::unique_ptr<FikirKaydi> kayit;
    };
    std::vector<Arkadaki> _arkada;
    // The refused number's message of the last save handed over, shown while it waits.
    QString _son_uyari;
    // A product action's outcome is on the status line, said after the save it handed over:
    // that save's "Kaydedildi" leaves it there. The next save handed over takes the line back.
    bool _eylem_durumu = false;
    // A pasted picture for an idea left comes back here, unless the card is gone.
    Teslimat _teslim;
    // The status line shows in the warning colour (see _durum_uyarisi).
    bool _durum_uyari = false;
    // See okumada: the status line's text and colour from before the read.
    bool _okumada = false;
    QString _okuma_oncesi;
    bool _okuma_oncesi_uyari = false;
    // Last: destroyed first, while what its encodes' pictures need is still there.
    // A close waited for pasted pictures; one refused as it landed keeps the window open once,
    // with its reason on the status line.
    bool _pano_kapanisi = false;
    bool _kapanista_reddedildi = false;
    std::unique_ptr<PngKodlamalari> _png;
};

}  // namespace kr::pencere
