// Windows.
#include "Platform.h"

namespace mirkaz::Platform {

// A Windows session always has a desktop to show the window on, and sets none of the variables
// that name a display elsewhere.
bool DisplayExpected() {
    return true;
}

// Windows sets no per-process limits on memory, threads or handles that a game of this size could
// meet at start-up; what fails later is caught where it happens.
TShortage StartupShortage() {
    return TShortage::None;
}

} // namespace mirkaz::Platform
