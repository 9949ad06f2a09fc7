/*
 * Sets and reads window-manager properties of top-level widgets over the application's xcb
 * connection, and watches them. Reads of 32-bit list properties go through ListProperty, and
 * requests to the window manager go out as client messages to the root window. TIconNameKeeper and
 * TSizeStateWatch are parented to their widget, so they end with it. TIconNameKeeper rewrites the
 * icon names whenever Qt makes a new native window. TSizeStateWatch turns each PropertyNotify of
 * _NET_WM_STATE into TSizeState bits through the per-connection atom cache in StateAtoms. Without
 * xcb, the functions do nothing and report false or nullopt, except that SetIconName still sets
 * Qt's icon text.
 */
#include "platform/x11window.h"

#include <QEvent>
#include <QString>
#include <QWidget>
#include <QtGui/qtguiglobal.h>

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
#define ZELVANOR_X11 1
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include "platform/xcbrequests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#endif

namespace zelvanor::x11 {

#if defined(ZELVANOR_X11)
namespace {

using namespace xcb;

// An ATOM or WINDOW list property of a window; empty when it is not set.
std::vector<uint32_t> ListProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                   xcb_atom_t type)
{
    // Reads at most 4096 32-bit values from offset 0 without deleting the property; TReply frees
    // the reply.
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    // An unset property comes back with type None, so it falls into this empty case, as do a
    // failed request and a mismatched format or type.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes here: 12 bytes of format-32 data give 3 entries.
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

void ChangeTextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                        const QByteArray& text)
{
    // Format 8 makes the length a byte count, and REPLACE overwrites any earlier value.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(text.size()),
                        text.constData());
}

// Writes a window's icon name on its native window each time Qt makes one.
class TIconNameKeeper final : public QObject {
public:
    // internalWinId() does not create a native window, so a window that has none yet is written
    // later, on its first WinIdChange.
    TIconNameKeeper(QWidget& window, const QString& name) : QObject(&window), window_(window), name_(name)
    {
        window_.installEventFilter(this);
        if (window_.internalWinId())
            Write();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // WinIdChange also fires when the native window goes away and the id becomes 0; the id
        // check skips that case.
        if (watched == &window_ && event->type() == QEvent::WinIdChange && window_.internalWinId())
            Write();
        // Never consumes the event, so Qt still handles the id change.
        return false;
    }

private:
    void Write()
    {
        xcb_connection_t* c = Connection();
        if (!c)
            return;
        const auto id = xcb_window_t(window_.internalWinId());
        // WM_ICON_NAME is Latin-1 text, _NET_WM_ICON_NAME UTF-8.
        ChangeTextProperty(c, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, name_.toLatin1());
        ChangeTextProperty(c, id, Atom(c, "_NET_WM_ICON_NAME"), Atom(c, "UTF8_STRING"), name_.toUtf8());
        // Flushes so that the properties reach the server now, not with the next batch of
        // requests.
        xcb_flush(c);
    }

    QWidget& window_;
    const QString name_;
};

// The atoms of _NET_WM_STATE and its size states, interned once for the
// connection: they are read on every change of a watched window's state.
struct TStateAtoms {
    xcb_atom_t State, Vertical, Horizontal, FullScreen;
};

const TStateAtoms& StateAtoms(xcb_connection_t* c)
{
    // Only the last connection's atoms are kept; a different connection interns all four again.
    static xcb_connection_t* interned = nullptr;
    static TStateAtoms atoms{};
    if (interned != c) {
        atoms = {Atom(c, "_NET_WM_STATE"), Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                 Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), Atom(c, "_NET_WM_STATE_FULLSCREEN")};
        interned = c;
    }
    return atoms;
}

// The window's size states as _NET_WM_STATE lists them now.
unsigned SizeStatesOf(xcb_connection_t* c, xcb_window_t window)
{
    const TStateAtoms& atoms = StateAtoms(c);
    const std::vector<uint32_t> listed = ListProperty(c, window, atoms.State, XCB_ATOM_ATOM);
    const auto has = [&](xcb_atom_t atom) {
        // NONE is excluded so that an atom that failed to intern cannot match a NONE entry in the
        // list.
        return atom != XCB_ATOM_NONE && std::find(listed.begin(), listed.end(), atom) != listed.end();
    };
    // For example, a list holding the vertical and full-screen atoms gives 1 | 4 = 5.
    return (has(atoms.Vertical) ? MaximisedVertically : 0u) | (has(atoms.Horizontal) ? MaximisedHorizontally : 0u)
        | (has(atoms.FullScreen) ? FullScreen : 0u);
}

