#include "toolkit/accessibility/accessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/look/font.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "toolkit/widgets/textview.h"

namespace zelvanor {
namespace {

// The watch a test set, or none: a plain function, as Qt's own notices go
// to one process-wide place; the test that sets it removes it.
TAccessibleNoticeWatch noticeWatch = nullptr;

// Whether anyone hears notices: assistive technology, or the watch.
bool Heard()
{
    return noticeWatch || QAccessible::isActive();
}

void Send(QAccessibleEvent& event)
{
    if (noticeWatch)
        noticeWatch(&event);
    QAccessible::updateAccessibility(&event);
}

void SendAbout(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    Send(event);
}

// The text blocks on a surface that a caption of it introduces.
std::vector<QWidget*> BlocksLabelledBy(const TSurface& surface, const QString& captionName)
{
    std::vector<QWidget*> blocks;
    for (QObject* child : surface.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        const TTextElement* text = widget ? TextOf(widget) : nullptr;
        if (text && !captionName.isEmpty() && text->LabelName() == captionName)
            blocks.push_back(widget);
    }
    return blocks;
}

// The captions of a surface that stand on one line with a caption, the
// caption included, left to right: those whose tops lie less than half a
// line apart.
std::vector<const TPaintedItem*> CaptionsOnLineOf(const TSurface& surface, const TPaintedItem& caption)
{
    const int halfLine = std::max(1, surface.LinePitch() / 2);
    std::vector<const TPaintedItem*> line;
    for (const TPaintedItem& item : surface.Items())
        if (item.IsCaption() && std::abs(item.Rect.top() - caption.Rect.top()) < halfLine)
            line.push_back(&item);
    std::stable_sort(line.begin(), line.end(),
                     [](const TPaintedItem* a, const TPaintedItem* b) { return a->Rect.left() < b->Rect.left(); });
    return line;
}

// A line of text as it is read: its words, ending with a full stop where
// they end in a letter or a digit. A screen reader reads the plain
// captions of a page one after another with nothing between them (Orca's
// summary of a page as the focus comes into it); the stop ends each line
// as a sentence of its own, so that "Программирование" and the "Purrlo"
// of the next line are not heard as one phrase. Punctuation a line ends
// in ("Корпус:", "(…)", "-") is its own end.
QString ReadAsLine(const QString& words)
{
    qsizetype end = words.size();
    while (end > 0 && words[end - 1].isSpace())
        --end;
    if (end == 0 || !words[end - 1].isLetterOrNumber())
        return words;
    return words.left(end) + u'.';
}

// The character, word or sentence of a text that holds a character: its
// first character and the one after its last; false past the text's end.
bool TextUnitAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                int* endOffset)
{
    const int count = int(text.size());
    if (offset < 0 || offset >= count)
        return false;
    const QTextBoundaryFinder::BoundaryType type = boundary == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                   : boundary == QAccessible::WordBoundary
                                                       ? QTextBoundaryFinder::Word
                                                       : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    const qsizetype start = finder.isAtBoundary() ? offset : finder.toPreviousBoundary();
    finder.setPosition(offset);
    const qsizetype end = finder.toNextBoundary();
    *startOffset = start < 0 ? 0 : int(start);
    *endOffset = end < 0 ? count : int(end);
    return true;
}

// The unit of a text holding an offset (step 0), or the one just before or
// after it (step -1 or +1), as unitAt(offset, &start, &end) finds units:
// its text, and where it starts and ends; none, at -1 and -1, where there
// is no such unit.
template <typename TUnitAt>
QString UnitNear(const QString& text, int offset, int step, const TUnitAt& unitAt, int* startOffset, int* endOffset)
{
    int start = 0, end = 0;
    bool found = unitAt(offset, &start, &end);
    if (found && step < 0)
        found = start > 0 && unitAt(start - 1, &start, &end);
    if (found && step > 0)
        found = end < int(text.size()) && unitAt(end, &start, &end);
    if (!found) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = start;
    *endOffset = end;
    return text.mid(start, end - start);
}

// What a caption is named to assistive technology: its text, a plain
// caption's read as a line; but a plain caption that stands on one line
// with a link is part of the sentence the link stands in, and is named by
// that whole line, read as one ("Purrlo - Подбор информации.", "По
// мотивам темы FAQ: …"), so that it is not heard as a sentence of its
// own, without the words the link gives it.
QString CaptionName(const TSurface& surface, const TPaintedItem& caption)
{
    const QString text = TSurface::VisibleText(caption.Text);
    if (caption.Clickable())
        return text;
    const std::vector<const TPaintedItem*> line = CaptionsOnLineOf(surface, caption);
    if (std::none_of(line.begin(), line.end(), [](const TPaintedItem* c) { return c->Link; }))
        return ReadAsLine(text);
    QStringList words;
    for (const TPaintedItem* c : line)
        words << TSurface::VisibleText(c->Text);
    return ReadAsLine(words.join(u' '));
}

// Whether a window in which nothing takes the keyboard focus (the viewer)
// is the active one, its content then holding the focus.
bool HoldsWindowFocus(const TSurface& window)
{
    const QWidget* focus = window.focusWidget();
    return window.isWindow() && window.isActiveWindow() && (!focus || focus == &window);
}

// An interface the program made and registered with Qt. Qt deletes it
// with the object it stands for, so it is the one under its id only while
// it lives.
struct TRegistered {
    QAccessible::Id Id = 0;
    QAccessibleInterface* Interface = nullptr;

