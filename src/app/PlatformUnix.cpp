// Linux and other X11 or Wayland systems.
#include "Platform.h"

#include "Texts.h"

#include <QtGlobal>

#include <atomic>
#include <cstddef>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace mirkaz::Platform {

bool DisplayExpected() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Every launch is a game of its own, as on any desktop here.
bool HandedToRunningGame() {
    return false;
}

namespace {

// File descriptors the game may hold besides those it was started with: the display, the session
// and accessibility buses, an input method, the toolkit's wake-ups, the icon cache. About ten on
// a full desktop; the rest is room to spare.
constexpr rlim_t FilesNeeded = 16;
// Address space the game maps after start-up besides its threads' stacks: fonts, the toolkit's
// plug-ins, the pictures, the window's buffers at any scale, a search's tables. About 16 MiB were
// measured under a bare X server; twice that leaves room for a desktop's own plug-ins.
constexpr std::size_t MemoryNeeded = std::size_t{32} << 20;
// The toolkit's display reader and bus threads, and the hint's search.
constexpr std::size_t ThreadsNeeded = 3;

bool EnoughFiles() {
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY ||
        Limit.rlim_cur >= 1024) {
        return true;
    }
    rlim_t Open = 0;
    for (rlim_t Fd = 0; Fd < Limit.rlim_cur; ++Fd) {
        Open += fcntl(static_cast<int>(Fd), F_GETFD) != -1;
    }
    if (Limit.rlim_cur - Open >= FilesNeeded) {
        return true;
    }
    // A soft limit set low under a higher hard one is raised as far as the game needs.
    const rlim_t Wanted = Open + 2 * FilesNeeded;
    if (Limit.rlim_max != RLIM_INFINITY && Limit.rlim_max < Open + FilesNeeded) {
        return false;
    }
    Limit.rlim_cur =
        Limit.rlim_max == RLIM_INFINITY || Limit.rlim_max >= Wanted ? Wanted : Limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &Limit) == 0;
}

std::size_t StackSize() {
    pthread_attr_t Attr;
    std::size_t Size = std::size_t{8} << 20;
    if (pthread_attr_init(&Attr) == 0) {
        pthread_attr_getstacksize(&Attr, &Size);
        pthread_attr_destroy(&Attr);
    }
    return Size;
}

// Under a limit on the address space, the C library would reserve a heap of 64 MiB for each new
// thread while there is room, and so take for itself the room that the rest of the game needs
// later: a picture, a box, a font. One heap for all threads is plenty for this game. Then the room
// is asked for once, all of it writable as the heap is, and given back: that counts against both
// the address space and the data limits, and touches no page.
bool EnoughMemory() {
    rlimit Space{}, Data{};
    if (getrlimit(RLIMIT_AS, &Space) == 0 && Space.rlim_cur == RLIM_INFINITY &&
        getrlimit(RLIMIT_DATA, &Data) == 0 && Data.rlim_cur == RLIM_INFINITY) {
        return true;
    }
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
    const std::size_t Need = MemoryNeeded + ThreadsNeeded * StackSize();
    void* Block = mmap(nullptr, Need, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Block == MAP_FAILED) {
        return false;
    }
    munmap(Block, Need);
    return true;
}

void* AwaitRelease(void* Release) {
    while (!static_cast<std::atomic<bool>*>(Release)->load()) {
        sched_yield();
    }
    return nullptr;
}

// Two threads alive at once, as the toolkit starts them. A toolkit thread that cannot start
// leaves the toolkit waiting for it for ever; and the C library keeps the stacks of these two
// for the next threads, which makes the toolkit's own all the more likely to start.
bool ThreadsStart() {
    std::atomic<bool> Release{false};
    pthread_t Threads[2];
    int Started = 0;
    while (Started < 2 && pthread_create(&Threads[Started], nullptr, AwaitRelease, &Release) == 0) {
        ++Started;
    }
    Release = true;
    for (int i = 0; i < Started; ++i) {
        pthread_join(Threads[i], nullptr);
    }
    return Started == 2;
}

TShortage Look() {
    if (!EnoughFiles()) {
        return TShortage::Files;
    }
    if (!EnoughMemory()) {
        return TShortage::Memory;
    }
    if (!ThreadsStart()) {
        return TShortage::Threads;
    }
    return TShortage::None;
}

bool Looked = false;
TShortage Found = TShortage::None;

// Runs once the libraries are loaded, before any of their start-up code (Qt's already asks for
// memory, and dies if it gets none): the program's pre-initialisers come first of all.
void LookFirst(int, char**, char**) {
    if (const TShortage Shortage = StartupShortage(); Shortage != TShortage::None) {
        Refuse(Shortage);
    }
}
[[gnu::used, gnu::section(".preinit_array")]] void (*const LookFirstEntry)(int, char**,
                                                                           char**) = LookFirst;

} // namespace

TShortage StartupShortage() {
    // Single-threaded: first called before anything else of the program has run.
    if (!Looked) {
        Found = Look();
        Looked = true;
    }
    return Found;
}

// Qt shows no box of its own here.
void ToolkitStarting() {}
void ToolkitStarted() {}

std::string_view NoWindowSystem() {
    return Texts::NoDisplay;
}

// A terminal, or the desktop's log, shows standard error.
void ShowFailure(std::string_view) {}

} // namespace mirkaz::Platform
