#include "toolkit/widgets/surface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/strings.h"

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

TSurface::TSurface(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallSurfaceAccessibility();
}

TSurface::~TSurface() = default;

QRect TSurface::CaptionRect(int left, int top, const QString& text, const QFont& font)
{
    QString visible = VisibleText(text);
    if (visible.isEmpty())
        visible = QStringLiteral(" ");
    return QRect(left, top, QFontMetrics(font).horizontalAdvance(visible), LineMetricsOf(font).Height);
}

QFont TSurface::CaptionFont(const TPageElement& element) const
{
    QFont font = UiFont(scale_.ElementFontPixels);
    font.setUnderline(element.Underline);
    return font;
}

void TSurface::AddCaption(const TPageElement& element)
{
    TPaintedItem item;
    item.Element = &element;
    item.Text = ToQString(element.Caption);
    // The place only; SizeCaptions() measures the text.
    const QRect place = scale_.Rect(element.Left, element.Top, element.Width, element.Height);
    item.Rect = QRect(place.topLeft(), QSize());
    items_.push_back(std::move(item));
}

void TSurface::AddPicture(const TPageElement& element)
{
    TPaintedItem item;
    item.Element = &element;
    item.Rect = scale_.Rect(element.Left, element.Top, element.Width, element.Height);
    item.Picture = std::make_shared<const TPicture>(ToQString(element.Picture));
    items_.push_back(std::move(item));
}

void TSurface::SizeCaptions() const
{
    for (; sized_ < items_.size(); ++sized_) {
        TPaintedItem& item = items_[sized_];
        if (item.Element->Kind == TElementKind::Caption)
            item.Rect = CaptionRect(item.Rect.left(), item.Rect.top(), item.Text, CaptionFont(*item.Element));
    }
}

const std::vector<TPaintedItem>& TSurface::Items() const
{
    SizeCaptions();
    return items_;
}

const TPaintedItem* TSurface::Item(std::string_view name) const
{
    SizeCaptions();
    for (const TPaintedItem& item : items_)
        if (item.Element->Name == name)
            return &item;
    return nullptr;
}

bool TSurface::SetCaptionText(std::string_view name, const QString& text)
{
    SizeCaptions();
    for (TPaintedItem& item : items_) {
        if (item.Element->Name != name || item.Element->Kind != TElementKind::Caption)
            continue;
        if (item.Text == text)
            return true;
        const QRect old = item.Rect;
        item.Text = text;
        item.Rect = CaptionRect(old.left(), old.top(), text, CaptionFont(*item.Element));
        update(old.united(item.Rect));
        NotifyCaptionTextChanged(*this, *item.Element);
        return true;
    }
    return false;
}

bool TSurface::ClickCaption(const TPageElement& element)
{
    if (element.Kind != TElementKind::Caption || element.OnClick == THandler::None || !TakesClicks())
        return false;
    for (const TPaintedItem& item : items_) {
        if (item.Element == &element) {
            Q_EMIT CaptionClicked(element);
            return true;
        }
    }
    return false;
}

const TPaintedItem* TSurface::ItemAt(QPoint pos) const
{
    SizeCaptions();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->Rect.contains(pos))
            return &*it;
    return nullptr;
}

void TSurface::PaintBackground(QPainter& painter)
{
    painter.fillRect(rect(), ColourOf(TColour::clBtnFace));
}

void TSurface::paintEvent(QPaintEvent*)
{
    SizeCaptions();
    QPainter painter(this);
    PaintBackground(painter);
    for (const TPaintedItem& item : items_) {
        const TPageElement& e = *item.Element;
        if (item.Picture) {
            item.Picture->Paint(painter, item.Rect, e.Stretch, e.Proportional);
            continue;
        }
        // An opaque box, the text from its top-left corner on one line.
        painter.fillRect(item.Rect, ColourOf(TColour::clBtnFace));
        painter.setFont(CaptionFont(e));
        painter.setPen(ColourOf(e.FontColor));
        DrawTextLine(painter, item.Rect, item.Text);
    }
}

void TSurface::mousePressEvent(QMouseEvent* event)
{
    pressed_ = nullptr;
    if (event->button() != Qt::LeftButton)
        return;
    const TPaintedItem* item = ItemAt(event->position().toPoint());
    if (item && item->Element->OnClick != THandler::None)
        pressed_ = item->Element;
}

void TSurface::mouseReleaseEvent(QMouseEvent* event)
{
    const TPageElement* pressed = std::exchange(pressed_, nullptr);
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    const TPaintedItem* item = ItemAt(event->position().toPoint());
    if (item && item->Element == pressed)
        Q_EMIT CaptionClicked(*pressed);
}

void TSurface::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second click of a double-click runs nothing.
    pressed_ = nullptr;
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
    const TPaintedItem* item = ItemAt(pos);
    if (item && item->Element->Cursor == TCursorKind::HandPoint)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

}  // namespace zelvanor
