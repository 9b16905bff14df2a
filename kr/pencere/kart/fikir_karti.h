// The idea card: the editor of the idea on show, with its answers, stage view, preparation
// checklist (HazirlikListesi), sketches and the product actions the checklist's links ask
// for; it saves through the notebook with autosave.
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
#include "kr/pencere/kart/hazirlik_listesi.h"
#include "kr/pencere/kart/kart_durumu.h"
#include "kr/pencere/kart/kart_verisi.h"
#include "kr/pencere/sirali_harita.h"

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
namespace kr::dosya {
class Kilit;
class KilitBekleyisi;
}  // namespace kr::dosya

namespace kr::pencere {

class EskizListesi;
class PngKodlamalari;

// The number box and the unit box beside the answer of a question that defines a number.
struct SayiKutusu {
    QLineEdit* sayi = nullptr;
    QComboBox* birim = nullptr;  // item 0 "birim" carries no data; the others a unit key
};

// Why a save waits, as the status line says it.
inline const QString BEKLEME_NEDENI = QStringLiteral("fikir defterine başka bir program yazıyor");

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
    kurulu::Acici acici;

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
    // whatever the scroll position; its text wraps and the strip grows with it.
    QLabel* durum = nullptr;
    QFrame* durum_seridi = nullptr;
    // Single-shot autosave timer; every `kaydet` stops it.
    QTimer* zamanlayici = nullptr;

    // The card's dialogs; tests replace them. Yes/no before overwriting an unreadable
    // handover file (true for Yes); the firm's management address (none when cancelled);
    // the sketch files to add (empty when cancelled); a warning box titled with the program.
    std::function<bool(const QString& metin)> sor;
    std::function<std::optional<QString>(const QString& mevcut)> adres_iste;
    std::function<QStringList()> dosya_sec;
    std::function<void(const QString& baslik, const QString& metin)> uyari_goster;

    // Saves the idea on show (see kaydet), then fills every widget from `fikir`. The idea on
    // show whose save still fails is not filled again: its edits stay on the card. Another
    // idea than the one on show opens at the card's top; the same idea keeps its place.
    void goster(const defter::Fikir& fikir);
    // Whether the card may leave the idea on show (for another idea, the first screen or the
    // program's end, `kapanis`): it saves first; when the idea's edits cannot be written it
    // asks through `sor` whether to go on without them.
    bool ayrilabilir(bool kapanis = false);
    // Writes what the user changed on the card into the idea on show and saves it when that
    // changed the idea, when an earlier save failed, or always with `hemen`. A refused number
    // and a failed write are reported in `durum` (and the log); other errors reach the caller.
    // While another program holds the notebook's lock the save waits for it on a thread and
    // lands when it comes (`degisti`); the call itself never waits.
    void kaydet(bool hemen = false);
    // True while a save waits for the notebook's lock.
    bool kilit_bekleniyor() const { return _bekleyis != nullptr; }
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

    // Adding sketch files (each failure logged and shown, the rest still added); the paste
    // key on the list (image files, else an image as PNG). A pasted image is encoded on a
    // thread and joins the idea it was pasted into when its bytes come: through the card while
    // that idea is on show, else through the notebook alone (an idea gone: a line in the log).
    // The card's end waits for the encodes still running and adds their pictures so.
    void _eskiz_ekle(const QStringList& yollar);
    void _yapistir();
    // The pasted pictures' encodes; the tests hold their encoder.
    PngKodlamalari& png_kodlamalari() { return *_png; }

signals:
    // The idea on show (its folder name) was saved, or sketches were added to it.
    void degisti(const QString& kimlik);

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
    // file chooser, and one sketch added (a file, or PNG bytes when `bayt` is given) by a
    // save of the card.
    void _eskizleri_goster();
    void _eskiz_sec();
    json::Deger _eskiz_kaydet(const QString& yol, const QByteArray* bayt);
    // A pasted picture's PNG bytes, come for the idea `kimlik`.
    void _yapistirilan_geldi(const QString& kimlik, const QByteArray& bayt);

