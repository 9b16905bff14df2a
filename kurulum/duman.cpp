/*
 * Drives the program through a fixed row of checks in a temporary notebook folder and writes the
 * outcome as a JSON report. duman() prepares the environment and the application, calistir() runs
 * the checks, and adim() turns each into a timed record, catching whatever it throws so that the
 * next one still runs. The checks build on each other: defter() stores the idea that the window
 * opened by pencere_defter() must show, and the later ones work in that window through `p`. The
 * exit code is the report's verdict.
 */
#include "kurulum/duman.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include "kr/aile.h"
#include "docx/okuyucu.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/destek_talebi.h"
#include "kr/destekler.h"
#include "kr/json.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/sayfalar/aile_kapisi.h"
#include "kr/pencere/ana_pencere.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/sayfalar/destek_rehberi.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/pencere/sayfalar/yol_haritasi.h"
#include "kr/yonlendirme.h"
#include "velmora_kiresta.h"

namespace kurulum {

using kr::json::Deger;
using kr::json::u8;
using Saat = std::chrono::steady_clock;

namespace {

// A list as the failure texts write it: ['a', 'b'] for texts, [3, 5] for numbers.
QString liste_yazisi(const QStringList& ogeler)
{
    QStringList s;
    for (const auto& o : ogeler) s << kr::metin::tirnakla(o);
    return QLatin1Char('[') + s.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString sayi_listesi(const std::vector<long long>& sayilar)
{
    QStringList s;
    for (long long n : sayilar) s << QString::number(n);
    return QLatin1Char('[') + s.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Keeps the last `n` code points. Working on UCS-4 instead of QString's UTF-16 units means a
// character outside the basic plane is never cut in half. Of 5 code points with n = 3 the copy
// starts at index 2.
QString son_kod_noktalari(const QString& metin, qsizetype n)
{
    const QList<uint> k = metin.toUcs4();
    if (k.size() <= n) return metin;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(k.constData()) + (k.size() - n), n);
}

QString ascii_kucuk(QString s)
{
    for (auto& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return s;
}

// An address taken apart as RFC 3986 reads it.
struct Parcalar {
    QString sema, yer, yol, sorgu, parca;
    QString metin() const
    {
        return QStringLiteral("sema=%1, yer=%2, yol=%3, sorgu=%4, parca=%5")
            .arg(kr::metin::tirnakla(sema), kr::metin::tirnakla(yer), kr::metin::tirnakla(yol),
                 kr::metin::tirnakla(sorgu), kr::metin::tirnakla(parca));
    }
};

Parcalar parcala(const QString& adres)
{
    static const QRegularExpression uri(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(?:\?([^#]*))?(?:#(.*))?)")));
    const auto m = uri.match(adres);
    // A part that did not match gives an empty text, so an address without a query and one with an
    // empty query look alike. Only the scheme is lowered; the host keeps its case.
    return {ascii_kucuk(m.captured(1)), m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
}

QString form_coz(QString s)
{
    // Plus signs go first: "a+b%2Bc" becomes "a b+c", whereas decoding first would turn the
    // encoded plus into a space too.
    s.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8()));
}

// The query's pairs in the order their keys first occur; the first value of a key counts,
// and pairs without "=" or with an empty value are dropped.
std::vector<std::pair<QString, QString>> sorgu_ciftleri(const QString& sorgu)
{
    std::vector<std::pair<QString, QString>> ciftler;
    // Splitting happens before decoding, so an encoded & or = inside a value does not break the
    // pair. "a=1&b=&a=3&c" leaves only (a, 1).
    for (const auto& cift : sorgu.split(QLatin1Char('&'))) {
        const auto esit = cift.indexOf(QLatin1Char('='));
        if (esit < 0 || esit == cift.size() - 1) continue;
        const QString anahtar = form_coz(cift.left(esit));
        const QString deger = form_coz(cift.mid(esit + 1));
        if (std::none_of(ciftler.begin(), ciftler.end(), [&](const auto& c) { return c.first == anahtar; }))
            ciftler.emplace_back(anahtar, deger);
    }
    return ciftler;
}

}  // namespace

// Whole milliseconds, halves to the even number: 2.5 ms gives 2 and 3.5 ms gives 4.
long long ms(std::chrono::nanoseconds sure)
{
    const long long ns = sure.count();
    long long tam = ns / 1'000'000;
    long long kalan = ns % 1'000'000;
    // Division truncates towards zero; this moves a negative remainder up so that the rounding
    // below sees 0 to 999999. -1.5 ms becomes -2 and 500000, and -2 is even, so it stays.
    if (kalan < 0) {
        kalan += 1'000'000;
        --tam;
    }
    if (kalan > 500'000 || (kalan == 500'000 && tam % 2 != 0)) ++tam;
    return tam;
}

QString hata_metni(std::exception_ptr hata)
{
    QString s;
    try {
        std::rethrow_exception(hata);
    } catch (const std::exception& e) {
        s = kr::hata_izi(e);
        // A check without a failure text names only its kind.
        if (kr::hata_mesaji(e).isEmpty() && s.endsWith(QStringLiteral(": "))) s.chop(2);
    } catch (...) {
        s = QStringLiteral("bilinmeyen hata");
    }
    // The line break is added before the cut and so counts towards HATA_SINIRI. When the text is
    // too long its end is kept and its beginning lost.
    return son_kod_noktalari(s + QLatin1Char('\n'), HATA_SINIRI);
}

Deger rapor_nesnesi(const std::vector<Adim>& adimlar, long long toplam_ms)
{
    Deger r = Deger::object();
    r["surum"] = u8(kr::SURUM);
    Deger liste = Deger::array();
    bool hepsi = true;
    for (const auto& a : adimlar) {
        Deger k = Deger::object();
        k["ad"] = u8(a.ad);
        k["tamam"] = a.tamam;
        k["ms"] = a.ms;
        if (a.tamam)
            k["ek"] = a.ek ? *a.ek : Deger();
        else
            k["hata"] = u8(a.hata);
        hepsi = hepsi && a.tamam;
        liste.push_back(std::move(k));
    }
    r["adimlar"] = std::move(liste);
    r["toplam_ms"] = toplam_ms;
    // `hepsi` is true for an empty list as well, so the count is what exposes a run that ended
    // early.
    r["tamam"] = hepsi && adimlar.size() == ADIM_SAYISI;
    return r;
}

// The report is read on Windows: its lines end as there.
constexpr std::string_view RAPOR_SATIR_SONU = "\r\n";

std::string rapor_metni(const Deger& rapor)
{
    return kr::json::metin(rapor, RAPOR_SATIR_SONU);
}

Duman::Duman(QApplication& uyg_) : uyg(uyg_)
{
    // Nothing may open a folder, a document or the browser; the address opener records what
    // it was given and answers as a browser that did not open.
    kr::pencere::klasoru_ac = [](const QString&) {};
    kr::pencere::belgeyi_ac = [](const QString&) {};
    // The opener stays installed after this object is gone, so it holds its own copy of `adresler`
    // and not `this`.
    kr::pencere::adresi_ac = [kayit = adresler](const QString& adres) {
        *kayit << adres;
        return false;
    };
}

Duman::~Duman() = default;

void Duman::adim(const QString& ad, const Is& is)
{
    const auto t = Saat::now();
    Adim kayit;
    kayit.ad = ad;
    try {
        kayit.ek = is();
        kayit.tamam = true;
    } catch (...) {
        kayit.hata = hata_metni(std::current_exception());
    }
    kayit.ms = ms(Saat::now() - t);
    adimlar.push_back(std::move(kayit));
}

// The order is part of the checks, and the number of records is compared with ADIM_SAYISI in
// rapor_nesnesi, so a step added or removed here needs that constant changed too.
void Duman::calistir()
{
    adim(QStringLiteral("sicil ve sürüm"), [this] { return sicil(); });
    adim(QStringLiteral("yönlendirme verisi"), [this] { return yonlendirme(); });
    adim(QStringLiteral("Türkçe çeviri"), [this] { return ceviri(); });
    adim(QStringLiteral("Fikir Defteri: yaz / oku"), [this] { return defter(); });
    adim(QStringLiteral("pencere: Fikir Defteri"), [this] { return pencere_defter(); });
    // The steps below use `p` without testing it. Without a window the run stops here, short of
    // its full count.
    if (!p) return;
    adim(QStringLiteral("Word taslağı (ihtiyaç özeti)"), [this] { return taslak(); });
    adim(QStringLiteral("pencere: Yol Haritası"), [this] { return yol_haritasi(); });
    adim(QStringLiteral("pencere: Destek Rehberi"), [this] { return destek_rehberi(); });
    adim(QStringLiteral("pencere: Aile Kapısı"), [this] { return aile_kapisi(); });
    adim(QStringLiteral("pencere: Yardım → Destek talebi"), [this] { return destek_talebi(); });
    adim(QStringLiteral("simge"), [this] { return simge(); });
    p->close();
}

std::optional<Deger> Duman::sicil()
{
    const auto urunler = kr::aile::urunler();
    if (urunler.size() < 7)
        throw DenetimHatasi(QStringLiteral("sicilde ") + QString::number(urunler.size()) + QStringLiteral(" ürün"));
    Deger ek = Deger::object();
    ek["surum"] = u8(kr::SURUM);
    ek["urun"] = urunler.size();
    ek["belvani"] = u8(kr::aile::durum_adi(QStringLiteral("belvani")));
    return ek;
}

std::optional<Deger> Duman::yonlendirme()
{
    // A reader of its own: this step reads the data file itself, not the window's copy.
    const kr::yonlendirme::Yonlendirme yon;
    QStringList kimlikler;
    // kapilar() does the larger part of the check: it throws when a gate or a member the roadmap
    // needs is missing, and adim() records that as the failure.
    for (const auto& kapi : yon.kapilar()) kimlikler << kr::json::q(kapi.at("kimlik").get<std::string>());
    if (kimlikler != kr::yonlendirme::KAPI_SIRASI) throw DenetimHatasi(liste_yazisi(kimlikler));
    if (yon.fikir_asamalari().size() != 7) throw DenetimHatasi(QString());
    Deger ek = Deger::object();
    ek["surum"] = u8(yon.surum);
    ek["kapi"] = kimlikler.size();
    return ek;
}

std::optional<Deger> Duman::ceviri()
{
    if (!velmora_kiresta::turkce_kur(uyg)) throw DenetimHatasi(QStringLiteral("qtbase_tr.qm yüklenmedi"));
    return std::nullopt;
}

std::optional<Deger> Duman::defter()
{
    kr::defter::Defter df;
    // The same title is looked for in the draft document by taslak(), so both places have to
    // change together.
    const auto yeni = df.yeni(QStringLiteral("Duman fikri"), QStringLiteral("Paket sınaması"));
    // Read back through a fresh notebook: from the file on disk.
    kr::defter::Defter ikinci;
    const auto bulunan = ikinci.getir(yeni.kimlik);
    if (!bulunan || bulunan->baslik() != QLatin1String("Duman fikri")) throw DenetimHatasi(QString());
    Deger ek = Deger::object();
    ek["klasor"] = u8(QFileInfo(bulunan->klasor).fileName());
    return ek;
}

std::optional<Deger> Duman::pencere_defter()
{
    // Nothing is installed and nothing is started: the finder finds no program.
    auto pencere = std::make_unique<kr::pencere::AnaPencere>(nullptr, nullptr, kr::kurulu::hic_bulmayan(),
                                                             kr::kurulu::hic_acmayan());
    // Has to be set before show(): the window is then laid out and gets its events without
    // appearing on the screen.
    pencere->setAttribute(Qt::WA_DontShowOnScreen);
    pencere->show();
    uyg.processEvents();
    const auto* sayfa = pencere->defter_sayfasi;
    // The view must be in front and the card must hold an idea; this relies on the one that
    // defter() stored before the window was made.
    if (sayfa->currentWidget() != sayfa->gorunum || !sayfa->kart->fikir) throw DenetimHatasi(QString());
    Deger ek = Deger::object();
    ek["liste"] = sayfa->liste->count();
    // Handed over last, so that a failed check above destroys the window and leaves `p` empty,
    // which calistir() tests.
    p = std::move(pencere);
    return ek;
}

std::optional<Deger> Duman::taslak()
{
    auto* kart = p->defter_sayfasi->kart;
    // The index counts from zero, so this is the third stage button. Events are processed before
    // the rows are searched, so that what the click set off has taken effect.
    kart->asama_dugmeleri.at(2)->click();
    uyg.processEvents();
    QLabel* bilgi = nullptr;
    for (const auto& satir : kart->hazirlik_satirlari)
        if (satir.madde.value("kimlik", std::string()) == "ihtiyac-ozeti") bilgi = satir.bilgi;
    if (!bilgi) throw kr::AnahtarHatasi(QStringLiteral("'ihtiyac-ozeti'"));
    // Stands for the user's click on the link. The folder is listed right after with no turn of
    // the event loop between, so the connected slot must have written the document by the time
    // this returns.
    emit bilgi->linkActivated(QStringLiteral("taslak:ihtiyac_ozeti"));

    const QDir klasor(kr::dosya::birlestir(kart->fikir->klasor, kr::defter::BELGELER_KLASORU));
    QStringList belgeler;
    // Letter case counts: a name filter would ignore it.
    for (const auto& ad : klasor.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (ad.endsWith(QStringLiteral(".docx"), Qt::CaseSensitive)) belgeler << ad;
    if (belgeler.size() != 1) throw DenetimHatasi(liste_yazisi(belgeler));
    const auto okunan = docx::oku(kr::dosya::oku(klasor.filePath(belgeler.front())));
    if (!okunan.metin().contains(QStringLiteral("Duman fikri"))) throw DenetimHatasi(QString());
    Deger ek = Deger::object();
    ek["belge"] = u8(belgeler.front());
    return ek;
}

std::optional<Deger> Duman::yol_haritasi()
{
    // Row 1 of the menu and page 1 of the stack belong together; moving the page means changing
    // both numbers.
    p->menu->setCurrentRow(1);
    uyg.processEvents();
    const auto* sayfa = p->yol_haritasi;
    QStringList kapilar;
    for (const auto& k : sayfa->dugmeler.anahtarlar()) kapilar << k;
    if (p->sayfalar->currentIndex() != 1 || kapilar != kr::yonlendirme::KAPI_SIRASI) throw DenetimHatasi(QString());
    const auto* bolum = sayfa->bolumler.value(QStringLiteral("fikir"));
    if (!bolum) throw kr::AnahtarHatasi(QStringLiteral("'fikir'"));
    QStringList yazilar;
    for (const auto* e : bolum->findChildren<QLabel*>()) yazilar << e->text();
    const QString hepsi = yazilar.join(QLatin1Char(' '));
    std::vector<long long> eksik;
    for (const auto& asama : p->yon->fikir_asamalari()) {
        const long long no = kr::yonlendirme::asama_no(asama);
        // Must be spelled as the page spells its stage titles, for example "3 · " followed by the
        // Turkish title. Numbers not found are gathered, so that the failure names them all, as in
        // [3, 5].
        const QString baslik =
            QString::number(no) + QStringLiteral(" · ") + kr::json::q(asama.at("baslik").at("tr").get<std::string>());
        if (!hepsi.contains(baslik)) eksik.push_back(no);
    }
    if (!eksik.empty()) throw DenetimHatasi(sayi_listesi(eksik));
    Deger ek = Deger::object();
    ek["asama"] = 7;
    return ek;
}

std::optional<Deger> Duman::destek_rehberi()
{
    p->sayfa_sec(QStringLiteral("Destek Rehberi"));
    uyg.processEvents();
    const auto* sayfa = p->destek_rehberi;
    if (p->sayfalar->currentWidget() != sayfa || !sayfa->ds || sayfa->kimlikler.isEmpty())
        throw DenetimHatasi(QStringLiteral("destek verisi yok"));
    Deger ek = Deger::object();
    ek["destek"] = sayfa->kimlikler.size();
    ek["surum"] = sayfa->ds->surum;
    return ek;
}

std::optional<Deger> Duman::aile_kapisi()
{
    p->sayfa_sec(QStringLiteral("Aile Kapısı"));
    uyg.processEvents();
    if (p->sayfalar->currentWidget() != p->aile_kapisi || p->aile_kapisi->kartlar.size() < 7)
        throw DenetimHatasi(QString());
    Deger ek = Deger::object();
    ek["program"] = p->aile_kapisi->kartlar.size();
    return ek;
}

std::optional<Deger> Duman::destek_talebi()
{
    const QString baslik = p->yardim_menusu->title();
    // The & marks the shortcut letter in a Qt menu title and is not part of the visible word.
    if (QString(baslik).remove(QLatin1Char('&')) != QStringLiteral("Yardım")) throw DenetimHatasi(baslik);
    if (p->destek_eylemi->text() != QLatin1String("Destek talebi")) throw DenetimHatasi(p->destek_eylemi->text());
    adresler->clear();
    p->destek_eylemi->trigger();
    uyg.processEvents();
    if (adresler->size() != 1) throw DenetimHatasi(liste_yazisi(*adresler));

    const Parcalar a = parcala(adresler->front());
    // The expected host is taken from KOK, so a new address there needs no change here. The
    // comparison is case-sensitive.
    const QString merkez = parcala(kr::destek_talebi::KOK).yer;
    if (a.sema != QLatin1String("https") || a.yer != merkez || a.yol != QLatin1String("/"))
        throw DenetimHatasi(a.metin());
    const auto ciftler = sorgu_ciftleri(a.sorgu);
    QStringList anahtarlar;
    for (const auto& c : ciftler) anahtarlar << c.first;
    // Sorted because the order of the keys does not matter; the expected list has to stay
    // alphabetical. A key sent with an empty value was dropped by sorgu_ciftleri and fails here as
    // missing.
    anahtarlar.sort();
    if (anahtarlar != QStringList{QStringLiteral("kaynak"), QStringLiteral("surum"), QStringLiteral("urun"),
                                  QStringLiteral("windows")})
        throw DenetimHatasi(liste_yazisi(anahtarlar));
    const auto deger = [&](const char* anahtar) {
        for (const auto& c : ciftler)
            if (c.first == QLatin1String(anahtar)) return c.second;
        return QString();
    };
    if (deger("urun") != QLatin1String("kiresta") || deger("surum") != kr::SURUM ||
        deger("kaynak") != QLatin1String("program")) {
        QStringList uyeler;
        for (const auto& c : ciftler)
            uyeler << kr::metin::tirnakla(c.first) + QStringLiteral(": ") + kr::metin::tirnakla(c.second);
        throw DenetimHatasi(QLatin1Char('{') + uyeler.join(QStringLiteral(", ")) + QLatin1Char('}'));
    }
    // Three groups of digits and nothing else: "10.0.19045" passes, "10.0" and an empty text do
    // not.
    static const QRegularExpression surum(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+")));
    const QString windows = deger("windows");
    if (!surum.match(windows).hasMatch()) throw DenetimHatasi(windows);
    Deger ek = Deger::object();
    ek["windows"] = u8(windows);
    return ek;
}

std::optional<Deger> Duman::simge()
{
    if (!QFileInfo(kr::pencere::SIMGE).isFile()) throw DenetimHatasi(kr::pencere::SIMGE);
    if (p->windowIcon().isNull()) throw DenetimHatasi(QString());
    return std::nullopt;
}

// Returns 0 when the report says that all went well, else 1. Trouble outside the steps, such as a
// temporary folder that cannot be made, leaves as an exception.
int duman(const QString& rapor, const QString& program)
{
    const auto t0 = Saat::now();
    QTemporaryDir gecici_dizin(QDir(QDir::tempPath()).filePath(QStringLiteral("kr_duman_XXXXXX")));
    if (!gecici_dizin.isValid()) throw kr::dosya_hatasi(gecici_dizin.errorString(), QDir::tempPath());
    // Removed below, once the report is written; left behind when anything fails before.
    gecici_dizin.setAutoRemove(false);
    const QDir gecici(gecici_dizin.path());
    // Both variables must be set before Duman runs, because the notebooks and the window it makes
    // are given no path of their own.
    qputenv("VQ_KIRESTA_DEFTER", QDir::toNativeSeparators(gecici.filePath(QStringLiteral("Fikir Defteri"))).toUtf8());
    qputenv("VQ_KIRESTA_GUNLUK", QDir::toNativeSeparators(gecici.filePath(QStringLiteral("gunluk"))).toUtf8());

    // Our own application object when none exists, so that what an event handler throws is
    // caught by its notify and the run goes on.
    static std::string program_yolu;
    // Static because QApplication keeps referring to argc and argv for as long as it lives; the
    // second slot is the closing null pointer.
    static int argc = 1;
    static char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> sahip;
    auto* uyg = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!uyg) {
        program_yolu = program.toStdString();
        argv[0] = program_yolu.data();
        sahip = std::make_unique<kr::pencere::Uygulama>(argc, argv);
        uyg = sahip.get();
    }

    Deger r;
    {
        Duman d(*uyg);
        d.calistir();
        // Reset by hand: `d` itself lives until the end of the block, which comes after the wait
        // for the saves.
        d.p.reset();
        // The window's saves end before the report is written and the temporary folder goes;
        // no other program holds this notebook's lock, so none waits.
        kr::kilit::bitir(std::chrono::seconds(5));
        r = rapor_nesnesi(d.adimlar, ms(Saat::now() - t0));
    }
    kr::json::dogrudan_yaz(rapor, r, RAPOR_SATIR_SONU);
    (void)QDir(gecici.path()).removeRecursively();
    return r["tamam"].get<bool>() ? 0 : 1;
}

}  // namespace kurulum
