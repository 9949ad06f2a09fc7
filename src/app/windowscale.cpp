#include "app/windowscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "app/Imgview.h"
#include "app/main.h"
#include "base/placement.h"
#include "platform/x11screen.h"
#include "toolkit/look/font.h"

namespace zelvanor {
namespace {

constexpr QSize kFittedClientSizes[] = {TForm1::kClientSize, TForm2::kClientSize};

constexpr char kScaleFactorVariable[] = "QT_SCALE_FACTOR";

// The whole scale factor Qt is asked for in QT_SCALE_FACTOR (1 when it is
// not set); none when it is no whole number of at least 1, which Qt is left
// to take as it does.
std::optional<int> WholeScaleFactorForQt()
{
    if (!qEnvironmentVariableIsSet(kScaleFactorVariable))
        return 1;
    bool number = false;
    const double factor = qgetenv(kScaleFactorVariable).trimmed().toDouble(&number);
    if (!number || !(factor >= 1.0 && factor <= 16.0) || factor != std::floor(factor))
        return std::nullopt;
    return int(factor);
}

// Whether Qt enlarges windows by the screen's resolution (unless
// QT_ENABLE_HIGHDPI_SCALING says 0).
bool QtScalesByResolution()
{
    bool number = false;
    const int value = qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING", &number);
    return !number || value != 0;
}

}  // namespace

std::span<const QSize> FittedClientSizes()
{
    return kFittedClientSizes;
}

TStartScale PrepareScaleBeforeApplication(bool x11, const std::string& display)
{
    TStartScale start;
    if (qEnvironmentVariableIsSet(kScaleFactorVariable)) {
        const TScaleFactorSplit split = SplitScaleFactor(qgetenv(kScaleFactorVariable));
        if (split.ResolutionFactor != 1.0) {
            if (split.QtFactor.isEmpty())
                qunsetenv(kScaleFactorVariable);
            else
                qputenv(kScaleFactorVariable, split.QtFactor);
            start.ResolutionFactor = split.ResolutionFactor;
        }
    }
    const std::optional<int> wholeFactor = WholeScaleFactorForQt();
    if (!x11 || !wholeFactor || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return start;
    const int fontDpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    const bool byResolution = QtScalesByResolution();
    // How Qt would draw on the screen, and the resolution the windows' own
    // rule would then take on.
    const auto qtScale = [&](const x11::TScreenFacts& read) {
        return QtScreenScale(fontDpi > 0 ? fontDpi : read.XftDpi, *wholeFactor, byResolution);
    };
    const auto ppiFor = [&](const TQtScreenScale& qt) { return int(std::lround(qt.Ppi * start.ResolutionFactor)); };
    // The window manager is asked for its frame only where it may change
    // the scale: not where nothing is scaled, nor where the windows fit at
    // their full size in any frame.
    const auto frameMatters = [&](const x11::TScreenFacts& read) {
        const TQtScreenScale qt = qtScale(read);
        const TScale full = ScaleFor(ppiFor(qt), UiLineHeightBeforeApplication);
        return !(full.IsIdentity() && qt.DevicePixelRatio == 1.0) &&
               !WindowsFit(full, qt.DevicePixelRatio, kFittedClientSizes, read.WorkArea.size(), kLargestFrame);
    };
    const std::optional<x11::TScreenFacts> facts = x11::ReadScreenFacts(display, frameMatters);
    if (!facts)
        return start;
    start.WorkArea = facts->WorkArea;
    start.Frame = facts->Frame;
    const TQtScreenScale qt = qtScale(*facts);
    if (qt.DevicePixelRatio <= 1.0)
        return start;
    const TBuildScale build = ChooseBuildScale(ppiFor(qt), qt.DevicePixelRatio, kFittedClientSizes,
                                               facts->WorkArea.size(), facts->Frame.value_or(kFrameAllowance),
                                               UiLineHeightBeforeApplication);
    if (build.DevicePixelRatio >= qt.DevicePixelRatio)
        return start;
    // Qt draws one device pixel per screen pixel; the windows grow by their
    // own rule from the whole resolution and factor.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv(kScaleFactorVariable);
    start.ResolutionFactor *= *wholeFactor;
    return start;
}

TScale ScreenScale(double resolutionFactor, const std::optional<QRect>& workArea, const std::optional<QMargins>& frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const double ratio = screen->devicePixelRatio();
    const int ppi = qRound(screen->logicalDotsPerInchY() * (resolutionFactor > 0 ? resolutionFactor : 1.0));
    const QSize pixels =
        workArea ? workArea->size() : (QSizeF(screen->availableGeometry().size()) * ratio).toSize();
    return FittingScale(ppi, ratio, kFittedClientSizes, pixels, frame.value_or(kFrameAllowance), UiLineHeight);
}

TScale ChooseWindowScale(const TStartScale& start)
{
    return ScreenScale(start.ResolutionFactor, start.WorkArea, start.Frame);
}

}  // namespace zelvanor
