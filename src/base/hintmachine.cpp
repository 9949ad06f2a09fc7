#include "base/hintmachine.h"

namespace zelvanor {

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

}  // namespace zelvanor
