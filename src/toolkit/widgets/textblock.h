// A read-only multi-line text box with a window of its own: word wrap, no
// border, no scroll bars, one line every 13 pixels (at 96 ppi), reached by
// a click and by the Tab key. It shows a caret while focused, scrolls by
// whole lines as the caret moves, and shows its selection only while it
// has the focus. A drag with the left button always selects; it never drags
// text away.
//
// A text block on a page that takes no input is only ever drawn; it is a
// TTextView (toolkit/widgets/textview.h) instead, which lays out and draws its
// text the same way from the same document set-up (toolkit/widgets/textlayout.h).
#pragma once

#include <QFont>
#include <QRegion>
#include <QTextEdit>

#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/textlayout.h"

namespace zelvanor {

class TTextBlock : public QTextEdit, public TTextElement {
    Q_OBJECT

public:
    TTextBlock(const TTextContent& content, const QRect& geometry, QWidget* parent = nullptr);

    QString Text() const override { return toPlainText(); }
    QTextDocument* TextDocument() override { return document(); }

    int LinePitch() const override { return pitch_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ApplyColours();
    void SnapToLine(int value);
    // Where the selection fills whole lines, in viewport coordinates.
    QRegion SelectionFill() const;
    QColor SelectionColour() const;
    QColor SelectedTextColour() const;
    void DrawOverhangs(const QRegion& region);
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
