// The colours things are drawn in, and the classic desktop palette.
#pragma once

#include <QColor>
#include <QPalette>

class QApplication;

namespace zelvanor {

// A colour of the application's palette as it is now. Looked up every time
// something is drawn, so a new desktop palette shows at once.
QColor ColourOf(QPalette::ColorRole role);

// The colour a text is given: a fixed colour, or one of the desktop's
// colours (a role of the application's palette), which is looked up every
// time the text is drawn.
class TInk {
public:
    // One of the desktop's colours; the window text colour by default.
    constexpr TInk(QPalette::ColorRole role = QPalette::WindowText) : role_(role) {}
    // A fixed colour.
    explicit TInk(const QColor& fixed) : fixed_(fixed) {}

    // The colour to draw with now.
    QColor Resolve() const { return fixed_.isValid() ? fixed_ : ColourOf(role_); }

    friend bool operator==(const TInk&, const TInk&) = default;

private:
    QColor fixed_;  // invalid for a desktop colour
    QPalette::ColorRole role_ = QPalette::WindowText;
};

// Installs the classic unthemed style and palette, and the classic rule
// for focus marks (hidden in a window until the keyboard is used there).
void SetClassicLook(QApplication& app);

}  // namespace zelvanor
