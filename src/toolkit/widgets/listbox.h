// A single-selection list box with type-ahead search. It reports every
// selection change, by mouse or keys, and every type-ahead selection.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

namespace zelvanor {

class TClock;

// The list's type-ahead search: a typed prefix that is emptied when half a
// second or more passes between two character keys.
class TTypeAhead {
public:
    static constexpr qint64 kResetMs = 500;

    explicit TTypeAhead(const TClock& clock);

    // Takes one character key and returns the prefix to look for.
    // Backspace removes the last character; every other character is
    // appended.
    QString Type(QChar character);

private:
    const TClock* clock_;
    QString prefix_;
    qint64 last_ = 0;
    bool typed_ = false;
};

// The first entry, from the top, whose text begins with the prefix without
// regard to letter case; 0 for an empty prefix; -1 when none does.
int FindEntry(const QStringList& entries, const QString& prefix);

class TListBox : public QListWidget {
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
