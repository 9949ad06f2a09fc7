// A surface (a page, a group box, the viewer) on which captions and
// pictures are painted in creation order. Elements with windows of their
// own (text blocks, the button, the group box) are child widgets and so lie
// above everything painted here. The surface also hit-tests its painted
// items for clicks, for the mouse pointer's shape and for hints.
#pragma once

#include <QAnyStringView>
#include <QFont>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/look/colours.h"
#include "toolkit/pictures/picture.h"

namespace zelvanor {

// A caption or a picture painted by its surface, as the page builder fills
// it in (designated initialisers) and the surface keeps it.
struct TPaintedItem {
    enum class TKind { Caption, Picture };
    TKind Kind = TKind::Caption;
    QString Name;  // for look-ups and assistive technology
    // In surface coordinates. A picture's box, final as it is given. A
    // caption's top-left corner; its size is that of its text once measured
    // (TSurface::EnsureCaptionsMeasured), whatever size it is given.
    QRect Rect;
    // Captions: one line of text in an opaque box as wide as the text.
    QString Text;  // the current text
    TInk Colour;
    bool Underline = false;
    // A caption that opens an address when clicked: assistive technology
    // reads it as a link (what the pointer shows over it is Cursor's).
    bool Link = false;
    // Pictures
    std::unique_ptr<TPicture> Picture;  // none: the box shows nothing
    bool Stretch = false;
    bool Proportional = false;
    QString Description;  // what it shows, in a few words, for assistive technology
    // Both
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    QString Hint;
    std::function<void()> OnClick;  // none: a click runs nothing

    // Pictures: the Tab key reaches it, so that assistive technology reads
    // its description (a click still gives it no focus).
    bool ReadByKeyboard = false;

    bool IsCaption() const { return Kind == TKind::Caption; }
    bool IsPicture() const { return Kind == TKind::Picture; }
    bool Clickable() const { return bool(OnClick); }
    // A caption with a click handler is reached by the Tab key, and Space
    // or Enter on it does what a click does; so is a picture read by the
    // keyboard, on which those keys do nothing.
    bool TabStop() const { return IsCaption() ? Clickable() : ReadByKeyboard; }
};

class TSurface : public QWidget {
    Q_OBJECT

public:
    explicit TSurface(QWidget* parent = nullptr);
    ~TSurface() override;

    // The font captions are drawn in (the UI font until set); set it before
    // captions are measured.
    void SetCaptionFont(const QFont& font) { captionFont_ = font; }
    const QFont& CaptionFont() const { return captionFont_; }
    // The font a caption is drawn in: the caption font, underlined for an
    // underlined caption.
    QFont CaptionFont(const TPaintedItem& item) const;

    // The distance between two lines of the window's layout (13 pixels at
    // 96 ppi): assistive technology reads items whose tops lie less than
    // half of it apart as one line.
    void SetLinePitch(int pixels) { linePitch_ = pixels; }
    int LinePitch() const { return linePitch_; }

    // Adds a caption or a picture, above those added before.
    void AddItem(TPaintedItem item);

    // Measures the captions added since the last call. A caption's text is
    // measured only when its size is first needed (to paint it, hit-test
    // it, or report it), so the pages that are not shown at start cost no
    // text layout before the first paint. Everything here that needs a
    // caption's size calls it first; callers of Items(), Item() and
    // ItemAt() that need sizes call it themselves.
    void EnsureCaptionsMeasured();

    // The painted items in creation order.
    const std::vector<TPaintedItem>& Items() const { return items_; }
    const TPaintedItem* Item(QAnyStringView name) const;
    // The topmost painted item at a point, or none. Only measured captions
    // have a size to be found in.
    const TPaintedItem* ItemAt(QPoint pos) const;
    // The item whose hint shows while the pointer is at a point: the
    // topmost item there, when it has a hint; none otherwise. Measures the
    // captions first.
    const TPaintedItem* HintedItemAt(QPoint pos);

    // Changes a caption's text; it re-sizes at once, its left and top kept,
    // and CaptionTextChanged tells of it.
    // Returns false when no caption of that name is on this surface.
    bool SetCaptionText(QAnyStringView name, const QString& text);

    // Whether clicks reach the surface's items: not on a page that takes
    // no input.
    bool TakesClicks() const { return isEnabled() && !testAttribute(Qt::WA_TransparentForMouseEvents); }

    // Clicks a caption of this surface that has a click handler, as the
    // mouse would (assistive technology presses captions this way).
    // Returns false, doing nothing, for anything else or while the surface
    // takes no clicks.
    bool ClickCaption(QAnyStringView name);

    // The item that has the keyboard focus: while the surface has it, one
    // of its captions or pictures that the Tab key reaches (TabStop); none
    // otherwise. A surface with such items takes the focus by the Tab key
    // only, never by a click; Tab and Shift+Tab go from item to item in
    // creation order, and on past the first and the last.
    const TPaintedItem* FocusedItem() const;

    // The box of a caption showing the given text: as wide as the text
    // measured on one line (trailing spaces included; an empty text
    // measures as one space), one line of the font high.
    static QRect CaptionRect(int left, int top, const QString& text, const QFont& font);

    // A caption's text as drawn: a single ampersand marks the next
    // character and is not drawn; two in a row draw one.
    static QString VisibleText(const QString& text);

Q_SIGNALS:
    // What assistive technology hears of (toolkit/accessibility), told as
    // it happens: a caption's text changed (its item at that index); the
    // item at that index took the keyboard focus (told after the surface
    // itself took it); the painted items were shown or hidden with the
    // surface.
    void CaptionTextChanged(int item);
    void ItemFocused(int item);
    void ItemsShown(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Paints the surface's own background and decoration; the default fills
    // it with the button face colour.
    virtual void PaintBackground(QPainter& painter);

private:
    std::ptrdiff_t IndexOf(const TPaintedItem* item) const;
    void UpdateCursor(QPoint pos);
    static void Run(const std::function<void()>& onClick);
    // The next caption the Tab key reaches after the item at an index
    // (before it, going back), or -1; from -1 forward, or from the item
    // count back, the first or the last.
    std::ptrdiff_t NextTabStop(std::ptrdiff_t from, bool forward) const;
    // Moves the focus to the caption at an index: its mark shows, that of
    // the caption before goes, and assistive technology hears of it.
    void FocusItem(std::ptrdiff_t index);
    // The dotted focus rectangle of a caption: just outside its box.
    QRect FocusRectOf(std::ptrdiff_t index) const;

    QFont captionFont_;
    int linePitch_;
    std::vector<TPaintedItem> items_;
    std::size_t measured_ = 0;  // items_ before this index have their final Rect
    std::ptrdiff_t pressed_ = -1;  // the item a left press went to
    std::ptrdiff_t focused_ = -1;  // the caption with the focus, kept while the surface has none
    bool focusNoticePending_ = false;
};

}  // namespace zelvanor
