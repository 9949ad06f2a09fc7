// A read-only multi-line text box with a window of its own: word wrap, no
// border, no scroll bars, one line every 13 pixels, never reached by Tab.
// It shows a caret while focused, scrolls by whole lines as the caret
// moves, and shows its selection only while it has the focus.
#pragma once

#include <QTextEdit>

#include "catalogue/catalogue.h"
#include "toolkit/scaling.h"

namespace zelvanor {

class TTextBlock : public QTextEdit {
    Q_OBJECT

public:
    TTextBlock(const TPageElement& element, QWidget* parent, const TScale& scale = {});

    const TPageElement& Element() const { return element_; }

    // The block's text: its lines joined by line breaks, with a line break
    // after the last line too.
    static QString JoinedText(const TLines& lines);

    // The inner margin, left and right, of a multi-line text box in a font:
    // half the font's average character width, as the platform's text box
    // sets it for an outline font.
    static int DefaultMargin(const QFont& font);

    // The distance between two lines of text.
    int LinePitch() const { return pitch_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ApplyColours();
    void SnapToLine(int value);

    const TPageElement& element_;
    int pitch_;
    int scrolled_ = 0;
};

}  // namespace zelvanor
