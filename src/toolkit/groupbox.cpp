/*
 * Draws a group box: the surface background, an etched frame of two offset one-pixel outlines, and
 * the caption over the frame's top edge. Name and geometry are taken from the element once, at
 * construction; caption and font colour are read from it on every paint.
 */
#include "toolkit/groupbox.h"

#include <QPainter>

#include "toolkit/colours.h"
#include "toolkit/font.h"

namespace zelvanor {

TGroupBox::TGroupBox(const TPageElement& element, QWidget* parent)
    : TSurface(parent), element_(element)
{
    setObjectName(QString::fromLatin1(element.Name.data(), qsizetype(element.Name.size())));
    setGeometry(element.Left, element.Top, element.Width, element.Height);
}

void TGroupBox::PaintBackground(QPainter& painter)
{
    TSurface::PaintBackground(painter);

    // Two one-pixel outlines make the etched frame; its top edge lies
    // H div 2 - 1 pixels below the box's top, H being one line.
    const int top = kLineHeight / 2 - 1;
    const int w = width(), h = height();
    painter.setPen(ColourOf(TColour::clBtnHighlight));
    painter.drawRect(QRect(1, top + 1, w - 1, h - top - 1).adjusted(0, 0, -1, -1));
    painter.setPen(ColourOf(TColour::clBtnShadow));
    painter.drawRect(QRect(0, top, w - 1, h - top - 1).adjusted(0, 0, -1, -1));

    const QString caption = QString::fromUtf8(element_.Caption.data(), qsizetype(element_.Caption.size()));
    const QFont font = UiFont();
    const QRect box = CaptionRect(8, 0, caption, font);
    // Filling the caption's box with the face colour hides the frame lines under the text.
    painter.fillRect(box, ColourOf(TColour::clBtnFace));
    painter.setFont(font);
    painter.setPen(ColourOf(element_.FontColor));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
}

}  // namespace zelvanor
