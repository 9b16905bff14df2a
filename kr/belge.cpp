#include "kr/belge.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "docx/resim.h"
#include "kr/dosya.h"
#include "kr/zaman.h"
#include "kr/metin.h"
#include "kr/platform/platform.h"
#include "kr/veri.h"

namespace kr::belge {

namespace fs = std::filesystem;
using json::Deger;

namespace {

// Longest title property kept: the limit of Office's own property fields.
constexpr qsizetype BASLIK_OZELLIGI_EN_COK = 255;

// The temporary file of a draft being saved: ".<date>_<id>.docx.<unique>.tmp", which neither
// the draft pattern nor a ".docx" listing matches.
const QRegularExpression TASLAK_GECICI_DESENI(
    QRegularExpression::anchoredPattern(QStringLiteral("\\.[0-9]{4}-[0-9]{2}-[0-9]{2}_[a-z0-9_]+\\.docx\\.") +
                                        dosya::BENZERSIZ_DESEN + QStringLiteral("\\.tmp")));

const QString YER_TUTUCU_RENGI = QStringLiteral("yellow");

std::int64_t emu(double cm)
{
    return std::llround(cm * static_cast<double>(docx::EMU_CM));
}

QString q(const Deger& d)
{
    return json::q(d.get_ref<const std::string&>());
}

// --- the template's shape -----------------------------------------------------------
// A template member that is missing where it is read, or of the wrong JSON type, makes
// the whole template unrecognised: one message instead of a stray lookup error.

QString taslak_kimligi(const Deger& taslak)
{
    if (taslak.is_object())
        if (auto it = taslak.find("kimlik"); it != taslak.end() && it->is_string()) return q(*it);
    return {};
}

[[noreturn]] void taninmadi(const QString& kimlik)
{
    throw BelgeHatasi(QStringLiteral("Taslak dosyası tanınmadı: ") + kimlik);
}

class Sekil {
public:
    explicit Sekil(const Deger& taslak) : _kimlik(taslak_kimligi(taslak)) {}

