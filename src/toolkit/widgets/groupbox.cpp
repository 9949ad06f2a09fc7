#include "toolkit/widgets/groupbox.h"

#include <QPainter>

#include "toolkit/look/font.h"

namespace zelvanor {

TGroupBox::TGroupBox(const QString& caption, TInk captionColour, QWidget* parent)
    : TSurface(parent), caption_(caption), captionColour_(captionColour)
{
    setAccessibleName(VisibleText(caption_));
}

QRect TGroupBox::CaptionBox() const
{
    return CaptionRect(8, 0, caption_, font());
}

void TGroupBox::PaintBackground(QPainter& painter)
{
    TSurface::PaintBackground(painter);

    // Two one-pixel outlines make the etched frame; its top edge lies
    // H div 2 - 1 pixels below the box's top, H being one line. The lit one
    // is drawn first, one pixel right and down, then the shaded one.
    const QFont font = this->font();
    const int top = LineMetricsOf(font).Height / 2 - 1;
    const int w = width(), h = height();
    painter.setPen(ColourOf(QPalette::Light));
    painter.drawRect(QRect(1, top + 1, w - 2, h - top - 2));
    painter.setPen(ColourOf(QPalette::Dark));
    painter.drawRect(QRect(0, top, w - 2, h - top - 2));

    // The caption, on the box's own colour, interrupts the top lines.
    const QRect box = CaptionBox();
    painter.fillRect(box, ColourOf(QPalette::Button));
    painter.setFont(font);
    painter.setPen(captionColour_.Resolve());
    DrawTextLine(painter, box, caption_);
}

}  // namespace zelvanor
