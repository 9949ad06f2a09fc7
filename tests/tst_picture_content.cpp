// The built-in pictures and icons, checked as the program carries them:
// every JPEG is a baseline 4:2:0 JFIF file of its exact size, its ball grid has
// each ball where it belongs (and none where one is absent), and sampled points
// show the background, frames, links, titles and labels in their colours. The
// two icons hold exactly the images and alpha values the program expects.
//
// Tolerances: JPEG keeps solid areas and wide lines within a few levels, but
// 4:2:0 sampling shares one chroma sample between 2x2 pixels, so a thin
// coloured line keeps its lightness and loses part of its hue. Rows on 2-px
// coloured lines therefore allow a little more, and 1-px coloured strokes
// more still; every tolerance stays well short of the nearest wrong colour
// (background, black, or another link's colour).

#include <QtTest/QtTest>

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cmath>

#include "builtin_pictures.h"

#ifndef ZELVANOR_ASSETS_DIR
#error "ZELVANOR_ASSETS_DIR must name the folder holding the pictures"
#endif

using namespace zelvanor::testing;

namespace {

// Each tolerance is compared with channelDistance, the largest single-channel difference. So with
// kSolid, red (208,18,22) read back as (230,40,10) still passes, since max(22,22,12) = 22 ≤ 40.
constexpr int kSolid = 40;    // fills, black lines, lines 3 px and wider
constexpr int kThin = 50;     // 2-px coloured lines and curves
constexpr int kHair = 60;     // 1-px coloured strokes and small lettering

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

// Joins the build-time folder named by ZELVANOR_ASSETS_DIR to the file name with '/', which Qt
// accepts as a separator on Windows as well.
QString assetPath(const QString &name)
{
    return QStringLiteral(ZELVANOR_ASSETS_DIR) + QLatin1Char('/') + name;
}

// Returns an empty array when the file cannot be opened. readIcon then yields no images, and the
// count comparison in the icon tests fails.
QByteArray readAsset(const QString &name)
{
    QFile file(assetPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Decoded once per file; every row of a picture samples the same image.
const QImage &picture(const QString &name)
{
    // This function-local cache lives for the whole run, so each file is decoded and converted
    // once even though balls and samples fetch it for many rows. A file that fails to load is
    // stored as a null image, which the callers' isNull checks report.
    static QHash<QString, QImage> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, QImage(assetPath(name)).convertToFormat(QImage::Format_RGB32));
    return *it;
}

// Alpha is ignored; only the worst of the three channels counts. For example, pixel (200,30,20)
// against red (208,18,22) gives max(8,12,2) = 12.
int channelDistance(QRgb pixel, const QColor &colour)
{
    return std::max({std::abs(qRed(pixel) - colour.red()),
                     std::abs(qGreen(pixel) - colour.green()),
                     std::abs(qBlue(pixel) - colour.blue())});
}

// Formats a pixel as (r,g,b) for failure messages, matching how expected colours are printed.
QString describe(QRgb pixel)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Share of the points on a circle of the given radius (around the centre of
// pixel centre) whose colour lies within tolerance of colour.
double ringShare(const QImage &image, QPoint centre, double radius, const QColor &colour, int tolerance)
{
    // One sample per degree. Adding 0.5 puts the circle's centre in the middle of the centre
    // pixel, and floor maps each point to the pixel containing it. For centre (31,30), radius 14
    // and angle 0, that gives x = floor(45.5) = 45 and y = floor(30.5) = 30.
    const int steps = 360;
    int hits = 0;
    for (int k = 0; k < steps; ++k) {
        const double a = 2 * M_PI * k / steps;
        const int x = int(std::floor(centre.x() + 0.5 + radius * std::cos(a)));
        const int y = int(std::floor(centre.y() + 0.5 + radius * std::sin(a)));
        // Neighbouring angles can land in the same pixel, so the result is a share of angles
        // rather than of distinct pixels.
        if (channelDistance(image.pixel(x, y), colour) <= tolerance)
            ++hits;
    }
    return double(hits) / steps;
}

// Share of the pixels of the disc of the given radius around pixel centre.
double discShare(const QImage &image, QPoint centre, double radius, const QColor &colour, int tolerance)
{
    // Unlike ringShare there is no half-pixel shift here: integer offsets are measured from the
    // centre pixel itself. Offset (0,0) always qualifies for a non-negative radius, so all is at
    // least 1.
    int all = 0, hits = 0;
    // For radius 10.5, reach is 11, but offset (11,0) is skipped because 121 > 110.25.
    const int reach = int(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (dx * dx + dy * dy > radius * radius)
                continue;
            ++all;
            if (channelDistance(image.pixel(centre.x() + dx, centre.y() + dy), colour) <= tolerance)
                ++hits;
        }
    }
    return double(hits) / all;
}

// --- the ICO container, read by hand: directory, then one DIB per entry ---

struct IconImage {
    // Comes from the directory entry, where a stored 0 means 256.
    int width = 0;
    int height = 0;
    // Read from the DIB header only; it stays 0 for PNG entries.
    int bitCount = 0;
    bool isDib = false;            // BITMAPINFOHEADER, not an embedded PNG
    QList<QRgb> pixels;            // top-down, straight (not premultiplied) ARGB
    bool maskClear = false;        // the 1-bit AND mask is all zero
    // Row-major lookup into pixels. It is valid only when readIcon decoded the full width*height
    // pixels, which happens only for 32-bit DIBs whose header matches the directory entry.
    QRgb at(int x, int y) const { return pixels.at(y * width + x); }
};

// Reads the 6-byte ICONDIR (reserved, type, count) and then one 16-byte entry per image, following
// each entry's offset to its image data. A truncated directory or an entry reaching past the end
// of data makes the whole result empty.
QList<IconImage> readIcon(const QByteArray &data)
{
    QList<IconImage> images;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // Type 1 at byte 2 marks an icon; any other type, or fewer than 6 bytes, yields an empty list.
    if (data.size() < 6 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return images;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count; ++i) {
        // Entry i starts at 6 + 16*i, so the second entry occupies bytes 22 to 37. The check below
        // runs before any of its bytes are read.
        const uchar *entry = bytes + 6 + 16 * i;
        if (6 + 16 * (i + 1) > data.size())
            return {};
        IconImage image;
        image.width = entry[0] ? entry[0] : 256;
        image.height = entry[1] ? entry[1] : 256;
        // Bytes 8 to 11 of the entry hold the image data's size, and bytes 12 to 15 its offset
        // from the start of the file.
        const quint32 size = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        // The sum is widened to 64 bits so a large offset plus size cannot wrap around and pass
        // the check.
        if (quint64(offset) + size > quint64(data.size()))
            return {};
        const uchar *dib = bytes + offset;
        // A BITMAPINFOHEADER begins with its own size, 40. An embedded PNG begins with its
        // signature instead, so isDib stays false and no pixels are read.
        image.isDib = qFromLittleEndian<quint32>(dib) == 40;
        if (image.isDib) {
            // Within the header, biBitCount sits at offset 14, biWidth at offset 4 and biHeight at
            // offset 8.
            image.bitCount = qFromLittleEndian<quint16>(dib + 14);
            const int dibWidth = qFromLittleEndian<qint32>(dib + 4);
            const int dibHeight = qFromLittleEndian<qint32>(dib + 8);   // colour + mask
            // Only 32-bit images whose DIB height is twice the entry height (colour rows plus mask
            // rows) are decoded. Any other entry is appended without pixels and parsing stops, so
            // later entries are not returned; the tests then fail on bitCount, size or count.
            if (image.bitCount != 32 || dibWidth != image.width || dibHeight != 2 * image.height)
                return images << image;
            // Pixel rows start right after the 40-byte header. A 32-bit DIB has no colour table,
            // and a 4-byte pixel keeps every row aligned, so rows have no padding.
            const uchar *rows = dib + 40;
            for (int y = 0; y < image.height; ++y) {
                // DIB rows are stored bottom-up, so output row y reads stored row height-1-y. For
                // a 16x16 image, y = 0 reads the row at byte offset 15*16*4 = 960.
                const uchar *row = rows + (image.height - 1 - y) * image.width * 4;   // bottom-up
                for (int x = 0; x < image.width; ++x) {
                    const uchar *p = row + 4 * x;
                    // Bytes are stored as B, G, R, A. qRgba reorders them and keeps alpha as
                    // stored, without premultiplying.
                    image.pixels << qRgba(p[2], p[1], p[0], p[3]);
                }
            }
            // The AND mask uses 1 bit per pixel, with rows padded to 32 bits. Width 16 gives
            // ((16+31)/32)*4 = 4 bytes per row, and width 32 also gives 4.
            const int maskStride = ((image.width + 31) / 32) * 4;
            const uchar *mask = rows + image.width * image.height * 4;
            const qsizetype maskBytes = qsizetype(maskStride) * image.height;
            // If the mask would run past the end of data, maskClear stays false and the tests that
            // require it fail.
            if (mask + maskBytes <= bytes + data.size())
                image.maskClear = std::all_of(mask, mask + maskBytes, [](uchar b) { return b == 0; });
        }
        images << image;
    }
    return images;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills a table of rows, and X runs
// once per row, reading that row's columns with QFETCH.
class TestPictureContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encoding_data();
    void encoding();
    void balls_data();
    void balls();
    void samples_data();
    void samples();
    void circuitPads_data();
    void circuitPads();
    void mainIcon();
    void aboutEmblem();
};

// ---------------------------------------------------------------------------
// Each picture decodes to its exact size, and its file is the kind of JPEG the
// decoder is set up for: JFIF, baseline (SOF0), 8-bit, Y/Cb/Cr with the two
// chroma components at half resolution both ways.

void TestPictureContent::encoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

    // One row per entry of kBuiltInPictures, named by its Title, so every listed picture is
    // checked.
    for (const TBuiltInPicture &picture : kBuiltInPictures)
        QTest::newRow(picture.Title) << QString::fromLatin1(picture.File) << picture.Size();
}

void TestPictureContent::encoding()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);

    // The size QImage decodes and the size ReadJpegFacts reports must both equal the listed size.
    QCOMPARE(picture(file).size(), size);

    const TJpegFacts facts = ReadJpegFacts(readAsset(file));
    // Problem explains why Valid is false and becomes the failure message.
    QVERIFY2(facts.Valid, qPrintable(facts.Problem));
    QVERIFY2(facts.Jfif, "no JFIF APP0 segment before the frame");
    QCOMPARE(facts.FrameMarker, 0xC0);                          // baseline sequential Huffman
    QCOMPARE(facts.Precision, 8);                               // sample precision
    QCOMPARE(facts.Size, size);
    QCOMPARE(facts.Components.size(), 3);                       // Y, Cb, Cr
    // Only the low byte of each component is compared; it packs horizontal sampling in its high
    // nibble and vertical in its low. 0x22 for luma against 0x11 for both chroma components means
    // 4:2:0, and any higher bits are ignored.
    QCOMPARE(facts.Components[0] & 0xFF, 0x22);                 // Y: 2x2
    QCOMPARE(facts.Components[1] & 0xFF, 0x11);                 // Cb: 1x1
    QCOMPARE(facts.Components[2] & 0xFF, 0x11);                 // Cr: 1x1
}

