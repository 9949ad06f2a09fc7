// The hint rules without a window: the state machine's rules over scripts
// of pointer movements, input and time, where a hint shows, and how far
// below a picture cursor's hot spot.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "base/hintmachine.h"
#include "base/hintplacement.h"

using namespace zelvanor;

namespace {

// The time the machine is told, moved by hand.
class TTime {
public:
    // Each test reads the time only from here and passes it into PointerAt and Tick, so no result
    // depends on the real clock.
    qint64 NowMs() const { return now_; }
    // Time moves only here: a Wait step calls this and then Tick, so a script sets exactly how
    // many milliseconds pass between two inputs.
    void Advance(qint64 ms) { now_ += ms; }

private:
    // Tests take t0 from NowMs() and compare deadlines as offsets from it, so they never depend on
    // this start value.
    qint64 now_ = 1'000'000;
};

// ---------------------------------------------------------------------------
// Scripts for the state machine

// Two hinted elements, A and B, and N, an element without a hint.
enum TElem { A, B, N };

// One kind of input per script step; rules() turns each into a single machine call, and only Over
// and Wait use TStep::Arg.
enum class TOp {
    Over,        // the pointer moves to x = Arg on an element
    Gone,        // the pointer leaves the application's windows
    Cancel,      // a click, key or the wheel
    Deactivate,  // the application loses the activation
    Activate,
    Wait,        // Arg milliseconds pass, then the timer ticks
};

// A script step: the input, then the state and the visible hint expected right after it; rules()
// checks both after every step.
struct TStep {
    TOp Op;
    // Only Over uses Elem; the other inputs keep the default N.
    TElem Elem = N;
    int Arg = 0;
    // What follows: the state, and the hint shown (N: none).
    THintState State = THintState::Idle;
    // N here means the machine must report no visible hint; any other element means its kHint text
    // must be showing.
    TElem Shown = N;
};

using TScript = QList<TStep>;

// Short aliases so the tables in rules_data read as scripts.
constexpr auto Idle = THintState::Idle;
constexpr auto Waiting = THintState::Waiting;
constexpr auto Showing = THintState::Showing;
constexpr auto Spent = THintState::Spent;

// Shown defaults to N, so a row that expects a visible hint has to name the element whose hint
// shows.
TStep Over(TElem e, int x, THintState s, TElem shown = N) { return {TOp::Over, e, x, s, shown}; }
TStep Wait(int ms, THintState s, TElem shown = N) { return {TOp::Wait, N, ms, s, shown}; }
// Gone, Cancel and Deactivate always expect Idle with nothing shown; only Activate lets a row
// expect another state.
TStep Gone() { return {TOp::Gone, N, 0, Idle, N}; }
TStep Cancel() { return {TOp::Cancel, N, 0, Idle, N}; }
TStep Deactivate() { return {TOp::Deactivate, N, 0, Idle, N}; }
TStep Activate(THintState s = Idle) { return {TOp::Activate, N, 0, s, N}; }

// Indexed by TElem: kElemName names an element in failure messages, and kHint gives the text that
// rules() compares with the shown hint.
const char* const kElemName[] = {"A", "B", "N"};
const QString kHint[] = {QStringLiteral("hint A"), QStringLiteral("hint B"), QString()};
// Distinct element identities; N has none of its own hint.
const int kIdentity[3] = {};

// Names a state for rules()' failure messages; the return after the switch gives an empty name to
// any value outside the four cases.
QString StateName(THintState s)
{
    switch (s) {
    case THintState::Idle: return QStringLiteral("Idle");
    case THintState::Waiting: return QStringLiteral("Waiting");
    case THintState::Showing: return QStringLiteral("Showing");
    case THintState::Spent: return QStringLiteral("Spent");
    }
    return {};
}

}  // namespace

// Lets the QTest column and QFETCH carry a whole TScript.
Q_DECLARE_METATYPE(TScript)

class TestHintRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The state machine.
    void rules_data();
    void rules();
    void deadlinesFollowTheState();
    void hintSitsWherePointerWasWhenItPoppedUp();

    // Placement.
    void placement_data();
    void placement();
    void pointerDropOf_data();
    void pointerDropOf();
};

