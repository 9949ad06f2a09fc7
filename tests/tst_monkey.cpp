// Long random sequences of user input over both windows. After every event
// the invariants that must always hold are checked. The seed is printed;
// ZELVANOR_MONKEY_SEED replays a run and ZELVANOR_MONKEY_EVENTS sets its
// length.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Imgview.h"
#include "main.h"
#include "toolkit/platform/application.h"
#include "pagebuilder.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/platform/services.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

const QString kCopied = QStringLiteral("скопировано в буфер");

}  // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomInput();

private:
    void Step(int n);
    void CheckInvariants(int n, int selectedBefore);
    QPoint RandomPoint(const QWidget* w);

    QRandomGenerator random_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
};

QPoint TestMonkey::RandomPoint(const QWidget* w)
{
    return QPoint(int(random_.bounded(qMax(1, w->width()))), int(random_.bounded(qMax(1, w->height()))));
}

void TestMonkey::randomInput()
{
    SetUpApplication(*qApp);
    const quint32 seed = qEnvironmentVariableIsSet("ZELVANOR_MONKEY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ZELVANOR_MONKEY_SEED"))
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
        Step(n);
        CheckInvariants(n, before);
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

void TestMonkey::Step(int)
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
    switch (random_.bounded(14)) {
    case 0:
    case 1: QTest::mouseClick(window, Qt::LeftButton, {}, anywhere); break;
    case 2: QTest::mouseDClick(window, Qt::LeftButton, {}, anywhere); break;
    case 3: QTest::mouseClick(window, Qt::RightButton, {}, anywhere); break;
    case 4: {  // a drag
        QTest::mousePress(window, Qt::LeftButton, {}, anywhere);
        QTest::mouseMove(window, RandomPoint(form_.get()));
        QTest::mouseRelease(window, Qt::LeftButton, {}, RandomPoint(form_.get()));
        break;
    }
    case 5: QTest::mouseMove(window, anywhere); break;
    case 6: {  // the wheel
        QWheelEvent wheel(anywhere, form_->mapToGlobal(anywhere), {}, QPoint(0, random_.bounded(2) ? 120 : -120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form_->childAt(anywhere) ? form_->childAt(anywhere) : form_.get(), &wheel);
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
        break;
    }
    case 10: {  // a click on a list entry or a tab
        if (random_.bounded(2)) {
            QListWidgetItem* item = form_->ListBox1->item(random_.bounded(kPageCount));
            QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {},
                              form_->ListBox1->visualItemRect(item).center());
        } else {
            QTabBar* tabs = form_->PageControl1->TabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, RandomPoint(tabs));
        }
        break;
    }
    case 11: form_->resize(200 + random_.bounded(600), 150 + random_.bounded(400)); break;
    case 12:
        if (random_.bounded(2))
            form_->Button1Click();
        else
            viewer_->close();
        break;
    case 13: {  // a click on the active page itself
        QWidget* page = form_->PageControl1->ActivePage();
        QPoint at = page->mapTo(form_.get(), RandomPoint(page));
        at = QPoint(qMin(at.x(), form_->width() - 1), qMin(at.y(), form_->height() - 1));
        QTest::mouseClick(window, random_.bounded(5) ? Qt::LeftButton : Qt::RightButton, {}, at);
        break;
    }
    }
    if (random_.bounded(8) == 0 && viewer_->isVisible())
        viewer_->resize(100 + random_.bounded(900), 100 + random_.bounded(600));
    QCoreApplication::processEvents();
}

void TestMonkey::CheckInvariants(int, int selectedBefore)
{
    QCOMPARE(form_->PageControl1->Count(), kPageCount);
    QCOMPARE(form_->ListBox1->count(), kPageCount);
    for (int i = 0; i < kPageCount; ++i)
        QCOMPARE(form_->Page(i)->objectName().toStdString(), PageAt(i)->Name);
    const int selected = form_->ListBox1->SelectedIndex();
    if (selected != selectedBefore && selected >= 0)
        QCOMPARE(form_->PageControl1->ActiveIndex(), selected);

    for (const TCataloguePage& page : Catalogue()) {
        for (const TPageElement& e : page.Elements) {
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

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
