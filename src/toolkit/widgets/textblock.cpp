#include "toolkit/widgets/textblock.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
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

#include "toolkit/look/font.h"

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
    // The block is drawn in the button face colour. The text control draws
    // no selection fill of its own (a transparent one, whether it has the
    // focus or not); the block fills the selected lines itself (paintEvent)
    // while it has the focus. The control draws the selected letters in the
    // selection's text colour then, and in the block's text colour while
    // the selection is not shown.
    const QColor face = ColourOf(QPalette::Button);
    const QColor text = colour_.Resolve();
    const QColor selectedText = selectionShown_ ? SelectedTextColour() : text;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Highlight, Qt::transparent);
    pal.setColor(QPalette::HighlightedText, selectedText);
    // Setting the palette changes it again, which then finds nothing to do.
    if (pal != palette())
        setPalette(pal);
}

void TTextBlock::changeEvent(QEvent* event)
{
    // The block's colours follow a new desktop palette at once.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        ApplyColours();
    QTextEdit::changeEvent(event);
}

// The selection is drawn in three steps: the block fills the selected
// lines, the text control draws the text over them (the selected letters,
// where it takes them to lie, in the selection's text colour, and the
// caret), and the block then draws the selected text again over the whole
// fill, fill colour first, but for the caret.
void TTextBlock::paintEvent(QPaintEvent* event)
{
    const QRegion fill = SelectionFill() & event->rect();
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), ColourOf(QPalette::Button));
        if (!fill.isEmpty()) {
            painter.setClipRegion(fill);
            painter.fillRect(fill.boundingRect(), SelectionColour());
        }
    }
    QTextEdit::paintEvent(event);
    DrawOverhangs(QRegion(event->rect()) - fill);
    DrawSelectedText(fill - cursorRect());
}

// A text layout that draws a selection, shown or not, draws the rest of
// its text only within its lines: the parts of letters that reach out of
// them (the breve of "й" above a paragraph's first line, at 144 ppi) would
// go while a selection touches the paragraph. They are drawn again here.
void TTextBlock::DrawOverhangs(const QRegion& region)
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || region.isEmpty())
        return;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPainter painter(viewport());
    painter.setPen(colour_.Resolve());
    for (QTextBlock block = document()->findBlock(cursor.selectionStart());
         block.isValid() && block.position() < cursor.selectionEnd(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // The pixels whose centres lie within the lines.
        const QRectF box = layout->boundingRect().translated(layout->position() - scroll);
        const QRect lines(QPoint(qRound(box.left()), qRound(box.top())),
                          QPoint(viewport()->width(), qRound(box.bottom()) - 1));
        const QRegion outside = region - QRegion(lines);
        if (outside.isEmpty())
            continue;
        painter.setClipRegion(outside);
        layout->draw(&painter, -scroll);
    }
}

namespace {

// How many characters of a line the layout counts as its letters: all but
// the white space at the end of a line that breaks there, which lies past
// the line's text (where its width ends).
int LettersOf(const QTextLine& line, const QString& text)
{
    const qreal end = line.naturalTextRect().right();
    int letters = line.textLength();
    while (letters > 0) {
        const int at = line.textStart() + letters - 1;
        const QChar c = text.at(at);
        if (!c.isSpace() || c.decompositionTag() == QChar::NoBreak || line.cursorToX(at) < end)
            break;
        --letters;
    }
    return letters;
}

// Pixel columns covered by a span [left, right) of the text's x axis.
QPair<int, int> Columns(qreal left, qreal right)
{
    return {qRound(left), qRound(right)};
}

}  // namespace

// The selection fills each selected line from its top to the next line's
// top, and across, on each line, the selected letters up to the end of the
// line's text, and, on a block's last line where the selection runs on
// into the next block, a mark for the line break, a quarter of the
// line's height wide; every line the selection touches with none of its
// letters (a selection starting or ending just at its edge) is left out.
// The columns are those the text layout gives the selected letters.
QRegion TTextBlock::SelectionFill() const
{
    const QTextCursor cursor = textCursor();
    if (!selectionShown_ || !cursor.hasSelection())
        return {};
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int height = viewport()->height();
    const int ascent = LineMetricsOf(font()).Ascent;
    QRegion fill;
    for (QTextBlock block = document()->findBlock(cursor.selectionStart());
         block.isValid() && block.position() < cursor.selectionEnd(); block = block.next()) {
        // The selection in the block's own positions.
        const int start = cursor.selectionStart() - block.position();
        const int end = cursor.selectionEnd() - block.position();
        const QTextLayout* layout = block.layout();
        const QPointF origin = layout->position() - scroll;
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int top = qRound(origin.y() + line.y() + line.ascent()) - ascent;
            if (top + pitch_ <= 0 || top >= height)
                continue;
            const bool last = i == layout->lineCount() - 1;
            const int from = line.textStart();
            const int letters = LettersOf(line, text);
            // The line break after a block's last line belongs to it.
            const int reach = letters + (last ? 1 : 0);
            if (from > end || from + reach <= start)
                continue;
            const QRectF box = line.naturalTextRect().translated(origin.x(), 0);
            const bool endsHere = end < from + reach;
            const auto add = [&](QPair<int, int> columns) {
                if (columns.second > columns.first)
                    fill += QRect(columns.first, top, columns.second - columns.first, pitch_);
            };
            if (letters > 0 && (from <= start || endsHere)) {
                const int first = qMax(start, from);
                const int after = qMin(end, from + line.textLength());
                if (first < after) {
                    const qreal left = qMax(box.left(), origin.x() + line.cursorToX(first));
                    const qreal right = qMin(box.right(), origin.x() + line.cursorToX(after));
                    if (right > left)
                        add({qFloor(left), qCeil(right)});
                }
            } else {
                add(Columns(box.left(), box.right()));
            }
            if (last && !endsHere)
                add(Columns(box.right(), box.right() + box.height() / 4));
        }
    }
    return fill;
}

// The desktop's selection colours (the block's own palette holds a
// transparent fill for the text control).
QColor TTextBlock::SelectionColour() const
{
    return QApplication::palette(this).color(QPalette::Active, QPalette::Highlight);
}

QColor TTextBlock::SelectedTextColour() const
{
    return QApplication::palette(this).color(QPalette::Active, QPalette::HighlightedText);
}

// The selected text over the fill: the fill colour, then the text in the
// selection's text colour.
void TTextBlock::DrawSelectedText(const QRegion& region)
{
    if (region.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), SelectionColour());
    painter.setPen(SelectedTextColour());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF clip = region.boundingRect().translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF box = document()->documentLayout()->blockBoundingRect(block);
        if (box.intersects(clip))
            block.layout()->draw(&painter, QPointF());
    }
}

// The block fills whole lines where the text control repaints only the
// height of the font's letters as a selection comes, goes, grows or
// shrinks: the block repaints all of its lines whenever the selection
// shown changes. A block is a few lines high: repainting all of it costs
// little.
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
    ApplyColours();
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
    ApplyColours();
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
