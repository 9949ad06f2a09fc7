// The one rule for bringing a rectangle into an area (a window into a work
// area or onto a monitor, a hint onto the desktop). Pure geometry on Qt's
// value types, so it can be checked without a screen.
#pragma once

#include <QRect>

namespace zelvanor {

// Which edges of the area a rectangle is brought inside of.
enum class TClampEdges {
    // Every edge: a rectangle past the right or bottom edge is moved left
    // or up, one past the left or top edge right or down.
    All,
    // The right and bottom edges only: a rectangle lying partly left of or
    // above the area keeps that place (a window keeps its offset from its
    // monitor's corner, even a negative one).
    RightAndBottom,
};

// A rectangle brought into an area: moved left and up just as far as its
// right and bottom edges need to lie in the area, but never past the
// area's left or top edge, so that one larger than the area ends at that
// edge (a window's title bar stays on screen). With TClampEdges::All a
// rectangle lying left of or above the area is then moved right or down
// onto that edge. The size never changes.
QRect ClampInto(const QRect& rect, const QRect& area, TClampEdges edges = TClampEdges::All);

}  // namespace zelvanor
