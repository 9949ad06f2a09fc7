// The classic push button. It takes no arrow keys of its own: they move
// the focus through the elements of its page in creation order.
#pragma once

#include <QPushButton>

#include "catalogue/catalogue.h"
#include "toolkit/look/scaling.h"

namespace zelvanor {

class TButton : public QPushButton {
    Q_OBJECT

public:
    TButton(const TPageElement& element, QWidget* parent, const TScale& scale = {});

    const TPageElement& Element() const { return element_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void MoveFocus(bool forward);

    const TPageElement& element_;
};

}  // namespace zelvanor
