// The built-in JPEG files and their decoding: each file's format, the
// decoder's output against libjpeg's own command-line decoder with the same
// settings, the header read alone, and damaged files that must fail
// cleanly.
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

#include "toolkit/pictures/jpeg.h"

using namespace zelvanor;

namespace {

QByteArray Resource(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

// What the frame header and the markers before the scan say.
struct TJpegFormat {
    bool Valid = false;
    bool Jfif = false;
    int FrameMarker = 0;  // 0xC0 for baseline
    int Precision = 0;
    QSize Size;
    QList<int> Components;  // id << 8 | sampling factors (h << 4 | v)
    QString Problem;
};

TJpegFormat ParseJpeg(const QByteArray& data)
{
    TJpegFormat f;
    const auto byte = [&](qsizetype i) { return int(uchar(data[i])); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        f.Problem = QStringLiteral("no start-of-image marker");
        return f;
    }
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF) {
            f.Problem = QStringLiteral("marker expected at %1").arg(i);
            return f;
        }
        const int marker = byte(i + 1);
        const int length = byte(i + 2) << 8 | byte(i + 3);
        if (length < 2 || i + 2 + length > data.size()) {
            f.Problem = QStringLiteral("segment beyond the file at %1").arg(i);
            return f;
        }
        const qsizetype body = i + 4;
        if (marker == 0xE0 && length >= 7 && data.mid(body, 5) == QByteArray("JFIF", 5))
            f.Jfif = true;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (f.FrameMarker != 0) {
                f.Problem = QStringLiteral("two frame headers");
                return f;
            }
            f.FrameMarker = marker;
            f.Precision = byte(body);
            f.Size = QSize(byte(body + 3) << 8 | byte(body + 4), byte(body + 1) << 8 | byte(body + 2));
            const int count = byte(body + 5);
            for (int c = 0; c < count; ++c)
                f.Components << (byte(body + 6 + 3 * c) << 8 | byte(body + 7 + 3 * c));
        }
        if (marker == 0xDA) {  // start of scan: the header is complete
            f.Valid = f.FrameMarker != 0;
            return f;
        }
        i += 2 + length;
    }
    f.Problem = QStringLiteral("no scan");
    return f;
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

const QByteArray& Sample()
{
    static const QByteArray data = Resource(QStringLiteral(":/pictures/emif10-lcd02f3.jpg"));
    return data;
}

qsizetype StartOfScanData(const QByteArray& jpeg)
{
    for (qsizetype i = 2; i + 4 <= jpeg.size();) {
        const int marker = uchar(jpeg[i + 1]);
        const int length = uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]);
        if (marker == 0xDA)
            return i + 2 + length;
        i += 2 + length;
    }
    return -1;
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
    void outputForDisplayDepth();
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
    QTest::newRow("Image1") << ":/pictures/emif03-sim.jpg" << QSize(246, 174);
    QTest::newRow("Image2") << ":/pictures/emif10-com01f2.jpg" << QSize(188, 201);
    QTest::newRow("Image3") << ":/pictures/emif10-1k010f2.jpg" << QSize(191, 197);
    QTest::newRow("Image4") << ":/pictures/emif10-lcd02f3.jpg" << QSize(186, 198);
    QTest::newRow("Image5") << ":/pictures/emif02-mic02f2.jpg" << QSize(188, 256);
    QTest::newRow("Image6") << ":/pictures/emif04-mmc02f2.jpg" << QSize(238, 198);
    QTest::newRow("Image7") << ":/pictures/lp3928tlx-1828.jpg" << QSize(301, 150);
    QTest::newRow("Image9") << ":/pictures/emif07-lcd02f3.jpg" << QSize(335, 276);
    QTest::newRow("viewer Image1") << ":/pictures/tk65600b-circuit.jpg" << QSize(650, 376);
}

// Every picture is a baseline JFIF file, 8-bit Y, Cb, Cr with the chroma at
// half resolution both ways, of its box's table size.
void TestJpeg::builtInFiles()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray data = Resource(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + QStringLiteral(" is not built in")));
    const TJpegFormat f = ParseJpeg(data);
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
    QTest::addColumn<int>("output");
    const char* const names[] = {"emif03-sim",     "emif10-com01f2", "emif10-1k010f2",
                                 "emif10-lcd02f3", "emif02-mic02f2", "emif04-mmc02f2",
                                 "lp3928tlx-1828", "emif07-lcd02f3", "tk65600b-circuit"};
    for (const char* name : names) {
        const QString path = QStringLiteral(":/pictures/%1.jpg").arg(QLatin1String(name));
        QTest::addRow("%s 24-bit", name) << path << int(TJpegOutput::Rgb24);
        QTest::addRow("%s palette", name) << path << int(TJpegOutput::Palette236);
    }
}

