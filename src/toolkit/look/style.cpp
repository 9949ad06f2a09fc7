#include "toolkit/look/style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace zelvanor {
namespace {

// Set on a window once a key has been pressed in it.
constexpr char kCuesShown[] = "zelvanorFocusCuesShown";
constexpr char kWatchName[] = "zelvanorKeyboardUseWatch";

class TKeyboardUseWatch final : public QObject {
public:
    explicit TKeyboardUseWatch(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kWatchName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window->property(kCuesShown).toBool())
            return false;
        window->setProperty(kCuesShown, true);
        // The mark of what has the focus now shows (a list draws it on its
        // viewport).
        if (QWidget* focus = window->focusWidget()) {
            focus->update();
            if (auto* area = qobject_cast<QAbstractScrollArea*>(focus))
                area->viewport()->update();
        }
        return false;
    }
};

}  // namespace

bool FocusCuesShown(const QWidget* widget)
{
    return widget && widget->window()->property(kCuesShown).toBool();
}

void WatchKeyboardUse(QApplication& app)
{
    if (app.findChild<QObject*>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new TKeyboardUseWatch(&app));
}

TClassicStyle::TClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

int TClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_TabBar_ElideMode)
        return Qt::ElideNone;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element == PE_FrameDefaultButton) {
        // The default button's outer frame is the window frame colour, black.
        painter->save();
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace zelvanor