    bool Live() const { return Interface && QAccessible::accessibleInterface(Id) == Interface; }
    void Register(QAccessibleInterface* made)
    {
        Interface = made;
        Id = QAccessible::registerAccessibleInterface(made);
    }
    void Delete() const
    {
        if (Live())
            QAccessible::deleteAccessibleInterface(Id);
    }
};

// The interfaces of a widget's children by position, each made when first
// asked for (again once Qt has deleted it) and deleted with the widget's.
class TChildInterfaces {
public:
    TChildInterfaces() = default;
    TChildInterfaces(const TChildInterfaces&) = delete;
    TChildInterfaces& operator=(const TChildInterfaces&) = delete;
    ~TChildInterfaces()
    {
        for (const TRegistered& child : children_)
            child.Delete();
    }

    template <typename TMake>
    QAccessibleInterface* At(int index, TMake make)
    {
        if (std::size_t(index) >= children_.size())
            children_.resize(std::size_t(index) + 1);
        TRegistered& child = children_[std::size_t(index)];
        if (!child.Live())
            child.Register(make());
        return child.Interface;
    }

    int IndexOf(const QAccessibleInterface* child) const
    {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (child && children_[i].Interface == child)
                return int(i);
        return -1;
    }

private:
    std::vector<TRegistered> children_;
};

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

// What a surface shows without an object of its own (a painted item, a
// notice): a leaf under the surface's interface, in its window.
class TSurfaceLeafAccessible : public QAccessibleInterface {
public:
    explicit TSurfaceLeafAccessible(TSurface* surface) : surface_(surface) {}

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

protected:
    QPointer<QWidget> surface_;
};

// A caption or picture painted by a surface. It has no object of its own;
// its surface's interface makes it, registers it with Qt and deletes it.
class TPaintedItemAccessible final : public TSurfaceLeafAccessible,
                                     public QAccessibleActionInterface,
                                     public QAccessibleImageInterface {
public:
    TPaintedItemAccessible(TSurface* surface, std::size_t index) : TSurfaceLeafAccessible(surface), index_(index) {}

    std::size_t Index() const { return index_; }

    bool isValid() const override { return Item() != nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const TPaintedItem* item = Item();
        if (!item)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return item->IsPicture() ? item->Description : CaptionName(*LiveSurface(surface_), *item);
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
        // A caption that opens an address is a link; one that does anything
        // else when clicked (copies a purse number) is a push button, which
        // a screen reader says can be pressed, with its hint.
        if (item->Link)
            return QAccessible::Link;
        return item->Clickable() ? QAccessible::Button : QAccessible::StaticText;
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
        state.linked = item->IsCaption() && item->Link;
        state.focusable = item->TabStop() && surface->focusPolicy() != Qt::NoFocus;
        state.focused = surface->FocusedItem() == item;
        // A picture painted on a window of its own (the viewer) is that
        // window's content: it holds the focus while the window is active.
        if (item->IsPicture() && surface->isWindow()) {
            state.focusable = true;
            state.focused = HoldsWindowFocus(*surface);
        }
        return state;
    }

    // A caption that introduces text blocks labels them; the caption that
    // titles a page labels the page.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        TSurface* surface = LiveSurface(surface_);
        const TPaintedItem* item = Item();
        if (!surface || !item || !item->IsCaption() || !(match & QAccessible::Labelled))
            return found;
        for (QWidget* block : BlocksLabelledBy(*surface, item->Name))
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(block))
                found.append({iface, QAccessible::Labelled});
        if (const auto* page = qobject_cast<const TPage*>(surface); page && page->TitleName() == item->Name)
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(surface))
                found.append({iface, QAccessible::Labelled});
        return found;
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

    std::size_t index_;
};

// A short message that confirms to assistive technology what the user just
// did on a surface: a notification, which appears on the surface for the
// moment it is told and is hidden again at once (nothing on screen
// corresponds to it). It stays the surface's last child, with its
// message, until the next message's notice takes its place or the surface
// goes.
class TNoticeAccessible final : public TSurfaceLeafAccessible {
public:
    TNoticeAccessible(TSurface* surface, const QString& message) : TSurfaceLeafAccessible(surface), message_(message) {}

