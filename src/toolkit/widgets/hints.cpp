#include "toolkit/widgets/hints.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "base/clock.h"
#include "platform/qtinternals.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/surface.h"

namespace zelvanor {

int PointerDrop(const QCursor& cursor)
{
    if (cursor.shape() != Qt::BitmapCursor)
        return kStandardPointerDrop;
    return PointerDropOf(cursor.pixmap().toImage(), cursor.hotSpot());
}

THintController::THintController(QApplication& app) : QObject(&app), clock_(&TClock::System())
{
    setObjectName(QStringLiteral("Hints"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &THintController::CheckTimer);
    machine_.SetActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { SetApplicationActive(state == Qt::ApplicationActive); });
    app.installEventFilter(this);
}

THintController::~THintController()
{
    // As a child of the application object it goes while the application
    // is being destroyed, when there is nothing left to filter.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    delete window_.data();
}

void THintController::SetClock(const TClock& clock)
{
    clock_ = &clock;
    machine_.Cancel();
    Sync();
}

void THintController::CheckTimer()
{
    machine_.Tick(clock_->NowMs());
    Sync();
}

void THintController::SetApplicationActive(bool active)
{
    machine_.SetActive(active);
    Sync();
}

bool THintController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // The toolkit's own tooltips never show.
        return true;
    case QEvent::MouseMove:
        // Every movement reaches the window first, whichever widget (if
        // any) then takes it.
        if (watched->isWindowType()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            PointerMoved(static_cast<QWindow*>(watched), mouse->position(), mouse->globalPosition());
        }
        break;
    case QEvent::Leave:
        if (watched->isWindowType() && PointerLeft(static_cast<QWindow*>(watched))) {
            machine_.PointerGone();
            Sync();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        machine_.Cancel();
        Sync();
        break;
    default:
        break;
    }
    return false;
}

void THintController::PointerMoved(QWindow* window, QPointF localPos, QPointF globalPos)
{
    // Over the hint, the pointer is over the window below it.
    if (IsHintWindow(window)) {
        window = lastWindow_;
        if (window)
            localPos = window->mapFromGlobal(globalPos);
    } else {
        lastWindow_ = window;
    }
    const TPaintedItem* element = nullptr;
    if (QWidget* top = TopLevelOf(window)) {
        const QPoint local = localPos.toPoint();
        // Widgets that take no mouse input (those of a page that refuses
        // input) are looked through, so they show no hint.
        QWidget* under = top->childAt(local);
        if (!under && !top->testAttribute(Qt::WA_TransparentForMouseEvents))
            under = top;
        if (auto* surface = qobject_cast<TSurface*>(under)) {
            element = surface->HintedItemAt(surface->mapFrom(top, local));
            if (element) {
                owner_ = top;
                drop_ = PointerDrop(surface->cursor());
                font_ = surface->CaptionFont();
            }
        }
    }
    const QString hint = element ? element->Hint : QString();
    machine_.PointerAt(element, hint, globalPos.toPoint(), clock_->NowMs());
    Sync();
}

QWidget* THintController::TopLevelOf(const QWindow* window)
{
    if (!window)
        return nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->windowHandle() == window)
            return candidate;
    return nullptr;
}

bool THintController::IsHintWindow(const QWindow* window) const
{
    return window_ && window == window_->windowHandle();
}

bool THintController::PointerLeft(QWindow* window) const
{
    // A hint moved in at the desktop's edge may cover the pointer. Where
    // the window system still gives it the pointer, the pointer passes
    // from the window below into the hint and back without leaving.
    const QPoint pointer = QCursor::pos();
    if (IsHintWindow(window))
        return !(lastWindow_ && lastWindow_->geometry().contains(pointer));
    return !(shown_ && window_ && window_->geometry().contains(pointer) && window->geometry().contains(pointer));
}

void THintController::Sync()
{
    if (const std::optional<qint64> deadline = machine_.Deadline()) {
        if (!timer_.isActive() || deadline != armed_) {
            armed_ = deadline;
            timer_.start(int(qBound<qint64>(0, *deadline - clock_->NowMs(), THintMachine::kShowMs)));
        }
    } else {
        armed_.reset();
        timer_.stop();
    }

    if (!machine_.Visible()) {
        if (shown_ && window_)
            window_->hide();
        shown_ = false;
        return;
    }
    if (shown_ && window_ && machine_.Text() == shownText_ && machine_.Anchor() == shownAnchor_)
        return;
    // The hint belongs to its element's window; a hint for another window
    // gets a window of its own.
    if (window_ && window_->parentWidget() != owner_) {
        delete window_.data();
        shown_ = false;
    }
    if (!window_)
        window_ = new THintWindow(owner_);
    shownText_ = machine_.Text();
    shownAnchor_ = machine_.Anchor();
    window_->SetTextFont(font_);
    window_->SetText(shownText_);
    QScreen* screen = QGuiApplication::screenAt(shownAnchor_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(shownAnchor_, window_->size());
    window_->move(HintPlacement(shownAnchor_, drop_, window_->size(), desktop));
    window_->show();
    shown_ = true;
}

}  // namespace zelvanor