// ---------------------------------------------------------------------------
// Ball grids: a present ball fills its disc in its colour (links drawn over it
// cover only a part) and does not spread beyond its diameter; an absent ball
// leaves its place to the background and whatever passes through it.

void TestPictureContent::balls_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("present");

    // Names balls from their labels. ColumnRow gives "A1". RowColumn puts the row first, giving
    // "B4" from row "B" and column "4". Words gives "top left".
    enum Naming { ColumnRow, RowColumn, Words };
    // xs and ys are the pixel centres of the columns and rows, in the same order as their labels.
    // missing holds absent balls by the exact names built below.
    struct Grid {
        const char *file;
        QList<int> xs, ys;
        QStringList columns, rows;
        Naming naming;
        int diameter;
        QColor colour;
        QStringList missing;
    };
    const QStringList abcde{"A", "B", "C", "D", "E"};
    // Each grid lists its rows top to bottom, so in the 5x5 grids row "5" has the smallest y; in
    // emif10-com01f2.jpg it is y 39. The last grid's balls are grey, not black.
    const QList<Grid> grids{
        {"emif03-sim.jpg", {31, 73, 119}, {30, 72, 113}, {"left", "centre", "right"},
         {"top", "middle", "bottom"}, Words, 24, black, {"top left"}},
        {"emif10-com01f2.jpg", {34, 64, 95, 123, 154}, {39, 70, 101, 132, 163}, abcde,
         {"5", "4", "3", "2", "1"}, ColumnRow, 17, black, {}},
        {"emif10-1k010f2.jpg", {37, 67, 97, 126, 156}, {38, 69, 99, 130, 161}, abcde,
         {"5", "4", "3", "2", "1"}, ColumnRow, 17, black, {"A1"}},
        {"emif10-lcd02f3.jpg", {31, 62, 92, 121, 151}, {37, 68, 99, 130, 161}, abcde,
         {"5", "4", "3", "2", "1"}, ColumnRow, 17, black, {"B3"}},
        {"emif02-mic02f2.jpg", {67, 121}, {77, 131, 187}, {"A", "B"},
         {"3", "2", "1"}, ColumnRow, 31, black, {}},
        {"emif04-mmc02f2.jpg", {45, 95, 147, 200}, {51, 99, 148}, {"A", "B", "C", "D"},
         {"3", "2", "1"}, ColumnRow, 23, black, {"A1"}},
        {"lp3928tlx-1828.jpg", {185, 215, 242, 271}, {20, 48, 75, 102}, {"A", "B", "C", "D"},
         {"4", "3", "2", "1"}, ColumnRow, 12, black, {}},
        {"emif07-lcd02f3.jpg", {58, 108, 159, 209, 262}, {78, 125, 168, 211}, {"5", "4", "3", "2", "1"},
         {"D", "C", "B", "A"}, RowColumn, 30, QColor(134, 134, 134), {"B4", "B2"}},
    };

    // Every column-row pair becomes a row. For emif10-1k010f2.jpg, c = 0 and r = 4 give "A" + "1"
    // = "A1", which is in missing, so the row is named "emif10-1k010f2.jpg A1 (absent)" with
    // present false.
    for (const Grid &grid : grids) {
        for (int r = 0; r < grid.ys.size(); ++r) {
            for (int c = 0; c < grid.xs.size(); ++c) {
                const QString name = grid.naming == ColumnRow ? grid.columns[c] + grid.rows[r]
                                   : grid.naming == RowColumn ? grid.rows[r] + grid.columns[c]
                                                              : grid.rows[r] + ' ' + grid.columns[c];
                const bool present = !grid.missing.contains(name);
                QTest::addRow("%s %s%s", grid.file, qPrintable(name), present ? "" : " (absent)")
                    << QString(grid.file) << QPoint(grid.xs[c], grid.ys[r]) << grid.diameter
                    << grid.colour << present;
            }
        }
    }
}

