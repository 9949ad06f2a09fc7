#include "toolkit/textblock.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <utility>
#include <vector>

#include "toolkit/colours.h"
#include "toolkit/font.h"
#include "toolkit/strings.h"

namespace zelvanor {

QString TTextBlock::JoinedText(const TLines& lines)
{
    // The lines are held joined by line breaks already; only the break
    // after the last line is added.
    if (lines.count() == 0)
        return {};
    return ToQString(lines.Joined) + u'\n';
}

int TTextBlock::DefaultMargin(const QFont& font)
{
    // The blocks of a window share one font, measured once. The cache holds
    // the font's key, not the font: a font kept past the application would
    // keep its font engine alive.
    static std::vector<std::pair<QString, int>> measured;
    const QString key = font.key();
    for (const auto& [known, margin] : measured)
        if (known == key)
            return margin;
    // The average width of the Latin letters, rounded as the platform does.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QFontMetrics metrics(font);
    const int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    measured.emplace_back(key, average / 2);
    return average / 2;
}

TTextElement* TextOf(QWidget* widget)
{
    return dynamic_cast<TTextElement*>(widget);
}

int SetUpTextDocument(QTextDocument& doc, const TPageElement& element, const QFont& font, QPaintDevice* device)
{
    const TLineMetrics line = LineMetricsOf(font);
    const int pitch = line.Height;

    // The document is given its font, margins and line format while it is
    // still empty, and its text last, so that nothing is laid out twice.
    doc.documentLayout()->setPaintDevice(device);
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);

    // A fixed-height line puts Qt's baseline at 4/5 of the line less the
    // font's ascent and leading below the line's top; the top margin moves
    // it to where the classic text box has it, line.Ascent below the top.
    const QFontMetricsF metrics(font);
    const qreal qtBaseline = qreal((pitch * 64 * 4) / 5) / 64;  // in Qt's 1/64-pixel units
    const qreal leading = qMax<qreal>(metrics.leading(), 0);
    const qreal top = line.Ascent - (qtBaseline - leading);
    const int margin = TTextBlock::DefaultMargin(font);
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setTopMargin(qMax<qreal>(top, 0));
    root.setLeftMargin(margin);
    root.setRightMargin(margin);
    // Room below the last line, so that scrolling by whole lines can always
    // bring the last line fully into view.
    root.setBottomMargin(pitch);
    doc.rootFrame()->setFrameFormat(root);

    // Lines sit one line height apart whatever the font reports. Every line
    // break of the text starts a block in the format of the one it ends, so
    // the first block's format reaches them all.
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    format.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    cursor.insertText(TTextBlock::JoinedText(element.Lines));

    doc.setModified(false);
    return pitch;
}

TTextBlock::TTextBlock(const TPageElement& element, QWidget* parent, const TScale& scale)
    : QTextEdit(parent), element_(element)
{
    setObjectName(ToQString(element.Name));
    setGeometry(scale.Rect(element.Left, element.Top, element.Width, element.Height));
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    const QFont font = UiFont(scale.ElementFontPixels);
    setFont(font);
    ApplyColours();
    viewport()->setAutoFillBackground(true);
    pitch_ = SetUpTextDocument(*document(), element, font, viewport());

    verticalScrollBar()->setSingleStep(pitch_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TTextBlock::SnapToLine);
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
    if (palette().color(QPalette::Base) == ColourOf(TColour::clBtnFace) &&
        palette().color(QPalette::Text) == ColourOf(element_.FontColor))
        return;
    // The block is drawn in the button face colour. Its selection shows in
    // the desktop's selection colours only while it has the focus: without
    // the focus the text control draws the selection in the inactive
    // colours, which are made the block's own.
    const QColor face = ColourOf(TColour::clBtnFace);
    const QColor text = ColourOf(element_.FontColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, face);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(pal);
}

void TTextBlock::paintEvent(QPaintEvent* event)
{
    // System colours are looked up as the block is drawn, so a new desktop
    // palette shows at once.
    ApplyColours();
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), ColourOf(TColour::clBtnFace));
    }
    QTextEdit::paintEvent(event);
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

void TTextBlock::focusOutEvent(QFocusEvent* event)
{
    // The block keeps the focus while its own context menu is open, so the
    // selection that Copy acts on stays in view.
    if (event->reason() == Qt::PopupFocusReason) {
        event->accept();
        return;
    }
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
