// The one place that decides the scale both windows are built at: from the
// screen's resolution, a scale factor asked for, the screen's work area,
// the window manager's frame and the two windows' sizes, by the rules of
// base/scaling.h and base/placement.h.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>
#include <span>
#include <string>

#include "base/scaling.h"

namespace zelvanor {

// The client areas at 96 ppi of the windows fitted to the screen: the main
// window's and the viewer's. Both are built at one scale, at which both fit.
std::span<const QSize> FittedClientSizes();

// What start-up decides before the application object exists.
struct TStartScale {
    // What the windows' own rule multiplies the screen's resolution by:
    // the part of QT_SCALE_FACTOR that Qt is not given.
    double ResolutionFactor = 1.0;
    // The primary monitor's work area and the window manager's frame, in
    // screen pixels, where the X display told them.
    std::optional<QRect> WorkArea;
    std::optional<QMargins> Frame;
};

// Before the application object exists. Qt is left the whole part of a
// fractional QT_SCALE_FACTOR (SplitScaleFactor). On an X display (x11
// true; display is its name, empty for DISPLAY) the screen is read
// (platform/x11screen.h) and Qt's own enlargement, a whole device pixel
// ratio from the resolution (Xft.dpi, QT_FONT_DPI) times the whole
// QT_SCALE_FACTOR, is kept only where both windows it would enlarge fit
// the work area in the window manager's frame (ChooseBuildScale).
// Elsewhere Qt is told to draw one device pixel per screen pixel
// (QT_ENABLE_HIGHDPI_SCALING=0, QT_SCALE_FACTOR removed), and its factor
// joins the resolution factor: the windows are built at the screen's own
// pixels. Nothing is decided where QT_SCREEN_SCALE_FACTORS sets factors of
// its own, or QT_SCALE_FACTOR is not a number of at least 1.
TStartScale PrepareScaleBeforeApplication(bool x11, const std::string& display);

// The scale for the primary screen as Qt draws it now: its resolution
// times the resolution factor, or, where the windows built at it would not
// fit the work area in their frames, the largest scale at which both fit
// (FittingScale). The work area and the frame are the ones given, in
// screen pixels, or else Qt's work area and the usual frame allowance.
TScale ScreenScale(double resolutionFactor = 1.0, const std::optional<QRect>& workArea = {},
                   const std::optional<QMargins>& frame = {});

// The scale both windows are built at, once the application object exists:
// ScreenScale for what start-up decided.
TScale ChooseWindowScale(const TStartScale& start);

}  // namespace zelvanor
