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
// corner of its monitor is kept on the target monitor; then, where its
// right or bottom edge would pass the target monitor's right or bottom
// edge, it is moved left or up until that edge lies on the monitor's edge.
// Moving left or up stops at the monitor's left or top edge, so that a
// window larger than the monitor keeps its title bar on it. The size never
// changes.
QRect MoveOntoMonitor(const QRect& window, const QRect& fromMonitor, const QRect& toMonitor);

}  // namespace zelvanor
