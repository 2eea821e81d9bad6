// Windows.
#include "Platform.h"

namespace mirkaz::Platform {

// A Windows session always has a desktop to show the window on, and sets none of the variables
// that name a display elsewhere.
bool DisplayExpected() {
    return true;
}

} // namespace mirkaz::Platform
