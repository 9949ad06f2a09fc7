// The one font of the program: Tahoma with an 11-pixel character height,
// drawn crisp (no antialiasing, full hinting) as the classic desktop does,
// and the classic desktop's way of placing one line of it.
#pragma once

#include <QFont>
#include <QStringList>

#include "base/scaling.h"

class QPainter;
class QRect;

namespace zelvanor {

// One line of text at the design size is kLineHeight, whatever the font
// reports.

// Makes Tahoma available: a system "Tahoma" where there is one, otherwise
// Wine's metric-compatible Tahoma, registered with the application. Falls
// back to the platform's sans with a one-line warning (in the "zelvanor"
// logging category). Returns the family to use; safe to call more than
// once.
QString LoadUiFontFamily();

// The look-up behind it: a font family of that name known to the system,
// otherwise the family of the first of the font files that can be
// registered with the application, otherwise the platform's general font
// with that warning: that the font was not found, or, when font files
// were there but none could be read, which.
QString FindUiFontFamily(const QString& family, const QStringList& files);

// A table of a TrueType or OpenType font file (not a collection), read
// straight from the file by its four-letter tag ("OS/2"): empty when the
// file cannot be read, is no such font or has no such table, or the table
// runs past the file's end.
QByteArray FontFileTable(const QString& file, const char (&tag)[5]);

// The UI font, at the given pixel size.
QFont UiFont(int pixelSize = kFontPixelSize);

// One line of text as the classic desktop lays it out: its height (the
// "text height" of the font) and the distance from the line's top to the
// baseline. At the design size the height is 13 pixels; at other sizes
// both come from the font's own table of vertical extents per pixel size
// (its VDMX table), or its Windows ascent and descent when it has none.
// Qt places the baseline lower or higher than that for some fonts (Wine's
// Tahoma at 11 pixels: ascent 9 instead of 11).
struct TLineMetrics {
    int Height = kLineHeight;
    int Ascent = 11;
    friend bool operator==(const TLineMetrics&, const TLineMetrics&) = default;
};
TLineMetrics LineMetricsOf(const QFont& font);

// The line height of the UI font at a pixel size, as the program draws it
// (the measure ScaleFor scales by).
int UiLineHeight(int pixelSize);

// The same before the application object exists, when there is no font
// database yet: read from Wine's Tahoma file itself, the font the program
// draws in where no system Tahoma is installed; where that file is not
// there or has no extents, 13 / 11 of the pixel size.
int UiLineHeightBeforeApplication(int pixelSize);

// How far the font's own line reaches below its line in the window where
// Qt draws the window at a whole multiple of its pixels: Tahoma at 22
// device pixels is 27 high, its 11-pixel line doubled 26, so the lowest
// row of its descenders lies half a pixel below the line. 0 where Qt does
// not scale.
qreal LineOverhang(const QFont& font, qreal devicePixelRatio);

// Draws one line of text in a box as the classic desktop does: from the
// box's top-left corner, the baseline LineMetricsOf(font).Ascent below its
// top, clipped to the box (where Qt scales the window, to a device pixel
// more on the right and the LineOverhang below it, so that no letter
// loses its outermost device pixels). A single ampersand marks the
// next character (underlined, the ampersand not drawn) and two draw one
// when mnemonic is true. Uses the painter's font and pen.
void DrawTextLine(QPainter& painter, const QRect& box, const QString& text, bool mnemonic = true);

}  // namespace zelvanor
