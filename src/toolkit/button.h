// The classic push button. It takes no arrow keys of its own: they move
// the focus through the page's elements in creation order.
#pragma once

#include <QPushButton>

#include "catalogue/catalogue.h"

namespace zelvanor {

class TButton : public QPushButton {
    Q_OBJECT

public:
    TButton(const TPageElement& element, QWidget* parent);

    const TPageElement& Element() const { return element_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const TPageElement& element_;
};

}  // namespace zelvanor