    void SetShown(bool shown) { shown_ = shown; }

    bool isValid() const override { return LiveSurface(surface_) != nullptr; }

    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? message_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const TSurface* surface = LiveSurface(surface_);
        return surface ? QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size()) : QRect();
    }

    QAccessible::Role role() const override { return QAccessible::Notification; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const TSurface* surface = LiveSurface(surface_);
        if (!surface) {
            state.invalid = true;
            return state;
        }
        state.invisible = !shown_ || !surface->isVisible();
        state.readOnly = true;
        return state;
    }

private:
    const QString message_;
    bool shown_ = false;
};

// The caption a group box draws into the top of its frame, read as a line
// of the page the box stands on, where it stands: it belongs to the page,
// not to the box. A screen reader reads a page's lines when the focus comes
// into it, but leaves out a line named as its own container is (the box is
// named by its caption); and entering the box it names the box.
class TGroupTitleAccessible final : public QAccessibleInterface {
public:
    explicit TGroupTitleAccessible(TGroupBox* box) : box_(box) {}

    bool isValid() const override { return box_ && box_->parentWidget(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* parent = this->parent();
        return parent ? parent->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return isValid() ? QAccessible::queryAccessibleInterface(box_->parentWidget()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return ReadAsLine(TSurface::VisibleText(box_->Caption()));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = box_->CaptionBox();
        return QRect(box_->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::Role role() const override { return QAccessible::StaticText; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !box_->isVisible();
        return state;
    }

    // Its place on its page, in the page's coordinates.
    QRect PlaceOnPage() const { return isValid() ? box_->CaptionBox().translated(box_->pos()) : QRect(); }
    const TGroupBox* Box() const { return box_; }

private:
    QPointer<TGroupBox> box_;
};

// A page, a group box or the viewer window.
class TSurfaceAccessible final : public QAccessibleWidget {
public:
    explicit TSurfaceAccessible(TSurface* surface) : QAccessibleWidget(surface), surface_(surface) {}

    ~TSurfaceAccessible() override
    {
        for (const auto& [element, entry] : items_)
            entry.Delete();
        notice_.Delete();
        for (const TRegistered& notice : retired_)
            notice.Delete();
        title_.Delete();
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

    // A page is labelled by the caption that titles it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
        auto* page = qobject_cast<TPage*>(LiveSurface(surface_));
        if (!page || page->TitleName().isEmpty() || !(match & QAccessible::Label))
            return found;
        page->EnsureBuilt();
        if (const TPaintedItem* title = page->Item(page->TitleName()); title && title->IsCaption())
            found.append({ItemInterface(std::size_t(title - page->Items().data())), QAccessible::Label});
        return found;
    }

    // The children in reading order, then the notice once there is one.
    int childCount() const override { return int(Children().size()) + (LiveNotice() ? 1 : 0); }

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
        if (index == int(children.size()))
            return LiveNotice();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        const TChild& c = children[std::size_t(index)];
        return c.Item >= 0 ? ItemInterface(std::size_t(c.Item)) : c.Widget;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child == LiveNotice())
            return int(Children().size());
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
            if (!c || c->state().invisible || !c->rect().contains(x, y))
                continue;
            // A group box's caption is its page's child.
            if (TGroupTitleAccessible* title = TitleOf(c); title && title->rect().contains(x, y))
                return title;
            return c;
        }
        const TPaintedItem* item = surface->ItemAt(surface->mapFromGlobal(QPoint(x, y)));
        return item ? ItemInterface(std::size_t(item - surface->Items().data())) : nullptr;
    }

    // The interface of a caption or picture of this surface (its item at
    // that index), made once.
    QAccessibleInterface* ItemInterface(std::size_t index) const
    {
        TRegistered& item = items_[index];
        if (!item.Live())
            item.Register(new TPaintedItemAccessible(LiveSurface(surface_), index));
        return item.Interface;
    }

    // A notice of the surface with a message, made in place of the one
    // before. A notice keeps its words: assistive technology reads a
    // notice's words only when it comes to it, and one told just before
    // another (a key typed, then the next) would be read then with the
    // next one's words, twice. The one before stays readable, no longer a
    // child of the surface, while the next few are told (a screen reader
    // may lag behind by several; one gone by then would be read as a
    // notification without words).
    TNoticeAccessible* NewNotice(const QString& message)
    {
        if (LiveNotice()) {
            retired_.push_back(notice_);
            if (retired_.size() > kReadableRetiredNotices) {
                retired_.front().Delete();
                retired_.pop_front();
            }
        }
        auto* notice = new TNoticeAccessible(LiveSurface(surface_), message);
        notice_.Register(notice);
        return notice;
    }
    static constexpr std::size_t kReadableRetiredNotices = 16;

    // A group box's caption, made once; none for other surfaces.
    TGroupTitleAccessible* Title() const
    {
        auto* box = qobject_cast<TGroupBox*>(LiveSurface(surface_));
        if (!box)
            return nullptr;
        if (title_.Live())
            return static_cast<TGroupTitleAccessible*>(title_.Interface);
        auto* title = new TGroupTitleAccessible(box);
        title_.Register(title);
        return title;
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
        TSurface* surface = LiveSurface(surface_);
        if (!surface)
            return children;
        // A page not built yet gets its elements when assistive technology
        // first asks for them.
        if (auto* page = qobject_cast<TPage*>(surface))
            page->EnsureBuilt();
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
        // A group box's caption comes just before the box.
        std::vector<TChild> read;
        for (const TChild& c : children) {
            if (TGroupTitleAccessible* title = TitleOf(c.Widget))
                read.push_back({title->PlaceOnPage(), -1, title, c.Line});
            read.push_back(c);
        }
        return read;
    }

    // The caption of the group box behind a child's interface, if it is one.
    static TGroupTitleAccessible* TitleOf(QAccessibleInterface* child)
    {
        auto* box = dynamic_cast<TSurfaceAccessible*>(child);
        return box ? box->Title() : nullptr;
    }

    TNoticeAccessible* LiveNotice() const
    {
        if (!notice_.Live())
            return nullptr;
        return static_cast<TNoticeAccessible*>(notice_.Interface);
    }

    QPointer<QWidget> surface_;
    mutable std::map<std::size_t, TRegistered> items_;
    TRegistered notice_;
    std::deque<TRegistered> retired_;
    mutable TRegistered title_;
};

// A text block: read-only multi-line text named by the caption that
// introduces it, whose text interface gives all of its lines, as a text
// box's does. A block on a page that takes input (a text box) has a caret
// and a selection to report and set; one on a page that takes none (a
// view) has neither.
class TTextElementAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TTextElementAccessible(QWidget* block) : QAccessibleWidget(block, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = Box() != nullptr;
        return state;
    }