    // The product actions the checklist's links ask for; each saves first.
    // "Aç": saves, writes the handover file, then opens the web product at the firm's address
    // or starts the installed program (with the idea's folder when it takes a project).
    void _urun_ac(const QString& urun);
    // Saves, writes the handover file and opens its folder.
    void _hazirla(const QString& urun);
    // Asks for the web product's address again; any other product has none.
    void _adres_degistir(const QString& urun);
    // Opens the idea's sub-folder `ad`, made when missing.
    void _klasor_ac(const QString& ad);
    // Saves, writes a new Word draft of template `kimlik` and opens it.
    void _taslak_olustur(const QString& kimlik);
    // The product's handover file written for the idea on show: its path, or none when it
    // was not written (the reason is in `durum`). An existing file that cannot be read is
    // replaced only when the user says yes to `sor`.
    std::optional<QString> _devir_yaz(const QString& urun);
    // Refreshes the idea's handover files that exist; problems go to the log only. Under the
    // notebook's lock `tutulan` when the caller holds it, else one taken for it.
    void _devir_guncelle(const dosya::Kilit* tutulan = nullptr);
    // The firm's management address: the stored one when it is a web address, else (and
    // always with `yeniden_sor`) the one the user enters now, checked and stored (also used
    // when storing fails); "" when there is none.
    QString _dovrani_adresi(bool yeniden_sor = false);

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
    void _doldur(const defter::Fikir& yeni, bool ayni_fikir = false);
    // The save's parts: the status line of a save that waits for the lock, of one that
    // failed, the lock's arrival for the idea `kimlik`, and the merge and replace under the
    // held lock.
    void _beklemede_goster(const QString& uyari);
    void _kaydedilemedi(const Hata& e);
    void _kilit_geldi(std::unique_ptr<dosya::Kilit> kilit, const QString& kimlik);
    void _yaz(std::unique_ptr<dosya::Kilit> kilit, const QString& uyari);
    // The stored stage, none when it is no number.
    std::optional<long long> _kayitli_asama() const;
    // What each field's box holds now, in the order of `_tablo`'s rows.
    std::vector<KutuMetni> _kutu_metinleri() const;
    // Shows `fikir`'s record as `_tablo` says: every field with `hepsi`, else the fields whose
    // value changed and whose box holds no unsaved typing; the stage view, the checklist and
    // the sketches are drawn again only when they changed.
    // With `temiz` every box is given its text anew, its undo cleared.
    void _kayittan_goster(bool hepsi, bool temiz = false);
    // Reads the idea's file again and shows what another writer changed in it since.
    void _dosyadan_oku();
    // `_dovrani_adresi` with whether a newly entered address was stored.
    std::pair<QString, bool> _adres_al(bool yeniden_sor);
    // Sizes the viewport's bottom margin to the status strip and puts the strip there.
    void _durum_yerlestir();
    // The status line's colour: the warning colour from a failed save or a refused number
    // until the next save that writes with every number taken; the muted one otherwise.
    void _durum_uyarisi(bool uyari);

    // False while a save follows a listing of the rows that nothing since can have changed
    // (a checklist tick, a stage click): that save recounts the answers only.
    bool _kayitta_listele = true;
    // The fields' edit state and the record last read or written (see KartDurumu).
    KartDurumu _tablo;
    // The save waiting for the notebook's lock, which another program holds.
    std::unique_ptr<dosya::KilitBekleyisi> _bekleyis;
    // An earlier save of the idea on show failed or waits: the next `kaydet` writes again.
    bool _kayit_bekliyor = false;
    QString _kayit_hatasi;
    // The status line shows in the warning colour (see _durum_uyarisi).
    bool _durum_uyari = false;
    // Last: destroyed first, while what its encodes' pictures need is still there.
    std::unique_ptr<PngKodlamalari> _png;
};

}  // namespace kr::pencere
