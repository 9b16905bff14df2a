#include "kr/defter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_set>
#include <vector>
#include <string_view>

#include "kr/defter_birlestir.h"
#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/metin.h"
#include "kr/platform/platform.h"
#include "kr/zaman.h"

namespace kr::defter {

namespace fs = std::filesystem;
using json::Deger;

namespace {

// A JSON value in the text form the record shows: texts as they are, null as nothing,
// anything else in its JSON form (a stored member of an unexpected kind never crashes).
QString metin_olarak(const Deger& d)
{
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    if (d.is_null()) return {};
    return json::q(json::metin(d));
}

QString uye_metni(const Deger& veri, const char* ad)
{
    const auto it = veri.find(ad);
    return it == veri.end() ? QString() : metin_olarak(*it);
}

// A member that must hold a container for a setting operation: made anew when absent
// or of another kind (nothing of that kind could be shown or kept meaningfully).
Deger& kap(Deger& veri, const char* ad, bool nesne)
{
    Deger& d = veri[ad];
    if (nesne ? !d.is_object() : !d.is_array()) d = nesne ? Deger::object() : Deger::array();
    return d;
}

Deger kopya(const Deger& veri, const char* ad, bool nesne)
{
    const auto it = veri.find(ad);
    if (it != veri.end() && (nesne ? it->is_object() : it->is_array())) return *it;
    return nesne ? Deger::object() : Deger::array();
}

// The number form of an argument in messages: as the file would show it.
QString arguman_metni(const Deger& d)
{
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    if (d.is_number_float()) {
        const double v = d.get<double>();
        if (std::isnan(v)) return QStringLiteral("nan");
        if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        return json::q(json::sayi(v));
    }
    return json::q(json::metin(d));
}

// The extension of the last path component from its last dot on, leading dots not
// counting; empty when there is none.
QString uzanti_of(const QString& ad)
{
    qsizetype bas = 0;
    while (bas < ad.size() && ad[bas] == QLatin1Char('.')) ++bas;
    const qsizetype nokta = ad.lastIndexOf(QLatin1Char('.'));
    if (nokta < bas) return {};
    return ad.mid(nokta);
}

QString son_bilesen(const QString& yol)
{
    qsizetype i = yol.size();
    while (i > 0 && yol[i - 1] != QLatin1Char('/')
#ifdef Q_OS_WIN
           && yol[i - 1] != QLatin1Char('\\')
#endif
    )
        --i;
    return yol.mid(i);
}

bool var_mi(const QString& yol)
{
    std::error_code hk;
    return fs::exists(fs::symlink_status(dosya::fsyol(yol), hk));
}

QString sayi3(qint64 n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Creates an idea's sub-folder. One that is itself a link (or a junction) leads out of the
// idea: nothing is ever written through it.
void alt_klasoru_olustur(const QString& yol)
{
    if (dosya::baglanti_mi(yol)) throw dosya_hatasi(QStringLiteral("Bağlantı olan alt klasör kullanılmaz"), yol);
    dosya::klasor_olustur(yol);
}

// A decimal number that does not fit a double: whether it is too large rather than too
// close to zero, by the place of its first significant digit and its exponent.
bool cok_buyuk(std::string_view t)
{
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    const std::size_t e = t.find_first_of("eE");
    long long us = 0;
    if (e != std::string_view::npos) {
        std::string_view u = t.substr(e + 1);
        const bool eksi = !u.empty() && u.front() == '-';
        if (!u.empty() && (u.front() == '-' || u.front() == '+')) u.remove_prefix(1);
        const auto [p, hk] = std::from_chars(u.data(), u.data() + u.size(), us);
        // An exponent beyond any counter's range decides alone.
        if (hk != std::errc()) return !eksi;
        if (eksi) us = -us;
        t = t.substr(0, e);
    }
    const std::size_t nokta = std::min(t.find('.'), t.size());
    const std::size_t ilk = t.find_first_not_of("0.");
    if (ilk == std::string_view::npos) return false;
    const long long basamak =
        ilk < nokta ? static_cast<long long>(nokta - ilk) - 1 : -static_cast<long long>(ilk - nokta);
    return basamak + us > 0;
}

// An idea whose folder was moved or deleted outside the program: said so before anything is
// written, in place of the system's reason about a temporary file. Nothing would recreate it.
void klasoru_yokla(const Fikir& fikir)
{
    if (!QFileInfo(fikir.klasor).isDir())
        throw DefterHatasi(QStringLiteral("Fikrin klasörü bulunamadı: '") + QDir::toNativeSeparators(fikir.klasor) +
                           QStringLiteral("'. Taşınmış ya da silinmiş olabilir."));
}

}  // namespace

QString _simdi()
{
    return zaman::an(QDateTime::currentDateTime());
}

std::optional<QString> ayiraclari_coz(const QString& metin)
{
    // The grouped integer part runs from the start (after a sign) to the comma or the end;
    // an exponent form ("1.250e3") keeps its point as the decimal mark, as it always read.
    static const QRegularExpression GRUPLU(QStringLiteral("^[+-]?([0-9]{1,3})((?:\\.[0-9]{3})+)(?=,|\\z)"));
    QString s = metin;
    if (const QRegularExpressionMatch m = GRUPLU.match(s); m.hasMatch()) {
        const QString ilk = m.captured(1);
        if (ilk.size() > 1 && ilk.front() == QLatin1Char('0')) return std::nullopt;
        // A lone 0 before the point is a decimal's integer part ("0.500").
        if (ilk != QStringLiteral("0")) {
            QString gruplar = m.captured(2);
            gruplar.remove(QLatin1Char('.'));
            s.replace(m.capturedStart(2), m.capturedLength(2), gruplar);
        }
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

double sayi_oku(const Deger& deger)
{
    const QString gosterim = arguman_metni(deger);
    auto okunamadi = [&] { return DefterHatasi(QStringLiteral("sayı okunamadı: ") + gosterim); };
    auto sifir = [&] { return DefterHatasi(QStringLiteral("sayı sıfırdan büyük olmalı: ") + gosterim); };

    double deger_ = 0;
    if (deger.is_number()) {
        deger_ = deger.get<double>();
    } else if (json::buyuk_tamsayi_mi(deger)) {
        const std::string r = json::buyuk_tamsayi_rakamlari(deger);
        auto [p, hk] = std::from_chars(r.data(), r.data() + r.size(), deger_);
        if (hk == std::errc::result_out_of_range)
            deger_ = r.starts_with('-') ? -INFINITY : INFINITY;
        else if (hk != std::errc() || p != r.data() + r.size())
            throw okunamadi();
    } else {
        QString s = metin::kirp(gosterim);
        s.remove(QChar(0x20));
        s.remove(QChar(0xA0));
        const std::optional<QString> cozulen = ayiraclari_coz(s);
        if (!cozulen) throw okunamadi();
        s = *cozulen;

        static const QRegularExpression SAYI(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
        static const QRegularExpression OZEL(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(inf|infinity|nan)")),
            QRegularExpression::CaseInsensitiveOption);
        // No amount is infinite or "not a number": those are no reading at all.
        if (OZEL.match(s).hasMatch()) throw okunamadi();
        if (!SAYI.match(s).hasMatch()) throw okunamadi();
        std::string t = s.toStdString();
        if (t.front() == '+') t.erase(0, 1);
        auto [p, hk] = std::from_chars(t.data(), t.data() + t.size(), deger_);
        // Out of range: too large to hold is unreadable, too close to zero is zero.
        if (hk == std::errc::result_out_of_range) throw cok_buyuk(t) ? okunamadi() : sifir();
        if (hk != std::errc() || p != t.data() + t.size()) throw okunamadi();
    }
    if (!std::isfinite(deger_)) throw okunamadi();
    if (deger_ <= 0) throw sifir();
    return deger_;
}

// --- Fikir ---------------------------------------------------------------------------

namespace {

// The members a record adds when its object lacks them, in this order.
void varsayilanlar(Deger& veri)
{
    if (!veri.is_object()) veri = Deger::object();
    const std::pair<const char*, Deger> varsayilan[] = {{"bicim", BICIM},
                                                        {"baslik", ""},
                                                        {"anlatim", ""},
                                                        {"etiketler", Deger::array()},
                                                        {"asama", ASAMA_EN_AZ},
                                                        {"ihtiyac", Deger::object()},
                                                        {"sayilar", Deger::object()},
                                                        {"hazirlik", Deger::object()},
                                                        {"eskizler", Deger::array()}};
    for (const auto& [ad, deger] : varsayilan)
        if (!veri.contains(ad)) veri[ad] = deger;
}

}  // namespace

FikirVerisi FikirVerisi::bayttan(QByteArray bayt)
{
    FikirVerisi v(Deger{});
    v._bayt = std::move(bayt);
    return v;
}

void FikirVerisi::kur() const
{
    const std::string_view metin(_bayt.constData(), static_cast<std::size_t>(_bayt.size()));
    Deger d = json::hizli_coz(metin, static_cast<std::size_t>(_bayt.capacity() - _bayt.size()));
    varsayilanlar(d);
    _agac = std::move(d);
    _bayt.clear();
}

void FikirVerisi::varsayilanlari_ekle()
{
    // Bytes not yet read get theirs when they are.
    if (_bayt.isNull()) varsayilanlar(_agac);
}

Fikir::Fikir(QString kimlik_, FikirVerisi veri_, QString klasor_)
    : kimlik(std::move(kimlik_)), klasor(std::move(klasor_)), veri(std::move(veri_))
{
    veri.varsayilanlari_ekle();
}

QString Fikir::baslik() const
{
    return uye_metni(veri, "baslik");
}

void Fikir::baslik_ayarla(const QString& baslik)
{
    veri["baslik"] = json::u8(metin::kirp(baslik));
}

QString Fikir::anlatim() const
{
    return uye_metni(veri, "anlatim");
}

void Fikir::anlatim_ayarla(const QString& anlatim)
{
    veri["anlatim"] = json::u8(anlatim);
}

QStringList Fikir::etiketler() const
{
    QStringList sonuc;
    for (const auto& e : kopya(veri, "etiketler", false)) sonuc << metin_olarak(e);
    return sonuc;
}

int Fikir::asama() const
{
    const auto it = veri.find("asama");
    if (it == veri.end()) return ASAMA_EN_AZ;
    const Deger& d = *it;
    auto okunamaz = [&] { return BicimHatasi(QStringLiteral("aşama okunamadı: ") + json::q(json::metin(d))); };
    if (d.is_number_integer()) {
        if (d.is_number_unsigned() ? d.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                                   : (d.get<std::int64_t>() > INT32_MAX || d.get<std::int64_t>() < INT32_MIN))
            throw okunamaz();
        return static_cast<int>(d.get<std::int64_t>());
    }
    if (d.is_number_float()) {
        const double v = std::trunc(d.get<double>());
        if (!(v >= INT32_MIN && v <= INT32_MAX)) throw okunamaz();
        return static_cast<int>(v);
    }
    if (d.is_string()) {
        // A sign and ASCII digits, checked by hand: this runs on the background scan's thread,
        // and in the MinGW build a thread that used a regular expression crashes as it ends
        // (MinGW frees thread_local storage before the destructor of Qt's per-thread matching
        // stack runs).
        const std::string s = json::u8(metin::kirp(json::q(d.get_ref<const std::string&>())));
        const std::size_t bas = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
        if (s.size() == bas || !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(bas), s.end(),
                                            [](char c) { return c >= '0' && c <= '9'; }))
            throw okunamaz();
        int n = 0;
        // from_chars takes a minus but no plus.
        const std::size_t arti = s[0] == '+' ? 1 : 0;
        auto [p, hk] = std::from_chars(s.data() + arti, s.data() + s.size(), n);
        if (hk != std::errc() || p != s.data() + s.size()) throw okunamaz();
        return n;
    }
    throw okunamaz();
}

Deger Fikir::ihtiyac() const
{
    return kopya(veri, "ihtiyac", true);
}

Deger Fikir::sayilar() const
{
    return kopya(veri, "sayilar", true);
}

Deger Fikir::hazirlik() const
{
    return kopya(veri, "hazirlik", true);
}

Deger Fikir::eskizler() const
{
    return kopya(veri, "eskizler", false);
}

QString Fikir::olusturma() const
{
    const auto it = veri.find("olusturma");
    return it != veri.end() && it->is_string() ? json::q(it->get_ref<const std::string&>()) : QString();
}

QString Fikir::degisme() const
{
    const auto it = veri.find("degisme");
    return it != veri.end() && it->is_string() ? json::q(it->get_ref<const std::string&>()) : QString();
}

FikirOzeti ozet(const Fikir& f)
{
    FikirOzeti o{.baslik = f.baslik(), .degisme = f.degisme()};
    try {
        o.asama = f.asama();
    } catch (const BicimHatasi&) {
    }
    const auto it = f.veri.find("eskizler");
    o.eskiz_sayisi = it != f.veri.end() && it->is_array() ? static_cast<qsizetype>(it->size()) : 0;
    return o;
}

void Fikir::etiketleri_ayarla(const QString& etiketler)
{
    etiketleri_ayarla(etiketler.split(QLatin1Char(',')));
}

void Fikir::etiketleri_ayarla(const QStringList& etiketler)
{
    Deger liste = Deger::array();
    QStringList katlanmis;
    for (const auto& oge : etiketler) {
        const QString temiz = metin::bosluklari_daralt(oge);
        if (temiz.isEmpty()) continue;
        const QString k = metin::katla(temiz);
        if (katlanmis.contains(k)) continue;
        katlanmis << k;
        liste.push_back(json::u8(temiz));
    }
    veri["etiketler"] = std::move(liste);
}

void Fikir::asama_ayarla(long long no)
{
    if (no < ASAMA_EN_AZ || no > ASAMA_EN_COK)
        throw DefterHatasi(
            QStringLiteral("aşama %1–%2 arasında olmalı: %3").arg(ASAMA_EN_AZ).arg(ASAMA_EN_COK).arg(no));
    veri["asama"] = static_cast<int>(no);
}

void Fikir::cevap_ayarla(const QString& soru, const QString& cevap)
{
    const QString temiz = metin::kirp(cevap);
    const std::string anahtar = json::u8(soru);
    if (temiz.isEmpty()) {
        auto it = veri.find("ihtiyac");
        if (it != veri.end() && it->is_object()) it->erase(anahtar);
        return;
    }
    kap(veri, "ihtiyac", true)[anahtar] = json::u8(temiz);
}

void Fikir::sayi_ayarla(const QString& soru, const Deger& deger, const std::optional<QString>& birim)
{
    const std::string anahtar = json::u8(soru);
    if (deger.is_null() || (deger.is_string() && metin::kirp(json::q(deger.get_ref<const std::string&>())).isEmpty())) {
        auto it = veri.find("sayilar");
        if (it != veri.end() && it->is_object()) it->erase(anahtar);
        return;
    }
    const double v = sayi_oku(deger);
    Deger b = nullptr;
    if (birim) {
        const QString temiz = metin::kirp(*birim);
        if (!temiz.isEmpty()) b = json::u8(temiz);
    }
    Deger kayit = Deger::object();
    kayit["deger"] = v;
    kayit["birim"] = std::move(b);
    kap(veri, "sayilar", true)[anahtar] = std::move(kayit);
}

void Fikir::hazirlik_isaretle(const QString& kimlik_, bool isaretli, std::optional<QDate> tarih)
{
    const std::string anahtar = json::u8(kimlik_);
    if (!isaretli) {
        auto it = veri.find("hazirlik");
        if (it != veri.end() && it->is_object()) it->erase(anahtar);
        return;
    }
    kap(veri, "hazirlik", true)[anahtar] = json::u8(zaman::tarih(tarih.value_or(QDate::currentDate())));
}

std::optional<QString> Fikir::eskiz_yolu(const Deger& kayit) const
{
    if (!kayit.is_object() || !kayit.contains("dosya"))
        throw AnahtarHatasi(QStringLiteral("eskiz kaydında 'dosya' yok"));
    const Deger& d = kayit["dosya"];
    if (!d.is_string()) return std::nullopt;
    QString yol = json::q(d.get_ref<const std::string&>());
    yol.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parcalar = yol.split(QLatin1Char('/'));
    // Only a relative path below the sketch folder: no "..", ".", empty part or drive.
    if (parcalar.size() < 2 || parcalar.front() != ESKIZ_KLASORU) return std::nullopt;
    for (const auto& p : parcalar)
        if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".") || p.contains(QLatin1Char(':')))
            return std::nullopt;
    return dosya::birlestir(klasor, yol);
}

QString Fikir::aranan_metin() const
{
    // Read straight from the record: the search runs once per idea on every keystroke.
    auto ekle = [&](QString& s, const char* ad, bool nesne) {
        const auto it = veri.find(ad);
        if (it == veri.end() || (nesne ? !it->is_object() : !it->is_array())) return;
        bool ilk = true;
        for (const auto& d : *it) {
            if (!ilk) s += QLatin1Char(' ');
            s += metin_olarak(d);
            ilk = false;
        }
    };
    QString s = baslik();
    s += QLatin1Char(' ');
    s += anlatim();
    s += QLatin1Char(' ');
    ekle(s, "etiketler", false);
    s += QLatin1Char(' ');
    ekle(s, "ihtiyac", true);
    return s;
}

// --- Defter ----------------------------------------------------------------------------

QString dosya_adi(const QString& yol)
{
    return son_bilesen(yol);
}

QString resim_uzantisi(const QString& yol)
{
    return metin::kucuk_duz(uzanti_of(son_bilesen(yol)));
}

bool resim_dosyasi_mi(const QString& yol)
{
    return RESIM_UZANTILARI.contains(resim_uzantisi(yol));
}

QString belgeler_klasoru()
{
    const fs::path yer = platform::belgeler_klasoru();
    if (!yer.empty()) return dosya::qyol(yer);
    return dosya::birlestir(dosya::qyol(platform::ev_klasoru()), QStringLiteral("Documents"));
}

QString varsayilan_kok()
{
    const QString ortam = qEnvironmentVariable("VQ_KIRESTA_DEFTER");
    if (!ortam.isEmpty()) return ortam;
    return dosya::birlestir(dosya::birlestir(belgeler_klasoru(), QStringLiteral("VELMORA")),
                            QStringLiteral("Fikir Defteri"));
}

Defter::Defter(const std::optional<QString>& kok_) : kok(kok_ && !kok_->isEmpty() ? *kok_ : varsayilan_kok()) {}

QString Defter::baslik_temizle(const QString& baslik)
{
    QString temiz = metin::bosluklari_daralt(baslik);
    if (temiz.isEmpty()) throw DefterHatasi(QStringLiteral("Fikre bir ad verin."));
    return temiz;
}

QString Defter::hazirla()
{
    dosya::klasor_olustur(kok);
    return kok;
}

Fikir Defter::yeni(const QString& baslik, const QString& anlatim, std::optional<QDate> tarih,
                   const kilit::Kilit* tutulan)
{
    const QString temiz = baslik_temizle(baslik);
    hazirla();
    const QString taban = zaman::tarih(tarih.value_or(QDate::currentDate())) + QLatin1Char('_') + metin::kisa_ad(temiz);

    // The folder is claimed by creating it: an entry of any kind (a dangling link too)
    // makes the name taken, and nothing existing is ever reused.
    QString ad = taban;
    QString klasor;
    for (qint64 n = 2;; ++n) {
        klasor = dosya::birlestir(kok, ad);
        std::error_code hk;
        if (fs::create_directory(dosya::fsyol(klasor), hk)) break;
        if (hk && hk != std::errc::file_exists) throw dosya_hatasi(hk, klasor);
        ad = taban + QLatin1Char('-') + QString::number(n);
    }
    dosya::klasor_olustur(dosya::birlestir(klasor, ESKIZ_KLASORU));

    const QString zaman = _simdi();
    Deger veri = Deger::object();
    veri["baslik"] = json::u8(temiz);
    veri["anlatim"] = json::u8(anlatim);
    veri["olusturma"] = json::u8(zaman);
    Fikir fikir(ad, std::move(veri), klasor);
    try {
        kaydet(fikir, zaman, tutulan);
    } catch (...) {
        // A first save that fails takes back the folder it claimed while that still holds
        // only its empty sketch folder: rmdir removes empty folders alone (never a link, never
        // anything another writer put there meanwhile), and whatever fails to go stays.
        const QStringList icerik =
            QDir(klasor).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (icerik == QStringList{ESKIZ_KLASORU} && dosya::gercek_klasor_mu(dosya::birlestir(klasor, ESKIZ_KLASORU)) &&
            QDir(klasor).rmdir(ESKIZ_KLASORU))
            QDir(kok).rmdir(ad);
        throw;
    }
    return fikir;
}

QString Defter::kilit_yolu() const
{
    return dosya::birlestir(kok, KILIT_DOSYASI);
}

namespace {

// What a merging save merges over: the object the idea's file holds now. None, with the
// reason in `sonuc`, when nothing is there or what is there is no JSON object: the record is
// then written whole. A file that is there but cannot be read (above the size limit, refused
// by its permissions, no regular file) may hold anything, a sibling program's whole idea
// among it: it is never replaced, and the save fails with the reason.
std::optional<Deger> _dosyadaki_nesne(const QString& yol, Kayit& sonuc)
{
    QByteArray bayt;
    try {
        bayt = dosya::oku(yol);
    } catch (const DosyaHatasi& e) {
        std::error_code hk;
        const fs::path p = dosya::fsyol(yol);
        const fs::file_status durum = fs::symlink_status(p, hk);
        if (durum.type() != fs::file_type::not_found) {
            // A link that leads to nothing (or round in a loop) is there, and no file.
            if (fs::is_symlink(durum) && !fs::exists(fs::status(p, hk)))
                throw dosya_hatasi(QStringLiteral("Normal bir dosya değil"), yol);
            throw;
        }
        sonuc = {false, e.mesaj()};
        return std::nullopt;
    }
    try {
        Deger d = json::coz(std::string_view(bayt.constData(), static_cast<std::size_t>(bayt.size())));
        if (!d.is_object()) throw BicimHatasi(QStringLiteral("nesne değil"));
        return d;
    } catch (const BicimHatasi& e) {
        sonuc = {false, e.mesaj()};
        return std::nullopt;
    }
}

}  // namespace

void Defter::kaydet(Fikir& fikir, const QString& zaman, const kilit::Kilit* tutulan) const
{
    if (fikir.baslik().isEmpty()) throw DefterHatasi(QStringLiteral("Fikre bir ad verin."));
    klasoru_yokla(fikir);
    std::optional<kilit::Kilit> kilit;
    if (!tutulan) kilit.emplace(kilit_yolu(), kilit_bekleme);
    fikir.veri["degisme"] = json::u8(zaman.isEmpty() ? _simdi() : zaman);
    fikir.veri["bicim"] = BICIM;
    json::yaz(dosya::birlestir(fikir.klasor, DOSYA), dosya_nesnesi(fikir), true);
}

Kayit Defter::guncelle(Fikir& fikir, const json::Deger& okunan, const QString& zaman) const
{
    const kilit::Kilit kilit(kilit_yolu(), kilit_bekleme);
    return guncelle(fikir, okunan, kilit, zaman);
}

Kayit Defter::_guncelle(Fikir& fikir, const json::Deger& okunan, const kilit::Kilit* tutulan) const
{
    return tutulan ? guncelle(fikir, okunan, *tutulan) : guncelle(fikir, okunan);
}

Kayit Defter::guncelle(Fikir& fikir, const json::Deger& okunan, const kilit::Kilit& tutulan, const QString& zaman) const
{
    Q_ASSERT(tutulan.yol() == kilit_yolu());
    (void)tutulan;
    klasoru_yokla(fikir);
    const QString yol = dosya::birlestir(fikir.klasor, DOSYA);
    Kayit sonuc;
    const std::optional<Deger> dosyadaki = _dosyadaki_nesne(yol, sonuc);
    // A file gone or broken since the read: the record is written whole, as it stands.
    Deger yeni = dosyadaki ? birlestir(okunan, fikir.veri, *dosyadaki) : fikir.veri.deger();
    Fikir yazilacak(fikir.kimlik, std::move(yeni), fikir.klasor);
    if (yazilacak.baslik().isEmpty()) throw DefterHatasi(QStringLiteral("Fikre bir ad verin."));
    yazilacak.veri["degisme"] = json::u8(zaman.isEmpty() ? _simdi() : zaman);
    yazilacak.veri["bicim"] = BICIM;
    Deger yazilan = dosya_nesnesi(yazilacak);
    json::yaz(yol, yazilan, true);
    fikir.veri = std::move(yazilan);
    sonuc.dosyadaki = std::move(dosyadaki);
    return sonuc;
}

namespace {

// What the merge gives for one member: its value (none: absent), and whether this program
// left the member as it read it, so that the value is the file's.
struct Birlesik {
    std::optional<Deger> deger;
    bool degismedi = false;
};

// Sketch records found by their content (json::esit), through its hash; a record met again
// is kept once, so that a list of many equal records is searched as fast as any.
class KayitKumesi {
public:
    void ekle(const Deger& kayit, std::size_t ozet) { _kayitlar.insert({ozet, &kayit}); }
    bool icinde(const Deger& kayit, std::size_t ozet) const { return _kayitlar.count({ozet, &kayit}) > 0; }

private:
    struct Oge {
        std::size_t ozet;
        const Deger* kayit;
    };
    struct Ozeti {
        std::size_t operator()(const Oge& o) const noexcept { return o.ozet; }
    };
    struct Esit {
        bool operator()(const Oge& a, const Oge& b) const { return a.ozet == b.ozet && json::esit(*a.kayit, *b.kayit); }
    };
    std::unordered_set<Oge, Ozeti, Esit> _kayitlar;
};

Birlesik birlestir_(const Deger* okunan, const Deger* benim, const Deger* dosyadaki, bool eskiz_listesi);

// Objects merged member by member: the file's members in its order, then those only this
// program's record has, in theirs. Each object's keys are indexed once (json::UyeDizini), so
// that the merge is linear in the members. `ust`: the record itself, whose `eskizler` is the
// sketch list.
Birlesik _nesneleri_birlestir(const Deger* okunan, const Deger& benim, const Deger& dosyadaki, bool ust)
{
    json::UyeDizini okunanda(okunan), bende(&benim);
    const auto& benimkiler = static_cast<const Deger::object_t::Container&>(benim.get_ref<const Deger::object_t&>());
    Deger s = Deger::object();
    auto& uyeler = static_cast<Deger::object_t::Container&>(s.get_ref<Deger::object_t&>());
    uyeler.reserve(dosyadaki.size());
    // The members of this program's record that the file has too.
    std::vector<char> dosyada(benim.size(), 0);
    // Unchanged when the keys are the same and every member is: what json::esit would say,
    // found on the way.
    bool degismedi = okunan && okunan->size() == benim.size();
    for (auto it = dosyadaki.begin(); it != dosyadaki.end(); ++it) {
        const std::size_t i = bende.bul(it.key());
        const Deger* b = i == json::UyeDizini::YOK ? nullptr : &benimkiler[i].second;
        if (b) dosyada[i] = 1;
        Birlesik r = birlestir_(okunanda.deger(it.key()), b, &it.value(), ust && it.key() == "eskizler");
        if (b) degismedi = degismedi && r.degismedi;
        if (r.deger) uyeler.emplace_back(it.key(), std::move(*r.deger));
    }
    for (std::size_t i = 0; i < benimkiler.size(); ++i) {
        if (dosyada[i]) continue;
        const auto& [ad, deger] = benimkiler[i];
        Birlesik r = birlestir_(okunanda.deger(ad), &deger, nullptr, ust && ad == "eskizler");
        degismedi = degismedi && r.degismedi;
        if (r.deger) uyeler.emplace_back(ad, std::move(*r.deger));
    }
    // Unchanged, the result is the file's object itself, member for member.
    return {std::move(s), degismedi};
}

Birlesik birlestir_(const Deger* okunan, const Deger* benim, const Deger* dosyadaki, bool eskiz_listesi)
{
    if (benim && benim->is_object() && dosyadaki && dosyadaki->is_object() && (!okunan || okunan->is_object()))
        return _nesneleri_birlestir(okunan, *benim, *dosyadaki, false);
    if (json::esit(okunan, benim)) return {dosyadaki ? std::optional<Deger>(*dosyadaki) : std::nullopt, true};
    if (eskiz_listesi && benim && benim->is_array() && dosyadaki && dosyadaki->is_array()) {
        // The program only ever adds sketches: the file's list with the ones added here.
        Deger liste = *dosyadaki;
        KayitKumesi okunanlar, listede;
        if (okunan && okunan->is_array())
            for (const Deger& k : *okunan) okunanlar.ekle(k, json::esit_ozeti(k));
        for (const Deger& k : *dosyadaki) listede.ekle(k, json::esit_ozeti(k));
        for (const Deger& k : *benim) {
            const std::size_t ozet = json::esit_ozeti(k);
            if (okunanlar.icinde(k, ozet) || listede.icinde(k, ozet)) continue;
            liste.push_back(k);
            listede.ekle(k, ozet);
        }
        return {std::move(liste)};
    }
    // Changed here, and not mergeable member by member: this program's value (or its removal).
    return {benim ? std::optional<Deger>(*benim) : std::nullopt};
}

}  // namespace

json::Deger birlestir(const json::Deger& okunan, const json::Deger& benim, const json::Deger& dosyadaki)
{
    if (!okunan.is_object() || !benim.is_object() || !dosyadaki.is_object()) return benim;
    return std::move(*_nesneleri_birlestir(&okunan, benim, dosyadaki, true).deger);
}

json::Deger dosya_nesnesi(const Fikir& fikir)
{
    static const std::vector<std::string> bilinenler = [] {
        std::vector<std::string> v;
        for (const auto& alan : _ALANLAR) v.push_back(json::u8(alan));
        return v;
    }();
    // The record's keys are unique already: members are appended, never looked up, so that
    // an idea with many members is written in linear time.
    Deger yazilacak = Deger::object();
    auto& uyeler = yazilacak.get_ref<Deger::object_t&>();
    for (const auto& a : bilinenler)
        if (auto it = fikir.veri.find(a); it != fikir.veri.end()) uyeler.emplace_back(a, *it);
    for (auto it = fikir.veri.begin(); it != fikir.veri.end(); ++it)
        if (std::find(bilinenler.begin(), bilinenler.end(), it.key()) == bilinenler.end())
            uyeler.emplace_back(it.key(), it.value());
    return yazilacak;
}

QString Defter::alt_klasor(const Fikir& fikir, const QString& ad, bool olustur) const
{
    if (!_ALT_KLASOR_ADI.match(ad).hasMatch() || ad == ESKIZ_KLASORU)
        throw DefterHatasi(QStringLiteral("Geçersiz alt klasör adı: ") + metin::tirnakla(ad));
    const QString yol = dosya::birlestir(fikir.klasor, ad);
    // Made inside the idea's folder only: one moved or deleted outside the program is not
    // made anew around a sub-folder.
    if (olustur) {
        klasoru_yokla(fikir);
        alt_klasoru_olustur(yol);
    }
    return yol;
}

std::optional<qint64> Defter::dosya_sayisi(const Fikir& fikir, const QString& ad) const
{
    const QString yol = alt_klasor(fikir, ad);
    if (!dosya::gercek_klasor_mu(yol)) return std::nullopt;
    qint64 sayi = 0;
    dosya::agaci_dolas(yol, [&](const fs::path&) { ++sayi; });
    return sayi;
}

QString Defter::_eskiz_adi(const Fikir& fikir, const QString& uzanti) const
{
    const QString klasor = dosya::birlestir(fikir.klasor, ESKIZ_KLASORU);
    alt_klasoru_olustur(klasor);
    QStringList kokler;
    const Deger kayitlar = fikir.eskizler();
    for (const auto& k : kayitlar) {
        if (!k.is_object() || !k.contains("dosya")) throw AnahtarHatasi(QStringLiteral("eskiz kaydında 'dosya' yok"));
        QString d = metin_olarak(k["dosya"]);
        d.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString son = d.mid(d.lastIndexOf(QLatin1Char('/')) + 1);
        if (const qsizetype nokta = son.lastIndexOf(QLatin1Char('.')); nokta >= 0) son.truncate(nokta);
        kokler << son;
    }
    qint64 n = static_cast<qint64>(kayitlar.size()) + 1;
    while (kokler.contains(sayi3(n)) || var_mi(dosya::birlestir(klasor, sayi3(n) + uzanti))) ++n;
    return ESKIZ_KLASORU + QLatin1Char('/') + sayi3(n) + uzanti;
}

json::Deger Defter::eskiz_kaydi_ekle(Fikir& fikir, const QString& goreli, const QString& ad, const json::Deger* okunan,
                                     Kayit* sonuc, const kilit::Kilit* tutulan) const
{
    Deger kayit = Deger::object();
    kayit["dosya"] = json::u8(goreli);
    kayit["ad"] = json::u8(ad);
    kayit["eklendi"] = json::u8(_simdi());
    Kayit nasil;
    if (okunan) {
        kap(fikir.veri, "eskizler", false).push_back(kayit);
        nasil = _guncelle(fikir, *okunan, tutulan);
    } else {
        // Without the caller's read record only the sketch is this save's change, and the
        // caller's record stays as it holds it, the sketch added.
        const Deger once = fikir.veri.deger();
        kap(fikir.veri, "eskizler", false).push_back(kayit);
        Fikir yazilan = fikir;
        nasil = _guncelle(yazilan, once, tutulan);
    }
    if (sonuc) *sonuc = std::move(nasil);
    return kayit;
}

json::Deger Defter::eskiz_ekle(Fikir& fikir, const QString& kaynak, const json::Deger* okunan, Kayit* sonuc,
                               const kilit::Kilit* tutulan) const
{
    const QString ad = dosya_adi(kaynak);
    const QString uzanti = resim_uzantisi(kaynak);
    if (!RESIM_UZANTILARI.contains(uzanti)) throw DefterHatasi(QStringLiteral("Resim dosyası değil: ") + ad);
    klasoru_yokla(fikir);
    // A source that is no regular file, or above the pictures' limit (the draft writer's:
    // nothing larger is a sketch), is refused before anything is made; the copy judges the
    // file it opened again, so one swapped or grown meanwhile is refused the same way.
    const auto bulunamadi = [&] { return DefterHatasi(QStringLiteral("Dosya bulunamadı: ") + kaynak); };
    const auto cok_buyuk = [&] {
        return DefterHatasi(QStringLiteral("Resim dosyası çok büyük (en çok ") +
                            QString::number(dosya::EN_BUYUK_RESIM / (1024 * 1024)) + QStringLiteral(" MB): '") +
                            kaynak + QLatin1Char('\''));
    };
    const QFileInfo bilgi(kaynak);
    if (!bilgi.isFile()) throw bulunamadi();
    if (bilgi.size() > dosya::EN_BUYUK_RESIM) throw cok_buyuk();
    const QString eskiz_uzantisi = uzanti == QLatin1String(".jpeg") ? QStringLiteral(".jpg") : uzanti;
    for (;;) {
        const QString goreli = _eskiz_adi(fikir, eskiz_uzantisi);
        switch (dosya::kopyala_zamanla(kaynak, dosya::birlestir(fikir.klasor, goreli), dosya::EN_BUYUK_RESIM)) {
            case platform::Kopyalama::Kopyalandi:
                return eskiz_kaydi_ekle(fikir, goreli, ad, okunan, sonuc, tutulan);
            case platform::Kopyalama::AdAlinmis:
                continue;  // taken since the name was chosen: the next free one
            case platform::Kopyalama::KaynakYok:
                throw bulunamadi();
            case platform::Kopyalama::CokBuyuk:
                throw cok_buyuk();
        }
    }
}

void pano_resmi_denetle(const QByteArray& bayt)
{
    if (bayt.size() > dosya::EN_BUYUK_RESIM)
        throw DefterHatasi(QStringLiteral("Panodaki resim çok büyük (en çok ") +
                           QString::number(dosya::EN_BUYUK_RESIM / (1024 * 1024)) + QStringLiteral(" MB)."));
}

json::Deger Defter::eskiz_ekle_veri(Fikir& fikir, const QByteArray& bayt, const QString& uzanti_, const QString& ad,
                                    const json::Deger* okunan, Kayit* sonuc, const kilit::Kilit* tutulan) const
{
    QString uzanti = metin::kucuk_duz(uzanti_);
    if (!uzanti.startsWith(QLatin1Char('.'))) uzanti.prepend(QLatin1Char('.'));
    if (!RESIM_UZANTILARI.contains(uzanti) || bayt.isEmpty())
        throw DefterHatasi(QStringLiteral("Geçersiz resim verisi."));
    pano_resmi_denetle(bayt);
    klasoru_yokla(fikir);
    QString goreli;
    do {
        goreli = _eskiz_adi(fikir, uzanti);
    } while (!dosya::yeni_yaz(dosya::birlestir(fikir.klasor, goreli), bayt));

    return eskiz_kaydi_ekle(fikir, goreli, ad, okunan, sonuc, tutulan);
}

}  // namespace kr::defter
