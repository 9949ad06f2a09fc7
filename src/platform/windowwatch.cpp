#include "platform/windowwatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <QtGui/qtguiglobal.h>

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
#define ZELVANOR_X11 1
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace zelvanor {

#if defined(ZELVANOR_X11)
namespace {

// Lives as long as the application: the errors caused by requests on the
// vanished window may come in until the very end. (A native event filter
// takes itself off the list when it is destroyed.)
class TDestroyWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TDestroyWatch(QWidget& window) : QObject(QCoreApplication::instance()), window_(&window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == 0) {
            // An error: those about the vanished window are expected, and
            // taken here so that Qt does not warn of them (it shows the
            // filters its errors first: qtinternals.h).
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            return vanished_ != XCB_WINDOW_NONE && error->resource_id == vanished_;
        }
        if (kind != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Only the window the widget still has: Qt destroys native windows
        // of its own when it makes new ones or when the widget goes.
        if (!window_ || vanished_ != XCB_WINDOW_NONE || destroyed->window != xcb_window_t(window_->internalWinId()))
            return false;
        vanished_ = destroyed->window;
        QMetaObject::invokeMethod(
            this, [window = window_] {
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window_;
    xcb_window_t vanished_ = XCB_WINDOW_NONE;
};

}  // namespace

void CloseWhenDestroyedFromOutside(QWidget& window)
{
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>() || !window.isWindow())
        return;
    new TDestroyWatch(window);
}

#else

void CloseWhenDestroyedFromOutside(QWidget&) {}

#endif

namespace {

// How long a window asked to become active may take before it is taken as
// refused.
constexpr int kActivationGrantMs = 300;

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Maps a shown window afresh, not minimised: a Wayland compositor shows a
// window it maps in front and active.
void MapAfresh(QWidget& window)
{
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.hide();
    window.show();
    window.activateWindow();
}

// Takes a window's minimise as it comes and undoes it once the change has
// settled. A minimise asked of the native window alone (Qt's own title bar
// on Wayland) is seen on it; one of the widget is taken before any handler
// of the widget sees it (this filter is installed after the others).
class TMinimiseUndo final : public QObject {
public:
    explicit TMinimiseUndo(QWidget& window) : QObject(&window), window_(window)
    {
        window_.installEventFilter(this);
        window_.winId();
        WatchNativeWindow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::WinIdChange)
            WatchNativeWindow();
        if (event->type() != QEvent::WindowStateChange || !(window_.windowState() & Qt::WindowMinimized))
            return false;
        UndoSoon();
        return true;
    }

private:
    void WatchNativeWindow()
    {
        QWindow* handle = window_.windowHandle();
        if (handle == watched_)
            return;
        disconnect(connection_);
        watched_ = handle;
        if (handle)
            connection_ = connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state == Qt::WindowMinimized)
                    UndoSoon();
            });
    }

    void UndoSoon()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] {
                pending_ = false;
                if (window_.isVisible())
                    MapAfresh(window_);
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    QPointer<QWindow> watched_;
    QMetaObject::Connection connection_;
    bool pending_ = false;
};

}  // namespace

bool MinimisedWindowsComeBack(const QString& platformName, const QString& currentDesktop)
{
    return !platformName.startsWith(QLatin1String("wayland")) || !currentDesktop.isEmpty();
}

bool MinimisedWindowsComeBack()
{
    return MinimisedWindowsComeBack(QGuiApplication::platformName(), qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

void KeepFromMinimising(QWidget& window)
{
    if (MinimisedWindowsComeBack() || !window.isWindow())
        return;
    window.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    new TMinimiseUndo(window);
}

void BringToFront(QWidget& window)
{
    window.raise();
    window.activateWindow();
    if (!OnWayland())
        return;
    QTimer::singleShot(kActivationGrantMs, &window, [target = QPointer<QWidget>(&window)] {
        if (target && target->isVisible() && !(target->windowState() & Qt::WindowMinimized) &&
            !target->isActiveWindow())
            MapAfresh(*target);
    });
}

}  // namespace zelvanor
