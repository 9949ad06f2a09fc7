#include "toolkit/widgets/textview.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "toolkit/look/colours.h"
#include "toolkit/look/style.h"

namespace zelvanor {

TTextView::TTextView(const TTextContent& content, const QRect& geometry, QWidget* parent)
    : QWidget(parent), content_(content)
{
    setGeometry(geometry);
    setFont(content_.Font);
    // It paints every pixel of its box, so nothing below it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TTextView::~TTextView() = default;

QString TTextView::Text() const
{
    return doc_ ? doc_->toPlainText() : content_.Text;
}

QTextDocument* TTextView::TextDocument()
{
    // Lines wrap at the box's width, as a text box wraps them at its own.
    if (!doc_) {
        doc_ = std::make_unique<QTextDocument>();
        // The width comes first, so that the text is laid out once, as it
        // is inserted, and not again for a new width.
        doc_->setTextWidth(width());
        // The very font a text block gives its document.
        SetUpTextDocument(*doc_, content_, this);
    } else if (doc_->textWidth() != width()) {
        doc_->setTextWidth(width());
    }
    return doc_.get();
}

int TTextView::LinePitch() const
{
    return LinePitchOf(content_);
}

void TTextView::SetMark(int start, int end)
{
    if (end <= start)
        start = end = 0;
    if (start == markStart_ && end == markEnd_)
        return;
    markStart_ = start;
    markEnd_ = end;
    update();
}

void TTextView::paintEvent(QPaintEvent* event)
{
    QTextDocument* doc = TextDocument();
    QPainter painter(this);
    // System colours are looked up as the view is drawn, so a new desktop
    // palette shows at once.
    painter.fillRect(event->rect(), ColourOf(QPalette::Button));
    // A text box draws its lines, clipped to what is repainted, in its
    // palette's text colour; with no focus there is no caret and no
    // selection.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, content_.Colour.Resolve());
    context.clip = event->rect();
    if (markEnd_ > markStart_) {
        QAbstractTextDocumentLayout::Selection mark{QTextCursor(doc), {}};
        mark.cursor.setPosition(markStart_);
        mark.cursor.setPosition(markEnd_, QTextCursor::KeepAnchor);
        mark.format.setBackground(ColourOf(QPalette::Highlight));
        mark.format.setForeground(ColourOf(QPalette::HighlightedText));
        context.selections << mark;
    }
    painter.setClipRect(event->rect(), Qt::IntersectClip);
    doc->documentLayout()->draw(&painter, context);
    // Reached by the keyboard, it shows the focus as the classic desktop
    // shows it on a control without a caret: a dotted rectangle, here on
    // the outermost pixels of its own box.
    if (hasFocus() && FocusCuesShown(this)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = ColourOf(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TTextView::SetReadByKeyboard()
{
    setFocusPolicy(Qt::TabFocus);
}

void TTextView::SetCaret(int position)
{
    const int clamped = std::clamp(position, 0, int(Text().size()));
    if (clamped == caret_)
        return;
    caret_ = clamped;
    Q_EMIT CaretMoved(caret_);
}

// The keys that move a text box's caret move the reading position alike:
// by characters, words, lines, the lines the box shows, or to either end.
// Shift moves it too, selecting nothing. Every other key goes on to the
// page (Ctrl+Tab to the page control).
void TTextView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    QTextCursor::MoveOperation move = QTextCursor::NoMove;
    int times = 1;
    switch (event->key()) {
    case Qt::Key_Left: move = ctrl ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter; break;
    case Qt::Key_Right: move = ctrl ? QTextCursor::NextWord : QTextCursor::NextCharacter; break;
    case Qt::Key_Up: move = QTextCursor::Up; break;
    case Qt::Key_Down: move = QTextCursor::Down; break;
    case Qt::Key_Home: move = ctrl ? QTextCursor::Start : QTextCursor::StartOfLine; break;
    case Qt::Key_End: move = ctrl ? QTextCursor::End : QTextCursor::EndOfLine; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        move = event->key() == Qt::Key_PageUp ? QTextCursor::Up : QTextCursor::Down;
        times = std::max(1, height() / std::max(1, LinePitch()));
        break;
    default: event->ignore(); return;
    }
    QTextDocument* doc = TextDocument();
    doc->size();  // lays the text out: moving by lines needs its lines
    QTextCursor cursor(doc);
    cursor.setPosition(std::clamp(caret_, 0, doc->characterCount() - 1));
    cursor.movePosition(move, QTextCursor::MoveAnchor, times);
    SetCaret(cursor.position());
}

void TTextView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TTextView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace zelvanor
