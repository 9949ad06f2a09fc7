// Pictures drawn at other scales from their vector sources: every picture
// has one, comes out at its scaled size, shows the same drawing as its JPEG
// file or icon, and is crisper than the JPEG enlarged; errors are reported.
#include <QGuiApplication>
#include <QResource>
#include <QTest>
#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "app/pictureresources.h"
#include "toolkit/pictures/icon.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/vectorpicture.h"

using namespace zelvanor;

namespace {

// The built-in pictures and the size each is placed by at scale 1.
struct TBuiltIn {
    const char* Resource;
    QSize Own;
};

constexpr TBuiltIn kPictures[] = {
    {":/pictures/emif03-sim.jpg", {246, 174}},     {":/pictures/emif10-com01f2.jpg", {188, 201}},
    {":/pictures/emif10-1k010f2.jpg", {191, 197}}, {":/pictures/emif10-lcd02f3.jpg", {186, 198}},
    {":/pictures/emif02-mic02f2.jpg", {188, 256}}, {":/pictures/emif04-mmc02f2.jpg", {238, 198}},
    {":/pictures/lp3928tlx-1828.jpg", {301, 150}}, {":/pictures/emif07-lcd02f3.jpg", {335, 276}},
    {":/pictures/tk65600b-circuit.jpg", {650, 376}}, {":/pictures/about-emblem.ico", {32, 32}},
};

// A built-in picture drawn from its vector source at a scale, as a page
// draws it.
QImage Drawn(const QString& resource, double scale, QString* error = nullptr)
{
    QSize own;
    for (const TBuiltIn& picture : kPictures)
        if (resource == QLatin1String(picture.Resource))
            own = picture.Own;
    return VectorPictureAt(VectorSourceOf(resource), own, scale, error);
}

QByteArray Resource(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// The picture as the program shows it at scale 1, on white.
QImage ShownAtScaleOne(const QString& resource)
{
    const QByteArray data = Resource(resource);
    if (!resource.endsWith(QLatin1String(".ico")))
        return DecodeJpeg(data).convertToFormat(QImage::Format_RGB32);
    const std::vector<TIconEntry> entries = ReadIconDirectory(data);
    const QImage icon = DecodeIconImage(data, entries[std::size_t(NearestIconEntry(entries))]);
    QImage out(icon.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            out.setPixel(x, y, qRgb(qRed(icon.pixel(x, y)), qGreen(icon.pixel(x, y)), qBlue(icon.pixel(x, y))));
    return out;
}

// The mean difference of two images of one size, per channel, 0..255.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// How sharp the edges of lines and letters are: the mean of the largest 2 %
// of the grey steps between neighbouring pixels. A crisp edge steps from
// ink to paper in one pixel; an enlarged picture spreads the step over
// several, so its largest steps are smaller. 0 for an empty image.
double EdgeContrast(const QImage& image)
{
    std::vector<int> steps;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (x > 0)
                steps.push_back(std::abs(grey - qGray(image.pixel(x - 1, y))));
            if (y > 0)
                steps.push_back(std::abs(grey - qGray(image.pixel(x, y - 1))));
        }
    }
    if (steps.empty())
        return 0;
    const std::size_t top = std::max<std::size_t>(1, steps.size() / 50);
    std::partial_sort(steps.begin(), steps.begin() + qsizetype(top), steps.end(), std::greater<int>());
    return std::accumulate(steps.begin(), steps.begin() + qsizetype(top), 0.0) / double(top);
}

// The share of an image's pixels that are not white paper.
double InkShare(const QImage& image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 240;
    return double(ink) / double(image.width() * image.height());
}

}  // namespace

class TestVectorPicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void sameDrawingAsAtScaleOne_data();
    void sameDrawingAsAtScaleOne();
    void crisperThanTheJpegEnlarged_data();
    void crisperThanTheJpegEnlarged();
    void scaledSizeRounds_data();
    void scaledSizeRounds();
    void vectorSourceNames_data();
    void vectorSourceNames();
    void errors();
};

