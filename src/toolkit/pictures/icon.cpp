/*
 * Reads icon files. ReadIconDirectory checks the file header and lists each entry's size, bit
 * count and byte range, and NearestIconEntry picks one of those entries by size. DecodeIconImage
 * turns an entry into an ARGB32 image, from embedded PNG data or from a 32-bit bitmap.
 * IconFromData gathers every readable entry into one QIcon, and IconFromResource does the same for
 * a Qt resource, logging when nothing can be shown.
 */
#include "toolkit/pictures/icon.h"

#include <QPixmap>
#include <QResource>
#include <QtEndian>
#include <cstdlib>
#include <limits>

#include "base/logging.h"

namespace zelvanor {
namespace {

// Byte sizes of the file header, of each directory entry and of the smallest bitmap header;
// kMaxIconSide bounds each side of a bitmap image.
constexpr qsizetype kDirectoryHeader = 6;
constexpr qsizetype kDirectoryEntry = 16;
constexpr qsizetype kBitmapInfoHeader = 40;
constexpr int kMaxIconSide = 256;

quint16 U16(const uchar* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 U32(const uchar* p)
{
    return qFromLittleEndian<quint32>(p);
}

qint32 I32(const uchar* p)
{
    return qFromLittleEndian<qint32>(p);
}

const uchar* BytesOf(QByteArrayView data)
{
    return reinterpret_cast<const uchar*>(data.data());
}

QImage Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return {};
}

// A 32-bit bitmap entry: a BITMAPINFOHEADER whose height counts the colour
// rows and the mask rows, the colour rows (blue, green, red, alpha) bottom
// up, then the mask rows, one bit a pixel, bottom up, padded to 32 bits.
QImage DecodeBitmap(QByteArrayView bytes, QString* error)
{
    // The caller has checked that at least kBitmapInfoHeader bytes are present, so every header
    // field read below lies inside bytes.
    const uchar* p = BytesOf(bytes);
    const qsizetype headerSize = U32(p);
    if (headerSize < kBitmapInfoHeader || headerSize > bytes.size())
        return Fail(error, QStringLiteral("damaged icon image header"));
    const qint32 width = I32(p + 4);
    const qint32 doubleHeight = I32(p + 8);
    const quint16 bitCount = U16(p + 14);
    const quint32 compression = U32(p + 16);
    if (width <= 0 || width > kMaxIconSide || doubleHeight <= 0 || doubleHeight % 2 != 0
        || doubleHeight / 2 > kMaxIconSide)
        return Fail(error, QStringLiteral("icon image of a bad size"));
    if (bitCount != 32 || compression != 0)
        return Fail(error, QStringLiteral("icon image of %1 bits per pixel is not supported").arg(bitCount));
    const int height = doubleHeight / 2;

    const qsizetype colourStride = qsizetype(width) * 4;
    // Mask rows take one bit a pixel, padded to whole 32-bit words: a 48-pixel row takes (48 + 31)
    // / 32 * 4 = 8 bytes, and a 16-pixel row takes 4.
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype colourBytes = colourStride * height;
    if (headerSize + colourBytes > bytes.size())
        return Fail(error, QStringLiteral("icon image cut short"));
    const uchar* colour = p + headerSize;
    const uchar* mask = colour + colourBytes;
    // The mask is optional. When it does not fit, the image is still decoded, and the mask matters
    // only in the no-alpha pass below.
    const bool haveMask = headerSize + colourBytes + maskStride * height <= bytes.size();

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return Fail(error, QStringLiteral("not enough memory for the icon image"));
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uchar* src = colour + colourStride * (height - 1 - y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4) {
            dst[x] = qRgba(src[2], src[1], src[0], src[3]);
            anyAlpha = anyAlpha || src[3] != 0;
        }
    }
    // An image whose alpha is zero throughout predates alpha channels: its
    // mask says which pixels are clear.
    if (!anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const uchar* bits = haveMask ? mask + maskStride * (height - 1 - y) : nullptr;
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Mask bits run from the high bit of each byte, so pixel 10 is bit 0x20 of byte 1.
                // A set bit gives transparent black, and any other pixel gets alpha 255; with no
                // mask, every pixel is opaque.
                const bool clear = bits && (bits[x / 8] & (0x80 >> (x % 8)));
                dst[x] = clear ? qRgba(0, 0, 0, 0) : (dst[x] | 0xff000000u);
            }
        }
    }
    return image;
}

}  // namespace