    // Its text, all of it, is its value; what it holds is read as its
    // contents, not as children.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return FullText();
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            if (QAccessibleInterface* label = Label())
                text = label->text(QAccessible::Name);
        return text;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label)
            if (QAccessibleInterface* label = Label())
                found.append({label, QAccessible::Label});
        return found;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The caret and the selection: a text box's own, none for a view.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (const QTextEdit* box = Box(); box && index == 0 && box->textCursor().hasSelection()) {
            *startOffset = box->textCursor().selectionStart();
            *endOffset = box->textCursor().selectionEnd();
        }
    }
    int selectionCount() const override
    {
        const QTextEdit* box = Box();
        return box && box->textCursor().hasSelection() ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (QTextEdit* box = Box(); box && index == 0) {
            QTextCursor cursor = box->textCursor();
            cursor.clearSelection();
            box->setTextCursor(cursor);
        }
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (QTextEdit* box = Box(); box && index == 0) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(Clamped(startOffset));
            cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
        }
    }
    // A text box's caret; a view's reading position.
    int cursorPosition() const override
    {
        if (const QTextEdit* box = Box())
            return box->textCursor().position();
        const TTextView* view = View();
        return view ? view->Caret() : 0;
    }
    void setCursorPosition(int position) override
    {
        if (QTextEdit* box = Box()) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(Clamped(position));
            box->setTextCursor(cursor);
        } else if (TTextView* view = View()) {
            view->SetCaret(Clamped(position));
        }
    }
    void scrollToSubstring(int, int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        const QString full = FullText();
        const int start = std::clamp(startOffset, 0, int(full.size()));
        const int end = std::clamp(endOffset, start, int(full.size()));
        return full.mid(start, end - start);
    }

    int characterCount() const override { return int(FullText().size()); }

    // Lines are the lines the block shows, wrapped as it wraps them;
    // characters, words and sentences are the text's own, paragraphs its
    // lines of text. An offset of -2 is the caret's.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return UnitNear(FullText(), Offset(offset), 0, Units(boundary), startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return UnitNear(FullText(), Offset(offset), -1, Units(boundary), startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return UnitNear(FullText(), Offset(offset), +1, Units(boundary), startOffset, endOffset);
    }

    // The box of a character on screen, as a text box reports it: the
    // character's advance wide, one line of the font high, on its line's
    // baseline.
    QRect characterRect(int offset) const override
    {
        if (!Element() || offset < 0 || offset >= characterCount())
            return {};
        QTextDocument* doc = Document();
        const QTextBlock block = doc->findBlock(offset);
        if (!block.isValid())
            return {};
        doc->documentLayout()->blockBoundingRect(block);  // lays the block out
        const QTextLayout* layout = block.layout();
        const int inBlock = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            return {};
        const QFontMetrics metrics(doc->defaultFont(), Canvas());
        const QPointF at = layout->position();
        const QRect box(int(at.x() + line.cursorToX(inBlock)),
                        int(at.y() + line.y() + line.ascent() + metrics.descent() - metrics.height()),
                        metrics.horizontalAdvance(text(offset, offset + 1)), metrics.height());
        return box.translated(Canvas()->mapToGlobal(-Scrolled()));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        if (!Element())
            return -1;
        return Document()->documentLayout()->hitTest(Canvas()->mapFromGlobal(point) + Scrolled(), Qt::ExactHit);
    }

    // The text has no formatting of its own.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TTextElement* Element() const { return TextOf(widget()); }
    // The text box behind a block that takes input; none for a view.
    QTextEdit* Box() const { return qobject_cast<QTextEdit*>(widget()); }
    TTextView* View() const { return qobject_cast<TTextView*>(widget()); }
    QTextDocument* Document() const { return Element()->TextDocument(); }
    // Where the document is drawn, and how far it is scrolled there.
    QWidget* Canvas() const
    {
        QTextEdit* box = Box();
        return box ? box->viewport() : widget();
    }
    QPoint Scrolled() const
    {
        const QTextEdit* box = Box();
        return box ? QPoint(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()) : QPoint();
    }
    QString FullText() const
    {
        const TTextElement* element = Element();
        return element ? element->Text() : QString();
    }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // The caption of the block's surface that introduces it.
    QAccessibleInterface* Label() const
    {
        const TTextElement* element = Element();
        auto* surface = element ? qobject_cast<TSurface*>(widget()->parentWidget()) : nullptr;
        if (!surface || element->LabelName().isEmpty())
            return nullptr;
        auto* accessible = dynamic_cast<TSurfaceAccessible*>(QAccessible::queryAccessibleInterface(surface));
        const TPaintedItem* item = surface->Item(element->LabelName());
        if (!accessible || !item || !item->IsCaption())
            return nullptr;
        return accessible->ItemInterface(std::size_t(item - surface->Items().data()));
    }

    int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset == -1 ? characterCount() : offset; }

    std::function<bool(int, int*, int*)> Units(QAccessible::TextBoundaryType boundary) const
    {
        return [this, boundary](int offset, int* start, int* end) { return UnitAt(offset, boundary, start, end); };
    }

    // The unit of text holding a character (or the caret at the end of a
    // line): its first character and the one after its last. A line or a
    // paragraph takes the line break ending it along.
    bool UnitAt(int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        const QString full = FullText();
        const int count = int(full.size());
        if (!Element() || offset < 0 || offset > count)
            return false;
        switch (boundary) {
        case QAccessible::NoBoundary:
            *startOffset = 0;
            *endOffset = count;
            return true;
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary: {
            QTextDocument* doc = Document();
            const QTextBlock block = doc->findBlock(offset);
            if (!block.isValid())
                return false;
            const int blockEnd = std::min(count, block.position() + block.length());
            if (boundary == QAccessible::ParagraphBoundary) {
                *startOffset = std::min(count, block.position());
                *endOffset = blockEnd;
                return true;
            }
            doc->documentLayout()->blockBoundingRect(block);  // lays the block out
            const QTextLayout* layout = block.layout();
            const QTextLine line = layout->lineForTextPosition(offset - block.position());
            if (!line.isValid())
                return false;
            *startOffset = std::min(count, block.position() + line.textStart());
            *endOffset = line.lineNumber() == layout->lineCount() - 1
                             ? blockEnd
                             : std::min(count, block.position() + line.textStart() + line.textLength());
            return true;
        }
        case QAccessible::CharBoundary:
        case QAccessible::WordBoundary:
        case QAccessible::SentenceBoundary:
            return TextUnitAt(full, offset, boundary, startOffset, endOffset);
        }
        return false;
    }
};

