// The product actions of the idea card, which its checklist's links ask for: opening a
// product (the web one at the firm's address, an installed program with the idea's folder),
// preparing its handover file, a Word draft, an idea's sub-folder, the management address.
// An action that hands a file to another program first has the card save, and goes on only
// once the idea's file holds that save: the handover file is written by the idea's save
// (FikirKaydi::devir_yaz) after it, and the action goes on when it comes.
#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "kr/kurulu.h"
#include "kr/pencere/kart/fikir_kaydi.h"

namespace kr::yonlendirme {
class Yonlendirme;
}
namespace kr::defter {
class Defter;
class Fikir;
}  // namespace kr::defter

namespace kr::pencere {

class HazirlikListesi;

class UrunEylemleri : public QObject {
    Q_OBJECT
public:
    // What the actions need of the card.
    struct Kart {
        // The idea on show and its save; none before the first idea.
        std::function<defter::Fikir*()> fikir;
        std::function<FikirKaydi*()> kayit;
        // The card's save of what the user changed, written even when nothing changed.
        std::function<void()> kaydet;
        // The status line's text; `uyari` in the warning colour.
        std::function<void(const QString& metin, bool uyari)> bildir;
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
    };
    // Has the handover file written after the save handed over before; the action goes on
    // when it comes. `zorla` replaces a file that cannot be read.
    void _devirle(Bekleyen b, bool zorla);
    void _surdur(const Bekleyen& b, const std::optional<QString>& yol);
    void _programi_ac(const QString& urun, const std::optional<QString>& yol);
    // The address as dovrani_adresi gives it; `bildir` says on the status line that it was stored.
    QString _adres_al(bool yeniden_sor, bool bildir);

    std::shared_ptr<defter::Defter> _df;
    const yonlendirme::Yonlendirme* _yon;
    HazirlikListesi* _hazirlik;
    Kart _kart;
    // Actions whose handover file the save is still to write, in the order asked.
    std::deque<Bekleyen> _bekleyenler;
    Teslimat _teslim;
};

}  // namespace kr::pencere
