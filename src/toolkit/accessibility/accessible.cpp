#include "toolkit/accessibility/accessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "toolkit/look/font.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textview.h"

namespace zelvanor {
namespace {

TAccessibleNoticeWatch noticeWatch = nullptr;

// The surface behind a pointer, or none once it is gone. While a surface is
// being destroyed its painted items go before its QWidget part does; from
// then on it no longer casts to a surface, so nothing reads them. Its
// captions are measured, so that their places can be reported.
TSurface* LiveSurface(const QPointer<QWidget>& widget)
{
    TSurface* surface = qobject_cast<TSurface*>(widget.data());
    if (surface)
        surface->EnsureCaptionsMeasured();
    return surface;
}

// A caption or picture painted by a surface. It has no object of its own;
// its surface's interface makes it, registers it with Qt and deletes it.
class TPaintedItemAccessible final : public QAccessibleInterface,
                                     public QAccessibleActionInterface,
                                     public QAccessibleImageInterface {
public:
    TPaintedItemAccessible(TSurface* surface, std::size_t index) : surface_(surface), index_(index) {}

    std::size_t Index() const { return index_; }

    bool isValid() const override { return Item() != nullptr; }
    QObject* object() const override { return nullptr; }

    QWindow* window() const override
    {
        const QAccessibleInterface* parent = this->parent();
        return parent ? parent->window() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        TSurface* surface = LiveSurface(surface_);
        return surface ? QAccessible::queryAccessibleInterface(surface) : nullptr;
    }

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const TPaintedItem* item = Item();
        if (!item)
            return {};
        switch (kind) {
        case QAccessible::Name: return item->IsPicture() ? item->Description : TSurface::VisibleText(item->Text);
        case QAccessible::Description: return item->Hint;
        default: return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    // Its box on screen, also while its surface is not shown (the state
    // says so then): assistive technology decides from the first answer
    // whether the item has a place at all.
    QRect rect() const override
    {
        const TPaintedItem* item = Item();
        if (!item)
            return {};
        return QRect(LiveSurface(surface_)->mapToGlobal(item->Rect.topLeft()), item->Rect.size());
    }

    QAccessible::Role role() const override
    {
        const TPaintedItem* item = Item();
        if (!item)
            return QAccessible::NoRole;
        if (item->IsPicture())
            return QAccessible::Graphic;
        return item->IsLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const TSurface* surface = LiveSurface(surface_);
        const TPaintedItem* item = Item();
        if (!surface || !item) {
            state.invalid = true;
            return state;
        }
        state.invisible = !surface->isVisible();
        state.disabled = !surface->isEnabled();
        state.linked = item->IsLink();
        state.focusable = item->TabStop() && surface->focusPolicy() != Qt::NoFocus;
        state.focused = surface->FocusedItem() == item;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        const TPaintedItem* item = Item();
        if (type == QAccessible::ActionInterface && item && item->Clickable())
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ImageInterface && item && item->IsPicture())
            return static_cast<QAccessibleImageInterface*>(this);
        return nullptr;
    }

    // A caption with a click handler is pressed as a click on it would be,
    // while its surface takes clicks.
    QStringList actionNames() const override
    {
        const TSurface* surface = LiveSurface(surface_);
        const TPaintedItem* item = Item();
        if (!surface || !item || !item->Clickable() || !surface->TakesClicks())
            return {};
        return {pressAction()};
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !actionNames().contains(actionName))
            return;
        TSurface* surface = LiveSurface(surface_);
        surface->ClickCaption(surface->Items()[index_].Name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return rect().size(); }
    QPoint imagePosition() const override { return rect().topLeft(); }

private:
    const TPaintedItem* Item() const
    {
        const TSurface* surface = LiveSurface(surface_);
        if (!surface || index_ >= surface->Items().size())
            return nullptr;
        return &surface->Items()[index_];
    }

    QPointer<QWidget> surface_;
    std::size_t index_;
};

// A page, a group box or the viewer window.
class TSurfaceAccessible final : public QAccessibleWidget {
public:
    explicit TSurfaceAccessible(TSurface* surface) : QAccessibleWidget(surface), surface_(surface) {}

