// A framed container: an etched frame with its caption set into the top
// edge; its elements are placed in its own coordinates. It can be given
// the keyboard focus by its page (the button's arrow keys, a page becoming
// active) although no click gives it one, and the Tab key only when it
// holds captions that the Tab key reaches (TSurface::FocusedItem).
#pragma once

#include "toolkit/widgets/surface.h"

namespace zelvanor {

class TGroupBox : public TSurface {
    Q_OBJECT

public:
    // The caption is drawn in the box's font, in the given colour.
    TGroupBox(const QString& caption, TInk captionColour, QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    // Where the caption is drawn, in the box's coordinates: one line from
    // 8,0, as wide as its text, over the frame's top lines.
    QRect CaptionBox() const;

    // Whether the page may give it the focus: yes, unless its page takes no
    // input.
    bool TakesFocus() const { return takesFocus_; }
    void SetTakesFocus(bool takes) { takesFocus_ = takes; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    QString caption_;
    TInk captionColour_;
    bool takesFocus_ = true;
};

}  // namespace zelvanor
