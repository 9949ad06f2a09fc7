// Hints: the state machine's rules with a hand-moved clock, the hint
// window's place and look, and the hints of the About page's purse and
// top-up captions in the real main window.
#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "Imgview.h"
#include "main.h"
#include "pagebuilder.h"
#include "toolkit/platform/application.h"
#include "toolkit/platform/clock.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/hints.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/platform/services.h"
#include "toolkit/widgets/surface.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

// ---------------------------------------------------------------------------
// Scripts for the state machine

// Two hinted elements, A and B, and N, an element without a hint.
enum TElem { A, B, N };

enum class TOp {
    Over,        // the pointer moves to x = Arg on an element
    Gone,        // the pointer leaves the application's windows
    Cancel,      // a click, key or the wheel
    Deactivate,  // the application loses the activation
    Activate,
    Wait,        // Arg milliseconds pass, then the timer ticks
};

struct TStep {
    TOp Op;
    TElem Elem = N;
    int Arg = 0;
    // What follows: the state, and the hint shown (N: none).
    THintState State = THintState::Idle;
    TElem Shown = N;
};

using TScript = QList<TStep>;

constexpr auto Idle = THintState::Idle;
constexpr auto Waiting = THintState::Waiting;
constexpr auto Showing = THintState::Showing;
constexpr auto Spent = THintState::Spent;

TStep Over(TElem e, int x, THintState s, TElem shown = N) { return {TOp::Over, e, x, s, shown}; }
TStep Wait(int ms, THintState s, TElem shown = N) { return {TOp::Wait, N, ms, s, shown}; }
TStep Gone() { return {TOp::Gone, N, 0, Idle, N}; }
TStep Cancel() { return {TOp::Cancel, N, 0, Idle, N}; }
TStep Deactivate() { return {TOp::Deactivate, N, 0, Idle, N}; }
TStep Activate(THintState s = Idle) { return {TOp::Activate, N, 0, s, N}; }

const char* const kElemName[] = {"A", "B", "N"};
const QString kHint[] = {QStringLiteral("hint A"), QStringLiteral("hint B"), QString()};
// Distinct element identities; N has none of its own hint.
const int kIdentity[3] = {};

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

Q_DECLARE_METATYPE(TScript)

class TestHints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // The state machine.
    void rules_data();
    void rules();
    void deadlinesFollowTheState();
    void hintSitsWherePointerWasWhenItPoppedUp();

    // Placement and look.
    void placement_data();
    void placement();
    void pointerDrop_data();
    void pointerDrop();
    void hintWindowLook();

    // The About page in the real main window.
    void hintShowsAfterWaitBelowPointer_data();
    void hintShowsAfterWaitBelowPointer();
    void hintGoesAfterShowTime();
    void realTimerShowsAndHides();
    void hintGoesOnInput_data();
    void hintGoesOnInput();
    void clickedHintReturnsWithNextMovement();
    void handOverToNeighbourIsInstant();
    void handOverSurvivesTheGap_data();
    void handOverSurvivesTheGap();
    void captionsWithoutHintShowNone_data();
    void captionsWithoutHintShowNone();
    void leavingTheWindowHides();
    void hintMovedInOverThePointerStays();
    void losingActivationHidesAndBlocks();
    void toolkitTooltipsNeverShow();

    // One controller, and hints at the window's scale.
    void oneControllerForTheApplication();
    void hintScalesWithItsWindow();

private:
    // A fresh main window at a scale (96 ppi unless given), on its About
    // page, active, the pointer resting where no hint is.
    void OpenAboutPage(const TScale& scale = {});
    QPoint PointOn(std::string_view name, int dx = 0) const;
    void MoveTo(QPoint p);
    void Elapse(qint64 ms);
    bool HintVisible() const;
    QString HintText() const;
    QPoint HintTopLeft() const;

    TManualClock clock_;
    TFakeClipboard clipboard_;
    TFakeOpener opener_;
    std::unique_ptr<TForm1> form_;
    THintController* hints_ = nullptr;
};