    const Deger& nesne(const Deger& d) const
    {
        if (!d.is_object()) taninmadi(_kimlik);
        return d;
    }
    QString metin(const Deger& nesne, const char* ad) const
    {
        const auto it = nesne.find(ad);
        if (it == nesne.end() || !it->is_string()) taninmadi(_kimlik);
        return q(*it);
    }
    std::optional<QString> metin_varsa(const Deger& nesne, const char* ad) const
    {
        const auto it = nesne.find(ad);
        if (it == nesne.end()) return std::nullopt;
        if (!it->is_string()) taninmadi(_kimlik);
        return q(*it);
    }
    const Deger& dizi(const Deger& nesne, const char* ad) const
    {
        const auto it = nesne.find(ad);
        if (it == nesne.end() || !it->is_array()) taninmadi(_kimlik);
        return *it;
    }
    QStringList metinler(const Deger& nesne, const char* ad, bool zorunlu) const
    {
        if (!zorunlu && !nesne.contains(ad)) return {};
        QStringList liste;
        for (const Deger& d : dizi(nesne, ad)) {
            if (!d.is_string()) taninmadi(_kimlik);
            liste.append(q(d));
        }
        return liste;
    }
    [[noreturn]] void hata() const { taninmadi(_kimlik); }
    const QString& kimlik() const { return _kimlik; }

private:
    QString _kimlik;
};

// "Text {} text" with doubled braces standing for one: the parts before and after the
// one field. Anything else (no field, two fields, a lone brace) is not a placeholder form.
std::optional<std::pair<QString, QString>> yer_tutucu_coz(const QString& kalip)
{
    QString on, son;
    int alan = 0;
    for (qsizetype i = 0; i < kalip.size(); ++i) {
        const QChar c = kalip[i];
        const QChar sonraki = i + 1 < kalip.size() ? kalip[i + 1] : QChar();
        QString& hedef = alan == 0 ? on : son;
        if (c == QLatin1Char('{')) {
            if (sonraki == QLatin1Char('{')) {
                hedef += c;
                ++i;
            } else if (sonraki == QLatin1Char('}')) {
                ++alan;
                ++i;
            } else {
                return std::nullopt;
            }
        } else if (c == QLatin1Char('}')) {
            if (sonraki != QLatin1Char('}')) return std::nullopt;
            hedef += c;
            ++i;
        } else {
            hedef += c;
        }
    }
    if (alan != 1) return std::nullopt;
    return std::pair{on, son};
}

// A JSON value counts as true: true, a non-zero number, a non-empty text, list or object.
bool dogru_mu(const Deger& d)
{
    if (d.is_boolean()) return d.get<bool>();
    if (d.is_number_integer()) return d.get<std::int64_t>() != 0;
    if (d.is_number_unsigned()) return d.get<std::uint64_t>() != 0;
    if (d.is_number_float()) return d.get<double>() != 0.0;
    if (d.is_string()) return !d.get_ref<const std::string&>().empty();
    if (d.is_array() || d.is_object()) return !d.empty();
    return json::buyuk_tamsayi_mi(d);  // digits beyond 64 bits are never zero
}

bool kalin_mi(const Deger& blok)
{
    const auto it = blok.find("kalin");
    return it != blok.end() && dogru_mu(*it);
}

// An inline tag: "{name}" or "{name:argument}"; name of letters, digits (Unicode) and
// underscores, argument of anything but braces.
struct Etiket {
    qsizetype bas = 0;
    qsizetype son = 0;  // one past the closing brace
    QString ad;
    std::optional<QString> arguman;
};

bool ad_karakteri(char32_t c)
{
    return c == U'_' || metin::harf_ya_da_rakam(c);
}

QList<Etiket> etiketleri_bul(const QString& s)
{
    QList<Etiket> liste;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != QLatin1Char('{')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < s.size()) {
            char32_t c = s[j].unicode();
            qsizetype gen = 1;
            if (s[j].isHighSurrogate() && j + 1 < s.size() && s[j + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s[j], s[j + 1]);
                gen = 2;
            }
            if (!ad_karakteri(c)) break;
            j += gen;
        }
        if (j > i + 1 && j < s.size()) {
            const QString ad = s.mid(i + 1, j - i - 1);
            if (s[j] == QLatin1Char('}')) {
                liste.append({i, j + 1, ad, std::nullopt});
                i = j + 1;
                continue;
            }
            if (s[j] == QLatin1Char(':')) {
                qsizetype k = j + 1;
                while (k < s.size() && s[k] != QLatin1Char('{') && s[k] != QLatin1Char('}')) ++k;
                if (k < s.size() && s[k] == QLatin1Char('}')) {
                    liste.append({i, k + 1, ad, s.mid(j + 1, k - j - 1)});
                    i = k + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    return liste;
}

QString cevap_metni(const Deger& d)
{
    if (d.is_string()) return q(d);
    if (d.is_null()) return {};
    return json::q(json::metin(d));
}

// One filling: the template, the field values, the question texts, the answers and the
// excluded answers of the call.
class Doldurucu {
public:
    Doldurucu(const Deger& taslak, const defter::Fikir& fikir, const Deger& sorular, const QDate& gun)
        : _taslak(taslak), _sekil(taslak)
    {
        _sekil.nesne(taslak);
        if (!sorular.is_array()) throw BicimHatasi(QStringLiteral("soru listesi bir dizi değil"));
        for (const Deger& s : sorular) {
            const auto k = s.is_object() ? s.find("kimlik") : s.end();
            const auto t = s.is_object() ? s.find("tr") : s.end();
            if (!s.is_object() || k == s.end() || t == s.end() || !k->is_string() || !t->is_string())
                throw AnahtarHatasi(QStringLiteral("soru kaydında 'kimlik' ya da 'tr' yok"));
            _metinler.insert(q(*k), q(*t));
        }
        for (const QString& k : _sekil.metinler(taslak, "konmaz", false)) _konmaz.insert(k);
        const auto kalip = yer_tutucu_coz(_sekil.metin(taslak, "yer_tutucu"));
        if (!kalip) _sekil.hata();
        _yer_tutucu = *kalip;
        const Deger ihtiyac = fikir.ihtiyac();
        if (ihtiyac.is_object())
            for (auto it = ihtiyac.begin(); it != ihtiyac.end(); ++it)
                _cevaplar.insert(json::q(it.key()), cevap_metni(it.value()));
        _degerler.insert(QStringLiteral("baslik"), fikir.baslik());
        _degerler.insert(QStringLiteral("anlatim"), metin::kirp(fikir.anlatim()));
        _degerler.insert(QStringLiteral("etiketler"), fikir.etiketler().join(QStringLiteral(", ")));
        _degerler.insert(QStringLiteral("tarih"), zaman::gosterilen(gun));
    }

    const Sekil& sekil() const { return _sekil; }
    const QSet<QString>& konmaz() const { return _konmaz; }

    Parca bos(const QString& ifade) const { return {_yer_tutucu.first + ifade + _yer_tutucu.second, true}; }

    Parca soru(const QString& kimlik) const
    {
        if (_konmaz.contains(kimlik))
            throw BelgeHatasi(QLatin1Char('\'') + kimlik + QStringLiteral("' cevabı bu taslağa konmaz (") +
                              _sekil.kimlik() + QLatin1Char(')'));
        const auto it = _metinler.constFind(kimlik);
        if (it == _metinler.constEnd()) throw BelgeHatasi(QStringLiteral("Taslakta bilinmeyen soru: ") + kimlik);
        const QString cevap = metin::kirp(_cevaplar.value(kimlik));
        return cevap.isEmpty() ? bos(*it) : Parca{cevap, false};
    }

    Parcalar doldur(const QString& metin) const
    {
        Parcalar parcalar;
        qsizetype konum = 0;
        for (const Etiket& e : etiketleri_bul(metin)) {
            if (e.bas > konum) parcalar.append({metin.mid(konum, e.bas - konum), false});
            parcalar.append(coz(e, metin.mid(e.bas, e.son - e.bas)));
            konum = e.son;
        }
        if (konum < metin.size()) parcalar.append({metin.mid(konum), false});
        return parcalar;
    }

private:
    Parca coz(const Etiket& e, const QString& yazilis) const
    {
        if (e.ad == QLatin1String("soru") && e.arguman && !e.arguman->isEmpty()) return soru(*e.arguman);
        if (e.ad == QLatin1String("doldur") && e.arguman && !e.arguman->isEmpty()) return bos(*e.arguman);
        if (ALANLAR.contains(e.ad) && !e.arguman) {
            const QString deger = _degerler.value(e.ad);
            if (!deger.isEmpty()) return {deger, false};
            const auto it = _taslak.find("bos");
            if (it == _taslak.end()) _sekil.hata();
            return bos(_sekil.metin(_sekil.nesne(*it), json::u8(e.ad).c_str()));
        }
        throw BelgeHatasi(QStringLiteral("Taslakta bilinmeyen alan: ") + yazilis);
    }

    const Deger& _taslak;
    Sekil _sekil;
    QHash<QString, QString> _metinler;
    QSet<QString> _konmaz;
    std::pair<QString, QString> _yer_tutucu;
    QHash<QString, QString> _cevaplar;
    QHash<QString, QString> _degerler;
};

QString tur_metni(const Deger& blok)
{
    const auto it = blok.find("tur");
    if (it == blok.end() || it->is_null()) return QStringLiteral("None");
    if (it->is_string()) return q(*it);
    return json::q(json::metin(*it));
}

// The picture file's bytes and header, or none when it cannot be placed for any reason.
std::optional<std::pair<QByteArray, docx::ResimBilgisi>> resim_yokla(const QString& yol)
{
    if (yol.isEmpty()) return std::nullopt;
    std::optional<QByteArray> bayt;
    try {
        // Only a regular file is read (a pipe or device would block or never end), and only
        // up to the picture limit: a bigger one is not placed.
        bayt = dosya::varsa_oku(yol, dosya::EN_BUYUK_RESIM);
    } catch (const DosyaHatasi&) {
        return std::nullopt;
    }
    if (!bayt) return std::nullopt;
    auto bilgi = docx::resim_yokla(*bayt);
    if (!bilgi) return std::nullopt;
    return std::pair{std::move(*bayt), *bilgi};
}

QStringList klasor_adlari(const QString& klasor)
{
    QStringList adlar;
    std::error_code hk;
    fs::directory_iterator it(dosya::fsyol(klasor), hk);
    if (hk) throw dosya_hatasi(hk, klasor);
    for (const fs::directory_iterator son; it != son; it.increment(hk)) {
        if (hk) break;
        adlar.append(dosya::qyol(it->path().filename()));
    }
    if (hk) throw dosya_hatasi(hk, klasor);
    return adlar;
}

void kod_sirasina_diz(QStringList& liste)
{
    std::sort(liste.begin(), liste.end(),
              [](const QString& a, const QString& b) { return metin::kod_sirasi(a, b) < 0; });
}

}  // namespace

QString KLASOR()
{
    return veri::taslak_klasoru();
}

QStringList kimlikler()
{
    QStringList sonuc;
    for (const QString& ad : klasor_adlari(KLASOR()))
        if (ad.endsWith(QLatin1String(".json"))) sonuc.append(ad.left(ad.size() - 5));
    kod_sirasina_diz(sonuc);
    return sonuc;
}

Deger taslak_oku(const QString& kimlik)
{
    // The id is tested before any path is made of it: no separator, dot or drive gets in.
    if (!_KIMLIK.match(kimlik).hasMatch())
        throw BelgeHatasi(QStringLiteral("Geçersiz taslak kimliği: '") + kimlik + QLatin1Char('\''));
    const QString yol = dosya::birlestir(KLASOR(), kimlik + QStringLiteral(".json"));
    if (!QFileInfo(yol).isFile()) throw BelgeHatasi(QStringLiteral("Taslak bulunamadı: ") + kimlik);
    Deger taslak = json::oku(yol);
    const bool tanindi = taslak.is_object() && taslak.contains("bicim") && taslak["bicim"].is_number_integer() &&
                         taslak["bicim"].get<std::int64_t>() == BICIM && taslak.contains("kimlik") &&
                         taslak["kimlik"].is_string() && q(taslak["kimlik"]) == kimlik;
    if (!tanindi) taninmadi(kimlik);
    return taslak;
}

Bloklar icerik(const Deger& taslak, const defter::Fikir& fikir, const Deger& sorular, std::optional<QDate> tarih)
{
    const QDate gun = tarih.value_or(QDate::currentDate());
    const Doldurucu d(taslak, fikir, sorular, gun);
    const Sekil& sekil = d.sekil();
    Bloklar bloklar;
    for (const Deger& b : sekil.dizi(taslak, "bloklar")) {
        sekil.nesne(b);
        const QString tur = tur_metni(b);
        if (tur == QLatin1String("baslik") || tur == QLatin1String("bolum") || tur == QLatin1String("paragraf")) {
            Blok blok;
            blok.tur = tur;
            blok.parcalar = d.doldur(sekil.metin(b, "metin"));
            blok.kalin = kalin_mi(b);
            bloklar.append(blok);
        } else if (tur == QLatin1String("soru")) {
            Blok blok;
            blok.tur = QStringLiteral("paragraf");
            blok.parcalar = {d.soru(sekil.metin(b, "soru"))};
            bloklar.append(blok);
        } else if (tur == QLatin1String("sorular")) {
            Blok blok;
            blok.tur = QStringLiteral("tablo");
            blok.basliklar = sekil.metinler(b, "basliklar", true);
            if (blok.basliklar.isEmpty()) sekil.hata();  // a table needs a column
            QSet<QString> disarida = d.konmaz();
            for (const QString& k : sekil.metinler(b, "haric", false)) disarida.insert(k);
            for (const Deger& s : sorular) {
                const QString k = q(s["kimlik"]);
                if (disarida.contains(k)) continue;
                blok.satirlar.append({Parcalar{Parca{q(s["tr"]), false}}, Parcalar{d.soru(k)}});
            }
            bloklar.append(blok);
        } else if (tur == QLatin1String("eskizler")) {
            const Deger eskizler = fikir.eskizler();
            if (eskizler.empty()) {
                Blok blok;
                blok.tur = QStringLiteral("paragraf");
                blok.parcalar = d.doldur(sekil.metin(b, "yoksa"));
                bloklar.append(blok);
                continue;
            }
            const QString alt_yazi = sekil.metin(b, "alt_yazi");
            const QString eklenemedi = sekil.metin(b, "eklenemedi");
            int n = 0;
            for (const Deger& kayit : eskizler) {
                ++n;
                Blok blok;
                blok.tur = QStringLiteral("resim");
                // A record that names no file of the idea's own sketch folder gives no
                // path, so its picture falls back to the text below; so does a link that
                // leads out of the folder, and every file of a sketch folder that is itself
                // a link to elsewhere.
                QString dosya_adi;
                if (kayit.is_object() && kayit.contains("dosya")) {
                    const QString yol = fikir.eskiz_yolu(kayit).value_or(QString());
                    if (!yol.isEmpty() && dosya::alt_klasorde_dosya(fikir.klasor, defter::ESKIZ_KLASORU, yol))
                        blok.yol = yol;
                    if (kayit["dosya"].is_string()) dosya_adi = q(kayit["dosya"]);
                }
                dosya_adi.replace(QLatin1Char('/'), QLatin1Char('\\'));
                const QString no = QString::number(n);
                blok.alt_yazi = QString(alt_yazi).replace(QStringLiteral("{n}"), no);
                blok.eklenemedi = QString(eklenemedi)
                                      .replace(QStringLiteral("{n}"), no)
                                      .replace(QStringLiteral("{dosya}"), dosya_adi);
                bloklar.append(blok);
            }
        } else {
            throw BelgeHatasi(QStringLiteral("Taslakta bilinmeyen blok: ") + tur);
        }
    }
    return bloklar;
}

Bloklar icerik(const Deger& taslak, const defter::Fikir& fikir, const std::vector<Deger>& sorular,
               std::optional<QDate> tarih)
{
    return icerik(taslak, fikir, Deger(sorular), tarih);
}

QString duz_metin(const Bloklar& bloklar)
{
    auto birlesik = [](const Parcalar& parcalar) {
        QString s;
        for (const Parca& p : parcalar) s += p.metin;
        return s;
    };
    QStringList satirlar;
    for (const Blok& b : bloklar) {
        if (b.tur == QLatin1String("tablo")) {
            satirlar.append(b.basliklar.join(QStringLiteral(" | ")));
            for (const auto& satir : b.satirlar) {
                QStringList hucreler;
                for (const Parcalar& h : satir) hucreler.append(birlesik(h));
                satirlar.append(hucreler.join(QStringLiteral(" | ")));
            }
        } else if (b.tur == QLatin1String("resim")) {
            satirlar.append(b.alt_yazi);
        } else {
            satirlar.append(birlesik(b.parcalar));
        }
    }
    return satirlar.join(QLatin1Char('\n'));
}

void _yaz(docx::Paragraf& paragraf, const Parcalar& parcalar, bool kalin)
{
    for (const Parca& p : parcalar) {
        const QStringList satirlar = p.metin.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < satirlar.size(); ++i) {
            docx::Calisma c = paragraf.calisma_ekle();
            if (kalin) c.kalin_ayarla(true);
            if (p.yer_tutucu_mu) c.vurgu_ayarla(YER_TUTUCU_RENGI);
            if (i > 0) c.satir_sonu_ekle();
            if (!satirlar[i].isEmpty()) c.metin_ekle(satirlar[i]);
        }
    }
}

QByteArray docx_bayt(const Deger& taslak, const Bloklar& bloklar, const QString& baslik)
{
    const Sekil sekil(taslak);
    sekil.nesne(taslak);
    const QString ad = sekil.metin(taslak, "ad");
    const QString dil = sekil.metin_varsa(taslak, "dil").value_or(QStringLiteral("tr-TR"));

    const QString sablon = dosya::birlestir(dosya::qyol(platform::program_klasoru()), SABLON);
    docx::Belge belge(dosya::oku(sablon));
    belge.sayfa_boyutu_ayarla(emu(21.0), emu(29.7));
    belge.kenar_bosluklari_ayarla(emu(2.5), emu(2.5), emu(2.5), emu(2.5));
    belge.varsayilan_dil_ayarla(dil);

    for (const Blok& b : bloklar) {
        if (b.tur == QLatin1String("tablo")) {
            const int sutun = static_cast<int>(b.basliklar.size());
            if (sutun == 0) sekil.hata();
            docx::Tablo t = belge.tablo_ekle(1, sutun);
            t.stil_ayarla(QStringLiteral("Table Grid"));
            for (int i = 0; i < sutun; ++i) {
                docx::Paragraf p = t.hucre(0, i).ilk_paragraf();
                _yaz(p, {Parca{b.basliklar[i], false}}, true);
            }
            for (const auto& satir : b.satirlar) {
                t.satir_ekle();
                const int r = t.satir_sayisi() - 1;
                for (int i = 0; i < std::min<int>(sutun, static_cast<int>(satir.size())); ++i) {
                    docx::Paragraf p = t.hucre(r, i).ilk_paragraf();
                    _yaz(p, satir[i]);
                }
            }
            // The first two cells of every row get their widths. With exactly two columns the
            // grid follows them too (word processors that lay a table out from its grid then
            // show what Word shows); a wider table keeps its equal grid inside the margins.
            for (int i = 0; i < std::min<int>(sutun, static_cast<int>(SUTUN_CM.size())); ++i) {
                const auto genislik = emu(SUTUN_CM[static_cast<std::size_t>(i)]);
                if (sutun == static_cast<int>(SUTUN_CM.size())) {
                    t.sutun_genisligi_ayarla(i, genislik);
                } else {
                    for (int r = 0; r < t.satir_sayisi(); ++r) t.hucre(r, i).genislik_ayarla(genislik);
                }
            }
        } else if (b.tur == QLatin1String("resim")) {
            const auto resim = resim_yokla(b.yol);
            if (!resim) {
                docx::Paragraf p = belge.paragraf_ekle();
                _yaz(p, {Parca{b.eklenemedi, true}});
                continue;
            }
            const auto& [bayt, bilgi] = *resim;
            docx::Paragraf p = belge.paragraf_ekle();
            const docx::Boyut boyut =
                docx::sigdir({bilgi.genislik, bilgi.yukseklik}, emu(EN_GENIS_CM), emu(EN_YUKSEK_CM));
            p.calisma_ekle().resim_ekle(bayt, bilgi, boyut);
            docx::Paragraf alt = belge.paragraf_ekle(QStringLiteral("Caption"));
            _yaz(alt, {Parca{b.alt_yazi, false}});
        } else {
            const QString stil = b.tur == QLatin1String("baslik")  ? QStringLiteral("Title")
                                 : b.tur == QLatin1String("bolum") ? QStringLiteral("Heading 1")
                                                                   : QString();
            docx::Paragraf p = belge.paragraf_ekle(stil);
            _yaz(p, b.parcalar, b.kalin);
        }
    }

    const QString tam_baslik = baslik.isEmpty() ? ad : ad + QStringLiteral(" — ") + baslik;
    belge.ozellik_ayarla(docx::Ozellik::Baslik, metin::bastan(tam_baslik, BASLIK_OZELLIGI_EN_COK));
    belge.ozellik_ayarla(docx::Ozellik::Konu, ad);
    belge.ozellik_ayarla(docx::Ozellik::Yazar, QString());
    belge.ozellik_ayarla(docx::Ozellik::SonDegistiren, QString());
    belge.ozellik_ayarla(docx::Ozellik::Aciklama, QString());
    belge.ozellik_ayarla(docx::Ozellik::AnahtarSozcukler, QString());
    belge.ozellik_ayarla(docx::Ozellik::Kategori, QString());
    const QDateTime simdi = QDateTime::currentDateTimeUtc();
    belge.tarih_ayarla(docx::TarihOzelligi::Olusturma, simdi);
    belge.tarih_ayarla(docx::TarihOzelligi::Degisme, simdi);
    belge.revizyon_ayarla(1);
    return belge.kaydet();
}

QStringList uretilenler(const defter::Fikir& fikir, const QString& kimlik)
{
    const QString klasor = dosya::birlestir(fikir.klasor, defter::BELGELER_KLASORU);
    // A drafts folder that is a link leads out of the idea: read as absent.
    if (!dosya::gercek_klasor_mu(klasor)) return {};
    const QRegularExpression desen(QRegularExpression::anchoredPattern(
                                       QStringLiteral("\\d{4}-\\d{2}-\\d{2}_") + QRegularExpression::escape(kimlik) +
                                       QStringLiteral("(_\\d+)?") + QRegularExpression::escape(UZANTI)),
                                   QRegularExpression::UseUnicodePropertiesOption);
    QStringList sonuc;
    for (const QString& ad : klasor_adlari(klasor))
        if (desen.match(ad).hasMatch()) sonuc.append(ad);
    kod_sirasina_diz(sonuc);
    return sonuc;
}

QString olustur(const defter::Defter& defter, const defter::Fikir& fikir, const QString& kimlik, const Deger& sorular,
                std::optional<QDate> tarih)
{
    const Deger taslak = taslak_oku(kimlik);
    const QDate gun = tarih.value_or(QDate::currentDate());
    // Everything is built in memory first: a failure up to here leaves the idea untouched.
    const QByteArray bayt = docx_bayt(taslak, icerik(taslak, fikir, sorular, gun), fikir.baslik());
    const QString klasor = defter.alt_klasor(fikir, defter::BELGELER_KLASORU, true);
    // A draft a kill interrupted left only its temporary file; one a day old is removed.
    dosya::eski_gecicileri_sil(klasor, [](const QString& ad) { return TASLAK_GECICI_DESENI.match(ad).hasMatch(); });
    const QString kok = zaman::tarih(gun) + QLatin1Char('_') + kimlik;
    auto ad = [&](qint64 n) {
        return dosya::birlestir(klasor, n == 1 ? kok + UZANTI : kok + QLatin1Char('_') + QString::number(n) + UZANTI);
    };
    // A failed write names the draft as it would have been called: the first name free now.
    qint64 bildirilen = 1;
    while (QFileInfo::exists(ad(bildirilen))) ++bildirilen;
    // The document is written whole and synced under a name no listing counts, then takes
    // its draft name in one step that never replaces anything: a kill leaves no broken
    // draft behind, only that temporary file.
    QString gecici;
    do {
        gecici = dosya::birlestir(klasor, QLatin1Char('.') + kok + UZANTI + QLatin1Char('.') + dosya::benzersiz_ek() +
                                              QStringLiteral(".tmp"));
    } while (!dosya::yeni_yaz(gecici, bayt, ad(bildirilen)));
    qint64 n = 1;
    try {
        for (;; ++n) {
            const platform::Tasima sonuc = dosya::ustune_yazmadan_tasi(gecici, ad(n));
            if (sonuc == platform::Tasima::Tasindi) return ad(n);
            if (sonuc == platform::Tasima::Desteklenmiyor) break;
        }
    } catch (...) {
        QFile::remove(gecici);
        throw;
    }
    // A file system that can neither rename without replacing nor link (FAT, exFAT, some
    // shares): the draft name is claimed by exclusive creation, as a new file.
    QFile::remove(gecici);
    for (;; ++n) {
        // Exclusive creation claims the name in one step with the existence test; a
        // failed write removes only this new file.
        if (dosya::yeni_yaz(ad(n), bayt)) return ad(n);
    }
}

QString olustur(const defter::Defter& defter, const defter::Fikir& fikir, const QString& kimlik,
                const std::vector<Deger>& sorular, std::optional<QDate> tarih)
{
    return olustur(defter, fikir, kimlik, Deger(sorular), tarih);
}

}  // namespace kr::belge
