// The built-in JPEG files and their decoding: each file's format, the
// decoder's output against libjpeg's own command-line decoder with the same
// settings, the header read alone, and damaged files that must fail
// cleanly.
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

#include "builtin_pictures.h"
#include "toolkit/pictures/jpeg.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

QByteArray Resource(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// The picture as a PPM file decoded by djpeg, or a null image.
QImage RunDjpeg(const QByteArray& jpeg, const QStringList& options, QString* problem)
{
    const QString djpeg = QStringLiteral(ZELVANOR_DJPEG);
    if (djpeg.isEmpty() || djpeg.endsWith(QLatin1String("NOTFOUND"))) {
        *problem = QStringLiteral("djpeg not found (Debian package libjpeg-turbo-progs)");
        return {};
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.jpg"));
    const QString out = dir.filePath(QStringLiteral("out.ppm"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        *problem = QStringLiteral("cannot write %1").arg(in);
        return {};
    }
    file.close();
    QProcess process;
    process.start(djpeg, options + QStringList{QStringLiteral("-ppm"), QStringLiteral("-outfile"), out, in});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *problem = QStringLiteral("djpeg failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    QImage image(out, "PPM");
    if (image.isNull())
        *problem = QStringLiteral("cannot read djpeg's output");
    return image.convertToFormat(QImage::Format_RGB888);
}

// The picture the damaged files are made from.
const TBuiltInPicture& SamplePicture()
{
    return BuiltInPicture("emif10-lcd02f3.jpg");
}

const QByteArray& Sample()
{
    static const QByteArray data = Resource(SamplePicture().Resource());
    return data;
}

qsizetype StartOfScanData(const QByteArray& jpeg)
{
    return ReadJpegFacts(jpeg).ScanData;
}

// Where the frame header's marker is.
qsizetype FrameHeader(const QByteArray& jpeg)
{
    return ReadJpegFacts(jpeg).FrameOffset;
}

}  // namespace

class TestJpeg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInFiles_data();
    void builtInFiles();
    void decodeMatchesDjpeg_data();
    void decodeMatchesDjpeg();
    void sizeFromHeaderAlone();
    void damagedFilesFail_data();
    void damagedFilesFail();
    void scrambledScansNeverCrash();
    void oversizedFrameRefused_data();
    void oversizedFrameRefused();
};

void TestJpeg::builtInFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const TBuiltInPicture& picture : kBuiltInPictures)
        QTest::newRow(picture.Element) << picture.Resource() << picture.Size();
}

// Every picture is a baseline JFIF file, 8-bit Y, Cb, Cr with the chroma at
// half resolution both ways, of its box's table size.
void TestJpeg::builtInFiles()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray data = Resource(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + QStringLiteral(" is not built in")));
    const TJpegFacts f = ReadJpegFacts(data);
    QVERIFY2(f.Valid, qPrintable(f.Problem));
    QVERIFY(f.Jfif);
    QCOMPARE(f.FrameMarker, 0xC0);
    QCOMPARE(f.Precision, 8);
    QCOMPARE(f.Size, size);
    QCOMPARE(f.Components, (QList<int>{1 << 8 | 0x22, 2 << 8 | 0x11, 3 << 8 | 0x11}));
    QCOMPARE(ReadJpegSize(data), size);
}

void TestJpeg::decodeMatchesDjpeg_data()
{
    QTest::addColumn<QString>("path");
    for (const TBuiltInPicture& picture : kBuiltInPictures)
        QTest::newRow(QByteArray(picture.File).chopped(4).constData())  // without ".jpg"
            << picture.Resource();
}

// Full size, floating-point inverse DCT and smooth upsampling give exactly
// what libjpeg's own decoder gives with "-dct float".
void TestJpeg::decodeMatchesDjpeg()
{
    QFETCH(QString, path);
    const QByteArray data = Resource(path);
    QVERIFY(!data.isEmpty());

    QString error;
    const QImage ours = DecodeJpeg(data, &error);
    QVERIFY2(!ours.isNull(), qPrintable(error));
    QCOMPARE(ours.format(), QImage::Format_RGB888);

    QString problem;
    const QImage reference = RunDjpeg(data, {QStringLiteral("-dct"), QStringLiteral("float")}, &problem);
    QVERIFY2(!reference.isNull(), qPrintable(problem));

    QCOMPARE(ours.size(), reference.size());
    for (int y = 0; y < ours.height(); ++y) {
        if (std::memcmp(ours.constScanLine(y), reference.constScanLine(y), size_t(ours.width()) * 3) != 0)
            QFAIL(qPrintable(QStringLiteral("row %1 differs from djpeg's").arg(y)));
    }
}

