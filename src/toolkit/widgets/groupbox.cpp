#include "toolkit/widgets/groupbox.h"

#include <QPainter>

#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/strings.h"

namespace zelvanor {

TGroupBox::TGroupBox(const TPageElement& element, QWidget* parent, const TScale& scale)
    : TSurface(parent), element_(element)
{
    setObjectName(ToQString(element.Name));
    setAccessibleName(VisibleText(ToQString(element.Caption)));
    SetScale(scale);
    setGeometry(scale.Rect(element.Left, element.Top, element.Width, element.Height));
    setFont(UiFont(scale.ElementFontPixels));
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
    painter.setPen(ColourOf(TColour::clBtnHighlight));
    painter.drawRect(QRect(1, top + 1, w - 2, h - top - 2));
    painter.setPen(ColourOf(TColour::clBtnShadow));
    painter.drawRect(QRect(0, top, w - 2, h - top - 2));

    // The caption, on the box's own colour, interrupts the top lines.
    const QString caption = ToQString(element_.Caption);
    const QRect box = CaptionRect(8, 0, caption, font);
    painter.fillRect(box, ColourOf(TColour::clBtnFace));
    painter.setFont(font);
    painter.setPen(ColourOf(element_.FontColor));
    DrawTextLine(painter, box, caption);
}

}  // namespace zelvanor