void TestHints::initTestCase()
{
    SetUpApplication(*qApp);
}

// ---------------------------------------------------------------------------
// The state machine

void TestHints::rules_data()
{
    QTest::addColumn<TScript>("script");

    // The wait and the showing time.
    QTest::newRow("shows after 500 ms")
        << TScript{Over(A, 1, Waiting), Wait(499, Waiting), Wait(1, Showing, A)};
    QTest::newRow("goes after 2500 ms")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2499, Showing, A), Wait(1, Spent)};
    QTest::newRow("moving within the element does not restart the wait")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(A, 5, Waiting), Wait(200, Showing, A)};
    QTest::newRow("another hinted element restarts the wait")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(B, 1, Waiting), Wait(200, Waiting),
                   Wait(300, Showing, B)};
    QTest::newRow("an element without a hint starts nothing")
        << TScript{Over(N, 1, Idle), Wait(5000, Idle)};

    // What ends a wait or a showing hint.
    QTest::newRow("leaving during the wait shows nothing")
        << TScript{Over(A, 1, Waiting), Wait(300, Waiting), Over(N, 1, Idle), Wait(1000, Idle)};
    QTest::newRow("leaving hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle)};
    QTest::newRow("leaving the windows hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Gone(), Wait(3000, Idle)};
    QTest::newRow("click, key or wheel hides")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Wait(3000, Idle)};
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
    QTest::newRow("back after leaving and returning")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(N, 1, Idle), Over(A, 1, Waiting),
                   Wait(500, Showing, A)};
    QTest::newRow("after a click the next movement waits again")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(A, 2, Waiting),
                   Wait(499, Waiting), Wait(1, Showing, A)};
    QTest::newRow("after a click no movement, no hint")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(A, 1, Idle), Wait(1000, Idle)};

    // The hand-over.
    QTest::newRow("hand-over while showing")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(B, 1, Showing, B), Wait(2499, Showing, B),
                   Wait(1, Spent)};
    QTest::newRow("hand-over after the time-out")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(B, 1, Showing, B)};
    QTest::newRow("hand-over there and back")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(B, 1, Showing, B), Wait(2500, Spent),
                   Over(A, 1, Showing, A)};
    QTest::newRow("no hand-over before a hint has popped up")
        << TScript{Over(A, 1, Waiting), Wait(499, Waiting), Over(B, 1, Waiting), Wait(499, Waiting),
                   Wait(1, Showing, B)};
    QTest::newRow("a click ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Cancel(), Over(B, 1, Waiting), Wait(500, Showing, B)};
    QTest::newRow("a click after the time-out ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Cancel(), Over(B, 1, Waiting)};
    QTest::newRow("losing the activation ends the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Deactivate(), Activate(), Over(B, 1, Waiting)};
    QTest::newRow("a place without a hint between keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Over(N, 1, Idle), Over(B, 1, Showing, B)};
    QTest::newRow("a long way without a hint after the time-out keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Over(N, 1, Idle), Wait(5000, Idle),
                   Over(N, 40, Idle), Wait(5000, Idle), Over(B, 1, Showing, B)};
    QTest::newRow("leaving the windows keeps the hand-over")
        << TScript{Over(A, 1, Waiting), Wait(500, Showing, A), Wait(2500, Spent), Gone(), Over(B, 1, Showing, B)};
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
    QTest::newRow("activated: the next movement waits")
        << TScript{Deactivate(), Over(A, 1, Idle), Activate(), Wait(1000, Idle), Over(A, 2, Waiting),
                   Wait(500, Showing, A)};
}

void TestHints::rules()
{
    QFETCH(TScript, script);
    THintMachine machine;
    TManualClock clock;
    int stepNo = 0;
    for (const TStep& step : script) {
        ++stepNo;
        switch (step.Op) {
        case TOp::Over:
            machine.PointerAt(step.Elem == N ? nullptr : &kIdentity[step.Elem], kHint[step.Elem],
                              QPoint(step.Arg + 100 * step.Elem, 50), clock.NowMs());
            break;
        case TOp::Gone: machine.PointerGone(); break;
        case TOp::Cancel: machine.Cancel(); break;
        case TOp::Deactivate: machine.SetActive(false); break;
        case TOp::Activate: machine.SetActive(true); break;
        case TOp::Wait:
            clock.Advance(step.Arg);
            machine.Tick(clock.NowMs());
            break;
        }
        const QString where = QStringLiteral("after step %1").arg(stepNo);
        QVERIFY2(machine.State() == step.State,
                 qPrintable(where + ": " + StateName(machine.State()) + ", expected " + StateName(step.State)));
        QVERIFY2(machine.Visible() == (step.Shown != N), qPrintable(where));
        if (step.Shown != N) {
            QVERIFY2(machine.Text() == kHint[step.Shown],
                     qPrintable(where + ": shows " + machine.Text() + ", expected " + kElemName[step.Shown]));
        }
    }
}

void TestHints::deadlinesFollowTheState()
{
    THintMachine machine;
    TManualClock clock;
    const qint64 t0 = clock.NowMs();
    QVERIFY(!machine.Deadline());
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(1, 1), t0);
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 500));
    clock.Advance(100);
    machine.Tick(clock.NowMs());  // early: nothing changes
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 500));
    // A late tick counts the showing time from when the hint popped up.
    clock.Advance(450);
    machine.Tick(clock.NowMs());
    QCOMPARE(machine.Deadline(), std::optional<qint64>(t0 + 550 + 2500));
    clock.Advance(2500);
    machine.Tick(clock.NowMs());
    QVERIFY(!machine.Deadline());
    // The hand-over starts the full showing time.
    clock.Advance(10'000);
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(101, 1), clock.NowMs());
    QCOMPARE(machine.Deadline(), std::optional<qint64>(clock.NowMs() + 2500));
    machine.Cancel();
    QVERIFY(!machine.Deadline());
}

