#include "toolkit/widgets/surface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <utility>

#include "toolkit/look/font.h"
#include "toolkit/look/style.h"

namespace zelvanor {

QString TSurface::VisibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

TSurface::TSurface(QWidget* parent) : QWidget(parent), captionFont_(UiFont()), linePitch_(kLineHeight)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TSurface::~TSurface() = default;

QRect TSurface::CaptionRect(int left, int top, const QString& text, const QFont& font)
{
    QString visible = VisibleText(text);
    if (visible.isEmpty())
        visible = QStringLiteral(" ");
    return QRect(left, top, QFontMetrics(font).horizontalAdvance(visible), LineMetricsOf(font).Height);
}

QFont TSurface::CaptionFont(const TPaintedItem& item) const
{
    QFont font = captionFont_;
    font.setUnderline(item.Underline);
    return font;
}

void TSurface::AddItem(TPaintedItem item)
{
    // By the Tab key only: a click on a caption or a picture leaves the
    // focus where it is.
    if (item.TabStop() && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::TabFocus);
    const bool final = item.IsPicture();
    items_.push_back(std::move(item));
    // A picture's box is final as it is given; EnsureCaptionsMeasured()
    // measures a caption's text.
    if (final && measured_ == items_.size() - 1)
        ++measured_;
}

void TSurface::EnsureCaptionsMeasured()
{
    for (; measured_ < items_.size(); ++measured_) {
        TPaintedItem& item = items_[measured_];
        if (item.IsCaption())
            item.Rect = CaptionRect(item.Rect.left(), item.Rect.top(), item.Text, CaptionFont(item));
    }
}

const TPaintedItem* TSurface::Item(QAnyStringView name) const
{
    for (const TPaintedItem& item : items_)
        if (QAnyStringView::equal(item.Name, name))
            return &item;
    return nullptr;
}

const TPaintedItem* TSurface::ItemAt(QPoint pos) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->Rect.contains(pos))
            return &*it;
    return nullptr;
}

const TPaintedItem* TSurface::HintedItemAt(QPoint pos)
{
    EnsureCaptionsMeasured();
    const TPaintedItem* item = ItemAt(pos);
    return item && !item->Hint.isEmpty() ? item : nullptr;
}

std::ptrdiff_t TSurface::IndexOf(const TPaintedItem* item) const
{
    return item ? item - items_.data() : -1;
}

bool TSurface::SetCaptionText(QAnyStringView name, const QString& text)
{
    EnsureCaptionsMeasured();
    for (TPaintedItem& item : items_) {
        if (!item.IsCaption() || !QAnyStringView::equal(item.Name, name))
            continue;
        if (item.Text == text)
            return true;
        const QRect old = item.Rect;
        item.Text = text;
        item.Rect = CaptionRect(old.left(), old.top(), text, CaptionFont(item));
        // With the column right of it and the row below, which its letters
        // may reach where Qt scales the window (DrawTextLine), and the ring
        // of its focus rectangle all round.
        update(old.united(item.Rect).adjusted(-1, -1, 1, 1));
        Q_EMIT CaptionTextChanged(int(IndexOf(&item)));
        return true;
    }
    return false;
}

// The painted items come and go with the surface, as child widgets do.
void TSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT ItemsShown(true);
}

void TSurface::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT ItemsShown(false);
}

void TSurface::Run(const std::function<void()>& onClick)
{
    // A copy: the handler may change the surface's items.
    const std::function<void()> run = onClick;
    run();
}

bool TSurface::ClickCaption(QAnyStringView name)
{
    const TPaintedItem* item = Item(name);
    if (!item || !item->IsCaption() || !item->Clickable() || !TakesClicks())
        return false;
    Run(item->OnClick);
    return true;
}

void TSurface::PaintBackground(QPainter& painter)
{
    painter.fillRect(rect(), ColourOf(QPalette::Button));
}

