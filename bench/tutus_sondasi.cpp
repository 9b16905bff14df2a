#include "tutus_sondasi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace bench {

namespace {

using Saat = std::chrono::steady_clock;

QEvent::Type ping_turu()
{
    static const auto tur = static_cast<QEvent::Type>(QEvent::registerEventType());
    return tur;
}

// A ping, stamped when it was posted.
class Ping : public QEvent {
public:
    Ping() : QEvent(ping_turu()), gonderildi(Saat::now()) {}
    const Saat::time_point gonderildi;
};

// One field of /proc/self/status in MB ("VmRSS:", "VmHWM:"), given in kB there.
std::optional<double> durum_alani(const char* alan)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& satir : f.readAll().split('\n'))
        if (satir.startsWith(alan)) {
            bool tamam = false;
            const double kb =
                satir.mid(static_cast<qsizetype>(qstrlen(alan))).trimmed().split(' ').value(0).toDouble(&tamam);
            if (tamam) return kb / 1024.0;
        }
    return std::nullopt;
}

// The resident size from /proc/self/statm, cheaper to read than the status, in MB.
double statm_mb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> alanlar = f.readAll().split(' ');
    return alanlar.size() < 2 ? 0 : alanlar[1].toDouble() * 4096.0 / (1024.0 * 1024.0);
}

std::int64_t simdi_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Saat::now().time_since_epoch()).count();
}

}  // namespace

// Lives on the GUI thread and answers the pings there, keeping what it saw.
class TutusSondasi::Yanitlayici : public QObject {
public:
    bool event(QEvent* olay) override
    {
        if (olay->type() != ping_turu()) return QObject::event(olay);
        const auto bekledi = Saat::now() - static_cast<Ping*>(olay)->gonderildi;
        const double ms = std::chrono::duration<double, std::milli>(bekledi).count();
        sonuc.en_uzun_ms = std::max(sonuc.en_uzun_ms, ms);
        ++sonuc.ping;
        if (ms > GEC_MS) ++sonuc.gec;
        return true;
    }
    Tutus sonuc;
};

TutusSondasi::TutusSondasi(int aralik_ms) : _yanit(std::make_unique<Yanitlayici>()), _aralik_ms(aralik_ms)
{
    _baslangic_ns = simdi_ns();
    _ip = std::thread([this] { _calis(); });
}

TutusSondasi::~TutusSondasi()
{
    if (!_durdu) durdur();
}

void TutusSondasi::_calis()
{
    const auto aralik = std::chrono::milliseconds(_aralik_ms);
    auto sonraki = Saat::now();
    std::unique_lock<std::mutex> kilit(_kilit);
    while (!_dur) {
        QCoreApplication::postEvent(_yanit.get(), new Ping);
        ++_gonderilen;
        _en_cok_rss = std::max(_en_cok_rss.load(), statm_mb());
        // On time after a late wake-up too: the pings keep their pace, none is made up for.
        sonraki = std::max(sonraki + aralik, Saat::now());
        _uyandir.wait_until(kilit, sonraki, [this] { return _dur; });
    }
}

Tutus TutusSondasi::durdur()
{
    {
        const std::lock_guard<std::mutex> kilit(_kilit);
        _dur = true;
    }
    _uyandir.notify_all();
    _ip.join();
    _durdu = true;
    // The pings posted and not answered yet are answered now, with what they waited.
    QCoreApplication::sendPostedEvents(_yanit.get(), ping_turu());
    Tutus t = _yanit->sonuc;
    t.sure_ms = static_cast<double>(simdi_ns() - _baslangic_ns) / 1e6;
    t.en_cok_rss_mb = _en_cok_rss;
    return t;
}

bool olaylarla_bekle(const std::function<bool()>& bitti, int en_cok_ms)
{
    QElapsedTimer saat;
    saat.start();
    while (!bitti()) {
        if (saat.elapsed() > en_cok_ms) return false;
        // A loop of its own, as the window's: deferred deletes and the paint it asks for run too.
        QEventLoop dongu;
        QTimer::singleShot(1, Qt::PreciseTimer, &dongu, &QEventLoop::quit);
        dongu.exec();
    }
    return true;
}

void bos_bekle(int ms)
{
    QEventLoop dongu;
    QTimer::singleShot(ms, Qt::PreciseTimer, &dongu, &QEventLoop::quit);
    dongu.exec();
}

std::optional<double> yerlesik_mb()
{
    return durum_alani("VmRSS:");
}

std::optional<double> tepe_mb()
{
    return durum_alani("VmHWM:");
}

bool tepeyi_sifirla()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

QString makine_yuku()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("bilinmiyor");
    return QString::fromLatin1(f.readAll().trimmed());
}

double yuk_1dk()
{
    return makine_yuku().split(QLatin1Char(' ')).value(0).toDouble();
}

}  // namespace bench
