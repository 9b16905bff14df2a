/*
 * Builds handover content from an idea's answers, numbers and sketches, and writes it only when
 * more than its stamp members has changed. The content is joined on the question id: icerik walks
 * the questions and looks up the answer, the number and its definition for each. Then yaz compares
 * the result with what oku finds on disk, and guncelle repeats this for the products that
 * var_olanlar reports. The look at the old file and its replacement must happen under one lock,
 * taken by yaz or already held by its caller. Separately, dosya_var turns file names below a
 * folder into labels with a small wildcard matcher and shares no state with the handover part.
 */
#include "kr/devir.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "kr/alan.h"
#include "kr/birimler.h"
#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/zaman.h"

namespace kr::devir {

namespace fs = std::filesystem;
using json::Deger;

namespace {

const QString SORU = QStringLiteral("yönlendirme sorusu");

// A stored answer as text. Answers are text; a hand-edited file may hold something else,
// which must not stop the handover: null is no answer, other values travel as JSON.
QString cevap_metni(const Deger& d)
{
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    if (d.is_null()) return {};
    return json::q(json::metin(d));
}

// A missing member, or one that is no list, counts as not listed: a number definition without
// `urunler` therefore sends its number to no product. Elements that are not text are passed over.
bool listede(const Deger& tanim, const char* uye, const QString& aranan)
{
    const auto it = tanim.find(uye);
    if (it == tanim.end() || !it->is_array()) return false;
    const std::string a = json::u8(aranan);
    for (const auto& e : *it)
        if (e.is_string() && e.get_ref<const std::string&>() == a) return true;
    return false;
}

// A number (never a boolean), finite and greater than 0.
bool pozitif_sayi(const Deger& d)
{
    // A big integer is judged by its sign alone, from its digits, so no conversion can overflow.
    if (json::buyuk_tamsayi_mi(d)) {
        const std::string r = json::buyuk_tamsayi_rakamlari(d);
        return !r.empty() && r.front() != '-';
    }
    // The unsigned test has to come first, because is_number_integer is true for unsigned values
    // too, and reading one above the signed 64-bit maximum as signed would make it negative.
    if (d.is_number_unsigned()) return d.get<std::uint64_t>() > 0;
    if (d.is_number_integer()) return d.get<std::int64_t>() > 0;
    if (d.is_number_float()) {
        const double v = d.get<double>();
        return std::isfinite(v) && v > 0;
    }
    return false;
}

// The value as written: an integer when it has no fractional part (3.0 is 3; beyond 64
// bits its exact digits).
Deger yazilan_sayi(const Deger& d)
{
    if (d.is_number_float()) {
        const double v = d.get<double>();
        // 3.0 equals its truncation and becomes the integer 3, while 2.5 stays as it is. The value
        // must be finite, which pozitif_sayi has made sure of in sayi_degeri: infinity also equals
        // its own truncation and would reach the integer conversion.
        if (std::trunc(v) == v) return json::tamsayi(v);
    }
    return d;
}

// A sketch file that, links resolved, lies inside the idea's own sketch folder (a sketch
// folder that is a link to elsewhere holds none).
bool eskiz_dosyasi(const defter::Fikir& fikir, const QString& yol)
{
    return dosya::alt_klasorde_dosya(fikir.klasor, defter::ESKIZ_KLASORU, yol);
}

// The idea's handover folder, unless it is a link or a junction: such a folder leads out
// of the idea and is read as absent (writing refuses it).
bool devir_klasoru_kullanilir(const defter::Defter& df, const defter::Fikir& fikir)
{
    return !dosya::baglanti_mi(df.alt_klasor(fikir, defter::DEVIR_KLASORU));
}

// Takes its argument by value, so the members are erased from a copy and the object about to be
// written keeps them. If `tarih` stayed in the comparison, a refresh at a later second would find
// a difference and rewrite the file. The argument must be an object, which oku guarantees for the
// stored side.
Deger karsilastirilan(Deger d)
{
    for (const QString& ad : _KARSILASTIRMA_DISI) d.erase(json::u8(ad));
    return d;
}

}  // namespace

// --- content -------------------------------------------------------------------------------

void _urun_denetle(const QString& urun)
{
    if (!URUNLER.contains(urun))
        throw DevirHatasi(QStringLiteral("Devir dosyası olmayan ürün: '") + urun + QLatin1Char('\''));
}

// This order becomes the order of `cevaplar`, since icerik walks this list. A question that lacks
// its id or its text raises an error instead of being left out.
std::vector<std::pair<QString, QString>> sorular(const yonlendirme::Yonlendirme& yon)
{
    std::vector<std::pair<QString, QString>> sonuc;
    for (const auto& liste : {yon.ihtiyac_sorulari(), yon.ayrinti_sorulari()})
        for (const auto& s : liste)
            sonuc.emplace_back(alan::metin(alan::gerekli(s, "kimlik", SORU), SORU + QStringLiteral(".kimlik")),
                               alan::metin(alan::gerekli(s, "tr", SORU), SORU + QStringLiteral(".tr")));
    return sonuc;
}

std::map<QString, Deger> sayi_tanimlari(const yonlendirme::Yonlendirme& yon)
{
    std::map<QString, Deger> sonuc;
    for (const auto& liste : {yon.ihtiyac_sorulari(), yon.ayrinti_sorulari()})
        for (const auto& s : liste) {
            const Deger* sayi = alan::uye(s, "sayi", SORU);
            if (alan::yok_sayilir(sayi)) continue;
            // For two questions with one id, emplace keeps the first definition, whereas sorular
            // returns both questions; both would then be checked against that first definition.
            sonuc.emplace(alan::metin(alan::gerekli(s, "kimlik", SORU), SORU + QStringLiteral(".kimlik")), *sayi);
        }
    return sonuc;
}

// Each test that fails gives the null pair instead of an error, so bad number data never blocks
// the text answer. Take a definition with `urunler` [belvani] and `birimler` [mm], and a record
// with `deger` 3.0 and `birim` mm. For belvani the result is 3 with the unit's `tr` form, if the
// unit list knows mm; for torendi it is the null pair.
std::pair<Deger, Deger> sayi_degeri(const std::optional<Deger>& tanim, const std::optional<Deger>& kayit,
                                    const QString& urun)
{
    const std::pair<Deger, Deger> yok{nullptr, nullptr};
    if (!tanim || alan::yok_sayilir(&*tanim) || !tanim->is_object()) return yok;
    if (!kayit || alan::yok_sayilir(&*kayit)) return yok;
    if (!listede(*tanim, "urunler", urun)) return yok;
    if (!kayit->is_object()) return yok;
    const auto deger = kayit->find("deger");
    if (deger == kayit->end() || !pozitif_sayi(*deger)) return yok;
    const auto birim = kayit->find("birim");
    if (birim == kayit->end() || !birim->is_string()) return yok;
    const QString anahtar = json::q(birim->get_ref<const std::string&>());
    if (!listede(*tanim, "birimler", anahtar)) return yok;
    // Only here is the unit list read: an idea whose numbers fail earlier never needs it.
    const std::optional<Deger> kayit_birim = birimler::ortak().birim(anahtar);
    if (!kayit_birim) return yok;
    return {yazilan_sayi(*deger), kayit_birim->at("tr")};
}

QString tarih_metni(const QDateTime& an)
{
    return zaman::an_farkli(an);
}

Deger icerik(const defter::Fikir& fikir, const QString& urun, const yonlendirme::Yonlendirme& yon,
             const std::optional<QDateTime>& simdi)
{
    _urun_denetle(urun);
    const Deger ihtiyac = fikir.ihtiyac();
    const Deger sayilar = fikir.sayilar();
    const std::map<QString, Deger> tanimlar = sayi_tanimlari(yon);

    Deger cevaplar = Deger::array();
    for (const auto& [kimlik, soru_metni] : sorular(yon)) {
        const std::string k = json::u8(kimlik);
        const auto c = ihtiyac.find(k);
        // Trimming comes before the emptiness test below, so an answer of nothing but blanks
        // counts as no answer.
        const QString cevap = c == ihtiyac.end() ? QString() : metin::kirp(cevap_metni(*c));
        const auto t = tanimlar.find(kimlik);
        const auto s = sayilar.find(k);
        auto [deger, birim] = sayi_degeri(t == tanimlar.end() ? std::nullopt : std::optional<Deger>(t->second),
                                          s == sayilar.end() ? std::nullopt : std::optional<Deger>(*s), urun);
        // The question is dropped only when text and number are both missing. A number alone
        // travels with an empty `metin`, and a text alone with null `deger` and `birim`.
        if (cevap.isEmpty() && deger.is_null()) continue;
        // For example, an answer to "butce" is put in for dovrani and left out for the other
        // products. Questions without an entry in YALNIZ go to all of them.
        if (const auto y = YALNIZ.find(kimlik); y != YALNIZ.end() && !y->second.contains(urun)) continue;
        Deger cevap_nesnesi = Deger::object();
        cevap_nesnesi["soru"] = k;
        cevap_nesnesi["soru_metni"] = json::u8(soru_metni);
        cevap_nesnesi["metin"] = json::u8(cevap);
        cevap_nesnesi["deger"] = std::move(deger);
        cevap_nesnesi["birim"] = std::move(birim);
        cevaplar.push_back(std::move(cevap_nesnesi));
    }

    Deger eskizler = Deger::array();
    for (const auto& kayit : fikir.eskizler()) {
        // A sketch entry that is no object, or has no usable file name, is passed over so that one
        // bad entry does not stop the handover.
        if (!kayit.is_object()) continue;
        const auto d = kayit.find("dosya");
        if (d == kayit.end() || !d->is_string() || d->get_ref<const std::string&>().empty()) continue;
        // The notebook decides what lies inside the sketch folder; anything else is never named.
        const std::optional<QString> tam = fikir.eskiz_yolu(kayit);
        if (!tam || !eskiz_dosyasi(fikir, *tam)) continue;
        QString goreli = json::q(d->get_ref<const std::string&>());
        // The path checks above use the record as stored; only the name that goes into the file is
        // changed. A stored "a\b.png" is written as "a/b.png", so the reader meets one kind of
        // separator.
        goreli.replace(QLatin1Char('\\'), QLatin1Char('/'));
        eskizler.push_back(json::u8(goreli));
    }

    Deger sonuc = Deger::object();
    sonuc["bicim"] = BICIM;
    sonuc["kaynak"] = json::u8(AD + QLatin1Char(' ') + SURUM);
    sonuc["tarih"] = json::u8(tarih_metni(simdi ? *simdi : QDateTime::currentDateTime()));
    sonuc["sorular_surumu"] = json::u8(yon.surum);
    Deger fikir_nesnesi = Deger::object();
    fikir_nesnesi["kimlik"] = json::u8(fikir.kimlik);
    fikir_nesnesi["baslik"] = json::u8(fikir.baslik());
    sonuc["fikir"] = std::move(fikir_nesnesi);
    sonuc["cevaplar"] = std::move(cevaplar);
    sonuc["eskizler"] = std::move(eskizler);
    return sonuc;
}

std::string _metin(const Deger& veri)
{
    return json::metin(veri) + '\n';
}

// --- files ---------------------------------------------------------------------------------

QString yol(const defter::Defter& df, const defter::Fikir& fikir, const QString& urun)
{
    // Checked before the path is built, because the key becomes the file name: a key outside
    // URUNLER never gets as far as a path.
    _urun_denetle(urun);
    return dosya::birlestir(df.alt_klasor(fikir, defter::DEVIR_KLASORU), urun + QStringLiteral(".json"));
}

Deger oku(const QString& dosya)
{
    const QString ad = QFileInfo(dosya).fileName();
    Deger veri;
    // File and format errors are both turned into BozukDevir, so yaz and guncelle have a single
    // type to catch for an existing file they cannot use.
    try {
        veri = json::oku(dosya);
    } catch (const DosyaHatasi& e) {
        throw BozukDevir(ad + QStringLiteral(" okunamıyor: ") + e.mesaj());
    } catch (const BicimHatasi& e) {
        throw BozukDevir(ad + QStringLiteral(" okunamıyor: ") + e.mesaj());
    }
    const auto degil = [&] { return BozukDevir(ad + QStringLiteral(" devir dosyası değil")); };
    if (!veri.is_object()) throw degil();
    const auto b = veri.find("bicim");
    if (b == veri.end()) throw degil();
    // Stays empty for a version that can be read. Version 2 is refused as newer and its number
    // ends the message; 1, 0 and negative integers pass. A big integer without a minus sign is
    // newer whatever its digits. A `bicim` of another kind, such as a text or 1.0, means that this
    // is no handover file.
    std::optional<std::string> daha_yeni;
    if (b->is_number_unsigned()) {
        if (b->get<std::uint64_t>() > static_cast<std::uint64_t>(BICIM))
            daha_yeni = std::to_string(b->get<std::uint64_t>());
    } else if (b->is_number_integer()) {
        if (b->get<std::int64_t>() > BICIM) daha_yeni = std::to_string(b->get<std::int64_t>());
    } else if (json::buyuk_tamsayi_mi(*b)) {
        const std::string r = json::buyuk_tamsayi_rakamlari(*b);
        if (!r.starts_with('-')) daha_yeni = r;
    } else {
        throw degil();
    }
    if (daha_yeni)
        throw BozukDevir(ad + QStringLiteral(" daha yeni bir KIRESTA'ın dosyası (biçim ") + json::q(*daha_yeni) +
                         QLatin1Char(')'));
    return veri;
}

std::pair<QString, bool> yaz(const defter::Defter& df, const defter::Fikir& fikir, const QString& urun,
                             const yonlendirme::Yonlendirme& yon, bool zorla, const std::optional<QDateTime>& simdi,
                             const kilit::Kilit* tutulan)
{
    const QString hedef = yol(df, fikir, urun);
    // Built before the lock is taken, so an unknown question text or unit error ends the call
    // without having held up other writers.
    const Deger yeni = icerik(fikir, urun, yon, simdi);
    // Every writer of a handover file holds the notebook's lock from its look to its replace:
    // none is then mid-write, and the temporary files of killed writes go at once.
    std::optional<kilit::Kilit> kilit;
    if (!tutulan) kilit.emplace(df.kilit_yolu(), df.kilit_bekleme);
    // QFileInfo caches what it learns about a file, so it is made only once the lock is held.
    const QFileInfo bilgi(hedef);
    // A dangling link counts as something there: what we cannot read is never replaced unasked.
    if (devir_klasoru_kullanilir(df, fikir) && (bilgi.exists() || bilgi.isSymLink())) {
        try {
            // Leaving the file alone also keeps its old `tarih`, which therefore tells when the
            // content last changed, not when it was last checked.
            if (json::esit(karsilastirilan(oku(hedef)), karsilastirilan(yeni))) return {hedef, false};
        } catch (const BozukDevir&) {
            // With `zorla` the error is swallowed and control falls through to the write,
            // replacing the unreadable file. Without it the error leaves before anything is
            // written. `zorla` does not force a rewrite of a readable file whose content is equal;
            // that case has returned above.
            if (!zorla) throw;
        }
    }
    df.alt_klasor(fikir, defter::DEVIR_KLASORU, true);
    json::yaz(hedef, yeni, true);
    return {hedef, true};
}

QStringList var_olanlar(const defter::Defter& df, const defter::Fikir& fikir)
{
    QStringList sonuc;
    if (!devir_klasoru_kullanilir(df, fikir)) return sonuc;
    for (const QString& urun : URUNLER)
        if (QFileInfo(yol(df, fikir, urun)).isFile()) sonuc << urun;
    return sonuc;
}

// One unreadable file becomes an outcome and the loop goes on to the next product. Any other error
// leaves at once, and the outcomes gathered so far are lost with it. Without `tutulan` the lock is
// taken and released for each product separately, so another writer may come in between two files.
Guncelleme guncelle(const defter::Defter& df, const defter::Fikir& fikir, const yonlendirme::Yonlendirme& yon,
                    const kilit::Kilit* tutulan)
{
    Guncelleme sonuc;
    for (const QString& urun : var_olanlar(df, fikir)) {
        try {
            sonuc.emplace_back(urun, yaz(df, fikir, urun, yon, false, std::nullopt, tutulan).second);
        } catch (const BozukDevir& e) {
            sonuc.emplace_back(urun, e);
        }
    }
    return sonuc;
}

// --- file-presence labels ------------------------------------------------------------------

namespace {

// One element of a parsed pattern. `harf` has a meaning only for Harf, and `degil` and `araliklar`
// only for Kume, where a single character is kept as a range with equal ends.
struct Parca {
    enum Tur { Yildiz, Herhangi, Kume, Harf };
    explicit Parca(Tur t, char32_t h = 0) : tur(t), harf(h) {}

