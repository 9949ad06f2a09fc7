#include "toolkit/widgets/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QWidget>
#include <utility>
#include <vector>

#include "toolkit/look/font.h"

namespace zelvanor {
namespace {

// Where Qt's layout puts the baseline of a line of fixed height in a font,
// below the line's top: read from a one-line document laid out so, once
// per font and height.
qreal FixedHeightBaselineOf(const QFont& font, int lineHeight)
{
    // Keyed by the font's key, not the font (see TextMarginOf).
    static std::vector<std::pair<std::pair<QString, int>, qreal>> measured;
    const std::pair<QString, int> key(font.key(), lineHeight);
    for (const auto& [known, baseline] : measured)
        if (known == key)
            return baseline;
    QTextDocument probe;
    probe.setDefaultFont(font);
    probe.setDocumentMargin(0);
    QTextCursor cursor(&probe);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    cursor.insertText(QStringLiteral("0"));
    // Asking for the block's place lays the document out.
    const QTextBlock block = probe.begin();
    const qreal top = probe.documentLayout()->blockBoundingRect(block).top();
    const QTextLine line = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
    const qreal baseline = line.isValid() ? top + line.y() + line.ascent() : lineHeight;
    measured.emplace_back(key, baseline);
    return baseline;
}

}  // namespace

TTextElement* TextOf(QWidget* widget)
{
    return dynamic_cast<TTextElement*>(widget);
}

int LinePitchOf(const TTextContent& content)
{
    return content.Pitch > 0 ? content.Pitch : LineMetricsOf(content.Font).Height;
}

int TextMarginOf(const QFont& font)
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

int SetUpTextDocument(QTextDocument& doc, const TTextContent& content, QPaintDevice* device)
{
    const QFont& font = content.Font;
    const TLineMetrics line = LineMetricsOf(font);
    const int pitch = LinePitchOf(content);

    // The document is given its font, margins and line format while it is
    // still empty, and its text last, so that nothing is laid out twice.
    doc.documentLayout()->setPaintDevice(device);
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(content.Wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);

    // Qt puts a fixed-height line's baseline where its layout likes; the top
    // margin moves it to where the classic text box has it, line.Ascent
    // below the line's top.
    const qreal top = line.Ascent - FixedHeightBaselineOf(font, pitch);
    const int margin = TextMarginOf(font);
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
    cursor.insertText(content.Text);

    doc.setModified(false);
    return pitch;
}

}  // namespace zelvanor
