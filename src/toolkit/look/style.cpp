#include "toolkit/look/style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace zelvanor {
namespace {

// The classic arrow of scroll buttons: a solid triangle in the button's
// text colour, its tip toward the arrow's direction. It lies in a square of
// an even side no longer than the shorter side of the rect, a fifth of
// that side clear of the square's edges, and the square in the rect's
// centre; a pressed button moves it with its face, and a disabled one
// shows it embossed (a light copy a pixel down and right under one in the
// shadow colour). Counted in device pixels, so that it stays crisp. Drawn
// here and not by the base style, whose arrows grow with the screen's
// resolution besides their rect from Qt 6.7 on, larger than the buttons
// they sit on at 150 %.
void DrawArrow(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
               QPainter& painter, const QWidget* widget)
{
    const QRect r = option.rect;
    if (r.width() <= 1 || r.height() <= 1)
        return;
    const int side = std::min(r.width(), r.height());
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int inset = qRound(ratio * (side / 5));
    const int square = qRound(ratio * (2 * (side / 2)));
    const int mid = square / 2;
    const int far = square - inset;
    QPolygon triangle;
    switch (element) {
    case QStyle::PE_IndicatorArrowUp:
        triangle << QPoint(inset, mid) << QPoint(mid, inset) << QPoint(far, mid);
        break;
    case QStyle::PE_IndicatorArrowDown:
        triangle << QPoint(inset, mid) << QPoint(mid, far) << QPoint(far, mid);
        break;
    case QStyle::PE_IndicatorArrowRight:
        triangle << QPoint(far, mid) << QPoint(mid, inset) << QPoint(mid, far);
        break;
    default:
        triangle << QPoint(inset, mid) << QPoint(mid, inset) << QPoint(mid, far);
        break;
    }
    QImage image(square, square, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter arrow(&image);
        const QPoint centre = triangle.boundingRect().center();
        QPoint shift(mid - centre.x() - 1, mid - centre.y() - 1);
        if (option.state & QStyle::State_Sunken)
            shift += QPoint(style.pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, widget),
                            style.pixelMetric(QStyle::PM_ButtonShiftVertical, &option, widget));
        arrow.translate(shift);
        const auto draw = [&](const QColor& colour) {
            arrow.setPen(colour);
            arrow.setBrush(colour);
            arrow.drawPolygon(triangle);
        };
        if (option.state & QStyle::State_Enabled) {
            draw(option.palette.buttonText().color());
        } else {
            arrow.translate(1, 1);
            draw(option.palette.light().color());
            arrow.translate(-1, -1);
            draw(option.palette.mid().color());
        }
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(QPoint(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2), image);
}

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
    if (element == PE_IndicatorArrowUp || element == PE_IndicatorArrowDown || element == PE_IndicatorArrowLeft ||
        element == PE_IndicatorArrowRight) {
        DrawArrow(*this, element, *option, *painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace zelvanor
