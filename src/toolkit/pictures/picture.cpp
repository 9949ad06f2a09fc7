#include "toolkit/pictures/picture.h"

#include <QPainter>
#include <QResource>
#include <cmath>

#include "base/logging.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/vectorpicture.h"

namespace zelvanor {

bool IsIconFile(QStringView name)
{
    return name.endsWith(u".ico");
}

std::optional<QByteArray> ResourceBytes(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.data() == nullptr)
        return std::nullopt;
    // Uncompressed data is handed out in place, without a copy.
    return resource.uncompressedData();
}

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

TPicture::TPicture(const QString& resource, double scale, QString vectorSource)
    : TPicture(resource, QByteArray(), scale, std::move(vectorSource))
{
    if (std::optional<QByteArray> bytes = ResourceBytes(resource))
        encoded_ = std::move(*bytes);
    else
        Fail(QStringLiteral("no such built-in picture"));
}

TPicture::TPicture(QString name, QByteArray encoded, double scale, QString vectorSource)
    : name_(std::move(name)),
      encoded_(std::move(encoded)),
      vectorSource_(std::move(vectorSource)),
      icon_(IsIconFile(name_)),
      scale_(scale > 0 ? scale : 1.0)
{
}

void TPicture::EnsureHeaderRead()
{
    if (progress_.State != TPictureState::HeaderNotRead)
        return;
    QString error;
    if (icon_) {
        const std::vector<TIconEntry> entries = ReadIconDirectory(encoded_, &error);
        const int nearest = NearestIconEntry(entries);
        if (nearest < 0) {
            Fail(error);
            return;
        }
        iconEntry_ = entries[size_t(nearest)];
        size_ = iconEntry_->Size;
        progress_ = {TPictureState::SizeKnown};
        return;
    }
    const QSize size = ReadJpegSize(encoded_, &error);
    if (!size.isValid()) {
        Fail(error);
        return;
    }
    size_ = size;
    progress_ = {TPictureState::SizeKnown};
}

void TPicture::Fail(const QString& why)
{
    if (progress_.State == TPictureState::Damaged)
        return;
    progress_ = {TPictureState::Damaged};
    pixels_ = QImage();
    qCWarning(lcZelvanor, "the picture %s cannot be shown: %s", qUtf8Printable(name_), qUtf8Printable(why));
}

QImage TPicture::DecodeFile(QString* error) const
{
    return icon_ ? DecodeIconImage(encoded_, *iconEntry_, error) : DecodeJpeg(encoded_, error);
}

void TPicture::EnsureDecoded()
{
    // An icon's directory says which of its images is drawn. A JPEG
    // picture's header is read by the decode itself.
    if (icon_)
        EnsureHeaderRead();
    if (progress_.IsDrawnAt(1.0) || IsDamaged())
        return;
    QString error;
    QImage pixels = DecodeFile(&error);
    if (pixels.isNull()) {
        Fail(error);
        return;
    }
    pixels_ = std::move(pixels);
    // Decoded at full size: the pixels are the frame.
    if (progress_.State == TPictureState::HeaderNotRead)
        size_ = pixels_.size();
    progress_ = {TPictureState::Decoded, 1.0};
}

void TPicture::EnsureDrawnFor(double devicePixelRatio)
{
    const double at = scale_ * devicePixelRatio;
    if (progress_.IsDrawnAt(at) || IsDamaged())
        return;
    EnsureHeaderRead();
    if (IsDamaged())
        return;
    QString error;
    QImage drawn = VectorPictureAt(vectorSource_, size_, at, &error);
    if (drawn.isNull()) {
        // Still there, if less sharp: its own pixels enlarged.
        qCWarning(lcZelvanor, "the picture %s is enlarged from its pixels: %s", qUtf8Printable(name_),
                  qUtf8Printable(error));
        const QImage pixels = DecodeFile(&error);
        if (pixels.isNull()) {
            Fail(error);
            return;
        }
        drawn = pixels.scaled(ScaledPictureSize(size_, at), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    drawn.setDevicePixelRatio(devicePixelRatio);
    pixels_ = std::move(drawn);
    progress_ = {TPictureState::Decoded, at};
}

void TPicture::Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // At one device pixel per own pixel the file's own pixels are drawn as
    // they are; at any other size, pixels drawn for that size.
    const bool ownPixels = std::abs(scale_ * ratio - 1.0) <= 1e-9;
    if (ownPixels)
        EnsureDecoded();
    else
        EnsureDrawnFor(ratio);
    if (pixels_.isNull() || box.isEmpty())
        return;
    // The size of its pixels in the window's pixels (drawn larger, each on
    // one device pixel); the rule places it by that size, or at its own
    // pixels by its own size.
    const QSizeF shown = pixels_.deviceIndependentSize();
    const QSize drawn(qRound(shown.width()), qRound(shown.height()));
    const QRect dest =
        PlacePicture(ownPixels ? size_ : drawn, box.size(), stretch, proportional).translated(box.topLeft());
    if (dest.isEmpty())
        return;
    if (icon_ || dest.size() == drawn) {
        // At its size from the destination's corner, cut at the box's
        // right and bottom edges: its own pixels by taking only the part
        // that shows, pixels drawn larger by clipping.
        if (ownPixels) {
            const QRect part = QRect(dest.topLeft(), drawn) & box;
            if (!part.isEmpty())
                painter.drawImage(part.topLeft(), pixels_, part.translated(-dest.topLeft()));
            return;
        }
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawImage(QPointF(dest.topLeft()), pixels_);
        painter.restore();
        return;
    }
    // Stretched into its place: smoothly where drawn larger.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (!ownPixels)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(dest), pixels_);
    painter.restore();
}

}  // namespace zelvanor
