// Bringing a rectangle into an area, without a screen: the one rule
// (ClampInto) and the two that are made of it, a window brought inside a
// work area (FitIntoWorkArea) and a window moved over to another monitor
// (MoveOntoMonitor); and which monitor a window is on.
#include <QList>
#include <QRect>
#include <QTest>
#include <span>

#include "base/geometry.h"
#include "base/monitors.h"
#include "base/placement.h"

using namespace zelvanor;

Q_DECLARE_METATYPE(zelvanor::TClampEdges)

class TestGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bringIntoArea_data();
    void bringIntoArea();
    void monitorIndexOf_data();
    void monitorIndexOf();
};

void TestGeometry::bringIntoArea_data()
{
    // A rectangle (a window's outer rectangle) brought into an area by the
    // rule for the given edges. With `from`, the monitor the rectangle is
    // on, it is first moved over to the area (a monitor) keeping its offset
    // from the monitor's corner (MoveOntoMonitor, right and bottom edges
    // only); without, it is brought in where it lies (ClampInto; with every
    // edge that is FitIntoWorkArea, with the right and bottom edges a move
    // onto the monitor it is on).
    QTest::addColumn<TClampEdges>("edges");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("corner");

    constexpr TClampEdges kAll = TClampEdges::All, kRightAndBottom = TClampEdges::RightAndBottom;
    // The viewer's frame at 96 ppi on a 1024x768 screen.
    const QSize viewer(644, 388);
    const QRect screen(0, 0, 1024, 768);
    for (const TClampEdges edges : {kAll, kRightAndBottom}) {
        const char* const rule = edges == kAll ? "all" : "right and bottom";
        const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s: %s", rule, name) << edges; };
        row("inside: stays") << QRect(QPoint(53, 173), viewer) << QRect() << screen << QPoint(53, 173);
        row("on every edge: stays") << QRect(100, 50, 800, 600) << QRect() << QRect(100, 50, 800, 600)
                                    << QPoint(100, 50);
        row("touching the right and bottom edges: stays")
            << QRect(QPoint(380, 380), viewer) << QRect() << screen << QPoint(380, 380);
        row("past the right edge: left") << QRect(QPoint(500, 100), viewer) << QRect() << screen << QPoint(380, 100);
        row("past the bottom edge: up") << QRect(QPoint(100, 500), viewer) << QRect() << screen << QPoint(100, 380);
        row("past both: left and up") << QRect(QPoint(2000, 2000), viewer) << QRect() << screen << QPoint(380, 380);
        // Larger than the area: the left and top edges win, so that a
        // window's title bar stays on screen. The viewer (644x388) is wider
        // than a 640x480 screen: it ends at the left edge, its bottom on the
        // screen's.
        row("wider: on the left edge") << QRect(QPoint(53, 173), viewer) << QRect() << QRect(0, 0, 640, 480)
                                       << QPoint(0, 92);
        row("taller: on the top edge") << QRect(300, 200, 100, 900) << QRect() << QRect(100, 50, 800, 600)
                                       << QPoint(300, 50);
        row("larger both ways: on the top-left corner")
            << QRect(200, 200, 900, 700) << QRect() << QRect(0, 0, 640, 480) << QPoint(0, 0);
        // A second monitor to the right of the first, and one above and
        // left of the origin.
        row("second monitor's area") << QRect(QPoint(1500, 400), viewer) << QRect() << QRect(1024, 0, 800, 600)
                                     << QPoint(1180, 212);
        row("area at negative coordinates")
            << QRect(-100, -100, 200, 100) << QRect() << QRect(-1280, -1024, 1280, 1024) << QPoint(-200, -100);
    }
    // Only where the rule covers every edge is a rectangle lying left of or
    // above the area moved onto it: a window above a panel along the top
    // comes down onto the work area's edge.
    QTest::newRow("all: above the work area: down")
        << kAll << QRect(QPoint(53, 10), viewer) << QRect() << QRect(0, 30, 1024, 738) << QPoint(53, 30);
    QTest::newRow("all: left of the area: right")
        << kAll << QRect(QPoint(900, 0), viewer) << QRect() << QRect(1024, 0, 800, 600) << QPoint(1024, 0);
    QTest::newRow("right and bottom: left of the area: stays")
        << kRightAndBottom << QRect(QPoint(-30, 200), QSize(200, 100)) << QRect() << QRect(100, 50, 800, 600)
        << QPoint(-30, 200);
    QTest::newRow("right and bottom: above the area: stays")
        << kRightAndBottom << QRect(QPoint(300, 10), QSize(200, 100)) << QRect() << QRect(100, 50, 800, 600)
        << QPoint(300, 10);

    // Moved over from one monitor to another.
    const QRect left(0, 0, 1024, 768);
    const QRect right(1024, 0, 800, 600);
    const QRect above(-200, -1080, 1920, 1080);
    const QSize frame(646, 388);
    const auto move = [&](const char* name) -> QTestData& {
        return QTest::addRow("onto a monitor: %s", name) << kRightAndBottom;
    };
    move("offset kept") << QRect(QPoint(53, 173), frame) << left << right << QPoint(1077, 173);
    move("right edge on the monitor's edge")
        << QRect(QPoint(300, 40), frame) << left << right << QPoint(1024 + 800 - 646, 40);
    move("bottom edge on the monitor's edge")
        << QRect(QPoint(10, 500), frame) << left << right << QPoint(1034, 600 - 388);
    move("both edges") << QRect(QPoint(700, 700), frame) << left << right << QPoint(1024 + 800 - 646, 600 - 388);
    move("exactly fitting: not moved") << QRect(QPoint(154, 212), frame) << left << right << QPoint(1178, 212);
    move("to a monitor above and left of the origin")
        << QRect(QPoint(53, 173), frame) << left << above << QPoint(-147, -907);
    move("from a monitor at negative coordinates")
        << QRect(QPoint(-100, -1000), frame) << above << left << QPoint(100, 80);
    move("partly off its monitor to the left: offset kept")
        << QRect(QPoint(-30, 100), frame) << left << right << QPoint(994, 100);
    move("wider than the monitor: left edge on the monitor's left")
        << QRect(100, 100, 900, 300) << left << right << QPoint(1024, 100);
    move("taller than the monitor: top edge on the monitor's top")
        << QRect(100, 50, 500, 700) << left << right << QPoint(1124, 0);
}

