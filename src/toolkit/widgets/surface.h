// A surface (a page, or a group box) on which captions and pictures are
// painted in creation order. Elements with windows of their own (text
// blocks, the button, the group box) are child widgets and so lie above
// everything painted here. The surface also hit-tests its painted
// captions for clicks and for the mouse pointer's shape.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "toolkit/look/scaling.h"

namespace zelvanor {

class TPicture;

// A caption or picture painted by its surface.
struct TPaintedItem {
    const TPageElement* Element = nullptr;
    QRect Rect;     // in surface coordinates
    QString Text;   // captions: the current text
    std::shared_ptr<const TPicture> Picture;  // pictures
};

class TSurface : public QWidget {
    Q_OBJECT

public:
    explicit TSurface(QWidget* parent = nullptr);
    ~TSurface() override;

    // The scale of the window the surface belongs to; set it before adding
    // items. Places and sizes of items are scaled by it, and captions use
    // its element font.
    void SetScale(const TScale& scale) { scale_ = scale; }
    const TScale& Scale() const { return scale_; }

    // Adds a caption, sized to its text, or a picture, above those added before.
    void AddCaption(const TPageElement& element);
    void AddPicture(const TPageElement& element);

    // The font a caption of this surface is drawn in.
    QFont CaptionFont(const TPageElement& element) const;

    // The painted items in creation order.
    const std::vector<TPaintedItem>& Items() const;
    const TPaintedItem* Item(std::string_view name) const;

    // Changes a caption's text; it re-sizes at once, its left and top kept,
    // and assistive technology hears of the new text.
    // Returns false when no caption of that name is on this surface.
    bool SetCaptionText(std::string_view name, const QString& text);

    // Whether clicks reach the surface's captions: not on a page that takes
    // no input.
    bool TakesClicks() const { return isEnabled() && !testAttribute(Qt::WA_TransparentForMouseEvents); }

    // Clicks a caption of this surface that has a click handler, as the
    // mouse would (assistive technology presses captions this way).
    // Returns false, doing nothing, for anything else or while the surface
    // takes no clicks.
    bool ClickCaption(const TPageElement& element);

    // The topmost painted item at a point, or none.
    const TPaintedItem* ItemAt(QPoint pos) const;

    // The box of a caption showing the given text: as wide as the text
    // measured on one line (trailing spaces included; an empty text
    // measures as one space), one line of the font high.
    static QRect CaptionRect(int left, int top, const QString& text, const QFont& font);

    // A caption's text as drawn: a single ampersand marks the next
    // character and is not drawn; two in a row draw one.
    static QString VisibleText(const QString& text);

Q_SIGNALS:
    // A caption with a click handler was clicked (left press and release over it).
    void CaptionClicked(const TPageElement& element);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Paints the surface's own background and decoration; the default fills
    // it with the button face colour.
    virtual void PaintBackground(QPainter& painter);

private:
    void UpdateCursor(QPoint pos);
    // Measures the captions added since the last call. A caption's text is
    // measured only when its size is first needed (to paint it, hit-test
    // it, or report it), so the pages that are not shown at start cost no
    // text layout before the first paint.
    void SizeCaptions() const;

    TScale scale_;
    mutable std::vector<TPaintedItem> items_;
    mutable std::size_t sized_ = 0;  // items_ before this index have their final Rect
    const TPageElement* pressed_ = nullptr;
};

}  // namespace zelvanor
