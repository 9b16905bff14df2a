// The main window: the side menu of the four pages and the page stack.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QListWidget;
class QStackedWidget;

namespace kr::defter {
class Defter;
}
namespace kr::yonlendirme {
class Yonlendirme;
}
namespace kr::destekler {
class Destekler;
}

namespace kr::pencere {

class AnaPencere : public QMainWindow {
    Q_OBJECT
public:
    inline static const QStringList SAYFALAR = {QStringLiteral("Fikir Defteri"), QStringLiteral("Yol Haritası"),
                                                QStringLiteral("Destek Rehberi"), QStringLiteral("Aile Kapısı")};

    // `df` none: a notebook at its default place; `yon` none: the shared guidance data (its
    // errors are not caught); `destekler` none: the shared catalogue (its errors are logged
    // and the window goes on without it).
    explicit AnaPencere(std::shared_ptr<defter::Defter> df = nullptr, const yonlendirme::Yonlendirme* yon = nullptr,
                        const destekler::Destekler* destekler = nullptr, QWidget* ust = nullptr);
    ~AnaPencere() override;

    std::shared_ptr<defter::Defter> df;
    const yonlendirme::Yonlendirme* yon = nullptr;
    const destekler::Destekler* ds = nullptr;
    QListWidget* menu = nullptr;
    QStackedWidget* sayfalar = nullptr;

    void _sayfa(int n);

protected:
    void closeEvent(QCloseEvent* olay) override;
};

}  // namespace kr::pencere