void TestHints::hintSitsWherePointerWasWhenItPoppedUp()
{
    THintMachine machine;
    TManualClock clock;
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(10, 10), clock.NowMs());
    clock.Advance(200);
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(17, 12), clock.NowMs());
    clock.Advance(300);
    machine.Tick(clock.NowMs());
    QVERIFY(machine.Visible());
    QCOMPARE(machine.Anchor(), QPoint(17, 12));
    // Moving on within the element leaves the hint where it is.
    machine.PointerAt(&kIdentity[A], kHint[A], QPoint(30, 13), clock.NowMs());
    QCOMPARE(machine.Anchor(), QPoint(17, 12));
    // A hand-over puts it at the pointer on arrival.
    machine.PointerAt(&kIdentity[B], kHint[B], QPoint(40, 30), clock.NowMs());
    QCOMPARE(machine.Anchor(), QPoint(40, 30));
}

// ---------------------------------------------------------------------------
// Placement and look

void TestHints::placement_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("place");

    const QRect screen(0, 0, 1024, 768);
    const QSize hint(80, 19);
    QTest::newRow("room enough") << QPoint(100, 100) << hint << screen << QPoint(100, 120);
    QTest::newRow("right edge") << QPoint(1000, 100) << hint << screen << QPoint(944, 120);
    QTest::newRow("just fits at the right") << QPoint(944, 100) << hint << screen << QPoint(944, 120);
    QTest::newRow("bottom edge") << QPoint(100, 760) << hint << screen << QPoint(100, 749);
    QTest::newRow("just fits at the bottom") << QPoint(100, 729) << hint << screen << QPoint(100, 749);
    QTest::newRow("bottom right corner") << QPoint(1023, 767) << hint << screen << QPoint(944, 749);
    QTest::newRow("second screen on the right")
        << QPoint(2040, 300) << hint << QRect(1024, 0, 1024, 768) << QPoint(1968, 320);
    QTest::newRow("screen left of the origin")
        << QPoint(-10, 300) << hint << QRect(-1280, 0, 1280, 1024) << QPoint(-80, 320);
    QTest::newRow("wider than the desktop") << QPoint(500, 100) << QSize(2000, 19) << screen << QPoint(0, 120);
}

