// The few window-manager requests Qt has no public call for, made through
// xcb on an X11 display. Everywhere else (Wayland, offscreen, other
// systems) they do nothing and report "unknown".
#pragma once

#include <functional>
#include <optional>

class QString;
class QWidget;

namespace zelvanor::x11 {

// Keeps a top-level window out of the taskbar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER). Call it while
// the window is hidden, right before every show: the window manager drops
// the state when a window is hidden. Creates the native window if needed.
void SkipTaskbarBeforeShow(QWidget& window);

// Asks the window manager to map a top-level window iconic or normal
// (WM_HINTS initial state), keeping the hints' other fields. Call it while
// the window is hidden, right before every show: Qt asks for iconic only
// when it minimises a window that was never shown, and kwin_x11 shows a
// window normal unless the hints ask for iconic.
void AskInitialStateBeforeShow(QWidget& window, bool iconic);

// Gives a top-level window an icon name apart from its title: the name
// that taskbars and iconified windows show. Sets the widget's icon text
// and, on X11, WM_ICON_NAME and _NET_WM_ICON_NAME on its native window,
// now and whenever the native window is made afresh (Qt's icon text reaches
// _NET_WM_ICON_NAME at most, and taskbars of older desktops read
// WM_ICON_NAME). The properties outlive hiding and minimising.
// Call it once per window.
void SetIconName(QWidget& window, const QString& name);

// The window-manager states that make a window larger than its frame was
// left: maximised vertically, horizontally (both: maximised) and full-screen.
enum TSizeState : unsigned {
    MaximisedVertically = 1u << 0,
    MaximisedHorizontally = 1u << 1,
    FullScreen = 1u << 2,
};

// Calls `changed` with a top-level window's size states (TSizeState bits)
// each time its _NET_WM_STATE changes, straight from the X event as it
// comes in: before Qt has resized or repainted the window for it, and also
// for the states Qt does not report (maximised in one direction only).
// Returns false, and watches nothing, where there is no X11 display. The
// watch ends with the window.
bool WatchSizeStates(QWidget& window, std::function<void(unsigned states)> changed);

// Asks the window manager to take the given size states from a top-level
// window (a _NET_WM_STATE request, sent at once).
void RemoveSizeStates(const QWidget& window, unsigned states);

// Whether `upper` lies above `lower` in the window manager's stacking order
// (_NET_CLIENT_LIST_STACKING); unknown when either is not managed or the
// display is not X11.
std::optional<bool> IsStackedAbove(const QWidget& upper, const QWidget& lower);

// Asks the window manager to stack a shown top-level window on top, or right
// below another one (_NET_RESTACK_WINDOW, as a pager asks it: window managers
// that keep a window shown without the activation under the active one,
// mutter and kwin_x11, honour it from a pager). On top, no sibling is named:
// kwin_x11 lowers a window asked to lie just above the topmost one.
void RestackOnTopOrBelow(QWidget& window, const QWidget& sibling, bool onTop);

// Takes back the demands-attention state (_NET_WM_STATE_DEMANDS_ATTENTION)
// a window manager gives a window it showed without the activation.
void ClearDemandsAttention(QWidget& window);

// Whether a window is flagged as demanding attention; unknown off X11.
std::optional<bool> DemandsAttention(const QWidget& window);

}  // namespace zelvanor::x11
