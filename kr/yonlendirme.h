// The curated guidance data (yonlendirme.json): the roadmap's page header and four gates,
// the idea stages with their preparation lists, and the need and detail questions that the
// idea card asks and the handover and draft writers pass on. Read only, never written.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

#include "kr/json.h"

namespace kr::yonlendirme {

// The only format version read.
inline constexpr int BICIM = 1;
// The order of the gates everywhere in the program, whatever their order in the file.
inline const QStringList KAPI_SIRASI = {QStringLiteral("fikir"), QStringLiteral("kurulum"), QStringLiteral("asamalar"),
                                        QStringLiteral("hangisi")};

// The data folder (the seam of kr::veri) and the default file in it.
QString VERI();
QString DOSYA();

// The answer counter of one preparation item: how many of its questions have an answer.
struct Sayim {
    int dolu = 0;
    int toplam = 0;
    bool operator==(const Sayim&) const = default;
};

// Reader of one guidance file. The constructor reads the file and checks only the format
// version and `surum`; every other part is checked when an accessor reaches it, so that a
// record of the wrong form raises BicimHatasi and an absent required member AnahtarHatasi.
// A member that is null or an empty text, list or object counts as left out.
class Yonlendirme {
public:
    // `yol` empty: DOSYA(). DosyaHatasi, BicimHatasi (bytes, JSON, top level, format version),
    // AnahtarHatasi (`surum`).
    explicit Yonlendirme(const QString& yol = {});

    QString yol;
    json::Deger veri;  // the whole file as read; never changed
    QString surum;     // the data version stamp, as the file gives it

    // The first gate in file order with that id; AnahtarHatasi when none has it. The kinds of
    // all its members are checked, and the required members of the records inside it (setup
    // boxes and topics, ten-stage records, lines and notes, cards, links, section texts).
    const json::Deger& kapi(const QString& kimlik) const;
    // The four gates in the order of KAPI_SIRASI (copies), each also with the members the
    // roadmap reads that kapi() leaves to its callers: title, summary, section, the gate's
    // list and the idea stages' ids, titles and summaries.
    std::vector<json::Deger> kapilar() const;
    // The idea stages of the gate "fikir", ascending by `no`, equal numbers in file order (copies).
    std::vector<json::Deger> fikir_asamalari() const;
    // The first stage (in the order above) whose `no` equals `no`; AnahtarHatasi when none.
    const json::Deger& asama(long long no) const;
    // The need questions (`sorular` of the stage "ihtiyac"); empty without one.
    std::vector<json::Deger> ihtiyac_sorulari() const;
    // The detail questions (`ayrinti_sorular` of the stage "ihtiyac"); empty without one.
    std::vector<json::Deger> ayrinti_sorulari() const;
    // The preparation items of stage `no`, in file order (copies); empty when it has none.
    std::vector<json::Deger> hazirlik(long long no) const;

private:
    const json::Deger& _asama_listesi() const;
    std::vector<json::Deger> _sorular(const char* uye) const;
};

// The number of an idea stage record; BicimHatasi when it is not a whole number,
// AnahtarHatasi when it is absent.
long long asama_no(const json::Deger& asama);

// (answered, total) over the item's `sorular`: an answer counts when it is not blank once
// white space is removed from both ends. Never fails.
Sayim soru_sayaci(const json::Deger& madde, const QHash<QString, QString>& cevaplar);

// The shared reader, made from DOSYA() by the first successful call and never reloaded.
// A failed read stores nothing, so the next call reads the file again.
const Yonlendirme& ortak();

}  // namespace kr::yonlendirme
