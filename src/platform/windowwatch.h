// A top-level window destroyed by another program (on X11, XDestroyWindow
// from another client, as `xdotool windowclose` does) is closed as if the
// user had closed it.
#pragma once

class QWidget;

namespace zelvanor {

// Watches the window's native window on X11 (elsewhere nothing happens).
// When another client destroys it, the window is closed through the usual
// close (its closeEvent runs), and the X errors that Qt's later requests
// on the vanished window cause are not reported. The window must outlive
// the application's event loop.
void CloseWhenDestroyedFromOutside(QWidget& window);

}  // namespace zelvanor
