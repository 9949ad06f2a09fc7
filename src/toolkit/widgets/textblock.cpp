#include "toolkit/widgets/textblock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QtMath>

#include "platform/qtinternals.h"

namespace zelvanor {

TTextBlock::TTextBlock(const TTextContent& content, const QRect& geometry, QWidget* parent)
    : QTextEdit(parent), colour_(content.Colour)
{
    setGeometry(geometry);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(content.Wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A click, and the Tab key, give it the focus: whatever the mouse can
    // select, the keyboard can reach, select and copy too.
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    setFont(content.Font);
    ApplyColours();
    viewport()->setAutoFillBackground(true);
    pitch_ = SetUpTextDocument(*document(), content, viewport());

    verticalScrollBar()->setSingleStep(pitch_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TTextBlock::SnapToLine);
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (selectionShown_)
            RepaintSelection();
    });
    moveCursor(QTextCursor::Start);
}

// The text box scrolls by whole lines: a position between two lines moves
// on to the next line in the direction of the scroll.
void TTextBlock::SnapToLine(int value)
{
    QScrollBar* bar = verticalScrollBar();
    const int previous = scrolled_;
    int snapped = value;
    if (value % pitch_ != 0) {
        const int below = value - value % pitch_;
        snapped = value > previous && below + pitch_ <= bar->maximum() ? below + pitch_ : below;
    }
    scrolled_ = snapped;
    if (snapped != value)
        bar->setValue(snapped);
}

void TTextBlock::ApplyColours()
{
    const QColor face = ColourOf(QPalette::Button);
    const QColor text = colour_.Resolve();
    if (palette().color(QPalette::Base) == face && palette().color(QPalette::Text) == text &&
        palette().color(QPalette::Active, QPalette::Highlight) == QColor(Qt::transparent))
        return;
    // The block is drawn in the button face colour. Its selection shows in
    // the desktop's selection colours only while it has the focus: without
    // the focus the text control draws the selection in the inactive
    // colours, which are made the block's own. With the focus the block
    // fills the selected lines itself (paintEvent): the control's own fill
    // is made transparent.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::Text, text);
    qtinternals::SetUnfocusedSelectionColours(pal, face, text);
    pal.setColor(QPalette::Active, QPalette::Highlight, Qt::transparent);
    setPalette(pal);
}

void TTextBlock::changeEvent(QEvent* event)
{
    // The block's colours follow a new desktop palette at once. Setting
    // them changes the palette again, which then finds nothing to do.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        ApplyColours();
    QTextEdit::changeEvent(event);
}

void TTextBlock::paintEvent(QPaintEvent* event)
{
    const TSelectionFill fill = SelectionFill();
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), ColourOf(QPalette::Button));
        const QRegion lines = fill.Lines & event->rect();
        if (!lines.isEmpty()) {
            painter.setClipRegion(lines);
            painter.fillRect(lines.boundingRect(), SelectionColour());
        }
    }
    QTextEdit::paintEvent(event);
    DrawSelectedText(fill.Uncovered & event->rect());
}

