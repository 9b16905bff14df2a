#include "kr/pencere/uygulama.h"

#include "kr/gunluk.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

Uygulama::Uygulama(int& argc, char** argv) : QApplication(argc, argv)
{
    // Memory a search freed goes back to the system once the list rests.
    platform::bellek_esiklerini_ayarla();
}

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
