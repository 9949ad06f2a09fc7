#include "platform/x11screen.h"

#include <QtGui/qtguiglobal.h>

#include "base/scaling.h"

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
#define ZELVANOR_X11 1
#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "platform/xcbrequests.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace zelvanor::x11 {

#if defined(ZELVANOR_X11)
namespace {

using xcb::TReply;

struct TDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The atoms read here, interned with one round trip for all.
enum TAtom {
    WorkArea,
    Supported,
    RequestFrameExtents,
    FrameExtents,
    WindowType,
    WindowTypeNormal,
    WindowState,
    SkipTaskbar,
    SkipPager,
    AtomCount
};
constexpr const char* kAtomNames[AtomCount] = {
    "_NET_WORKAREA",       "_NET_SUPPORTED",             "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS",  "_NET_WM_WINDOW_TYPE",        "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

std::array<xcb_atom_t, AtomCount> InternAtoms(xcb_connection_t* c)
{
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i)
        cookies[std::size_t(i)] = xcb_intern_atom(c, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    std::array<xcb_atom_t, AtomCount> atoms{};
    for (int i = 0; i < AtomCount; ++i) {
        const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[std::size_t(i)], nullptr));
        atoms[std::size_t(i)] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

// A 32-bit list property (CARDINAL, ATOM) of a window; empty when unset.
std::vector<uint32_t> ListProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return {};
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

// The X resources (RESOURCE_MANAGER on the root window), whole.
QByteArray Resources(xcb_connection_t* c, xcb_window_t root)
{
    QByteArray resources;
    for (uint32_t offset = 0;;) {
        const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, offset / 4, 8192), nullptr));
        if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING)
            break;
        const int length = xcb_get_property_value_length(reply.get());
        resources.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        offset += uint32_t(length);
        if (reply->bytes_after == 0 || length <= 0)
            break;
    }
    return resources;
}

// The primary monitor as RandR 1.5 lists monitors (the request Qt takes its
// screens from): the one marked primary, else the first. Sent through
// xcb's generic request call, as libxcb-randr would.
std::optional<QRect> PrimaryMonitor(xcb_connection_t* c, xcb_window_t root)
{
    static xcb_extension_t randr = {"RANDR", 0};
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &randr);
    if (!extension || !extension->present)
        return std::nullopt;
    constexpr uint8_t kQueryVersion = 0, kGetMonitors = 42;
    // QueryVersion 1.5 first: the server answers a client as of the version
    // it asked for.
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t clientMajor, clientMinor;
    } version{0, 0, 0, 1, 5};
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t window;
        uint8_t activeOnly, pad[3];
    } monitors{0, 0, 0, root, 1, {}};
    const auto send = [&](void* request, std::size_t size, uint8_t opcode) {
        iovec parts[4] = {};
        parts[2] = {request, size};
        const xcb_protocol_request_t protocol = {2, &randr, opcode, 0};
        return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    };
    const unsigned int versionRequest = send(&version, sizeof version, kQueryVersion);
    const unsigned int monitorsRequest = send(&monitors, sizeof monitors, kGetMonitors);
    xcb_generic_error_t* error = nullptr;
    TReply<void>(xcb_wait_for_reply(c, versionRequest, &error));
    std::free(error);
    error = nullptr;
    const TReply<uint8_t> reply(static_cast<uint8_t*>(xcb_wait_for_reply(c, monitorsRequest, &error)));
    std::free(error);
    if (!reply)
        return std::nullopt;
    // The reply: 32 bytes of header (its length in 4-byte units beyond them
    // at offset 4, the number of monitors at 12), then each monitor's 24
    // bytes (primary flag at 4, output count at 6, x, y, width, height at
    // 8 to 15) and its outputs, 4 bytes each.
    const auto u16 = [&](std::size_t at) { uint16_t v; std::memcpy(&v, reply.get() + at, 2); return v; };
    const auto u32 = [&](std::size_t at) { uint32_t v; std::memcpy(&v, reply.get() + at, 4); return v; };
    const std::size_t size = 32 + std::size_t(u32(4)) * 4;
    const uint32_t count = u32(12);
    std::optional<QRect> first, primary;
    std::size_t at = 32;
    for (uint32_t i = 0; i < count && at + 24 <= size; ++i) {
        const QRect monitor(int16_t(u16(at + 8)), int16_t(u16(at + 10)), u16(at + 12), u16(at + 14));
        if (!first)
            first = monitor;
        if (reply.get()[at + 4] && !primary)
            primary = monitor;
        at += 24 + std::size_t(u16(at + 6)) * 4;
    }
    return primary ? primary : first;
}

