#include "kr/pencere/uygulama.h"

#include "kr/gunluk.h"

namespace kr::pencere {

Uygulama::Uygulama(int& argc, char** argv) : QApplication(argc, argv) {}

bool Uygulama::notify(QObject* alici, QEvent* olay)
{
    try {
        return QApplication::notify(alici, olay);
    } catch (...) {
        beklenmeyene_ver(std::current_exception());
        return false;
    }
}

void beklenmeyene_ver(std::exception_ptr e)
{
    gunluk::beklenmeyen(e);
}

}  // namespace kr::pencere
