/*
 * Turns data texts into forms that Qt's labels, buttons and tool tips show literally, and builds
 * links from them. One character loop does the escaping for both public variants, which differ
 * only in whether quotes are replaced. The link list escapes each label before wrapping it in a
 * link, because the link builder escapes the address but not its text. The address check stands
 * apart and is not called by the link builders here.
 */
#include "kr/pencere/kayit/kacis.h"

#include <QStringList>
#include <QStringView>
#include <QTextDocument>
#include <QUrl>

#include <utility>

#include "kr/alan.h"
#include "kr/metin.h"

namespace kr::pencere {

namespace {

QString kacis_yap(const QString& metin, bool tirnak)
{
    QString s;
    s.reserve(metin.size() + metin.size() / 8);
    // Reads the source and writes to a separate text, so the "&" of an entity just written is
    // never escaped again: "<&" gives "&lt;&amp;".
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
    // A match jumps past the whole entity, so the character it yields is never read again together
    // with what follows. An "&" that starts none of the five is copied as it stands.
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
    // `metin` goes in as rich text: a caller with plain text has to escape it first.
    return QStringLiteral("<a href=\"") + kacis_tirnakli(adres) + QStringLiteral("\">") + metin +
           QStringLiteral("</a>");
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
        // Called for its check alone: a record of the wrong form throws here, before its members
        // are read.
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

QString gecerli_adres(const QString& adres)
{
    const QString s = metin::kirp(adres);
    const QUrl url(s, QUrl::TolerantMode);
    // The host test also turns away a bare "example.com", which QUrl reads as a relative path
    // without scheme or host.
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString sema = url.scheme();
    if (sema.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        sema.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return {};
    // Gives the trimmed text rather than the URL's own form, so the address keeps its spelling.
    return s;
}

}  // namespace kr::pencere
