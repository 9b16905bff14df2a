// The smoke test (--duman): eleven fixed steps over the main parts of the built program,
// with a temporary notebook and log folder, fakes for every opener and the installed-
// program finder and launcher, a main window that is never shown, and a JSON report.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kr/hatalar.h"
#include "kr/json.h"

class QApplication;

namespace kr::pencere {
class AnaPencere;
}

namespace kurulum {

// A check of a step that did not hold; the message is the step's failure text (may be empty).
class DenetimHatasi : public kr::Hata {
public:
    using kr::Hata::Hata;
    QString tur() const override { return QStringLiteral("DenetimHatasi"); }
};

// One step's record in the report: `ek` when it passed, `hata` when it failed.
struct Adim {
    QString ad;
    bool tamam = false;
    long long ms = 0;
    std::optional<kr::json::Deger> ek;
    QString hata;
};

inline constexpr int ADIM_SAYISI = 11;
inline constexpr int HATA_SINIRI = 1500;

// Whole milliseconds of a duration; an exact half goes to the even neighbour.
long long ms(std::chrono::nanoseconds sure);
// The failure's trace ending with a line "<kind>: <message>" (the kind alone when the message
// is empty) and a line feed, cut to its last HATA_SINIRI code points.
QString hata_metni(std::exception_ptr hata);
// The report object: surum, adimlar, toplam_ms, tamam (every step passed and there are 11).
kr::json::Deger rapor_nesnesi(const std::vector<Adim>& adimlar, long long toplam_ms);
// The report's bytes: the written layout with CR LF line ends and no final line end.
std::string rapor_metni(const kr::json::Deger& rapor);

// The run's state: the steps so far and what the steps share.
class Duman {
public:
    using Is = std::function<std::optional<kr::json::Deger>()>;

    explicit Duman(QApplication& uyg);
    ~Duman();

    // Runs one step, records it and lets nothing escape.
    void adim(const QString& ad, const Is& is);
    // Runs the eleven steps in order (the window steps only when step 5 kept the window)
    // and closes the window.
    void calistir();

    QApplication& uyg;
    std::vector<Adim> adimlar;
    // The main window, once step 5's check has passed.
    std::unique_ptr<kr::pencere::AnaPencere> p;
    // The addresses the fake browser opener recorded. Shared with the opener, which stays
    // installed for the rest of the process.
    std::shared_ptr<QStringList> adresler = std::make_shared<QStringList>();

    std::optional<kr::json::Deger> sicil();
    std::optional<kr::json::Deger> yonlendirme();
    std::optional<kr::json::Deger> ceviri();
    std::optional<kr::json::Deger> defter();
    std::optional<kr::json::Deger> pencere_defter();
    std::optional<kr::json::Deger> taslak();
    std::optional<kr::json::Deger> yol_haritasi();
    std::optional<kr::json::Deger> destek_rehberi();
    std::optional<kr::json::Deger> aile_kapisi();
    std::optional<kr::json::Deger> destek_talebi();
    std::optional<kr::json::Deger> simge();
};

// The smoke test: 0 when all eleven steps ran and passed, else 1. `program` is the first
// command-line argument, for a Qt application made here when none exists. An error outside
// the steps (the temporary folder, the report file) leaves to the caller, and the
// temporary folder then stays.
int duman(const QString& rapor, const QString& program = QStringLiteral("VelmoraKiresta"));

}  // namespace kurulum
