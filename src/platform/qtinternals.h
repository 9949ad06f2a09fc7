// What the program relies on that Qt does not document, in one place. Each
// was read from Qt's own sources of the version named with it (6.4.2, the
// Qt of Debian 12); tests/tst_qtinternals.cpp checks each against the Qt
// the program runs on and fails, naming what to read again, as soon as
// that is another version.
#pragma once

#include <QStringView>
#include <QtGlobal>
#include <Qt>
#include <span>

class QFontMetricsF;
class QWindow;

namespace zelvanor::qtinternals {

struct TQtInternal {
    const char* Name;
    // Where in Qt's sources it was read, or, for what was found by trying,
    // where the program relies on it.
    const char* Source;
    // The Qt version it was read from.
    int Major, Minor, Patch;
};

// Every internal below, for the test.
std::span<const TQtInternal> All();

// Showing a window without activating it. Qt::WA_ShowWithoutActivating
// reaches a native window only when it is created; the xcb platform reads
// the QWindow property "_q_showWithoutActivating" at every show and then
// gives the window a user time of 0, which keeps the activation where it is
// (QXcbWindow::show, src/plugins/platforms/xcb/qxcbwindow.cpp, 6.4.2).
void SetShowWithoutActivating(QWindow& window, bool quiet);

// Where a text line of fixed height puts its baseline. A line of
// QTextBlockFormat::FixedHeight height h has its baseline h * 4 / 5
// (computed in 1/64 pixels, rounded down) less the font's leading below its
// top, whatever the font's ascent (getLineHeightParams,
// src/gui/text/qtextdocumentlayout.cpp, 6.4.2).
qreal FixedHeightBaseline(int lineHeight, const QFontMetricsF& metrics);

// A tooltip window keeping its first native window. Qt's xcb platform adds
// Qt::WindowStaysOnTopHint to every tooltip window and, when the window did
// not ask for it, makes the native window afresh on its first show, without
// the empty input shape Qt::WindowTransparentForInput gave the first one
// (QXcbWindow::setWindowFlags, src/plugins/platforms/xcb/qxcbwindow.cpp,
// 6.4.2). A tooltip that asks for these flags itself keeps its window.
inline constexpr Qt::WindowFlags kToolTipFlagsXcbAdds = Qt::WindowStaysOnTopHint;

// The start of the warning Qt gives when XDG_RUNTIME_DIR is not set and
// it falls back to a folder of its own (QStandardPaths::writableLocation,
// src/corelib/io/qstandardpaths_unix.cpp, 6.4.2); the platform plugin's
// loading asks for that folder on every start (IsRoutineStartNotice,
// display.h).
inline constexpr char kRuntimeFolderNotice[] = "QStandardPaths: XDG_RUNTIME_DIR not set";

// Drawing every window at one device pixel per pixel, once the application
// exists. Qt has no public call that changes its scale factors then; its
// QHighDpiScaling::setGlobalFactor (src/gui/kernel/qhighdpiscaling.cpp,
// 6.4.2, exported as private API) multiplies every screen's factor by a
// global one and updates the screens, and QHighDpiScaling::m_factor holds
// the global factor in use. Given the global factor divided by the primary
// screen's device pixel ratio, every screen comes to ratio 1 (on X11 all
// screens have the one Xft.dpi). Call it before any window exists. Both
// are looked up at run time: where they are missing, or the screens do not
// all come to ratio 1, nothing changes and it returns false.
bool DrawOneDevicePixelPerPixel();

// Whether Qt's plugin for a family of platforms is installed. Qt keeps its
// platform plugins in the "platforms" folder of its plugins folder, each
// file named "libq" and the platform's name: libqxcb.so, and for Wayland
// libqwayland-generic.so and libqwayland-egl.so (OUTPUT_NAME of each
// plugin, src/plugins/platforms/*/CMakeLists.txt of qtbase and qtwayland,
// 6.4.2). The family is the start of the name: "wayland" finds every
// Wayland plugin.
bool PlatformPluginInstalled(QStringView family);

// Ending the program from the message handler when no platform opens. Qt
// reports that it found no platform plugin that could be initialized as a
// fatal message (init_platform, src/gui/kernel/qguiapplication.cpp, 6.4.2),
// and a fatal message goes through the installed message handler before
// Qt prints its own lines and aborts (qt_message_output,
// src/corelib/global/qlogging.cpp, 6.4.2): a handler that ends the process
// with _exit is the last word. And the libraries under the platform plugins
// (libwayland-client, Xlib) write their complaints straight to stderr,
// past the message handler (found by trying): while the application object
// is made, stderr is swapped for a memory file (memfd_create), given back
// and replayed once Qt has opened a platform. Relied on in
// platform/display.cpp (HoldStartMessage, HoldStderr).
inline constexpr QtMsgType kNoPlatformMessageType = QtFatalMsg;

// Relied on with no call of their own here; each place that relies on one
// names this list.
//
// A window drawn through an image of itself, from inside its own graphics
// effect. While a widget's QGraphicsEffect::draw runs, QWidget::render of
// that same widget draws it and its children without going through the
// effect again, since the effect's source is in the middle of a draw
// (QWidgetPrivate::drawWidget and QWidgetEffectSourcePrivate,
// src/widgets/kernel/qwidget.cpp and qgraphicseffect.cpp, 6.4.2); and the
// painter handed to draw() carries the part being repainted as its paint
// engine's system clip, in device pixels (QPaintEngine::systemClip,
// QWidgetPrivate::drawWidget, 6.4.2). Relied on in
// platform/deeppaint.cpp (TDeepImageEffect).
//
// A text box that loses the focus to its own context menu
// (Qt::PopupFocusReason) would, if it passed the event on, mark its text
// control as unfocused (QWidgetTextControlPrivate::focusEvent,
// src/widgets/widgets/qwidgettextcontrol.cpp, 6.4.2): TTextBlock
// (toolkit/widgets/textblock.cpp) swallows that focus-out, so the
// selection stays as it was while the menu is open.
//
// X errors seen by the application. Qt's xcb platform passes every event it
// reads, errors (response type 0) included, to the native event filters
// before it handles it, and prints no warning for an error a filter has
// taken (QXcbConnection::handleXcbEvent,
// src/plugins/platforms/xcb/qxcbconnection.cpp, 6.4.2). Relied on in
// platform/windowwatch.cpp (TDestroyWatch), which takes the errors
// about a window destroyed from outside.
//
// Qt's xcb platform writes
// a window's icon text as _NET_WM_ICON_NAME only, not WM_ICON_NAME
// (QXcbWindow::setWindowIconText, src/plugins/platforms/xcb/qxcbwindow.cpp,
// 6.4.2), so x11window.h writes both.
//
// And installing an accessibility factory again does nothing, as Qt keeps
// each factory once and forgets them all with the application
// (QAccessible::installFactory, src/gui/accessible/qaccessible.cpp, 6.4.2);
// start-up installs the one factory once (InstallSurfaceAccessibility,
// toolkit/accessibility/accessible.h), and a second call changes nothing.
//
// Found by trying on Qt 6.4.2 and relied on where named: Qt has no image
// format for windows on 8-bit screens and draws nothing there
// (kLeastScreenDepth, display.h); on 16-bit screens it garbles text drawn
// without antialiasing straight into the window's image
// (PaintsThroughDeepImage, display.h); its accessibility bridge is the only
// user of the session bus and does not look again once a look-up failed
// (AvoidLaunchingSessionBus, sessionbus.h).

}  // namespace zelvanor::qtinternals