void TSurface::paintEvent(QPaintEvent*)
{
    EnsureCaptionsMeasured();
    QPainter painter(this);
    PaintBackground(painter);
    for (TPaintedItem& item : items_) {
        if (item.IsPicture()) {
            if (item.Picture)
                item.Picture->Paint(painter, item.Rect, item.Stretch, item.Proportional);
            continue;
        }
        // An opaque box, the text from its top-left corner on one line.
        painter.fillRect(item.Rect, ColourOf(QPalette::Button));
        painter.setFont(CaptionFont(item));
        painter.setPen(item.Colour.Resolve());
        DrawTextLine(painter, item.Rect, item.Text);
    }
    if (FocusedItem() && FocusCuesShown(this)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = FocusRectOf(focused_);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = ColourOf(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TSurface::mousePressEvent(QMouseEvent* event)
{
    pressed_ = -1;
    if (event->button() != Qt::LeftButton)
        return;
    EnsureCaptionsMeasured();
    const TPaintedItem* item = ItemAt(event->position().toPoint());
    if (item && item->Clickable())
        pressed_ = IndexOf(item);
}

void TSurface::mouseReleaseEvent(QMouseEvent* event)
{
    const std::ptrdiff_t pressed = std::exchange(pressed_, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    EnsureCaptionsMeasured();
    const TPaintedItem* item = ItemAt(event->position().toPoint());
    if (item && IndexOf(item) == pressed)
        Run(item->OnClick);
}

void TSurface::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second click of a double-click runs nothing.
    pressed_ = -1;
}

void TSurface::mouseMoveEvent(QMouseEvent* event)
{
    UpdateCursor(event->position().toPoint());
}

void TSurface::leaveEvent(QEvent*)
{
    unsetCursor();
}

void TSurface::UpdateCursor(QPoint pos)
{
    EnsureCaptionsMeasured();
    const TPaintedItem* item = ItemAt(pos);
    if (item && item->Cursor != Qt::ArrowCursor)
        setCursor(item->Cursor);
    else
        unsetCursor();
}

const TPaintedItem* TSurface::FocusedItem() const
{
    if (focused_ < 0 || std::size_t(focused_) >= items_.size() || !hasFocus())
        return nullptr;
    return &items_[std::size_t(focused_)];
}

std::ptrdiff_t TSurface::NextTabStop(std::ptrdiff_t from, bool forward) const
{
    const auto count = std::ptrdiff_t(items_.size());
    for (std::ptrdiff_t i = from + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1)
        if (items_[std::size_t(i)].TabStop())
            return i;
    return -1;
}

QRect TSurface::FocusRectOf(std::ptrdiff_t index) const
{
    if (index < 0 || std::size_t(index) >= items_.size())
        return {};
    return items_[std::size_t(index)].Rect.adjusted(-1, -1, 1, 1);
}

void TSurface::FocusItem(std::ptrdiff_t index)
{
    EnsureCaptionsMeasured();
    update(FocusRectOf(focused_));
    focused_ = index;
    update(FocusRectOf(focused_));
    if (focused_ < 0 || focusNoticePending_)
        return;
    // After Qt has told of the surface itself taking the focus, so that the
    // caption is heard last.
    focusNoticePending_ = true;
    QTimer::singleShot(0, this, [this] {
        focusNoticePending_ = false;
        if (FocusedItem())
            Q_EMIT ItemFocused(int(focused_));
    });
}

void TSurface::focusInEvent(QFocusEvent* event)
{
    // Tab comes to the first caption, Shift+Tab to the last; the window
    // coming back to the front returns to the caption that had the focus.
    std::ptrdiff_t index = focused_;
    if (event->reason() == Qt::BacktabFocusReason)
        index = NextTabStop(std::ptrdiff_t(items_.size()), false);
    else if (event->reason() == Qt::TabFocusReason || index < 0)
        index = NextTabStop(-1, true);
    FocusItem(index);
}

void TSurface::focusOutEvent(QFocusEvent*)
{
    // The caption keeps its place for the focus to come back to; its mark
    // goes.
    update(FocusRectOf(focused_));
}

bool TSurface::focusNextPrevChild(bool next)
{
    if (FocusedItem()) {
        if (const std::ptrdiff_t to = NextTabStop(focused_, next); to >= 0) {
            FocusItem(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void TSurface::keyPressEvent(QKeyEvent* event)
{
    const TPaintedItem* item = FocusedItem();
    const bool click = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!item || !item->Clickable() || !click || modifiers != Qt::NoModifier || !TakesClicks()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key clicks once.
    if (!event->isAutoRepeat())
        Run(item->OnClick);
}

}  // namespace zelvanor
