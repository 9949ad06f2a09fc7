// A single-selection list box with type-ahead search. It reports every
// selection change, by mouse or keys, and every type-ahead selection. Only
// the left mouse button selects.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include "base/typeahead.h"

namespace zelvanor {

// Draws a list's entries as the classic list box does: one line of the
// font high, the text from two pixels in, the selected one filled in the
// selection colour. The chip list draws its entries so; so may other lists.
QStyledItemDelegate* MakeEntryDelegate(QObject* parent);

// A list of entries that tells assistive technology of its current entry
// taking the focus only while the list itself has the keyboard focus, on
// every Qt: Qt 6.4 tells of it whenever the current entry changes, and a
// screen reader then follows the focus into a list that does not have it
// (the find's matches moved through from its field, the chip list hidden
// behind the find). See qtinternals.h.
class TEntryList : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

Q_SIGNALS:
    // The list took the keyboard focus (what assistive technology hears of
    // it, toolkit/accessibility: the entry it is on).
    void FocusTaken();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

class TListBox : public TEntryList {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent, const TClock& clock);

    // Position of the selected entry, or -1 when none is.
    int SelectedIndex() const;
    bool IsSelected(int index) const;
    void SetClock(const TClock& clock);

Q_SIGNALS:
    // The list reports a selection (change by mouse or keys, or type-ahead).
    void SelectionReported();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool HandleCharacter(QKeyEvent* event);
    void UpdateFirstEntryMark();

    TTypeAhead typeAhead_;
};

}  // namespace zelvanor
