// Named colours resolved to what is drawn, and the classic desktop palette.
#pragma once

#include <QColor>

#include "catalogue/colours.h"

class QApplication;

namespace zelvanor {

// The colour to draw now. System colours are looked up in the
// application's palette every time, so a palette change shows at once.
QColor ColourOf(TColour colour);

// Installs the classic unthemed style and palette.
void SetClassicLook(QApplication& app);

}  // namespace zelvanor
