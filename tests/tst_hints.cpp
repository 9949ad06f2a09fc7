// Hints in the real main window: the hint window's look, and how each kind
// of input reaches the hint rules (tst_hintrules holds the rules) over the
// About page's purse and top-up captions.
#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "base/clock.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/hints.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/surface.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

class TestHints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // The pointer's drop and the window's look.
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
    hints_ = SetUpProgram(*qApp).Hints;
    QVERIFY(hints_);
}

// ---------------------------------------------------------------------------
// The pointer's drop and the window's look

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

void TestHints::handOverSurvivesTheGap_data()
{
    // What happens while the pointer is over the group box's background
    // between the purses: "" nothing, "timeout" the first hint goes by
    // time-out, "key" a key, which reaches the rules while no hint shows
    // (the rules for a rest, the wheel, a click or losing the activation
    // on the way are tst_hintrules' table; each input's way in is
    // hintGoesOnInput's).
    QTest::addColumn<QString>("onTheWay");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("gliding while the hint shows") << "" << true;
    QTest::newRow("gliding after the time-out") << "timeout" << true;
    QTest::newRow("a key on the way") << "key" << false;
}

// Gliding from one purse down to the next, a pixel at a time, the pointer
// crosses the group box's background, where no hint is: the next purse's
// hint shows on arrival all the same, unless a key ended the hand-over on
// the way.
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
        if (onTheWay == u"key")
            QTest::keyClick(window, Qt::Key_Shift);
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

// Every main window uses the application's one controller, made with the
// application's set-up: a window adds none, and a hint shows once, from
// the window under the pointer; the controller outlives the windows.
void TestHints::oneControllerForTheApplication()
{
    OpenAboutPage();
    TForm1 second{TScale{}};
    QCOMPARE(qApp->findChildren<THintController*>(), QList<THintController*>{hints_});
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
    QCOMPARE(qApp->findChildren<THintController*>(), QList<THintController*>{hints_});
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