// Every picture has a vector source and comes out at the scaled size of
// its own size, so a box scaled alike cuts off the same strips.
void TestVectorPicture::sizes_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    for (const TBuiltIn& picture : kPictures) {
        for (const double scale : {1.25, 19.0 / 13.0, 1.5, 22.0 / 13.0, 2.0, 36.0 / 13.0, 3.0}) {
            const QString name = QStringLiteral("%1 x%2").arg(QLatin1String(picture.Resource)).arg(scale, 0, 'f', 3);
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(picture.Resource) << scale
                                            << ScaledPictureSize(picture.Own, scale);
        }
    }
    // Spelled out: the viewer's circuit and the emblem at 144 ppi's scale.
    QTest::newRow("circuit x22/13") << ":/pictures/tk65600b-circuit.jpg" << 22.0 / 13.0 << QSize(1100, 636);
    QTest::newRow("emblem x22/13") << ":/pictures/about-emblem.ico" << 22.0 / 13.0 << QSize(54, 54);
}

void TestVectorPicture::sizes()
{
    QFETCH(QString, resource);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QVERIFY(ResourceBytes(VectorSourceOf(resource)));
    QString error;
    const QImage image = Drawn(resource, scale, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // Something is drawn: not a blank page.
    QVERIFY(InkShare(image) > 0.02);
}

// Drawn at scale 1, the vector source shows what the JPEG file or the icon
// shows, to within the JPEG's compression noise; every other picture is
// far from it, so no picture is drawn from another's source.
void TestVectorPicture::sameDrawingAsAtScaleOne_data()
{
    QTest::addColumn<QString>("resource");
    for (const TBuiltIn& picture : kPictures)
        QTest::newRow(picture.Resource) << QString::fromLatin1(picture.Resource);
}

void TestVectorPicture::sameDrawingAsAtScaleOne()
{
    QFETCH(QString, resource);
    const QImage shown = ShownAtScaleOne(resource);
    QString error;
    const QImage drawn = Drawn(resource, 1.0, &error);
    QVERIFY2(!drawn.isNull(), qPrintable(error));
    QCOMPARE(drawn.size(), shown.size());
    const double own = MeanDifference(drawn, shown);
    QVERIFY2(own < 4.0, qPrintable(QStringLiteral("mean difference %1").arg(own)));
    for (const TBuiltIn& other : kPictures) {
        if (resource == QLatin1String(other.Resource))
            continue;
        const QImage otherDrawn = Drawn(QString::fromLatin1(other.Resource), 1.0)
                                      .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(MeanDifference(otherDrawn, shown) > 3 * own, other.Resource);
    }
}

// Enlarged, the drawing keeps crisp lines and letters where the JPEG
// enlarged to the same size is soft.
void TestVectorPicture::crisperThanTheJpegEnlarged_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<double>("scale");
    for (const TBuiltIn& picture : kPictures) {
        if (QString::fromLatin1(picture.Resource).endsWith(QLatin1String(".ico")))
            continue;
        for (const double scale : {1.5, 2.0}) {
            const QString name = QStringLiteral("%1 x%2").arg(QLatin1String(picture.Resource)).arg(scale);
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(picture.Resource) << scale;
        }
    }
}

void TestVectorPicture::crisperThanTheJpegEnlarged()
{
    QFETCH(QString, resource);
    QFETCH(double, scale);
    QString error;
    const QImage drawn = Drawn(resource, scale, &error);
    QVERIFY2(!drawn.isNull(), qPrintable(error));
    const QImage enlarged =
        ShownAtScaleOne(resource).scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double crisp = EdgeContrast(drawn), soft = EdgeContrast(enlarged);
    QVERIFY2(crisp > 1.15 * soft, qPrintable(QStringLiteral("drawn %1, enlarged %2").arg(crisp).arg(soft)));
}

void TestVectorPicture::scaledSizeRounds_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("scaled");
    QTest::newRow("x1") << QSize(246, 174) << 1.0 << QSize(246, 174);
    QTest::newRow("halves round up") << QSize(246, 174) << 1.25 << QSize(308, 218);  // 307.5, 217.5
    QTest::newRow("x19/13") << QSize(650, 376) << 19.0 / 13.0 << QSize(950, 550);     // 549.54
    QTest::newRow("x2") << QSize(32, 32) << 2.0 << QSize(64, 64);
    QTest::newRow("never empty") << QSize(1, 1) << 0.1 << QSize(1, 1);
}

