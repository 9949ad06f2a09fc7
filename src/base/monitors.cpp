#include "base/monitors.h"

#include <limits>

#include "base/geometry.h"

namespace zelvanor {
namespace {

qint64 Area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Squared distance from a rectangle's centre to the closest point of another.
qint64 DistanceSquared(const QRect& window, const QRect& monitor)
{
    const QPoint c = window.center();
    const qint64 dx = c.x() < monitor.left() ? monitor.left() - c.x()
                    : c.x() > monitor.right() ? c.x() - monitor.right() : 0;
    const qint64 dy = c.y() < monitor.top() ? monitor.top() - c.y()
                    : c.y() > monitor.bottom() ? c.y() - monitor.bottom() : 0;
    return dx * dx + dy * dy;
}

}  // namespace

int MonitorIndexOf(const QRect& window, std::span<const QRect> monitors)
{
    int best = -1;
    qint64 bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const qint64 area = Area(window.intersected(monitors[i]));
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    if (best >= 0)
        return best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const qint64 distance = DistanceSquared(window, monitors[i]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

QRect MoveOntoMonitor(const QRect& window, const QRect& fromMonitor, const QRect& toMonitor)
{
    // Only pulled back from the right and bottom edges: a window hanging
    // off its monitor's left or top edge keeps that offset on the other.
    return ClampInto(window.translated(toMonitor.topLeft() - fromMonitor.topLeft()), toMonitor,
                     TClampEdges::RightAndBottom);
}

}  // namespace zelvanor
