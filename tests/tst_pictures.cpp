// Pictures on screen: the placement rule, each picture's box on the real
// pages and in the viewer (what is shown, what is cut, where the background
// shows), the About page's emblem, decoding on first paint, and a damaged
// picture drawn as background.
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QResource>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/pictureresources.h"
#include "app/startup.h"
#include "platform/application.h"
#include "toolkit/look/colours.h"
#include "toolkit/pictures/icon.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/vectorpicture.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "builtin_pictures.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

constexpr int kViewer = -1;

QRgb Background()
{
    return InkOf(TColour::clBtnFace).Resolve().rgb();
}

QByteArray Resource(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

QString Where(const char* what, int x, int y)
{
    return QStringLiteral("%1 at %2,%3").arg(QLatin1String(what)).arg(x).arg(y);
}

// Pixels as the user sees them: the widget with its children, grabbed.
QImage Screen(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether something lies above a picture at a point: a child widget (text
// blocks, the button, the group box) or a caption painted after it.
bool Obscured(const TSurface& surface, const TPaintedItem& picture, QPoint p)
{
    for (const QObject* child : surface.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisible() && !widget->isWindow() && widget->geometry().contains(p))
            return true;
    }
    bool after = false;
    for (const TPaintedItem& item : surface.Items()) {
        if (after && item.Rect.contains(p))
            return true;
        after = after || &item == &picture;
    }
    return false;
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();

    void picturesInTheirBoxes_data();
    void picturesInTheirBoxes();
    void image9ShowsRowsUpTo256Only();
    void emblemDrawnAtOwnSizeInItsBox();
    void decodedOnFirstPaintAndKept();
    void damagedPictureDrawsBackgroundAndIsReportedOnce_data();
    void damagedPictureDrawsBackgroundAndIsReportedOnce();
    void stretchedPictureScalesIntoItsBox();
    void drawnLargerFromItsVectorForm_data();
    void drawnLargerFromItsVectorForm();
    void enlargedFromItsPixelsWithoutAVectorForm();

private:
    TSurface* ShowSurfaceOf(int position, std::string_view element);

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
};

void TestPictures::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestPictures::init()
{
    form_ = std::make_unique<TForm1>();
    viewer_ = std::make_unique<TForm2>();
    form_->SetViewer(viewer_.get());
}

void TestPictures::cleanup()
{
    viewer_.reset();
    form_.reset();
}

TSurface* TestPictures::ShowSurfaceOf(int position, std::string_view element)
{
    if (position == kViewer) {
        viewer_->show();
        if (!QTest::qWaitForWindowExposed(viewer_.get()))
            return nullptr;
        return viewer_.get();
    }
    form_->PageControl1->SetActivePage(position);
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get()))
        return nullptr;
    return form_->SurfaceOf(element);
}

