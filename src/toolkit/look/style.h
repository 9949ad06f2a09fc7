// The classic unthemed look: Qt's "Windows" style with the few metrics the
// classic desktop draws differently.
#pragma once

#include <QProxyStyle>

namespace zelvanor {

class TClassicStyle : public QProxyStyle {
public:
    TClassicStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

}  // namespace zelvanor
