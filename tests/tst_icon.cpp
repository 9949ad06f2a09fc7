// Icon files: the two built-in icons, the choice of the image nearest the
// large-icon size, how the pixels and the mask are read, and damaged files.
#include <QBuffer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QResource>
#include <QTest>
#include <QtEndian>

#include "toolkit/pictures/icon.h"

using namespace zelvanor;

namespace {

// Gives the uncompressed bytes of a Qt resource, or an empty array when the path is not a valid
// resource, so a missing icon reaches the tests as an empty file.
QByteArray Resource(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// Icon and bitmap headers are little-endian whatever the host is, so each field goes through
// qToLittleEndian; for example 40 is appended as the bytes 0x28 0x00.
void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A 32-bit bitmap entry: colour rows bottom up (blue, green, red, alpha),
// then the one-bit mask rows bottom up. pixel(x, y) gives ARGB, mask(x, y)
// whether the mask bit is set.
QByteArray BitmapEntry(int size, const std::function<QRgb(int, int)>& pixel,
                       const std::function<bool(int, int)>& mask = {}, int bitCount = 32)
{
    QByteArray out;
    // The 40-byte bitmap header: its own size, the width, and a height doubled because the colour
    // rows and the mask rows share it (32 is written as 64), then one plane and the bit count.
    Put32(out, 40);
    Put32(out, quint32(size));
    Put32(out, quint32(size * 2));
    Put16(out, 1);
    Put16(out, quint16(bitCount));
    // Six zero 32-bit fields fill the header to 40 bytes: 4 + 4 + 4 + 2 + 2 = 16, and 6 × 4 = 24
    // more.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // Colour data is always written four bytes per pixel, so bitCount changes only the header, and
    // 8 makes a header that does not match its data.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = pixel(x, y);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
        }
    }
    // Mask rows are padded to whole 32-bit words: a size of 16 or 32 gives 4 bytes per row, and 40
    // gives (71 / 32) × 4 = 8.
    const int stride = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(stride, 0);
        for (int x = 0; x < size; ++x)
            if (mask && mask(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// One image for IconFile: the square side, the bit count written to the directory, and the image
// bytes exactly as stored, which may be a bitmap or a PNG stream.
struct TFixtureEntry {
    int Size;
    int BitCount;
    QByteArray Data;
};

// Lays out a 6-byte header (reserved 0, type 1, image count), then one 16-byte directory record
// per entry, then the image data in the same order; with one entry, its data starts at byte 6 + 16
// = 22.
QByteArray IconFile(const QList<TFixtureEntry>& entries)
{
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, quint16(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (const TFixtureEntry& e : entries) {
        // Width and height are one byte each, so a side of 256 is stored as 0; the colour count
        // and the reserved byte are zero.
        out.append(char(e.Size % 256)).append(char(e.Size % 256)).append(char(0)).append(char(0));
        Put16(out, 1);
        Put16(out, quint16(e.BitCount));
        // The record's byte length and its offset from the start of the file; each offset is the
        // previous one plus the previous length.
        Put32(out, quint32(e.Data.size()));
        Put32(out, offset);
        offset += quint32(e.Data.size());
    }
    for (const TFixtureEntry& e : entries)
        out += e.Data;
    return out;
}

// Opaque colours that differ from pixel to pixel, so a row read upside down or swapped channels
// would show; (1, 2) gives red 7, green 22, blue 15.
QRgb Pattern(int x, int y)
{
    return qRgba(x * 7 % 256, y * 11 % 256, (x + y) * 5 % 256, 255);
}

}  // namespace

// Registers QList<QSize> so it can be used as a QTest data column.
Q_DECLARE_METATYPE(QList<QSize>)

class TestIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInEmblem();
    void builtInMainIcon();
    void nearestEntry_data();
    void nearestEntry();
    void pixelsAndMask();
    void pngEntry();
    void damagedFiles_data();
    void damagedFiles();
    void missingResourceIsReported();
};

void TestIcon::builtInEmblem()
{
    const QByteArray file = Resource(QStringLiteral(":/pictures/about-emblem.ico"));
    const std::vector<TIconEntry> entries = ReadIconDirectory(file);
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].Size, QSize(32, 32));
    QCOMPARE(entries[1].Size, QSize(16, 16));
    // Of the 32 and 16 entries, the 32 at index 0 is the one chosen.
    QCOMPARE(NearestIconEntry(entries), 0);
    for (const TIconEntry& entry : entries) {
        QString error;
        const QImage image = DecodeIconImage(file, entry, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), entry.Size);
        QCOMPARE(entry.BitCount, 32);
        // Opaque throughout (alpha 253), white outside the shield.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 253);
        QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 253));
        QCOMPARE(image.pixel(image.width() - 1, 0), qRgba(255, 255, 255, 253));
    }
}