// Full size, floating-point inverse DCT and smooth upsampling give exactly
// what libjpeg's own decoder gives with "-dct float"; the palette output is
// its two-pass quantiser with Floyd-Steinberg dithering to 236 colours.
void TestJpeg::decodeMatchesDjpeg()
{
    QFETCH(QString, path);
    QFETCH(int, output);
    const bool palette = TJpegOutput(output) == TJpegOutput::Palette236;
    const QByteArray data = Resource(path);
    QVERIFY(!data.isEmpty());

    QString error;
    const QImage ours = DecodeJpeg(data, TJpegOutput(output), &error);
    QVERIFY2(!ours.isNull(), qPrintable(error));
    QCOMPARE(ours.format(), palette ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (palette) {
        QVERIFY(ours.colorCount() > 1);
        QVERIFY(ours.colorCount() <= kJpegPaletteColours);
    }

    QStringList options{QStringLiteral("-dct"), QStringLiteral("float")};
    if (palette)
        options << QStringLiteral("-colors") << QString::number(kJpegPaletteColours) << QStringLiteral("-dither")
                << QStringLiteral("fs");
    QString problem;
    const QImage reference = RunDjpeg(data, options, &problem);
    QVERIFY2(!reference.isNull(), qPrintable(problem));

    const QImage mine = ours.convertToFormat(QImage::Format_RGB888);
    QCOMPARE(mine.size(), reference.size());
    for (int y = 0; y < mine.height(); ++y) {
        if (std::memcmp(mine.constScanLine(y), reference.constScanLine(y), size_t(mine.width()) * 3) != 0)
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
    QCOMPARE(ReadJpegSize(header), QSize(186, 198));
    QString error;
    QVERIFY(DecodeJpeg(header, TJpegOutput::Rgb24, &error).isNull());
    QVERIFY(!error.isEmpty());
}

void TestJpeg::outputForDisplayDepth()
{
    QCOMPARE(JpegOutputForDepth(1), TJpegOutput::Palette236);
    QCOMPARE(JpegOutputForDepth(8), TJpegOutput::Palette236);
    QCOMPARE(JpegOutputForDepth(16), TJpegOutput::Rgb24);
    QCOMPARE(JpegOutputForDepth(24), TJpegOutput::Rgb24);
    QCOMPARE(JpegOutputForDepth(32), TJpegOutput::Rgb24);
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
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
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

// Damaged files fail with a message, in both outputs, and never take the
// process down.
void TestJpeg::damagedFilesFail()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, headerReadable);

    QString sizeError;
    const QSize size = ReadJpegSize(data, &sizeError);
    QCOMPARE(size.isValid(), headerReadable);
    QCOMPARE(sizeError.isEmpty(), headerReadable);

    for (const TJpegOutput output : {TJpegOutput::Rgb24, TJpegOutput::Palette236}) {
        QString error;
        const QImage image = DecodeJpeg(data, output, &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
    }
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
        for (const TJpegOutput output : {TJpegOutput::Rgb24, TJpegOutput::Palette236}) {
            QString error;
            const QImage image = DecodeJpeg(data, output, &error);
            if (image.isNull()) {
                QVERIFY(!error.isEmpty());
                ++failed;
            } else {
                QCOMPARE(image.size(), QSize(186, 198));
            }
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
    const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    data[sof + 5] = char(height >> 8);
    data[sof + 6] = char(height & 0xFF);
    data[sof + 7] = char(width >> 8);
    data[sof + 8] = char(width & 0xFF);
    QCOMPARE(ReadJpegSize(data), QSize(width, height));
    for (const TJpegOutput output : {TJpegOutput::Rgb24, TJpegOutput::Palette236}) {
        QString error;
        QVERIFY(DecodeJpeg(data, output, &error).isNull());
        QCOMPARE(error.contains(QStringLiteral("%1x%2 pixels is larger").arg(width).arg(height)), refused);
    }
}

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