    ~TSurfaceAccessible() override
    {
        for (const auto& [element, entry] : items_)
            if (QAccessible::accessibleInterface(entry.Id) == entry.Interface)
                QAccessible::deleteAccessibleInterface(entry.Id);
    }

    QAccessible::Role role() const override
    {
        const QWidget* w = widget();
        if (!w)
            return QAccessible::NoRole;
        if (w->isWindow())
            return QAccessible::Window;
        if (qobject_cast<const TGroupBox*>(w))
            return QAccessible::Grouping;
        return QAccessible::Pane;
    }

    int childCount() const override { return int(Children().size()); }

    // A caption with the focus stands for its surface.
    QAccessibleInterface* focusChild() const override
    {
        TSurface* surface = LiveSurface(surface_);
        const TPaintedItem* item = surface ? surface->FocusedItem() : nullptr;
        if (!item)
            return QAccessibleWidget::focusChild();
        return ItemInterface(std::size_t(item - surface->Items().data()));
    }

    QAccessibleInterface* child(int index) const override
    {
        const std::vector<TChild> children = Children();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        const TChild& c = children[std::size_t(index)];
        return c.Item >= 0 ? ItemInterface(std::size_t(c.Item)) : c.Widget;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const auto* item = dynamic_cast<const TPaintedItemAccessible*>(child);
        if (item && item->parent() != this)
            return -1;
        const std::vector<TChild> children = Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const TChild& c = children[i];
            if (item ? c.Item == std::ptrdiff_t(item->Index()) : c.Widget == child)
                return int(i);
        }
        return -1;
    }

    // Child widgets lie above the painted items, a later one above an
    // earlier one; among the items, too, the later lies above.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        TSurface* surface = LiveSurface(surface_);
        if (!surface)
            return nullptr;
        for (int i = QAccessibleWidget::childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c && !c->state().invisible && c->rect().contains(x, y))
                return c;
        }
        const TPaintedItem* item = surface->ItemAt(surface->mapFromGlobal(QPoint(x, y)));
        return item ? ItemInterface(std::size_t(item - surface->Items().data())) : nullptr;
    }

    // The interface of a caption or picture of this surface (its item at
    // that index), made once.
    QAccessibleInterface* ItemInterface(std::size_t index) const
    {
        const auto found = items_.find(index);
        if (found != items_.end() && QAccessible::accessibleInterface(found->second.Id) == found->second.Interface)
            return found->second.Interface;
        auto* item = new TPaintedItemAccessible(LiveSurface(surface_), index);
        items_[index] = {QAccessible::registerAccessibleInterface(item), item};
        return item;
    }

private:
    // A child: a painted item (its index) or a child widget's interface.
    struct TChild {
        QRect Rect;
        std::ptrdiff_t Item = -1;
        QAccessibleInterface* Widget = nullptr;
        int Line = 0;
    };

    // The children in reading order: lines from the top, each line left to
    // right. A child whose top lies less than half a line below the top of
    // the line's first child belongs to that line.
    std::vector<TChild> Children() const
    {
        std::vector<TChild> children;
        const TSurface* surface = LiveSurface(surface_);
        if (!surface)
            return children;
        const std::vector<TPaintedItem>& items = surface->Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            children.push_back({items[i].Rect, std::ptrdiff_t(i), nullptr});
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (const auto* w = c ? qobject_cast<const QWidget*>(c->object()) : nullptr)
                children.push_back({w->geometry(), -1, c});
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const TChild& a, const TChild& b) { return a.Rect.top() < b.Rect.top(); });
        const int halfLine = std::max(1, surface->LinePitch() / 2);
        int line = -1, lineTop = 0;
        for (TChild& c : children) {
            if (line < 0 || c.Rect.top() - lineTop >= halfLine) {
                ++line;
                lineTop = c.Rect.top();
            }
            c.Line = line;
        }
        std::stable_sort(children.begin(), children.end(), [](const TChild& a, const TChild& b) {
            return a.Line != b.Line ? a.Line < b.Line : a.Rect.left() < b.Rect.left();
        });
        return children;
    }

    struct TEntry {
        QAccessible::Id Id = 0;
        QAccessibleInterface* Interface = nullptr;
    };

    QPointer<QWidget> surface_;
    mutable std::map<std::size_t, TEntry> items_;
};

