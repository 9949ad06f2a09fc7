// A read-only multi-line text box with a window of its own: word wrap, no
// border, no scroll bars, one line every 13 pixels, never reached by Tab.
#pragma once

#include <QTextEdit>

#include "catalogue/catalogue.h"

namespace zelvanor {

class TTextBlock : public QTextEdit {
    Q_OBJECT

public:
    TTextBlock(const TPageElement& element, QWidget* parent);

    const TPageElement& Element() const { return element_; }

    // The block's text: its lines joined by line breaks, with a line break
    // after the last line too.
    static QString JoinedText(const TLines& lines);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const TPageElement& element_;
};

}  // namespace zelvanor
