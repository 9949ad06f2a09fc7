#include "platform/qtinternals.h"

#include <QFontMetricsF>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <dlfcn.h>

namespace zelvanor::qtinternals {
namespace {

constexpr char kShowWithoutActivating[] = "_q_showWithoutActivating";

constexpr TQtInternal kInternals[] = {
    {"the _q_showWithoutActivating window property", "src/plugins/platforms/xcb/qxcbwindow.cpp, QXcbWindow::show",
     6, 4, 2},
    {"the 4/5 baseline of fixed-height text lines", "src/gui/text/qtextdocumentlayout.cpp, getLineHeightParams", 6,
     4, 2},
    {"the stays-on-top flag xcb adds to tooltip windows",
     "src/plugins/platforms/xcb/qxcbwindow.cpp, QXcbWindow::setWindowFlags", 6, 4, 2},
    {"the icon name xcb writes (_NET_WM_ICON_NAME only)",
     "src/plugins/platforms/xcb/qxcbwindow.cpp, QXcbWindow::setWindowIconText", 6, 4, 2},
    {"accessibility factories kept once", "src/gui/accessible/qaccessible.cpp, QAccessible::installFactory", 6, 4,
     2},
    {"Qt's global scale factor set once the application exists",
     "src/gui/kernel/qhighdpiscaling.cpp, QHighDpiScaling::setGlobalFactor and m_factor", 6, 4, 2},
    {"nothing drawn on 8-bit screens", "found by trying; platform/display.h, kLeastScreenDepth", 6, 4, 2},
    {"crisp text garbled in 16-bit window images",
     "found by trying; platform/display.h, PaintsThroughDeepImage", 6, 4, 2},
    {"the warning of a missing XDG_RUNTIME_DIR",
     "src/corelib/io/qstandardpaths_unix.cpp, QStandardPaths::writableLocation", 6, 4, 2},
    {"a failed session bus look-up not tried again",
     "found by trying; platform/sessionbus.h, AvoidLaunchingSessionBus", 6, 4, 2},
    {"the file names of Qt's platform plugins (libqwayland*)",
     "src/plugins/platforms/*/CMakeLists.txt of qtbase and qtwayland, OUTPUT_NAME", 6, 4, 2},
    {"no platform opens: a fatal message through the message handler",
     "src/gui/kernel/qguiapplication.cpp, init_platform; src/corelib/global/qlogging.cpp, qt_message_output", 6,
     4, 2},
    {"the platform libraries' own writes to stderr at start",
     "found by trying; platform/display.cpp, HoldStderr", 6, 4, 2},
    {"QWidget::render inside the same window's QGraphicsEffect::draw, and its system clip",
     "src/widgets/kernel/qwidget.cpp, QWidgetPrivate::drawWidget; src/widgets/effects/qgraphicseffect.cpp", 6, 4,
     2},
    {"a text box's focus-out to its own context menu (PopupFocusReason)",
     "src/widgets/widgets/qwidgettextcontrol.cpp, QWidgetTextControlPrivate::focusEvent", 6, 4, 2},
    {"X errors passed to the native event filters first",
     "src/plugins/platforms/xcb/qxcbconnection.cpp, QXcbConnection::handleXcbEvent", 6, 4, 2},
};

}  // namespace

std::span<const TQtInternal> All()
{
    return kInternals;
}

void SetShowWithoutActivating(QWindow& window, bool quiet)
{
    window.setProperty(kShowWithoutActivating, quiet);
}

qreal FixedHeightBaseline(int lineHeight, const QFontMetricsF& metrics)
{
    // In Qt's fixed-point units of 1/64 pixel, as Qt computes it.
    const qreal fourFifths = qreal((lineHeight * 64 * 4) / 5) / 64;
    return fourFifths - qMax<qreal>(metrics.leading(), 0);
}

bool PlatformPluginInstalled(QStringView family)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const QString files = QStringLiteral("libq") + family.toString() + QLatin1Char('*');
    return !family.isEmpty() && !QDir(dir).entryList({files}, QDir::Files).isEmpty();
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
