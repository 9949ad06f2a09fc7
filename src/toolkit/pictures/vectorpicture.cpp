#include "toolkit/pictures/vectorpicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <cmath>
#include <cstring>

#include "toolkit/pictures/icon.h"
#include "toolkit/pictures/jpeg.h"

namespace zelvanor {
namespace {

// A binary PPM file ("P6", width, height, 255, then RGB rows) as an image;
// a null image when it is not one or is cut short. Read here, so that no
// image decoder (and no search for Qt's image plugins) is needed.
QImage ReadPpm(QByteArrayView data)
{
    qsizetype at = 2;
    const auto skipSpace = [&] {
        while (at < data.size() && (data[at] == ' ' || data[at] == '\n' || data[at] == '\r' || data[at] == '\t'))
            ++at;
    };
    const auto number = [&]() -> int {
        skipSpace();
        int value = 0, digits = 0;
        while (at < data.size() && data[at] >= '0' && data[at] <= '9' && digits < 6) {
            value = value * 10 + (data[at++] - '0');
            ++digits;
        }
        return digits ? value : -1;
    };
    const int width = number(), height = number(), maximum = number();
    // One whitespace character ends the header.
    ++at;
    if (width <= 0 || height <= 0 || maximum != 255 || data.size() - at < qsizetype(width) * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data.data() + at + qsizetype(y) * width * 3, std::size_t(width) * 3);
    return image;
}

QByteArray ResourceData(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    return resource.uncompressedData();
}

// The size a built-in picture is placed by at scale 1.
QSize OwnSize(const QByteArray& encoded, bool icon, QString* error)
{
    if (!icon)
        return ReadJpegSize(encoded, error);
    const std::vector<TIconEntry> entries = ReadIconDirectory(encoded, error);
    const int nearest = NearestIconEntry(entries);
    return nearest < 0 ? QSize() : entries[std::size_t(nearest)].Size;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QImage OnWhite(const QImage& image, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(QPoint(0, 0), image);
    return out;
}

}  // namespace

QString VectorSourceOf(const QString& pictureResource)
{
    static const QString prefix = QStringLiteral(":/pictures/");
    if (!pictureResource.startsWith(prefix))
        return {};
    const QFileInfo file(pictureResource);
    const QString base = file.completeBaseName();
    // Icons have a large rendering, pictures an SVG twin.
    const QString source = file.suffix() == QLatin1String("ico") ? QStringLiteral(":/vectors/%1.ppm").arg(base)
                                                                  : QStringLiteral(":/vectors/%1.svg").arg(base);
    return QResource(source).isValid() ? source : QString();
}

QSize ScaledPictureSize(QSize own, double scale)
{
    const auto side = [scale](int length) { return std::max(1, int(std::lround(length * scale))); };
    return QSize(side(own.width()), side(own.height()));
}

QImage RenderVectorSource(QByteArrayView source, QSize size, QString* error)
{
    if (size.isEmpty()) {
        SetError(error, QStringLiteral("nothing to draw at size %1x%2").arg(size.width()).arg(size.height()));
        return {};
    }
    if (source.startsWith("P6")) {
        const QImage large = ReadPpm(source);
        if (large.isNull()) {
            SetError(error, QStringLiteral("the PPM image cannot be read"));
            return {};
        }
        return OnWhite(large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), size);
    }
    QByteArray bytes = source.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // The document's view box is drawn into the whole image.
    reader.setScaledSize(size);
    const QImage drawn = reader.read();
    if (drawn.isNull()) {
        SetError(error, reader.error() == QImageReader::UnsupportedFormatError
                            ? QStringLiteral("SVG cannot be drawn: Qt's SVG image plugin (Debian package libqt6svg6) "
                                             "is not installed")
                            : QStringLiteral("the SVG document cannot be drawn: %1").arg(reader.errorString()));
        return {};
    }
    return OnWhite(drawn, size);
}

QImage VectorPictureAt(const QString& pictureResource, double scale, QString* error)
{
    if (VectorSourceOf(pictureResource).isEmpty()) {
        SetError(error, QStringLiteral("%1 has no vector source").arg(pictureResource));
        return {};
    }
    const QByteArray encoded = ResourceData(pictureResource);
    const QSize own = OwnSize(encoded, pictureResource.endsWith(QLatin1String(".ico")), error);
    if (!own.isValid() || own.isEmpty())
        return {};
    return VectorPictureAt(pictureResource, own, scale, error);
}

QImage VectorPictureAt(const QString& pictureResource, QSize own, double scale, QString* error)
{
    if (!(scale > 0)) {
        SetError(error, QStringLiteral("no picture at scale %1").arg(scale));
        return {};
    }
    const QString sourcePath = VectorSourceOf(pictureResource);
    if (sourcePath.isEmpty()) {
        SetError(error, QStringLiteral("%1 has no vector source").arg(pictureResource));
        return {};
    }
    return RenderVectorSource(ResourceData(sourcePath), ScaledPictureSize(own, scale), error);
}

}  // namespace zelvanor
