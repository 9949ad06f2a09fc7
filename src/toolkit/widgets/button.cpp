#include "toolkit/widgets/button.h"

#include <QKeyEvent>

#include "toolkit/widgets/page.h"

namespace zelvanor {

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks only without Shift, Ctrl or Alt; with them it goes
        // on to the window.
        if (modifiers == Qt::NoModifier)
            click();
        else
            event->ignore();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!(modifiers & Qt::AltModifier)) {
            MoveFocus(event->key() == Qt::Key_Right || event->key() == Qt::Key_Down);
            return;
        }
        break;
    default: break;
    }
    QPushButton::keyPressEvent(event);
}

// The next or previous element of the same parent that can take the focus,
// in creation order, with wrap-around; Tab stops do not matter here.
void TButton::MoveFocus(bool forward)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QList<QWidget*> elements;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && (widget == this || TakesElementFocus(widget)))
            elements << widget;
    }
    const qsizetype count = elements.size();
    const qsizetype here = elements.indexOf(this);
    if (count < 2 || here < 0)
        return;
    const qsizetype next = (here + (forward ? 1 : count - 1)) % count;
    elements[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// While focused the button carries the heavy frame of a default button:
// the style draws it outside a bevel that is one pixel smaller all round.
void TButton::focusInEvent(QFocusEvent* event)
{
    setAutoDefault(true);
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event)
{
    setDefault(false);
    setAutoDefault(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace zelvanor
