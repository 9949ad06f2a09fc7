// The hint state machine: when a hint shows and goes, decided from the
// pointer's movements, input and the application's activation, with the
// time given by the caller. No widgets and no timer of its own.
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

#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zelvanor {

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

}  // namespace zelvanor
