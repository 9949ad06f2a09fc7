// Which monitor a window is on, and how a window is brought over to the
// monitor of another window. Pure geometry on screen rectangles, so the
// rule can be checked without a multi-monitor desktop.
#pragma once

#include <QRect>
#include <span>

namespace zelvanor {

// The index of the monitor a window rectangle is on: the one it overlaps
// most; for a rectangle overlapping none, the nearest one. -1 when there
// are no monitors.
int MonitorIndexOf(const QRect& window, std::span<const QRect> monitors);

// Moves a window from its monitor to another: its offset from the top-left
// corner of its monitor is kept on the target monitor, and it is then
// brought inside that monitor at the right and bottom edges only (ClampInto
// with TClampEdges::RightAndBottom, base/geometry.h), so that a window
// hanging off its monitor's left or top edge keeps that offset.
QRect MoveOntoMonitor(const QRect& window, const QRect& fromMonitor, const QRect& toMonitor);

}  // namespace zelvanor
