// The roadmap page: the page header of the guidance data, a row of gate buttons and the
// section of the chosen gate (idea stages, setup boxes, the stage table, which program for
// which job), all scrolled as one; plus the text and card helpers its gate builders share.
// Built once, read only.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "kr/json.h"
#include "kr/pencere/kayit/sirali_harita.h"

class QFrame;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kr::yonlendirme {
class Yonlendirme;
}

namespace kr::pencere {

class DikeyKaydirma;

// The "tr" text of a two-language field (none or null: ""), escaped for rich text.
QString _duz(const json::Deger& alan);
// One product as rich text: its registry name (linked to its site when `bagli` and it has
// one), " — " and its status name; this program's own entry reads "<name> — bu program".
QString urun_metni(const QString& anahtar, bool bagli = true);
// A link to the product's site whose text is the address's authority (host, with a port or
// user part where given); "" when the product has no site.
QString site_koprusu(const QString& anahtar);
// The non-empty pieces joined with "<br>"; "" when every piece is empty.
QString _satir(const QStringList& parcalar);
// A new card frame (object name "kart") and the vertical layout set on it.
std::pair<QFrame*, QVBoxLayout*> _kart();

class YolHaritasi : public QWidget {
    Q_OBJECT
public:
    // `yon` none: the shared guidance data. Guidance errors are not caught: a page that
    // cannot be built stops the window's construction.
    explicit YolHaritasi(const yonlendirme::Yonlendirme* yon, QWidget* ust = nullptr);
    ~YolHaritasi() override;

    const yonlendirme::Yonlendirme* yon = nullptr;
    // The page's one scroll view: the header, the gate row and the section on show scroll
    // together, so that on a low screen the section has the whole height, no view in a view.
    DikeyKaydirma* kaydirma = nullptr;
    // Gate id to its button and to its section, in the order of KAPI_SIRASI.
    SiraliHarita<QString, QPushButton*> dugmeler;
    SiraliHarita<QString, QWidget*> bolumler;
    // The sections, in the same order; as tall as the section on show.
    QStackedWidget* yigin = nullptr;

    // Selects the button of gate `kimlik` and shows its section, the page scrolled to its top.
    // AnahtarHatasi for an id that is not a gate, before anything changes.
    void goster(const QString& kimlik);

    // One gate's section: title, introduction, optional status note, then the gate's content.
    QWidget* _bolum(const json::Deger& kapi);
    // The gate builders: each appends its cards to the section layout `d`.
    void _fikir(const json::Deger& kapi, QVBoxLayout* d);
    void _kurulum(const json::Deger& kapi, QVBoxLayout* d);
    void _asamalar(const json::Deger& kapi, QVBoxLayout* d);
    void _hangisi(const json::Deger& kapi, QVBoxLayout* d);
};

}  // namespace kr::pencere
