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

namespace kr::pencere {

class AnaPencere : public QMainWindow {
    Q_OBJECT
public:
    inline static const QStringList SAYFALAR = {QStringLiteral("Fikir Defteri"), QStringLiteral("Yol Haritası"),
                                                QStringLiteral("Destek Rehberi"), QStringLiteral("Aile Kapısı")};

    explicit AnaPencere(std::shared_ptr<defter::Defter> df = nullptr, QWidget* ust = nullptr);
    ~AnaPencere() override;

    std::shared_ptr<defter::Defter> df;
    QListWidget* menu = nullptr;
    QStackedWidget* sayfalar = nullptr;

    void _sayfa(int n);

protected:
    void closeEvent(QCloseEvent* olay) override;
};

}  // namespace kr::pencere
