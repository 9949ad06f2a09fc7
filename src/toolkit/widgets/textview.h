// A text block on a page that takes no input. Such a block never gets a
// caret, a selection, a context menu or a scroll position: it is only ever
// drawn. It is a plain widget, so it has a window of its own and lies above
// everything painted on its surface exactly as a TTextBlock does, but it
// carries none of a text box's machinery. Its text is laid out when it is
// first drawn (or first asked about), from a document set up exactly as a
// TTextBlock sets up its own, and drawn exactly as a TTextBlock draws it.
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

    // Shows the characters start..end of its text in the desktop's
    // selection colours (toolkit/widgets/textmark.h); an empty range shows
    // none.
    void SetMark(int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TTextContent content_;
    std::unique_ptr<QTextDocument> doc_;
    int markStart_ = 0;
    int markEnd_ = 0;
};

}  // namespace zelvanor