void TestPictures::placement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<QSize>("expected");

    // The catalogue's pictures: all at their own size but the emblem.
    const std::pair<const char*, QSize> boxes[] = {
        {"emif03-sim.jpg", {245, 175}},     {"emif10-com01f2.jpg", {185, 198}}, {"emif10-1k010f2.jpg", {185, 198}},
        {"emif10-lcd02f3.jpg", {185, 198}}, {"emif02-mic02f2.jpg", {185, 254}}, {"emif04-mmc02f2.jpg", {239, 198}},
        {"lp3928tlx-1828.jpg", {299, 145}}, {"emif07-lcd02f3.jpg", {333, 257}}, {"tk65600b-circuit.jpg", {641, 361}},
    };
    for (const auto& [file, box] : boxes) {
        const TBuiltInPicture& picture = BuiltInPicture(file);
        QTest::newRow(picture.Element) << picture.Size() << box << false << false << picture.Size();
    }
    QTest::newRow("Image8 emblem") << QSize(32, 32) << QSize(33, 33) << true << true << QSize(33, 33);

    // Stretch without Proportional fills the box whatever the picture.
    QTest::newRow("stretch smaller") << QSize(10, 20) << QSize(100, 50) << true << false << QSize(100, 50);
    QTest::newRow("stretch larger") << QSize(400, 300) << QSize(100, 50) << true << false << QSize(100, 50);
    QTest::newRow("stretch zero picture") << QSize(0, 0) << QSize(100, 50) << true << false << QSize(100, 50);

    // Proportional alone scales only a picture that does not fit.
    QTest::newRow("proportional fits") << QSize(40, 30) << QSize(100, 50) << false << true << QSize(40, 30);
    QTest::newRow("proportional exact fit") << QSize(100, 50) << QSize(100, 50) << false << true << QSize(100, 50);
    // w > h, wider than the box: width = cw, height = trunc(cw / a).
    QTest::newRow("wider than box, w>h") << QSize(300, 100) << QSize(100, 50) << false << true << QSize(100, 33);
    // w > h, the height would exceed the box: height = ch, width = trunc(ch * a).
    QTest::newRow("w>h, height capped") << QSize(300, 200) << QSize(100, 50) << false << true << QSize(75, 50);
    // w <= h, taller than the box: height = ch, width = trunc(ch * a).
    QTest::newRow("taller than box, w<=h") << QSize(100, 300) << QSize(100, 50) << false << true << QSize(16, 50);
    // w <= h, the width would exceed the box: width = cw, height = trunc(cw / a).
    QTest::newRow("w<=h, width capped") << QSize(200, 300) << QSize(50, 200) << false << true << QSize(50, 75);
    QTest::newRow("square taller than box") << QSize(90, 90) << QSize(100, 50) << false << true << QSize(50, 50);
    // trunc, not rounding: 100 / (3 / 2) = 66.67 -> 66; 50 * (2 / 3) = 33.3 -> 33.
    QTest::newRow("trunc w>h") << QSize(3, 2) << QSize(100, 100) << true << true << QSize(100, 66);
    QTest::newRow("trunc w<=h") << QSize(2, 3) << QSize(100, 50) << true << true << QSize(33, 50);
    // Stretch with Proportional scales a small picture up.
    QTest::newRow("stretch proportional up") << QSize(10, 5) << QSize(100, 100) << true << true << QSize(100, 50);

    // Zero sizes: a picture without pixels is not scaled proportionally.
    QTest::newRow("zero picture, proportional") << QSize(0, 0) << QSize(30, 20) << false << true << QSize(0, 0);
    QTest::newRow("zero width, too tall") << QSize(0, 40) << QSize(30, 20) << false << true << QSize(30, 20);
    QTest::newRow("zero picture, both set") << QSize(0, 0) << QSize(30, 20) << true << true << QSize(30, 20);
    QTest::newRow("zero box, own size") << QSize(10, 10) << QSize(0, 0) << false << false << QSize(10, 10);
    QTest::newRow("zero box, stretch") << QSize(10, 10) << QSize(0, 0) << true << false << QSize(0, 0);
    QTest::newRow("zero box, proportional") << QSize(20, 10) << QSize(0, 0) << false << true << QSize(0, 0);
}

void TestPictures::placement()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(QSize, expected);

    const QRect dest = PlacePicture(picture, box, stretch, proportional);
    QCOMPARE(dest.topLeft(), QPoint(0, 0));  // never centred
    QCOMPARE(dest.size(), expected);
}

