#include "toolkit/widgets/textview.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/look/colours.h"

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
}

}  // namespace zelvanor
