/*
 * Shows a range of a text block's characters in the highlight colours. MarkText finds the block's
 * document through TextOf and clamps the range to it. A view is handed the range to draw itself. A
 * text box gets it as its one extra selection, and ScrollIntoView brings the range's lines into
 * view using the line spans that LineSpan reads.
 */
#include "toolkit/widgets/textmark.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>

#include "toolkit/look/colours.h"
#include "toolkit/widgets/textlayout.h"
#include "toolkit/widgets/textview.h"

namespace zelvanor {
namespace {

// The top and bottom of the line a document position lies on.
std::pair<qreal, qreal> LineSpan(QTextDocument& doc, int position)
{
    const QTextBlock block = doc.findBlock(position);
    if (!block.isValid() || !block.layout())
        return {0, 0};
    const QRectF box = doc.documentLayout()->blockBoundingRect(block);
    // lineForTextPosition takes an offset within the block, not within the document.
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return {box.top(), box.bottom()};
    return {box.top() + line.y(), box.top() + line.y() + line.height()};
}

// Scrolls a text box as little as needed for the lines of start..end to
// show (the top one first where they do not all fit).
void ScrollIntoView(QTextEdit& edit, int start, int end)
{
    QTextDocument& doc = *edit.document();
    const qreal top = LineSpan(doc, start).first;
    // end is one past the last marked character, so end - 1 picks the last marked character's
    // line.
    const qreal bottom = LineSpan(doc, qMax(start, end - 1)).second;
    QScrollBar& bar = *edit.verticalScrollBar();
    const int view = edit.viewport()->height();
    // Bottom is checked before top, so a range taller than the view shows its top: with view 100,
    // top 50, bottom 300 and value 0, the value goes to 200, then back to 50.
    if (bottom > bar.value() + view)
        bar.setValue(qCeil(bottom) - view);
    if (top < bar.value())
        bar.setValue(qFloor(top));
}

}  // namespace

bool MarkText(QWidget& block, int start, int end)
{
    TTextElement* text = TextOf(&block);
    if (!text)
        return false;
    QTextDocument* doc = text->TextDocument();
    const int length = doc->characterCount();
    // characterCount counts the closing paragraph separator, so length - 1 is the last position;
    // an inverted range becomes empty.
    start = qBound(0, start, length - 1);
    end = qBound(start, end, length - 1);
    if (auto* view = qobject_cast<TTextView*>(&block)) {
        view->SetMark(start, end);
        return true;
    }
    auto* edit = qobject_cast<QTextEdit*>(&block);
    if (!edit)
        return false;
    QList<QTextEdit::ExtraSelection> marks;
    if (end > start) {
        QTextEdit::ExtraSelection mark{QTextCursor(doc), {}};
        mark.cursor.setPosition(start);
        mark.cursor.setPosition(end, QTextCursor::KeepAnchor);
        mark.format.setBackground(ColourOf(QPalette::Highlight));
        mark.format.setForeground(ColourOf(QPalette::HighlightedText));
        marks << mark;
        ScrollIntoView(*edit, start, end);
    }
    // Replaces any earlier mark; an empty list clears it.
    edit->setExtraSelections(marks);
    return true;
}

}  // namespace zelvanor
