#include "kr/pencere/stil.h"
#include "kr/pencere/kayit/sirali_harita.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace kr::pencere {

namespace {

// One rule per line: "selector { prop: value; prop: value; }".
QString sayfa_yap(const std::vector<std::pair<QString, QStringList>>& kurallar)
{
    QString s = QStringLiteral("\n");
    for (const auto& [secici, bildirimler] : kurallar) {
        s += secici + QStringLiteral(" {");
        for (const auto& b : bildirimler) s += QLatin1Char(' ') + b + QLatin1Char(';');
        s += QStringLiteral(" }\n");
    }
    return s;
}

QString stil_yap()
{
    const auto r = [](const char* ad, const QString& deger) {
        return QLatin1String(ad) + QStringLiteral(": ") + deger;
    };
    return sayfa_yap({
        {"QWidget", {r("font-family", "'Segoe UI'"), r("font-size", "10pt"), r("color", METIN)}},
        {"QMainWindow, #zemin", {r("background", ZEMIN)}},
        {"#ust", {r("background", LACIVERT)}},
        {"#ust QLabel", {r("color", "white")}},
        {"#menu",
         {r("background", LACIVERT_KOYU), r("border", "none"), r("color", "white"), r("font-size", "11pt"),
          r("outline", "0")}},
        // Without a background of its own Qt ignores an item's side padding, and only the
        // selected row (which has a border) would be indented.
        {"#menu::item", {r("padding", "12px 16px"), r("color", "#C9D3E0"), r("background", "transparent")}},
        {"#menu::item:selected",
         {r("background", LACIVERT), r("color", "white"), r("border-left", "4px solid " + TURUNCU)}},
        {"#kart", {r("background", YUZEY), r("border", "1px solid " + CIZGI), r("border-radius", "8px")}},
        {"QLineEdit, QPlainTextEdit",
         {r("background", "white"), r("border", "1px solid " + CIZGI), r("border-radius", "4px"), r("padding", "6px")}},
        {"QLineEdit:focus, QPlainTextEdit:focus", {r("border", "1px solid " + LACIVERT)}},
        {"QPushButton",
         {r("background", "white"), r("border", "1px solid " + CIZGI), r("border-radius", "4px"),
          r("padding", "6px 14px")}},
        {"QPushButton:hover", {r("border-color", LACIVERT)}},
        {"QPushButton#birincil",
         {r("background", TURUNCU), r("border", "none"), r("color", LACIVERT_KOYU), r("font-weight", "600"),
          r("padding", "8px 22px")}},
        {"QPushButton#asama", {r("padding", "6px 8px"), r("color", SOLUK)}},
        {"QPushButton#asama:checked",
         {r("background", TURUNCU), r("border-color", TURUNCU), r("color", LACIVERT_KOYU), r("font-weight", "600")}},
        {"QPushButton#kapi", {r("padding", "8px 16px"), r("color", LACIVERT), r("font-weight", "600")}},
        {"QPushButton#kapi:checked", {r("background", LACIVERT), r("border-color", LACIVERT), r("color", "white")}},
        {"QPushButton#gecmis",
         {r("padding", "6px 8px"), r("background", "#FDEBD0"), r("border-color", "#F5CBA7"),
          r("color", LACIVERT_KOYU)}},
        // The style sheet's borders hide the platform's focus frame: a button the keyboard
        // reached shows it by its border (after the rules above, whose borders it overrides).
        {"QPushButton:focus, QPushButton#asama:focus, QPushButton#asama:checked:focus, QPushButton#kapi:focus, "
         "QPushButton#kapi:checked:focus, QPushButton#gecmis:focus",
         {r("border-color", LACIVERT_KOYU)}},
        {"QGroupBox",
         {r("border", "1px solid " + CIZGI), r("border-radius", "6px"), r("margin-top", "14px"), r("padding", "10px"),
          r("background", YUZEY)}},
        {"QGroupBox::title",
         {r("subcontrol-origin", "margin"), r("left", "10px"), r("padding", "0 4px"), r("color", LACIVERT),
          r("font-weight", "600")}},
        {"QListWidget#fikirler",
         {r("background", "white"), r("border", "1px solid " + CIZGI), r("border-radius", "4px")}},
        {"QListWidget#fikirler::item",
         {r("padding", QString::number(SATIR_DOLGUSU) + "px"), r("border-bottom", "1px solid " + CIZGI)}},
        {"QListWidget#fikirler::item:selected",
         {r("background", "#E8EEF6"), r("color", METIN),
          r("border-left", QString::number(SECILI_SATIR_CIZGISI) + "px solid " + TURUNCU)}},
        {"QMenuBar", {r("background", YUZEY), r("border-bottom", "1px solid " + CIZGI)}},
        {"QMenuBar::item", {r("padding", "4px 10px"), r("background", "transparent")}},
        {"QMenuBar::item:selected", {r("background", "#E8EEF6")}},
        {"QMenu", {r("background", YUZEY), r("border", "1px solid " + CIZGI)}},
        {"QMenu::item", {r("padding", "6px 24px 6px 18px")}},
        {"QMenu::item:selected", {r("background", "#E8EEF6"), r("color", METIN)}},
        // What takes nothing while a save waits (the first screen's boxes and buttons) looks
        // disabled while it keeps the focus: a disabled widget would hand it on.
        {"QLineEdit[bekliyor=\"true\"], QPlainTextEdit[bekliyor=\"true\"]",
         {r("background", ZEMIN), r("color", SOLUK)}},
        {"QPushButton[bekliyor=\"true\"], QPushButton#birincil[bekliyor=\"true\"]",
         {r("background", CIZGI), r("color", SOLUK)}},
        // The idea card's status strip under its scrolled view, drawn as the card's ground.
        {"#durum_seridi", {r("background", ZEMIN), r("border-top", "1px solid " + CIZGI)}},
    });
}

}  // namespace

const QString STIL = stil_yap();

const SiraliHarita<QString, QString> DURUM_ADI = {
    {QStringLiteral("DOGRULANDI"), QStringLiteral("Doğrulandı")},
    {QStringLiteral("ONCEKI"), QStringLiteral("Önceden doğrulandı")},
    {QStringLiteral("KISMEN"), QStringLiteral("Kısmen doğrulandı")},
    {QStringLiteral("DOGRULANMADI"), QStringLiteral("Doğrulanmadı")},
};

}  // namespace kr::pencere
