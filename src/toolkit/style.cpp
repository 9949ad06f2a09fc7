/*
 * Hands every style hint to Qt's Windows style except three: tab captions are never elided, and
 * tool tips appear after 500 ms.
 */
#include "toolkit/style.h"

#include <QStyleFactory>

namespace zelvanor {

TClassicStyle::TClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

int TClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_TabBar_ElideMode: return Qt::ElideNone;
    // Hints are timed by the program's own hint controller.
    case SH_ToolTip_WakeUpDelay: return 500;
    // With no fall-asleep time, each new tool tip waits the full wake-up delay again.
    case SH_ToolTip_FallAsleepDelay: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

}  // namespace zelvanor
