// The window's default dialogs, the real ones behind the replaceable dialog members of the
// pages (tests and the smoke test replace those members and never see these).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kr::pencere {

using UyariKutusu = std::function<void(const QString& baslik, const QString& metin)>;
using DosyaSecici = std::function<QStringList()>;

// A modal warning box over `ust` with one OK button. The text carries system messages and
// paths: it is shown as plain text, never as markup.
UyariKutusu uyari_kutusu(QWidget* ust);
// The file dialog "Eskiz ekle" over `ust` for the accepted image files: the chosen paths,
// none when cancelled.
DosyaSecici eskiz_secici(QWidget* ust);

}  // namespace kr::pencere