void TestIcon::builtInMainIcon()
{
    const QByteArray file = Resource(QStringLiteral(":/icons/mainicon.ico"));
    const std::vector<TIconEntry> entries = ReadIconDirectory(file);
    QCOMPARE(entries.size(), size_t(1));
    QCOMPARE(entries[0].Size, QSize(16, 16));
    QCOMPARE(entries[0].BitCount, 32);
    QString error;
    const QImage image = DecodeIconImage(file, entries[0], &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    // Corners fully clear, some edge pixels partly clear, the middle opaque.
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    // Set once any border pixel has an alpha strictly between 0 and 255.
    bool partly = false;
    for (int i = 0; i < 16; ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 15), QPoint(0, i), QPoint(15, i)})
            partly = partly || (qAlpha(image.pixel(p)) > 0 && qAlpha(image.pixel(p)) < 255);
    QVERIFY(partly);
    QCOMPARE(qAlpha(image.pixel(8, 8)), 255);

    // The same bytes turned into a QIcon have the single 16×16 size.
    const QIcon icon = IconFromData(file);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
}

// Each row: the entries' sizes, their bit counts, and the index expected. The rows agree with a
// target of 32: 16 and 48 both lie 16 away, so the first wins; 256 lies 224 away against 64's 32;
// and an empty list gives -1.
void TestIcon::nearestEntry_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<int>>("bitCounts");
    QTest::addColumn<int>("expected");

    QTest::newRow("32 among 16 and 32") << QList<QSize>{{16, 16}, {32, 32}} << QList<int>{32, 32} << 1;
    QTest::newRow("32 before 16") << QList<QSize>{{32, 32}, {16, 16}} << QList<int>{32, 32} << 0;
    QTest::newRow("only 16") << QList<QSize>{{16, 16}} << QList<int>{32} << 0;
    QTest::newRow("40 nearer than 16") << QList<QSize>{{16, 16}, {40, 40}} << QList<int>{32, 32} << 1;
    QTest::newRow("16 and 48 equally near") << QList<QSize>{{16, 16}, {48, 48}} << QList<int>{32, 32} << 0;
    QTest::newRow("24 nearer than 48") << QList<QSize>{{48, 48}, {24, 24}} << QList<int>{32, 32} << 1;
    QTest::newRow("256 against 64") << QList<QSize>{{256, 256}, {64, 64}} << QList<int>{32, 32} << 1;
    QTest::newRow("same size, deeper wins") << QList<QSize>{{32, 32}, {32, 32}} << QList<int>{8, 32} << 1;
    QTest::newRow("same size and depth, first wins") << QList<QSize>{{32, 32}, {32, 32}} << QList<int>{32, 32}
                                                     << 0;
    QTest::newRow("none") << QList<QSize>{} << QList<int>{} << -1;
}

void TestIcon::nearestEntry()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<int>, bitCounts);
    QFETCH(int, expected);
    std::vector<TIconEntry> entries;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        entries.push_back(TIconEntry{sizes[i], bitCounts[i], 0, 0});
    QCOMPARE(NearestIconEntry(entries), expected);
}

void TestIcon::pixelsAndMask()
{
    // Rows are stored bottom up; straight alpha is kept as it is.
    const auto withAlpha = [](int x, int y) { return (Pattern(x, y) & 0x00ffffffu) | quint32(x * 8) << 24; };
    // Alpha is x × 8 (0 to 248) and every mask bit is set, so a decoder that applied the mask
    // would turn each pixel clear.
    QByteArray file = IconFile({{32, 32, BitmapEntry(32, withAlpha, [](int, int) { return true; })}});
    QImage image = DecodeIconImage(file, ReadIconDirectory(file).front());
    // Straight ARGB32 rather than premultiplied, which is why the colours are kept unchanged under
    // partial alpha.
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(image.pixel(x, y), withAlpha(x, y));  // the mask is ignored when there is alpha

    // An image without alpha anywhere takes its transparency from the mask.
    const auto noAlpha = [](int x, int y) { return Pattern(x, y) & 0x00ffffffu; };
    // Pixels below the diagonal are masked: (2, 5) comes out as transparent black, while (5, 2)
    // comes out as its pattern colour made opaque.
    const auto masked = [](int x, int y) { return x < y; };
    file = IconFile({{16, 32, BitmapEntry(16, noAlpha, masked)}});
    image = DecodeIconImage(file, ReadIconDirectory(file).front());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(image.pixel(x, y), masked(x, y) ? qRgba(0, 0, 0, 0) : (noAlpha(x, y) | 0xff000000u));
}