// The selection fills each selected line from its top to the next line's
// top, as far across as the text control takes it (the selected letters,
// and a short mark for a selected line break). The control fills only the
// height of the font's letters (at 96 pixels per inch from two pixels
// below the line's top to one row into the next line) and draws the selected text in the selection's text
// colour within that fill; the block fills whole lines under the text and
// draws the selected text again where the control's fill does not reach.
// How far across each line the control takes the selection is read from
// its own drawing of the selection, redrawn here as the control draws it
// (a Qt internal, listed in qtinternals.h).
TTextBlock::TSelectionFill TTextBlock::SelectionFill() const
{
    const QTextCursor cursor = textCursor();
    if (!selectionShown_ || !cursor.hasSelection())
        return {};
    const QSize size = viewport()->size();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int ascent = LineMetricsOf(font()).Ascent;

    // The control's fill, drawn as it draws it: opaque where it fills.
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QList<QTextBlock> selected;
    {
        QPainter painter(&drawn);
        painter.translate(-scroll);
        painter.setPen(Qt::transparent);
        for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
             block = block.next()) {
            const int start = cursor.selectionStart() - block.position();
            const int end = cursor.selectionEnd() - block.position();
            if (end <= 0)
                break;
            if (start >= block.length())
                continue;
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setBackground(Qt::black);
            range.format.setForeground(QBrush(Qt::NoBrush));
            block.layout()->draw(&painter, QPointF(), {range});
            selected << block;
        }
    }

    // Each line of a selected block: the columns filled across the middle
    // of the control's fill, over the line's full height.
    TSelectionFill fill;
    for (const QTextBlock& block : selected) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y() - scroll.y();
            const int middle = qFloor(top + line.height() / 2);
            const int lineTop = qRound(top + line.ascent()) - ascent;
            if (middle < 0 || middle >= size.height() || lineTop + pitch_ <= 0 || lineTop >= size.height())
                continue;
            const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(middle));
            for (int x = 0; x < size.width();) {
                if (qAlpha(row[x]) == 0) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x < size.width() && qAlpha(row[x]) != 0)
                    ++x;
                fill.Lines += QRect(from, lineTop, x - from, pitch_);
            }
        }
    }
    if (!fill.Lines.isEmpty())
        fill.Uncovered = fill.Lines - QRegion(QBitmap::fromImage(drawn.createAlphaMask()));
    return fill;
}

// The desktop's selection colour (the block's own palette holds a
// transparent one for the text control).
QColor TTextBlock::SelectionColour() const
{
    return QApplication::palette(this).color(QPalette::Active, QPalette::Highlight);
}

// The selected text where the control's fill does not reach: the fill
// colour, then the text in the selection's text colour.
void TTextBlock::DrawSelectedText(const QRegion& region)
{
    if (region.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), SelectionColour());
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF clip = region.boundingRect().translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF box = document()->documentLayout()->blockBoundingRect(block);
        if (box.intersects(clip))
            block.layout()->draw(&painter, QPointF());
    }
}

// The text control repaints only the height of the font's letters where a
// selection comes, goes, grows or shrinks, while the block fills whole lines
// and reads how far across from the control's drawing: the block repaints
// all of its lines whenever the selection shown changes. A block is a few
// lines high: repainting all of it costs little.
void TTextBlock::RepaintSelection()
{
    viewport()->update();
}

void TTextBlock::keyPressEvent(QKeyEvent* event)
{
    // Enter is taken and does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TTextBlock::mousePressEvent(QMouseEvent* event)
{
    // A press with the left button starts a new selection from where it
    // falls, inside the selection as anywhere else: the block's text is never
    // dragged away. The text control would take a press inside the selection
    // as the start of a drag, so the selection goes first; where the view
    // shows the text stays as it is.
    if (event->button() == Qt::LeftButton && event->modifiers() != Qt::ShiftModifier &&
        textCursor().hasSelection()) {
        const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        horizontalScrollBar()->setValue(scroll.x());
        verticalScrollBar()->setValue(scroll.y());
    }
    QTextEdit::mousePressEvent(event);
}

void TTextBlock::focusInEvent(QFocusEvent* event)
{
    if (!selectionShown_ && textCursor().hasSelection())
        RepaintSelection();
    selectionShown_ = true;
    QTextEdit::focusInEvent(event);
}

void TTextBlock::focusOutEvent(QFocusEvent* event)
{
    // The block keeps the focus while its own context menu is open, so the
    // selection that Copy acts on stays in view: the text control never
    // hears of this focus-out (qtinternals.h).
    if (event->reason() == Qt::PopupFocusReason) {
        event->accept();
        return;
    }
    if (selectionShown_ && textCursor().hasSelection())
        RepaintSelection();
    selectionShown_ = false;
    QTextEdit::focusOutEvent(event);
}

QMimeData* TTextBlock::createMimeDataFromSelection() const
{
    // Plain text only, as the platform's text box copies it.
    auto* data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

}  // namespace zelvanor
