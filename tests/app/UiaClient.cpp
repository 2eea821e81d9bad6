// A screen reader's end of UI Automation, for the Windows tests under Wine.
//
//   mirkaz_uia_client TITLE TABLE
//   mirkaz_uia_client --boxes
//
// The second form (startup_box.py) reads every message box of the system's kind as it shows,
// whatever its title: "box TITLE", then the class and text of each of its controls ("in CLASS
// TEXT"); closes it as its OK button would, and waits for the next, until "quit" comes on standard
// input.
//
// The first (uia_heard.py) finds the top-level window titled TITLE and asks for its element as a
// screen reader does, which also starts Qt's side of UI Automation; listens for focus changes and
// notifications; then answers commands, one a line on standard input:
//   tree        every element under the window, depth first, as "node DEPTH ROLE NAME"
//   focus       the element that has the keyboard focus in the window in front
//   box         the window in front (a message box) and everything in it
//   key NAME    presses a key in the game (see Keys)
//   quit
// The pane named TABLE is the table, whose children the focus is looked for among while the
// game's window is in front. Everything is printed one line each, in UTF-8, as "ROLE NAME" after
// a word saying what it is; events come as they happen, between the answers. A call that fails is
// printed as "error CALL 0xHRESULT", never passed over.
//
// Only what Wine 10 implements of UI Automation is used: conditions that are always true or ask a
// Bool property, FindAll, a tree walker made from the true condition, the current properties, and
// the focus-changed handler. Its GetFocusedElement always answers the desktop, and property
// conditions on Int and String properties (control type, name) fail, so neither is asked.
#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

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

// True when the call failed, which is then printed.
bool Failed(HRESULT Result, const char* Call) {
    if (SUCCEEDED(Result)) {
        return false;
    }
    char Line[160];
    std::snprintf(Line, sizeof Line, "error %s 0x%08lx", Call, static_cast<unsigned long>(Result));
    Say(Line);
    return true;
}

// Releases a COM pointer when it goes.
template <class T> struct TRef {
    T* P = nullptr;
    TRef() = default;
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;
    ~TRef() {
        if (P != nullptr) {
            P->Release();
        }
    }
    T** operator&() { return &P; }
    T* operator->() const { return P; }
    explicit operator bool() const { return P != nullptr; }
};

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
    if (Failed(Element->get_CurrentControlType(&Type), "get_CurrentControlType") ||
        Failed(Element->get_CurrentName(&Name), "get_CurrentName")) {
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
    std::atomic<long> Refs = 1;
};

// The elements Parent finds in Scope, each handed to Each; false when the search failed.
bool FindEach(IUIAutomationElement* Parent, TreeScope Scope, IUIAutomationCondition* Condition,
              const std::function<void(IUIAutomationElement*)>& Each) {
    TRef<IUIAutomationElementArray> Found;
    if (Failed(Parent->FindAll(Scope, Condition, &Found), "FindAll") || !Found) {
        return false;
    }
    int Count = 0;
    if (Failed(Found->get_Length(&Count), "get_Length")) {
        return false;
    }
    for (int i = 0; i < Count; ++i) {
        TRef<IUIAutomationElement> Element;
        if (!Failed(Found->GetElement(i, &Element), "GetElement") && Element) {
            Each(Element.P);
        }
    }
    return true;
}

// Every element under Parent, depth first, each with its depth below the first call's Parent.
void Walk(IUIAutomationTreeWalker* Walker, IUIAutomationElement* Parent, int Depth,
          const std::function<void(IUIAutomationElement*, int)>& Each) {
    IUIAutomationElement* Child = nullptr;
    if (Failed(Walker->GetFirstChildElement(Parent, &Child), "GetFirstChildElement")) {
        return;
    }
    while (Child != nullptr) {
        Each(Child, Depth);
        Walk(Walker, Child, Depth + 1, Each);
        IUIAutomationElement* Next = nullptr;
        const HRESULT Result = Walker->GetNextSiblingElement(Child, &Next);
        Child->Release();
        Child = Failed(Result, "GetNextSiblingElement") ? nullptr : Next;
    }
}

