// Hints: a short text that pops up below the mouse pointer when it rests on
// an element with a hint. A pure state machine decides when a hint shows
// and goes; a thin controller feeds it the application's events, runs its
// one timer and shows the hint window.
//
// The rules:
// - On reaching a hinted element a 500 ms wait starts (afresh on each new
//   hinted element). When it ends, with the application active, the hint
//   shows, for at most 2500 ms.
// - It goes earlier when the pointer leaves the element, or on a mouse
//   button, the wheel, a key, or the application losing the activation.
// - It is not shown again while the pointer stays on the element; after a
//   click or a key it comes back with the next movement over the element,
//   again after the wait.
// - Once a hint has popped up, moving onto another hinted element shows
//   its hint at once, also after the first went by time-out and however
//   far the pointer travels over places without a hint (or outside the
//   windows) on the way, until a click, key, wheel or deactivation ends
//   that. Back on the element whose hint popped up last, it waits again.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

class QCursor;
class QPointF;

namespace zelvanor {

class TClock;

// What the machine is doing.
enum class THintState {
    Idle,     // no hinted element under the pointer, or cancelled
    Waiting,  // over a hinted element, waiting to show its hint
    Showing,  // the hint is up
    Spent,    // the hint has gone by time-out; the pointer is still on its element
};

class THintMachine {
public:
    static constexpr qint64 kWaitMs = 500;
    static constexpr qint64 kShowMs = 2500;

    // The pointer is at a global position, over the element `element`
    // whose hint is `hint`. An element without a hint (or none at all:
    // nullptr) counts as no element.
    void PointerAt(const void* element, const QString& hint, QPoint pos, qint64 nowMs);
    // The pointer has left every window of the application: as over a
    // place without a hint.
    void PointerGone();
    // A mouse button, the wheel or a key was used.
    void Cancel();
    // The application gained or lost the activation; losing it cancels.
    void SetActive(bool active);
    // The timer's tick: ends a wait or a showing whose time is up.
    void Tick(qint64 nowMs);

    THintState State() const { return state_; }
    bool Visible() const { return state_ == THintState::Showing; }
    // The hint shown, and the pointer's position when it popped up.
    const QString& Text() const { return text_; }
    QPoint Anchor() const { return anchor_; }
    // The element the pointer is on (waiting, showing or spent), or none.
    const void* Element() const { return element_; }
    // When the next tick is due, if one is.
    std::optional<qint64> Deadline() const { return deadline_; }
    // Whether a hint shows at once on the next hinted element.
    bool HandOver() const { return handOver_; }
    bool Active() const { return active_; }

private:
    void Show(qint64 nowMs);
    void Reset();

    THintState state_ = THintState::Idle;
    const void* element_ = nullptr;
    QString text_;
    QPoint pointer_;
    QPoint anchor_;
    std::optional<QPoint> lastPos_;
    std::optional<qint64> deadline_;
    bool handOver_ = false;
    // The element whose hint popped up last, while the hand-over holds.
    const void* lastShown_ = nullptr;
    bool active_ = true;
};

// How far below the pointer's hot spot its image ends: measured from a
// picture cursor, about 20 pixels for the desktop's standard shapes.
int PointerDrop(const QCursor& cursor);
inline constexpr int kStandardPointerDrop = 20;

// The hint window's top-left corner: at the pointer's x, `drop` pixels
// below it, moved in where the window would leave the desktop.
QPoint HintPlacement(QPoint pointer, int drop, QSize size, const QRect& desktop);

// The hint window: a small bordered window, the text on one line in the
// tooltip colours. It never takes input or the activation. It belongs to
// the window whose element it describes (a window of its own all the same)
// and goes with it.
class THintWindow : public QWidget {
    Q_OBJECT

public:
    explicit THintWindow(QWidget* owner = nullptr);

    // The font of the text, and so the height of its one line: the UI font
    // until set. A hint is drawn in the font of the captions it describes.
    void SetTextFont(const QFont& font);
    const QFont& TextFont() const { return textFont_; }

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The window's size for a text in a font.
    static QSize SizeFor(const QString& text, const QFont& font);
    static QSize SizeFor(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont_;
    QString text_;
};

// Feeds the machine from the whole application: pointer movement over the
// painted captions of page surfaces, leaving the windows, buttons, the
// wheel, keys and the application's activation. Qt's own tooltips are
// swallowed. There is one per application.
class THintController : public QObject {
    Q_OBJECT

public:
    // The application's hint controller, made when first asked for, as a
    // child of the application object.
    static THintController& Instance();
    ~THintController() override;

    void SetClock(const TClock& clock);
    const THintMachine& Machine() const { return machine_; }
    // The hint window, once a hint has been shown (until its window goes).
    THintWindow* Window() const { return window_.data(); }
    const QTimer& Timer() const { return timer_; }

    // Runs the timer's tick now (the timer calls it when it fires; tests
    // call it after moving their clock).
    void CheckTimer();
    // The application gained or lost the activation.
    void SetApplicationActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit THintController(QObject* parent);

    void PointerMoved(QWindow* window, QPointF localPos, QPointF globalPos);
    static QWidget* TopLevelOf(const QWindow* window);
    bool IsHintWindow(const QWindow* window) const;
    // Whether a Leave of a window means the pointer has gone.
    bool PointerLeft(QWindow* window) const;
    void Sync();

    const TClock* clock_;
    THintMachine machine_;
    QTimer timer_;
    std::optional<qint64> armed_;
    QPointer<THintWindow> window_;
    // Where the hint shown last belongs: the hinted element's window, the
    // pointer's drop and the font of the element's captions.
    QPointer<QWidget> owner_;
    int drop_ = kStandardPointerDrop;
    QFont font_;
    // The window the pointer was last seen over, the hint's aside.
    QPointer<QWindow> lastWindow_;
    // What the window shows now, to touch it only on a change.
    bool shown_ = false;
    QString shownText_;
    QPoint shownAnchor_;
};

}  // namespace zelvanor
