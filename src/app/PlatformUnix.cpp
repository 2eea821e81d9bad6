// Linux and other X11 or Wayland systems.
#include "Platform.h"

#include <QtGlobal>

namespace mirkaz::Platform {

bool DisplayExpected() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace mirkaz::Platform
