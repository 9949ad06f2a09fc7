// Both windows within reach on any screen: the viewer's place as it is
// shown, the scale the main window is built at where the screen's own
// would not fit it, and the whole rule over a table of screens, monitors
// and resolutions. (How a window is brought inside a work area is
// tests/tst_geometry.cpp's.)
#include <QTest>
#include <cmath>
#include <map>
#include <vector>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/windowscale.h"
#include "base/placement.h"

using namespace zelvanor;

Q_DECLARE_METATYPE(zelvanor::TScale)
Q_DECLARE_METATYPE(std::vector<zelvanor::TMonitor>)

namespace {

// Line heights of Wine's Tahoma by pixel size, as its table of vertical
// extents gives them.
int TahomaLineHeight(int pixelSize)
{
    static const std::map<int, int> heights = {
        {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 10},  {9, 11},  {10, 12}, {11, 13}, {12, 16}, {13, 16},
        {14, 19}, {15, 20}, {16, 21}, {17, 22}, {18, 23}, {19, 25}, {20, 26}, {21, 27}, {22, 27},
        {23, 29}, {24, 32}, {25, 32}, {26, 33}, {27, 35}, {28, 36}, {29, 36}, {30, 38}, {31, 39},
        {32, 40}, {33, 41}, {34, 43}, {35, 44}, {36, 45}};
    const auto it = heights.find(pixelSize);
    return it != heights.end() ? it->second : -1;
}

// The viewer's outer rectangle before it is first shown, on a screen of a
// device pixel ratio, at a scale.
QRect ViewerAtStart(const TScale& scale, double ratio, QPoint screenCorner = {})
{
    return QRect(OffsetOnScreen(TForm2::kPosition, screenCorner, ratio),
                 scale.Size(TForm2::kClientSize).grownBy(FrameAllowance(ratio)));
}

QString Describe(const TScale& s)
{
    return QStringLiteral("ppi %1, font %2 px, x%3/%4")
        .arg(s.Ppi).arg(s.WindowFontPixels).arg(s.Numerator).arg(s.Denominator);
}

bool Inside(const QRect& rect, const QRect& area)
{
    return area.contains(rect);
}

}  // namespace

namespace QTest {
template <>
char* toString(const TScale& s)
{
    return qstrdup(Describe(s).toUtf8().constData());
}
}  // namespace QTest

class TestPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeForShowing_data();
    void placeForShowing();
    void offsetOnScreen_data();
    void offsetOnScreen();
    void inScreenPixels_data();
    void inScreenPixels();
    void fittingScale_data();
    void fittingScale();
    void chooseBuildScale_data();
    void chooseBuildScale();
    void qtScreenScale_data();
    void qtScreenScale();
    void everyScreenAndScale_data();
    void everyScreenAndScale();
};

void TestPlacement::placeForShowing_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("active");
    QTest::addColumn<std::vector<TMonitor>>("monitors");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QRect>("placed");
    const std::vector<TMonitor> one = {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}};
    const std::vector<TMonitor> small = {{{0, 0, 640, 480}, {0, 0, 640, 480}}};
    // Left 1024x768 with a 30-px panel at its bottom; right 800x600.
    const std::vector<TMonitor> two = {{{0, 0, 1024, 768}, {0, 0, 1024, 738}}, {{1024, 0, 800, 600}, {1024, 0, 800, 600}}};
    const QRect viewer(53, 173, 644, 388);
    const QRect mainLeft(200, 150, 596, 398), mainRight(1100, 100, 596, 398);

    QTest::newRow("one monitor, fits: as it is") << viewer << mainLeft << one << false << viewer;
    QTest::newRow("640x480: inside, left edge") << viewer << QRect(0, 0, 596, 398) << small << false
                                                << QRect(0, 92, 644, 388);
    QTest::newRow("640x480 maximised: not moved") << viewer << QRect(0, 0, 596, 398) << small << true << viewer;
    QTest::newRow("above the panel") << QRect(53, 500, 644, 388) << mainLeft << two << false
                                     << QRect(53, 350, 644, 388);
    // On the other monitor, offset kept and pulled onto it; the work area
    // of the monitor it lands on is then respected.
    QTest::newRow("to the right monitor") << QRect(700, 500, 644, 388) << mainRight << two << false
                                          << QRect(1180, 212, 644, 388);
    QTest::newRow("to the right monitor, maximised") << QRect(700, 500, 644, 388) << mainRight << two << true
                                                     << QRect(1180, 212, 644, 388);
    QTest::newRow("back to the left monitor, above the panel") << QRect(1180, 500, 644, 388) << mainLeft << two << false
                                                               << QRect(156, 350, 644, 388);
    QTest::newRow("no monitors: as it is") << viewer << mainLeft << std::vector<TMonitor>{} << false << viewer;
}

