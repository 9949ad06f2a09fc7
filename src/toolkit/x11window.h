// The few window-manager requests Qt has no public call for, made through
// xcb on an X11 display. Everywhere else (Wayland, offscreen, other
// systems) they do nothing and report "unknown".
#pragma once

#include <optional>

class QWidget;

namespace zelvanor::x11 {

// True when the application talks to an X11 display.
bool IsActive();

// Keeps a top-level window out of the taskbar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER). Call it while
// the window is hidden, right before every show: the window manager drops
// the state when a window is hidden. Creates the native window if needed.
void SkipTaskbarBeforeShow(QWidget& window);

// Whether `upper` lies above `lower` in the window manager's stacking order
// (_NET_CLIENT_LIST_STACKING); unknown when either is not managed or the
// display is not X11.
std::optional<bool> IsStackedAbove(const QWidget& upper, const QWidget& lower);

}  // namespace zelvanor::x11