// ---------------------------------------------------------------------------
// The state machine

void TestHintRules::rules_data()
{
    // Each row runs against a fresh machine and clock, so rows do not affect one another.
    QTest::addColumn<TScript>("script");

    // The wait and the showing time.
    QTest::newRow("shows after 500 ms")
        << TScript{Over(A, 1, Waiting), Wait(499, Waiting), Wait(1, Showing, A)};
    // The showing time counts from the pop-up: 2499 ms in the hint still shows, and the next
    // millisecond ends it in Spent rather than Idle, because the pointer has not left A.
    QTest::newRow("goes after 2500 ms")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2499, Showing, A), Wait(1, Spent)};
    // The wait counts from entering A, not from the last movement: 300 + 200 = 500 ms after entry,
    // so the hint shows.
    QTest::newRow("moving within the element does not restart the wait")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(A, 5, Waiting), Wait(200, Showing, A)};
    // Entering B restarts the count: 200 ms on B still waits, and 200 + 300 = 500 ms shows B.
    QTest::newRow("another hinted element restarts the wait")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(B, 1, Waiting), Wait(200, Waiting),
                   Wait(300, Showing, B)};
    // An element with no identity of its own never leaves Idle, however long the pointer rests.
    QTest::newRow("an element without a hint starts nothing")
        << TScript{Over(N, 1, Idle), Wait(5000, Idle)};

    // What ends a wait or a showing hint.
    QTest::newRow("leaving during the wait shows nothing")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(N, 1, Idle), Wait(1000, Idle)};
    // Moving off a showing hint onto a place without one goes straight to Idle, with no time-out
    // needed.
    QTest::newRow("leaving hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle)};
    QTest::newRow("leaving the windows hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Gone(), Wait(3000, Idle)};
    QTest::newRow("click, key or wheel hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Wait(3000, Idle)};
    // Cancel and Deactivate end a wait as well as a showing hint, and the later Wait proves no
    // timer is left to fire.
    QTest::newRow("click during the wait ends it")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Cancel(), Wait(1000, Idle)};
    QTest::newRow("losing the activation hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Deactivate(), Wait(3000, Idle)};
    QTest::newRow("losing the activation during the wait ends it")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Deactivate(), Wait(1000, Idle)};

    // Not shown again while the pointer stays.
    QTest::newRow("no second showing while the pointer stays")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(A, 5, Spent),
                   Wait(5000, Spent), Over(A, 9, Spent)};
    // Spent ends only by reaching a place without a hint; back on A, the machine waits the full
    // 500 ms again.
    QTest::newRow("back after leaving and returning")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(N, 1, Idle), Over(A, 1, Waiting),
                   Wait(500, Showing, A)};
    // After a click, a movement to a new position (x = 2) starts a fresh 500 ms wait on the same
    // element.
    QTest::newRow("after a click the next movement waits again")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(A, 2, Waiting),
                   Wait(499, Waiting), Wait(1, Showing, A)};
    // A report at the unchanged position x = 1 after a click is not counted as movement, so the
    // machine stays Idle.
    QTest::newRow("after a click no movement, no hint")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(A, 1, Idle), Wait(1000, Idle)};

    // The hand-over.
    QTest::newRow("hand-over while showing")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(B, 1, Showing, B), Wait(2499, Showing, B),
                   Wait(1, Spent)};
    // Once a hint has popped up, entering another hinted element shows its hint at once, even
    // after the first has timed out to Spent.
    QTest::newRow("hand-over after the time-out")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(B, 1, Showing, B)};
    QTest::newRow("hand-over there and back")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(B, 1, Showing, B), Wait(2500, Spent),
                   Over(A, 1, Showing, A)};
    // Before any pop-up there is no hand-over: B waits its own 500 ms, and the 499 ms spent on A
    // do not count.
    QTest::newRow("no hand-over before a hint has popped up")
        << TScript{Over(A, 1, Waiting), Wait(499, Waiting), Over(B, 1, Waiting), Wait(499, Waiting),
                   Wait(1, Showing, B)};
    // A click cancels the hand-over, so B waits the full 500 ms.
    QTest::newRow("a click ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(B, 1, Waiting), Wait(500, Showing, B)};
    QTest::newRow("a click after the time-out ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Cancel(), Over(B, 1, Waiting)};
    // Deactivating and reactivating also ends the hand-over, so B starts in Waiting.
    QTest::newRow("losing the activation ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Deactivate(), Activate(), Over(B, 1, Waiting)};
    QTest::newRow("a place without a hint between keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Over(B, 1, Showing, B)};
    // The hand-over has no time limit across places without a hint: 10 s over N, then B still
    // shows at once.
    QTest::newRow("a long way without a hint after the time-out keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(N, 1, Idle), Wait(5000, Idle),
                   Over(N, 40, Idle), Wait(5000, Idle), Over(B, 1, Showing, B)};
    QTest::newRow("resting on the way while the hint shows keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Wait(10'000, Idle),
                   Over(B, 1, Showing, B)};
    QTest::newRow("leaving the windows keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Gone(), Over(B, 1, Showing, B)};
    // Returning to the same element after a gap waits again instead of showing at once, and the
    // hand-over to B still works afterwards.
    QTest::newRow("back on the same element after a gap waits")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Over(A, 1, Waiting),
                   Wait(500, Showing, A), Over(N, 2, Idle), Over(B, 1, Showing, B)};
    QTest::newRow("a click in the gap ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Cancel(), Over(N, 2, Idle),
                   Over(B, 1, Waiting), Wait(500, Showing, B)};
    QTest::newRow("losing the activation in the gap ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Deactivate(), Activate(),
                   Over(B, 1, Waiting)};

    // Only while the application is active.
    QTest::newRow("inactive: no hint")
        << TScript{Deactivate(), Over(A, 1, Idle), Wait(1000, Idle), Over(A, 5, Idle), Wait(1000, Idle)};
    // Reactivation alone starts nothing: 1000 ms pass in Idle, and only the movement to x = 2
    // starts the wait.
    QTest::newRow("activated: the next movement waits")
        << TScript{Deactivate(), Over(A, 1, Idle), Activate(), Wait(1000, Idle), Over(A, 2, Waiting),
                   Wait(500, Showing, A)};
}

void TestHintRules::rules()
{
    QFETCH(TScript, script);
    THintMachine machine;
    TTime clock;
    int stepNo = 0;
    for (const TStep& step : script) {
        ++stepNo;
        switch (step.Op) {
        case TOp::Over:
            // Elements are told apart by the address of their kIdentity entry, and N passes
            // nullptr. The x coordinate is Arg + 100 × Elem, so A at Arg 1 is x = 1 and B at Arg 1
            // is x = 101, placing the elements apart.
            machine.PointerAt(step.Elem == N ? nullptr : &kIdentity[step.Elem], kHint[step.Elem],
                              QPoint(step.Arg + 100 * step.Elem, 50), clock.NowMs());
            break;
        case TOp::Gone: machine.PointerGone(); break;
        case TOp::Cancel: machine.Cancel(); break;
        case TOp::Deactivate: machine.SetActive(false); break;
        case TOp::Activate: machine.SetActive(true); break;
        case TOp::Wait:
            // The clock moves before Tick, so Tick sees the time already advanced by Arg
            // milliseconds.
            clock.Advance(step.Arg);
            machine.Tick(clock.NowMs());
            break;
        }
        const QString where = QStringLiteral("after step %1").arg(stepNo);
        // The state is checked before visibility so that a failure names both the actual and the
        // expected state.
        QVERIFY2(machine.State() == step.State,
                 qPrintable(where + ": " + StateName(machine.State()) + ", expected " + StateName(step.State)));
        // Visible must be true exactly when the step expects a hint, never otherwise.
        QVERIFY2(machine.Visible() == (step.Shown != N), qPrintable(where));
        if (step.Shown != N) {
            QVERIFY2(machine.Text() == kHint[step.Shown],
                     qPrintable(where + ": shows " + machine.Text() + ", expected " + kElemName[step.Shown]));
        }
    }
}

// Checks which deadline the machine reports in each state: the wait's end, the showing's end, or
// none.
void TestHintRules::deadlinesFollowTheState()
{
    THintMachine machine;
    TTime clock;
    const qint64 t0 = clock.NowMs();
    QVERIFY(!machine.Deadline());
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(1, 1), t0);
    // Right after entering A, the deadline is the end of the 500 ms wait.
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 500));
    clock.Advance(100);
    machine.Tick(clock.NowMs());  // early: nothing changes
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 500));
    // A late tick counts the showing time from when the hint popped up.
    clock.Advance(450);
    // This tick comes 50 ms late, at t0 + 550, so the hint is given its full showing time until t0
    // + 550 + 2500 = t0 + 3050.
    machine.Tick(clock.NowMs());
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 550 + 2500));
    clock.Advance(2500);
    // Another 2500 ms reaches t0 + 3050 exactly; the hint times out to Spent, which reports no
    // deadline.
    machine.Tick(clock.NowMs());
    QVERIFY(!machine.Deadline());
    // The hand-over starts the full showing time.
    clock.Advance(10'000);
    // A hand-over 10 s after the time-out shows B at once, with a deadline of now + 2500 and no
    // wait.
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(101, 1), clock.NowMs());
    QCOMPARE(machine.Deadline(), std::optional<qint64>(clock.NowMs() + 2500));
    // Cancel removes the deadline, so no timer needs to be kept running.
    machine.Cancel();
    QVERIFY(!machine.Deadline());
}

