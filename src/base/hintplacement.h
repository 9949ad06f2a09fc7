// Where a hint shows: below the pointer, as far as its image reaches, and
// moved in where it would leave the desktop. Pure geometry on Qt's value
// types.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace zelvanor {

// How far below the pointer's hot spot its image ends: about 20 pixels for
// the desktop's standard shapes.
inline constexpr int kStandardPointerDrop = 20;

// How far below the hot spot a picture cursor's image ends: the lowest row
// that shows anything, in device-independent pixels, less the hot spot's
// row (at least 1). kStandardPointerDrop for an empty picture.
int PointerDropOf(const QImage& picture, QPoint hotSpot);

// The hint window's top-left corner: at the pointer's x, `drop` pixels
// below it, moved in where the window would leave the desktop.
QPoint HintPlacement(QPoint pointer, int drop, QSize size, const QRect& desktop);

}  // namespace zelvanor
