// A screen reader's end of UI Automation, for the Windows test under Wine (uia_heard.py).
//
//   mirkaz_uia_client TITLE
//   mirkaz_uia_client --box TITLE
//
// The second form waits for a message box of the system's titled TITLE, prints the class and text
// of each of its controls ("in CLASS TEXT"), and closes it as its OK button would.
//
// Finds the top-level window titled TITLE and asks for its element as a screen reader does, which
// also starts Qt's side of UI Automation; listens for focus changes and notifications; then
// answers commands, one a line on standard input:
//   tree        the window's name, then the role and name of each place of the table
//   focus       the focused element
//   box         the window in front (a message box) and everything in it
//   key NAME    presses a key in the game (space, enter, left, right, up, down, f2, h, ctrl+z)
//   quit
// Everything is printed one line each, in UTF-8, as "ROLE NAME" after a word saying what it is;
// events come as they happen, between the answers.
#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::mutex OutLock;

std::string Utf8(const wchar_t* Text, int Length = -1) {
    if (Text == nullptr) {
        return {};
    }
    const int N = WideCharToMultiByte(CP_UTF8, 0, Text, Length, nullptr, 0, nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(N > 0 ? N : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, Length, Out.data(), N, nullptr, nullptr);
    if (Length < 0 && !Out.empty()) {
        Out.pop_back(); // the terminating zero
    }
    return Out;
}

std::string FromBstr(BSTR Text) {
    return Utf8(Text, static_cast<int>(SysStringLen(Text)));
}

void Say(const std::string& Line) {
    const std::lock_guard<std::mutex> Hold(OutLock);
    std::fwrite(Line.data(), 1, Line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The roles a screen reader names, as UI Automation's control types.
std::string RoleName(CONTROLTYPEID Type) {
    switch (Type) {
    case UIA_ButtonControlTypeId:
        return "button";
    case UIA_PaneControlTypeId:
        return "pane";
    case UIA_WindowControlTypeId:
        return "window";
    case UIA_TextControlTypeId:
        return "text";
    case UIA_StatusBarControlTypeId:
        return "statusbar";
    case UIA_MenuBarControlTypeId:
        return "menubar";
    case UIA_MenuItemControlTypeId:
        return "menuitem";
    case UIA_TitleBarControlTypeId:
        return "titlebar";
    default:
        return "type" + std::to_string(Type);
    }
}

std::string Describe(IUIAutomationElement* Element) {
    if (Element == nullptr) {
        return "none";
    }
    CONTROLTYPEID Type = 0;
    BSTR Name = nullptr;
    if (FAILED(Element->get_CurrentControlType(&Type)) || FAILED(Element->get_CurrentName(&Name))) {
        return "gone";
    }
    std::string Out = RoleName(Type) + " " + FromBstr(Name);
    SysFreeString(Name);
    return Out;
}

// One COM object for both kinds of event; UI Automation calls it on threads of its own.
class TListener final : public IUIAutomationFocusChangedEventHandler,
                        public IUIAutomationNotificationEventHandler {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++Refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--Refs); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override {
        if (Iid == IID_IUnknown || Iid == IID_IUIAutomationFocusChangedEventHandler) {
            *Out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
        } else if (Iid == IID_IUIAutomationNotificationEventHandler) {
            *Out = static_cast<IUIAutomationNotificationEventHandler*>(this);
        } else {
            *Out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* Sender) override {
        Say("event focus " + Describe(Sender));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement* Sender,
                                                      NotificationKind, NotificationProcessing,
                                                      BSTR Text, BSTR) override {
        Say("event notification " + Describe(Sender) + " -> " + FromBstr(Text));
        return S_OK;
    }

private:
    long Refs = 1;
};

// The elements Parent finds in Scope, each handed to Each; what it finds is released afterwards.
template <class TEach>
void FindEach(IUIAutomationElement* Parent, TreeScope Scope, IUIAutomationCondition* Condition,
              TEach Each) {
    IUIAutomationElementArray* Found = nullptr;
    if (Parent == nullptr || FAILED(Parent->FindAll(Scope, Condition, &Found)) ||
        Found == nullptr) {
        return;
    }
    int Count = 0;
    Found->get_Length(&Count);
    for (int i = 0; i < Count; ++i) {
        IUIAutomationElement* Element = nullptr;
        if (SUCCEEDED(Found->GetElement(i, &Element)) && Element != nullptr) {
            Each(Element);
            Element->Release();
        }
    }
    Found->Release();
}

struct TKey {
    const char* Name;
    WORD Vk;
    bool Ctrl;
};
constexpr TKey Keys[] = {
    {"space", VK_SPACE, false}, {"enter", VK_RETURN, false}, {"left", VK_LEFT, false},
    {"right", VK_RIGHT, false}, {"up", VK_UP, false},        {"down", VK_DOWN, false},
    {"f2", VK_F2, false},       {"h", 'H', false},           {"ctrl+z", 'Z', true},
};

bool Press(HWND Window, const std::string& Name) {
    for (const TKey& K : Keys) {
        if (Name != K.Name) {
            continue;
        }
        // The game's window, or the box it shows, is the one in front.
        const HWND Front = GetForegroundWindow();
        if (Front == nullptr || GetAncestor(Front, GA_ROOTOWNER) != Window) {
            SetForegroundWindow(Window);
        }
        INPUT In[4] = {};
        int N = 0;
        const auto Add = [&](WORD Vk, bool Up) {
            In[N].type = INPUT_KEYBOARD;
            In[N].ki.wVk = Vk;
            In[N].ki.wScan = static_cast<WORD>(MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC));
            const bool Extended = Vk == VK_LEFT || Vk == VK_RIGHT || Vk == VK_UP || Vk == VK_DOWN;
            In[N].ki.dwFlags = (Up ? KEYEVENTF_KEYUP : 0) | (Extended ? KEYEVENTF_EXTENDEDKEY : 0);
            ++N;
        };
        if (K.Ctrl) {
            Add(VK_CONTROL, false);
        }
        Add(K.Vk, false);
        Add(K.Vk, true);
        if (K.Ctrl) {
            Add(VK_CONTROL, true);
        }
        return SendInput(static_cast<UINT>(N), In, sizeof(INPUT)) == static_cast<UINT>(N);
    }
    return false;
}

BOOL CALLBACK SayControl(HWND Control, LPARAM) {
    wchar_t Class[64] = {};
    GetClassNameW(Control, Class, 64);
    wchar_t Text[1024] = {};
    DWORD_PTR Length = 0;
    // Asked of the control itself: GetWindowText does not ask another process's controls.
    SendMessageTimeoutW(Control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(Text), SMTO_BLOCK, 5000,
                        &Length);
    Say("in " + Utf8(Class) + " " + Utf8(Text, static_cast<int>(Length)));
    return TRUE;
}

int ReadBox(const std::wstring& Title) {
    HWND Box = nullptr;
    for (int Tries = 0; Tries < 600 && Box == nullptr; ++Tries) {
        Box = FindWindowW(L"#32770", Title.c_str());
        if (Box == nullptr) {
            Sleep(100);
        }
    }
    if (Box == nullptr) {
        Say("error no box");
        return 1;
    }
    EnumChildWindows(Box, SayControl, 0);
    PostMessageW(Box, WM_COMMAND, IDOK, 0);
    Say("closed");
    return 0;
}

} // namespace

int main() {
    // The title is Cyrillic: the arguments as Windows has them, not in its ANSI code page.
    int Argc = 0;
    wchar_t** Args = CommandLineToArgvW(GetCommandLineW(), &Argc);
    if (Argc == 3 && std::wstring(Args[1]) == L"--box") {
        return ReadBox(Args[2]);
    }
    if (Argc != 2) {
        std::fprintf(stderr, "usage: mirkaz_uia_client [--box] TITLE\n");
        return 64;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation* Uia = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void**>(&Uia)))) {
        Say("error no UI Automation client");
        return 1;
    }
    const std::wstring Title = Args[1];
    HWND Window = nullptr;
    for (int Tries = 0; Tries < 600 && Window == nullptr; ++Tries) {
        Window = FindWindowW(nullptr, Title.c_str());
        if (Window == nullptr) {
            Sleep(100);
        }
    }
    if (Window == nullptr) {
        Say("error no window titled " + Utf8(Title.c_str()));
        return 1;
    }
    // In front, as a player's click on it would put it.
    SetForegroundWindow(Window);
    IUIAutomationElement* Root = nullptr;
    if (FAILED(Uia->ElementFromHandle(Window, &Root)) || Root == nullptr) {
        Say("error no element for the window");
        return 1;
    }

    TListener Listener;
    const HRESULT Focus = Uia->AddFocusChangedEventHandler(nullptr, &Listener);
    HRESULT Notes = E_NOINTERFACE;
    IUIAutomation5* Uia5 = nullptr;
    if (SUCCEEDED(Uia->QueryInterface(IID_IUIAutomation5, reinterpret_cast<void**>(&Uia5)))) {
        Notes = Uia5->AddNotificationEventHandler(Root, TreeScope_Subtree, nullptr, &Listener);
    }
    char Status[160];
    std::snprintf(Status, sizeof Status, "listening focus 0x%08lx notifications 0x%08lx",
                  static_cast<unsigned long>(Focus), static_cast<unsigned long>(Notes));
    Say(Status);
    Say("ready");

    IUIAutomationCondition* All = nullptr;
    Uia->CreateTrueCondition(&All);
    std::string Line;
    while (std::getline(std::cin, Line)) {
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        if (Line == "quit") {
            break;
        }
        if (Line == "focus") {
            IUIAutomationElement* Focused = nullptr;
            Uia->GetFocusedElement(&Focused);
            Say("focused " + Describe(Focused));
            if (Focused != nullptr) {
                Focused->Release();
            }
        } else if (Line == "tree") {
            Say("window " + Describe(Root));
            // The table: the pane among the window's descendants whose children are the places.
            IUIAutomationCondition* IsPane = nullptr;
            VARIANT Pane;
            VariantInit(&Pane);
            V_VT(&Pane) = VT_I4;
            V_I4(&Pane) = UIA_PaneControlTypeId;
            Uia->CreatePropertyCondition(UIA_ControlTypePropertyId, Pane, &IsPane);
            FindEach(Root, TreeScope_Descendants, IsPane, [&](IUIAutomationElement* Table) {
                std::string Places;
                FindEach(Table, TreeScope_Children, All, [&](IUIAutomationElement* Place) {
                    Places += "\nplace " + Describe(Place);
                });
                if (!Places.empty()) {
                    Say("table " + Describe(Table) + Places);
                }
            });
            if (IsPane != nullptr) {
                IsPane->Release();
            }
            Say("end");
        } else if (Line == "box") {
            // The window in front, as a screen reader reads a box that opens, and everything in it.
            IUIAutomationElement* Box = nullptr;
            const HWND Front = GetForegroundWindow();
            if (Front != nullptr) {
                Uia->ElementFromHandle(Front, &Box);
            }
            Say("box " + Describe(Box));
            FindEach(Box, TreeScope_Descendants, All,
                     [](IUIAutomationElement* Inside) { Say("in " + Describe(Inside)); });
            if (Box != nullptr) {
                Box->Release();
            }
            Say("end");
        } else if (Line.rfind("key ", 0) == 0) {
            Say(Press(Window, Line.substr(4)) ? "sent " + Line.substr(4)
                                              : "error key " + Line.substr(4));
        } else {
            Say("error unknown command " + Line);
        }
    }
    Uia->RemoveAllEventHandlers();
    return 0;
}
