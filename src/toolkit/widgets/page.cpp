#include "toolkit/widgets/page.h"

#include <algorithm>
#include <utility>

#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/textview.h"

namespace zelvanor {

TPage::TPage(QWidget* parent) : TSurface(parent) {}

void TPage::SetBuilder(std::function<void(TPage&)> build)
{
    build_ = std::move(build);
}

void TPage::EnsureBuilt()
{
    // Taken out first: whatever the builder calls may ask again.
    if (std::function<void(TPage&)> build = std::exchange(build_, {}))
        build(*this);
}

void TPage::RefuseInput()
{
    takesInput_ = false;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The page's own focus is that of its pictures the Tab key reaches (a
    // surface takes it by the Tab key only); no caption of it runs
    // anything (TakesClicks).
    const bool readsPictures = std::any_of(Items().begin(), Items().end(),
                                           [](const TPaintedItem& item) { return item.IsPicture() && item.TabStop(); });
    setFocusPolicy(readsPictures ? Qt::TabFocus : Qt::NoFocus);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (auto* view = qobject_cast<TTextView*>(child)) {
            view->SetReadByKeyboard();
            continue;
        }
        child->setFocusPolicy(Qt::NoFocus);
        if (auto* box = qobject_cast<TGroupBox*>(child))
            box->SetTakesFocus(false);
    }
}

bool TakesElementFocus(const QWidget* widget)
{
    if (!widget->isVisibleTo(widget->parentWidget()) || !widget->isEnabled())
        return false;
    if (widget->focusPolicy() != Qt::NoFocus)
        return true;
    const auto* box = qobject_cast<const TGroupBox*>(widget);
    return box && box->TakesFocus();
}

}  // namespace zelvanor
