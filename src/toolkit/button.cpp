/*
 * Builds a push button from a page element's caption, name and geometry; Return or Enter clicks
 * it, and it wears the default-button frame only while focused.
 */
#include "toolkit/button.h"

#include <QKeyEvent>

#include "toolkit/font.h"

namespace zelvanor {

// element_ is a reference, so the element must outlive the button.
TButton::TButton(const TPageElement& element, QWidget* parent)
    : QPushButton(QString::fromUtf8(element.Caption.data(), qsizetype(element.Caption.size())), parent),
      element_(element)
{
    setObjectName(QString::fromLatin1(element.Name.data(), qsizetype(element.Name.size())));
    setGeometry(element.Left, element.Top, element.Width, element.Height);
    // Default state is set only by the focus handlers below.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setFont(UiFont());
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Masking KeypadModifier lets keypad Enter count as plain; with Shift, Ctrl or Alt held, the
    // key goes to QPushButton.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// While focused the button carries the heavy frame of a default button.
void TButton::focusInEvent(QFocusEvent* event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event)
{
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace zelvanor
