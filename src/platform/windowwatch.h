// What the program does for its top-level windows where the desktop acts
// on them from outside: a window destroyed by another program (on X11,
// XDestroyWindow from another client, as `xdotool windowclose` does) is
// closed as if the user had closed it; where nothing would bring a
// minimised window back, a window is not left minimised; and a window is
// brought to the front where the desktop does not let the program
// activate it.
#pragma once

class QString;
class QWidget;

namespace zelvanor {

// Watches the window's native window on X11 (elsewhere nothing happens).
// When another client destroys it, the window is closed through the usual
// close (its closeEvent runs), and the X errors that Qt's later requests
// on the vanished window cause are not reported. The window must outlive
// the application's event loop.
void CloseWhenDestroyedFromOutside(QWidget& window);

// Whether the desktop offers a way back to a minimised window (a taskbar, a
// window list, an overview): everywhere but under a Wayland compositor that
// belongs to no desktop environment (no XDG_CURRENT_DESKTOP), such as
// Weston, whose shell has none. platformName is Qt's platform
// (QGuiApplication::platformName).
bool MinimisedWindowsComeBack(const QString& platformName, const QString& currentDesktop);
bool MinimisedWindowsComeBack();

// Where minimised windows do not come back, keeps a top-level window from
// being lost: its minimise button hint goes (a title bar that honours it
// shows no minimise button), and a minimise that comes anyway (Qt's own
// title bar on Wayland may draw the button regardless) is undone at once by
// mapping the window afresh, which the compositor shows in front; the
// window's own handlers never see that passing state. Elsewhere nothing
// changes. Call it once, before the window is first shown.
void KeepFromMinimising(QWidget& window);

// Raises a shown top-level window and gives it the activation. On Wayland,
// where the compositor may not let a program activate a window (Weston has
// no activation protocol) and a window cannot raise itself, a window that
// has not become active soon after is mapped afresh, which the compositor
// shows in front and active.
void BringToFront(QWidget& window);

}  // namespace zelvanor
