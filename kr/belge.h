// The draft writer: fills a curated draft template (taslaklar/<id>.json in the data
// folder) with one idea's fields, answers and sketches, renders it as a Word document in
// memory and saves it as a new file in the idea's "belgeler" folder, never over an
// earlier draft. Every fixed sentence is the template's; gaps become yellow placeholders.
#pragma once

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "docx/belge.h"
#include "kr/defter.h"
#include "kr/hatalar.h"
#include "kr/json.h"

namespace kr::belge {

// The template folder: "taslaklar" in the data folder (kr::veri, so that tests can point
// it elsewhere).
QString KLASOR();
inline constexpr int BICIM = 1;
inline const QString UZANTI = QStringLiteral(".docx");
inline const QStringList ALANLAR = {QStringLiteral("baslik"), QStringLiteral("anlatim"), QStringLiteral("etiketler"),
                                    QStringLiteral("tarih")};
// A template id, matched against the whole text.
inline const QRegularExpression _KIMLIK{QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+"))};
inline constexpr double EN_GENIS_CM = 12.0;
inline constexpr double EN_YUKSEK_CM = 15.0;
inline constexpr std::array<double, 2> SUTUN_CM = {6.5, 9.5};
// The Word writer's default template, beside the program.
inline const QString SABLON = QStringLiteral("docx/varsayilan.docx");

class BelgeHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("BelgeHatasi"); }
};

// The smallest unit of filled text; a placeholder is highlighted when rendered.
struct Parca {
    QString metin;
    bool yer_tutucu_mu = false;
    bool operator==(const Parca&) const = default;
};
using Parcalar = QList<Parca>;

// One block of a filled draft. `tur` "baslik", "bolum" or "paragraf": `parcalar`, `kalin`;
// "tablo": `basliklar`, `satirlar` (rows of two cells); "resim": `yol` (empty when the
// sketch record names no file of the idea's sketch folder), `alt_yazi`, `eklenemedi`.
struct Blok {
    QString tur;
    Parcalar parcalar;
    bool kalin = false;
    QStringList basliklar;
    QList<QList<Parcalar>> satirlar;
    QString yol;
    QString alt_yazi;
    QString eklenemedi;
    bool operator==(const Blok&) const = default;
};
using Bloklar = QList<Blok>;

// The ids of the template files in KLASOR(), sorted. DosyaHatasi when it cannot be listed.
QStringList kimlikler();
// Reads and checks one template (id pattern, file, format version, id inside).
json::Deger taslak_oku(const QString& kimlik);
// Fills a template with an idea's data. `sorular`: the need-question records (an array).
Bloklar icerik(const json::Deger& taslak, const defter::Fikir& fikir, const json::Deger& sorular,
               std::optional<QDate> tarih = std::nullopt);
// The same with the list as the guidance reader hands it out (Yonlendirme::ihtiyac_sorulari).
Bloklar icerik(const json::Deger& taslak, const defter::Fikir& fikir, const std::vector<json::Deger>& sorular,
               std::optional<QDate> tarih = std::nullopt);
QString duz_metin(const Bloklar& bloklar);
// Appends one run per line of each piece: bold when `kalin`, yellow when a placeholder.
void _yaz(docx::Paragraf& paragraf, const Parcalar& parcalar, bool kalin = false);
// The .docx bytes of a filled draft.
QByteArray docx_bayt(const json::Deger& taslak, const Bloklar& bloklar, const QString& baslik = {});
// The names in the idea's "belgeler" folder that are drafts of template `kimlik`, sorted.
QStringList uretilenler(const defter::Fikir& fikir, const QString& kimlik);
// Makes and saves one draft; returns its path.
QString olustur(const defter::Defter& defter, const defter::Fikir& fikir, const QString& kimlik,
                const json::Deger& sorular, std::optional<QDate> tarih = std::nullopt);
QString olustur(const defter::Defter& defter, const defter::Fikir& fikir, const QString& kimlik,
                const std::vector<json::Deger>& sorular, std::optional<QDate> tarih = std::nullopt);

}  // namespace kr::belge
