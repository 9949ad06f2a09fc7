// The one place that decides the scale both windows are built at: from the
// primary screen's resolution, a scale factor asked for, the screen's work
// area and the main window's size, by the rules of base/scaling.h and
// base/placement.h.
#pragma once

#include "base/scaling.h"

namespace zelvanor {

// Before the application object exists: leaves Qt the whole part of a
// fractional QT_SCALE_FACTOR (SplitScaleFactor) and returns the rest, the
// resolution factor the windows' own rule takes on.
double KeepWholeScaleFactorForQt();

// The scale for the primary screen as Qt draws it now: its resolution
// times the resolution factor, or, where the main window built at it would
// not fit the screen's work area with its frame, the largest scale at which
// it fits (FittingScale).
TScale ScreenScale(double resolutionFactor = 1.0);

// The scale both windows are built at, decided once at start-up before
// either exists: ScreenScale, except where Qt's doubled or tripled window
// would not fit the work area (ChooseBuildScale). Then Qt's device pixel
// ratio is given up, when Qt lets it, and the windows are built at the
// screen's own pixels at the largest scale that fits.
TScale ChooseWindowScale(double resolutionFactor);

}  // namespace zelvanor
