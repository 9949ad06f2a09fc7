#include "app/windowscale.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/main.h"
#include "base/placement.h"
#include "platform/qtinternals.h"
#include "toolkit/look/font.h"

namespace zelvanor {
namespace {

int ScreenPpi(const QScreen& screen, double resolutionFactor)
{
    return qRound(screen.logicalDotsPerInchY() * (resolutionFactor > 0 ? resolutionFactor : 1.0));
}

}  // namespace

double KeepWholeScaleFactorForQt()
{
    static constexpr char kVariable[] = "QT_SCALE_FACTOR";
    if (!qEnvironmentVariableIsSet(kVariable))
        return 1.0;
    const TScaleFactorSplit split = SplitScaleFactor(qgetenv(kVariable));
    if (split.ResolutionFactor == 1.0)
        return 1.0;
    if (split.QtFactor.isEmpty())
        qunsetenv(kVariable);
    else
        qputenv(kVariable, split.QtFactor);
    return split.ResolutionFactor;
}

TScale ScreenScale(double resolutionFactor)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const double ratio = screen->devicePixelRatio();
    return FittingScale(ScreenPpi(*screen, resolutionFactor), ratio, TForm1::kClientSize,
                        screen->availableGeometry().size(), FrameAllowance(ratio), UiLineHeight);
}

TScale ChooseWindowScale(double resolutionFactor)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const TBuildScale build = ChooseBuildScale(ScreenPpi(*screen, resolutionFactor), screen->devicePixelRatio(),
                                               TForm1::kClientSize, screen->availableGeometry().size(),
                                               UiLineHeight);
    if (build.DevicePixelRatio < screen->devicePixelRatio() && qtinternals::DrawOneDevicePixelPerPixel())
        return build.Scale;
    return ScreenScale(resolutionFactor);
}

}  // namespace zelvanor
