/*
 * Hands local paths and web addresses to the desktop through QDesktopServices. A link is opened in
 * the form gecerli_adres returns; an empty result means refusal, and the log gets the text as
 * given.
 */
#include "kr/pencere/acicilar.h"

#include <QDesktopServices>
#include <QUrl>

#include "kr/gunluk.h"
#include "kr/pencere/kayit/kacis.h"

namespace kr::pencere {

// fromLocalFile keeps a # in a folder name part of the path, where parsing it as a URL would start
// a fragment.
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
