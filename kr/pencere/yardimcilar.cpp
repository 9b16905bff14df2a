#include "kr/pencere/yardimcilar.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <charconv>
#include <utility>

#include "kr/alan.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/metin.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

const QString SIMGE = QDir(dosya::qyol(platform::program_klasoru())).filePath(QStringLiteral("kr/simge/kiresta.ico"));

void simge_koy(QWidget* pencere, const QString& yol)
{
    if (QFileInfo(yol).isFile()) pencere->setWindowIcon(QIcon(yol));
}

namespace {

QString kacis_yap(const QString& metin, bool tirnak)
{
    QString s;
    s.reserve(metin.size() + metin.size() / 8);
    for (const QChar c : metin) {
        switch (c.unicode()) {
            case u'&':
                s += QLatin1String("&amp;");
                break;
            case u'<':
                s += QLatin1String("&lt;");
                break;
            case u'>':
                s += QLatin1String("&gt;");
                break;
            case u'"':
                if (tirnak)
                    s += QLatin1String("&quot;");
                else
                    s += c;
                break;
            case u'\'':
                if (tirnak)
                    s += QLatin1String("&#x27;");
                else
                    s += c;
                break;
            default:
                s += c;
        }
    }
    return s;
}

// A point size as a plain number: 26 → "26", 10.5 → "10.5"; never through a locale.
QString boy_yazisi(double boy)
{
    char tampon[32];
    const auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, boy);
    if (hata != std::errc{}) return QStringLiteral("0");
    return QString::fromLatin1(tampon, son - tampon);
}

}  // namespace

QString kacis(const QString& metin)
{
    return kacis_yap(metin, false);
}

QString kacis_tirnakli(const QString& metin)
{
    return kacis_yap(metin, true);
}

QString kacis_coz(const QString& metin)
{
    static const std::pair<QLatin1String, QChar> VARLIKLAR[] = {
        {QLatin1String("&amp;"), u'&'},  {QLatin1String("&lt;"), u'<'},    {QLatin1String("&gt;"), u'>'},
        {QLatin1String("&quot;"), u'"'}, {QLatin1String("&#x27;"), u'\''},
    };
    QString s;
    s.reserve(metin.size());
    for (qsizetype i = 0; i < metin.size();) {
        bool bulundu = false;
        if (metin[i] == u'&') {
            for (const auto& [varlik, harf] : VARLIKLAR) {
                if (QStringView(metin).sliced(i).startsWith(varlik)) {
                    s += harf;
                    i += varlik.size();
                    bulundu = true;
                    break;
                }
            }
        }
        if (!bulundu) s += metin[i++];
    }
    return s;
}

