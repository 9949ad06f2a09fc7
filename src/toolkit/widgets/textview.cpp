#include "toolkit/widgets/textview.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>

#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/strings.h"

namespace zelvanor {

TTextView::TTextView(const TPageElement& element, QWidget* parent, const TScale& scale)
    : QWidget(parent), element_(element)
{
    setObjectName(ToQString(element.Name));
    setGeometry(scale.Rect(element.Left, element.Top, element.Width, element.Height));
    setFont(UiFont(scale.ElementFontPixels));
    // It paints every pixel of its box, so nothing below it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TTextView::~TTextView() = default;

QString TTextView::Text() const
{
    return doc_ ? doc_->toPlainText() : TTextBlock::JoinedText(element_.Lines);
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
        SetUpTextDocument(*doc_, element_, UiFont(font().pixelSize()), this);
    } else if (doc_->textWidth() != width()) {
        doc_->setTextWidth(width());
    }
    return doc_.get();
}

int TTextView::LinePitch() const
{
    return LineMetricsOf(font()).Height;
}

void TTextView::paintEvent(QPaintEvent* event)
{
    QTextDocument* doc = TextDocument();
    QPainter painter(this);
    // System colours are looked up as the view is drawn, so a new desktop
    // palette shows at once.
    painter.fillRect(event->rect(), ColourOf(TColour::clBtnFace));
    // A text box draws its lines, clipped to what is repainted, in its
    // palette's text colour; with no focus there is no caret and no
    // selection.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, ColourOf(element_.FontColor));
    context.clip = event->rect();
    painter.setClipRect(event->rect(), Qt::IntersectClip);
    doc->documentLayout()->draw(&painter, context);
}

}  // namespace zelvanor