struct TKey {
    const char* Name;
    WORD Vk;
    WORD Modifier; // 0, VK_CONTROL or VK_SHIFT
};
constexpr TKey Keys[] = {
    {"space", VK_SPACE, 0},
    {"enter", VK_RETURN, 0},
    {"escape", VK_ESCAPE, 0},
    {"left", VK_LEFT, 0},
    {"right", VK_RIGHT, 0},
    {"up", VK_UP, 0},
    {"down", VK_DOWN, 0},
    {"f1", VK_F1, 0},
    {"f2", VK_F2, 0},
    {"0", '0', 0},
    {"5", '5', 0},
    {"9", '9', 0},
    {"b", 'B', 0},
    {"h", 'H', 0},
    {"p", 'P', 0},
    {"r", 'R', 0},
    {"t", 'T', 0},
    {"ctrl+z", 'Z', VK_CONTROL},
    {"shift+4", '4', VK_SHIFT},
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
        UINT N = 0;
        const auto Add = [&](WORD Vk, bool Up) {
            In[N].type = INPUT_KEYBOARD;
            In[N].ki.wVk = Vk;
            In[N].ki.wScan = static_cast<WORD>(MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC));
            const bool Extended = Vk == VK_LEFT || Vk == VK_RIGHT || Vk == VK_UP || Vk == VK_DOWN;
            In[N].ki.dwFlags = (Up ? KEYEVENTF_KEYUP : 0) | (Extended ? KEYEVENTF_EXTENDEDKEY : 0);
            ++N;
        };
        if (K.Modifier != 0) {
            Add(K.Modifier, false);
        }
        Add(K.Vk, false);
        Add(K.Vk, true);
        if (K.Modifier != 0) {
            Add(K.Modifier, true);
        }
        return SendInput(N, In, sizeof(INPUT)) == N;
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

struct TBoxes {
    std::set<HWND> Seen;
    HWND Fresh = nullptr;
};

BOOL CALLBACK FindBox(HWND Window, LPARAM Into) {
    auto& Boxes = *reinterpret_cast<TBoxes*>(Into);
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    if (std::wstring(Class) == L"#32770" && IsWindowVisible(Window) &&
        Boxes.Seen.insert(Window).second) {
        Boxes.Fresh = Window;
        return FALSE;
    }
    return TRUE;
}

// Each box as it shows, until "quit" (or the end of standard input) comes.
int ReadBoxes() {
    std::atomic<bool> Quit{false};
    std::thread([&Quit] {
        std::string Line;
        while (std::getline(std::cin, Line) && Line.rfind("quit", 0) != 0) {
        }
        Quit = true;
    }).detach();
    TBoxes Boxes;
    Say("ready");
    while (!Quit) {
        Boxes.Fresh = nullptr;
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&Boxes));
        if (Boxes.Fresh == nullptr) {
            Sleep(100);
            continue;
        }
        wchar_t Title[256] = {};
        GetWindowTextW(Boxes.Fresh, Title, 256);
        Say("box " + Utf8(Title));
        EnumChildWindows(Boxes.Fresh, SayControl, 0);
        PostMessageW(Boxes.Fresh, WM_COMMAND, IDOK, 0);
        Say("closed");
    }
    Say("end");
    return 0;
}

class TClient {
public:
    TClient(IUIAutomation* Automation, HWND GameWindow, IUIAutomationElement* WindowElement,
            std::wstring TableName)
        : Uia(Automation), Window(GameWindow), Root(WindowElement), Table(std::move(TableName)) {
        Failed(Uia->CreateTrueCondition(&All), "CreateTrueCondition");
        VARIANT True;
        VariantInit(&True);
        V_VT(&True) = VT_BOOL;
        V_BOOL(&True) = VARIANT_TRUE;
        Failed(Uia->CreatePropertyCondition(UIA_HasKeyboardFocusPropertyId, True, &Focused),
               "CreatePropertyCondition(HasKeyboardFocus)");
        if (All) {
            Failed(Uia->CreateTreeWalker(All.P, &Walker), "CreateTreeWalker");
        }
    }

    void Tree() {
        if (Walker) {
            Say("window " + Describe(Root));
            Walk(Walker.P, Root, 1, [this](IUIAutomationElement* Element, int Depth) {
                const std::string Said = Describe(Element);
                Say("node " + std::to_string(Depth) + " " + Said);
                if (!TableElement && Said == "pane " + Utf8(Table.c_str())) {
                    Element->AddRef();
                    TableElement.P = Element;
                }
            });
        }
        Say("end");
    }

    // The focus as a screen reader finds it: within the window in front, the element whose
    // keyboard focus property is true. While the game's window is in front, among the table's
    // places first: a search of the whole window takes Wine a second and a half.
    void Focus() {
        const HWND Front = GetForegroundWindow();
        std::string Found;
        int Count = 0;
        const auto Take = [&](IUIAutomationElement* Element) {
            Found = Describe(Element);
            ++Count;
        };
        if (Front == Window && TableElement && Focused) {
            FindEach(TableElement.P, TreeScope_Children, Focused.P, Take);
        }
        if (Count == 0 && Front != nullptr && Focused) {
            TRef<IUIAutomationElement> InFront;
            if (!Failed(Uia->ElementFromHandle(Front, &InFront), "ElementFromHandle") && InFront) {
                FindEach(InFront.P, TreeScope_Descendants, Focused.P, Take);
            }
        }
        Say(Count > 1 ? "focused " + std::to_string(Count) + " elements"
                      : "focused " + (Count == 0 ? std::string("none") : Found));
    }

