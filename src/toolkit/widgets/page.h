// A page of a page control: a surface with its elements. A page that takes
// no input refuses every mouse event and changes nothing, yet is drawn
// exactly like one that takes it; the keyboard only reads it: the Tab key
// reaches its text blocks and the pictures it lets the Tab key reach, so
// that assistive technology reads them.
#pragma once

#include <functional>

#include "toolkit/widgets/surface.h"

namespace zelvanor {

class TPage : public TSurface {
    Q_OBJECT

public:
    explicit TPage(QWidget* parent = nullptr);

    bool TakesInput() const { return takesInput_; }

    // The name of the caption that titles the page (empty: none);
    // assistive technology names the page with it.
    const QString& TitleName() const { return titleName_; }
    void SetTitleName(const QString& captionName) { titleName_ = captionName; }

    // A page may get its elements only when it is first needed: the given
    // builder runs once, at the first EnsureBuilt (the page control calls
    // it before it shows the page). A page without a builder is complete.
    void SetBuilder(std::function<void(TPage&)> build);
    void EnsureBuilt();
    bool Built() const { return !build_; }

    // Makes the page and everything on it refuse the mouse from now on,
    // without greying anything, and leaves the keyboard only its text views
    // (TTextView::SetReadByKeyboard) and its pictures that the Tab key
    // reaches: call it once its elements are on it.
    void RefuseInput();

private:
    bool takesInput_ = true;
    QString titleName_;
    std::function<void(TPage&)> build_;
};

// Whether a widget is one of a page's elements that the page can give the
// keyboard focus to (by the button's arrow keys, or when the page becomes
// active): a visible, enabled widget that takes the focus by key or click,
// or a group box that takes it although no key or click gives it one.
bool TakesElementFocus(const QWidget* widget);

}  // namespace zelvanor
