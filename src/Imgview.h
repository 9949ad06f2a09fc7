// The diagram viewer: a second window showing the TK65600B application
// circuit. Created hidden; closing it only hides it.
#pragma once

#include <QPoint>
#include <QSize>

#include "toolkit/surface.h"

namespace zelvanor {

class TForm2 : public TSurface {
    Q_OBJECT

public:
    static constexpr QPoint kPosition{53, 173};  // outer top-left corner, on screen
    static constexpr QSize kClientSize{642, 363};

    // Built for the primary screen's resolution, or scaled as given.
    explicit TForm2(QWidget* parent = nullptr);
    explicit TForm2(const TScale& scale, QWidget* parent = nullptr);
    ~TForm2() override;

    // Shows the viewer unless it is already visible, in the window state it
    // had when it was last hidden.
    void ShowFromButton(QWidget* activeWindow);

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TForm2* Form2;

}  // namespace zelvanor
