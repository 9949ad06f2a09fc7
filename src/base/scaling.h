// Scaling a window built for 96 pixels per inch to the screen's resolution,
// once, while it is built: the window's font grows with the resolution,
// and if one line of that font is then no longer 13 pixels high, every
// place, edge and line pitch of the window grows by that line height / 13,
// and every text of the window is drawn in that font, one line of it per
// line pitch. The font grows more slowly than the places: at F pixels its
// letters are about F / 11 times as wide as at 11, while the places grow by
// its line height / 13, which is more (19/13 for 14 pixels, 22/13 for 17).
// So every text keeps fitting the place it fits at 96 ppi, and every text
// block shows the lines it shows there, each at the scaled place.
#pragma once

#include <QByteArray>
#include <QRect>
#include <functional>

namespace zelvanor {

// The resolution every place and size of the program is given for.
inline constexpr int kDesignPpi = 96;
// At it, the window's font is 11 pixels high and one line of text is 13.
inline constexpr int kFontPixelSize = 11;
inline constexpr int kLineHeight = 13;

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c);

struct TScale {
    int Ppi = kDesignPpi;
    // The window's font, in which every text of the window is drawn.
    int WindowFontPixels = kFontPixelSize;
    // Places and sizes are multiplied by Numerator / Denominator.
    int Numerator = kLineHeight;
    int Denominator = kLineHeight;

    bool IsIdentity() const { return Numerator == Denominator; }
    // The factor itself, for what is not counted in whole pixels (pictures
    // drawn larger).
    double Factor() const { return double(Numerator) / Denominator; }
    // The distance between two lines of text (13 pixels at 96 ppi): one
    // line of the window's font, which is what the factor is made of.
    int LinePitch() const { return (*this)(kLineHeight); }
    int operator()(int value) const { return MulDiv(value, Numerator, Denominator); }
    // Left and top edges and right and bottom edges are scaled; the size
    // is what lies between them.
    QRect Rect(const QRect& rect) const;
    QRect Rect(int left, int top, int width, int height) const { return Rect(QRect(left, top, width, height)); }
    QSize Size(const QSize& size) const { return {(*this)(size.width()), (*this)(size.height())}; }
    QMargins Margins(const QMargins& margins) const;

    friend bool operator==(const TScale&, const TScale&) = default;
};

// The height of one line of the UI font at a pixel size.
using TLineHeightMeasure = std::function<int(int pixelSize)>;

// The scale for a screen resolution: the window's font height (11 pixels
// at 96 ppi) times ppi / 96; one line of that font measured; only if it is
// not 13 pixels does everything else scale, by that height / 13: places,
// edges, the client size and the line pitch.
TScale ScaleFor(int ppi, const TLineHeightMeasure& lineHeightOf);

// A scale factor asked for in QT_SCALE_FACTOR, split in two: Qt draws whole
// device pixel ratios crisply, but at a fractional one it places glyphs
// hinted for one size on the advances of another and breaks one-pixel
// lines in two. So Qt is asked for the whole part only (QtFactor: the
// value to set, empty to remove the variable), and the rest reaches the
// windows through their own rule, as a resolution that much higher
// (ResolutionFactor). Values that are whole, below 1 or not numbers are
// left to Qt as they are.
struct TScaleFactorSplit {
    QByteArray QtFactor;
    double ResolutionFactor = 1.0;
    friend bool operator==(const TScaleFactorSplit&, const TScaleFactorSplit&) = default;
};
TScaleFactorSplit SplitScaleFactor(const QByteArray& value);

// The resolution an X desktop asks for (125 %, 150 %): the Xft.dpi line of
// the X resources (the text of the root window's RESOURCE_MANAGER), read as
// Qt reads it: the last "Xft.dpi:" line followed by a tab, a whole number
// or, as some desktops write it, a fraction rounded. 0 when there is none.
int XftDpiOf(const QByteArray& resources);

}  // namespace zelvanor
