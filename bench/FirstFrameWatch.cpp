// Start-up as the player sees it, watched from outside: launches a program on the X display and
// reports when the screen stopped changing for its first frame, and the program's peak RSS then.
//
// Usage: first_frame_watch [--quiet MS] PROGRAM [ARGS...]
// Prints "first-frame-ms T peak-rss-kib K damages N" and ends the program. T runs from just
// before the launch to the last change of the screen that was followed by MS milliseconds (300
// by default) of no change at all. Meant for a display of its own, with no window manager.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr long long GiveUpMs = 30'000;

long long NowNs() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return static_cast<long long>(T.tv_sec) * 1'000'000'000LL + T.tv_nsec;
}

[[noreturn]] void Fail(const char* What) {
    std::fprintf(stderr, "first_frame_watch: %s\n", What);
    std::exit(1);
}

// The high-water mark of the resident set, as the kernel keeps it.
long PeakRssKib(pid_t Pid) {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    std::string Key;
    while (Status >> Key) {
        if (Key == "VmHWM:") {
            long Kib = 0;
            Status >> Kib;
            return Kib;
        }
        Status.ignore(1 << 16, '\n');
    }
    return -1;
}

class TDamageWatch {
public:
    TDamageWatch() {
        C = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(C) != 0) {
            Fail("no X display");
        }
        const xcb_query_extension_reply_t* Ext = xcb_get_extension_data(C, &xcb_damage_id);
        if (Ext == nullptr || Ext->present == 0) {
            Fail("the X server has no DAMAGE extension");
        }
        EventBase = Ext->first_event;
        std::free(xcb_damage_query_version_reply(
            C, xcb_damage_query_version(C, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
        // Raw rectangles: an event for every change, with nothing to acknowledge in between.
        xcb_damage_create(C, xcb_generate_id(C), Root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    }
    ~TDamageWatch() { xcb_disconnect(C); }
    TDamageWatch(const TDamageWatch&) = delete;
    TDamageWatch& operator=(const TDamageWatch&) = delete;

    // Waits up to Ms for events; counts the changes of the screen, the time of the last one kept.
    void Wait(int Ms) {
        pollfd P{xcb_get_file_descriptor(C), POLLIN, 0};
        if (poll(&P, 1, Ms) < 0 && errno != EINTR) {
            Fail("poll failed");
        }
        while (xcb_generic_event_t* E = xcb_poll_for_event(C)) {
            if ((E->response_type & 0x7f) == EventBase + XCB_DAMAGE_NOTIFY) {
                ++Damages;
                LastNs = NowNs();
            }
            std::free(E);
        }
        if (xcb_connection_has_error(C) != 0) {
            Fail("lost the X display");
        }
    }

    long Damages = 0;
    long long LastNs = 0;

private:
    xcb_connection_t* C = nullptr;
    int EventBase = 0;
};

} // namespace

int main(int argc, char** argv) {
    int Arg = 1;
    long long QuietMs = 300;
    if (Arg + 1 < argc && std::strcmp(argv[Arg], "--quiet") == 0) {
        QuietMs = std::atoll(argv[Arg + 1]);
        Arg += 2;
    }
    if (Arg >= argc) {
        Fail("usage: first_frame_watch [--quiet MS] PROGRAM [ARGS...]");
    }

    TDamageWatch Watch;
    // What an earlier program left changing on the screen settles before the clock starts.
    do {
        Watch.Damages = 0;
        Watch.Wait(100);
    } while (Watch.Damages != 0);

    const long long LaunchNs = NowNs();
    const pid_t Pid = fork();
    if (Pid < 0) {
        Fail("fork failed");
    }
    if (Pid == 0) {
        execvp(argv[Arg], argv + Arg);
        std::perror(argv[Arg]);
        _exit(127);
    }

    for (;;) {
        Watch.Wait(50);
        const long long Now = NowNs();
        if (Watch.Damages > 0 && Now - Watch.LastNs >= QuietMs * 1'000'000LL) {
            break;
        }
        int Status = 0;
        if (waitpid(Pid, &Status, WNOHANG) == Pid) {
            Fail("the program ended before its first frame settled");
        }
        if (Now - LaunchNs > GiveUpMs * 1'000'000LL) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &Status, 0);
            Fail("no settled first frame in time");
        }
    }
    const long Kib = PeakRssKib(Pid);
    kill(Pid, SIGTERM);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    std::printf("first-frame-ms %.3f peak-rss-kib %ld damages %ld\n",
                static_cast<double>(Watch.LastNs - LaunchNs) / 1e6, Kib, Watch.Damages);
    return 0;
}
