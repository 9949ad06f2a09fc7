#include "app/findwindow.h"

#include <QLineEdit>
#include <QShortcut>

#include "app/findcatalogue.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/widgets/findpanel.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/textmark.h"

namespace zelvanor {
namespace {

const TFindPanel::TTexts kTexts{
    .Caption = QStringLiteral("Найти:"),
    .Placeholder = QStringLiteral("модель, симптом"),
    .NothingFound = QStringLiteral("Ничего не найдено"),
    .MatchesName = QStringLiteral("Найдено"),
};

// The list position of the chip a list text names, or -1.
int PositionOf(const QString& listText)
{
    for (int i = 0; i < kPageCount; ++i)
        if (ToQString(PageAt(i)->ListText) == listText)
            return i;
    return -1;
}

}  // namespace

TWindowFind::TWindowFind(TForm1& window, const TScale& scale)
    : QObject(&window),
      window_(window),
      panel_(new TFindPanel(kTexts, ElementFont(scale), scale, &window)),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    setObjectName(QStringLiteral("WindowFind"));
    panel_->hide();
    panel_->setGeometry(window.ListBox1->geometry());
    FollowSurface(*panel_);
    FollowList(*panel_->MatchList());
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &TWindowFind::Close);
    connect(panel_, &TFindPanel::CloseAsked, this, &TWindowFind::Close);
    connect(panel_, &TFindPanel::TextChanged, this, &TWindowFind::Refresh);
    connect(panel_, &TFindPanel::Chosen, this, &TWindowFind::Choose);
    connect(panel_, &TFindPanel::CurrentMoved, this, [this](int index) {
        if (index >= 0 && index < int(matches_.size()))
            Announce(*panel_, Told(matches_[std::size_t(index)]));
    });
}

bool TWindowFind::IsOpen() const
{
    return panel_->isVisible();
}

void TWindowFind::Open()
{
    if (!IsOpen()) {
        QWidget* focus = window_.focusWidget();
        focusBefore_ = focus && !panel_->isAncestorOf(focus) ? focus : nullptr;
        panel_->show();
        panel_->raise();
        escape_->setEnabled(true);
    }
    // The field takes the focus before the list goes, so that the focus
    // does not wander on from the list. Its text is selected after it has
    // the focus: a field given the focus by a key selects its text first
    // and only then is told to assistive technology as focused, and a
    // screen reader that hears of a caret in a focused field before it
    // hears of the focus takes the focus there without a word.
    panel_->Field()->setFocus(Qt::OtherFocusReason);
    panel_->Field()->selectAll();
    window_.ListBox1->hide();
}

void TWindowFind::Close()
{
    if (!IsOpen())
        return;
    const bool hadFocus = panel_->isAncestorOf(window_.focusWidget());
    Unmark();
    escape_->setEnabled(false);
    window_.ListBox1->show();
    if (hadFocus) {
        QWidget* back = focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled() &&
                                focusBefore_->focusPolicy() != Qt::NoFocus
                            ? focusBefore_.data()
                            : window_.ListBox1;
        back->setFocus(Qt::OtherFocusReason);
    }
    panel_->hide();
}

QString TWindowFind::Told(const TFindMatch& match) const
{
    return CatalogueFinder().Chips()[std::size_t(match.Chip)].Name + QStringLiteral(": ") + match.Line;
}

void TWindowFind::Refresh(const QString& text)
{
    // The index is made here, at the first key typed.
    const TFindIndex& finder = CatalogueFinder();
    matches_ = finder.Find(text, TFindMode::AsTyped);
    std::vector<TFindPanel::TMatch> shown;
    std::vector<int> chips;
    for (const TFindMatch& m : matches_) {
        shown.push_back({finder.Chips()[std::size_t(m.Chip)].Name, m.Line});
        chips.push_back(m.Chip);
    }
    const bool blank = IsBlankQuery(text);
    panel_->SetMatches(shown, blank);
    // Told when what is found changes, not at every key.
    if (chips == told_ || blank) {
        told_ = chips;
        return;
    }
    told_ = chips;
    Announce(*panel_, matches_.empty() ? kTexts.NothingFound
                                       : QStringLiteral("Найдено: %1. ").arg(matches_.size()) + Told(matches_[0]));
}

void TWindowFind::Choose(int index)
{
    if (index < 0 || index >= int(matches_.size())) {
        Announce(*panel_, kTexts.NothingFound);
        return;
    }
    const TFindMatch& match = matches_[std::size_t(index)];
    const TFindChip& chip = CatalogueFinder().Chips()[std::size_t(match.Chip)];
    const int position = PositionOf(chip.Name);
    if (position < 0)
        return;
    // As the list's own type-ahead selects an entry: the list reports it,
    // and its handler shows the page.
    TListBox& list = *window_.ListBox1;
    {
        const QSignalBlocker blocker(list);
        list.setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
    }
    Q_EMIT list.SelectionReported();

    Unmark();
    const TFindText& text = chip.Texts[std::size_t(match.Text)];
    if (QWidget* block = text.Block ? window_.ElementWidget(text.Element.toStdString()) : nullptr;
        block && MarkText(*block, match.Start, match.End))
        marked_ = block;
    Announce(*panel_, QStringLiteral("Показана страница ") + Told(match));
}

void TWindowFind::Unmark()
{
    if (marked_)
        MarkText(*marked_, 0, 0);
    marked_ = nullptr;
}

TWindowFind& WindowFind(TForm1& window, const TScale& scale)
{
    if (TWindowFind* find = BuiltWindowFind(window))
        return *find;
    return *new TWindowFind(window, scale);
}

TWindowFind* BuiltWindowFind(const TForm1& window)
{
    return window.findChild<TWindowFind*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace zelvanor
