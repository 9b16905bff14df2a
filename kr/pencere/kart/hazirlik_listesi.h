// The idea card's preparation checklist: a row per item of the stage on show, with its tick
// box and grey information line (product line and links, folder counts, draft link, answer
// count), the installed-program probe behind the "Aç" links, and the router of the links.
// It writes nothing itself: ticks and product actions are reported to the card, which saves
// first and holds the dialogs and the status line.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kr/defter.h"
#include "kr/json.h"
#include "kr/kurulu.h"
#include "kr/pencere/kayit/isler.h"
#include "kr/pencere/kayit/kart_verisi.h"
#include "kr/pencere/kayit/sirali_harita.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace kr::pencere {

// The web product: the one product opened at an address, the firm's management address.
inline const QString WEB_URUNU = QStringLiteral("dovrani");
// The setting that stores that address.
inline const QString AYAR_ADRES = QStringLiteral("dovrani_adresi");
// The stored management address as text; "" when none is stored or it is no text.
QString saklanan_adres();

// The verbs of the checklist's link targets: a verb, a colon and an argument. Anything else
// is a web address of the guidance data.
enum class Fiil { Taslak, Ac, Hazirla, Adres, Klasor };
struct Hedef {
    Fiil fiil;
    QString arguman;
};
// "ac:dovrani" for (Ac, "dovrani").
QString hedef_yaz(Fiil fiil, const QString& arguman);
// The verb and argument of a link target; none for a web address.
std::optional<Hedef> hedef_coz(const QString& adres);

// One row of the preparation checklist.
struct HazirlikSatiri {
    json::Deger madde;  // the preparation item as the guidance data gives it
    QCheckBox* kutu = nullptr;
    QLabel* bilgi = nullptr;  // the grey information line under the box
    // The item as the card read it, and what the row shows of the idea's folders as last
    // listed: its product folder's link with the number of files and the handover labels,
    // and the number of its drafts (the link alone and none while another idea's are listed).
    const KartVerisi::Madde* kaynak = nullptr;
    QString klasor;
    qsizetype taslak = 0;
};

class HazirlikListesi : public QWidget {
    Q_OBJECT
public:
    // What the checklist reads from the card: the idea on show (null before the first), and
    // what each answer box holds now by question id.
    struct Kaynak {
        std::function<const defter::Fikir*()> fikir;
        std::function<QHash<QString, QString>()> cevaplar;
    };
    // `veri` outlives the checklist (the card's); `bulucu` the installed-program finder.
    HazirlikListesi(std::shared_ptr<defter::Defter> df, const KartVerisi& veri, kurulu::Bulucu bulucu, Kaynak kaynak,
                    QWidget* ust = nullptr);
    ~HazirlikListesi() override;

    // Where the idea's folders are listed: a job of the saves' runner, without the lock, for
    // every row at once. Tests hand in their own.
    Yurutucu* yurutucu = &varsayilan_yurutucu();

    QLabel* hazirlik_baslik = nullptr;
    QVBoxLayout* hazirlik_kutusu = nullptr;
    // The rows of the stage on show, in item order; a new list at every rebuild. Showing the
    // stage whose rows stand keeps them (the same widgets) and only sets their ticks.
    std::vector<HazirlikSatiri> satirlar;
    // The widget that comes before the rows in the Tab order (the last stage button).
    QWidget* sekme_oncesi = nullptr;
    // The last installed-program probe: product key to what the finder gave (none: not found);
    // read by the tests.
    SiraliHarita<QString, std::optional<kurulu::Kurulu>> _kurulular;

    // These three and what they call never throw, whatever the idea's record holds: they run
    // inside the card's `goster`, where a fill cut short would leave another idea's values.
    //
    // Shows the rows of stage `no` (none or unknown: no rows): the rows standing when they are
    // that stage's, with their ticks and tooltips set from the idea's marks (recording none),
    // else new ones; then probes the installed programs and refreshes the information lines.
    void _hazirlik_goster(std::optional<long long> no);
    // Recomputes every row's information line and the heading. With `klasorleri_say` false (a
    // keystroke in an answer box) neither the product and drafts folders nor the settings are
    // read again: the rows keep their last counts and links.
    void _hazirlik_tazele(bool klasorleri_say = true);
    // Asks the finder once for every desktop product that the rows name; a finder that fails
    // is logged and counts as not found.
    void _kurulu_yokla();
    // The action links of a product's row: "Aç" for the web product and for a desktop product
    // found installed, and the web product's address change (when an address was stored at the
    // last listing of the folders) and handover link.
    QStringList _urun_baglantilari(const QString& urun) const;
    // Routes one link target to the signal of its verb; anything else is a web address,
    // opened only when it is http or https.
    void _baglanti(const QString& adres);

    // How often the folders and the stored management address were read: for the tests and
    // the benchmarks.
    long long listeleme_sayisi() const { return _listeleme; }
    // The folders' listing asked last is on its way: the rows show what they showed before
    // (the links alone for another idea) until it comes.
    bool sayiliyor() const { return _sayim_bileti != nullptr; }

signals:
    void isaretlendi(const QString& kimlik, bool acik);
    void taslak_istendi(const QString& kimlik);
    void ac_istendi(const QString& urun);
    void hazirla_istendi(const QString& urun);
    void adres_istendi(const QString& urun);
    void klasor_istendi(const QString& ad);

private:
    // Asks for every row's folders to be listed off the GUI thread (each product folder and
    // each draft template once, however many rows name it), and reads the stored management
    // address when a row names the web product.
    void _klasorleri_listele();
    // What a listing found, laid into the rows: by product key the folder's count (none: no
    // folder) and handover labels, a key the notebook refuses being left out; by template the
    // drafts made.
    struct Sayim {
        QString kimlik;
        QHash<QString, std::pair<std::optional<qint64>, QStringList>> urunler;
        QHash<QString, qsizetype> taslaklar;
        std::optional<QString> adres;  // the stored management address, read with the folders
    };
    void _sayim_geldi(const Sayim& sayim);
    // Every row's information line and the heading, from what the rows hold.
    void _satirlari_yaz();
    // The information lines of one row (joined by line breaks in its label).
    QStringList _bilgi_satirlari(const HazirlikSatiri& satir, const QHash<QString, QString>& ekrandaki) const;
    // The product line of `anahtar`, made once where a stage or an item names the product.
    QString _urun_satiri(const QString& anahtar) const;

    std::shared_ptr<defter::Defter> _df;
    const KartVerisi& _veri;
    kurulu::Bulucu _bulucu;
    Kaynak _kaynak;
    // The stored management address as read with the folders: a keystroke's links use it
    // rather than reading the settings file again.
    QString _saklanan_adres;
    long long _listeleme = 0;
    // The rows' folders were listed since the stage was last shown.
    bool _listelendi = false;
    // The idea whose folders the rows show; the newest listing's number and its ticket (none
    // once it came), which gives up an older one not yet begun.
    QString _sayilan;
    std::uint64_t _sayim_no = 0;
    std::shared_ptr<kilit::Bilet> _sayim_bileti;
    Teslimat _teslim{this};
    // The stage the rows were built for; none for no rows.
    const KartVerisi::Asama* _gosterilen = nullptr;
};

}  // namespace kr::pencere
