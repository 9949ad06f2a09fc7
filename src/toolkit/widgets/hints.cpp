#include "toolkit/widgets/hints.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "base/clock.h"
#include "platform/qtinternals.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/surface.h"

namespace zelvanor {

// ---------------------------------------------------------------------------
// The state machine

void THintMachine::PointerAt(const void* element, const QString& hint, QPoint pos, qint64 nowMs)
{
    if (hint.isEmpty())
        element = nullptr;
    const bool moved = !lastPos_ || *lastPos_ != pos;
    lastPos_ = pos;
    if (!active_)
        return;

    if (!element) {
        // Off every hinted element: whatever was up goes. A hand-over
        // outlasts the way across places without a hint.
        Reset();
        return;
    }
    if (element == element_) {
        if (state_ == THintState::Waiting)
            pointer_ = pos;
        return;
    }
    // After a click or a key, only a real movement brings the hint back.
    if (!element_ && !moved)
        return;

    element_ = element;
    text_ = hint;
    pointer_ = pos;
    // Handed over to another element than the one whose hint popped up
    // last; back on that one, its hint waits again.
    if (handOver_ && element != lastShown_) {
        Show(nowMs);
        return;
    }
    state_ = THintState::Waiting;
    deadline_ = nowMs + kWaitMs;
}

void THintMachine::PointerGone()
{
    // Like any other place without a hint: the hand-over stays.
    Reset();
}

void THintMachine::Cancel()
{
    Reset();
    handOver_ = false;
    lastShown_ = nullptr;
}

void THintMachine::SetActive(bool active)
{
    active_ = active;
    if (!active)
        Cancel();
}

void THintMachine::Tick(qint64 nowMs)
{
    if (!deadline_ || nowMs < *deadline_)
        return;
    switch (state_) {
    case THintState::Waiting:
        if (active_)
            Show(nowMs);
        else
            Reset();
        break;
    case THintState::Showing:
        state_ = THintState::Spent;
        deadline_.reset();
        break;
    case THintState::Idle:
    case THintState::Spent:
        deadline_.reset();
        break;
    }
}

void THintMachine::Show(qint64 nowMs)
{
    state_ = THintState::Showing;
    anchor_ = pointer_;
    deadline_ = nowMs + kShowMs;
    handOver_ = true;
    lastShown_ = element_;
}

void THintMachine::Reset()
{
    state_ = THintState::Idle;
    element_ = nullptr;
    text_.clear();
    deadline_.reset();
}

// ---------------------------------------------------------------------------
// Placement

int PointerDrop(const QCursor& cursor)
{
    if (cursor.shape() != Qt::BitmapCursor)
        return kStandardPointerDrop;
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return kStandardPointerDrop;
    // The lowest row that shows anything, in device-independent pixels.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
                return qMax(1, qRound((y + 1) / ratio) - cursor.hotSpot().y());
            }
        }
    }
    return kStandardPointerDrop;
}

QPoint HintPlacement(QPoint pointer, int drop, QSize size, const QRect& desktop)
{
    QPoint place(pointer.x(), pointer.y() + drop);
    if (place.x() + size.width() > desktop.x() + desktop.width())
        place.setX(desktop.x() + desktop.width() - size.width());
    if (place.x() < desktop.x())
        place.setX(desktop.x());
    if (place.y() + size.height() > desktop.y() + desktop.height())
        place.setY(desktop.y() + desktop.height() - size.height());
    if (place.y() < desktop.y())
        place.setY(desktop.y());
    return place;
}

// ---------------------------------------------------------------------------
// The hint window

namespace {

// A one-pixel border, then two pixels of space around the text.
constexpr int kBorder = 1;
constexpr int kPadding = 2;

}  // namespace

// The hint never takes the pointer: the element below it decides the
// pointer's shape and gets the clicks (on X11 the window's input shape is
// empty). It asks for the flags Qt's xcb backend adds to every tooltip
// window itself, so that Qt keeps the window that has the empty input
// shape (qtinternals.h).
THintWindow::THintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | qtinternals::kToolTipFlagsXcbAdds |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      textFont_(UiFont())
{
    setObjectName(QStringLiteral("HintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont_);
}

QSize THintWindow::SizeFor(const QString& text, const QFont& font)
{
    const int inset = 2 * (kBorder + kPadding);
    return QSize(QFontMetrics(font).horizontalAdvance(text) + inset, LineMetricsOf(font).Height + inset);
}

QSize THintWindow::SizeFor(const QString& text)
{
    return SizeFor(text, UiFont());
}

void THintWindow::SetTextFont(const QFont& font)
{
    if (font == textFont_)
        return;
    textFont_ = font;
    setFont(font);
    resize(SizeFor(text_, textFont_));
    update();
}

void THintWindow::SetText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    resize(SizeFor(text, textFont_));
    update();
}

void THintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = ColourOf(QPalette::ToolTipText);
    painter.fillRect(rect(), ColourOf(QPalette::ToolTipBase));
    painter.setPen(ink);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(textFont_);
    const int inset = kBorder + kPadding;
    painter.drawText(QRect(inset, inset, width() - 2 * inset, LineMetricsOf(textFont_).Height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

// ---------------------------------------------------------------------------
// The controller

THintController& THintController::Instance()
{
    auto* controller = qApp->findChild<THintController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller)
        controller = new THintController(qApp);
    return *controller;
}

THintController::THintController(QObject* parent) : QObject(parent), clock_(&TClock::System())
{
    setObjectName(QStringLiteral("Hints"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &THintController::CheckTimer);
    machine_.SetActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { SetApplicationActive(state == Qt::ApplicationActive); });
    qApp->installEventFilter(this);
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
        if (machine_.State() != THintState::Idle || machine_.HandOver() || machine_.Element()) {
            machine_.Cancel();
            Sync();
        }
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
            surface->EnsureCaptionsMeasured();
            const TPaintedItem* item = surface->ItemAt(surface->mapFrom(top, local));
            if (item && !item->Hint.isEmpty()) {
                element = item;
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