void TestPictures::picturesInTheirBoxes_data()
{
    QTest::addColumn<int>("position");  // list position, or the viewer
    QTest::addColumn<QString>("element");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("shown");  // the picture's columns and rows that are visible

    // Most chip pages take no input: their pictures must not be greyed.
    QTest::newRow("Image1: 245 of 246 columns, bottom box row empty")
        << 0 << "Image1" << QRect(234, 27, 245, 175) << BuiltInPicture("emif03-sim.jpg").Size() << QSize(245, 174);
    QTest::newRow("Image2: 3 columns and 3 rows cut")
        << 1 << "Image2" << QRect(280, 19, 185, 198) << BuiltInPicture("emif10-com01f2.jpg").Size() << QSize(185, 198);
    QTest::newRow("Image3: 6 columns cut, bottom box row empty")
        << 2 << "Image3" << QRect(280, 19, 185, 198) << BuiltInPicture("emif10-1k010f2.jpg").Size() << QSize(185, 197);
    QTest::newRow("Image4: exactly the last column cut")
        << 3 << "Image4" << QRect(280, 38, 185, 198) << BuiltInPicture("emif10-lcd02f3.jpg").Size() << QSize(185, 198);
    QTest::newRow("Image5: 3 columns and 2 rows cut")
        << 4 << "Image5" << QRect(294, 27, 185, 254) << BuiltInPicture("emif02-mic02f2.jpg").Size() << QSize(185, 254);
    QTest::newRow("Image6: rightmost box column empty")
        << 5 << "Image6" << QRect(240, 27, 239, 198) << BuiltInPicture("emif04-mmc02f2.jpg").Size() << QSize(238, 198);
    QTest::newRow("Image7: 2 columns and 5 rows cut")
        << 6 << "Image7" << QRect(183, 71, 299, 145) << BuiltInPicture("lp3928tlx-1828.jpg").Size() << QSize(299, 145);
    QTest::newRow("Image9: 2 columns and 19 rows cut")
        << 9 << "Image9" << QRect(143, 24, 333, 257) << BuiltInPicture("emif07-lcd02f3.jpg").Size() << QSize(333, 257);
    QTest::newRow("viewer Image1: 641x361 of 650x376")
        << kViewer << "Image1" << QRect(0, 0, 641, 361) << BuiltInPicture("tk65600b-circuit.jpg").Size() << QSize(641, 361);
}

void TestPictures::picturesInTheirBoxes()
{
    QFETCH(int, position);
    QFETCH(QString, element);
    QFETCH(QRect, box);
    QFETCH(QSize, pixels);
    QFETCH(QSize, shown);

    const std::string name = element.toStdString();
    TSurface* surface = ShowSurfaceOf(position, name);
    QVERIFY(surface);
    const TPaintedItem* item = position == kViewer ? surface->Item("Image1") : surface->Item(name);
    QVERIFY(item && item->Picture);
    QCOMPARE(item->Rect, box);
    QVERIFY(!item->Picture->IsIcon());
    item->Picture->EnsureHeaderRead();
    QCOMPARE(item->Picture->Size(), pixels);

    const QImage screen = Screen(*surface);
    QVERIFY(item->Picture->IsDecoded());
    const QImage picture = item->Picture->Pixels().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), pixels);

    // Inside the box: the picture 1:1 from the corner, the background beyond it.
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (Obscured(*surface, *item, box.topLeft() + QPoint(x, y)))
                continue;
            const QRgb seen = screen.pixel(box.x() + x, box.y() + y);
            const bool covered = x < shown.width() && y < shown.height();
            const QRgb expected = covered ? picture.pixel(x, y) : Background();
            if (seen != expected)
                QFAIL(qPrintable(Where(covered ? "picture pixel differs" : "background expected", x, y)));
        }
    }
    // Just outside the box, where the cut part would lie, the background shows.
    const QRect surfaceRect = screen.rect();
    for (int y = 0; y < box.height() + 1; ++y) {
        const QPoint right(box.right() + 1, box.y() + y);
        if (surfaceRect.contains(right) && !Obscured(*surface, *item, right) && screen.pixel(right) != Background())
            QFAIL(qPrintable(Where("background expected right of the box", right.x(), right.y())));
    }
    for (int x = 0; x < box.width() + 1; ++x) {
        const QPoint below(box.x() + x, box.bottom() + 1);
        if (surfaceRect.contains(below) && !Obscured(*surface, *item, below) && screen.pixel(below) != Background())
            QFAIL(qPrintable(Where("background expected below the box", below.x(), below.y())));
    }
}

