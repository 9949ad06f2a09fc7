// A page of a page control: a surface with its elements. A page that takes
// no input refuses every mouse and keyboard event, yet is drawn exactly
// like one that takes it.
#pragma once

#include <functional>

#include "toolkit/widgets/surface.h"

namespace zelvanor {

class TPage : public TSurface {
    Q_OBJECT

public:
    explicit TPage(QWidget* parent = nullptr);

    bool TakesInput() const { return takesInput_; }

    // A page may get its elements only when it is first needed: the given
    // builder runs once, at the first EnsureBuilt (the page control calls
    // it before it shows the page). A page without a builder is complete.
    void SetBuilder(std::function<void(TPage&)> build);
    void EnsureBuilt();
    bool Built() const { return !build_; }

    // Makes the page and everything on it refuse input from now on, without
    // greying anything: call it once its elements are on it.
    void RefuseInput();

private:
    bool takesInput_ = true;
    std::function<void(TPage&)> build_;
};

// Whether a widget is one of a page's elements that the page can give the
// keyboard focus to (by the button's arrow keys, or when the page becomes
// active): a visible, enabled widget that takes the focus by key or click,
// or a group box that takes it although no key or click gives it one.
bool TakesElementFocus(const QWidget* widget);

}  // namespace zelvanor
