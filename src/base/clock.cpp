/*
 * Backs TClock::System with a QElapsedTimer started when that clock is first made, so times are
 * milliseconds since then and never go back.
 */
#include "base/clock.h"

#include <QElapsedTimer>

namespace zelvanor {
namespace {

class TSteadyClock final : public TClock {
public:
    TSteadyClock() { timer_.start(); }
    qint64 NowMs() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

}  // namespace

const TClock& TClock::System()
{
    // Made on the first call to System, which C++ makes happen once even across threads.
    static const TSteadyClock clock;
    return clock;
}

}  // namespace zelvanor