void TestVectorPicture::scaledSizeRounds()
{
    QFETCH(QSize, own);
    QFETCH(double, scale);
    QFETCH(QSize, scaled);
    QCOMPARE(ScaledPictureSize(own, scale), scaled);
}

void TestVectorPicture::vectorSourceNames_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("source");
    QTest::newRow("a JPEG picture: its SVG twin") << ":/pictures/emif03-sim.jpg" << ":/vectors/emif03-sim.svg";
    QTest::newRow("an icon: its large rendering") << ":/pictures/about-emblem.ico" << ":/vectors/about-emblem.ppm";
    QTest::newRow("a dotted name") << ":/pictures/a.b.jpg" << ":/vectors/a.b.svg";
    QTest::newRow("not a built-in picture") << "/tmp/emif03-sim.jpg" << "";
    QTest::newRow("another resource folder") << ":/icons/mainicon.ico" << "";
}

// Each built-in picture's vector source lies by the same name in the
// program's vectors.
void TestVectorPicture::vectorSourceNames()
{
    QFETCH(QString, picture);
    QFETCH(QString, source);
    QCOMPARE(VectorSourceOf(picture), source);
}

void TestVectorPicture::errors()
{
    QString error;
    // No vector source: not a built-in picture, or one that does not exist.
    QVERIFY(VectorSourceOf(QStringLiteral("/tmp/emif03-sim.jpg")).isEmpty());
    QVERIFY(Drawn(QStringLiteral(":/pictures/nosuch.jpg"), 1.5, &error).isNull());
    QVERIFY(error.contains(QLatin1String("no vector source")));
    error.clear();
    QVERIFY(VectorPictureAt(QString(), QSize(10, 10), 1.5, &error).isNull());
    QVERIFY(error.contains(QLatin1String("no vector source")));
    // No scale.
    error.clear();
    QVERIFY(Drawn(QStringLiteral(":/pictures/emif03-sim.jpg"), 0.0, &error).isNull());
    QVERIFY(!error.isEmpty());
    // Sources that cannot be drawn.
    error.clear();
    QVERIFY(RenderVectorSource(QByteArrayView("<svg this is not"), QSize(10, 10), &error).isNull());
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(RenderVectorSource(QByteArrayView("P6\n4 4\n255\ncut short"), QSize(10, 10), &error).isNull());
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(RenderVectorSource(QByteArrayView("P6\n1 1\n65535\n\0\0\0\0\0\0", 20), QSize(10, 10), &error).isNull());
    QVERIFY(!error.isEmpty());
    error.clear();
    const QByteArray svg = Resource(QStringLiteral(":/vectors/emif03-sim.svg"));
    QVERIFY(RenderVectorSource(svg, QSize(0, 10), &error).isNull());
    QVERIFY(!error.isEmpty());
    // A small document fills the size asked for, on white.
    const QImage square = RenderVectorSource(
        QByteArrayView("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 2'>"
                       "<rect width='1' height='2' fill='#000'/></svg>"),
        QSize(20, 10));
    QCOMPARE(square.size(), QSize(20, 10));
    QCOMPARE(square.pixel(2, 5), qRgb(0, 0, 0));
    QCOMPARE(square.pixel(17, 5), qRgb(255, 255, 255));
    // A raster image is resampled to the size asked for.
    const QImage pixels = RenderVectorSource(QByteArrayView("P6\n2 1\n255\n\xff\0\0\0\0\xff", 17), QSize(40, 20));
    QCOMPARE(pixels.size(), QSize(40, 20));
    QCOMPARE(pixels.pixel(2, 10), qRgb(255, 0, 0));
    QCOMPARE(pixels.pixel(37, 10), qRgb(0, 0, 255));
}

QTEST_MAIN(TestVectorPicture)
#include "tst_vectorpicture.moc"
