// The one font of the program: Tahoma with an 11-pixel character height,
// drawn crisp (no antialiasing, full hinting) as the classic desktop does.
#pragma once

#include <QFont>

namespace zelvanor {

// One line of text, whatever the font reports.
inline constexpr int kLineHeight = 13;
inline constexpr int kFontPixelSize = 11;

// Makes Tahoma available: a system "Tahoma" where there is one, otherwise
// Wine's metric-compatible Tahoma, registered with the application. Falls
// back to the platform's sans with a one-line warning on stderr. Returns
// the family to use; safe to call more than once.
QString LoadUiFontFamily();

// The UI font, at the given pixel size.
QFont UiFont(int pixelSize = kFontPixelSize);

}  // namespace zelvanor