void TestHints::placement()
{
    QFETCH(QPoint, pointer);
    QFETCH(QSize, size);
    QFETCH(QRect, desktop);
    QFETCH(QPoint, place);
    QCOMPARE(HintPlacement(pointer, kStandardPointerDrop, size, desktop), place);
}

void TestHints::pointerDrop_data()
{
    QTest::addColumn<QCursor>("cursor");
    QTest::addColumn<int>("drop");

    QTest::newRow("arrow") << QCursor(Qt::ArrowCursor) << kStandardPointerDrop;
    QTest::newRow("pointing hand") << QCursor(Qt::PointingHandCursor) << kStandardPointerDrop;
    QTest::newRow("I-beam") << QCursor(Qt::IBeamCursor) << kStandardPointerDrop;

    // A 32-pixel picture whose image fills rows 0 to 18.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 12, 19), Qt::black);
    }
    QTest::newRow("picture, hot spot at the top") << QCursor(picture, 0, 0) << 19;
    QTest::newRow("picture, hot spot lower") << QCursor(picture, 0, 5) << 14;
    QPixmap empty(32, 32);
    empty.fill(Qt::transparent);
    QTest::newRow("empty picture") << QCursor(empty, 0, 0) << kStandardPointerDrop;
}

void TestHints::pointerDrop()
{
    QFETCH(QCursor, cursor);
    QFETCH(int, drop);
    QCOMPARE(PointerDrop(cursor), drop);
}

void TestHints::hintWindowLook()
{
    THintWindow window;
    window.SetText(QStringLiteral("click to copy"));
    const QSize size = THintWindow::SizeFor(QStringLiteral("click to copy"));
    QCOMPARE(window.size(), size);
    QCOMPARE(size.height(), 19);  // one 13-pixel line
    QVERIFY(THintWindow::SizeFor(QStringLiteral("click to copy!")).width() > size.width());

    const QImage image = window.grab().toImage();
    const QColor ink = InkOf(TColour::clInfoText).Resolve();
    const QColor paper = InkOf(TColour::clInfoBk).Resolve();
    QCOMPARE(paper, QColor(0xFF, 0xFF, 0xE1));
    // The border all round, the tooltip background inside it.
    for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                           QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 0)})
        QCOMPARE(image.pixelColor(p), ink);
    QCOMPARE(image.pixelColor(1, 1), paper);
    QCOMPARE(image.pixelColor(size.width() - 2, size.height() - 2), paper);
    // The text, in the tooltip text colour, on the one line inside.
    int inked = 0;
    for (int y = 2; y < size.height() - 2; ++y)
        for (int x = 2; x < size.width() - 2; ++x)
            inked += image.pixelColor(x, y) == ink;
    QVERIFY(inked > 20);
    QVERIFY(window.windowFlags().testFlag(Qt::ToolTip));
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
}

// ---------------------------------------------------------------------------
// The About page

void TestHints::OpenAboutPage(const TScale& scale)
{
    clipboard_.Texts.clear();
    form_ = std::make_unique<TForm1>(scale);
    form_->SetServices(clipboard_, opener_);
    hints_ = &THintController::Instance();
    hints_->SetClock(clock_);
    form_->move(40, 40);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_VERIFY(hints_->Machine().Active());
    // Start from a place without a hint.
    MoveTo(QPoint(300, 100));
    QVERIFY(!hints_->Timer().isActive());
}

void TestHints::cleanup()
{
    hints_ = nullptr;
    form_.reset();
}

QPoint TestHints::PointOn(std::string_view name, int dx) const
{
    const TSurface* surface = Measured(form_->SurfaceOf(name));
    const TPaintedItem* item = surface ? surface->Item(name) : nullptr;
    if (!item)
        return {};
    return surface->mapTo(form_.get(), item->Rect.topLeft() + QPoint(4 + dx, 6));
}

