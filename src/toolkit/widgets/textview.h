// A text block on a page that takes no input. Such a block never gets a
// selection, a context menu or a scroll position, and the mouse does not
// reach it: it is drawn, and read. It is a plain widget, so it has a window
// of its own and lies above everything painted on its surface exactly as a
// TTextBlock does, but it carries none of a text box's machinery. Its text
// is laid out when it is first drawn (or first asked about), from a
// document set up exactly as a TTextBlock sets up its own, and drawn
// exactly as a TTextBlock draws it.
//
// Made reachable by the keyboard (SetReadByKeyboard), it takes the focus by
// the Tab key only, shows the classic dotted focus rectangle round its box
// while it has it (once the keyboard has been used in the window), and has
// a reading position that the arrow, Home, End, Page Up and Page Down keys
// move as they move a text box's caret, without drawing it: assistive
// technology reads the text from there (CaretMoved tells of it). Nothing it
// does changes its text or selects any of it.
#pragma once

#include <QWidget>
#include <memory>

#include "toolkit/widgets/textlayout.h"

namespace zelvanor {

class TTextView : public QWidget, public TTextElement {
    Q_OBJECT

public:
    TTextView(const TTextContent& content, const QRect& geometry, QWidget* parent = nullptr);
    ~TTextView() override;

    // The text of its document once it has one; until then the text it
    // will lay out.
    QString Text() const override;
    // Makes the document on first use and keeps it.
    QTextDocument* TextDocument() override;
    int LinePitch() const override;

    // Whether its text has been laid out yet: not before it is first drawn
    // or asked about.
    bool HasDocument() const { return doc_ != nullptr; }

    // Lets the Tab key (and only it) give the view the focus, so that its
    // text is read; the mouse still passes through it.
    void SetReadByKeyboard();

    // The reading position, a character offset into the text (0 at first),
    // and setting it, kept within the text.
    int Caret() const { return caret_; }
    void SetCaret(int position);

    // Shows the characters start..end of its text in the desktop's
    // selection colours (toolkit/widgets/textmark.h); an empty range shows
    // none.
    void SetMark(int start, int end);

Q_SIGNALS:
    // The reading position moved.
    void CaretMoved(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TTextContent content_;
    std::unique_ptr<QTextDocument> doc_;
    int caret_ = 0;
    int markStart_ = 0;
    int markEnd_ = 0;
};

}  // namespace zelvanor
