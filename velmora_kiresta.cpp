#include "velmora_kiresta.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <memory>

#include "kr/defter.h"
#include "kr/gunluk.h"
#include "kr/kilit.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/ana_pencere.h"
#include "kr/pencere/defter/defter_sayfasi.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/platform/platform.h"
#include "kr/yonlendirme.h"

namespace velmora_kiresta {

namespace {

std::vector<std::string>& kayitli_argumanlar()
{
    static std::vector<std::string> argumanlar;
    return argumanlar;
}

struct Secenek {
    const char* ad;
    const char* deger_adi;  // nullptr: a flag
    const char* yardim;
};

// In the order the help lists them, after -h/--help.
constexpr Secenek SECENEKLER[] = {
    {"--defter", "DEFTER", nullptr},
    {"--ekran-disi", nullptr, nullptr},
    {"--ekran-goruntusu", "EKRAN_GORUNTUSU", nullptr},
    {"--sayfa", "SAYFA", nullptr},
    {"--cik", nullptr, "açıp hemen kapat (sınama)"},
};
constexpr Secenek YARDIM = {"--help", nullptr, "bu yardımı gösterip çık"};

QString kullanim(const QString& program)
{
    QString s = QStringLiteral("kullanım: ") + program + QStringLiteral(" [-h]");
    for (const auto& o : SECENEKLER) {
        s += QStringLiteral(" [") + QString::fromUtf8(o.ad);
        if (o.deger_adi) s += QLatin1Char(' ') + QString::fromUtf8(o.deger_adi);
        s += QLatin1Char(']');
    }
    return s + QLatin1Char('\n');
}

QString yardim(const QString& program)
{
    auto satir = [](const QString& sol, const char* aciklama) {
        QString s = QStringLiteral("  ") + sol;
        if (aciklama) {
            s = s.leftJustified(24, QLatin1Char(' '));
            if (!s.endsWith(QLatin1Char(' '))) s += QStringLiteral("\n").leftJustified(25, QLatin1Char(' '));
            s += QString::fromUtf8(aciklama);
        }
        return s + QLatin1Char('\n');
    };
    QString s = kullanim(program) + QStringLiteral("\nVELMORA KIRESTA\n\nseçenekler:\n");
    s += satir(QStringLiteral("-h, --help"), YARDIM.yardim);
    for (const auto& o : SECENEKLER) {
        QString sol = QString::fromUtf8(o.ad);
        if (o.deger_adi) sol += QLatin1Char(' ') + QString::fromUtf8(o.deger_adi);
        s += satir(sol, o.yardim);
    }
    return s;
}

// "-1", "-1.5", "-.5" and "-1." read as numbers, so they are values: no option looks like one.
bool eksi_sayi(const QString& s)
{
    static const QRegularExpression SAYI(
        QRegularExpression::anchoredPattern(QStringLiteral("-[0-9]+(\\.[0-9]*)?|-\\.[0-9]+")));
    return SAYI.match(s).hasMatch();
}

// An argument that the parser takes for an option rather than for a value. One that holds
// white space was quoted on purpose ("-Fikir Defterim"): no option is written that way.
// Any other one that begins with "-" is far likelier a forgotten value or a mistyped
// option than a path; such a path can still be given after "=".
bool secenek_gibi(const QString& s)
{
    if (s.size() < 2 || !s.startsWith(QLatin1Char('-')) || eksi_sayi(s)) return false;
    return std::none_of(s.begin(), s.end(), [](QChar c) { return kr::metin::bosluk_mu(c.unicode()); });
}

std::optional<int> tam_sayi(const QString& ham)
{
    const QString s = kr::metin::kirp(ham);
    qsizetype i = 0;
    bool eksi = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) eksi = s[i++] == QLatin1Char('-');
    if (i == s.size()) return std::nullopt;
    long long deger = 0;
    bool tasti = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        if (deger < 100000000000LL)
            deger = deger * 10 + (c - u'0');
        else
            tasti = true;
    }
    if (eksi) deger = -deger;
    // Any whole number is accepted; beyond int it can only name no row at all.
    if (tasti || deger > std::numeric_limits<int>::max() || deger < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(deger);
}

}  // namespace