void TestPictureContent::balls()
{
    QFETCH(QString, file);
    QFETCH(QPoint, centre);
    QFETCH(int, diameter);
    QFETCH(QColor, colour);
    QFETCH(bool, present);

    const QImage &image = picture(file);
    QVERIFY(!image.isNull());
    // The disc is shrunk by 2 px to stay inside the blurred rim. Diameter 17 gives radius 6.5, and
    // kHair allows for JPEG smearing of the ball's colour.
    const double inside = discShare(image, centre, diameter / 2.0 - 2, colour, kHair);
    if (present) {
        // Requiring only 60% leaves room for links drawn across the ball.
        QVERIFY2(inside >= 0.6, qPrintable(QStringLiteral("ball fills only %1 of its disc").arg(inside)));
        // The ring sits 2 px beyond the nominal radius (10.5 for diameter 17). A ball drawn too
        // large fills it and fails, while lines leaving the ball stay under the 30% allowance.
        const double beyond = ringShare(image, centre, diameter / 2.0 + 2, colour, kHair);
        QVERIFY2(beyond <= 0.3, qPrintable(QStringLiteral("ball colour on %1 of the ring just outside it").arg(beyond)));
    } else {
        // Up to a quarter of an absent ball's place may match the colour, for lines passing
        // through it.
        QVERIFY2(inside <= 0.25, qPrintable(QStringLiteral("absent ball's place is %1 ball-coloured").arg(inside)));
    }
}

