// The window's default dialogs, the real ones behind the replaceable dialog members of the
// pages (tests and the smoke test replace those members and never see these).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace kr::pencere {

using UyariKutusu = std::function<void(const QString& baslik, const QString& metin)>;
using DosyaSecici = std::function<QStringList()>;
using SoruKutusu = std::function<bool(const QString& metin)>;

// A modal warning box over `ust` with one OK button. The text carries system messages and
// paths: it is shown as plain text, never as markup.
UyariKutusu uyari_kutusu(QWidget* ust);
// The yes/no question over `ust`, titled with the program's name, built but not shown: its
// buttons "Evet" and "Hayır", "Hayır" the default. The text is shown as plain text.
std::unique_ptr<QMessageBox> evet_hayir_kutusu(const QString& metin, QWidget* ust);
// That question run modally: true for "Evet".
SoruKutusu soru_kutusu(QWidget* ust);
// The file dialog "Eskiz ekle" over `ust` for the accepted image files: the chosen paths,
// none when cancelled.
DosyaSecici eskiz_secici(QWidget* ust);

}  // namespace kr::pencere
