// The classic unthemed look: Qt's "Windows" style with the few metrics the
// classic desktop draws differently.
#pragma once

#include <QProxyStyle>

class QApplication;

namespace zelvanor {

class TClassicStyle : public QProxyStyle {
public:
    TClassicStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Focus marks as the classic desktop shows them: hidden in a window until
// the user first uses the keyboard there (any key pressed in it), shown
// from then on. The marks that follow this rule ask FocusCuesShown before
// they draw.
bool FocusCuesShown(const QWidget* widget);

// Starts watching every window for the keyboard's first use; once is
// enough, later calls do nothing.
void WatchKeyboardUse(QApplication& app);

}  // namespace zelvanor