// ---------------------------------------------------------------------------
// Sampled points: (picture, point, expected colour, tolerance).

void TestPictureContent::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tolerance");

    // Adds one row whose name carries the file, point and description, so a failure shows where to
    // look.
    auto at = [](const char *file, int x, int y, const QColor &colour, int tolerance, const char *what) {
        QTest::addRow("%s (%d,%d) %s", file, x, y, what) << QString(file) << QPoint(x, y) << colour << tolerance;
    };
    auto corners = [&at](const char *file, const QColor &colour) {
        // The picture's listed size gives the last valid indices, w-1 and h-1, for the four corner
        // samples.
        const int w = BuiltInPicture(file).Width, h = BuiltInPicture(file).Height;
        at(file, 0, 0, colour, kSolid, "background, top left");
        at(file, w - 1, 0, colour, kSolid, "background, top right");
        at(file, 0, h - 1, colour, kSolid, "background, bottom left");
        at(file, w - 1, h - 1, colour, kSolid, "background, bottom right");
    };

    // EMIF03-SIM: black outline, red bracket links under the rows, arrows
    {
        const char *f = "emif03-sim.jpg";
        const QColor red(208, 18, 22);
        corners(f, white);
        at(f, 80, 3, black, kSolid, "outline top");
        at(f, 3, 80, black, kSolid, "outline left");
        at(f, 158, 80, black, kSolid, "outline right");
        at(f, 80, 149, black, kSolid, "outline bottom");
        at(f, 74, 45, red, kSolid, "top link, left end of its rail");
        at(f, 97, 44, red, kSolid, "top link rail");
        at(f, 120, 45, red, kSolid, "top link, right end of its rail");
        at(f, 52, 88, red, kSolid, "middle link rail, left half");
        at(f, 96, 89, red, kSolid, "middle link rail, right half");
        at(f, 73, 86, white, kSolid, "middle link passes under the centre ball without touching it");
        at(f, 52, 128, red, kSolid, "bottom link rail, left half");
        at(f, 97, 129, red, kSolid, "bottom link rail, right half");
        at(f, 73, 127, black, kSolid, "bottom centre ball's lowest pixel touches its rail");
        at(f, 150, 29, black, kSolid, "SIMCLKO arrow");
        at(f, 150, 114, black, kSolid, "SIMIODAO arrow");
        at(f, 73, 145, black, kSolid, "VSIM arrow");
        at(f, 12, 19, black, kSolid, "GND lettering");
    }

    // EMIF10-COM01F2: two right-bulging arcs per column, none on row 3
    {
        const char *f = "emif10-com01f2.jpg";
        const QColor blue(16, 8, 136), frame(110, 110, 110);
        corners(f, white);
        at(f, 68, 13, blue, kSolid, "title");
        at(f, 16, 100, frame, kSolid, "frame left");
        at(f, 100, 22, frame, kSolid, "frame top");
        at(f, 174, 100, frame, kSolid, "frame right");
        at(f, 100, 180, frame, kSolid, "frame bottom");
        // These x positions repeat the column centres in balls_data's grid for this file. The arcs
        // are sampled at fixed offsets from them.
        const int columns[] = {34, 64, 95, 123, 154};
        const char *names[] = {"A", "B", "C", "D", "E"};
        // Row 3 lies at y 101, midway between rows 5 and 1 (39 and 163) and between rows 4 and 2
        // (70 and 132). For column A at x 34, the outer arc is sampled at x 52, the inner arc at x
        // 46, and the white gap between them at x 49.
        for (int i = 0; i < 5; ++i) {
            const int c = columns[i];
            // QTest::addRow is called directly so the column letter can be formatted into the row
            // name.
            QTest::addRow("%s (%d,101) %s5-%s1 outer arc at row 3", f, c + 18, names[i], names[i])
                << QString(f) << QPoint(c + 18, 101) << blue << kThin;
            QTest::addRow("%s (%d,101) %s4-%s2 inner arc at row 3", f, c + 12, names[i], names[i])
                << QString(f) << QPoint(c + 12, 101) << blue << kThin;
            QTest::addRow("%s (%d,101) between column %s's arcs", f, c + 15, names[i])
                << QString(f) << QPoint(c + 15, 101) << white << kSolid;
        }
        at(f, 8, 36, black, kSolid, "row label 5");
        at(f, 97, 186, black, kSolid, "column label C");
    }

    // EMIF10-1K010F2: ten curves, each arching over or dipping under its middle ball
    {
        const char *f = "emif10-1k010f2.jpg";
        const QColor blue(16, 8, 136), frame(110, 110, 110);
        corners(f, white);
        at(f, 103, 9, blue, kSolid, "title");
        at(f, 18, 100, frame, kSolid, "frame left");
        at(f, 100, 178, frame, kSolid, "frame bottom");
        at(f, 127, 24, blue, kThin, "C5-E5 arches above D5");
        at(f, 97, 50, blue, kThin, "B5-D5 dips below C5");
        at(f, 82, 54, blue, kThin, "A5-D4 S-curve between rows 5 and 4");
        at(f, 126, 80, blue, kThin, "C4-E4 dips below D4");
        at(f, 125, 88, blue, kThin, "C3-E3 arches above D3");
        at(f, 99, 115, blue, kThin, "B2-D3 rises to the right");
        at(f, 126, 119, blue, kThin, "C2-E2 arches above D2");
        at(f, 81, 142, blue, kThin, "A2-D2 dips below B2 and C2");
        at(f, 95, 149, blue, kThin, "B1-D1 arches above C1");
        at(f, 126, 172, blue, kThin, "C1-E1 dips below D1");
        // This single white point stands for the whole link-free block.
        at(f, 52, 84, white, kSolid, "A4, B4, A3 and B3 have no link");
    }

    // EMIF10-LCD02F3: per column 5-2 bulges right, 4-1 bulges left
    {
        const char *f = "emif10-lcd02f3.jpg";
        const QColor blue(16, 8, 136), frame(110, 110, 110);
        corners(f, white);
        at(f, 75, 12, blue, kSolid, "title");
        at(f, 13, 100, frame, kSolid, "frame left");
        at(f, 100, 20, frame, kSolid, "frame top");
        const int columns[] = {31, 62, 92, 121, 151};
        const char *names[] = {"A", "B", "C", "D", "E"};
        // Each arc is sampled midway between its end rows: (37+130)/2 ≈ 84 for 5-2 and (68+161)/2
        // ≈ 115 for 4-1. For column A at x 31, that means (42,84) and (20,115).
        for (int i = 0; i < 5; ++i) {
            const int c = columns[i];
            QTest::addRow("%s (%d,84) %s5-%s2 bulges right", f, c + 11, names[i], names[i])
                << QString(f) << QPoint(c + 11, 84) << blue << kThin;
            QTest::addRow("%s (%d,115) %s4-%s1 bulges left", f, c - 11, names[i], names[i])
                << QString(f) << QPoint(c - 11, 115) << blue << kThin;
        }
    }

    // EMIF02-MIC02F2: two straight 3-px links, none on row 2
    {
        const char *f = "emif02-mic02f2.jpg";
        const QColor blue(0, 0, 216);
        corners(f, white);
        at(f, 42, 7, blue, kSolid, "title");
        at(f, 31, 130, black, kSolid, "frame left");
        at(f, 100, 40, black, kSolid, "frame top");
        at(f, 156, 130, black, kSolid, "frame right");
        at(f, 100, 221, black, kSolid, "frame bottom");
        at(f, 94, 77, blue, kSolid, "A3-B3 link");
        at(f, 94, 187, blue, kSolid, "A1-B1 link");
        at(f, 94, 131, white, kSolid, "row 2 has no link");
        at(f, 11, 71, black, kSolid, "row label 3");
        at(f, 67, 233, black, kSolid, "column label A");
    }

    // EMIF04-MMC02F2: 2-px frame with its corner triangle, 5-px links, two resistors
    {
        const char *f = "emif04-mmc02f2.jpg";
        const QColor title(48, 40, 150), blue(48, 40, 192);
        corners(f, white);
        at(f, 121, 9, title, kSolid, "title");
        at(f, 18, 100, black, kSolid, "frame left, outer column");
        at(f, 19, 100, black, kSolid, "frame left, inner column");
        at(f, 120, 27, black, kSolid, "frame top");
        at(f, 231, 100, black, kSolid, "frame right");
        at(f, 120, 173, black, kSolid, "frame bottom");
        at(f, 22, 169, black, kSolid, "triangle in the frame's bottom-left corner");
        at(f, 32, 160, white, kSolid, "beyond the triangle's slope");
        at(f, 45, 75, blue, kSolid, "A3-A2 link");
        at(f, 120, 99, blue, kSolid, "B3-B1 arc passes x 120 at row 2");
        at(f, 171, 99, blue, kSolid, "C3-C1 arc passes x 171 at row 2");
        at(f, 224, 99, blue, kSolid, "D3-D1 arc passes x 224 at row 2");
        at(f, 112, 99, white, kSolid, "B2 has no link of its own");
        at(f, 215, 99, white, kSolid, "D2 has no link");
        at(f, 72, 100, white, kSolid, "inside the A2-B2 resistor");
        // The 1-px outline gets 90. White still differs from (48,40,192) by 215 in green, so a
        // missed outline still fails.
        at(f, 72, 96, blue, 90, "A2-B2 resistor's 1-px outline");
        at(f, 149, 124, white, kSolid, "inside the C2-C1 resistor");
        at(f, 144, 124, blue, 90, "C2-C1 resistor's 1-px outline");
        // The small lettering is sampled in black, whose lightness survives chroma sharing, so
        // kHair suffices.
        at(f, 73, 88, black, kHair, "100k over the A2-B2 resistor");
    }

    // LP3928TLX-1828: regulator with five pins wired to the grid, three jumpers
    {
        const char *f = "lp3928tlx-1828.jpg";
        const QColor blue(8, 8, 160), grey(128, 128, 128);
        corners(f, white);
        at(f, 20, 50, grey, kSolid, "regulator outline left");
        at(f, 50, 14, grey, kSolid, "regulator outline top");
        at(f, 13, 25, black, kSolid, "pin 4");
        at(f, 90, 25, black, kSolid, "pin 3");
        at(f, 90, 57, black, kSolid, "pin 2");
        at(f, 12, 88, black, kSolid, "pin 5");
        at(f, 90, 88, black, kSolid, "pin 1");
        at(f, 2, 25, white, kSolid, "pin 4 is not wired");
        at(f, 21, 108, black, kSolid, "part number");
        at(f, 164, 60, grey, kSolid, "grid frame left");
        at(f, 230, 1, grey, kSolid, "grid frame top");
        at(f, 168, 121, black, kSolid, "triangle in the grid frame's bottom-left corner");
        at(f, 140, 23, blue, kSolid, "pin 3 to A4");
        at(f, 140, 53, blue, kSolid, "pin 2 to A3");
        at(f, 140, 95, blue, kSolid, "pin 1 to A1");
        at(f, 5, 120, blue, kSolid, "pin 5 down the left edge");
        at(f, 100, 142, blue, kSolid, "pin 5 along the bottom");
        at(f, 215, 118, blue, kSolid, "pin 5 up into B1");
        at(f, 257, 61, blue, kSolid, "C4-C1 arc reaches x 257");
        at(f, 286, 61, blue, kSolid, "D4-D1 arc reaches x 286");
        at(f, 271, 62, blue, kSolid, "D3-D2 link");
    }

    // EMIF07-LCD02F3: lavender ground, yellow body, seven segment-path links;
    // the A-row runs lie in rows 257-258 and 271-272, below the column labels
    {
        const char *f = "emif07-lcd02f3.jpg";
        const QColor lavender(191, 200, 255), navy(26, 34, 73), yellow(243, 241, 8), green(16, 29, 0);
        corners(f, lavender);
        at(f, 320, 40, lavender, kSolid, "background right of the body");
        at(f, 56, 5, navy, kSolid, "title");
        at(f, 280, 60, yellow, kSolid, "chip body");
        at(f, 134, 106, yellow, kSolid, "chip body between rows D and C");
        at(f, 285, 231, black, kSolid, "triangle in the body's bottom-right corner");
        at(f, 108, 176, yellow, kSolid, "no B4: body below the B5-B1 bend");
        at(f, 209, 160, yellow, kSolid, "no B2: body above the B5-B1 run");
        at(f, 56, 50, green, kThin, "D5-D2 up along x 56");
        at(f, 150, 34, green, kThin, "D5-D2 along row 34");
        at(f, 212, 50, green, kThin, "D5-D2 down into D2");
        at(f, 107, 40, green, kThin, "D4-D1 up along x 107");
        at(f, 180, 19, green, kThin, "D4-D1 along row 19");
        at(f, 262, 45, green, kThin, "D4-D1 down into D1");
        at(f, 130, 100, green, kThin, "C5-C2 along row 100");
        at(f, 180, 144, green, kThin, "C4-C1 along row 144");
        at(f, 80, 166, green, kThin, "B5-B1 along row 166");
        at(f, 160, 188, green, kThin, "B5-B1 along row 188, under B3");
        at(f, 240, 169, green, kThin, "B5-B1 along row 169 into B1");
        at(f, 56, 240, green, kThin, "A5-A2 down along x 56");
        // Both rows of each 2-px run are sampled, so a run drawn one row off fails.
        at(f, 130, 257, green, kThin, "A5-A2 run, row 257");
        at(f, 130, 258, green, kThin, "A5-A2 run, row 258");
        at(f, 210, 240, green, kThin, "A5-A2 up into A2");
        at(f, 105, 265, green, kThin, "A4-A1 down along x 105");
        at(f, 180, 271, green, kThin, "A4-A1 run, row 271");
        at(f, 180, 272, green, kThin, "A4-A1 run, row 272");
        at(f, 259, 265, green, kThin, "A4-A1 up into A1");
        // Row 264 lies between the runs at 257-258 and 271-272, and it must be background.
        at(f, 130, 264, lavender, kSolid, "between the two A-row runs");
        at(f, 162, 250, navy, kSolid, "column label 3, rows 242-255");
        at(f, 301, 73, navy, kSolid, "row label D");
    }

    // TK65600B circuit: chip, parts, lines, junctions, labels and the red note
    {
        const char *f = "tk65600b-circuit.jpg";
        const QColor grey(128, 128, 128), red(180, 17, 30);
        corners(f, white);
        at(f, 300, 68, black, kSolid, "chip outline top");
        at(f, 206, 140, black, kSolid, "chip outline left");
        at(f, 410, 140, black, kSolid, "chip outline right");
        at(f, 300, 272, black, kSolid, "chip outline bottom");
        at(f, 211, 259, QColor(42, 42, 42), kHair, "A1 marker");
        at(f, 308, 170, white, kSolid, "no pad in the centre");
        // supply side
        at(f, 10, 215, black, kSolid, "battery's long plate");
        at(f, 20, 224, black, kSolid, "battery's short thick plate");
        at(f, 20, 285, grey, kSolid, "thin grey line to the battery's ground");
        at(f, 15, 298, black, kSolid, "battery's ground bar");
        at(f, 48, 216, black, kSolid, "input capacitor's upper plate");
        at(f, 48, 224, black, kSolid, "input capacitor's lower plate");
        at(f, 80, 169, black, kSolid, "supply line");
        at(f, 18, 272, black, kSolid, "junction dot at the battery");
        at(f, 53, 172, black, kSolid, "junction dot at the input capacitor");
        at(f, 105, 172, black, kSolid, "junction dot at the inductor");
        // inductor
        at(f, 105, 100, black, kSolid, "inductor rising from the supply line");
        at(f, 250, 34, black, kSolid, "inductor along row 34");
        at(f, 308, 75, black, kSolid, "inductor dropping into C2");
        at(f, 153, 5, black, kSolid, "inductor's label");
        // output side
        at(f, 180, 102, black, kSolid, "output line leaving C1");
        at(f, 121, 300, black, kSolid, "output line going down along x 121");
        at(f, 400, 356, black, kSolid, "output line along row 356");
        at(f, 121, 169, black, kSolid, "output line crossing the supply line");
        // Both diagonal neighbours of the crossing must be white, which rules out a junction dot
        // there.
        at(f, 120, 172, white, kSolid, "no junction dot at that crossing, below left");
        at(f, 124, 168, white, kSolid, "no junction dot at that crossing, above right");
        at(f, 563, 188, black, kSolid, "first LED's bar");
        at(f, 562, 300, black, kSolid, "LED string");
        at(f, 562, 359, black, kSolid, "junction dot where the LEDs meet the output line");
        at(f, 480, 169, black, kSolid, "feedback line");
        at(f, 565, 168, black, kSolid, "junction dot at the feedback node");
        at(f, 563, 150, black, kSolid, "resistor's lower lead");
        at(f, 600, 75, black, kSolid, "top line");
        at(f, 624, 82, black, kSolid, "top line down to its ground");
        at(f, 620, 88, black, kSolid, "top-right ground bar");
        at(f, 596, 120, black, kSolid, "output capacitor's upper lead");
        at(f, 590, 189, black, kSolid, "output capacitor's upper plate");
        at(f, 590, 197, black, kSolid, "output capacitor's lower plate");
        at(f, 596, 300, grey, kSolid, "output capacitor's thin grey lower lead");
        // other pads
        at(f, 420, 102, black, kSolid, "C3 line");
        at(f, 435, 115, black, kSolid, "C3 line down to its ground");
        at(f, 430, 127, black, kSolid, "C3 ground bar");
        at(f, 195, 237, black, kSolid, "A1 line");
        at(f, 172, 250, black, kSolid, "A1 line down to its ground");
        at(f, 168, 262, black, kSolid, "A1 ground bar");
        at(f, 308, 290, black, kSolid, "A2 line to the input terminal");
        at(f, 308, 323, black, kSolid, "input terminal's ring");
        // The centre of the terminal's ring must be white, distinguishing an open ring from a
        // filled dot.
        at(f, 308, 328, white, kSolid, "input terminal is open");
        at(f, 400, 237, white, kSolid, "A3 has no line");
        // the note and its leader
        at(f, 140, 307, red, kHair, "note, first line");
        at(f, 137, 330, red, kHair, "note, second line");
        // The leader gets 80. White differs from (180,17,30) by 238 and black by 180, both far
        // beyond it.
        at(f, 203, 287, red, 80, "note's 1-px leader");
    }
}