// A one-line text field (the find's), read as Qt reads one, except that
// its text is one run of text attributes: Qt's own line edit reports each
// character's run as empty (starting and ending at the character), and a
// screen reader that splits a line by its runs then leaves its last
// character out ("630 selected" for a field holding "6300"). Its place
// and its characters' are Qt's: a character lies where the line edit's
// caret would stand before it.
class TFieldAccessible final : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit TFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Field()->isReadOnly();
        state.editable = !Field()->isReadOnly();
        state.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Its value is its text as shown (a password's as stars); its
    // description, while it has none of its own, the hint it shows empty.
    QString text(QAccessible::Text kind) const override
    {
        QString text;
        if (kind == QAccessible::Value)
            text = Shown();
        if (text.isEmpty())
            text = QAccessibleWidget::text(kind);
        if (text.isEmpty() && kind == QAccessible::Description)
            text = Field()->placeholderText();
        return text;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index == 0 && Field()->hasSelectedText()) {
            *startOffset = Field()->selectionStart();
            *endOffset = Field()->selectionEnd();
        }
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            Field()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            Field()->setSelection(Clamped(startOffset), Clamped(endOffset) - Clamped(startOffset));
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(Clamped(position)); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Field()->setCursorPosition(Clamped(endIndex));
        Field()->setCursorPosition(Clamped(startIndex));
    }

    QString text(int startOffset, int endOffset) const override
    {
        const int start = Clamped(startOffset);
        return Shown().mid(start, Clamped(endOffset) - start);
    }
    int characterCount() const override { return int(Shown().size()); }

    // One line: a line, a paragraph and the whole text are the same.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return UnitNear(Shown(), Offset(offset), 0, Units(boundary), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return UnitNear(Shown(), Offset(offset), -1, Units(boundary), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return UnitNear(Shown(), Offset(offset), +1, Units(boundary), startOffset, endOffset);
    }

    // A character's box: from where the caret would stand before it, its
    // advance wide, as high as the caret.
    QRect characterRect(int offset) const override
    {
        const QString shown = Shown();
        if (offset < 0 || offset >= int(shown.size()))
            return {};
        const QLineEdit* field = Field();
        const QFontMetrics metrics(field->font());
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretX = caret.x() + caret.width() / 2;
        const int x = caretX + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field->cursorPosition()));
        const QRect box(x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
        return QRect(field->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = Field()->mapFromGlobal(point);
        return Field()->rect().contains(at) ? Field()->cursorPositionAt(at) : -1;
    }

    // The text has no formatting: all of it is one run.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void deleteText(int startOffset, int endOffset) override
    {
        const int start = Clamped(startOffset);
        Field()->setText(Field()->text().remove(start, Clamped(endOffset) - start));
    }
    void insertText(int offset, const QString& text) override
    {
        Field()->setText(Field()->text().insert(Clamped(offset), text));
        Field()->setCursorPosition(Clamped(offset) + int(text.size()));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        const int start = Clamped(startOffset);
        Field()->setText(Field()->text().replace(start, Clamped(endOffset) - start, text));
    }

private:
    QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
    QString Shown() const
    {
        const QLineEdit* field = Field();
        switch (field->echoMode()) {
        case QLineEdit::Normal: return field->text();
        case QLineEdit::NoEcho: return {};
        default: return QString(field->text().size(), u'*');
        }
    }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset == -1 ? characterCount() : offset; }

    std::function<bool(int, int*, int*)> Units(QAccessible::TextBoundaryType boundary) const
    {
        return [this, boundary](int offset, int* start, int* end) {
            const int count = characterCount();
            if (offset < 0 || offset > count)
                return false;
            if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary ||
                boundary == QAccessible::SentenceBoundary)
                return TextUnitAt(Shown(), offset, boundary, start, end);
            *start = 0;
            *end = count;
            return true;
        };
    }
};

