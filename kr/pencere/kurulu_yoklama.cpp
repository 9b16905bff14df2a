/*
 * Calls the finder and turns whatever it throws into a log entry and an empty answer.
 */
#include "kr/pencere/kurulu_yoklama.h"

#include <exception>

#include "kr/gunluk.h"

namespace kr::pencere {

std::optional<kurulu::Kurulu> kurulu_yokla(const kurulu::Bulucu& bulucu, const std::optional<json::Deger>& masaustu,
                                           const QString& anahtar)
{
    const QString olay = QStringLiteral("Kurulu program yoklanamadı");
    try {
        return bulucu(masaustu);
    } catch (const std::exception& e) {
        gunluk::hata(olay, &e, anahtar);
    } catch (...) {
        // A thrown value outside std::exception offers no error object, so the log gets null.
        gunluk::hata(olay, nullptr, anahtar);
    }
    return std::nullopt;
}

}  // namespace kr::pencere