// Checks where the hint is anchored: at the last position before the pop-up, fixed while it shows,
// and reset by a hand-over or a click.
void TestHintRules::hintSitsWherePointerWasWhenItPoppedUp()
{
    THintMachine machine;
    TTime clock;
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(10, 10), clock.NowMs());
    clock.Advance(200);
    // A move within A, 200 ms in, updates the position without restarting the wait, so the pop-up
    // comes 300 ms later.
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(17, 12), clock.NowMs());
    clock.Advance(300);
    machine.Tick(clock.NowMs());
    QVERIFY(machine.Visible());
    // The anchor is the position at the pop-up, (17, 12), not the point where the pointer entered
    // A.
    QCOMPARE(machine.Anchor(), QPoint(17, 12));
    // Moving on within the element leaves the hint where it is.
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(30, 13), clock.NowMs());
    QCOMPARE(machine.Anchor(), QPoint(17, 12));
    // A hand-over puts it at the pointer on arrival.
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(40, 30), clock.NowMs());
    QCOMPARE(machine.Anchor(), QPoint(40, 30));
    // After a click the hint comes back where the next movement ended.
    machine.Cancel();
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(42, 30), clock.NowMs());
    clock.Advance(200);
    // Of the two movements after the click, the later one, (44, 31), becomes the anchor when the
    // hint pops up.
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(44, 31), clock.NowMs());
    clock.Advance(300);
    machine.Tick(clock.NowMs());
    QVERIFY(machine.Visible());
    QCOMPARE(machine.Anchor(), QPoint(44, 31));
}

