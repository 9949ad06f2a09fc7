/*
 * Turns screen facts into placement and scale decisions. PlaceForShowing finds both windows'
 * monitors with MonitorIndexOf, carries the window across with MoveOntoMonitor, then clamps it
 * with FitIntoWorkArea. ChooseBuildScale checks the screen's own scale with WindowsFit and
 * otherwise calls FittingScale, which steps the resolution down through ScaleFor until WindowsFit
 * holds. The pixel helpers convert between Qt's coordinates and screen pixels, keeping the screen
 * corner fixed.
 */
#include "base/placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/geometry.h"
#include "base/monitors.h"

namespace zelvanor {

QMargins FrameAllowance(double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Each side is rounded up so the allowance never shrinks below the screen pixels: 40 at ratio
    // 1.5 gives ceil(26.67) = 27.
    const auto side = [ratio](int pixels) { return int(std::ceil(pixels / ratio)); };
    return {side(kFrameAllowance.left()), side(kFrameAllowance.top()), side(kFrameAllowance.right()),
            side(kFrameAllowance.bottom())};
}

QRect FitIntoWorkArea(const QRect& outer, const QRect& workArea)
{
    return ClampInto(outer, workArea, TClampEdges::All);
}

QRect PlaceForShowing(const QRect& outer, const QRect& activeOuter, std::span<const TMonitor> monitors,
                      bool maximised)
{
    std::vector<QRect> areas;
    for (const TMonitor& monitor : monitors)
        areas.push_back(monitor.Geometry);
    const int from = MonitorIndexOf(outer, areas);
    const int to = MonitorIndexOf(activeOuter, areas);
    // With no monitor found for either rectangle, the window stays where it is.
    if (from < 0 || to < 0)
        return outer;
    QRect placed = outer;
    if (from != to)
        placed = MoveOntoMonitor(outer, areas[std::size_t(from)], areas[std::size_t(to)]);
    if (maximised)
        return placed;
    // Either way it now lies on the active window's monitor.
    return FitIntoWorkArea(placed, monitors[std::size_t(to)].WorkArea);
}

QPoint OffsetOnScreen(QPoint offsetInScreenPixels, QPoint screenCorner, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return screenCorner + QPoint(int(std::lround(offsetInScreenPixels.x() / ratio)),
                                 int(std::lround(offsetInScreenPixels.y() / ratio)));
}

QRect InScreenPixels(const QRect& rect, QPoint screenCorner, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const auto times = [ratio](int value) { return int(std::lround(value * ratio)); };
    // Only the offset from the corner is scaled, because the corner itself stays put: at ratio 2,
    // x 100 on a screen starting at 60 becomes 60 + 80 = 140.
    const QPoint offset = rect.topLeft() - screenCorner;
    return QRect(screenCorner + QPoint(times(offset.x()), times(offset.y())),
                 QSize(times(rect.width()), times(rect.height())));
}

bool WindowsFit(const TScale& scale, double devicePixelRatio, std::span<const QSize> clientsAt96,
                const QSize& workArea, const QMargins& frame)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return std::all_of(clientsAt96.begin(), clientsAt96.end(), [&](const QSize& client) {
        // The scaled client is turned into device pixels first, and then the frame is added around
        // it. For example, 400 wide at ratio 2 with an 8 + 8 frame gives 816.
        const QSize outer = (QSizeF(scale.Size(client)) * ratio).toSize().grownBy(frame);
        return outer.width() <= workArea.width() && outer.height() <= workArea.height();
    });
}

TScale FittingScale(int ppi, double devicePixelRatio, std::span<const QSize> clientsAt96, const QSize& workArea,
                    const QMargins& frame, const TLineHeightMeasure& lineHeightOf)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The resolution at which the windows come out at their 96-ppi size on
    // the device: nothing is made smaller than that.
    const int lowest = std::min(ppi, int(std::ceil(kDesignPpi / ratio)));
    TScale scale = ScaleFor(ppi, lineHeightOf);
    // Lower resolutions give the same or smaller scales; each font size is
    // tried once, at the highest resolution that gives it.
    for (int candidate = ppi - 1; !WindowsFit(scale, ratio, clientsAt96, workArea, frame) && candidate >= lowest;
         --candidate) {
        // Skips a candidate whose font pixel size equals the current scale's. The lowest candidate
        // is exempt, so the last resort is always computed at that resolution.
        if (MulDiv(kFontPixelSize, candidate, kDesignPpi) == scale.WindowFontPixels && candidate != lowest)
            continue;
        scale = ScaleFor(candidate, lineHeightOf);
    }
    return scale;
}

TBuildScale ChooseBuildScale(int ppi, double devicePixelRatio, std::span<const QSize> clientsAt96,
                             const QSize& workArea, const QMargins& frame, const TLineHeightMeasure& lineHeightOf)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Qt's ratio is kept at ratio 1 or when the screen's own scale fits. Otherwise the windows are
    // built at ratio 1 with the resolution multiplied by the ratio, so 96 ppi at ratio 2 is tried
    // as 192.
    if (ratio <= 1.0 || WindowsFit(ScaleFor(ppi, lineHeightOf), ratio, clientsAt96, workArea, frame))
        return {FittingScale(ppi, ratio, clientsAt96, workArea, frame, lineHeightOf), ratio};
    return {FittingScale(int(std::lround(ppi * ratio)), 1.0, clientsAt96, workArea, frame, lineHeightOf), 1.0};
}

TQtScreenScale QtScreenScale(int dpi, int wholeScaleFactor, bool scalesByResolution)
{
    const int resolution = dpi > 0 ? dpi : kDesignPpi;
    // Integer division rounds the resolution part down: 144 dpi gives ratio 1 and logical 144,
    // while 192 dpi gives ratio 2 and logical 96.
    const int fromResolution = scalesByResolution ? std::max(1, resolution / kDesignPpi) : 1;
    const int factor = std::max(1, wholeScaleFactor);
    return {double(fromResolution * factor), int(std::lround(double(resolution) / fromResolution))};
}

}  // namespace zelvanor
