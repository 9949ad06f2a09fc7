// A read-only multi-line text box with a window of its own: word wrap, no
// border, no scroll bars, one line every 13 pixels (at 96 ppi), never
// reached by Tab. It shows a caret while focused, scrolls by whole lines as
// the caret moves, and shows its selection only while it has the focus.
//
// A text block on a page that takes no input is only ever drawn; it is a
// TTextView (toolkit/widgets/textview.h) instead, which lays out and draws its
// text the same way from the same document set-up.
#pragma once

#include <QFont>
#include <QRegion>
#include <QTextEdit>

#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"

class QPaintDevice;
class QTextDocument;

namespace zelvanor {

// What a text block shows: its text (lines separated by line breaks), in
// a colour and a font, one line every Pitch pixels (0: one line of the
// font), wrapped at word boundaries where a line is wider than the block,
// or, with Wrap false, each line of the text on one line, cut at the
// block's right edge if it does not fit.
struct TTextContent {
    QString Text;
    TInk Colour;
    QFont Font;
    int Pitch = 0;
    bool Wrap = true;
};

// What every text block offers, whichever widget shows it.
class TTextElement {
public:
    virtual ~TTextElement() = default;

    // The text the block holds.
    virtual QString Text() const = 0;
    // The document the text is laid out and drawn from; a view makes it
    // when it is first needed.
    virtual QTextDocument* TextDocument() = 0;
    // The distance between two lines of text.
    virtual int LinePitch() const = 0;

    // The name of the caption on the block's surface that introduces it
    // (empty: none); assistive technology names the block after it.
    const QString& LabelName() const { return labelName_; }
    void SetLabelName(const QString& captionName) { labelName_ = captionName; }

private:
    QString labelName_;
};

// The text block that a widget is, or none.
TTextElement* TextOf(QWidget* widget);

// Makes an empty document show a text as every text block shows it: in
// the content's font, wrapped at word boundaries (unless the content says
// not to), one line every content.Pitch pixels (by default one line of the
// font, LineMetricsOf(font).Height) with the first baseline
// LineMetricsOf(font).Ascent below the top, inset left and right by the
// classic inner margin, laid out for the device the text is drawn on.
// Returns the line pitch. The width to wrap at is the document's page
// width, set by whoever shows it.
int SetUpTextDocument(QTextDocument& doc, const TTextContent& content, QPaintDevice* device);

class TTextBlock : public QTextEdit, public TTextElement {
    Q_OBJECT

public:
    TTextBlock(const TTextContent& content, const QRect& geometry, QWidget* parent = nullptr);

    QString Text() const override { return toPlainText(); }
    QTextDocument* TextDocument() override { return document(); }

    // The inner margin, left and right, of a multi-line text box in a font:
    // half the font's average character width, as the platform's text box
    // sets it for an outline font.
    static int DefaultMargin(const QFont& font);

    int LinePitch() const override { return pitch_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Where the selection fills whole lines, in viewport coordinates: all
    // of it, and the part the text control leaves to the block.
    struct TSelectionFill {
        QRegion Lines;
        QRegion Uncovered;
    };

    void ApplyColours();
    void SnapToLine(int value);
    TSelectionFill SelectionFill() const;
    QColor SelectionColour() const;
    void DrawSelectedText(const QRegion& region);
    void RepaintSelection();

    TInk colour_;
    int pitch_ = kLineHeight;
    int scrolled_ = 0;
    // Whether the text control shows the selection: it does while it has
    // the focus, as its own focus events tell it.
    bool selectionShown_ = false;
};

}  // namespace zelvanor