void TestPictures::image9ShowsRowsUpTo256Only()
{
    TSurface* surface = ShowSurfaceOf(9, "Image9");
    QVERIFY(surface);
    const QImage screen = Screen(*surface);
    const TPaintedItem& item = *surface->Item("Image9");
    const QImage picture = item.Picture->Pixels().convertToFormat(QImage::Format_RGB32);
    const QPoint corner(143, 24);
    // Row 256 is the box's last row; rows 257 to 275 lie below the box, where
    // the page shows its background (or the text block further down).
    for (int x = 0; x < 333; ++x)
        QCOMPARE(screen.pixel(corner + QPoint(x, 256)), picture.pixel(x, 256));
    int checked = 0;
    for (int y = 257; y < 276; ++y) {
        for (int x = 0; x < 335; ++x) {
            const QPoint p = corner + QPoint(x, y);
            if (!screen.rect().contains(p) || Obscured(*surface, item, p))
                continue;
            QCOMPARE(screen.pixel(p), Background());
            ++checked;
        }
    }
    QVERIFY(checked >= 335 * 6);
}

void TestPictures::emblemDrawnAtOwnSizeInItsBox()
{
    TSurface* surface = ShowSurfaceOf(10, "Image8");
    QVERIFY(surface);
    const TPaintedItem* item = surface->Item("Image8");
    QVERIFY(item && item->Picture);
    QVERIFY(item->Stretch && item->Proportional);
    QCOMPARE(item->Rect, QRect(360, 24, 33, 33));
    QVERIFY(item->Picture->IsIcon());
    item->Picture->EnsureHeaderRead();
    QCOMPARE(item->Picture->Size(), QSize(32, 32));

    // The file holds a 32x32 and a 16x16 image; the 32x32 one is drawn.
    const QByteArray file = Resource(QStringLiteral(":/pictures/about-emblem.ico"));
    const std::vector<TIconEntry> entries = ReadIconDirectory(file);
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[size_t(NearestIconEntry(entries))].Size, QSize(32, 32));

    const QImage screen = Screen(*surface);
    const QImage icon = item->Picture->Pixels();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Every pixel of the icon is (all but) opaque, so what shows is the
    // icon's own colour, white surround included: never the page behind it.
    QCOMPARE(QColor(icon.pixel(0, 0)).rgb(), qRgb(255, 255, 255));
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 33; ++x) {
            const QRgb seen = screen.pixel(360 + x, 24 + y);
            if (x == 32 || y == 32) {
                if (seen != Background())
                    QFAIL(qPrintable(Where("background expected in the 33rd row or column", x, y)));
                continue;
            }
            const QRgb own = icon.pixel(x, y);
            const int off = std::max({std::abs(qRed(seen) - qRed(own)), std::abs(qGreen(seen) - qGreen(own)),
                                      std::abs(qBlue(seen) - qBlue(own))});
            if (off > 2)
                QFAIL(qPrintable(Where("icon pixel expected", x, y)));
        }
    }
}

void TestPictures::decodedOnFirstPaintAndKept()
{
    // Building the window reads only the frame headers.
    const std::array<std::pair<int, const char*>, 8> pictures{{{0, "Image1"}, {1, "Image2"}, {2, "Image3"},
                                                                {3, "Image4"}, {4, "Image5"}, {5, "Image6"},
                                                                {6, "Image7"}, {9, "Image9"}}};
    for (const auto& [position, name] : pictures) {
        const TPaintedItem* item = form_->SurfaceOf(name)->Item(name);
        QCOMPARE(item->Picture->State(), TPictureState::HeaderNotRead);
        item->Picture->EnsureHeaderRead();
        QVERIFY(!item->Picture->Size().isEmpty());
        QVERIFY2(!item->Picture->IsDecoded(), name);
    }
    QVERIFY(!viewer_->Item("Image1")->Picture->IsDecoded());

    // Showing a page decodes its picture and no other.
    TSurface* page = ShowSurfaceOf(3, "Image4");
    QVERIFY(page);
    const TPicture& image4 = *page->Item("Image4")->Picture;
    QTRY_VERIFY(image4.IsDecoded());
    QVERIFY(!form_->SurfaceOf("Image1")->Item("Image1")->Picture->IsDecoded());
    QVERIFY(!viewer_->Item("Image1")->Picture->IsDecoded());

    // Later paints reuse the decoded image.
    const qint64 key = image4.Pixels().cacheKey();
    Screen(*page);
    page->repaint();
    QCOMPARE(image4.Pixels().cacheKey(), key);

    // The viewer's picture waits for the viewer to be shown.
    QVERIFY(ShowSurfaceOf(kViewer, "Image1"));
    QTRY_VERIFY(viewer_->Item("Image1")->Picture->IsDecoded());
}

