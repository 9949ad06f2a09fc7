#include "startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "Imgview.h"
#include "commandline.h"
#include "main.h"
#include "toolkit/look/scaling.h"
#include "toolkit/pictures/icon.h"
#include "toolkit/platform/application.h"
#include "toolkit/platform/deeppaint.h"
#include "toolkit/platform/display.h"
#include "toolkit/platform/placement.h"
#include "toolkit/platform/qtinternals.h"
#include "toolkit/platform/sessionbus.h"
#include "toolkit/platform/windowwatch.h"
#include "toolkit/widgets/hints.h"

namespace zelvanor {
namespace {

// Reports the main window's first paint once, after it has been drawn.
class TFirstPaintWatch final : public QObject {
public:
    TFirstPaintWatch(QWidget& window, std::function<void(QWidget&)> callback)
        : window_(window), callback_(std::move(callback))
    {
        window_.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && callback_) {
            window_.removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { callback_(window_); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void(QWidget&)> callback_;
};

// Leaves Qt the whole part of a fractional QT_SCALE_FACTOR and returns
// the rest, for the windows' own scaling rule (SplitScaleFactor).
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

}  // namespace

int RunZelvanor(int& argc, char** argv, const TStartupOptions& options)
{
    // The command line is the program's alone: Qt never sees it.
    const TCommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.Action) {
    case TCommandAction::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case TCommandAction::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case TCommandAction::Run: break;
    }
    for (const std::string& argument : commandLine.Ignored)
        std::fputs(IgnoredArgumentLine(argument).c_str(), stderr);

    const TDisplayEnvironment environment = TDisplayEnvironment::FromProcess();
    const TPlatformChoice platform = ChoosePlatform(environment);
    if (!platform.Refusal.empty()) {
        std::fprintf(stderr, "%s\n", platform.Refusal.c_str());
        return 1;
    }
    // Qt scales by whole factors only; the rest of the screen's resolution,
    // and of a scale factor asked for, reaches the windows as their own
    // scaling rule (ScreenScale).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    const double resolutionFactor = KeepWholeScaleFactorForQt();
    const std::unique_ptr<QApplication> application =
        OpenApplication(environment, platform, argc > 0 ? argv[0] : nullptr);
    QApplication& app = *application;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 0;
    if (const std::string refusal = ScreenDepthRefusal(depth); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    if (PaintsThroughDeepImage(depth))
        PaintWindowsThroughDeepImages(app);
    AvoidLaunchingSessionBus();
    SetUpProgram(app);
    // Before any widget exists, so that none has to be told of a change.
    InstallQtTranslations(app, QLocale::system());

    // Both windows at one scale. Where the window Qt would double does not
    // fit the screen, Qt's device pixel ratio is given up and the window is
    // built at the screen's own pixels by the program's rule.
    TScale scale = ScreenScale(resolutionFactor);
    if (const TBuildScale build = ScreenBuildScale(resolutionFactor);
        screen && build.DevicePixelRatio < screen->devicePixelRatio() && qtinternals::DrawOneDevicePixelPerPixel())
        scale = build.Scale;
    auto form1 = std::make_unique<TForm1>(scale);
    auto form2 = std::make_unique<TForm2>(scale);
    form1->SetViewer(form2.get());

    std::unique_ptr<TFirstPaintWatch> watch;
    if (options.OnFirstPaint)
        watch = std::make_unique<TFirstPaintWatch>(*form1, options.OnFirstPaint);

    if (commandLine.ShowCommand == TShowCommand::Maximized)
        form1->AllowLauncherMaximize();
    ShowMainWindow(*form1, commandLine.ShowCommand);
    CloseWhenDestroyedFromOutside(*form1);
    const int code = QApplication::exec();
    watch.reset();
    form2.reset();
    form1.reset();
    return code;
}

TProgramParts SetUpProgram(QApplication& app)
{
    SetUpApplication(app);
    // The application's icon, before either window: neither has one of its
    // own, so both show this one.
    QApplication::setWindowIcon(IconFromResource(QStringLiteral(":/icons/mainicon.ico")));
    return {new THintController(app)};
}

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return nullptr;
    auto translator = std::make_unique<QTranslator>(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

}  // namespace zelvanor
