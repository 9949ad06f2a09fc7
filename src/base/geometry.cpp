#include "base/geometry.h"

#include <algorithm>

namespace zelvanor {
namespace {

// One axis: the start of a span of a length within an area's span.
int ClampStart(int start, int length, int areaStart, int areaLength, TClampEdges edges)
{
    const int over = start + length - (areaStart + areaLength);
    if (over > 0)
        return std::max(areaStart, start - over);
    return edges == TClampEdges::All ? std::max(areaStart, start) : start;
}

}  // namespace

QRect ClampInto(const QRect& rect, const QRect& area, TClampEdges edges)
{
    QRect clamped = rect;
    clamped.moveLeft(ClampStart(rect.x(), rect.width(), area.x(), area.width(), edges));
    clamped.moveTop(ClampStart(rect.y(), rect.height(), area.y(), area.height(), edges));
    return clamped;
}

}  // namespace zelvanor