void TestPlacement::placeForShowing()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, active);
    QFETCH(std::vector<TMonitor>, monitors);
    QFETCH(bool, maximised);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceForShowing(outer, active, monitors, maximised), placed);
}

void TestPlacement::offsetOnScreen_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("point");
    // The viewer's 53,173 screen pixels.
    QTest::newRow("ratio 1") << QPoint(0, 0) << 1.0 << QPoint(53, 173);
    QTest::newRow("ratio 2: not doubled") << QPoint(0, 0) << 2.0 << QPoint(27, 87);   // 26.5, 86.5
    QTest::newRow("ratio 3") << QPoint(0, 0) << 3.0 << QPoint(18, 58);                // 17.7, 57.7
    QTest::newRow("ratio 1.5") << QPoint(0, 0) << 1.5 << QPoint(35, 115);             // 35.3, 115.3
    QTest::newRow("screen at 1024,0, ratio 2") << QPoint(1024, 0) << 2.0 << QPoint(1051, 87);
}

void TestPlacement::offsetOnScreen()
{
    QFETCH(QPoint, corner);
    QFETCH(double, ratio);
    QFETCH(QPoint, point);
    QCOMPARE(OffsetOnScreen(TForm2::kPosition, corner, ratio), point);
}

void TestPlacement::inScreenPixels_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("ratio 1: as it is") << QRect(53, 173, 644, 388) << QPoint(0, 0) << 1.0 << QRect(53, 173, 644, 388);
    QTest::newRow("ratio 2") << QRect(27, 87, 643, 380) << QPoint(0, 0) << 2.0 << QRect(54, 174, 1286, 760);
    QTest::newRow("ratio 3") << QRect(18, 58, 10, 10) << QPoint(0, 0) << 3.0 << QRect(54, 174, 30, 30);
    // A second screen keeps its corner; distances on it are multiplied.
    QTest::newRow("screen at 1920,0, ratio 2") << QRect(1947, 87, 100, 50) << QPoint(1920, 0) << 2.0
                                               << QRect(1974, 174, 200, 100);
}

void TestPlacement::inScreenPixels()
{
    QFETCH(QRect, rect);
    QFETCH(QPoint, corner);
    QFETCH(double, ratio);
    QFETCH(QRect, pixels);
    QCOMPARE(InScreenPixels(rect, corner, ratio), pixels);
    // And back, to the nearest point Qt can address.
    QCOMPARE(OffsetOnScreen(pixels.topLeft() - corner, corner, ratio), rect.topLeft());
}