void TestPictureContent::samples()
{
    QFETCH(QString, file);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    QFETCH(int, tolerance);

    const QImage &image = picture(file);
    QVERIFY(!image.isNull());
    QVERIFY(image.rect().contains(point));
    const QRgb got = image.pixel(point);
    QVERIFY2(channelDistance(got, colour) <= tolerance,
             qPrintable(QStringLiteral("got %1, want (%2,%3,%4) within %5")
                            .arg(describe(got)).arg(colour.red()).arg(colour.green()).arg(colour.blue())
                            .arg(tolerance)));
}

// ---------------------------------------------------------------------------
// The circuit's pads are dashed circles 34 px across: about half of each circle
// is ink (a solid circle would be nearly all ink); the centre has none.

void TestPictureContent::circuitPads_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<bool>("pad");

    // Rows run C, B, A from top to bottom, matching ys increasing. The middle cell has no pad, so
    // only r = 1, c = 1 gets pad false.
    const char *names[3][3] = {{"C1", "C2", "C3"}, {"B1", "(centre)", "B3"}, {"A1", "A2", "A3"}};
    const int xs[] = {241, 308, 376};
    const int ys[] = {102, 170, 237};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QTest::newRow(names[r][c]) << QPoint(xs[c], ys[r]) << !(r == 1 && c == 1);
}

