// Long random sequences of user input over both windows. After every event
// the invariants that must always hold are checked, and after every few
// events, after an event that showed a page for the first time, and at the
// end, each window shown is compared with a full repaint of it. Pages are
// left to be built as the user meets them, when first shown: nothing here
// asks for a page that input has not reached. The seed is printed;
// ZELVANOR_MONKEY_SEED replays a run and ZELVANOR_MONKEY_EVENTS sets its
// length.
#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"
#include "repaint.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

const QString kCopied = QStringLiteral("скопировано в буфер");

// How many events pass between two comparisons of the windows with a full
// repaint: stale pixels stay until something repaints them, so they are
// still there to be found a few events later.
constexpr int kRepaintCheckEvery = 10;

QString KeyName(Qt::Key key, Qt::KeyboardModifiers mods)
{
    return QKeySequence(QKeyCombination(mods, key)).toString();
}

QString PointName(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

}  // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomInput();

private:
    QString Step();
    // The pages built so far, without building any.
    int BuiltPages() const;
    void CheckInvariants(int n, int selectedBefore);
    void CheckRepaint(int n);
    QPoint RandomPoint(const QWidget* w);

    QRandomGenerator random_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    // The events since the windows last matched a full repaint.
    QStringList sinceGood_;
};

QPoint TestMonkey::RandomPoint(const QWidget* w)
{
    return QPoint(int(random_.bounded(qMax(1, w->width()))), int(random_.bounded(qMax(1, w->height()))));
}

void TestMonkey::randomInput()
{
    SetUpProgram(*qApp);
    // Seeds take all 32 bits, so the one printed is read back as unsigned.
    const quint32 seed = qEnvironmentVariableIsSet("ZELVANOR_MONKEY_SEED")
                             ? qgetenv("ZELVANOR_MONKEY_SEED").trimmed().toUInt()
                             : QRandomGenerator::system()->generate();
    const int events = qEnvironmentVariableIsSet("ZELVANOR_MONKEY_EVENTS")
                           ? qEnvironmentVariableIntValue("ZELVANOR_MONKEY_EVENTS")
                           : 2000;
    qInfo("seed %u, %d events (replay with ZELVANOR_MONKEY_SEED=%u)", seed, events, seed);
    random_.seed(seed);

    TFakeClipboard clipboard;
    TFakeOpener opener;
    TRecordingPresenter presenter;
    SetErrorPresenter(&presenter);
    QVERIFY(OpenWindows(form_, viewer_, clipboard, opener));
    // The list's type-ahead reads a clock that each event moves on by a
    // time drawn from the seed, not the time the machine takes, so that a
    // seed replays the same run on a loaded machine, under the sanitizers
    // and on a quiet one. (Its own generator: the events stay those of
    // the seed.)
    TManualClock clock;
    form_->SetTypeAheadClock(clock);
    QRandomGenerator pace(seed ^ 0x5A17u);

    // Context menus and other popups run their own loops: close them.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(1);

    for (int n = 0; n < events; ++n) {
        // Now and then the clipboard cannot be opened.
        clipboard.Refuse = random_.bounded(4) == 0;
        const int before = form_->ListBox1->SelectedIndex();
        const int builtBefore = BuiltPages();
        clock.Advance(pace.bounded(1000));
        sinceGood_ << QStringLiteral("%1: %2").arg(n).arg(Step());
        CheckInvariants(n, before);
        const bool firstShown = BuiltPages() != builtBefore;
        if (!QTest::currentTestFailed()
            && (firstShown || n % kRepaintCheckEvery == kRepaintCheckEvery - 1 || n == events - 1))
            CheckRepaint(n);
        if (QTest::currentTestFailed()) {
            qWarning("failed after event %d of seed %u", n, seed);
            break;
        }
    }
    QCoreApplication::processEvents();
    // The only error any input can raise is the refused clipboard.
    for (const QString& shown : presenter.Shown)
        QCOMPARE(shown, QStringLiteral("Cannot open clipboard."));
    viewer_.reset();
    form_.reset();
    SetErrorPresenter(nullptr);
}