// Each row gives a pointer, a hint size and a desktop rectangle, and the expected top-left corner
// for the standard drop.
void TestHintRules::placement_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("place");

    const QRect screen(0, 0, 1024, 768);
    const QSize hint(80, 19);
    // With room enough, the hint's left edge is at the pointer's x and its top is 20 pixels lower:
    // 100 + 20 = 120.
    QTest::newRow("room enough") << QPoint(100, 100) << hint << screen << QPoint(100, 120);
    // 1000 + 80 passes the right edge at 1024, so the hint moves left to 1024 − 80 = 944.
    QTest::newRow("right edge") << QPoint(1000, 100) << hint << screen << QPoint(944, 120);
    QTest::newRow("just fits at the right") << QPoint(944, 100) << hint << screen << QPoint(944, 120);
    // 760 + 20 + 19 passes the bottom at 768, so the top becomes 768 − 19 = 749, over the pointer.
    QTest::newRow("bottom edge") << QPoint(100, 760) << hint << screen << QPoint(100, 749);
    // 729 + 20 = 749, and 749 + 19 = 768 exactly, so the hint still fits unmoved.
    QTest::newRow("just fits at the bottom") << QPoint(100, 729) << hint << screen << QPoint(100, 749);
    QTest::newRow("bottom right corner") << QPoint(1023, 767) << hint << screen << QPoint(944, 749);
    // The second screen ends at x = 2048: 2040 + 80 passes it, so the hint moves to 2048 − 80 =
    // 1968.
    QTest::newRow("second screen on the right")
        << QPoint(2040, 300) << hint << QRect(1024, 0, 1024, 768) << QPoint(1968, 320);
    // This screen's right edge is at x = 0: −10 + 80 passes it, so the hint moves to −80.
    QTest::newRow("screen left of the origin")
        << QPoint(-10, 300) << hint << QRect(-1280, 0, 1280, 1024) << QPoint(-80, 320);
    // A hint wider than the desktop is aligned with the desktop's left edge.
    QTest::newRow("wider than the desktop") << QPoint(500, 100) << QSize(2000, 19) << screen << QPoint(0, 120);
    QTest::newRow("taller than the desktop") << QPoint(500, 100) << QSize(80, 900) << screen << QPoint(500, 0);
    // The screen asked for need not hold the pointer (none does: the
    // primary screen is taken).
    QTest::newRow("pointer left of the desktop")
        << QPoint(-50, 100) << hint << screen << QPoint(0, 120);
    // −60 + 20 = −40 lies above the desktop, so the top is clamped to 0.
    QTest::newRow("pointer above the desktop")
        << QPoint(100, -60) << hint << screen << QPoint(100, 0);
}

