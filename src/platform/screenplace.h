// A top-level window's place in screen pixels. Qt counts places in
// device-independent pixels, each as many screen pixels as the device
// pixel ratio, so at ratios 2 and 3 it can put a window only on every
// second or third screen pixel. These read and set a shown window's outer
// (frame) rectangle in screen pixels on an X11 display; elsewhere
// (Wayland, offscreen) they report nothing and do nothing.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace zelvanor::x11 {

// The outer rectangle of a shown top-level window in screen pixels: its
// client area on the root window, grown by the frame the window manager
// reports (_NET_FRAME_EXTENTS).
std::optional<QRect> OuterInScreenPixels(const QWidget& window);

// Moves a shown top-level window so that its outer top-left corner lies at
// a point in screen pixels: through the window manager
// (_NET_MOVERESIZE_WINDOW with north-west gravity, which places the frame's
// corner), or, without one, by moving the window itself.
void MoveOuterInScreenPixels(const QWidget& window, QPoint corner);

}  // namespace zelvanor::x11