void TestHints::MoveTo(QPoint p)
{
    QTest::mouseMove(form_->windowHandle(), p);
}

void TestHints::Elapse(qint64 ms)
{
    clock_.Advance(ms);
    hints_->CheckTimer();
}

bool TestHints::HintVisible() const
{
    return hints_->Window() && hints_->Window()->isVisible();
}

QString TestHints::HintText() const
{
    return hints_->Window() ? hints_->Window()->Text() : QString();
}

QPoint TestHints::HintTopLeft() const
{
    return hints_->Window() ? hints_->Window()->geometry().topLeft() : QPoint();
}

void TestHints::hintShowsAfterWaitBelowPointer_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("rouble purse") << "Label_wmr" << "click to copy";
    QTest::newRow("dollar purse") << "Label_wmz" << "click to copy";
    QTest::newRow("top-up caption") << "Label_sms2wmr" << QStringLiteral("Пополнение wmr через смс");
}

// A hinted caption's hint shows after the wait, its top-left corner right
// below the pointer, one line of its text in size, and takes neither the
// activation nor the keyboard focus.
void TestHints::hintShowsAfterWaitBelowPointer()
{
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    OpenAboutPage();
    const QPoint p = PointOn(caption.toStdString());
    MoveTo(p);
    // The one timer runs for the wait.
    QVERIFY(hints_->Timer().isActive());
    QCOMPARE(hints_->Timer().interval(), 500);
    Elapse(499);
    QVERIFY(!HintVisible());
    Elapse(1);
    QVERIFY(HintVisible());
    QCOMPARE(HintText(), hint);
    const QPoint pointer = form_->mapToGlobal(p);
    QCOMPARE(HintTopLeft(), pointer + QPoint(0, kStandardPointerDrop));
    QCOMPARE(hints_->Window()->size(), THintWindow::SizeFor(hint));
    QVERIFY(form_->isActiveWindow());
    QCOMPARE(QGuiApplication::focusWindow(), form_->windowHandle());
}

void TestHints::hintGoesAfterShowTime()
{
    OpenAboutPage();
    MoveTo(PointOn("Label_wmz"));
    Elapse(500);
    QVERIFY(HintVisible());
    QCOMPARE(hints_->Timer().interval(), 2500);
    Elapse(2499);
    QVERIFY(HintVisible());
    Elapse(1);
    QVERIFY(!HintVisible());
    QVERIFY(!hints_->Timer().isActive());
    // Not again while the pointer stays on the caption.
    MoveTo(PointOn("Label_wmz", 10));
    Elapse(5000);
    QVERIFY(!HintVisible());
}

void TestHints::realTimerShowsAndHides()
{
    // The program's own clock and timer, no hand-moved time.
    OpenAboutPage();
    hints_->SetClock(TClock::System());
    MoveTo(PointOn("Label_wmr"));
    QVERIFY(!HintVisible());
    QTRY_VERIFY_WITH_TIMEOUT(HintVisible(), 5000);
    QCOMPARE(HintText(), QStringLiteral("click to copy"));
    QTRY_VERIFY_WITH_TIMEOUT(!HintVisible(), 10000);
    QVERIFY(!hints_->Timer().isActive());
}

void TestHints::hintGoesOnInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("left click on the caption") << "click";
    QTest::newRow("right button") << "right";
    QTest::newRow("key") << "key";
    QTest::newRow("wheel") << "wheel";
}

