// Words of a text block shown marked: in the desktop's selection colours
// whether or not the block has the focus, and scrolled into view where the
// block scrolls. The block's own selection and caret stay as they are.
#pragma once

class QWidget;

namespace zelvanor {

// Marks the characters start..end (positions in the block's text) of a
// text block (a TTextBlock or a TTextView) and, in a block that scrolls,
// brings their lines into view; an empty range takes the mark away.
// Returns false, doing nothing, for a widget that is no text block.
bool MarkText(QWidget& block, int start, int end);

}  // namespace zelvanor