    // The window in front, as a screen reader reads a box that opens, and everything in it.
    void Box() {
        TRef<IUIAutomationElement> InFront;
        const HWND Front = GetForegroundWindow();
        if (Front != nullptr &&
            !Failed(Uia->ElementFromHandle(Front, &InFront), "ElementFromHandle") && InFront) {
            Say("box " + Describe(InFront.P));
            if (All) {
                FindEach(InFront.P, TreeScope_Descendants, All.P,
                         [](IUIAutomationElement* Inside) { Say("in " + Describe(Inside)); });
            }
        } else {
            Say("box none");
        }
        Say("end");
    }

    void Key(const std::string& Name) {
        Say(Press(Window, Name) ? "sent " + Name : "error key " + Name);
    }

private:
    IUIAutomation* Uia;
    HWND Window;
    IUIAutomationElement* Root;
    std::wstring Table;
    TRef<IUIAutomationCondition> All;
    TRef<IUIAutomationCondition> Focused;
    TRef<IUIAutomationTreeWalker> Walker;
    TRef<IUIAutomationElement> TableElement;
};

HWND FindTopLevel(const std::wstring& Title) {
    for (int Tries = 0; Tries < 600; ++Tries) {
        if (const HWND Window = FindWindowW(nullptr, Title.c_str())) {
            return Window;
        }
        Sleep(100);
    }
    return nullptr;
}

} // namespace

int main() {
    // The title is Cyrillic: the arguments as Windows has them, not in its ANSI code page.
    int Argc = 0;
    wchar_t** Args = CommandLineToArgvW(GetCommandLineW(), &Argc);
    if (Argc == 2 && std::wstring(Args[1]) == L"--boxes") {
        return ReadBoxes();
    }
    if (Argc != 3) {
        std::fprintf(stderr, "usage: mirkaz_uia_client TITLE TABLE | --boxes\n");
        return 64;
    }
    if (Failed(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx")) {
        return 1;
    }
    // The newer object first, which alone may offer notifications.
    TRef<IUIAutomation> Uia;
    HRESULT Made = CoCreateInstance(CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IUIAutomation, reinterpret_cast<void**>(&Uia));
    if (FAILED(Made)) {
        Failed(Made, "CoCreateInstance(CUIAutomation8)");
        Made = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void**>(&Uia));
    }
    if (Failed(Made, "CoCreateInstance(CUIAutomation)")) {
        return 1;
    }
    const std::wstring Title = Args[1];
    const HWND Window = FindTopLevel(Title);
    if (Window == nullptr) {
        Say("error no window titled " + Utf8(Title.c_str()));
        return 1;
    }
    // In front, as a player's click on it would put it.
    SetForegroundWindow(Window);
    TRef<IUIAutomationElement> Root;
    if (Failed(Uia->ElementFromHandle(Window, &Root), "ElementFromHandle") || !Root) {
        return 1;
    }

    TListener Listener;
    const HRESULT Focus = Uia->AddFocusChangedEventHandler(nullptr, &Listener);
    Failed(Focus, "AddFocusChangedEventHandler");
    HRESULT Notes = E_NOINTERFACE;
    TRef<IUIAutomation5> Uia5;
    if (!Failed(Uia->QueryInterface(IID_IUIAutomation5, reinterpret_cast<void**>(&Uia5)),
                "QueryInterface(IUIAutomation5)")) {
        Notes = Uia5->AddNotificationEventHandler(Root.P, TreeScope_Subtree, nullptr, &Listener);
        Failed(Notes, "AddNotificationEventHandler");
    }
    char Status[160];
    std::snprintf(Status, sizeof Status, "listening focus 0x%08lx notifications 0x%08lx",
                  static_cast<unsigned long>(Focus), static_cast<unsigned long>(Notes));
    Say(Status);

    TClient Client(Uia.P, Window, Root.P, Args[2]);
    Say("ready");
    std::string Line;
    while (std::getline(std::cin, Line)) {
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        if (Line == "quit") {
            break;
        }
        if (Line == "focus") {
            Client.Focus();
        } else if (Line == "tree") {
            Client.Tree();
        } else if (Line == "box") {
            Client.Box();
        } else if (Line.rfind("key ", 0) == 0) {
            Client.Key(Line.substr(4));
        } else {
            Say("error unknown command " + Line);
        }
    }
    Failed(Uia->RemoveAllEventHandlers(), "RemoveAllEventHandlers");
    return 0;
}
