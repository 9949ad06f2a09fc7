#include "toolkit/pictures/picture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <cmath>

#include "base/logging.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/vectorpicture.h"

namespace zelvanor {
namespace {

QByteArray ResourceBytes(const QString& path, bool* found)
{
    const QResource resource(path);
    *found = resource.isValid() && resource.data() != nullptr;
    // Uncompressed data is handed out in place, without a copy.
    return *found ? resource.uncompressedData() : QByteArray();
}

int DisplayDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

}  // namespace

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

TPicture::TPicture(const QString& resource, double scale)
    : name_(resource), icon_(resource.endsWith(QLatin1String(".ico"))), scale_(scale > 0 ? scale : 1.0)
{
    bool found = false;
    encoded_ = ResourceBytes(resource, &found);
    if (!found)
        Fail(QStringLiteral("no such built-in picture"));
}

TPicture::TPicture(QString name, QByteArray encoded, double scale)
    : name_(std::move(name)),
      encoded_(std::move(encoded)),
      icon_(name_.endsWith(QLatin1String(".ico"))),
      scale_(scale > 0 ? scale : 1.0)
{
}

void TPicture::EnsureHeaderRead()
{
    if (state_ != TPictureState::HeaderNotRead)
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
        state_ = TPictureState::SizeKnown;
        return;
    }
    const QSize size = ReadJpegSize(encoded_, &error);
    if (!size.isValid()) {
        Fail(error);
        return;
    }
    size_ = size;
    state_ = TPictureState::SizeKnown;
}

void TPicture::Fail(const QString& why)
{
    if (state_ == TPictureState::Damaged)
        return;
    state_ = TPictureState::Damaged;
    pixels_ = QImage();
    qCWarning(lcZelvanor, "the picture %s cannot be shown: %s", qUtf8Printable(name_), qUtf8Printable(why));
}

QImage TPicture::DecodeFile(QString* error) const
{
    return icon_ ? DecodeIconImage(encoded_, *iconEntry_, error)
                 : DecodeJpeg(encoded_, JpegOutputForDepth(DisplayDepth()), error);
}

void TPicture::EnsureDecoded()
{
    // An icon's directory says which of its images is drawn. A JPEG
    // picture's header is read by the decode itself.
    if (icon_)
        EnsureHeaderRead();
    if ((state_ == TPictureState::Decoded && drawnAt_ == 1.0) || state_ == TPictureState::Damaged)
        return;
    QString error;
    QImage pixels = DecodeFile(&error);
    if (pixels.isNull()) {
        Fail(error);
        return;
    }
    pixels_ = std::move(pixels);
    drawnAt_ = 1.0;
    // Decoded at full size: the pixels are the frame.
    if (state_ == TPictureState::HeaderNotRead)
        size_ = pixels_.size();
    state_ = TPictureState::Decoded;
}

void TPicture::EnsureDrawnFor(double devicePixelRatio)
{
    const double at = scale_ * devicePixelRatio;
    if ((state_ == TPictureState::Decoded && drawnAt_ == at) || state_ == TPictureState::Damaged)
        return;
    EnsureHeaderRead();
    if (state_ == TPictureState::Damaged)
        return;
    QString error;
    QImage drawn = VectorPictureAt(name_, size_, at, &error);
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
    drawnAt_ = at;
    state_ = TPictureState::Decoded;
}

void TPicture::Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (std::abs(scale_ * ratio - 1.0) > 1e-9) {
        EnsureDrawnFor(ratio);
        PaintLarger(painter, box, stretch, proportional);
        return;
    }
    EnsureDecoded();
    const QImage& pixels = pixels_;
    if (pixels.isNull() || box.isEmpty())
        return;
    const QRect dest = PlacePicture(size_, box.size(), stretch, proportional).translated(box.topLeft());
    if (icon_ || dest.size() == pixels.size()) {
        // At its own size from the destination's corner, cut at the box's
        // right and bottom edges.
        const QRect shown = QRect(dest.topLeft(), pixels.size()) & box;
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), pixels, shown.translated(-dest.topLeft()));
        return;
    }
    if (dest.isEmpty())
        return;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(dest, pixels);
    painter.restore();
}

// Drawn from its top-left corner at its size in the window's pixels, each
// of its pixels on one device pixel, cut at the box's edges; the rule
// places it by that size.
void TPicture::PaintLarger(QPainter& painter, const QRect& box, bool stretch, bool proportional)
{
    const QImage& pixels = pixels_;
    if (pixels.isNull() || box.isEmpty())
        return;
    const QSizeF shown = pixels.deviceIndependentSize();
    const QSize size(qRound(shown.width()), qRound(shown.height()));
    const QRect dest = PlacePicture(size, box.size(), stretch, proportional).translated(box.topLeft());
    if (dest.isEmpty())
        return;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (icon_ || dest.size() == size) {
        painter.drawImage(QPointF(dest.topLeft()), pixels);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(dest), pixels);
    }
    painter.restore();
}

}  // namespace zelvanor