// Reports the size states of a window from the X events themselves: a
// native event filter sees each event before Qt handles it.
class TSizeStateWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    TSizeStateWatch(QWidget& window, xcb_atom_t state, std::function<void(unsigned)> changed)
        : QObject(&window), window_(window), state_(state), changed_(std::move(changed))
    {
        // The filter is application-wide, so every X event passes through it; the QObject parent
        // ties its life to the window.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Masking the top bit also accepts PropertyNotify events that arrive through SendEvent.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        const auto id = xcb_window_t(window_.internalWinId());
        // The id is XCB_WINDOW_NONE while the window has no native window, and then nothing
        // matches.
        if (notify->atom != state_ || id == XCB_WINDOW_NONE || notify->window != id)
            return false;
        xcb_connection_t* c = Connection();
        if (c)
            changed_(notify->state == XCB_PROPERTY_DELETE ? 0u : SizeStatesOf(c, id));
        // Qt reads the property too.
        return false;
    }

private:
    QWidget& window_;
    const xcb_atom_t state_;
    const std::function<void(unsigned)> changed_;
};

void SendStateRequest(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, uint32_t action, xcb_atom_t first,
                      xcb_atom_t second)
{
    // The data words are action, first state atom, second state atom and source; the fifth stays
    // zero.
    SendToWindowManager(c, window, state, {action, first, second, kSourceApplication});
}

}  // namespace

bool WatchSizeStates(QWidget& window, std::function<void(unsigned)> changed)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow())
        return false;
    // Each call adds one more watch, owned by the window; the window's own atom is compared later
    // against every PropertyNotify.
    new TSizeStateWatch(window, StateAtoms(c).State, std::move(changed));
    return true;
}

void RemoveSizeStates(const QWidget& window, unsigned states)
{
    xcb_connection_t* c = Connection();
    const auto id = xcb_window_t(window.internalWinId());
    // Nothing is sent for an empty set, for a window without a native window, or without an X
    // connection.
    if (!c || id == XCB_WINDOW_NONE || !states)
        return;
    constexpr uint32_t kRemove = 0;
    const TStateAtoms& atoms = StateAtoms(c);
    const xcb_atom_t vertical = states & MaximisedVertically ? atoms.Vertical : xcb_atom_t(XCB_ATOM_NONE);
    const xcb_atom_t horizontal = states & MaximisedHorizontally ? atoms.Horizontal : xcb_atom_t(XCB_ATOM_NONE);
    // Both maximised directions go in one request: states 3 send one message with both atoms.
    // States 5 send the vertical atom alone, then full-screen in a second message.
    if (vertical != XCB_ATOM_NONE && horizontal != XCB_ATOM_NONE)
        SendStateRequest(c, id, atoms.State, kRemove, vertical, horizontal);
    else if (vertical != XCB_ATOM_NONE || horizontal != XCB_ATOM_NONE)
        SendStateRequest(c, id, atoms.State, kRemove, vertical != XCB_ATOM_NONE ? vertical : horizontal,
                         XCB_ATOM_NONE);
    if (states & FullScreen)
        SendStateRequest(c, id, atoms.State, kRemove, atoms.FullScreen, XCB_ATOM_NONE);
    xcb_flush(c);
}

void SetIconName(QWidget& window, const QString& name)
{
    window.setWindowIconText(name);
    if (!Connection() || !window.isWindow())
        return;
    // Each call adds another keeper, and each keeper writes on every id change.
    new TIconNameKeeper(window, name);
}

void SkipTaskbarBeforeShow(QWidget& window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow())
        return;
    // winId() creates the native window if it is missing, so the property exists before the first
    // show.
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    // Keeps the states already listed and appends each skip atom at most once.
    std::vector<uint32_t> atoms = ListProperty(c, id, state, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = Atom(c, name);
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    // Qt adds its own states (maximised, minimised) to this property when it
    // maps the window, keeping what is already there.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(c);
}

