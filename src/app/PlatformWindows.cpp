// Windows.
#include "Platform.h"

#include "Texts.h"

#include <string>
#include <string_view>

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

namespace {

// Held while the game runs; Windows lets it go when the process ends, however it ends.
HANDLE Running = nullptr;

// How long a second launch waits for the first game's window: a double click on the icon sends
// two launches at once, and the first window is up well within this.
constexpr DWORD WindowWait = 10000;
constexpr DWORD WindowPoll = 50;

std::wstring Wide(std::string_view Text) {
    const int Length =
        MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
    std::wstring Result(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Result.data(),
                        Length);
    return Result;
}

} // namespace

// A second launch in the session brings the running game to the front, as Windows players
// expect of a game, instead of opening a second one exactly over it.
bool HandedToRunningGame() {
    Running = CreateMutexW(nullptr, TRUE, L"Local\\org.example.Mirkaz");
    if (Running == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) {
        return false; // the first game, or no telling: start
    }
    const std::wstring Title = Wide(Texts::Title);
    for (DWORD Waited = 0; Waited < WindowWait; Waited += WindowPoll) {
        // The other game has ended meanwhile (it was closing): this one is the game now.
        const DWORD Owned = WaitForSingleObject(Running, 0);
        if (Owned == WAIT_OBJECT_0 || Owned == WAIT_ABANDONED) {
            return false;
        }
        if (const HWND Window = FindWindowW(nullptr, Title.c_str())) {
            // A box of the game has the title too: whichever was found, the game's window comes
            // back from the taskbar, and the one the player last had in front goes to the front.
            const HWND Owner = GetAncestor(Window, GA_ROOTOWNER);
            if (IsIconic(Owner)) {
                ShowWindow(Owner, SW_RESTORE);
            }
            SetForegroundWindow(GetLastActivePopup(Owner));
            return true;
        }
        Sleep(WindowPoll);
    }
    return true; // still starting: one game is enough
}

namespace {

// Set on the thread that starts the toolkit, while it starts.
HHOOK StartingHook = nullptr;

// No dialog is made while the toolkit starts: the only one it would make is its own box of a
// failure, which the game's box tells instead. Everything else it makes goes through.
LRESULT CALLBACK RefuseDialogs(int Code, WPARAM Window, LPARAM Creation) {
    if (Code == HCBT_CREATEWND) {
        wchar_t Class[8] = {};
        if (GetClassNameW(reinterpret_cast<HWND>(Window), Class, 8) > 0 &&
            std::wstring_view(Class) == L"#32770") {
            return 1; // the window is not made
        }
    }
    return CallNextHookEx(nullptr, Code, Window, Creation);
}

} // namespace

void ToolkitStarting() {
    StartingHook = SetWindowsHookExW(WH_CBT, RefuseDialogs, nullptr, GetCurrentThreadId());
}

void ToolkitStarted() {
    if (StartingHook != nullptr) {
        UnhookWindowsHookEx(StartingHook);
        StartingHook = nullptr;
    }
}

std::string_view NoWindowSystem() {
    return Texts::NoPlatformPlugin;
}

// A message box of the system's own: Qt may not be up, or may be what failed. Nothing is
// allocated on the way, since the failure may be a lack of memory. It may come while the toolkit
// starts: this box is the game's, and is let through.
void ShowFailure(std::string_view Line) {
    ToolkitStarted();
    wchar_t Text[512];
    wchar_t Caption[64];
    const auto WideInto = [](std::string_view From, wchar_t* To, int Room) {
        const int N = MultiByteToWideChar(CP_UTF8, 0, From.data(), static_cast<int>(From.size()),
                                          To, Room - 1);
        To[N > 0 ? N : 0] = L'\0';
    };
    WideInto(Line, Text, 512);
    WideInto(Texts::Title, Caption, 64);
    MessageBoxW(nullptr, Text, Caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace mirkaz::Platform
