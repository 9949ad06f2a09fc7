/*
 * Places and paints a built-in picture. PlacePicture gives the drawn rectangle at the box's
 * origin. TPicture keeps only the resource path until the first Paint decodes it and keeps the
 * pixels. Placing uses Size(), which comes from the header, or is fixed at 32x32 for icons.
 */
#include "toolkit/picture.h"

#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace zelvanor {

QRect PlacePicture(QSize picture, QSize box, bool stretch, bool proportional)
{
    const int w = picture.width(), h = picture.height();
    const int cw = box.width(), ch = box.height();
    int width = w, height = h;
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            const double a = double(w) / double(h);
            if (w > h) {
                width = cw;
                // For example, 400x200 in a 100x100 box gives a = 2, so the result is 100x50.
                height = int(std::trunc(cw / a));
                if (height > ch) {
                    height = ch;
                    width = int(std::trunc(ch * a));
                }
            } else {
                height = ch;
                width = int(std::trunc(ch * a));
                if (width > cw) {
                    width = cw;
                    height = int(std::trunc(cw / a));
                }
            }
        } else {
            width = cw;
            height = ch;
        }
    }
    return QRect(0, 0, width, height);
}

TPicture::TPicture(QString resource) : resource_(std::move(resource)) {}

bool TPicture::IsIcon() const
{
    return resource_.endsWith(QLatin1String(".ico"));
}

QSize TPicture::Size() const
{
    if (IsIcon())
        return QSize(32, 32);
    return QImageReader(resource_).size();
}

void TPicture::Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional) const
{
    if (!decoded_) {
        // The flag is set before loading, so a resource that fails to load is not tried again on
        // every paint.
        decoded_ = true;
        image_ = QImage(resource_);
    }
    if (image_.isNull())
        return;
    const QRect dest = PlacePicture(Size(), box.size(), stretch, proportional).translated(box.topLeft());
    painter.save();
    painter.setClipRect(box);
    // Icons, and pictures placed at their own size, are drawn unscaled; anything else is scaled
    // into dest.
    if (IsIcon() || dest.size() == image_.size())
        painter.drawImage(dest.topLeft(), image_);
    else
        painter.drawImage(dest, image_);
    painter.restore();
}

}  // namespace zelvanor
