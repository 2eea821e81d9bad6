// Time to the first frame the X server holds, for the start-up benchmark.
#include "FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Measures the time from launch to the first painted frame, then ends the event loop. The filter
// that ReportFirstFrameIfAsked installs reacts to the first paint event and queues Report, which
// waits in SyncWithDisplay before it reads the clock.
class TFirstPaintWatch final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            // Runs once the paint has been flushed to the display.
            QTimer::singleShot(0, this, &TFirstPaintWatch::Report);
        }
        // The filter sees the event before the widget does; false lets the painting go ahead.
        return false;
    }

private:
    bool Seen = false;

    static void Report() {
        SyncWithDisplay();
        timespec Now{};
        clock_gettime(CLOCK_MONOTONIC, &Now);
        const long long NowNs = Now.tv_sec * 1'000'000'000LL + Now.tv_nsec;
        const char* Launch = std::getenv("MIRKAZ_LAUNCH_NS");
        // Without a launch time the result is 0.000. Launched at 5000000000 and now 5123456000, it
        // prints 123.456.
        const long long LaunchNs = Launch != nullptr ? std::atoll(Launch) : NowNs;
        std::printf("first-frame-ms %.3f\n", static_cast<double>(NowNs - LaunchNs) / 1e6);
        std::fflush(stdout);
        QCoreApplication::quit();
    }
};

} // namespace

void SyncWithDisplay() {
    auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (X11 == nullptr) {
        return;
    }
    xcb_connection_t* C = X11->connection();
    // The server answers a connection's requests in order, so this reply means the earlier ones
    // are handled. The caller frees the reply; a null one is harmless.
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
}

void ReportFirstFrameIfAsked(QWidget& Surface) {
    if (qEnvironmentVariableIsSet("MIRKAZ_FIRST_FRAME")) {
        // Surface is the parent and deletes the watch.
        Surface.installEventFilter(new TFirstPaintWatch(&Surface));
    }
}