// The rectangle's corner lands where the rule says; its size never changes.
void TestGeometry::bringIntoArea()
{
    QFETCH(TClampEdges, edges);
    QFETCH(QRect, rect);
    QFETCH(QRect, from);
    QFETCH(QRect, area);
    QFETCH(QPoint, corner);
    const QRect expected(corner, rect.size());
    if (from.isNull()) {
        QCOMPARE(ClampInto(rect, area, edges), expected);
        if (edges == TClampEdges::All)
            QCOMPARE(FitIntoWorkArea(rect, area), expected);
        else
            QCOMPARE(MoveOntoMonitor(rect, area, area), expected);
    } else {
        QCOMPARE(edges, TClampEdges::RightAndBottom);
        QCOMPARE(MoveOntoMonitor(rect, from, area), expected);
    }
}

void TestGeometry::monitorIndexOf_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<int>("expected");

    const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
    QTest::newRow("inside the first") << QRect(53, 173, 646, 388) << two << 0;
    QTest::newRow("inside the second") << QRect(1100, 10, 300, 200) << two << 1;
    QTest::newRow("straddling, more on the second") << QRect(900, 100, 400, 200) << two << 1;
    QTest::newRow("straddling, more on the first") << QRect(800, 100, 400, 200) << two << 0;
    QTest::newRow("off every monitor: the nearest") << QRect(1900, 700, 100, 100) << two << 1;
    QTest::newRow("off every monitor, below the first") << QRect(100, 900, 100, 100) << two << 0;
    QTest::newRow("no monitors") << QRect(0, 0, 10, 10) << QList<QRect>{} << -1;
}

void TestGeometry::monitorIndexOf()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, monitors);
    QFETCH(int, expected);
    QCOMPARE(MonitorIndexOf(window, std::span<const QRect>(monitors.data(), std::size_t(monitors.size()))), expected);
}

QTEST_APPLESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
