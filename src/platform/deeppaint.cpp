#include "platform/deeppaint.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace zelvanor {
namespace {

// Draws its window through a 32-bit image. Qt calls draw() for every
// repaint of the window or of any of its children, with the part being
// repainted as the painter's system clip; rendering the window from here
// does not come back through the effect (both Qt internals, listed in
// qtinternals.h).
class TDeepImageEffect final : public QGraphicsEffect {
public:
    explicit TDeepImageEffect(QWidget& window) : QGraphicsEffect(&window), window_(window) {}

protected:
    void draw(QPainter* painter) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize size = (QSizeF(window_.size()) * ratio).toSize();
        if (image_.size() != size || image_.devicePixelRatio() != ratio) {
            image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(ratio);
        }
        // The part being repainted, in the window's coordinates.
        QRect part = window_.rect();
        if (const QPaintEngine* engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty()) {
            const QRectF device = engine->systemClip().boundingRect();
            part &= QRectF(device.topLeft() / ratio, device.size() / ratio).toAlignedRect();
        }
        if (part.isEmpty())
            return;
        if (window_.testAttribute(Qt::WA_TranslucentBackground)) {
            QPainter clear(&image_);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(part, Qt::transparent);
        }
        window_.render(&image_, part.topLeft(), QRegion(part),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->drawImage(QRectF(part), image_,
                           QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        painter->restore();
    }

private:
    QWidget& window_;
    QImage image_;
};

// Gives every top-level window the effect before it is first shown.
class TDeepImageInstaller final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !widget->graphicsEffect())
                widget->setGraphicsEffect(new TDeepImageEffect(*widget));
        }
        return false;
    }
};

}  // namespace

void PaintWindowsThroughDeepImages(QApplication& app)
{
    app.installEventFilter(new TDeepImageInstaller(&app));
}

}  // namespace zelvanor