QString dugme_metni(const QString& metin)
{
    QString s = metin;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString duz_ipucu(const QString& metin)
{
    // A tool tip is a label of Qt's own with the automatic format, which takes this test.
    if (!Qt::mightBeRichText(metin)) return metin;
    return Qt::convertFromPlainText(metin, Qt::WhiteSpacePre);
}

QString html_bag(const QString& adres, const QString& metin)
{
    return QStringLiteral("<a href=\"") + kacis_tirnakli(adres) + QStringLiteral("\">") + metin +
           QStringLiteral("</a>");
}

QLabel* _etiket(const QString& metin, const Bicim& bicim, bool kaydir)
{
    auto* etiket = new QLabel(metin);
    etiket->setWordWrap(kaydir);
    QStringList bildirimler;
    if (bicim.boy && *bicim.boy != 0)
        bildirimler << QStringLiteral("font-size: ") + boy_yazisi(*bicim.boy) + QStringLiteral("pt;");
    if (bicim.kalin) bildirimler << QStringLiteral("font-weight: 700;");
    if (!bicim.renk.isEmpty()) bildirimler << QStringLiteral("color: ") + bicim.renk + QLatin1Char(';');
    if (!bildirimler.isEmpty()) etiket->setStyleSheet(bildirimler.join(QLatin1Char(' ')));
    return etiket;
}

QLabel* _zengin(const QString& metin, const Bicim& bicim)
{
    QLabel* etiket = _etiket(metin, bicim, true);
    etiket->setTextFormat(Qt::RichText);
    etiket->setOpenExternalLinks(true);
    etiket->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return etiket;
}

QString _tr(const json::Deger& alan)
{
    if (alan::yok_sayilir(&alan)) return {};
    const QString ne = QStringLiteral("iki dilli alan");
    return alan::secimli_metin(alan::nesne(alan, ne), "tr", ne);
}

QString kopru_metni(const json::Deger& kopruler)
{
    if (alan::yok_sayilir(&kopruler)) return {};
    const QString ne = QStringLiteral("bağlantı listesi");
    const json::Deger* liste = alan::secimli_liste(alan::nesne(kopruler, ne), "tr", ne);
    if (!liste) return {};
    QStringList parcalar;
    const QString kayit_ne = QStringLiteral("bağlantı");
    for (const auto& kayit : *liste) {
        alan::nesne(kayit, kayit_ne);
        QString parca = kacis(alan::metin(alan::gerekli(kayit, "etiket", kayit_ne), kayit_ne));
        const QString adres = alan::secimli_metin(kayit, "adres", kayit_ne);
        if (!adres.isEmpty()) parca = html_bag(adres, parca);
        const QString ek = alan::secimli_metin(kayit, "ek", kayit_ne);
        if (!ek.isEmpty()) parca += QLatin1Char(' ') + kacis(ek);
        parcalar << parca;
    }
    return parcalar.join(QStringLiteral(" · "));
}

QString _tarih(const QString& iso)
{
    // Characters, not UTF-16 units: a date text is counted as the user sees it.
    const QList<uint> k = iso.toUcs4();
    if (k.size() < 10) return {};
    const auto* kp = reinterpret_cast<const char32_t*>(k.constData());
    const auto parca = [kp](int bas, int n) { return QString::fromUcs4(kp + bas, n); };
    return parca(8, 2) + QLatin1Char('.') + parca(5, 2) + QLatin1Char('.') + parca(0, 4);
}

QString _tarih(const json::Deger& iso)
{
    return _tarih(alan::metin(iso, QStringLiteral("tarih")));
}

QStringList resim_dosyalari(const QMimeData* mime)
{
    QStringList yollar;
    if (!mime || !mime->hasUrls()) return yollar;
    for (const QUrl& adres : mime->urls()) {
        if (!adres.isLocalFile()) continue;
        const QString yol = adres.toLocalFile();
        if (defter::resim_dosyasi_mi(yol)) yollar << yol;
    }
    return yollar;
}

QString resim_suzgeci()
{
    QStringList desenler;
    for (const auto& u : defter::RESIM_UZANTILARI) desenler << QLatin1Char('*') + u;
    return QStringLiteral("Resimler (") + desenler.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QByteArray png_bayt(const QImage& resim)
{
    QByteArray bayt;
    QBuffer tampon(&bayt);
    if (resim.isNull() || !tampon.open(QIODevice::WriteOnly) || !resim.save(&tampon, "PNG")) return {};
    return bayt;
}

QString gecerli_adres(const QString& adres)
{
    const QString s = metin::kirp(adres);
    const QUrl url(s, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString sema = url.scheme();
    if (sema.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        sema.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return {};
    return s;
}

std::function<void(const QString&)> klasoru_ac = [](const QString& yol) {
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
};

std::function<void(const QString&)> belgeyi_ac = [](const QString& yol) {
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
};

std::function<bool(const QString&)> adresi_ac = [](const QString& adres) {
    return QDesktopServices::openUrl(QUrl(adres, QUrl::TolerantMode));
};

bool web_adresini_ac(const QString& adres)
{
    const QString gecerli = gecerli_adres(adres);
    if (gecerli.isEmpty()) {
        gunluk::uyari(QStringLiteral("Bağlantı açılmadı"), adres);
        return false;
    }
    return adresi_ac(gecerli);
}

}  // namespace kr::pencere