// A text block on a page that takes no input: read-only multi-line text
// whose text interface gives all of its lines, as a text box's does, with
// no caret and no selection to report or set.
class TTextViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TTextViewAccessible(TTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return FullText();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        const QString full = FullText();
        const int start = std::clamp(startOffset, 0, int(full.size()));
        const int end = std::clamp(endOffset, start, int(full.size()));
        return full.mid(start, end - start);
    }

    int characterCount() const override { return int(FullText().size()); }

    // The box of a character on screen, as a text box reports it: the
    // character's advance wide, one line of the font high, on its line's
    // baseline.
    QRect characterRect(int offset) const override
    {
        TTextView* view = View();
        if (!view || offset < 0 || offset >= characterCount())
            return {};
        QTextDocument* doc = view->TextDocument();
        const QTextBlock block = doc->findBlock(offset);
        if (!block.isValid())
            return {};
        doc->documentLayout()->blockBoundingRect(block);  // lays the block out
        const QTextLayout* layout = block.layout();
        const int inBlock = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            return {};
        const QFontMetrics metrics(doc->defaultFont(), view);
        const QPointF at = layout->position();
        const QRect box(int(at.x() + line.cursorToX(inBlock)),
                        int(at.y() + line.y() + line.ascent() + metrics.descent() - metrics.height()),
                        metrics.horizontalAdvance(text(offset, offset + 1)), metrics.height());
        return box.translated(view->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        TTextView* view = View();
        if (!view)
            return -1;
        return view->TextDocument()->documentLayout()->hitTest(view->mapFromGlobal(point), Qt::ExactHit);
    }

    // The text has no formatting of its own.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TTextView* View() const { return qobject_cast<TTextView*>(object()); }
    QString FullText() const
    {
        const TTextView* view = View();
        return view ? view->Text() : QString();
    }
};

QAccessibleInterface* SurfaceFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TTextView::staticMetaObject.className())) {
        auto* view = qobject_cast<TTextView*>(object);
        return view ? new TTextViewAccessible(view) : nullptr;
    }
    if (className == QLatin1String(TSurface::staticMetaObject.className())) {
        auto* surface = qobject_cast<TSurface*>(object);
        return surface ? new TSurfaceAccessible(surface) : nullptr;
    }
    // A plain widget that is a window of its own is a window (the main
    // window) or a tooltip (the hint window) to assistive technology, not
    // a client area.
    if (className == QLatin1String(QWidget::staticMetaObject.className())) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow())
            return nullptr;
        return new QAccessibleWidget(
            widget, widget->windowType() == Qt::ToolTip ? QAccessible::ToolTip : QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void InstallSurfaceAccessibility()
{
    // Qt keeps each factory once, and forgets them with the application
    // (qtinternals.h).
    QAccessible::installFactory(SurfaceFactory);
}

void NotifyCaptionTextChanged(TSurface& surface, std::size_t item)
{
    if (!noticeWatch && !QAccessible::isActive())
        return;
    auto* accessible = dynamic_cast<TSurfaceAccessible*>(QAccessible::queryAccessibleInterface(&surface));
    if (!accessible)
        return;
    QAccessibleEvent event(accessible->ItemInterface(item), QAccessible::NameChanged);
    if (noticeWatch)
        noticeWatch(&event);
    QAccessible::updateAccessibility(&event);
}

void NotifyCaptionFocused(TSurface& surface, std::size_t item)
{
    if (!noticeWatch && !QAccessible::isActive())
        return;
    auto* accessible = dynamic_cast<TSurfaceAccessible*>(QAccessible::queryAccessibleInterface(&surface));
    if (!accessible)
        return;
    QAccessibleEvent event(accessible->ItemInterface(item), QAccessible::Focus);
    if (noticeWatch)
        noticeWatch(&event);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibleNoticeWatch(TAccessibleNoticeWatch watch)
{
    noticeWatch = watch;
}

}  // namespace zelvanor
