/*
 * Makes the dialogs as callables that capture only the parent widget and build a fresh dialog on
 * each call, so the parent must outlive them. The yes/no box is built apart from being run, and
 * the question callable runs it and turns the pressed button into a bool.
 */
#include "kr/pencere/diyaloglar.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "kr/kr.h"
#include "kr/pencere/yardimcilar.h"

namespace kr::pencere {

UyariKutusu uyari_kutusu(QWidget* ust)
{
    return [ust](const QString& baslik, const QString& metin) {
        QMessageBox kutu(QMessageBox::Warning, baslik, metin, QMessageBox::Ok, ust);
        kutu.setTextFormat(Qt::PlainText);
        kutu.exec();
    };
}

std::unique_ptr<QMessageBox> evet_hayir_kutusu(const QString& metin, QWidget* ust)
{
    auto kutu =
        std::make_unique<QMessageBox>(QMessageBox::Question, AD, metin, QMessageBox::Yes | QMessageBox::No, ust);
    kutu->setTextFormat(Qt::PlainText);
    kutu->button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    kutu->button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    // Every question asks before something is lost or replaced: Enter keeps it.
    kutu->setDefaultButton(QMessageBox::No);
    return kutu;
}

SoruKutusu soru_kutusu(QWidget* ust)
{
    // The temporary box lives until exec returns. Escape counts as No, the only refusing button,
    // and gives false.
    return [ust](const QString& metin) { return evet_hayir_kutusu(metin, ust)->exec() == QMessageBox::Yes; };
}

DosyaSecici eskiz_secici(QWidget* ust)
{
    return
        [ust] { return QFileDialog::getOpenFileNames(ust, QStringLiteral("Eskiz ekle"), QString(), resim_suzgeci()); };
}

}  // namespace kr::pencere