void TestPictures::damagedPictureDrawsBackgroundAndIsReportedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<bool>("sizeKnown");  // the header can still be read

    const QByteArray jpeg = Resource(QStringLiteral(":/pictures/emif10-lcd02f3.jpg"));
    QVERIFY(jpeg.size() > 1000);
    QTest::newRow("JPEG cut in its header") << "cut-header.jpg" << jpeg.left(120) << false;
    QTest::newRow("JPEG cut halfway") << "cut-half.jpg" << jpeg.left(jpeg.size() / 2) << true;
    QTest::newRow("not a JPEG file") << "text.jpg" << QByteArray("just some text") << false;
    QTest::newRow("empty JPEG file") << "empty.jpg" << QByteArray() << false;

    const QByteArray icon = Resource(QStringLiteral(":/pictures/about-emblem.ico"));
    QVERIFY(icon.size() > 1000);
    QTest::newRow("icon cut in its directory") << "cut-directory.ico" << icon.left(20) << false;
    QTest::newRow("icon cut in its image") << "cut-image.ico" << icon.left(500) << false;
    QByteArray wrongDepth = icon;
    wrongDepth[6 + 2 * 16 + 14] = 8;  // the 32x32 image's header claims 8 bits per pixel
    QTest::newRow("icon image of 8 bits") << "eight-bit.ico" << wrongDepth << true;
}

void TestPictures::damagedPictureDrawsBackgroundAndIsReportedOnce()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, encoded);
    QFETCH(bool, sizeKnown);

    const QRegularExpression report(QRegularExpression::escape(name) + QStringLiteral(".*cannot be shown"));
    QTest::ignoreMessage(QtWarningMsg, report);
    QTest::failOnWarning(report);  // a second report would fail the test

    TPicture picture(name, encoded);
    picture.EnsureHeaderRead();
    QCOMPARE(!picture.Size().isEmpty(), sizeKnown);
    QImage canvas(60, 60, QImage::Format_RGB32);
    for (int i = 0; i < 3; ++i) {
        canvas.fill(Background());
        QPainter painter(&canvas);
        picture.Paint(painter, QRect(5, 5, 50, 50), i == 1, i == 2);
    }
    QVERIFY(picture.IsDamaged());
    QVERIFY(!picture.IsDecoded());
    QCOMPARE(picture.State(), TPictureState::Damaged);
    QVERIFY(picture.Pixels().isNull());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            QCOMPARE(canvas.pixel(x, y), Background());
}

void TestPictures::stretchedPictureScalesIntoItsBox()
{
    // A JPEG picture whose destination differs from its size is scaled to
    // it, and drawing stays inside the box.
    const TBuiltInPicture& sim = BuiltInPicture("emif03-sim.jpg");
    TPicture picture(sim.Resource());
    picture.EnsureHeaderRead();
    QCOMPARE(picture.Size(), sim.Size());
    QImage canvas(140, 140, QImage::Format_RGB32);
    canvas.fill(Background());
    {
        QPainter painter(&canvas);
        painter.setClipRect(canvas.rect());
        picture.Paint(painter, QRect(10, 10, 100, 100), false, true);  // -> 100x70
    }
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const bool inDest = QRect(10, 10, 100, 70).contains(x, y);
            if (!inDest && canvas.pixel(x, y) != Background())
                QFAIL(qPrintable(Where("background expected outside the destination", x, y)));
        }
    }
    // The whole destination is drawn.
    int drawn = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 10; x < 110; ++x)
            drawn += canvas.pixel(x, y) != Background();
    QVERIFY(drawn > 100 * 70 * 9 / 10);
}

