#include "app/startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "app/Imgview.h"
#include "app/commandline.h"
#include "app/findcatalogue.h"
#include "app/main.h"
#include "app/windowscale.h"
#include "platform/application.h"
#include "platform/clipboardkeeper.h"
#include "platform/deeppaint.h"
#include "platform/display.h"
#include "platform/sessionbus.h"
#include "platform/windowwatch.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/pictures/icon.h"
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

}  // namespace

int RunZelvanor(int& argc, char** argv, const TStartupOptions& options)
{
    // Started again by itself as it ended, to keep the clipboard's text.
    if (IsClipboardKeeperCall(argc, argv))
        return RunClipboardKeeper();
    // The command line is the program's alone: Qt never sees it.
    const TCommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.Action) {
    case TCommandAction::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case TCommandAction::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case TCommandAction::Find: return RunFindCommand(commandLine.FindText);
    case TCommandAction::Run: break;
    }
    for (const std::string& argument : commandLine.Ignored)
        std::fputs(IgnoredArgumentLine(argument).c_str(), stderr);

    const TDisplayEnvironment environment = TDisplayEnvironment::FromProcess();
    // The display is looked at before Qt opens it: a start that cannot work
    // ends here, with one line.
    const TPlatformChoice platform = CheckDisplays(environment, ChoosePlatform(environment));
    if (!platform.Refusal.empty()) {
        std::fprintf(stderr, "%s\n", platform.Refusal.c_str());
        return 1;
    }
    // Qt scales by whole factors only, and only where the windows it
    // enlarges fit the screen; the rest of the screen's resolution, and of
    // a scale factor asked for, reaches the windows as their own scaling
    // rule (app/windowscale.h). Decided before Qt reads the screen.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    const TStartScale startScale = PrepareScaleBeforeApplication(platform.Platforms == "xcb", environment.Display);
    const bool busHidden = HideUnreachableSessionBus(platform.Platforms == "xcb" ? environment.Display : "");
    const std::unique_ptr<QApplication> application =
        OpenApplication(platform, argc > 0 ? argv[0] : nullptr);
    QApplication& app = *application;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 0;
    if (const std::string refusal = ScreenDepthRefusal(depth); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    if (PaintsThroughDeepImage(depth))
        PaintWindowsThroughDeepImages(app);
    RestoreSessionBusAddress(busHidden);
    SetUpProgram(app);
    // Before any widget exists, so that none has to be told of a change.
    InstallQtTranslations(app, QLocale::system());

    // Both windows at one scale.
    const TScale scale = ChooseWindowScale(startScale);
    auto form1 = std::make_unique<TForm1>(scale);
    auto form2 = std::make_unique<TForm2>(scale);
    form1->SetViewer(form2.get());
    // After the viewer's watch on the main window: this one sees a minimise first.
    KeepFromMinimising(*form1);

    std::unique_ptr<TFirstPaintWatch> watch;
    if (options.OnFirstPaint)
        watch = std::make_unique<TFirstPaintWatch>(*form1, options.OnFirstPaint);

    if (commandLine.ShowCommand == TShowCommand::Maximized)
        form1->AllowLauncherMaximize();
    ShowMainWindow(*form1, commandLine.ShowCommand);
    CloseWhenDestroyedFromOutside(*form1);
    const int code = QApplication::exec();
    // What the program leaves on the clipboard outlives it.
    KeepClipboardAfterExit();
    watch.reset();
    form2.reset();
    form1.reset();
    return code;
}

TProgramParts SetUpProgram(QApplication& app)
{
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(ZELVANOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.zelvanor.ZelvanoR"));
    SetClassicLook(app);
    QApplication::setFont(UiFont());
    // Neither window has an icon of its own: both show the application's.
    QApplication::setWindowIcon(IconFromResource(QStringLiteral(":/icons/mainicon.ico")));
    InstallSurfaceAccessibility();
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
