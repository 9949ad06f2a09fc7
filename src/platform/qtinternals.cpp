#include "platform/qtinternals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <dlfcn.h>

namespace zelvanor::qtinternals {
namespace {

constexpr char kShowWithoutActivating[] = "_q_showWithoutActivating";

}  // namespace

void SetShowWithoutActivating(QWindow& window, bool quiet)
{
    window.setProperty(kShowWithoutActivating, quiet);
}

bool ShowsWithoutActivating(const QWindow& window)
{
    return window.property(kShowWithoutActivating).toBool();
}

void SetUnfocusedSelectionColours(QPalette& palette, const QColor& background, const QColor& text)
{
    palette.setColor(QPalette::Inactive, QPalette::Highlight, background);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
}

bool DrawOneDevicePixelPerPixel()
{
    using TSetGlobalFactor = void (*)(double);
    const auto setGlobalFactor =
        reinterpret_cast<TSetGlobalFactor>(dlsym(RTLD_DEFAULT, "_ZN15QHighDpiScaling15setGlobalFactorEd"));
    const auto* globalFactor = static_cast<const double*>(dlsym(RTLD_DEFAULT, "_ZN15QHighDpiScaling8m_factorE"));
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!setGlobalFactor || !globalFactor || !primary || !QGuiApplication::allWindows().isEmpty())
        return false;
    const double was = *globalFactor;
    const double ratio = primary->devicePixelRatio();
    if (ratio == 1.0)
        return true;
    setGlobalFactor(was / ratio);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() != 1.0) {
            setGlobalFactor(was);
            return false;
        }
    }
    return true;
}

}  // namespace zelvanor::qtinternals
