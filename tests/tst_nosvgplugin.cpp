// Without Qt's SVG image plugin (a Debian 13 machine without qt6-svg-plugins)
// the program still shows every picture at other scales than 1: each one
// enlarged from its own pixels, with one warning that names the package to
// install. The suite hides Qt's image plugins before the application object
// exists, as a machine without them would.
#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <iterator>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pictureresources.h"
#include "app/startup.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/vectorpicture.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "builtin_pictures.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

constexpr int kViewer = -1;
// The scale of a 144-ppi screen.
constexpr TScale k144Ppi{144, 17, 22, 13};

const QString kPackage = QStringLiteral(ZELVANOR_SVG_PLUGIN_PACKAGE);

// What the program says for a picture that cannot be drawn from its SVG.
QRegularExpression EnlargedReport(const QString& picture)
{
    return QRegularExpression(QRegularExpression::escape(picture) +
                              QStringLiteral(" is enlarged from its pixels: SVG cannot be drawn: Qt's SVG image "
                                             "plugin \\(Debian package ") +
                              QRegularExpression::escape(kPackage) + QStringLiteral("\\) is not installed"));
}

// A built-in JPEG picture's own pixels, enlarged as the program enlarges
// them.
QImage OwnPixelsEnlarged(const QString& resource, QSize size)
{
    const QResource file(resource);
    return DecodeJpeg(file.uncompressedData())
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestNoSvgPlugin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void svgReportsTheMissingPlugin();
    void namedPackageHoldsThePlugin();
    void picturesEnlargedFromTheirPixels_data();
    void picturesEnlargedFromTheirPixels();
    void windowsShowEveryPicture_data();
    void windowsShowEveryPicture();
};

void TestNoSvgPlugin::initTestCase()
{
    // The suite means nothing where the plugin can still be found.
    QVERIFY2(!QImageReader::supportedImageFormats().contains("svg"), "Qt's SVG image plugin is not hidden");
    SetUpProgram(*qApp);
}

void TestNoSvgPlugin::svgReportsTheMissingPlugin()
{
    QString error;
    const QImage image = VectorPictureAt(VectorSourceOf(QStringLiteral(":/pictures/emif03-sim.jpg")),
                                         QSize(246, 174), 1.5, &error);
    QVERIFY(image.isNull());
    QCOMPARE(error, QStringLiteral("SVG cannot be drawn: Qt's SVG image plugin (Debian package %1) is not installed")
                        .arg(kPackage));
    // The emblem's large rendering needs no plugin.
    QVERIFY(!VectorPictureAt(VectorSourceOf(QStringLiteral(":/pictures/about-emblem.ico")), QSize(32, 32), 1.5)
                 .isNull());
}

// The package named is the one that holds the plugin on this machine, where
// dpkg installed it.
void TestNoSvgPlugin::namedPackageHoldsThePlugin()
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqsvg.so");
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkg.isEmpty() || !QFileInfo::exists(plugin))
        QSKIP("no plugin installed by dpkg here");
    QProcess query;
    query.start(dpkg, {QStringLiteral("-S"), QFileInfo(plugin).canonicalFilePath()});
    QVERIFY(query.waitForFinished(30000));
    const QString owner = QString::fromLocal8Bit(query.readAllStandardOutput()).section(QLatin1Char(':'), 0, 0);
    QCOMPARE(owner, kPackage);
}

void TestNoSvgPlugin::picturesEnlargedFromTheirPixels_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("ratio");  // the device pixel ratio drawn on
    for (const TBuiltInPicture& picture : kBuiltInPictures) {
        QTest::addRow("%s at 144 ppi", picture.File) << picture.Resource() << k144Ppi.Factor() << 1;
        QTest::addRow("%s, Qt doubling", picture.File) << picture.Resource() << 1.0 << 2;
    }
}