void TestPictureContent::circuitPads()
{
    QFETCH(QPoint, centre);
    QFETCH(bool, pad);

    const QImage &image = picture(QStringLiteral("tk65600b-circuit.jpg"));
    QVERIFY(!image.isNull());
    // Radius 16.5 follows the stroke of a circle 34 px across. With (60,60,60) and tolerance 100,
    // every channel must lie between 0 and 160, so black and mid-grey count as ink while white
    // does not.
    const double ink = ringShare(image, centre, 16.5, QColor(60, 60, 60), 100);
    if (pad) {
        // A dashed circle covers 30% to 80% of the sampled angles, while a solid one would come
        // close to 100%.
        QVERIFY2(ink >= 0.3 && ink <= 0.8, qPrintable(QStringLiteral("ink on %1 of the pad's circle").arg(ink)));
        // Radius 12 keeps well inside the stroke, so at least 95% white means nothing is drawn
        // inside the pad.
        QVERIFY2(discShare(image, centre, 12, white, kSolid) >= 0.95, "the pad is not empty inside");
    } else {
        // For the empty centre, not one of the 360 sampled points may read as ink.
        QCOMPARE(ink, 0.0);
    }
}

// ---------------------------------------------------------------------------
// The application icon: one 16x16 32-bit image with alpha, a steel-blue blot
// with pale highlights, clear corners and soft edges.

