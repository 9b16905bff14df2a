#include "kr/pencere/yardimcilar.h"

#include <QDir>

#include "kr/dosya.h"
#include "kr/platform/platform.h"

namespace kr::pencere {

const QString SIMGE = QDir(dosya::qyol(platform::program_klasoru())).filePath(QStringLiteral("kr/simge/kiresta.ico"));

}  // namespace kr::pencere
