// The classic push button. It takes no arrow keys of its own: they move
// the focus through the elements of its page in creation order.
#pragma once

#include <QPushButton>

namespace zelvanor {

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void MoveFocus(bool forward);
};

}  // namespace zelvanor