void TestPictureContent::mainIcon()
{
    const QList<IconImage> images = readIcon(readAsset(QStringLiteral("mainicon.ico")));
    QCOMPARE(images.size(), 1);
    const IconImage &icon = images.first();
    QVERIFY2(icon.isDib, "entry is not a plain DIB");
    QCOMPARE(icon.bitCount, 32);
    QCOMPARE(QSize(icon.width, icon.height), QSize(16, 16));
    // A clear AND mask leaves all transparency to the alpha channel.
    QVERIFY(icon.maskClear);

    for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        QCOMPARE(qAlpha(icon.at(corner.x(), corner.y())), 0);
    QCOMPARE(qAlpha(icon.at(8, 8)), 255);

    int partial = 0, whiteish = 0;
    // darkest starts at 765, above any real sum, so the first opaque blue pixel replaces it. If
    // none exists, darkestPixel stays 0 and the shade check below fails, being 134 away in blue.
    int darkest = 255 * 3, lightestBlue = 0;
    QRgb darkestPixel = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb p = icon.at(x, y);
            const int a = qAlpha(p);
            if (a > 0 && a < 255)
                ++partial;
            // Colour checks apply only to fully opaque pixels; translucent edge pixels are only
            // counted.
            if (a != 255)
                continue;
            const int sum = qRed(p) + qGreen(p) + qBlue(p);
            // A pixel with every channel at least 200 is a highlight and skips the blue check.
            // Only highlights inside the inner square, 3 to 12 on both axes, count toward
            // whiteish.
            if (qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200) {
                if (x >= 3 && x <= 12 && y >= 3 && y <= 12)
                    ++whiteish;
                continue;
            }
            // Every other opaque pixel must have blue exceeding red by more than 30.
            QVERIFY2(qBlue(p) > qRed(p) + 30, qPrintable(QStringLiteral("(%1,%2) is not steel blue: %3")
                                                             .arg(x).arg(y).arg(describe(p))));
            if (sum < darkest) {
                darkest = sum;
                darkestPixel = p;
            }
            lightestBlue = std::max(lightestBlue, sum);
        }
    }
    QVERIFY2(partial >= 12, "the blot's edge is not soft");
    QVERIFY2(whiteish >= 4, "no pale highlight in the middle");
    QVERIFY2(channelDistance(darkestPixel, QColor(47, 92, 134)) <= 20,
             qPrintable("darkest shade " + describe(darkestPixel)));
    // The threshold is 117 + 149 + 180 - 60 = 386. The lightest opaque non-highlight pixel's
    // channel sum must reach it, so the blot has lighter blue as well as its darkest shade.
    QVERIFY(lightestBlue >= 117 + 149 + 180 - 60);
}

