// A monotonic millisecond clock, injectable so that timed behaviour (the
// list's type-ahead, hints) is tested without sleeping.
#pragma once

#include <QtGlobal>

namespace zelvanor {

class TClock {
public:
    virtual ~TClock() = default;
    virtual qint64 NowMs() const = 0;

    // The process-wide steady clock.
    static const TClock& System();
};

// A clock the tests move by hand.
class TManualClock final : public TClock {
public:
    qint64 NowMs() const override { return now_; }
    void Advance(qint64 ms) { now_ += ms; }

private:
    qint64 now_ = 1'000'000;
};

}  // namespace zelvanor