// Sends one random input event (or a few that make one gesture) and says
// what it was, in the main window's coordinates.
QString TestMonkey::Step()
{
    static const Qt::Key kKeys[] = {
        Qt::Key_A, Qt::Key_E, Qt::Key_I, Qt::Key_L, Qt::Key_T, Qt::Key_M, Qt::Key_F, Qt::Key_0, Qt::Key_4,
        Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
        Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space,
        Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Delete, Qt::Key_F4,
    };
    static const Qt::KeyboardModifiers kModifiers[] = {
        Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
        Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier,
    };
    QWindow* window = form_->windowHandle();
    const QPoint anywhere = RandomPoint(form_.get());
    QString what = QStringLiteral("nothing");
    switch (random_.bounded(14)) {
    case 0:
    case 1:
        QTest::mouseClick(window, Qt::LeftButton, {}, anywhere);
        what = "click at " + PointName(anywhere);
        break;
    case 2:
        QTest::mouseDClick(window, Qt::LeftButton, {}, anywhere);
        what = "double-click at " + PointName(anywhere);
        break;
    case 3:
        QTest::mouseClick(window, Qt::RightButton, {}, anywhere);
        what = "right-click at " + PointName(anywhere);
        break;
    case 4: {  // a drag
        const QPoint via = RandomPoint(form_.get());
        const QPoint to = RandomPoint(form_.get());
        QTest::mousePress(window, Qt::LeftButton, {}, anywhere);
        QTest::mouseMove(window, via);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        what = "drag from " + PointName(anywhere) + " over " + PointName(via) + " to " + PointName(to);
        break;
    }
    case 5:
        QTest::mouseMove(window, anywhere);
        what = "move to " + PointName(anywhere);
        break;
    case 6: {  // the wheel
        const int delta = random_.bounded(2) ? 120 : -120;
        QWheelEvent wheel(anywhere, form_->mapToGlobal(anywhere), {}, QPoint(0, delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form_->childAt(anywhere) ? form_->childAt(anywhere) : form_.get(), &wheel);
        what = QStringLiteral("wheel %1 at ").arg(delta) + PointName(anywhere);
        break;
    }
    case 7:
    case 8:
    case 9: {
        const Qt::Key key = kKeys[random_.bounded(int(std::size(kKeys)))];
        const Qt::KeyboardModifiers mods = kModifiers[random_.bounded(int(std::size(kModifiers)))];
        if (key == Qt::Key_F4 && mods == Qt::AltModifier)
            break;  // would end the run
        QTest::keyClick(window, key, mods);
        what = "key " + KeyName(key, mods);
        break;
    }
    case 10: {  // a click on a list entry or a tab
        if (random_.bounded(2)) {
            const int entry = random_.bounded(kPageCount);
            QListWidgetItem* item = form_->ListBox1->item(entry);
            QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {},
                              form_->ListBox1->visualItemRect(item).center());
            what = QStringLiteral("click on list entry %1").arg(entry);
        } else {
            QTabBar* tabs = form_->PageControl1->TabBar();
            const QPoint at = RandomPoint(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, at);
            what = "click on the tab row at " + PointName(tabs->mapTo(form_.get(), at));
        }
        break;
    }
    case 11: {
        const QSize size(200 + random_.bounded(600), 150 + random_.bounded(400));
        form_->resize(size);
        what = QStringLiteral("main window resized to %1x%2").arg(size.width()).arg(size.height());
        break;
    }
    case 12:
        if (random_.bounded(2)) {
            form_->Button1Click();
            what = "viewer opened";
        } else {
            viewer_->close();
            what = "viewer closed";
        }
        break;
    case 13: {  // a click on the active page itself
        QWidget* page = form_->PageControl1->ActivePage();
        QPoint at = page->mapTo(form_.get(), RandomPoint(page));
        at = QPoint(qMin(at.x(), form_->width() - 1), qMin(at.y(), form_->height() - 1));
        const bool left = random_.bounded(5);
        QTest::mouseClick(window, left ? Qt::LeftButton : Qt::RightButton, {}, at);
        what = (left ? "click on the page at " : "right-click on the page at ") + PointName(at);
        break;
    }
    }
    if (random_.bounded(8) == 0 && viewer_->isVisible()) {
        const QSize size(100 + random_.bounded(900), 100 + random_.bounded(600));
        viewer_->resize(size);
        what += QStringLiteral(", viewer resized to %1x%2").arg(size.width()).arg(size.height());
    }
    QCoreApplication::processEvents();
    return what;
}

int TestMonkey::BuiltPages() const
{
    int built = 0;
    for (int i = 0; i < kPageCount; ++i)
        built += qobject_cast<TPage*>(form_->PageControl1->Page(i))->Built();
    return built;
}

void TestMonkey::CheckInvariants(int, int selectedBefore)
{
    QCOMPARE(form_->PageControl1->Count(), kPageCount);
    QCOMPARE(form_->ListBox1->count(), kPageCount);
    const int selected = form_->ListBox1->SelectedIndex();
    if (selected != selectedBefore && selected >= 0)
        QCOMPARE(form_->PageControl1->ActiveIndex(), selected);

    // The page shown is built; a page not built yet has no elements. The
    // elements of the built pages are where the catalogue puts them.
    auto* active = qobject_cast<TPage*>(form_->PageControl1->ActivePage());
    QVERIFY(active && active->Built());
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = qobject_cast<TPage*>(form_->PageControl1->Page(i));
        QVERIFY(page);
        QCOMPARE(page->objectName().toStdString(), PageAt(i)->Name);
        if (!page->Built()) {
            QVERIFY(page->children().isEmpty());
            continue;
        }
        for (const TPageElement& e : PageAt(i)->Elements) {
            const QRect place(e.Left, e.Top, e.Width, e.Height);
            if (e.Kind == TElementKind::TextBlock) {
                QWidget* widget = form_->ElementWidget(e.Name);
                TTextElement* block = TextOf(widget);
                QVERIFY(block);
                QCOMPARE(widget->geometry(), place);
                QCOMPARE(block->Text(), JoinedText(e.Lines));
            } else if (e.Kind == TElementKind::Button || e.Kind == TElementKind::GroupBox) {
                QCOMPARE(form_->ElementWidget(e.Name)->geometry(), place);
            } else if (e.Kind == TElementKind::Picture) {
                QCOMPARE(form_->SurfaceOf(e.Name)->Item(e.Name)->Rect, place);
            }
        }
    }
    for (const char* indicator : {"LbCopied1", "LbCopied2"}) {
        const QString text = form_->CaptionText(indicator);
        QVERIFY2(text == u"-" || text == kCopied, qPrintable(text));
    }
    QCOMPARE(viewer_->Item("Image1")->Rect, QRect(0, 0, 641, 361));
}

// Each window shown must show what a full repaint of it draws; on a
// failure, the events since the last time they did are listed.
void TestMonkey::CheckRepaint(int n)
{
    for (QWidget* window : {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(viewer_.get())}) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        if (const std::optional<TStalePixels> stale = StalePixels(window)) {
            qWarning("the events since the windows last matched a full repaint:\n  %s",
                     qPrintable(sinceGood_.join(QStringLiteral("\n  "))));
            QFAIL(qPrintable(QStringLiteral("after event %1, %2: %3")
                                 .arg(n)
                                 .arg(window->objectName(), stale->Describe())));
        }
    }
    sinceGood_.clear();
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
