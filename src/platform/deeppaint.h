// Windows that paint through a 32-bit image, for screens whose own image
// format Qt draws the program's text into wrongly (see
// PaintsThroughDeepImage in platform/display.h).
#pragma once

class QApplication;

namespace zelvanor {

// From now on every top-level window of the application, before it is
// first shown, paints itself and its children into a 32-bit image, which
// is then copied into the window's own image. Only what is being
// repainted is drawn. What the windows show is the same as on a 24-bit
// screen, in the colours the screen can show.
void PaintWindowsThroughDeepImages(QApplication& app);

}  // namespace zelvanor
