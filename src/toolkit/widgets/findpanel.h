// A find panel: a caption, a field to type in, the matches below it, and
// under them the line that tells why the current match was found. It
// knows nothing of what is looked for: its owner finds as the text
// changes (TextChanged), hands it the matches (SetMatches) and acts on
// the one chosen (Chosen). In the field, Up and Down (Page Up and Page
// Down: to the first and the last) move through the matches, Return or
// Enter chooses the current one; in the matches, a click or Return does;
// Escape in either asks to close the panel (CloseAsked).
#pragma once

#include <QString>
#include <vector>

#include "base/scaling.h"
#include "toolkit/widgets/surface.h"

class QLineEdit;

namespace zelvanor {

class TEntryList;

class TFindPanel : public TSurface {
    Q_OBJECT

public:
    // Its own words, in the program's language.
    struct TTexts {
        QString Caption;       // above the field ("Найти:")
        QString Placeholder;   // in the empty field
        QString NothingFound;  // where the line goes, when nothing is found
        QString MatchesName;   // the matches' name for assistive technology
    };
    struct TMatch {
        QString Name;  // the entry
        QString Why;   // the line that says why
    };

    // Laid out for a box of 97×363 pixels at 96 ppi, at the given scale,
    // in the given font.
    TFindPanel(const TTexts& texts, const QFont& font, const TScale& scale, QWidget* parent);

    QLineEdit* Field() const { return field_; }
    TEntryList* MatchList() const { return list_; }

    // The matches for the field's text now, the first one current; the
    // field's text is blank when blank is true (nothing found is then no
    // news).
    void SetMatches(const std::vector<TMatch>& matches, bool blank);
    int Current() const;

Q_SIGNALS:
    void TextChanged(const QString& text);
    // The current match changed by a key in the field.
    void CurrentMoved(int index);
    // Return or a click chose a match (-1: there is none to choose).
    void Chosen(int index);
    void CloseAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PaintBackground(QPainter& painter) override;

private:
    void Move(int index);

    TTexts texts_;
    int pitch_;
    QRect whyBox_;
    QLineEdit* field_;
    TEntryList* list_;
    std::vector<TMatch> matches_;
    bool blank_ = true;
};

}  // namespace zelvanor
