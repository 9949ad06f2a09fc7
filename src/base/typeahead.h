// The list's type-ahead search, as a rule on typed characters and the time
// between them.
#pragma once

#include <QString>
#include <QStringList>

namespace zelvanor {

class TClock;

// The list's type-ahead search: a typed prefix that is emptied when half a
// second or more passes between two character keys.
class TTypeAhead {
public:
    static constexpr qint64 kResetMs = 500;

    explicit TTypeAhead(const TClock& clock);

    // Takes one character key and returns the prefix to look for.
    // Backspace removes the last character; every other character is
    // appended.
    QString Type(QChar character);

private:
    const TClock* clock_;
    QString prefix_;
    qint64 last_ = 0;
    bool typed_ = false;
};

// The first entry, from the top, whose text begins with the prefix without
// regard to letter case; 0 for an empty prefix; -1 when none does.
int FindEntry(const QStringList& entries, const QString& prefix);

}  // namespace zelvanor