void TestHintRules::placement()
{
    QFETCH(QPoint, pointer);
    QFETCH(QSize, size);
    QFETCH(QRect, desktop);
    QFETCH(QPoint, place);
    QCOMPARE(HintPlacement(pointer, kStandardPointerDrop, size, desktop), place);
}


namespace {

// A picture cursor's image: filled from the top row down to a row.
QImage Picture(int size, int lowestRow, qreal ratio = 1.0)
{
    // The transparent fill leaves only the painted rows visible, so they alone decide the drop.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A negative lowestRow leaves the whole picture transparent.
    if (lowestRow >= 0) {
        QPainter painter(&image);
        // Paints rows 0 to lowestRow, a third of the width wide, from the left edge.
        painter.fillRect(QRect(0, 0, size / 3, lowestRow + 1), Qt::black);
    }
    // The ratio is set after painting, so lowestRow counts pixels of the image itself.
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

void TestHintRules::pointerDropOf_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<int>("drop");

    // Rows 0 to 18 are painted and the hot spot is at row 0, so the expected drop is 18 + 1 − 0 =
    // 19.
    QTest::newRow("hot spot at the top") << Picture(32, 18) << QPoint(0, 0) << 19;
    // 18 + 1 − 5 = 14.
    QTest::newRow("hot spot lower") << Picture(32, 18) << QPoint(0, 5) << 14;
    QTest::newRow("only the top row") << Picture(32, 0) << QPoint(0, 0) << 1;
    // 3 + 1 − 20 is negative, and the expected drop is still at least one pixel.
    QTest::newRow("hot spot below the image: at least one pixel") << Picture(32, 3) << QPoint(0, 20) << 1;
    // Rows of a picture drawn at twice the density count half.
    QTest::newRow("double density") << Picture(64, 37, 2.0) << QPoint(0, 0) << 19;
    // A picture with nothing painted, like no picture at all, falls back to the standard drop.
    QTest::newRow("empty picture") << Picture(32, -1) << QPoint(0, 0) << kStandardPointerDrop;
    QTest::newRow("no picture") << QImage() << QPoint(0, 0) << kStandardPointerDrop;
}

void TestHintRules::pointerDropOf()
{
    QFETCH(QImage, picture);
    QFETCH(QPoint, hotSpot);
    QFETCH(int, drop);
    // The expected drop runs from the hot spot to below the lowest painted row, in pixels at the
    // image's device pixel ratio.
    QCOMPARE(PointerDropOf(picture, hotSpot), drop);
}

// No application object is made; the tests need only the machine, images and a painter.
QTEST_APPLESS_MAIN(TestHintRules)
#include "tst_hintrules.moc"
