#include "toolkit/pictures/vectorpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <optional>

#include "toolkit/pictures/picture.h"

namespace zelvanor {
namespace {

// The Debian package that carries Qt's SVG image plugin on the release the
// program was built on (the build asks dpkg and apt).
constexpr const char* kSvgPluginPackage = ZELVANOR_SVG_PLUGIN_PACKAGE;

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
                            ? QStringLiteral("SVG cannot be drawn: Qt's SVG image plugin (Debian package %1) "
                                             "is not installed")
                                  .arg(QLatin1String(kSvgPluginPackage))
                            : QStringLiteral("the SVG document cannot be drawn: %1").arg(reader.errorString()));
        return {};
    }
    return OnWhite(drawn, size);
}

QImage VectorPictureAt(const QString& vectorSource, QSize own, double scale, QString* error)
{
    if (!(scale > 0)) {
        SetError(error, QStringLiteral("no picture at scale %1").arg(scale));
        return {};
    }
    const std::optional<QByteArray> source = vectorSource.isEmpty() ? std::nullopt : ResourceBytes(vectorSource);
    if (!source) {
        SetError(error, vectorSource.isEmpty() ? QStringLiteral("no vector source")
                                               : QStringLiteral("no vector source at %1").arg(vectorSource));
        return {};
    }
    return RenderVectorSource(*source, ScaledPictureSize(own, scale), error);
}

}  // namespace zelvanor