// A directory entry may hold a whole PNG stream instead of a bitmap; decoding it must give back
// the very image that was saved.
void TestIcon::pngEntry()
{
    QImage png(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            png.setPixel(x, y, Pattern(x, y));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(png.save(&buffer, "PNG"));
    const QByteArray file = IconFile({{24, 32, encoded}});
    const QImage image = DecodeIconImage(file, ReadIconDirectory(file).front());
    QCOMPARE(image, png);
}

// When directoryReadable is false, the directory read yields no entries and an error. When it is
// true, the directory reads but every image in it fails to decode.
void TestIcon::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("directoryReadable");

    const QByteArray good = IconFile({{32, 32, BitmapEntry(32, Pattern)}});
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not an icon") << QByteArray("GIF89a and so on") << false;
    // Bytes 2 and 3 hold the type; 2 marks a cursor file, which is refused.
    QTest::newRow("cursor file") << QByteArray("\0\0\2\0\1\0", 6) + good.mid(6) << false;
    QTest::newRow("no images") << QByteArray("\0\0\1\0\0\0", 6) << false;
    // 14 bytes hold the 6-byte header and only 8 of the 16-byte record.
    QTest::newRow("directory cut short") << good.left(14) << false;
    // The bitmap is 40 + 32 × 32 × 4 + 32 × 4 = 4264 bytes starting at 22, so dropping 600 leaves
    // less than the directory's recorded length.
    QTest::newRow("image cut short") << good.left(good.size() - 600) << false;

    QByteArray offset = good;
    // The record's offset field lies 12 bytes into the record, after width, height, colours,
    // reserved, planes, bit count and length.
    qToLittleEndian<quint32>(0x7fffffff, offset.data() + 6 + 12);
    QTest::newRow("image offset beyond the file") << offset << false;

    const QByteArray eightBit = IconFile({{32, 8, BitmapEntry(32, Pattern, {}, 8)}});
    QTest::newRow("8 bits per pixel") << eightBit << true;
    QByteArray header = good;
    // The bitmap header starts at 22, and its first field is the header size.
    qToLittleEndian<quint32>(4000, header.data() + 22);  // header size beyond the entry
    QTest::newRow("header size beyond the image") << header << true;
    QByteArray oddHeight = good;
    // The height field at 22 + 8 is set odd, so it cannot split into equal colour and mask halves.
    qToLittleEndian<qint32>(63, oddHeight.data() + 22 + 8);
    QTest::newRow("odd doubled height") << oddHeight << true;
    QByteArray wide = good;
    qToLittleEndian<qint32>(100000, wide.data() + 22 + 4);
    QTest::newRow("enormous width") << wide << true;
    QByteArray negative = good;
    qToLittleEndian<qint32>(-32, negative.data() + 22 + 4);
    QTest::newRow("negative width") << negative << true;
    // Header plus ten colour rows of 32 × 4 bytes, so the colour data runs out at row 10.
    QByteArray colourCut = IconFile({{32, 32, BitmapEntry(32, Pattern).left(40 + 32 * 4 * 10)}});
    QTest::newRow("colour rows cut short") << colourCut << true;
    // A PNG signature followed by bytes that are no PNG chunks, 17 bytes in all.
    QTest::newRow("damaged PNG") << IconFile({{32, 32, QByteArray("\x89PNG\r\n\x1a\n garbage", 17)}}) << true;
}

void TestIcon::damagedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, directoryReadable);

    QString error;
    const std::vector<TIconEntry> entries = ReadIconDirectory(file, &error);
    QCOMPARE(!entries.empty(), directoryReadable);
    QCOMPARE(error.isEmpty(), directoryReadable);
    for (const TIconEntry& entry : entries) {
        QString imageError;
        QVERIFY(DecodeIconImage(file, entry, &imageError).isNull());
        QVERIFY(!imageError.isEmpty());
    }
    // The QIcon built from the same bytes is null in every row, including those whose directory is
    // readable.
    QVERIFY(IconFromData(file).isNull());
}

// An icon the program does not carry gives a null icon and one warning.
void TestIcon::missingResourceIsReported()
{
    const QString path = QStringLiteral(":/icons/no-such-icon.ico");
    const QString warning = QStringLiteral("the icon %1 cannot be shown: no such built-in icon").arg(path);
    // Exactly this warning is expected once; failOnWarning then fails the test on any further
    // "cannot be shown" warning, including one from the main icon below.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot be shown")));
    QVERIFY(IconFromResource(path).isNull());
    // The application's own icon comes without a word.
    QVERIFY(!IconFromResource(QStringLiteral(":/icons/mainicon.ico")).isNull());
}

QTEST_MAIN(TestIcon)
#include "tst_icon.moc"
