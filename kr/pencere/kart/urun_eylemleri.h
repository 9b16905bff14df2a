// The product actions of the idea card, which its checklist's links ask for: opening a
// product (the web one at the firm's address, an installed program with the idea's folder),
// preparing its handover file, a Word draft, an idea's sub-folder, the management address.
// An action that hands a file to another program first has the card save: the handover file
// is written by the idea's save (FikirKaydi::devir_yaz) after it, from the record on the card,
// whatever the save's outcome, and the action goes on when it comes. While another program
// holds the notebook's lock "Aç" waits for it at most AC_BEKLEMESI_MS: then it goes on without
// it. A file that is only slow to come is waited for.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>

#include "kr/kurulu.h"
#include "kr/pencere/kayit/fikir_kaydi.h"

namespace kr::yonlendirme {
class Yonlendirme;
}
namespace kr::defter {
class Defter;
class Fikir;
}  // namespace kr::defter

namespace kr::pencere {

class HazirlikListesi;

// The longest "Aç" waits for its handover file before it opens the product without it.
inline constexpr int AC_BEKLEMESI_MS = 1000;

class UrunEylemleri : public QObject {
    Q_OBJECT
public:
    // What the actions need of the card.
    struct Kart {
        // The idea on show and its save; none before the first idea.
        std::function<defter::Fikir*()> fikir;
        std::function<FikirKaydi*()> kayit;
        // Where the settings' write runs (the card's runner).
        std::function<Yurutucu&()> yurutucu;
        // The card's save of what the user changed, written even when nothing changed.
        std::function<void()> kaydet;
        // The status line's text; `uyari` in the warning colour.
        std::function<void(const QString& metin, bool uyari)> bildir;
        std::function<QString()> durum_metni;
        // The checklist's information lines counted again.
        std::function<void()> tazele;
        // The card's dialogs (see FikirKarti).
        std::function<bool(const QString& metin)> sor;
        std::function<std::optional<QString>(const QString& mevcut)> adres_iste;
        std::function<void(const QString& baslik, const QString& metin)> uyari_goster;
    };

    // Connected to the checklist's links. `acici` starts the installed programs.
    UrunEylemleri(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon, HazirlikListesi* hazirlik,
                  kurulu::Acici acici, Kart kart, QObject* ust = nullptr);
    ~UrunEylemleri() override;

    kurulu::Acici acici;
    // Calls `f` after `ms` milliseconds on this object's thread, unless the object is gone;
    // tests hold the clock.
    std::function<void(int ms, std::function<void()> f)> zamanla;

    // "Aç": the web product at the firm's address, or the installed program (with the idea's
    // folder when it takes a project), once the handover file is written.
    void urun_ac(const QString& urun);
    // The handover file written, then its folder opened.
    void hazirla(const QString& urun);
    // Asks for the web product's address again; any other product has none.
    void adres_degistir(const QString& urun);
    // Opens the idea's sub-folder `ad`, made when missing.
    void klasor_ac(const QString& ad);
    // A new Word draft of template `kimlik`, written at once from the idea on show as the card
    // holds it, then opened.
    void taslak_olustur(const QString& kimlik);
    // The firm's management address: the stored one when it is a web address, else (and
    // always with `yeniden_sor`) the one the user enters now, checked and stored on the
    // settings' thread (a failed store is said on the status line); "" when there is none.
    QString dovrani_adresi(bool yeniden_sor = false);

    // The management address handed to the settings' write waits for another program's
    // lock on the settings; `adresi_birak` gives every such write up (the program's end),
    // naming it in the log.
    bool adres_bekliyor() const;
    void adresi_birak();

    // The idea on show changed: the actions still waiting for the one before are dropped.
    void fikir_degisti();
    // The idea's save wrote (or did not write) a product's handover file.
    void devir_geldi(const QString& urun, const DevirSonucu& sonuc);

private:
    struct Bekleyen {
        enum class Tur { Ac, Hazirla };
        Tur tur;
        QString urun;
        QString adres;  // the web product's
        std::uint64_t no = 0;
        // "Aç" went on without the file, whose wait ran out: it still lands, quietly.
        bool suruldu = false;
    };
    // Has the handover file written after the save handed over before; the action goes on
    // when it comes. `zorla` replaces a file that cannot be read.
    void _devirle(Bekleyen b, bool zorla);
    // `bekliyor`: the handover file still waits for the notebook's lock.
    void _surdur(const Bekleyen& b, const std::optional<QString>& yol, bool bekliyor = false);
    void _programi_ac(const QString& urun, const std::optional<QString>& yol, bool bekliyor);
    // "Aç" has waited long enough for its handover file.
    void _ac_suresi_doldu(std::uint64_t no);
    // The address as dovrani_adresi gives it; `bildir` says on the status line that it was stored.
    QString _adres_al(bool yeniden_sor, bool bildir);

    std::shared_ptr<defter::Defter> _df;
    const yonlendirme::Yonlendirme* _yon;
    HazirlikListesi* _hazirlik;
    Kart _kart;
    // Actions whose handover file the save is still to write, in the order asked.
    std::deque<Bekleyen> _bekleyenler;
    std::uint64_t _son_bekleyen = 0;
    // The status line's text while an "Aç" that went on waits for its file: replaced when the
    // file lands, unless another text took its place.
    QString _bekleme_metni;
    // The settings' writes of the address on their way, by job: the ticket that gives one up,
    // and whether it waits for another program's lock.
    struct AdresYazimi {
        std::shared_ptr<kilit::Bilet> bilet;
        bool bekliyor = false;
    };
    std::map<std::uint64_t, AdresYazimi> _adres_yazimlari;
    Teslimat _teslim;
};

}  // namespace kr::pencere
