// Keeping both windows within reach on any screen: the scale the main
// window is built at where the screen's own would not fit it, where the
// viewer opens, and how a window is brought inside its monitor's work
// area. Pure geometry on rectangles in Qt's coordinates (device-independent
// pixels), so the rules can be checked for any screen without one.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>

#include "base/scaling.h"

namespace zelvanor {

// What the window manager's frame is assumed to add around a window that
// has not been shown yet, in screen pixels: a title bar and borders as the
// common desktops draw them, a little more rather than less.
inline constexpr QMargins kFrameAllowance{8, 40, 8, 8};

// The frame allowance in Qt's coordinates on a screen with a device pixel
// ratio (each side rounded up).
QMargins FrameAllowance(double devicePixelRatio);

// A window's outer rectangle brought inside a work area, at every edge
// (ClampInto, base/geometry.h).
QRect FitIntoWorkArea(const QRect& outer, const QRect& workArea);

// A monitor: its whole area, and its work area (without the desktop's
// panels), both in Qt's coordinates.
struct TMonitor {
    QRect Geometry;
    QRect WorkArea;
};

// Where a hidden window is placed as it is shown again beside the active
// window (the viewer, shown from the main window's button), given their
// outer rectangles:
// 1. on another monitor than the active window, it is moved onto the
//    active window's monitor, keeping its offset from the monitor's
//    top-left corner, and brought inside that monitor at its right and
//    bottom edges (MoveOntoMonitor);
// 2. then, unless it is to be shown maximised, it is brought inside the
//    work area of the monitor it is on (FitIntoWorkArea).
// Monitors are found by MonitorIndexOf; with none, nothing moves.
QRect PlaceForShowing(const QRect& outer, const QRect& activeOuter, std::span<const TMonitor> monitors,
                      bool maximised);

// The point that lies an offset, counted in screen pixels, right of and
// below a screen's top-left corner, in Qt's coordinates: Qt keeps a
// screen's corner where it is and counts distances on it in device pixels
// divided by its device pixel ratio. The nearest point Qt can address.
QPoint OffsetOnScreen(QPoint offsetInScreenPixels, QPoint screenCorner, double devicePixelRatio);

// A rectangle in Qt's coordinates on a screen, in screen pixels: the
// screen's corner stays, distances and sizes are multiplied by its device
// pixel ratio (OffsetOnScreen the other way).
QRect InScreenPixels(const QRect& rect, QPoint screenCorner, double devicePixelRatio);

// The largest scale at which a window whose client area is clientAt96 at
// 96 ppi, with its frame, fits a work area: the scale of the screen's own
// resolution (ScaleFor(ppi)) when it fits; otherwise the scale of the
// highest resolution below it whose scaled window fits. Resolutions are
// tried down to the one that draws the window at its 96-ppi size on the
// device (96 / the device pixel ratio); when even that does not fit, its
// scale is taken, and the window is brought inside the work area as far as
// it goes.
TScale FittingScale(int ppi, double devicePixelRatio, QSize clientAt96, const QSize& workArea,
                    const QMargins& frame, const TLineHeightMeasure& lineHeightOf);

// What both windows are built at: the program's scale and the device pixel
// ratio Qt draws them at.
struct TBuildScale {
    TScale Scale;
    double DevicePixelRatio = 1.0;
    friend bool operator==(const TBuildScale&, const TBuildScale&) = default;
};

// The scale and device pixel ratio for a screen that Qt draws at a whole
// device pixel ratio, its resolution and work area given in Qt's
// coordinates: the scale of the resolution at that ratio, while the window
// built at it fits the work area with its frame (Qt then doubles or triples
// a window that looks as it does at that resolution). Where it does not fit
// and the ratio is above 1, Qt's ratio is given up: the window is built at
// one device pixel per screen pixel, at the largest scale that fits the
// screen's pixels (FittingScale at the resolution times the ratio), so that
// its letters are hinted and placed for the size they are drawn at, as at
// 120 or 144 ppi, rather than Qt drawing a smaller window at a fractional
// size. At ratio 1 it is FittingScale.
TBuildScale ChooseBuildScale(int ppi, double devicePixelRatio, QSize clientAt96, const QSize& workArea,
                             const TLineHeightMeasure& lineHeightOf);

}  // namespace zelvanor