    Tur tur;
    char32_t harf;
    bool degil = false;
    std::vector<std::pair<char32_t, char32_t>> araliklar;

    // Not meant for Yildiz, which has no ranges and would give false here; _desen_uyar tests for a
    // star before it calls this.
    bool uyar(char32_t c) const
    {
        if (tur == Herhangi) return true;
        if (tur == Harf) return c == harf;
        bool icinde = false;
        for (const auto& [alt, ust] : araliklar)
            if (c >= alt && c <= ust) icinde = true;
        // Negation turns the result round: for "[!a-c]", b is inside and gives false, while d is
        // outside and gives true.
        return icinde != degil;
    }
};

// The shell's wildcard rules: "*", "?", "[set]" with ranges and "!" for negation; a "["
// that is never closed stands for itself.
std::vector<Parca> parcala(const std::u32string& d)
{
    std::vector<Parca> sonuc;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const char32_t c = d[i];
        if (c == U'*') {
            // Neighbouring stars become one, since "a**b" fits the same names as "a*b".
            if (sonuc.empty() || sonuc.back().tur != Parca::Yildiz) sonuc.emplace_back(Parca::Yildiz);
            continue;
        }
        if (c == U'?') {
            sonuc.emplace_back(Parca::Herhangi);
            continue;
        }
        if (c == U'[') {
            std::size_t j = i + 1;
            bool degil = false;
            if (j < d.size() && d[j] == U'!') degil = true, ++j;
            if (j < d.size() && d[j] == U']') ++j;  // a leading "]" belongs to the set
            while (j < d.size() && d[j] != U']') ++j;
            if (j < d.size()) {
                Parca k(Parca::Kume);
                k.degil = degil;
                std::size_t p = i + 1 + (degil ? 1 : 0);
                while (p < j) {
                    // The upper end must lie before the closing bracket. In "[a-]" it does not, so
                    // "a" and "-" are taken as two single characters.
                    if (p + 2 < j && d[p + 1] == U'-') {
                        // A reversed range such as "z-a" adds nothing, but its three characters
                        // are still used up. So "[z-a]" fits no character and "[!z-a]" fits every
                        // one.
                        if (d[p] <= d[p + 2]) k.araliklar.emplace_back(d[p], d[p + 2]);
                        p += 3;
                    } else {
                        k.araliklar.emplace_back(d[p], d[p]);
                        ++p;
                    }
                }
                sonuc.push_back(std::move(k));
                // Moves to the closing bracket; the loop's own increment then steps over it.
                i = j;
                continue;
            }
        }
        // An unclosed "[" also ends up here, and parsing resumes right after it: "[a*" is a
        // literal "[", a literal "a" and a star.
        sonuc.emplace_back(Parca::Harf, c);
    }
    return sonuc;
}

// Matching works on whole code points so that "?" takes one character even where QString stores it
// as two units.
std::u32string kod_noktalari(const QString& s)
{
    const QList<uint> u = s.toUcs4();
    return std::u32string(u.begin(), u.end());
}

// Every file name below `kok` (folders walked without following links to folders; a
// folder that cannot be listed is passed over).
QStringList dosya_adlari(const QString& kok)
{
    QStringList adlar;
    dosya::agaci_dolas(kok, [&](const fs::path& yol) { adlar << dosya::qyol(yol.filename()); });
    return adlar;
}

}  // namespace