void TestHints::hintGoesOnInput()
{
    QFETCH(QString, input);
    OpenAboutPage();
    const QPoint p = PointOn("Label_wmr");
    MoveTo(p);
    Elapse(500);
    QVERIFY(HintVisible());
    QWindow* window = form_->windowHandle();
    if (input == "click") {
        QTest::mouseClick(window, Qt::LeftButton, {}, p);
        // The click still reaches the caption.
        QCOMPARE(clipboard_.Text(), QStringLiteral("R173846209358"));
    } else if (input == "right") {
        QTest::mouseClick(window, Qt::RightButton, {}, p);
    } else if (input == "key") {
        QTest::keyClick(window, Qt::Key_Shift);
    } else {
        const QPointF global = form_->mapToGlobal(QPointF(p));
        QWheelEvent wheel(QPointF(p), global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    }
    QVERIFY(!HintVisible());
    QVERIFY(!hints_->Timer().isActive());
    Elapse(3000);
    QVERIFY(!HintVisible());
}

void TestHints::clickedHintReturnsWithNextMovement()
{
    OpenAboutPage();
    const QPoint p = PointOn("Label_wmr");
    MoveTo(p);
    Elapse(500);
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, p);
    QVERIFY(!HintVisible());
    MoveTo(p + QPoint(2, 0));
    QCOMPARE(hints_->Timer().interval(), 500);
    Elapse(499);
    QVERIFY(!HintVisible());
    Elapse(1);
    QVERIFY(HintVisible());
    QCOMPARE(HintTopLeft().x(), form_->mapToGlobal(p).x() + 2);
}

void TestHints::handOverToNeighbourIsInstant()
{
    OpenAboutPage();
    MoveTo(PointOn("Label_wmr"));
    Elapse(500);
    QVERIFY(HintVisible());
    const QPoint next = PointOn("Label_wmz", 7);
    MoveTo(next);
    QVERIFY(HintVisible());
    QCOMPARE(HintText(), QStringLiteral("click to copy"));
    QCOMPARE(HintTopLeft(), form_->mapToGlobal(next) + QPoint(0, kStandardPointerDrop));
    // And on after the time-out, to the top-up caption.
    Elapse(2500);
    QVERIFY(!HintVisible());
    MoveTo(PointOn("Label_sms2wmr"));
    QVERIFY(HintVisible());
    QCOMPARE(HintText(), QStringLiteral("Пополнение wmr через смс"));
}

void TestHints::handOverSurvivesTheGap_data()
{
    // What happens while the pointer is over the group box's background
    // between the purses: "" nothing, "timeout" the first hint goes by
    // time-out, "wait" a long rest, or one of the inputs that end the
    // hand-over.
    QTest::addColumn<QString>("onTheWay");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("gliding while the hint shows") << "" << true;
    QTest::newRow("gliding after the time-out") << "timeout" << true;
    QTest::newRow("resting on the way") << "wait" << true;
    QTest::newRow("a click on the way") << "click" << false;
    QTest::newRow("a key on the way") << "key" << false;
    QTest::newRow("the wheel on the way") << "wheel" << false;
    QTest::newRow("losing the activation on the way") << "deactivate" << false;
}

