// The first screen: a new idea's title, short note and sketches (chosen, dropped or pasted).
// Until "Kaydet" the sketches are only pending paths; then the notebook creates the idea and
// copies them in, on the notebook lock's thread (the window never waits for it), and the
// screen announces the new idea's folder name and record when it has landed.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "kr/defter.h"
#include "kr/pencere/kayit/fikir_kaydi.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;

namespace kr::pencere {

class DikeyKaydirma;
class EskizListesi;
class PngKodlamalari;

class IlkEkran : public QWidget {
    Q_OBJECT
public:
    explicit IlkEkran(std::shared_ptr<defter::Defter> df, QWidget* ust = nullptr);
    ~IlkEkran() override;

    std::shared_ptr<defter::Defter> df;
    // Pending sketch paths in the order added; a path already pending is not added again.
    QStringList bekleyen;
    QLineEdit* baslik = nullptr;
    QPlainTextEdit* anlatim = nullptr;
    EskizListesi* eskizler = nullptr;
    QPushButton* vazgec = nullptr;
    QPushButton* kaydet_dugme = nullptr;
    QLabel* ileti = nullptr;
    // The family slogan under the card; none when the registry gives none.
    QLabel* slogan = nullptr;

    // The sketch file dialog: the chosen paths, none when cancelled; the Yes/No question
    // before a waiting save is given up. Tests replace them.
    std::function<QStringList()> dosya_sec;
    std::function<bool(const QString& metin)> sor;
    // Where the save's work runs; tests hand in their own.
    Yurutucu* yurutucu = &varsayilan_yurutucu();

    // Empties the screen; "Vazgeç" is shown only when `vazgecilebilir`.
    void sifirla(bool vazgecilebilir);
    // The private folder (the owner's alone) that holds the pasted pictures until the idea is
    // saved, the screen reset or left, or the program ends; empty while there is none.
    QString pano_klasoru() const;
    // Hands the idea with the pending sketches to the notebook's lock as one job; `kaydedildi`
    // comes when it has landed, else the reason is in the red message line. While it is on its
    // way the boxes take no typing, no sketch is added or pasted, and they and the buttons look
    // disabled, keeping the focus; while it waits for another program's lock the line says so,
    // muted; a second "Kaydet" or Return does nothing more.
    void kaydet();
    // True while a save is on its way; `yaziliyor` while it has not found the lock held by
    // another program either (it lands or says it waits in a moment).
    bool kaydediliyor() const { return _yolda.has_value(); }
    bool yaziliyor() const { return _yolda && !_yolda->bekliyor; }
    // Whether the screen may be left ("Vazgeç", or the program's end with `kapanis`): while
    // its save waits for another program's lock it asks through `sor` whether to give the new
    // idea up. A save running is let finish (at the end the program waits for it); "Vazgeç"
    // then waits for it too.
    bool ayrilabilir(bool kapanis = false);
    void _ekle(const QStringList& yollar);
    void _sec();
    // Image files join the pending list at once; an image is encoded on a thread and its file
    // joins the list when the encode ends, unless the screen was reset or left meanwhile.
    // "Kaydet" while a picture is encoded saves when the last one has joined (or is refused).
    void _yapistir();
    void _goster();
    // The pasted pictures' encodes; the tests hold their encoder.
    PngKodlamalari& png_kodlamalari() { return *_png; }

signals:
    // The new idea landed: its folder name and its record as the save left it.
    void kaydedildi(const QString& kimlik, const kr::defter::Fikir& fikir);
    // kaydediliyor() or yaziliyor() changed.
    void kayit_durumu_degisti();
    void vazgecildi();

protected:
    bool eventFilter(QObject* nesne, QEvent* olay) override;

private:
    QPushButton* _ekle_dugme = nullptr;  // "Eskiz ekle…"
    // Writes the clipboard image's PNG bytes as a new kiresta_pano_<n>.png in the private folder.
    std::optional<QString> _pano_resmi_yaz(const QByteArray& bayt);
    // A pasted picture's bytes, come for the new idea of round `tur`.
    void _yapistirilan_geldi(unsigned tur, const QByteArray& bayt);
    // A new idea begins (reset, left, saved): pictures still encoded for the last one are dropped.
    void _yeni_tur();
    // A save's outcome: the idea made, or why not.
    void _kaydedildi(const defter::Fikir& fikir);
    void _kaydedilemedi(const KayitHatasi& hata);
    void _yolda_bitti();
    // The message line's text: an error in red, a notice (`hata` false) muted.
    void _ileti_koy(const QString& metin, bool hata = true);
    // While the save is on its way the boxes and buttons take nothing, and look so.
    void _bekleme_gorunumu(bool bekliyor);

    // The save on its way: its ticket (to give it up) and whether it waits for the lock.
    struct Yolda {
        std::shared_ptr<kilit::Bilet> bilet;
        bool bekliyor = false;
    };
    std::optional<Yolda> _yolda;
    Teslimat _teslim;

    // Shared with a save on its way, which copies from it.
    std::shared_ptr<QTemporaryDir> _pano;
    // The scrolled part: the card and the slogan, above the buttons and the message.
    DikeyKaydirma* _kaydirma = nullptr;
    // The new idea's round, its pictures still encoded, and a save that waits for them.
    unsigned _tur = 0;
    int _kodlanan = 0;
    bool _kaydet_bekliyor = false;
    // Last: destroyed first; the pictures it still encodes then are dropped.
    std::unique_ptr<PngKodlamalari> _png;
};

}  // namespace kr::pencere
