// The few xcb helpers the X11 glue of this folder shares: replies freed
// with their owner, the application's connection, atoms, the root window,
// and requests to the window manager. Included only by .cpp files built
// with xcb (ZELVANOR_X11).
#pragma once

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace zelvanor::x11::xcb {

struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// The application's X connection; none on another platform.
inline xcb_connection_t* Connection()
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first screen's root window.
inline xcb_window_t RootOf(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The source indications of requests to the window manager: from an
// application, or from a pager (or a program acting for the user), which
// window managers obey without weighing the activation.
inline constexpr uint32_t kSourceApplication = 1;
inline constexpr uint32_t kSourcePager = 2;

// A client message about a window to the root window, as the window
// manager protocol asks for requests to the window manager.
inline void SendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                                std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), event.data.data32);
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace zelvanor::x11::xcb