Ayristirma secenekleri_ayristir(const QStringList& argumanlar, const QString& program_adi)
{
    Ayristirma sonuc;
    Secenekler s;
    QStringList taninmayan;
    auto hata = [&](const QString& mesaj) {
        sonuc.cikis = 2;
        sonuc.hata = kullanim(program_adi) + program_adi + QStringLiteral(": hata: ") + mesaj + QLatin1Char('\n');
        return sonuc;
    };

    for (qsizetype i = 0; i < argumanlar.size(); ++i) {
        const QString& arg = argumanlar[i];
        if (arg == QLatin1String("--")) {
            taninmayan += argumanlar.mid(i + 1);
            break;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype esit = arg.indexOf(QLatin1Char('='));
            const QString ad = esit < 0 ? arg : arg.left(esit);
            std::optional<QString> deger;
            if (esit >= 0) deger = arg.mid(esit + 1);

            std::vector<const Secenek*> adaylar;
            const Secenek* tam = nullptr;
            for (const Secenek* o :
                 {&YARDIM, &SECENEKLER[0], &SECENEKLER[1], &SECENEKLER[2], &SECENEKLER[3], &SECENEKLER[4]}) {
                const QString oad = QString::fromUtf8(o->ad);
                if (oad == ad) tam = o;
                if (oad.startsWith(ad)) adaylar.push_back(o);
            }
            const Secenek* o = tam;
            if (!o && adaylar.size() == 1) o = adaylar.front();
            if (!o && adaylar.size() > 1) {
                QStringList adlar;
                for (const auto* a : adaylar) adlar << QString::fromUtf8(a->ad);
                return hata(QStringLiteral("belirsiz seçenek: %1 şunlardan biri olabilir: %2")
                                .arg(ad, adlar.join(QStringLiteral(", "))));
            }
            if (!o) {
                taninmayan << arg;
                continue;
            }
            const QString oad = QString::fromUtf8(o->ad);
            if (!o->deger_adi) {
                if (deger) return hata(QStringLiteral("%1: değer almaz: '%2'").arg(oad, *deger));
                if (o == &YARDIM) {
                    sonuc.cikti = yardim(program_adi);
                    return sonuc;
                }
                if (oad == QLatin1String("--ekran-disi"))
                    s.ekran_disi = true;
                else
                    s.cik = true;
                continue;
            }
            if (!deger) {
                if (i + 1 >= argumanlar.size() || secenek_gibi(argumanlar[i + 1]))
                    return hata(QStringLiteral("%1: bir değer bekleniyor").arg(oad));
                deger = argumanlar[++i];
            }
            if (oad == QLatin1String("--defter")) {
                s.defter = *deger;
            } else if (oad == QLatin1String("--ekran-goruntusu")) {
                s.ekran_goruntusu = *deger;
            } else {
                auto n = tam_sayi(*deger);
                if (!n) return hata(QStringLiteral("%1: geçersiz tam sayı: '%2'").arg(oad, *deger));
                s.sayfa = *n;
            }
            continue;
        }
        if (arg.startsWith(QLatin1String("-h"))) {
            // Short flags may be run together: "-hh" is -h twice, the help all the same.
            qsizetype n = 1;
            while (n < arg.size() && arg[n] == QLatin1Char('h')) ++n;
            if (n == arg.size()) {
                sonuc.cikti = yardim(program_adi);
                return sonuc;
            }
            QString fazla = arg.mid(n);
            if (fazla.startsWith(QLatin1Char('='))) fazla.remove(0, 1);
            return hata(QStringLiteral("-h: değer almaz: '%1'").arg(fazla));
        }
        taninmayan << arg;
    }
    if (!taninmayan.isEmpty())
        return hata(QStringLiteral("tanınmayan argümanlar: ") + taninmayan.join(QLatin1Char(' ')));
    sonuc.secenekler = s;
    return sonuc;
}

void surec_argumanlari_ayarla(std::vector<std::string> argumanlar)
{
    kayitli_argumanlar() = std::move(argumanlar);
}

bool turkce_kur(QApplication& uygulama)
{
    // Qt's own folder first; then a "translations" folder beside the program, where a
    // copied installation without qt.conf keeps it.
    const QStringList yerler{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& yer : yerler) {
        if (!QFileInfo(yer).isDir()) continue;
        auto* ceviri = new QTranslator(&uygulama);
        if (!ceviri->load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"), yer)) {
            delete ceviri;
            continue;
        }
        // The application owns the translator (its parent) for its whole life.
        uygulama.installTranslator(ceviri);
        return true;
    }
    return false;
}