// ---------------------------------------------------------------------------
// The About emblem: 32x32 and 16x16, 32-bit, alpha 253 everywhere, a blue
// shield on white.

void TestPictureContent::aboutEmblem()
{
    const QList<IconImage> images = readIcon(readAsset(QStringLiteral("about-emblem.ico")));
    // Order matters: the 32x32 entry must come first, since images[0] is sampled in detail below.
    QCOMPARE(images.size(), 2);
    QCOMPARE(QSize(images[0].width, images[0].height), QSize(32, 32));
    QCOMPARE(QSize(images[1].width, images[1].height), QSize(16, 16));
    for (const IconImage &icon : images) {
        QVERIFY2(icon.isDib, "entry is not a plain DIB");
        QCOMPARE(icon.bitCount, 32);
        QVERIFY(icon.maskClear);
        // Every pixel must have alpha of exactly 253, with no transparent areas.
        for (QRgb p : icon.pixels)
            QCOMPARE(qAlpha(p), 253);
        // One index serves both axes because each image was just checked to be square.
        const int last = icon.width - 1;
        for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QVERIFY(channelDistance(icon.at(corner.x(), corner.y()), white) <= 2);
    }

    const IconImage &large = images[0];
    const struct {
        QPoint point;
        QColor colour;
        const char *what;
    } points[] = {
        {{7, 12}, QColor(4, 92, 187), "blue field"},
        {{22, 7}, QColor(4, 92, 187), "blue field beside the right wing"},
        {{3, 10}, QColor(169, 169, 140), "pale olive-grey edge, left"},
        {{16, 2}, QColor(169, 169, 140), "pale olive-grey edge, top"},
        {{16, 11}, white, "the bird's body"},
        {{16, 17}, QColor(240, 205, 30), "the yellow disc"},
        {{12, 23}, white, "a white band"},
        {{10, 25}, QColor(142, 200, 242), "a light-blue band"},
        {{16, 31}, white, "white below the shield's rounded bottom"},
    };
    for (const auto &sample : points) {
        const QRgb got = large.at(sample.point.x(), sample.point.y());
        // All nine samples on the large image allow 30 per channel.
        QVERIFY2(channelDistance(got, sample.colour) <= 30,
                 qPrintable(QStringLiteral("%1 at (%2,%3) is %4")
                                .arg(sample.what).arg(sample.point.x()).arg(sample.point.y()).arg(describe(got))));
    }
    // The 16x16 image gets one check, a point that must lie in the blue field.
    QVERIFY(channelDistance(images[1].at(3, 6), QColor(4, 92, 187)) <= 30);
}

// Generates main(), which creates the application object suited to the linked Qt modules and runs
// the private slots in declaration order. The moc include below supplies the meta-object code that
// a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(TestPictureContent)
#include "tst_picture_content.moc"