// Both windows fitted at one scale, on screens given in screen pixels,
// at the logical resolution and the device pixel ratio Qt makes of Xft.dpi
// (whole ratios only: Xft.dpi 240 is ratio 2 at 120 ppi), in the usual
// frame allowance.
void TestPlacement::fittingScale_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<TScale>("scale");
    const TScale at120{120, 14, 19, 13}, at144{144, 17, 22, 13}, at168{168, 19, 25, 13};
    QTest::newRow("96 on 640x480: as built") << 96 << 1.0 << QSize(640, 480) << TScale{};
    QTest::newRow("96 on 600x400: never below 96") << 96 << 1.0 << QSize(600, 400) << TScale{};
    QTest::newRow("120 on 1366x768") << 120 << 1.0 << QSize(1366, 768) << at120;
    QTest::newRow("144 on 1366x768") << 144 << 1.0 << QSize(1366, 768) << at144;
    QTest::newRow("168 on 1366x768") << 168 << 1.0 << QSize(1366, 768) << at168;
    QTest::newRow("120 on 1024x600") << 120 << 1.0 << QSize(1024, 600) << at120;
    // 144 would make the main window's client 1005x631: the largest that
    // fits is the scale of 126 ppi, 14-px font, x19/13 (client 868x545).
    QTest::newRow("144 on 1024x600") << 144 << 1.0 << QSize(1024, 600) << TScale{126, 14, 19, 13};
    // The main window fits at 144 (1005x631), the viewer does not (1086
    // wide): both are built at x20/13 (viewer 988x558, main 914x574).
    QTest::newRow("144 on 1024x768: the viewer decides") << 144 << 1.0 << QSize(1024, 768)
                                                         << TScale{135, 15, 20, 13};
    QTest::newRow("168 on 1024x768") << 168 << 1.0 << QSize(1024, 768) << TScale{135, 15, 20, 13};
    // The viewer at 96 ppi (644 wide in its frame) is wider than 640: the
    // 96-ppi scale, whose windows are brought inside as far as they go.
    QTest::newRow("144 on 800x600") << 144 << 1.0 << QSize(800, 600) << TScale{100, 11, 13, 13};
    QTest::newRow("120 on 640x480") << 120 << 1.0 << QSize(640, 480) << TScale{96, 11, 13, 13};
    QTest::newRow("168 on 1280x720") << 168 << 1.0 << QSize(1280, 720) << TScale{161, 18, 23, 13};
    // Ratio 2: each client pixel is two screen pixels, the frame is not.
    QTest::newRow("192 on 1920x1080") << 96 << 2.0 << QSize(1920, 1080) << TScale{};
    QTest::newRow("240 on 1920x1080") << 120 << 2.0 << QSize(1920, 1080) << TScale{117, 13, 16, 13};
    QTest::newRow("240 on 3840x2160") << 120 << 2.0 << QSize(3840, 2160) << at120;
    // Below the 96-ppi scale only where the ratio still enlarges the window:
    // x8/13 at ratio 2 is 1.23 times its 96-ppi size on the device.
    QTest::newRow("192 on 1024x600") << 96 << 2.0 << QSize(1024, 600) << TScale{65, 7, 8, 13};
    QTest::newRow("288 on 3840x2160") << 96 << 3.0 << QSize(3840, 2160) << TScale{};
}

void TestPlacement::fittingScale()
{
    QFETCH(int, ppi);
    QFETCH(double, ratio);
    QFETCH(QSize, workArea);
    QFETCH(TScale, scale);
    QCOMPARE(FittingScale(ppi, ratio, FittedClientSizes(), workArea, kFrameAllowance, TahomaLineHeight), scale);
}

// Where Qt's whole device pixel ratio would draw windows that do not fit,
// they are built at one device pixel per screen pixel instead, at the
// largest scale that fits the screen's pixels, in the frame the window
// manager draws.
void TestPlacement::chooseBuildScale_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<TScale>("scale");
    QTest::addColumn<double>("builtAtRatio");
    const TScale at120{120, 14, 19, 13}, at161{161, 18, 23, 13};
    const QMargins allowance = kFrameAllowance;
    QTest::newRow("96 on 1024x768") << 96 << 1.0 << QSize(1024, 768) << allowance << TScale{} << 1.0;
    QTest::newRow("144 on 1024x600: fitted at ratio 1") << 144 << 1.0 << QSize(1024, 600) << allowance
                                                        << TScale{126, 14, 19, 13} << 1.0;
    // Qt's doubled and tripled windows where they fit.
    QTest::newRow("192 on 1920x1080: doubled") << 96 << 2.0 << QSize(1920, 1080) << allowance << TScale{} << 2.0;
    QTest::newRow("240 on 3840x2160: 120 doubled") << 120 << 2.0 << QSize(3840, 2160) << allowance << at120 << 2.0;
    QTest::newRow("288 on 3840x2160: tripled") << 96 << 3.0 << QSize(3840, 2160) << allowance << TScale{} << 3.0;
    // The doubled main window (1188x746 and its frame) does not fit: 18-px
    // text, x23/13 (client 1051x660), in screen pixels. So too with a 30-px
    // panel on 1366x768, and in openbox's, mutter's and xfwm4's frames.
    QTest::newRow("192 on 1280x720") << 96 << 2.0 << QSize(1280, 720) << allowance << at161 << 1.0;
    QTest::newRow("192 on 1366x768 with a panel") << 96 << 2.0 << QSize(1366, 738) << allowance << at161 << 1.0;
    QTest::newRow("192 on 1280x720, openbox") << 96 << 2.0 << QSize(1280, 720) << QMargins(1, 32, 1, 5) << at161
                                              << 1.0;
    QTest::newRow("192 on 1280x720, mutter") << 96 << 2.0 << QSize(1280, 720) << QMargins(0, 41, 0, 0) << at161
                                             << 1.0;
    QTest::newRow("192 on 1280x720, xfwm4") << 96 << 2.0 << QSize(1280, 720) << QMargins(5, 29, 5, 5) << at161
                                            << 1.0;
    // kwin_x11's Breeze title bar is 73 pixels high at 200 %: 660 + 73 is
    // more than 720, so 17-px text, x22/13 (client 1005x631).
    QTest::newRow("192 on 1280x720, kwin_x11") << 96 << 2.0 << QSize(1280, 720) << QMargins(0, 73, 0, 0)
                                               << TScale{152, 17, 22, 13} << 1.0;
    QTest::newRow("192 on 1024x600") << 96 << 2.0 << QSize(1024, 600) << allowance << TScale{126, 14, 19, 13} << 1.0;
    QTest::newRow("240 on 1920x1080") << 120 << 2.0 << QSize(1920, 1080) << allowance << TScale{239, 27, 35, 13}
                                      << 1.0;
    QTest::newRow("288 on 1920x1080") << 96 << 3.0 << QSize(1920, 1080) << allowance << TScale{239, 27, 35, 13}
                                      << 1.0;
    // Smaller than the 96-ppi windows on the screen's pixels: those windows.
    QTest::newRow("192 on 640x480") << 96 << 2.0 << QSize(640, 480) << allowance << TScale{96, 11, 13, 13} << 1.0;
}

