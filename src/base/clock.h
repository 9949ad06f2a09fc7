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

}  // namespace zelvanor
