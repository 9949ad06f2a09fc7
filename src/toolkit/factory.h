// Builds a page, with all its elements, from its catalogue record.
#pragma once

#include <functional>

#include "catalogue/catalogue.h"
#include "toolkit/widgets/surface.h"

namespace zelvanor {

// A catalogue page on screen. A page whose record says it takes no input
// refuses every mouse and keyboard event, yet is drawn exactly like the
// others.
class TPage : public TSurface {
    Q_OBJECT

public:
    TPage(const TCataloguePage& record, QWidget* parent);

    const TCataloguePage& Record() const { return record_; }
    bool TakesInput() const { return record_.Enabled; }

private:
    const TCataloguePage& record_;
};

// Called with an element that names a handler, when it is clicked.
using TClickDispatcher = std::function<void(const TPageElement&)>;

// Whether a widget is one of the page elements that can take the keyboard
// focus (a text block, the button, a group box), as the button's arrow keys
// and page activation see it. A group box takes it although no key or click
// gives it one.
bool TakesElementFocus(const QWidget* widget);

// Builds the page and every element on it in creation order.
// Places, sizes and fonts are scaled by the window's scale. The text blocks
// of a page that takes input are TTextBlocks; those of a page that takes
// none are TTextViews, which are only drawn, and drawn alike.
TPage* BuildPage(const TCataloguePage& record, const TClickDispatcher& dispatch, QWidget* parent,
                 const TScale& scale = {});

}  // namespace zelvanor
