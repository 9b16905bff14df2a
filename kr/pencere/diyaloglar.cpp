#include "kr/pencere/diyaloglar.h"

#include <QFileDialog>
#include <QMessageBox>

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

DosyaSecici eskiz_secici(QWidget* ust)
{
    return
        [ust] { return QFileDialog::getOpenFileNames(ust, QStringLiteral("Eskiz ekle"), QString(), resim_suzgeci()); };
}

}  // namespace kr::pencere