bool _desen_uyar(const QString& desen, const QString& ad)
{
    const std::vector<Parca> p = parcala(kod_noktalari(desen));
    const std::u32string s = kod_noktalari(ad);
    // Greedy matching with one back-track point: the latest "*" absorbs one more character.
    std::size_t i = 0, j = 0, yildiz = std::string::npos, isaret = 0;
    // `isaret` is where the text taken by the latest star ends. For "*.stp" on "a.b.stp", the
    // first "." fits, but "b" against "s" fails. The pattern goes back to just after the star,
    // which now takes "a." and then "a.b", after which ".stp" fits to the end. Earlier stars need
    // no second try, because the latest one can take up whatever they could have.
    while (i < s.size()) {
        if (j < p.size() && p[j].tur == Parca::Yildiz) {
            yildiz = j++;
            isaret = i;
        } else if (j < p.size() && p[j].uyar(s[i])) {
            ++i;
            ++j;
        } else if (yildiz != std::string::npos) {
            j = yildiz + 1;
            i = ++isaret;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j].tur == Parca::Yildiz) ++j;
    // The name is used up here, so whatever is left of the pattern must be stars, which fit
    // nothing at all. "abc" on "ab" stops with one letter left over and fails.
    return j == p.size();
}

QStringList dosya_var(const QString& klasor, const QString& urun)
{
    const std::vector<DosyaKurali>* kurallar = nullptr;
    for (const auto& [anahtar, liste] : DOSYA_KURALLARI)
        if (anahtar == urun) kurallar = &liste;
    // An unknown product and a folder that does not exist both give no labels, before any folder
    // is walked.
    if (!kurallar || !dosya::gercek_klasor_mu(klasor)) return {};
    QStringList adlar;
    // The names carry no folder part, so a file counts the same at any depth. They are lowered
    // once here and reused for all the patterns.
    for (const QString& ad : dosya_adlari(klasor)) adlar << metin::kucuk_duz(ad);
    QStringList etiketler;
    for (const DosyaKurali& kural : *kurallar) {
        bool bulundu = false;
        for (const QString& desen : kural.desenler) {
            // The matcher compares exactly, so the pattern has to be lowered like the names. For
            // dovrani, "T-*.pdf" becomes "t-*.pdf" and fits a file "T-12.PDF", lowered to
            // "t-12.pdf", which gives "teklif var".
            const QString kucuk = metin::kucuk_duz(desen);
            for (const QString& ad : adlar)
                if (_desen_uyar(kucuk, ad)) {
                    bulundu = true;
                    break;
                }
            if (bulundu) break;
        }
        // Labels follow the order of the rules, not of the files, and appear once however many
        // files fit or rules share the label.
        if (bulundu && !etiketler.contains(kural.etiket)) etiketler << kural.etiket;
    }
    return etiketler;
}

}  // namespace kr::devir
