#include "startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <memory>

#include "Imgview.h"
#include "main.h"
#include "toolkit/icon.h"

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
    // Qt scales by whole factors only; the rest of the screen's resolution
    // reaches the windows as their own scaling rule (ScreenScale).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication app(argc, argv);
    SetUpApplication(app);
    // The application's icon, before either window: neither has one of its
    // own, so both show this one.
    QApplication::setWindowIcon(IconFromResource(QStringLiteral(":/icons/mainicon.ico")));

    auto form1 = std::make_unique<TForm1>();
    auto form2 = std::make_unique<TForm2>();
    form1->SetViewer(form2.get());

    std::unique_ptr<TFirstPaintWatch> watch;
    if (options.OnFirstPaint)
        watch = std::make_unique<TFirstPaintWatch>(*form1, options.OnFirstPaint);

    if (options.ShowCommand == TShowCommand::Maximized)
        form1->AllowLauncherMaximize();
    ShowMainWindow(*form1, options.ShowCommand);
    const int code = QApplication::exec();
    watch.reset();
    form2.reset();
    form1.reset();
    return code;
}

}  // namespace zelvanor