void AskInitialStateBeforeShow(QWidget& window, bool iconic)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow())
        return;
    const auto id = xcb_window_t(window.winId());
    // WM_HINTS: flags, input, initial_state, icon_pixmap, icon_window,
    // icon_x, icon_y, icon_mask, window_group.
    constexpr uint32_t kStateHint = 1u << 1;
    constexpr uint32_t kNormalState = 1, kIconicState = 3;
    // The nine 32-bit WM_HINTS fields, zero where the window has none.
    uint32_t hints[9] = {};
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
        // Clamping to 9 bounds the copy; a shorter property leaves the remaining fields at zero.
        const int count = std::min(xcb_get_property_value_length(reply.get()) / 4, 9);
        std::memcpy(hints, xcb_get_property_value(reply.get()), size_t(count) * 4);
    }
    hints[0] |= kStateHint;
    // Only the initial-state field is changed; the flags keep their other bits.
    hints[2] = iconic ? kIconicState : kNormalState;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(c);
}

std::optional<bool> IsStackedAbove(const QWidget& upper, const QWidget& lower)
{
    xcb_connection_t* c = Connection();
    // Checking WA_WState_Created first means the later winId() calls never create a native window
    // just to compare ids.
    if (!c || !upper.testAttribute(Qt::WA_WState_Created) || !lower.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // Bottom to top.
    const std::vector<uint32_t> stacking =
        ListProperty(c, RootOf(c), Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const auto find = [&](const QWidget& w) {
        return std::find(stacking.begin(), stacking.end(), uint32_t(w.winId()));
    };
    const auto u = find(upper);
    const auto l = find(lower);
    if (u == stacking.end() || l == stacking.end())
        return std::nullopt;
    // The list runs bottom to top, so the later position is higher. With [A, B, C], C above A
    // gives true.
    return u > l;
}

void RestackOnTopOrBelow(QWidget& window, const QWidget& sibling, bool onTop)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) ||
        !sibling.testAttribute(Qt::WA_WState_Created))
        return;
    constexpr uint32_t kAbove = 0, kBelow = 1;
    // The data words are source, sibling and detail. On top, the sibling is NONE with Above;
    // otherwise the named sibling comes with Below.
    SendToWindowManager(c, xcb_window_t(window.winId()), Atom(c, "_NET_RESTACK_WINDOW"),
                        {kSourcePager, onTop ? uint32_t(XCB_WINDOW_NONE) : uint32_t(sibling.winId()),
                         onTop ? kAbove : kBelow, 0, 0});
}

void ClearDemandsAttention(QWidget& window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return;
    constexpr uint32_t kRemove = 0;
    // A remove action on the single demands-attention atom with no second atom, sent with the
    // pager source.
    SendToWindowManager(c, xcb_window_t(window.winId()), Atom(c, "_NET_WM_STATE"),
                        {kRemove, Atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0, kSourcePager, 0});
}

std::optional<bool> DemandsAttention(const QWidget& window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const std::vector<uint32_t> states =
        ListProperty(c, xcb_window_t(window.winId()), Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    // Reads the current list each time; nothing is cached.
    return std::find(states.begin(), states.end(), Atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION")) != states.end();
}

#else

// Without xcb there is no watch, and the false result tells the caller so.
bool WatchSizeStates(QWidget&, std::function<void(unsigned)>)
{
    return false;
}

void RemoveSizeStates(const QWidget&, unsigned) {}

std::optional<bool> DemandsAttention(const QWidget&)
{
    return std::nullopt;
}

void SkipTaskbarBeforeShow(QWidget&) {}

void AskInitialStateBeforeShow(QWidget&, bool) {}

void RestackOnTopOrBelow(QWidget&, const QWidget&, bool) {}

void ClearDemandsAttention(QWidget&) {}

// Off X11, only Qt's own icon text is set; no native properties are written.
void SetIconName(QWidget& window, const QString& name)
{
    window.setWindowIconText(name);
}

std::optional<bool> IsStackedAbove(const QWidget&, const QWidget&)
{
    return std::nullopt;
}

#endif

}  // namespace zelvanor::x11
