// How every text block lays out its text, whichever widget shows it: a
// TTextBlock (a text box that takes input, toolkit/widgets/textblock.h) or
// a TTextView (one that is only ever drawn, toolkit/widgets/textview.h).
// Both take their line pitch, their inner margin and their document's
// set-up from here, so that they lay out and draw their text alike.
#pragma once

#include <QFont>
#include <QString>

#include "toolkit/look/colours.h"

class QPaintDevice;
class QTextDocument;
class QWidget;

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

// The distance between two lines of a content: its own pitch, or by
// default one line of its font (LineMetricsOf(font).Height).
int LinePitchOf(const TTextContent& content);

// The inner margin, left and right, of a multi-line text box in a font:
// half the font's average character width, as the platform's text box
// sets it for an outline font.
int TextMarginOf(const QFont& font);

// Makes an empty document show a text as every text block shows it: in
// the content's font, wrapped at word boundaries (unless the content says
// not to), one line every LinePitchOf(content) pixels with the first
// baseline LineMetricsOf(font).Ascent below the top, inset left and right
// by TextMarginOf(font), laid out for the device the text is drawn on.
// Returns the line pitch. The width to wrap at is the document's page
// width, set by whoever shows it.
int SetUpTextDocument(QTextDocument& doc, const TTextContent& content, QPaintDevice* device);

}  // namespace zelvanor