// A leaf that stands for one part of a widget with no object of its own (a
// tab of a tab row, an entry of a list): its parent is the widget's
// interface, its window the widget's, and it has no children.
template <typename TOwner>
class TPartAccessible : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* parent = this->parent();
        return parent ? parent->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    TPartAccessible(TOwner* owner, int index) : owner_(owner), index_(index) {}

    QPointer<TOwner> owner_;
    int index_;
};

// One tab of the page control's row: a page tab named by its caption,
// selected while its page is the active one, and shown only while the row
// shows it (the row scrolls by whole tabs; the others are off screen).
class TTabAccessible final : public TPartAccessible<QTabBar>, public QAccessibleActionInterface {
public:
    TTabAccessible(QTabBar* tabs, int index) : TPartAccessible(tabs, index) {}

    bool isValid() const override { return owner_ && index_ < owner_->count(); }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const QString name = owner_->accessibleTabName(index_);
        return name.isEmpty() ? TSurface::VisibleText(owner_->tabText(index_)) : name;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = owner_->tabRect(index_);
        return QRect(owner_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = index_ == owner_->currentIndex();
        state.focusable = true;
        state.selectable = true;
        state.selected = current;
        state.focused = current && owner_->hasFocus();
        state.disabled = !owner_->isEnabled() || !owner_->isTabEnabled(index_);
        state.invisible = !owner_->isVisible();
        state.offscreen = !Shown(*owner_, index_);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (isValid() && actionName == pressAction())
            owner_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Whether the row shows a tab, whole or in part: the row's clip shows
    // only a stretch of the bar.
    static bool Shown(const QTabBar& tabs, int index)
    {
        const QWidget* clip = tabs.parentWidget();
        const QRect tab = tabs.tabRect(index).translated(tabs.pos());
        return clip ? tab.intersects(clip->rect()) : true;
    }
};

// The page control's row of tabs: a page tab list, named after the selected
// tab, whose children are its tabs and nothing else (the bar's own scroll
// buttons are never used; the control's arrows are its own). When the row
// scrolls, the tabs that come into view or leave it are told about.
class TTabRowAccessible final : public QAccessibleWidget {
public:
    explicit TTabRowAccessible(QTabBar* tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList), watch_(std::make_unique<TWatch>(*this))
    {
        tabs->installEventFilter(watch_.get());
        shown_ = ShownTabs();
    }

