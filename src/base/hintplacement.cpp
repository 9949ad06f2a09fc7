/*
 * Works out where a hint window goes. First it measures how far a cursor picture reaches below its
 * hot spot. Then it places a rectangle of the hint's size that far under the pointer and pulls it
 * onto the desktop with ClampInto.
 */
#include "base/hintplacement.h"

#include "base/geometry.h"

namespace zelvanor {

int PointerDropOf(const QImage& picture, QPoint hotSpot)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return kStandardPointerDrop;
    // The lowest row that shows anything, in device-independent pixels.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
                // Rows are converted to device-independent pixels before the hot spot is
                // subtracted. For example, at ratio 2 the lowest visible row 39 with hot spot y 3
                // gives round(40 / 2) - 3 = 17.
                return qMax(1, qRound((y + 1) / ratio) - hotSpot.y());
            }
        }
    }
    return kStandardPointerDrop;
}

QPoint HintPlacement(QPoint pointer, int drop, QSize size, const QRect& desktop)
{
    return ClampInto(QRect(QPoint(pointer.x(), pointer.y() + drop), size), desktop).topLeft();
}

}  // namespace zelvanor
