#include "platform/windowwatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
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

}  // namespace zelvanor
