// A round trip to the X server through Qt's own connection.
#include "DisplaySync.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

void SyncWithDisplay() {
    auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (X11 == nullptr) {
        return;
    }
    xcb_connection_t* C = X11->connection();
    // Any request with a reply will do: the reply comes after everything queued before it.
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
}
