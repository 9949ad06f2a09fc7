#include "toolkit/pictures/picture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <cmath>

#include "toolkit/pictures/jpeg.h"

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

TPicture::TPicture(const QString& resource) : name_(resource), icon_(resource.endsWith(QLatin1String(".ico")))
{
    bool found = false;
    encoded_ = ResourceBytes(resource, &found);
    if (!found) {
        headerRead_ = true;
        Fail(QStringLiteral("no such built-in picture"));
    }
}

TPicture::TPicture(QString name, QByteArray encoded)
    : name_(std::move(name)), encoded_(std::move(encoded)), icon_(name_.endsWith(QLatin1String(".ico")))
{
}

QSize TPicture::Size() const
{
    ReadHeader();
    return size_;
}

bool TPicture::IsDecoded() const
{
    ReadHeader();
    return decoded_;
}

bool TPicture::IsDamaged() const
{
    ReadHeader();
    return damaged_;
}

// Reads the header once, on first need: the pages that are not shown at
// start cost no JPEG parsing before the first paint.
void TPicture::ReadHeader() const
{
    if (headerRead_)
        return;
    headerRead_ = true;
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
        return;
    }
    const QSize size = ReadJpegSize(encoded_, &error);
    if (size.isValid())
        size_ = size;
    else
        Fail(error);
}

void TPicture::Fail(const QString& why) const
{
    if (damaged_)
        return;
    damaged_ = true;
    decoded_ = true;
    pixels_ = QImage();
    qWarning("zelvanor: the picture %s cannot be shown: %s", qUtf8Printable(name_), qUtf8Printable(why));
}

void TPicture::Decode() const
{
    // An icon's directory says which of its images is drawn. A JPEG
    // picture's header is read by the decode itself: when the pixels are
    // the first thing asked for, the frame is not parsed twice.
    if (icon_)
        ReadHeader();
    if (decoded_)
        return;
    decoded_ = true;
    QString error;
    QImage pixels = icon_ ? DecodeIconImage(encoded_, *iconEntry_, &error)
                          : DecodeJpeg(encoded_, JpegOutputForDepth(DisplayDepth()), &error);
    if (pixels.isNull()) {
        Fail(error);
        return;
    }
    pixels_ = std::move(pixels);
    if (!headerRead_) {
        // Decoded at full size: the pixels are the frame.
        headerRead_ = true;
        size_ = pixels_.size();
    }
}

const QImage& TPicture::Pixels() const
{
    Decode();
    return pixels_;
}

void TPicture::Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional) const
{
    const QImage& pixels = Pixels();
    if (pixels.isNull() || box.isEmpty())
        return;
    const QRect dest = PlacePicture(Size(), box.size(), stretch, proportional).translated(box.topLeft());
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

}  // namespace zelvanor
