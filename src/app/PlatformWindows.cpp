// Windows.
#include "Platform.h"

#include "Texts.h"

#include <windows.h>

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

// A message box of the system's own: Qt may not be up, or may be what failed. Nothing is
// allocated on the way, since the failure may be a lack of memory.
void ShowFailure(std::string_view Line) {
    wchar_t Text[512];
    wchar_t Caption[64];
    const auto Wide = [](std::string_view From, wchar_t* To, int Room) {
        const int N = MultiByteToWideChar(CP_UTF8, 0, From.data(), static_cast<int>(From.size()),
                                          To, Room - 1);
        To[N > 0 ? N : 0] = L'\0';
    };
    Wide(Line, Text, 512);
    Wide(Texts::Title, Caption, 64);
    MessageBoxW(nullptr, Text, Caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace mirkaz::Platform