// Gliding from one purse down to the next, a pixel at a time, the pointer
// crosses the group box's background, where no hint is: the next purse's
// hint shows on arrival all the same, unless a click, a key, the wheel or
// losing the activation ended the hand-over on the way.
void TestHints::handOverSurvivesTheGap()
{
    QFETCH(QString, onTheWay);
    QFETCH(bool, handedOver);
    OpenAboutPage();
    const QPoint from = PointOn("Label_wmr");
    const QPoint to = PointOn("Label_wmz");
    QCOMPARE(from.x(), to.x());
    MoveTo(from);
    Elapse(500);
    QVERIFY(HintVisible());
    if (onTheWay == u"timeout") {
        Elapse(2500);
        QVERIFY(!HintVisible());
    }
    QWindow* window = form_->windowHandle();
    const TSurface* group = Measured(form_->SurfaceOf("Label_wmz"));
    const TPaintedItem* next = group->Item("Label_wmz");
    int gap = 0;
    QPoint p = from;
    for (p += QPoint(0, 1); p != to; p += QPoint(0, 1)) {
        const TPaintedItem* under = group->ItemAt(group->mapFrom(form_.get(), p));
        if (under == next)
            break;  // arrived
        MoveTo(p);
        if (under)
            continue;
        // Between the captions: no hint here.
        QVERIFY(!HintVisible());
        if (gap++ != 3)
            continue;
        if (onTheWay == u"wait") {
            Elapse(10'000);
        } else if (onTheWay == u"click") {
            QTest::mouseClick(window, Qt::LeftButton, {}, p);
        } else if (onTheWay == u"key") {
            QTest::keyClick(window, Qt::Key_Shift);
        } else if (onTheWay == u"wheel") {
            QWheelEvent wheel(QPointF(p), form_->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
        } else if (onTheWay == u"deactivate") {
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        }
    }
    QVERIFY2(gap >= 4, "the way crosses places without a hint");
    // On the next purse's first row.
    MoveTo(p);
    QCOMPARE(HintVisible(), handedOver);
    if (!handedOver) {
        Elapse(500);
        QVERIFY(HintVisible());
    }
    QCOMPARE(HintText(), QStringLiteral("click to copy"));
    QCOMPARE(HintTopLeft(), form_->mapToGlobal(p) + QPoint(0, kStandardPointerDrop));
}

void TestHints::captionsWithoutHintShowNone_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Label56 (a link)") << "Label56";
    QTest::newRow("Label59 (a link)") << "Label59";
    QTest::newRow("LbCopied1") << "LbCopied1";
}

void TestHints::captionsWithoutHintShowNone()
{
    QFETCH(QString, name);
    OpenAboutPage();
    const QPoint p = PointOn(name.toStdString());
    QVERIFY(!p.isNull());
    MoveTo(p);
    QVERIFY(!hints_->Timer().isActive());
    Elapse(1000);
    QVERIFY(!HintVisible());
    // Nor by hand-over from a purse; the hand-over passes over it on to
    // the next purse.
    MoveTo(PointOn("Label_wmr"));
    Elapse(500);
    QVERIFY(HintVisible());
    MoveTo(p);
    QVERIFY(!HintVisible());
    Elapse(1000);
    QVERIFY(!HintVisible());
    MoveTo(PointOn("Label_wmz"));
    QVERIFY(HintVisible());
}

void TestHints::leavingTheWindowHides()
{
    OpenAboutPage();
    MoveTo(PointOn("Label_wmr"));
    Elapse(500);
    QVERIFY(HintVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form_->windowHandle(), &leave);
    QVERIFY(!HintVisible());
}

void TestHints::hintMovedInOverThePointerStays()
{
    // The window low on the screen, so that the hint has to move up over
    // the pointer.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    OpenAboutPage();
    const QPoint p = PointOn("Label_wmr");
    form_->move(form_->pos() + QPoint(0, desktop.bottom() - 6 - form_->mapToGlobal(p).y()));
    QTRY_COMPARE(form_->mapToGlobal(p).y(), desktop.bottom() - 6);
    const QPoint pointer = form_->mapToGlobal(p);
    MoveTo(p);
    Elapse(500);
    QVERIFY(HintVisible());
    const QRect hint = hints_->Window()->geometry();
    QCOMPARE(hint.bottom(), desktop.bottom());
    QCOMPARE(hint.left(), pointer.x());
    QVERIFY(hint.contains(pointer));

    // The window system reports the pointer leaving the window below and
    // moving over the hint: it is still on the caption.
    QCursor::setPos(pointer);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form_->windowHandle(), &leave);
    QVERIFY(HintVisible());
    QWindow* hintWindow = hints_->Window()->windowHandle();
    const QPoint within = pointer + QPoint(5, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(within - hint.topLeft()), QPointF(within), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(hintWindow, &move);
    QVERIFY(HintVisible());
    // Off the caption, still over the hint: it goes.
    const QPoint off = QPoint(pointer.x(), hint.top());
    QVERIFY(!Measured(form_->SurfaceOf("Label_wmr"))->Item("Label_wmr")->Rect.contains(
        form_->SurfaceOf("Label_wmr")->mapFromGlobal(off)));
    QMouseEvent moveOff(QEvent::MouseMove, QPointF(off - hint.topLeft()), QPointF(off), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(hintWindow, &moveOff);
    QVERIFY(!HintVisible());
}

void TestHints::losingActivationHidesAndBlocks()
{
    OpenAboutPage();
    const QPoint p = PointOn("Label_wmr");
    MoveTo(p);
    Elapse(500);
    QVERIFY(HintVisible());
    // The application reports losing the activation (the offscreen
    // platform has no other application to hand it to).
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!HintVisible());
    QVERIFY(!hints_->Machine().Active());
    // Movement while inactive shows nothing.
    MoveTo(p + QPoint(3, 0));
    Elapse(1000);
    QVERIFY(!HintVisible());
    // Active again: the next movement waits afresh.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(hints_->Machine().Active());
    MoveTo(p + QPoint(1, 0));
    QVERIFY(!HintVisible());
    Elapse(500);
    QVERIFY(HintVisible());
}

void TestHints::toolkitTooltipsNeverShow()
{
    OpenAboutPage();
    QWidget* list = form_->ListBox1;
    list->setToolTip(QStringLiteral("a toolkit tooltip"));
    const QPoint local(10, 10);
    QHelpEvent help(QEvent::ToolTip, local, list->mapToGlobal(local));
    QCoreApplication::sendEvent(list, &help);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
}

// Every main window uses the application's one controller: a second
// window adds none, and a hint shows once, from the window under the
// pointer; the controller outlives the windows.
void TestHints::oneControllerForTheApplication()
{
    OpenAboutPage();
    TForm1 second{TScale{}};
    QCOMPARE(&THintController::Instance(), hints_);
    QCOMPARE(qApp->findChildren<THintController*>().size(), 1);
    QCOMPARE(form_->findChildren<THintController*>().size(), 0);
    MoveTo(PointOn("Label_wmr"));
    Elapse(500);
    QVERIFY(HintVisible());
    QCOMPARE(hints_->Window()->parentWidget(), form_.get());
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += qobject_cast<THintWindow*>(widget) && widget->isVisible();
    QCOMPARE(shown, 1);
    // The window goes with its main window; the controller stays.
    form_.reset();
    QVERIFY(!hints_->Window());
    QCOMPARE(&THintController::Instance(), hints_);
}

// At 120 pixels per inch the captions are drawn in the window's 14-pixel
// font, and so is their hint, one line of that font high, not the 11-pixel
// font of a window at 96 ppi.
void TestHints::hintScalesWithItsWindow()
{
    OpenAboutPage(TScale{120, 14, 19, 13});

    const QPoint p = PointOn("Label_sms2wmr");
    MoveTo(p);
    Elapse(500);
    QVERIFY(HintVisible());
    const QString text = QStringLiteral("Пополнение wmr через смс");
    QCOMPARE(HintText(), text);
    THintWindow* window = hints_->Window();
    QCOMPARE(window->TextFont().pixelSize(), 14);
    QCOMPARE(window->TextFont().underline(), false);
    QCOMPARE(window->size(), THintWindow::SizeFor(text, UiFont(14)));
    QCOMPARE(window->height(), LineMetricsOf(UiFont(14)).Height + 6);
    QVERIFY(window->width() > THintWindow::SizeFor(text).width());
    QCOMPARE(HintTopLeft(), form_->mapToGlobal(p) + QPoint(0, kStandardPointerDrop));
    // Its text fills the taller line: ink below the 96-ppi window's line.
    const QImage image = window->grab().toImage();
    const QColor ink = InkOf(TColour::clInfoText).Resolve();
    int low = 0;
    for (int y = 3 + 13; y < window->height() - 3; ++y)
        for (int x = 3; x < window->width() - 3; ++x)
            low += image.pixelColor(x, y) == ink;
    QVERIFY(low > 0);
}

QTEST_MAIN(TestHints)
#include "tst_hints.moc"
