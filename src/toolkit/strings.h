// The catalogue holds its texts as UTF-8 string views; Qt wants QStrings.
#pragma once

#include <QString>
#include <string_view>

namespace zelvanor {

inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace zelvanor
