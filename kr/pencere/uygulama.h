// Our QApplication: what an event handler throws goes to the log's uncaught-error handler
// instead of crossing Qt, and the event loop goes on. Start-up and the smoke test both
// create it. `korumali` does the same for a slot connected to a signal.
#pragma once

#include <QApplication>

#include <exception>
#include <utility>

namespace kr::pencere {

class Uygulama : public QApplication {
    Q_OBJECT
public:
    Uygulama(int& argc, char** argv);
    bool notify(QObject* alici, QEvent* olay) override;
};

// Hands the current exception to the log's uncaught-error handler.
void beklenmeyene_ver(std::exception_ptr e);

template <typename F>
auto korumali(F islev)
{
    return [islev = std::move(islev)](auto&&... argumanlar) {
        try {
            islev(std::forward<decltype(argumanlar)>(argumanlar)...);
        } catch (...) {
            beklenmeyene_ver(std::current_exception());
        }
    };
}

}  // namespace kr::pencere