// Each picture is drawn at its scaled size from its own pixels, once, with
// one warning, and kept.
void TestNoSvgPlugin::picturesEnlargedFromTheirPixels()
{
    QFETCH(QString, resource);
    QFETCH(double, scale);
    QFETCH(int, ratio);
    const QRegularExpression report = EnlargedReport(resource);
    QTest::ignoreMessage(QtWarningMsg, report);
    QTest::failOnWarning(report);
    TPicture picture(resource, scale, VectorSourceOf(resource));
    QImage canvas(QSize(700, 400) * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::magenta);
    for (int i = 0; i < 2; ++i) {
        QPainter painter(&canvas);
        picture.Paint(painter, QRect(QPoint(0, 0), canvas.deviceIndependentSize().toSize()), false, false);
    }
    QVERIFY(picture.IsDecoded());
    const QSize size = ScaledPictureSize(picture.Size(), scale * ratio);
    QImage expected = OwnPixelsEnlarged(resource, size);
    expected.setDevicePixelRatio(ratio);
    QCOMPARE(picture.Pixels().convertToFormat(QImage::Format_RGB32), expected);
    expected.setDevicePixelRatio(1);
    const QRect shown = QRect(QPoint(0, 0), size) & canvas.rect();
    QImage onCanvas = canvas.copy(shown);
    onCanvas.setDevicePixelRatio(1);
    QCOMPARE(onCanvas, expected.copy(shown));
}

void TestNoSvgPlugin::windowsShowEveryPicture_data()
{
    QTest::addColumn<int>("position");  // list position, or the viewer
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("resource");
    const int positions[] = {0, 1, 2, 3, 4, 5, 6, 9, kViewer};
    for (std::size_t i = 0; i < std::size(kBuiltInPictures); ++i) {
        const TBuiltInPicture& picture = kBuiltInPictures[i];
        const QString element = positions[i] == kViewer ? QStringLiteral("Image1") : QLatin1String(picture.Element);
        QTest::newRow(picture.Element) << positions[i] << element << picture.Resource();
    }
}

// Both windows at 144 ppi: every picture shows in its scaled box, its own
// pixels enlarged, where nothing lies above it.
void TestNoSvgPlugin::windowsShowEveryPicture()
{
    QFETCH(int, position);
    QFETCH(QString, element);
    QFETCH(QString, resource);
    QTest::ignoreMessage(QtWarningMsg, EnlargedReport(resource));
    TForm1 form(k144Ppi);
    TForm2 viewer(k144Ppi);
    form.SetViewer(&viewer);
    TSurface* surface = &viewer;
    if (position == kViewer) {
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    } else {
        form.PageControl1->SetActivePage(position);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        surface = form.SurfaceOf(element.toStdString());
    }
    QVERIFY(surface);
    const QImage screen = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TPaintedItem* item = surface->Item(element);
    QVERIFY(item && item->Picture && item->Picture->IsDecoded());
    const QSize size = ScaledPictureSize(item->Picture->Size(), k144Ppi.Factor());
    const QImage expected = OwnPixelsEnlarged(resource, size);
    // The picture's part that shows, less what lies above it: child widgets
    // and captions painted after it.
    const QRect shown = QRect(item->Rect.topLeft(), size) & item->Rect;
    const auto covered = [&](QPoint p) {
        for (const QObject* child : surface->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && widget->isVisible() && !widget->isWindow() && widget->geometry().contains(p))
                return true;
        }
        bool after = false;
        for (const TPaintedItem& other : surface->Items()) {
            if (after && other.Rect.contains(p))
                return true;
            after = after || &other == item;
        }
        return false;
    };
    int compared = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            if (covered(QPoint(x, y)))
                continue;
            ++compared;
            if (screen.pixel(x, y) != expected.pixel(x - shown.left(), y - shown.top()))
                QFAIL(qPrintable(QStringLiteral("not the enlarged picture at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(compared > shown.width() * shown.height() / 2);
}

int main(int argc, char** argv)
{
    // Qt's plugins as on a machine without the SVG image plugin: no image
    // format plugin at all, the platform plugins where they are.
    const QTemporaryDir noPlugins;
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH",
            QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")));
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    QApplication app(argc, argv);
    TestNoSvgPlugin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosvgplugin.moc"
