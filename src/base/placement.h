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

// A frame larger than any the common desktops draw, up to 300 % (KDE's
// Breeze title bar is 73 pixels high at 200 %): windows that fit a work
// area in it fit in whatever frame the window manager draws.
inline constexpr QMargins kLargestFrame{48, 160, 48, 48};

// Whether windows whose client areas at 96 ppi are clientsAt96, built at
// a scale and drawn at a device pixel ratio, each fit a work area in a
// frame, all counted in screen pixels.
bool WindowsFit(const TScale& scale, double devicePixelRatio, std::span<const QSize> clientsAt96,
                const QSize& workArea, const QMargins& frame);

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

// The largest scale at which windows whose client areas at 96 ppi are
// clientsAt96 fit a work area, each in its frame, all counted in screen
// pixels, drawn by Qt at a device pixel ratio (each client area is that
// many screen pixels per pixel of the program's): the scale of the
// screen's own resolution (ScaleFor(ppi)) when they fit; otherwise the
// scale of the highest resolution below it at which they all fit.
// Resolutions are tried down to the one that draws the windows at their
// 96-ppi size on the device (96 / the device pixel ratio); when even that
// does not fit, its scale is taken, and each window is brought inside the
// work area as far as it goes.
TScale FittingScale(int ppi, double devicePixelRatio, std::span<const QSize> clientsAt96, const QSize& workArea,
                    const QMargins& frame, const TLineHeightMeasure& lineHeightOf);

// What both windows are built at: the program's scale and the device pixel
// ratio Qt draws them at.
struct TBuildScale {
    TScale Scale;
    double DevicePixelRatio = 1.0;
    friend bool operator==(const TBuildScale&, const TBuildScale&) = default;
};

// The scale and device pixel ratio for a screen that Qt would draw at a
// whole device pixel ratio and a logical resolution, its work area and the
// frame in screen pixels: the scale of that resolution at that ratio,
// while the windows built at it fit the work area with their frames (Qt
// then doubles or triples windows that look as they do at that
// resolution). Where they do not fit and the ratio is above 1, Qt's ratio
// is given up: the windows are built at one device pixel per screen pixel,
// at the largest scale that fits (FittingScale at the resolution times the
// ratio), so that their letters are hinted and placed for the size they
// are drawn at, as at 120 or 144 ppi, rather than Qt drawing smaller
// windows at a fractional size. At ratio 1 it is FittingScale.
TBuildScale ChooseBuildScale(int ppi, double devicePixelRatio, std::span<const QSize> clientsAt96,
                             const QSize& workArea, const QMargins& frame, const TLineHeightMeasure& lineHeightOf);

// How Qt draws on an X11 screen whose resolution (Xft.dpi, or QT_FONT_DPI)
// is dpi, with a whole factor asked for in QT_SCALE_FACTOR, as Qt works it
// out with its factors rounded down: the device pixel ratio is that factor
// times dpi / 96 rounded down (at least 1), and the logical resolution, which
// the windows' own rule takes on, is dpi over the part that came from it.
// Without Qt's scaling by resolution (QT_ENABLE_HIGHDPI_SCALING=0) only the
// factor enlarges, and the logical resolution is dpi itself.
struct TQtScreenScale {
    double DevicePixelRatio = 1.0;
    int Ppi = kDesignPpi;
    friend bool operator==(const TQtScreenScale&, const TQtScreenScale&) = default;
};
TQtScreenScale QtScreenScale(int dpi, int wholeScaleFactor, bool scalesByResolution);

}  // namespace zelvanor
