/*
 * On builds with X11, reads and moves a top-level window's frame rectangle in screen pixels by
 * asking the X server directly over the connection Connection gives, bypassing Qt's
 * device-independent coordinates; other builds return nothing and do nothing. OuterInScreenPixels
 * combines the window's geometry, its origin translated onto the root and the _NET_FRAME_EXTENTS
 * property. MoveOuterInScreenPixels asks the window manager, found through
 * _NET_SUPPORTING_WM_CHECK on the root, or configures the window itself when there is none.
 */
#include "platform/screenplace.h"

#include <QWidget>
#include <QtGui/qtguiglobal.h>

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
// Defined only when both the build option and Qt's xcb support are present.
#define ZELVANOR_X11 1
#include <QGuiApplication>
#include <xcb/xcb.h>

#include "platform/xcbrequests.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace zelvanor::x11 {

#if defined(ZELVANOR_X11)
namespace {

using namespace xcb;

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    const TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // A failed request gives XCB_WINDOW_NONE, which MoveOuterInScreenPixels takes as nothing to
    // do.
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The first CARDINAL values of a window's property, or none.
std::optional<std::array<uint32_t, 4>> FourCardinals(xcb_connection_t* c, xcb_window_t window, const char* name)
{
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, name), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Needs 32-bit CARDINAL data of at least 16 bytes, i.e. four values; a shorter or differently
    // typed property gives none.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL ||
        xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::array<uint32_t, 4>{data[0], data[1], data[2], data[3]};
}

bool HasWindowManager(xcb_connection_t* c, xcb_window_t root)
{
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // Only checks that the root holds a window id there; that window itself is not looked at.
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4;
}

}  // namespace

std::optional<QRect> OuterInScreenPixels(const QWidget& window)
{
    xcb_connection_t* c = Connection();
    // Unlike the move, reading requires a visible window.
    if (!c || !window.isWindow() || !window.internalWinId() || !window.isVisible())
        return std::nullopt;
    const auto id = xcb_window_t(window.internalWinId());
    const TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    const TReply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!onRoot)
        return std::nullopt;
    // left, right, top, bottom
    const auto frame = FourCardinals(c, id, "_NET_FRAME_EXTENTS").value_or(std::array<uint32_t, 4>{});
    return QRect(onRoot->dst_x - int(frame[0]), onRoot->dst_y - int(frame[2]),
                 geometry->width + int(frame[0] + frame[1]), geometry->height + int(frame[2] + frame[3]));
}

void MoveOuterInScreenPixels(const QWidget& window, QPoint corner)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow() || !window.internalWinId())
        return;
    const auto id = xcb_window_t(window.internalWinId());
    const xcb_window_t root = RootOf(c, id);
    if (root == XCB_WINDOW_NONE)
        return;
    if (HasWindowManager(c, root)) {
        // Gravity 1 (north-west): x and y are the frame's corner; bits 8
        // and 9 say that x and y are given; source 2, a pager or program
        // acting for the user, which window managers obey.
        SendToWindowManager(c, id, Atom(c, "_NET_MOVERESIZE_WINDOW"),
                            {1u | (1u << 8) | (1u << 9) | (kSourcePager << 12), uint32_t(corner.x()),
                             uint32_t(corner.y())});
    } else {
        const int32_t values[] = {corner.x(), corner.y()};
        // Without a window manager there is no frame, so the window's own corner is the outer
        // corner; the flush sends the request at once.
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(c);
    }
}

#else

std::optional<QRect> OuterInScreenPixels(const QWidget&)
{
    return std::nullopt;
}

void MoveOuterInScreenPixels(const QWidget&, QPoint) {}

#endif

}  // namespace zelvanor::x11
