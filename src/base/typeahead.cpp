/*
 * Builds a type-ahead prefix from timed keystrokes and finds the first list entry matching it.
 */
#include "base/typeahead.h"

#include "base/clock.h"

namespace zelvanor {

TTypeAhead::TTypeAhead(const TClock& clock) : clock_(&clock) {}

QString TTypeAhead::Type(QChar character)
{
    const qint64 now = clock_->NowMs();
    // The first key never resets. A gap of 500 ms or more empties the prefix before this key is
    // applied, so a late backspace leaves it empty.
    if (typed_ && now - last_ >= kResetMs)
        prefix_.clear();
    typed_ = true;
    last_ = now;
    if (character == u'\b')
        prefix_.chop(1);
    else
        prefix_ += character;
    return prefix_;
}

int FindEntry(const QStringList& entries, const QString& prefix)
{
    // An empty prefix selects the first entry, or -1 for an empty list.
    if (prefix.isEmpty())
        return entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

}  // namespace zelvanor
