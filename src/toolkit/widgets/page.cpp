#include "toolkit/widgets/page.h"

#include <utility>

#include "toolkit/widgets/groupbox.h"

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
    setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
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