    int childCount() const override { return Tabs() ? Tabs()->count() : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return tabs_.At(index, [&] { return new TTabAccessible(Tabs(), index); });
    }

    int indexOfChild(const QAccessibleInterface* child) const override { return tabs_.IndexOf(child); }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* tab = child(i); !tab->state().offscreen && tab->rect().contains(x, y))
                return tab;
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QTabBar* tabs = Tabs();
        return tabs && tabs->hasFocus() ? child(tabs->currentIndex()) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QTabBar* tabs = Tabs();
        if (kind == QAccessible::Name && tabs && tabs->currentIndex() >= 0)
            return TSurface::VisibleText(tabs->tabText(tabs->currentIndex()));
        return QAccessibleWidget::text(kind);
    }

private:
    // Sees the bar move in its clip (the row scrolling) or change size.
    class TWatch final : public QObject {
    public:
        explicit TWatch(TTabRowAccessible& row) : row_(row) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                row_.TellScrolled();
            return false;
        }

    private:
        TTabRowAccessible& row_;
    };

    QTabBar* Tabs() const { return qobject_cast<QTabBar*>(widget()); }

    std::vector<bool> ShownTabs() const
    {
        std::vector<bool> shown;
        if (const QTabBar* tabs = Tabs())
            for (int i = 0; i < tabs->count(); ++i)
                shown.push_back(TTabAccessible::Shown(*tabs, i));
        return shown;
    }

    void TellScrolled()
    {
        const std::vector<bool> now = ShownTabs();
        if (Heard() && Tabs() && Tabs()->isVisible())
            for (std::size_t i = 0; i < now.size(); ++i)
                if (i >= shown_.size() || now[i] != shown_[i])
                    SendAbout(child(int(i)), now[i] ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        shown_ = now;
    }

    std::unique_ptr<TWatch> watch_;
    mutable TChildInterfaces tabs_;
    std::vector<bool> shown_;
};

// The page control: a client area holding the row of tabs, its arrows and
// its pages. It passes the keyboard focus on to its row (its focus proxy),
// which alone reports it: one object holds the focus, not two.
class TPageControlAccessible final : public QAccessibleWidget {
public:
    explicit TPageControlAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

// One entry of the entry list: a list item named by its text, selected
// while it is the selected entry, and focused only while the list has the
// keyboard focus and is on it (the list marks one entry as its current one
// also while the focus is elsewhere: that is no focus).
class TListEntryAccessible final : public TPartAccessible<QListWidget> {
public:
    TListEntryAccessible(QListWidget* list, int row) : TPartAccessible(list, row) {}

    bool isValid() const override { return owner_ && index_ < owner_->count(); }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return owner_->item(index_)->text();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect entry = owner_->visualItemRect(owner_->item(index_));
        return QRect(owner_->viewport()->mapToGlobal(entry.topLeft()), entry.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QListWidgetItem* entry = owner_->item(index_);
        state.selectable = true;
        state.focusable = true;
        state.selected = entry->isSelected();
        state.focused = owner_->hasFocus() && owner_->currentRow() == index_;
        state.invisible = !owner_->isVisible();
        state.offscreen = !owner_->viewport()->rect().intersects(owner_->visualItemRect(entry));
        return state;
    }
};

// The entry list: a list whose children are its entries and nothing else
// (its scroll bars show only when needed, and never here). The entry it is
// on holds the focus while the list has it.
class TListAccessible final : public QAccessibleWidget {
public:
    explicit TListAccessible(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return List() ? List()->count() : 0; }

    // Made once for each row; Qt's own notices of the list (a new current
    // entry, a selection) name their entry by its row, as here.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return entries_.At(index, [&] { return new TListEntryAccessible(List(), index); });
    }

    int indexOfChild(const QAccessibleInterface* child) const override { return entries_.IndexOf(child); }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QListWidget* list = List();
        if (!list)
            return nullptr;
        const QModelIndex at = list->indexAt(list->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QListWidget* list = List();
        return list && list->hasFocus() ? child(list->currentRow()) : nullptr;
    }

private:
    QListWidget* List() const { return qobject_cast<QListWidget*>(widget()); }

    mutable TChildInterfaces entries_;
};