void TestPlacement::chooseBuildScale()
{
    QFETCH(int, ppi);
    QFETCH(double, ratio);
    QFETCH(QSize, workArea);
    QFETCH(QMargins, frame);
    QFETCH(TScale, scale);
    QFETCH(double, builtAtRatio);
    const TBuildScale build = ChooseBuildScale(ppi, ratio, FittedClientSizes(), workArea, frame, TahomaLineHeight);
    QCOMPARE(build.Scale, scale);
    QCOMPARE(build.DevicePixelRatio, builtAtRatio);
}

// What Qt makes of a resolution and a whole QT_SCALE_FACTOR, rounding its
// factors down, as start-up works it out before Qt starts.
void TestPlacement::qtScreenScale_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("byResolution");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("ppi");
    QTest::newRow("no Xft.dpi") << 0 << 1 << true << 1.0 << 96;
    QTest::newRow("96") << 96 << 1 << true << 1.0 << 96;
    QTest::newRow("144: the windows' own rule") << 144 << 1 << true << 1.0 << 144;
    QTest::newRow("192: doubled") << 192 << 1 << true << 2.0 << 96;
    QTest::newRow("240: 120 doubled") << 240 << 1 << true << 2.0 << 120;
    QTest::newRow("288: tripled") << 288 << 1 << true << 3.0 << 96;
    QTest::newRow("below 96: never smaller") << 72 << 1 << true << 1.0 << 72;
    QTest::newRow("QT_SCALE_FACTOR=2") << 96 << 2 << true << 2.0 << 96;
    QTest::newRow("QT_SCALE_FACTOR=2 at 144") << 144 << 2 << true << 2.0 << 144;
    QTest::newRow("QT_SCALE_FACTOR=2 at 192") << 192 << 2 << true << 4.0 << 96;
    // QT_ENABLE_HIGHDPI_SCALING=0: the resolution is the windows' alone.
    QTest::newRow("192 without Qt's scaling") << 192 << 1 << false << 1.0 << 192;
    QTest::newRow("QT_SCALE_FACTOR=2 without Qt's scaling") << 192 << 2 << false << 2.0 << 192;
}

void TestPlacement::qtScreenScale()
{
    QFETCH(int, dpi);
    QFETCH(int, factor);
    QFETCH(bool, byResolution);
    QFETCH(double, ratio);
    QFETCH(int, ppi);
    const TQtScreenScale qt = QtScreenScale(dpi, factor, byResolution);
    QCOMPARE(qt.DevicePixelRatio, ratio);
    QCOMPARE(qt.Ppi, ppi);
}

