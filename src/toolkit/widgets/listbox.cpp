#include "toolkit/widgets/listbox.h"

#include <QKeyEvent>
#include <QPainter>

#include "base/clock.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/look/style.h"

namespace zelvanor {
namespace {

// Entries as the classic list box draws them: one line of the font high
// (13 pixels), text from two pixels in, the selected one filled in the
// selection colour.
class TEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(1, LineMetricsOf(option.font).Height);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        if (selected)
            painter->fillRect(option.rect, pal.color(QPalette::Highlight));
        painter->setFont(option.font);
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : ColourOf(QPalette::WindowText));
        DrawTextLine(*painter, option.rect.adjusted(2, 0, 0, 0), index.data(Qt::DisplayRole).toString(), false);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
            const QWidget* widget = option.widget;
            widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

bool IsCharacterKey(const QKeyEvent* event)
{
    if (event->text().isEmpty())
        return false;
    const QChar c = event->text().front();
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Delete)
        return false;
    return c.unicode() != 0x7f;
}

}  // namespace

QStyledItemDelegate* MakeEntryDelegate(QObject* parent)
{
    return new TEntryDelegate(parent);
}

void TEntryList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A list view adds to an item view's handling of a new current entry
    // only the notice that it has the focus (qtinternals.h).
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void TEntryList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    Q_EMIT FocusTaken();
}

TListBox::TListBox(QWidget* parent, const TClock& clock) : TEntryList(parent), typeAhead_(clock)
{
    setItemDelegate(new TEntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // The window background (clWindow) is the palette's base colour.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedIndex() >= 0)
            Q_EMIT SelectionReported();
    });
}

void TListBox::SetClock(const TClock& clock)
{
    typeAhead_ = TTypeAhead(clock);
}

int TListBox::SelectedIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            return i;
    return -1;
}

bool TListBox::IsSelected(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    if (IsCharacterKey(event)) {
        if (!HandleCharacter(event))
            event->ignore();
        return;
    }
    if (!currentIndex().isValid() && count() > 0) {
        // With nothing selected yet, the keys towards the top select the
        // first entry and those towards the bottom move from it.
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageUp: setCurrentRow(0, QItemSelectionModel::ClearAndSelect); return;
        default: selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
        }
    }
    QListWidget::keyPressEvent(event);
}

// Returns whether the key is consumed: all but Backspace, Enter and Escape.
bool TListBox::HandleCharacter(QKeyEvent* event)
{
    const QChar c = event->text().front();
    const QString prefix = typeAhead_.Type(c);
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << item(i)->text();
    const int found = FindEntry(entries, prefix);
    if (found >= 0) {
        const QSignalBlocker blocker(this);
        setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(found));
        viewport()->update();
    }
    if (found >= 0)
        Q_EMIT SelectionReported();
    return !(c == u'\b' || c == u'\r' || c == u'\x1b');
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button chooses an entry: the right and middle buttons
    // neither select nor move the current entry.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A click on the entry that is already selected is reported too, so it
    // shows that entry's page again after a tab click; Ctrl+click on it
    // changes nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool wasSelected = index.isValid() && selectionModel()->isSelected(index);
    QListWidget::mousePressEvent(event);
    if (wasSelected && !(event->modifiers() & Qt::ControlModifier) &&
        selectionModel()->isSelected(index))
        Q_EMIT SelectionReported();
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Once an entry is selected, the list never loses its selection: only
    // selecting another entry replaces it. A click on the blank area below
    // the last entry, and Ctrl+click on the selected entry, change nothing.
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    const bool clears = (command & QItemSelectionModel::Deselect) ||
                        (!index.isValid() && (command & QItemSelectionModel::Clear));
    if (clears && SelectedIndex() >= 0)
        return QItemSelectionModel::NoUpdate;
    return command;
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    // Taking the focus selects nothing, and with nothing selected the first
    // arrow key goes to the first entry.
    TEntryList::focusInEvent(event);
    if (SelectedIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    UpdateFirstEntryMark();
}

void TListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    UpdateFirstEntryMark();
}

void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TEntryList::currentChanged(current, previous);
    UpdateFirstEntryMark();
}

// The first entry's mark comes and goes with the focus and with whether an
// entry is current: its row is drawn again whenever either changes.
void TListBox::UpdateFirstEntryMark()
{
    if (count() > 0)
        viewport()->update(visualItemRect(item(0)));
}

void TListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // With the focus and no entry current yet, the list marks its first
    // entry, where the arrow keys start, as the entry delegate marks the
    // current one; but only once the keyboard has been used in the window,
    // so that at start, and after mouse clicks alone, nothing shows.
    if (!hasFocus() || currentIndex().isValid() || count() == 0 || !FocusCuesShown(this))
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.rect = visualItemRect(item(0));
    focus.state = QStyle::State_KeyboardFocusChange;
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

}  // namespace zelvanor