std::vector<TIconEntry> ReadIconDirectory(QByteArrayView data, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return std::vector<TIconEntry>();
    };
    if (data.size() < kDirectoryHeader)
        return fail(QStringLiteral("not an icon file"));
    const uchar* p = BytesOf(data);
    if (U16(p) != 0 || U16(p + 2) != 1)
        return fail(QStringLiteral("not an icon file"));
    const int count = U16(p + 4);
    if (count == 0)
        return fail(QStringLiteral("icon file without images"));
    // Every directory entry must fit before any is read: 3 entries need 6 + 48 = 54 bytes.
    if (kDirectoryHeader + kDirectoryEntry * count > data.size())
        return fail(QStringLiteral("icon directory cut short"));

    std::vector<TIconEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uchar* e = p + kDirectoryHeader + kDirectoryEntry * i;
        TIconEntry entry;
        entry.Size = QSize(e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1]);
        entry.BitCount = U16(e + 6);
        entry.Length = U32(e + 8);
        entry.Offset = U32(e + 12);
        // The length is compared with the bytes left after the offset, so offset plus length
        // cannot overflow. A single bad entry fails the whole directory.
        if (entry.Length <= 0 || entry.Offset < kDirectoryHeader || entry.Offset > data.size()
            || entry.Length > data.size() - entry.Offset)
            return fail(QStringLiteral("icon image %1 lies outside the file").arg(i));
        entries.push_back(entry);
    }
    return entries;
}

int NearestIconEntry(const std::vector<TIconEntry>& entries, QSize wanted)
{
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    int bestBits = -1;
    for (int i = 0; i < int(entries.size()); ++i) {
        const TIconEntry& e = entries[size_t(i)];
        // The distance is the sum of the width and height differences: for a wanted 32x32, a 48x48
        // entry is 32 away. The strict comparisons keep the earlier entry on a full tie.
        const int distance =
            std::abs(e.Size.width() - wanted.width()) + std::abs(e.Size.height() - wanted.height());
        if (distance < bestDistance || (distance == bestDistance && e.BitCount > bestBits)) {
            best = i;
            bestDistance = distance;
            bestBits = e.BitCount;
        }
    }
    return best;
}

QImage DecodeIconImage(QByteArrayView data, const TIconEntry& entry, QString* error)
{
    // The bounds are checked again because the entry need not come from ReadIconDirectory on this
    // same data.
    if (entry.Offset < 0 || entry.Length <= 0 || entry.Offset > data.size()
        || entry.Length > data.size() - entry.Offset)
        return Fail(error, QStringLiteral("icon image lies outside the file"));
    const QByteArrayView bytes = data.sliced(entry.Offset, entry.Length);
    static constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    // Data that starts with the 8-byte PNG signature goes to Qt's PNG reader; anything else is
    // taken as a bitmap.
    if (bytes.startsWith(QByteArrayView(kPngSignature, 8))) {
        QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull())
            return Fail(error, QStringLiteral("damaged PNG icon image"));
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // DecodeBitmap reads header fields without checking the length, so a full header must be
    // present first.
    if (bytes.size() < kBitmapInfoHeader)
        return Fail(error, QStringLiteral("damaged icon image header"));
    return DecodeBitmap(bytes, error);
}

QIcon IconFromData(QByteArrayView data, QString* error)
{
    QIcon icon;
    // Entries that fail to decode are skipped, so *error may hold a message even when the icon has
    // other images.
    for (const TIconEntry& entry : ReadIconDirectory(data, error)) {
        const QImage image = DecodeIconImage(data, entry, error);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon IconFromResource(const QString& path)
{
    const QResource resource(path);
    // This reason is set first so that a missing resource reports it; IconFromData replaces it
    // only when something fails.
    QString error = QStringLiteral("no such built-in icon");
    QIcon icon;
    if (resource.isValid() && resource.data() != nullptr)
        icon = IconFromData(resource.uncompressedData(), &error);
    if (icon.isNull())
        qCWarning(lcZelvanor, "the icon %s cannot be shown: %s", qUtf8Printable(path), qUtf8Printable(error));
    return icon;
}

}  // namespace zelvanor
