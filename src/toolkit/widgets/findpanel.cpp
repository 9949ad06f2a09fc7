/*
 * A find panel on a TSurface: a painted caption, a line edit and a single-selection entry list,
 * with the current match's reason painted in a box below the list. Key presses in the field and
 * the list pass through the panel's event filter, which turns them into moves and signals.
 * SetMatches stores the matches and whether the field is blank. The list's current row picks the
 * line that PaintBackground draws.
 */
#include "toolkit/widgets/findpanel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTextLayout>

#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/listbox.h"

namespace zelvanor {

TFindPanel::TFindPanel(const TTexts& texts, const QFont& font, const TScale& scale, QWidget* parent)
    : TSurface(parent), texts_(texts), pitch_(scale.LinePitch())
{
    setObjectName(QStringLiteral("FindPanel"));
    SetCaptionFont(font);
    SetLinePitch(pitch_);
    AddItem({.Kind = TPaintedItem::TKind::Caption,
             .Name = QStringLiteral("FindCaption"),
             .Rect = QRect(scale.Rect(3, 2, 0, 0).topLeft(), QSize()),
             .Text = texts_.Caption});

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("FindField"));
    field_->setFont(font);
    field_->setGeometry(scale.Rect(0, 16, 97, 21));
    field_->setPlaceholderText(texts_.Placeholder);
    // The caption's visible text with every colon taken out, so "Найти:" becomes "Найти".
    field_->setAccessibleName(VisibleText(texts_.Caption).remove(u':'));
    // The filter sees the field's keys before the line edit does, so arrows and Return never reach
    // its own handling.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, &TFindPanel::TextChanged);

    // As the chip list looks: a sunken box of entries one line high.
    list_ = new TEntryList(this);
    list_->setObjectName(QStringLiteral("FindMatches"));
    list_->setFont(font);
    // Ten entry lines plus the two-pixel sunken frame above and below (line width 2).
    list_->setGeometry(scale.Rect(0, 40, 97, 2 + 10 * kLineHeight + 2));
    list_->setItemDelegate(MakeEntryDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    list_->setLineWidth(2);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAccessibleName(texts_.MatchesName);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Q_EMIT Chosen(list_->row(item)); });
    // The reason box shows the current row's line, so only that box is repainted.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { update(whyBox_); });

    const QRect listBox = list_->geometry();
    // The box starts scale(4) below the list and ends at scale(363), the panel's bottom. If
    // scale(n) is n and the list's bottom is 171, the top is 176, the height 187 and the bottom
    // 362.
    whyBox_ = QRect(scale(3), listBox.bottom() + 1 + scale(4), scale(91), scale(363) - listBox.bottom() - 1 - scale(4));
    setFocusProxy(field_);
}

void TFindPanel::SetMatches(const std::vector<TMatch>& matches, bool blank)
{
    matches_ = matches;
    blank_ = blank;
    // Blocked, so clearing and refilling fire no row-change repaint for each step; one repaint
    // follows at the end.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const TMatch& m : matches_) {
        auto* item = new QListWidgetItem(m.Name, list_);
        item->setData(Qt::AccessibleDescriptionRole, m.Why);
    }
    // With no matches the row stays -1, so Current() returns -1 and Return emits Chosen(-1).
    if (!matches_.empty())
        list_->setCurrentRow(0);
    update(whyBox_);
}

int TFindPanel::Current() const
{
    return list_->currentRow();
}

void TFindPanel::Move(int index)
{
    if (matches_.empty())
        return;
    // Clamped to the list. With 3 matches, Move(5) goes to row 2; Up on row 0 asks for -1, gets 0
    // and stops on the next check without a signal.
    index = qBound(0, index, int(matches_.size()) - 1);
    if (index == list_->currentRow())
        return;
    list_->setCurrentRow(index);
    Q_EMIT CurrentMoved(index);
}

bool TFindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != field_ && watched != list_))
        return TSurface::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // Escape and Return act the same in the field and in the list.
    case Qt::Key_Escape: Q_EMIT CloseAsked(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT Chosen(Current()); return true;
    default: break;
    }
    // Navigation keys count only in the field and only without modifiers. The keypad flag is
    // masked, so keypad arrows work too. In the list the keys go on to the list itself.
    if (watched != field_ || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Down: Move(Current() + 1); return true;
    case Qt::Key_Up: Move(Current() - 1); return true;
    case Qt::Key_PageDown: Move(int(matches_.size()) - 1); return true;
    case Qt::Key_PageUp: Move(0); return true;
    default: return false;
    }
}

// Under the matches, the current one's line, wrapped at word boundaries,
// one line of text every line pitch; or that nothing was found.
void TFindPanel::PaintBackground(QPainter& painter)
{
    TSurface::PaintBackground(painter);
    const int current = Current();
    // The current match's reason; with no current match, nothing for a blank field, otherwise the
    // nothing-found text.
    const QString why = current >= 0 && current < int(matches_.size()) ? matches_[std::size_t(current)].Why
                        : blank_                                      ? QString()
                                                                      : texts_.NothingFound;
    if (why.isEmpty())
        return;
    painter.save();
    painter.setFont(CaptionFont());
    painter.setPen(ColourOf(QPalette::WindowText));
    // Wrapped lines past the box are cut off rather than drawn over the panel.
    painter.setClipRect(whyBox_, Qt::IntersectClip);
    QTextLayout layout(why, CaptionFont(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int top = whyBox_.top();
    // Lines are spaced by the pitch, not the font's height, and stop once the next top reaches the
    // box's bottom.
    for (QTextLine line = layout.createLine(); line.isValid() && top < whyBox_.bottom();
         line = layout.createLine(), top += pitch_) {
        line.setLineWidth(whyBox_.width());
        DrawTextLine(painter, QRect(whyBox_.left(), top, whyBox_.width(), pitch_),
                     why.mid(line.textStart(), line.textLength()).trimmed(), false);
    }
    layout.endLayout();
    painter.restore();
}

}  // namespace zelvanor
