// What the program relies on that Qt does not document and offers no public
// way for, in one place. Each was read from Qt's sources of the version
// named with it (6.4.2, the Qt of Debian 12) or found by trying, and holds
// on Qt 6.8.2 (Debian 13's) too. Each names its tripwire: the test that
// fails as soon as the behaviour relied on changes, whatever Qt's version
// (tests/tst_qtinternals.cpp where the offscreen platform shows it, the
// end-to-end suite where only a real X server does).
#pragma once

#include <QtGlobal>
#include <Qt>

class QWindow;

namespace zelvanor::qtinternals {

// Showing a window without activating it. Qt::WA_ShowWithoutActivating
// reaches a native window only when it is created, and Qt has no call for
// one that exists (made anew, the window would lose its frame and place);
// the xcb platform reads the QWindow property "_q_showWithoutActivating" at
// every show and then gives the window a user time of 0, which keeps the
// activation where it is (QXcbWindow::show,
// src/plugins/platforms/xcb/qxcbwindow.cpp, 6.4.2). Tripwire:
// tests/e2e/test_viewer.py, the viewer that returns with the main window
// leaves the activation there (test_minimising_the_main_window_takes_the_
// viewer_along) and one closed minimised comes back unactivated
// (test_minimised_viewer_stays_minimised).
void SetShowWithoutActivating(QWindow& window, bool quiet);

// A tooltip window keeping its first native window. Qt's xcb platform adds
// Qt::WindowStaysOnTopHint to every tooltip window and, when the window did
// not ask for it, makes the native window afresh on its first show, without
// the empty input shape Qt::WindowTransparentForInput gave the first one
// (QXcbWindow::setWindowFlags, src/plugins/platforms/xcb/qxcbwindow.cpp,
// 6.4.2). A tooltip that asks for these flags itself keeps its window. (Qt
// has no call that keeps a native window's input shape; X11's SHAPE
// extension could set it again, at the cost of one more library.)
// Tripwire: tests/e2e/test_hints.py, a shown hint takes no input
// (test_hint_takes_no_input).
inline constexpr Qt::WindowFlags kToolTipFlagsXcbAdds = Qt::WindowStaysOnTopHint;

// The start of the warning Qt gives when XDG_RUNTIME_DIR is not set and
// it falls back to a folder of its own (QStandardPaths::writableLocation,
// src/corelib/io/qstandardpaths_unix.cpp, 6.4.2); Qt 6.4's platform
// loading asks for that folder on every start, 6.8's does not
// (IsRoutineStartNotice, display.h). Qt has no switch for this one message (it is in no logging
// category of its own), and setting the variable would hand a folder of
// Qt's choosing to every program the user opens from here. Tripwire:
// tst_qtinternals, runtimeFolderNoticeIsRecognised.
inline constexpr char kRuntimeFolderNotice[] = "QStandardPaths: XDG_RUNTIME_DIR not set";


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
// QWidgetPrivate::drawWidget, 6.4.2). The effect's own public source
// (QGraphicsEffect::sourcePixmap) is drawn in the screen's format, the one
// that garbles the text. Relied on in platform/deeppaint.cpp
// (TDeepImageEffect). Tripwire: tst_desktop,
// windowsThroughDeepImagesLookTheSame (whole windows and a repaint of part
// of one, through the effect and directly).
//
// A text box that loses the focus to its own context menu
// (Qt::PopupFocusReason) would, if it passed the event on, mark the control
// as unfocused and draw the selection in the inactive colours
// (QWidgetTextControlPrivate::focusEvent, 6.4.2): TTextBlock swallows that
// focus-out, so the selection stays as it was while the menu is open. A
// text box has no public say in how it takes a focus-out. Tripwire:
// tst_qtinternals, popupFocusOutDrawsTheSelectionUnfocused.
//
// X errors seen by the application. Qt's xcb platform passes every event it
// reads, errors (response type 0) included, to the native event filters
// before it handles it, and prints no warning for an error a filter has
// taken (QXcbConnection::handleXcbEvent,
// src/plugins/platforms/xcb/qxcbconnection.cpp, 6.4.2). Relied on in
// platform/windowwatch.cpp (TDestroyWatch), which takes the errors
// about a window destroyed from outside; Qt's requests on the vanished
// window cannot be kept from being made. Tripwire: tests/e2e/
// test_desktop.py, DestroyedFromOutside (nothing about X errors on stderr).
//
// A list's new current entry told as focused. QListView::currentChanged
// adds to QAbstractItemView's handling of a new current entry only a
// focus notice about that entry (src/widgets/itemviews/qlistview.cpp,
// 6.4.2), which 6.4.2 sends whether or not the list has the keyboard focus
// and 6.8.2 only while it has it; calling the item view's handling past
// it while the list lacks the focus gives 6.8.2's behaviour on both.
// Relied on in toolkit/widgets/listbox.cpp (TEntryList). Tripwire:
// tests/e2e/test_find.py, FindIsHeard (the matches moved through from the
// field, and the chip list behind the find, take no focus).
//
// Found by trying on Qt 6.4.2 and relied on where named:
// - Qt has no image format for windows on 8-bit screens and draws nothing
//   there (kLeastScreenDepth, display.h). Tripwire: tests/e2e/
//   test_desktop.py, QtOnEightBitScreens (a bare Qt window,
//   tests/qtdrawprobe.cpp).
// - On 16-bit screens it garbles text drawn without antialiasing straight
//   into the window's 16-bit image (PaintsThroughDeepImage, display.h).
//   Tripwire: tst_qtinternals, crispTextIn16BitImages.
// - Its users of the session bus, the accessibility bridge and (from Qt
//   6.8 on) the desktop services made as the platform opens, do not look
//   again once a look-up failed (HideUnreachableSessionBus, sessionbus.h);
//   Qt has no public switch for the bus they use. Tripwire:
//   tests/e2e/test_desktop.py, SessionBus.test_without_a_bus_none_is_launched.

}  // namespace zelvanor::qtinternals