// The whole rule over screens from 640x480 to 3840x2160, with one monitor
// or a second 800x600 one to the right, at the resolutions desktops set:
// the main window, built at the chosen scale, fits its work area with its
// frame, and at the screen's own scale it only did not if a smaller scale
// was chosen; the viewer, shown beside the main window on either monitor,
// opens inside that monitor's work area, or at its left or top edge when
// it is larger.
void TestPlacement::everyScreenAndScale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("xftDpi");
    QTest::addColumn<bool>("twoMonitors");
    const QSize screens[] = {{640, 480},   {800, 600},   {1024, 600},  {1024, 768},  {1280, 720},
                             {1366, 768},  {1920, 1080}, {2560, 1440}, {3840, 2160}};
    for (const QSize& screen : screens)
        for (const int dpi : {96, 120, 144, 168, 192, 240, 288})
            for (const bool two : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 at %3%4")
                                             .arg(screen.width()).arg(screen.height()).arg(dpi)
                                             .arg(two ? QStringLiteral(", two monitors") : QString())))
                    << screen << dpi << two;
}

void TestPlacement::everyScreenAndScale()
{
    QFETCH(QSize, screen);
    QFETCH(int, xftDpi);
    QFETCH(bool, twoMonitors);
    // How Qt makes Xft.dpi into a whole device pixel ratio and the rest
    // into the logical resolution.
    const double ratio = std::max(1, xftDpi / 96);
    const int ppi = int(std::lround(xftDpi / ratio));
    const auto logical = [ratio](QPoint corner, QSize size) {
        return QRect(corner, QSize(int(size.width() / ratio), int(size.height() / ratio)));
    };
    std::vector<TMonitor> monitors = {{logical({0, 0}, screen), logical({0, 0}, screen)}};
    if (twoMonitors) {
        const QRect right = logical({screen.width(), 0}, QSize(800, 600));
        monitors.push_back({right, right});
    }
    const QMargins frame = FrameAllowance(ratio);
    const QSize pixels = screen;
    const TScale scale = FittingScale(ppi, ratio, FittedClientSizes(), pixels, kFrameAllowance, TahomaLineHeight);
    const TScale own = ScaleFor(ppi, TahomaLineHeight);
    const QSize mainOuter = scale.Size(TForm1::kClientSize).grownBy(frame);
    const bool lowest = scale.Ppi <= int(std::ceil(96 / ratio));
    if (!lowest)
        QVERIFY2(WindowsFit(scale, ratio, FittedClientSizes(), pixels, kFrameAllowance), qPrintable(Describe(scale)));
    if (scale != own) {
        QVERIFY(!WindowsFit(own, ratio, FittedClientSizes(), pixels, kFrameAllowance));
        QVERIFY(scale.Numerator <= own.Numerator);
    }
    if (ratio == 1 && ppi == 96)
        QCOMPARE(scale, TScale{});

    // The viewer is shown beside the main window, on each monitor in turn.
    for (const TMonitor& monitor : monitors) {
        const QRect main(FitIntoWorkArea(QRect(monitor.WorkArea.center(), mainOuter), monitor.WorkArea));
        const QRect viewer = ViewerAtStart(scale, ratio);
        const QRect placed = PlaceForShowing(viewer, main, monitors, false);
        QCOMPARE(placed.size(), viewer.size());
        if (placed.width() <= monitor.WorkArea.width() && placed.height() <= monitor.WorkArea.height()) {
            QVERIFY2(Inside(placed, monitor.WorkArea), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(placed.x()).arg(placed.y())
                                                                     .arg(placed.width()).arg(placed.height())));
        } else {
            // Larger than the area: its title bar's corner stays on screen.
            QVERIFY(monitor.WorkArea.contains(placed.topLeft()));
            QVERIFY(placed.x() == monitor.WorkArea.x() || placed.y() == monitor.WorkArea.y());
        }
        // Where it fits at its own place on the primary monitor, it is not
        // moved: 53,173 screen pixels.
        if (&monitor == &monitors.front() && Inside(viewer, monitor.WorkArea))
            QCOMPARE(placed.topLeft(), OffsetOnScreen(TForm2::kPosition, {}, ratio));
    }
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "tst_placement.moc"
