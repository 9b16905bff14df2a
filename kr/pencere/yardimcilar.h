// Constants and small helpers that the window module's classes share.
#pragma once

#include <QString>

namespace kr::pencere {

// The window icon: "<exe dir>/kr/simge/kiresta.ico". Used only when it is a regular file.
extern const QString SIMGE;

}  // namespace kr::pencere