void TestJpeg::sizeFromHeaderAlone()
{
    // The file cut right after the scan header: the size is known, the
    // pixels cannot be decoded.
    const qsizetype scan = StartOfScanData(Sample());
    QVERIFY(scan > 0);
    const QByteArray header = Sample().left(scan);
    QCOMPARE(ReadJpegSize(header), SamplePicture().Size());
    QString error;
    QVERIFY(DecodeJpeg(header, &error).isNull());
    QVERIFY(!error.isEmpty());
}

void TestJpeg::damagedFilesFail_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("headerReadable");

    const QByteArray jpeg = Sample();
    const qsizetype scan = StartOfScanData(jpeg);
    QVERIFY(jpeg.size() > 1000 && scan > 0);

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("start marker only") << jpeg.left(2) << false;
    QTest::newRow("cut in the tables") << jpeg.left(scan / 2) << false;
    QTest::newRow("cut after a few scan bytes") << jpeg.left(scan + 16) << true;
    QTest::newRow("cut halfway") << jpeg.left(jpeg.size() / 2) << true;
    QTest::newRow("end marker missing") << jpeg.left(jpeg.size() - 2) << true;
    QTest::newRow("not a JPEG file") << QByteArray(4096, 'x') << false;

    // A restart marker in the middle of a scan that has none.
    QByteArray stray = jpeg;
    stray[jpeg.size() / 2] = char(0xFF);
    stray[jpeg.size() / 2 + 1] = char(0xD3);
    QTest::newRow("stray marker in the scan") << stray << true;

    // The frame header altered: 12-bit samples, no width, four components.
    const qsizetype sof = FrameHeader(jpeg);
    QVERIFY(sof > 0);
    QByteArray precision = jpeg;
    precision[sof + 4] = 12;
    QTest::newRow("12-bit samples") << precision << false;
    QByteArray noWidth = jpeg;
    noWidth[sof + 7] = 0;
    noWidth[sof + 8] = 0;
    QTest::newRow("zero width") << noWidth << false;
    QByteArray huge = jpeg;
    huge[sof + 5] = char(0xFF);
    huge[sof + 6] = char(0xDC);
    huge[sof + 7] = char(0xFF);
    huge[sof + 8] = char(0xDC);
    QTest::newRow("65500x65500 frame, 186x198 of data") << huge << true;
    QByteArray sampling = jpeg;
    sampling[sof + 11] = char(0x55);  // 5x5 sampling is beyond the format
    QTest::newRow("bad sampling factors") << sampling << false;
}

// Damaged files fail with a message and never take the process down.
void TestJpeg::damagedFilesFail()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, headerReadable);

    QString sizeError;
    const QSize size = ReadJpegSize(data, &sizeError);
    QCOMPARE(size.isValid(), headerReadable);
    QCOMPARE(sizeError.isEmpty(), headerReadable);

    QString error;
    QVERIFY(DecodeJpeg(data, &error).isNull());
    QVERIFY(!error.isEmpty());
}

// Bytes of the scan overwritten here and there: libjpeg notices some and not
// others. Either way the call returns, with an image of the right size or
// with a message.
void TestJpeg::scrambledScansNeverCrash()
{
    const QByteArray jpeg = Sample();
    const qsizetype scan = StartOfScanData(jpeg);
    QVERIFY(scan > 0);
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int failed = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray data = jpeg;
        for (int k = 0; k < 1 + round % 8; ++k)
            data[scan + qsizetype(next() % quint32(jpeg.size() - scan - 2))] = char(next() & 0xFF);
        QString error;
        const QImage image = DecodeJpeg(data, &error);
        if (image.isNull()) {
            QVERIFY(!error.isEmpty());
            ++failed;
        } else {
            QCOMPARE(image.size(), SamplePicture().Size());
        }
    }
    QVERIFY(failed > 0);
}

void TestJpeg::oversizedFrameRefused_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("refused");
    QTest::newRow("65500x65500") << 65500 << 65500 << true;
    QTest::newRow("4097x4096") << 4097 << 4096 << true;
    QTest::newRow("65500x256") << 65500 << 256 << false;
    QTest::newRow("4096x4096") << 4096 << 4096 << false;
}

// A header claiming a huge frame is refused before any pixel memory is
// taken; up to 4096x4096 pixels the decoder tries (and here fails on the
// missing data instead).
void TestJpeg::oversizedFrameRefused()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, refused);
    QByteArray data = Sample();
    const qsizetype sof = FrameHeader(data);
    QVERIFY(sof > 0);
    data[sof + 5] = char(height >> 8);
    data[sof + 6] = char(height & 0xFF);
    data[sof + 7] = char(width >> 8);
    data[sof + 8] = char(width & 0xFF);
    QCOMPARE(ReadJpegSize(data), QSize(width, height));
    QString error;
    QVERIFY(DecodeJpeg(data, &error).isNull());
    QCOMPARE(error.contains(QStringLiteral("%1x%2 pixels is larger").arg(width).arg(height)), refused);
}

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