void TestPictures::drawnLargerFromItsVectorForm_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("ratio");  // the device pixel ratio drawn on
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("144 ppi") << ":/pictures/emif03-sim.jpg" << 22.0 / 13 << 1 << QSize(416, 294);
    QTest::newRow("192 ppi: Qt doubles") << ":/pictures/emif03-sim.jpg" << 1.0 << 2 << QSize(492, 348);
    QTest::newRow("240 ppi: both") << ":/pictures/emif10-lcd02f3.jpg" << 19.0 / 13 << 2 << QSize(544, 579);
    QTest::newRow("the emblem at 120 ppi") << ":/pictures/about-emblem.ico" << 19.0 / 13 << 1 << QSize(47, 47);
}

// Drawn larger, a picture is drawn from its vector form at the scale times
// the device's pixel ratio on first paint, placed from the box's corner
// one picture pixel to a device pixel, cut by the box, and kept.
void TestPictures::drawnLargerFromItsVectorForm()
{
    QFETCH(QString, resource);
    QFETCH(double, scale);
    QFETCH(int, ratio);
    QFETCH(QSize, pixels);
    TPicture picture(resource, scale, VectorSourceOf(resource));
    QCOMPARE(picture.State(), TPictureState::HeaderNotRead);
    const QRect box(3, 4, 300, 200);
    QImage canvas(QSize(310, 210) * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    const auto paint = [&] {
        canvas.fill(Background());
        QPainter painter(&canvas);
        picture.Paint(painter, box, false, false);
    };
    paint();
    QVERIFY(picture.IsDecoded());
    QCOMPARE(picture.Pixels().size(), pixels);
    QCOMPARE(picture.Pixels().devicePixelRatio(), double(ratio));
    QImage vector = VectorPictureAt(VectorSourceOf(resource), picture.Size(), scale * ratio)
                        .convertToFormat(picture.Pixels().format());
    vector.setDevicePixelRatio(ratio);
    QCOMPARE(picture.Pixels(), vector);
    const QRect shown = QRect(box.topLeft() * ratio, pixels) & QRect(box.topLeft() * ratio, box.size() * ratio);
    const QImage drawn = picture.Pixels().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb expected = shown.contains(x, y) ? drawn.pixel(x - shown.left(), y - shown.top()) : Background();
            if (canvas.pixel(x, y) != expected)
                QFAIL(qPrintable(Where("not the picture's pixel one for one", x, y)));
        }
    }
    // Kept for later paints on the same device, drawn again for another.
    const qint64 key = picture.Pixels().cacheKey();
    paint();
    QCOMPARE(picture.Pixels().cacheKey(), key);
    canvas = QImage(QSize(310, 210) * (ratio + 1), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio + 1);
    paint();
    QCOMPARE(picture.Pixels().size(), ScaledPictureSize(picture.Size(), scale * (ratio + 1)));
}

// A picture without a vector form (or one that cannot be drawn) is still
// shown larger: its own pixels enlarged with smoothing, with one warning.
void TestPictures::enlargedFromItsPixelsWithoutAVectorForm()
{
    const QByteArray jpeg = Resource(QStringLiteral(":/pictures/emif03-sim.jpg"));
    const QRegularExpression report(QStringLiteral("elsewhere\\.jpg is enlarged from its pixels: .*no vector source"));
    QTest::ignoreMessage(QtWarningMsg, report);
    QTest::failOnWarning(report);
    TPicture picture(QStringLiteral("elsewhere.jpg"), jpeg, 1.5);
    QImage canvas(400, 300, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        canvas.fill(Background());
        QPainter painter(&canvas);
        picture.Paint(painter, QRect(0, 0, 400, 300), false, false);
    }
    QVERIFY(picture.IsDecoded());
    QCOMPARE(picture.Pixels().size(), QSize(369, 261));
    TPicture original(QStringLiteral("elsewhere.jpg"), jpeg);
    original.EnsureDecoded();
    QCOMPARE(picture.Pixels(), original.Pixels().scaled(QSize(369, 261), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));
    QCOMPARE(canvas.pixel(100, 100), picture.Pixels().pixel(100, 100));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
