#include "kr/pencere/ana_pencere.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include "kr/aile.h"
#include "kr/defter.h"
#include "kr/destekler.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/yonlendirme.h"
#include "kr/kr.h"
#include "kr/pencere/uygulama.h"

namespace kr::pencere {

namespace {

const destekler::Destekler* katalog(const destekler::Destekler* verilen)
{
    if (verilen) return verilen;
    try {
        return &destekler::ortak();
    } catch (const DosyaHatasi& e) {
        gunluk::hata(QStringLiteral("Destek verisi okunamadı"), &e);
    } catch (const BicimHatasi& e) {
        gunluk::hata(QStringLiteral("Destek verisi okunamadı"), &e);
    } catch (const AnahtarHatasi& e) {
        gunluk::hata(QStringLiteral("Destek verisi okunamadı"), &e);
    }
    return nullptr;
}

}  // namespace

AnaPencere::AnaPencere(std::shared_ptr<defter::Defter> defter, const yonlendirme::Yonlendirme* yon_,
                       const destekler::Destekler* destekler_, QWidget* ust)
    : QMainWindow(ust),
      df(defter ? std::move(defter) : std::make_shared<defter::Defter>()),
      yon(yon_ ? yon_ : &yonlendirme::ortak())
{
    // What the pages take from the reference data is read now, so that data the program
    // cannot use stops the start before any window is shown.
    (void)yon->kapilar();
    (void)yon->fikir_asamalari();
    (void)aile::sicil();
    ds = katalog(destekler_);

    setWindowTitle(AD);
    resize(1180, 760);
    auto* zemin = new QWidget(this);
    zemin->setObjectName(QStringLiteral("zemin"));
    auto* duzen = new QHBoxLayout(zemin);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(0);

    menu = new QListWidget(zemin);
    menu->setObjectName(QStringLiteral("menu"));
    menu->setFixedWidth(190);
    menu->addItems(SAYFALAR);
    duzen->addWidget(menu);

    sayfalar = new QStackedWidget(zemin);
    sayfalar->setObjectName(QStringLiteral("sayfalar"));
    for (const auto& ad : SAYFALAR) {
        auto* sayfa = new QLabel(ad, sayfalar);
        sayfa->setAlignment(Qt::AlignCenter);
        sayfalar->addWidget(sayfa);
    }
    duzen->addWidget(sayfalar, 1);
    setCentralWidget(zemin);

    connect(menu, &QListWidget::currentRowChanged, this, korumali([this](int n) { _sayfa(n); }));
    menu->setCurrentRow(0);
}

AnaPencere::~AnaPencere() = default;

void AnaPencere::_sayfa(int n)
{
    if (n >= 0 && n < sayfalar->count()) sayfalar->setCurrentIndex(n);
}

void AnaPencere::closeEvent(QCloseEvent* olay)
{
    QMainWindow::closeEvent(olay);
}

}  // namespace kr::pencere