namespace {

// How long the program's end waits for a job that waits for another program's lock: the user
// chose to go (the close asked about what waits), so it ends within a second of the window.
// What runs, and what is queued and can take its lock, is always waited for.
constexpr std::chrono::milliseconds KAPANIS_BEKLEMESI{1000};

// What std::terminate reaches (an exception thrown where nothing can catch it) is
// recorded before the process ends with 1.
[[noreturn]] void son_care()
{
    if (auto e = std::current_exception()) kr::gunluk::beklenmeyen(e);
    std::_Exit(1);
}

int calistir(const Secenekler& s)
{
    kr::platform::gorev_cubugu_kimligi(L"Velmora.Kiresta");

    // Qt sees only the program path, never the program's own arguments.
    static std::string program_yolu =
        kayitli_argumanlar().empty() ? std::string("VelmoraKiresta") : kayitli_argumanlar().front();
    static int qt_argc = 1;
    static char* qt_argv[] = {program_yolu.data(), nullptr};
    std::unique_ptr<QApplication> sahip;
    auto* uygulama = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!uygulama) {
        sahip = std::make_unique<kr::pencere::Uygulama>(qt_argc, qt_argv);
        uygulama = sahip.get();
    }
    uygulama->setApplicationName(kr::AD);
    if (QFileInfo(kr::pencere::SIMGE).isFile()) QApplication::setWindowIcon(QIcon(kr::pencere::SIMGE));
    turkce_kur(*uygulama);

    auto df =
        std::make_shared<kr::defter::Defter>(s.defter.isEmpty() ? std::nullopt : std::optional<QString>(s.defter));
    // One scan at start: its count goes to the log, and the notebook page shows its ideas, their
    // rows' texts made beside the scan. Guidance data that cannot be read fails the window's
    // construction below, as without this scan.
    kr::defter::SatirYapici satir;
    try {
        satir = kr::pencere::satir_yapici(kr::pencere::SatirYazici(kr::yonlendirme::ortak()));
    } catch (const std::exception&) {
    }
    kr::defter::Tarama tarama = df->tara(QString(), satir);
    kr::gunluk::bilgi(QStringLiteral("Fikir Defteri"), QString::number(tarama.toplam) + QStringLiteral(" fikir"));

    auto pencere = std::make_unique<kr::pencere::AnaPencere>(df, nullptr, kr::kurulu::Bulucu{}, kr::kurulu::Acici{},
                                                             nullptr, std::nullopt, std::move(tarama));
    pencere->menu->setCurrentRow(s.sayfa);
    if (s.ekran_disi || !s.ekran_goruntusu.isEmpty()) pencere->setAttribute(Qt::WA_DontShowOnScreen);
    pencere->show();
    int sonuc = 0;
    if (!s.ekran_goruntusu.isEmpty()) {
        QApplication::processEvents();
        // A failed save is not reported and does not change the exit code.
        (void)pencere->grab().save(s.ekran_goruntusu);
    }
    if (s.cik || !s.ekran_goruntusu.isEmpty())
        pencere->close();
    else
        sonuc = QApplication::exec();
    // The window goes first (what it still hands over, a pasted picture's sketch, is handed
    // now); then the saves on their way end before the log closes.
    pencere.reset();
    kr::kilit::bitir(KAPANIS_BEKLEMESI);
    kr::gunluk::kapat();
    return sonuc;
}

}  // namespace

int main(std::optional<QStringList> argv)
{
    QStringList argumanlar;
    QString program = QStringLiteral("VelmoraKiresta");
    const auto& kayitli = kayitli_argumanlar();
    if (!kayitli.empty()) program = QFileInfo(QString::fromStdString(kayitli.front())).fileName();
    if (argv) {
        argumanlar = *argv;
    } else {
        for (std::size_t i = 1; i < kayitli.size(); ++i) argumanlar << QString::fromStdString(kayitli[i]);
    }

    const Ayristirma a = secenekleri_ayristir(argumanlar, program);
    if (!a.cikti.isEmpty()) kr::platform::akisa_yaz(false, a.cikti.toStdString());
    if (!a.hata.isEmpty()) kr::platform::akisa_yaz(true, a.hata.toStdString());
    if (!a.secenekler) return a.cikis;

    kr::gunluk::kur();
    std::set_terminate(son_care);
    try {
        return calistir(*a.secenekler);
    } catch (...) {
        kr::gunluk::beklenmeyen(std::current_exception());
        return 1;
    }
}

}  // namespace velmora_kiresta
