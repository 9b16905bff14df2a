// Handover files: for each family product that takes one, devir/<product>.json in an idea's
// folder carries the user's answers (and, where the guidance data defines one, the number
// and unit) to the sibling program. Writing, reading, refreshing, and the labels that name
// the work a sibling program left in the idea's product folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/hatalar.h"
#include "kr/json.h"
#include "kr/yonlendirme.h"

namespace kr::devir {

// The format version written, and the newest one read.
inline constexpr int BICIM = 1;
// The products that receive a handover file, in listing and refreshing order.
inline const QStringList URUNLER = {QStringLiteral("belvani"), QStringLiteral("torendi"), QStringLiteral("galvoti"),
                                    QStringLiteral("perundi"), QStringLiteral("dovrani"), QStringLiteral("fenluri")};
// An answer to a question listed here goes only to the products listed for it.
inline const std::map<QString, QStringList> YALNIZ = {{QStringLiteral("butce"), {QStringLiteral("dovrani")}}};
// The members that the change check leaves out.
inline const QStringList _KARSILASTIRMA_DISI = {QStringLiteral("tarih"), QStringLiteral("kaynak")};

class DevirHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("DevirHatasi"); }
};

// An existing handover file that cannot be read, is not a handover file or has a newer
// format. The message begins with the file's name.
class BozukDevir : public DevirHatasi {
public:
    using DevirHatasi::DevirHatasi;
    QString tur() const override { return QStringLiteral("BozukDevir"); }
};

// --- content -------------------------------------------------------------------------------

// DevirHatasi "Devir dosyası olmayan ürün: '<urun>'" for a key outside URUNLER.
void _urun_denetle(const QString& urun);
// (id, Turkish text) of the need questions, then the detail questions, in data order.
std::vector<std::pair<QString, QString>> sorular(const yonlendirme::Yonlendirme& yon);
// Question id to its number definition, for the questions that have one.
std::map<QString, json::Deger> sayi_tanimlari(const yonlendirme::Yonlendirme& yon);
// The number and unit form that go to `urun`, or (null, null). The unit list is read only
// when the number passed every other check.
std::pair<json::Deger, json::Deger> sayi_degeri(const std::optional<json::Deger>& tanim,
                                                const std::optional<json::Deger>& kayit, const QString& urun);
// "2026-12-14T17:05:09+03:00": to the second, with the offset (never "Z"). A moment
// without an offset (local time) gets the local offset in force then.
QString tarih_metni(const QDateTime& an);
// The handover content of `fikir` for `urun`; `simdi` stamps a fixed moment (none: now).
json::Deger icerik(const defter::Fikir& fikir, const QString& urun, const yonlendirme::Yonlendirme& yon,
                   const std::optional<QDateTime>& simdi = std::nullopt);
// The file text of a content object, with its final line feed.
std::string _metin(const json::Deger& veri);

// --- files ---------------------------------------------------------------------------------

// The path of the product's handover file (the folder is not created).
QString yol(const defter::Defter& df, const defter::Fikir& fikir, const QString& urun);
// The object of an existing handover file. BozukDevir "<name> okunamıyor: <why>",
// "<name> devir dosyası değil", "<name> daha yeni bir KIRESTA'ın dosyası (biçim <n>)".
json::Deger oku(const QString& dosya);
// Writes the product's handover file unless its content (without tarih and kaynak) is
// unchanged. BozukDevir for an existing file that `oku` refuses, unless `zorla`. Under the
// notebook's lock: `tutulan` when the caller holds it already (a save that has just written
// the idea), else taken here, waiting at most the notebook's `kilit_bekleme`.
// Result: (path, written).
std::pair<QString, bool> yaz(const defter::Defter& df, const defter::Fikir& fikir, const QString& urun,
                             const yonlendirme::Yonlendirme& yon, bool zorla = false,
                             const std::optional<QDateTime>& simdi = std::nullopt,
                             const kilit::Kilit* tutulan = nullptr);
// The products of URUNLER, in order, whose handover file exists.
QStringList var_olanlar(const defter::Defter& df, const defter::Fikir& fikir);

// Outcome of one refreshed file: written, unchanged, or left alone because unreadable.
using Sonuc = std::variant<bool, BozukDevir>;
using Guncelleme = std::vector<std::pair<QString, Sonuc>>;
// Refreshes the handover files that exist (never creates one). Only BozukDevir is turned
// into an outcome; every other error ends the refresh. `tutulan` as for `yaz`.
Guncelleme guncelle(const defter::Defter& df, const defter::Fikir& fikir, const yonlendirme::Yonlendirme& yon,
                    const kilit::Kilit* tutulan = nullptr);

// --- file-presence labels ------------------------------------------------------------------

struct DosyaKurali {
    QString etiket;
    QStringList desenler;
};
// Per product, the labels shown when a file name below its folder fits a pattern.
inline const std::vector<std::pair<QString, std::vector<DosyaKurali>>> DOSYA_KURALLARI = {
    {QStringLiteral("belvani"),
     {{QStringLiteral("3B model var"), {QStringLiteral("*.vbqa"), QStringLiteral("*.vbqm")}},
      {QStringLiteral("STEP var"), {QStringLiteral("*.step"), QStringLiteral("*.stp")}},
      {QStringLiteral("teknik resim var"), {QStringLiteral("*.pdf")}}}},
    {QStringLiteral("torendi"),
     {{QStringLiteral("hesap var"), {QStringLiteral("*.vtqs")}},
      {QStringLiteral("hesap raporu var"), {QStringLiteral("*_hesap_raporu.pdf")}}}},
    {QStringLiteral("galvoti"), {{QStringLiteral("proje var"), {QStringLiteral("*.vgqp")}}}},
    {QStringLiteral("perundi"),
     {{QStringLiteral("proje bağlı"), {QStringLiteral("proje.json")}},
      {QStringLiteral("parça listesi var"), {QStringLiteral("*.vpq.json")}}}},
    {QStringLiteral("dovrani"),
     {{QStringLiteral("teklif var"), {QStringLiteral("T-*.pdf")}},
      {QStringLiteral("proje bağlı"), {QStringLiteral("proje.json")}}}},
    {QStringLiteral("fenluri"), {{QStringLiteral("teknik belge var"), {QStringLiteral("*.vfqz")}}}},
};

// Shell-wildcard match of the whole `ad` ("*", "?", "[...]"), characters compared exactly.
bool _desen_uyar(const QString& desen, const QString& ad);
// The labels of `urun` whose patterns fit a file name anywhere below `klasor` (case
// ignored by the plain Unicode mapping; folder links not followed). Raises nothing.
QStringList dosya_var(const QString& klasor, const QString& urun);

}  // namespace kr::devir
