#include "toolkit/textblock.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include "toolkit/colours.h"
#include "toolkit/font.h"

namespace zelvanor {

QString TTextBlock::JoinedText(const TLines& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.count(); ++i) {
        const std::string_view line = lines.at(i);
        text += QString::fromUtf8(line.data(), qsizetype(line.size()));
        text += u'\n';
    }
    return text;
}

TTextBlock::TTextBlock(const TPageElement& element, QWidget* parent)
    : QTextEdit(parent), element_(element)
{
    setObjectName(QString::fromLatin1(element.Name.data(), qsizetype(element.Name.size())));
    setGeometry(element.Left, element.Top, element.Width, element.Height);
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

    QFont font = UiFont();
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColourOf(TColour::clBtnFace));
    pal.setColor(QPalette::Text, ColourOf(element.FontColor));
    setPalette(pal);
    viewport()->setAutoFillBackground(true);

    QTextDocument* doc = document();
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setTopMargin(2);
    root.setLeftMargin(1);
    doc->rootFrame()->setFrameFormat(root);

    setPlainText(JoinedText(element.Lines));

    // Lines sit 13 pixels apart whatever the font reports.
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    verticalScrollBar()->setSingleStep(kLineHeight);
    moveCursor(QTextCursor::Start);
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

}  // namespace zelvanor