// Waits, up to the time left on the clock, for the window manager to write
// a window's _NET_FRAME_EXTENTS, and reads it; none when it is not written
// in time or says that there is no frame at all (newer mutters answer a
// request with zeros and tell the real frame only once the window is
// mapped).
std::optional<QMargins> AwaitFrameExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          const QElapsedTimer& clock)
{
    for (bool written = false; !written && !xcb_connection_has_error(c);) {
        while (const TReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            written = written || ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                  notify->window == window && notify->atom == property &&
                                  notify->state == XCB_PROPERTY_NEW_VALUE);
        }
        const qint64 left = kFrameAnswerTimeoutMs - clock.elapsed();
        if (written || left <= 0)
            break;
        pollfd wait = {xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&wait, 1, int(left));
    }
    // left, right, top, bottom
    const std::vector<uint32_t> extents = ListProperty(c, window, property, XCB_ATOM_CARDINAL);
    if (extents.size() < 4 || std::any_of(extents.begin(), extents.begin() + 4, [](uint32_t v) { return v > 4096; }))
        return std::nullopt;
    const QMargins frame{int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])};
    return frame.isNull() ? std::nullopt : std::optional(frame);
}

// Asks the window manager for the frame it draws around a normal window,
// on a window of the program's own, destroyed again at once: named in a
// _NET_REQUEST_FRAME_EXTENTS request, never mapped, where the window
// manager says it answers those; where it does not (kwin_x11), mapped
// minimised and out of the taskbar and the pager, which has the window
// manager take it in, frame it and write its frame.
std::optional<QMargins> AskFrame(xcb_connection_t* c, const xcb_screen_t& screen,
                                 const std::array<xcb_atom_t, AtomCount>& atoms)
{
    const std::vector<uint32_t> supported = ListProperty(c, screen.root, atoms[Supported], XCB_ATOM_ATOM);
    const auto supports = [&](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    if (!supports(atoms[FrameExtents]))
        return std::nullopt;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[WindowType], XCB_ATOM_ATOM, 32, 1,
                        &atoms[WindowTypeNormal]);
    if (supports(atoms[RequestFrameExtents])) {
        xcb_client_message_event_t request;
        std::memset(&request, 0, sizeof request);
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = atoms[RequestFrameExtents];
        xcb_send_event(c, 0, screen.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    } else {
        // WM_HINTS: flags (the state hint), input, initial state iconic.
        constexpr uint32_t kHints[] = {1u << 1, 0, 3};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 3, kHints);
        const xcb_atom_t states[] = {atoms[SkipTaskbar], atoms[SkipPager]};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[WindowState], XCB_ATOM_ATOM, 32, 2, states);
        xcb_map_window(c, window);
    }
    xcb_flush(c);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QMargins> frame = AwaitFrameExtents(c, window, atoms[FrameExtents], clock);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return frame;
}

}  // namespace

std::optional<TScreenFacts> ReadScreenFacts(const std::string& display,
                                            const std::function<bool(const TScreenFacts&)>& askFrame)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, TDisconnect> connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber));
    xcb_connection_t* c = connection.get();
    if (!c || xcb_connection_has_error(c))
        return std::nullopt;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0)
        return std::nullopt;
    const xcb_screen_t& screen = *it.data;
    const auto atoms = InternAtoms(c);

    TScreenFacts facts;
    facts.XftDpi = XftDpiOf(Resources(c, screen.root));
    const QRect whole(0, 0, screen.width_in_pixels, screen.height_in_pixels);
    facts.Monitor = PrimaryMonitor(c, screen.root).value_or(whole);
    if (facts.Monitor.isEmpty())
        facts.Monitor = whole;
    // Qt takes the first four values, the first desktop's work area.
    const std::vector<uint32_t> area = ListProperty(c, screen.root, atoms[WorkArea], XCB_ATOM_CARDINAL);
    const QRect workArea = area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : whole;
    facts.WorkArea = workArea.isValid() ? facts.Monitor & workArea : facts.Monitor;
    if (facts.WorkArea.isEmpty())
        facts.WorkArea = facts.Monitor;
    if (askFrame && askFrame(facts))
        facts.Frame = AskFrame(c, screen, atoms);
    return facts;
}

#else

std::optional<TScreenFacts> ReadScreenFacts(const std::string&, const std::function<bool(const TScreenFacts&)>&)
{
    return std::nullopt;
}

#endif

}  // namespace zelvanor::x11
