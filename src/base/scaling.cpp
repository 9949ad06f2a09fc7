/*
 * Turns a screen resolution into a whole-number scale for a window designed at 96 ppi, and applies
 * it to single values, sizes, rectangles and margins through one rounding division, MulDiv.
 * ScaleFor sets the font size first and lets that font's measured line height decide the factor.
 * The other two functions turn a scale-factor string and X resource text into the resolution
 * inputs.
 */
#include "base/scaling.h"

#include <QList>
#include <cmath>
#include <cstdlib>

namespace zelvanor {

int MulDiv(int a, int b, int c)
{
    // A zero divisor gives -1 instead of dividing.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits so int inputs cannot overflow. Half the divisor is added to
    // the magnitude to round: MulDiv(11, 120, 96) is 1368 / 96 = 14, and MulDiv(-3, 1, 2) is -2.
    const long long product = (long long)a * b;
    const long long half = std::llabs((long long)c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs((long long)c);
    return int(negative ? -magnitude : magnitude);
}

QRect TScale::Rect(const QRect& rect) const
{
    const int left = (*this)(rect.left());
    const int top = (*this)(rect.top());
    // Far edges are scaled as positions, not the width. At 19/13, left 1 and width 1 become 1 to
    // 3, width 2, so neighbouring rectangles still meet.
    const int right = (*this)(rect.left() + rect.width());
    const int bottom = (*this)(rect.top() + rect.height());
    return QRect(left, top, right - left, bottom - top);
}

QMargins TScale::Margins(const QMargins& margins) const
{
    return {(*this)(margins.left()), (*this)(margins.top()), (*this)(margins.right()), (*this)(margins.bottom())};
}

TScale ScaleFor(int ppi, const TLineHeightMeasure& lineHeightOf)
{
    TScale scale;
    // A non-positive or design resolution returns the identity scale unchanged.
    if (ppi <= 0 || ppi == kDesignPpi)
        return scale;
    scale.Ppi = ppi;
    scale.WindowFontPixels = MulDiv(kFontPixelSize, ppi, kDesignPpi);
    const int lineHeight = lineHeightOf(scale.WindowFontPixels);
    // A failed measurement or an unchanged 13-pixel line keeps the factor at 1 while the font
    // still grows.
    if (lineHeight <= 0 || lineHeight == kLineHeight)
        return scale;
    scale.Numerator = lineHeight;
    return scale;
}

TScaleFactorSplit SplitScaleFactor(const QByteArray& value)
{
    bool number = false;
    const double factor = value.trimmed().toDouble(&number);
    if (!number || !std::isfinite(factor) || factor <= 1.0 || factor == std::floor(factor))
        return {value, 1.0};
    const double whole = std::floor(factor);
    // 1.5 yields an empty Qt value and 1.5; 2.5 yields "2" and 1.25.
    return {whole > 1.0 ? QByteArray::number(int(whole)) : QByteArray(), factor / whole};
}

int XftDpiOf(const QByteArray& resources)
{
    static constexpr char kKey[] = "Xft.dpi:\t";
    int dpi = 0;
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith(kKey))
            continue;
        // Skips the key together with its tab.
        const QByteArray value = line.mid(qsizetype(sizeof kKey) - 1);
        bool whole = false;
        const int number = value.toInt(&whole);
        bool fraction = false;
        // A whole number is taken as is; otherwise a fraction is rounded, and anything outside 1
        // to 99999 gives 0.
        const double rounded = whole ? number : std::round(value.toDouble(&fraction));
        // The last line read counts, even one that says nothing usable.
        if (whole || fraction)
            dpi = rounded > 0 && rounded < 100000 ? int(rounded) : 0;
    }
    return dpi;
}

}  // namespace zelvanor
