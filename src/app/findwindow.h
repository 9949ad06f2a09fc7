// The find in the main window. Ctrl+F anywhere in the window opens it: a
// panel in the place of the chip list (hidden while the panel shows),
// built the first time it is asked for. It finds as the user types;
// choosing a match selects the chip's entry in the list, which shows its
// page as any list selection does (ListBox1Click), and marks the matched
// words in the text block that holds them. Escape closes it: the list
// comes back, the mark goes, and the keyboard focus goes back where it
// was (to the list, where that is gone). Assistive technology hears of
// the matches found, the one moved to and the one chosen.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "base/find.h"
#include "base/scaling.h"

class QShortcut;
class QWidget;

namespace zelvanor {

class TFindPanel;
class TForm1;

class TWindowFind : public QObject {
    Q_OBJECT

public:
    TWindowFind(TForm1& window, const TScale& scale);

    // Shows the panel with the focus in its field, its text selected.
    void Open();
    void Close();
    bool IsOpen() const;

    TFindPanel& Panel() const { return *panel_; }
    // The matches for the field's text, best first.
    const std::vector<TFindMatch>& Matches() const { return matches_; }

private:
    void Refresh(const QString& text);
    void Choose(int index);
    void Unmark();
    QString Told(const TFindMatch& match) const;

    TForm1& window_;
    TFindPanel* panel_;
    QShortcut* escape_;
    std::vector<TFindMatch> matches_;
    QPointer<QWidget> marked_;
    QPointer<QWidget> focusBefore_;
    // The chips last told to assistive technology as found.
    std::vector<int> told_;
};

// The window's find, built at the window's scale when first asked for.
TWindowFind& WindowFind(TForm1& window, const TScale& scale);
// The window's find, or none before it was first asked for.
TWindowFind* BuiltWindowFind(const TForm1& window);

}  // namespace zelvanor