QAccessibleInterface* SurfaceFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TListBox::staticMetaObject.className())) {
        auto* list = qobject_cast<TListBox*>(object);
        return list ? new TListAccessible(list) : nullptr;
    }
    if (className == QLatin1String(TTextView::staticMetaObject.className()) ||
        className == QLatin1String(TTextBlock::staticMetaObject.className())) {
        auto* block = qobject_cast<QWidget*>(object);
        return block && TextOf(block) ? new TTextElementAccessible(block) : nullptr;
    }
    // The page control itself: its focus is its row's, which the row
    // reports.
    if (className == QLatin1String(TPageControl::staticMetaObject.className())) {
        auto* control = qobject_cast<TPageControl*>(object);
        return control ? new TPageControlAccessible(control) : nullptr;
    }
    // The page control's row of tabs; other tab bars are Qt's.
    if (className == QLatin1String(QTabBar::staticMetaObject.className())) {
        auto* tabs = qobject_cast<QTabBar*>(object);
        const QWidget* clip = tabs ? tabs->parentWidget() : nullptr;
        const auto* control = qobject_cast<const TPageControl*>(clip ? clip->parentWidget() : nullptr);
        return control && control->TabBar() == tabs ? new TTabRowAccessible(tabs) : nullptr;
    }
    // A one-line text field.
    if (className == QLatin1String(QLineEdit::staticMetaObject.className())) {
        auto* field = qobject_cast<QLineEdit*>(object);
        return field ? new TFieldAccessible(field) : nullptr;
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
    // Installed once, however often this runs: taken out first, wherever
    // it was installed before.
    QAccessible::removeFactory(SurfaceFactory);
    QAccessible::installFactory(SurfaceFactory);
}

namespace {

TSurfaceAccessible* HeardSurface(TSurface& surface)
{
    if (!Heard())
        return nullptr;
    return dynamic_cast<TSurfaceAccessible*>(QAccessible::queryAccessibleInterface(&surface));
}

void NotifyItemsShown(TSurface& surface, bool shown)
{
    TSurfaceAccessible* accessible = HeardSurface(surface);
    if (!accessible)
        return;
    for (std::size_t i = 0; i < surface.Items().size(); ++i)
        SendAbout(accessible->ItemInterface(i), shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    SendAbout(accessible->Title(), shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

void SendAboutItem(TSurface& surface, int item, QAccessible::Event type)
{
    if (TSurfaceAccessible* accessible = HeardSurface(surface); accessible && item >= 0)
        SendAbout(accessible->ItemInterface(std::size_t(item)), type);
}

}  // namespace

void NotifyWindowContentFocused(TSurface& window)
{
    TSurfaceAccessible* accessible = HeardSurface(window);
    if (!accessible || !HoldsWindowFocus(window))
        return;
    const std::vector<TPaintedItem>& items = window.Items();
    const auto picture = std::find_if(items.begin(), items.end(), [](const TPaintedItem& i) { return i.IsPicture(); });
    if (picture != items.end())
        SendAbout(accessible->ItemInterface(std::size_t(picture - items.begin())), QAccessible::Focus);
}

void Announce(TSurface& surface, const QString& message)
{
    TSurfaceAccessible* accessible = HeardSurface(surface);
    if (!accessible)
        return;
    TNoticeAccessible* notice = accessible->NewNotice(message);
    SendAbout(notice, QAccessible::ObjectCreated);
    notice->SetShown(true);
    SendAbout(notice, QAccessible::ObjectShow);
    notice->SetShown(false);
    SendAbout(notice, QAccessible::ObjectHide);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 (Debian 13) no longer reads a notice shown and hidden; it
    // reads the announcement Qt 6.8 can make (Orca 43 knows none).
    QAccessibleAnnouncementEvent announcement(&surface, message);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void FollowSurface(TSurface& surface)
{
    QObject::connect(&surface, &TSurface::CaptionTextChanged, &surface,
                     [&surface](int item) { SendAboutItem(surface, item, QAccessible::NameChanged); });
    QObject::connect(&surface, &TSurface::ItemFocused, &surface,
                     [&surface](int item) { SendAboutItem(surface, item, QAccessible::Focus); });
    QObject::connect(&surface, &TSurface::ItemsShown, &surface,
                     [&surface](bool shown) { NotifyItemsShown(surface, shown); });
}

void FollowTextView(TTextView& view)
{
    QObject::connect(&view, &TTextView::CaretMoved, &view, [&view](int position) {
        if (!Heard())
            return;
        QAccessibleTextCursorEvent event(&view, position);
        Send(event);
    });
}

void FollowList(TEntryList& list)
{
    // After Qt has told of the list itself taking the focus, so that the
    // entry is heard last.
    QObject::connect(&list, &TEntryList::FocusTaken, &list, [&list] {
        QTimer::singleShot(0, &list, [&list] {
            if (!Heard() || !list.hasFocus() || list.currentRow() < 0)
                return;
            QAccessibleEvent event(&list, QAccessible::Focus);
            event.setChild(list.currentRow());
            Send(event);
        });
    });
}

void SetAccessibleNoticeWatch(TAccessibleNoticeWatch watch)
{
    noticeWatch = watch;
}

}  // namespace zelvanor
