// The diagram viewer in-process: its window facts, the button's show rule
// (a visible viewer is left alone; a hidden one comes back in its kept
// state, moved to the active window's monitor), closing that only hides,
// the picture box that never moves, the background around it, hiding with
// the minimised main window, and the scaling rule as a table (which monitor
// a window is on, and how it is moved over, are tests/tst_geometry.cpp's).
//
// The suite runs on the offscreen platform with two monitors side by side:
// 0,0 1024x768 and 1024,0 800x600.
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <memory>

#include "app/Imgview.h"
#include "app/startup.h"
#include "offscreen_screens.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "platform/application.h"
#include "toolkit/look/colours.h"

using namespace zelvanor;

namespace {

const QRect kMonitor0(0, 0, 1024, 768);
const QRect kMonitor1(1024, 0, 800, 600);

// Whether the viewer asks the window system to show it without taking the
// activation: the window property the program sets before each show
// (qtinternals::SetShowWithoutActivating).
bool ShowsWithoutActivating(const QWindow& window)
{
    return window.property("_q_showWithoutActivating").toBool();
}

// How the viewer is left before the button is clicked.
enum class TSetUp {
    HiddenNormal,      // never shown, or closed in the normal state
    HiddenMaximised,   // closed while maximised
    HiddenMinimised,   // closed while minimised
    VisibleBehind,     // shown, then the main window activated over it
    VisibleMinimised,  // shown, then minimised
    VisibleMaximisedBehind,
};

}  // namespace

Q_DECLARE_METATYPE(TSetUp)

class TestViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowFacts();
    void buttonShowsHiddenViewerInFrontAndActive();
    void button_data();
    void button();
    void closeOnlyHides_data();
    void closeOnlyHides();
    void pictureBoxNeverMoves_data();
    void pictureBoxNeverMoves();
    void backgroundBesideAndBelowThePicture_data();
    void backgroundBesideAndBelowThePicture();
    void switchKeyFromTheMainWindow_data();
    void switchKeyFromTheMainWindow();
    void switchKeyFromTheViewer();
    void minimisingTheMainWindowHidesTheViewer_data();
    void minimisingTheMainWindowHidesTheViewer();
    void buttonMovesViewerToTheActiveMonitor_data();
    void buttonMovesViewerToTheActiveMonitor();
    void scaledMetrics_data();
    void scaledMetrics();

private:
    void ShowViewerActive();
    void ActivateMain();
    void Prepare(TSetUp setUp);
    // Closes the viewer as the window manager's close button does.
    void CloseFromWindowManager();

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
};

void TestViewer::initTestCase()
{
    SetUpProgram(*qApp);
    QApplication::setWindowIcon(QIcon(QStringLiteral(ZELVANOR_ASSETS_DIR "/mainicon.ico")));
    const auto screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens[0]->geometry(), kMonitor0);
    QCOMPARE(screens[1]->geometry(), kMonitor1);
}

void TestViewer::init()
{
    form_ = std::make_unique<TForm1>();
    viewer_ = std::make_unique<TForm2>();
    form_->SetViewer(viewer_.get());
    form_->move(300, 250);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    ActivateMain();
}

void TestViewer::cleanup()
{
    viewer_.reset();
    form_.reset();
}

void TestViewer::ActivateMain()
{
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestViewer::ShowViewerActive()
{
    form_->Button1Click();
    QVERIFY(QTest::qWaitForWindowExposed(viewer_.get()));
    QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
}

void TestViewer::CloseFromWindowManager()
{
    // QWindow::close() goes through the platform window, as a close
    // request from the window manager does.
    viewer_->windowHandle()->close();
    QApplication::processEvents();
}

void TestViewer::Prepare(TSetUp setUp)
{
    switch (setUp) {
    case TSetUp::HiddenNormal:
        break;
    case TSetUp::HiddenMaximised:
        ShowViewerActive();
        viewer_->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(viewer_->isMaximized());
        CloseFromWindowManager();
        break;
    case TSetUp::HiddenMinimised:
        ShowViewerActive();
        viewer_->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(viewer_->isMinimized());
        CloseFromWindowManager();
        ActivateMain();
        break;
    case TSetUp::VisibleBehind:
        ShowViewerActive();
        ActivateMain();
        break;
    case TSetUp::VisibleMinimised:
        ShowViewerActive();
        viewer_->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(viewer_->isMinimized());
        ActivateMain();
        break;
    case TSetUp::VisibleMaximisedBehind:
        ShowViewerActive();
        viewer_->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(viewer_->isMaximized());
        ActivateMain();
        break;
    }
    QVERIFY(QApplication::activeWindow() == form_.get() || setUp == TSetUp::HiddenNormal);
}

void TestViewer::windowFacts()
{
    TForm2& v = *viewer_;
    QCOMPARE(Form2, &v);
    QCOMPARE(v.objectName(), QStringLiteral("Form2"));
    QCOMPARE(v.windowTitle(), QStringLiteral("Просмотр"));
    QVERIFY(!v.isVisible());
    QCOMPARE(v.windowState(), Qt::WindowNoState);
    // The stored place is the outer corner; the client area is the designed one.
    QCOMPARE(v.pos(), QPoint(53, 173));
    QCOMPARE(v.size(), QSize(642, 363));
    // A top-level window of its own: not a tool window, not owned by the
    // main window, with the full title bar.
    QVERIFY(v.isWindow());
    QCOMPARE(v.parentWidget(), nullptr);
    QCOMPARE(v.windowType(), Qt::Window);
    QVERIFY(!v.testAttribute(Qt::WA_QuitOnClose));
    // The application's icon, not one of its own.
    QVERIFY(!v.testAttribute(Qt::WA_SetWindowIcon));
    QCOMPARE(v.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // Tahoma, 11 pixels.
    QCOMPARE(v.font().pixelSize(), 11);
    // One element, the picture box, and nothing that takes the focus.
    QCOMPARE(v.Items().size(), std::size_t(1));
    QCOMPARE(v.Items()[0].Name, QStringLiteral("Image1"));
    QCOMPARE(v.PictureBox(), QRect(0, 0, 641, 361));
    QVERIFY(v.findChildren<QWidget*>().isEmpty());
    QCOMPARE(v.focusPolicy(), Qt::NoFocus);

    ShowViewerActive();
    QCOMPARE(v.windowHandle()->transientParent(), nullptr);
    const Qt::WindowFlags flags = v.windowHandle()->flags();
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QVERIFY(!(flags & Qt::FramelessWindowHint));
}

void TestViewer::buttonShowsHiddenViewerInFrontAndActive()
{
    form_->Button1Click();
    QVERIFY(viewer_->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
    QCOMPARE(viewer_->pos(), QPoint(53, 173));
    QCOMPARE(viewer_->size(), QSize(642, 363));
    QCOMPARE(viewer_->windowState(), Qt::WindowNoState);
    // The button shows; it never hides.
    form_->Button1Click();
    QVERIFY(viewer_->isVisible());
}

void TestViewer::button_data()
{
    QTest::addColumn<TSetUp>("setUp");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<bool>("activated");

    QTest::newRow("hidden normal: shown, active") << TSetUp::HiddenNormal << Qt::WindowStates(Qt::WindowNoState) << true;
    QTest::newRow("hidden maximised: shown maximised, active")
        << TSetUp::HiddenMaximised << Qt::WindowStates(Qt::WindowMaximized) << true;
    QTest::newRow("hidden minimised: shown minimised, not active")
        << TSetUp::HiddenMinimised << Qt::WindowStates(Qt::WindowMinimized) << false;
    QTest::newRow("visible behind the main window: nothing")
        << TSetUp::VisibleBehind << Qt::WindowStates(Qt::WindowNoState) << false;
    QTest::newRow("visible minimised: nothing, stays minimised")
        << TSetUp::VisibleMinimised << Qt::WindowStates(Qt::WindowMinimized) << false;
    QTest::newRow("visible maximised behind: nothing")
        << TSetUp::VisibleMaximisedBehind << Qt::WindowStates(Qt::WindowMaximized) << false;
}

void TestViewer::button()
{
    QFETCH(TSetUp, setUp);
    QFETCH(Qt::WindowStates, state);
    QFETCH(bool, activated);

    Prepare(setUp);
    if (QTest::currentTestFailed())
        return;
    const bool wasVisible = viewer_->isVisible();
    const QPoint place = viewer_->pos();
    const QSize size = viewer_->size();
    const QRect normal = viewer_->normalGeometry();
    form_->Button1Click();
    QVERIFY(viewer_->isVisible());
    QCOMPARE(viewer_->windowState(), state);
    if (wasVisible) {
        // Nothing at all: give a stray activation the chance to arrive.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), form_.get());
    } else {
        // The offscreen platform activates every window it shows; what
        // reaches the window system is whether the window asks for it.
        QCOMPARE(!ShowsWithoutActivating(*viewer_->windowHandle()), activated);
        if (activated)
            QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
    }
    QCOMPARE(viewer_->windowState(), state);
    if (!(state & Qt::WindowMaximized)) {
        QCOMPARE(viewer_->pos(), place);
        QCOMPARE(viewer_->size(), size);
    }
    // (Before its first showing the window has no frame yet to tell its
    // client area's place.)
    if (setUp != TSetUp::HiddenNormal)
        QCOMPARE(viewer_->normalGeometry(), normal);
}

void TestViewer::closeOnlyHides_data()
{
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<bool>("mainActivated");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState) << true << false;
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << true << false;
    // A minimised viewer is not the active window: nothing to hand over.
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false << false;
    // Escape in the active viewer closes it as the close button does.
    QTest::newRow("normal, Escape") << Qt::WindowStates(Qt::WindowNoState) << true << true;
    QTest::newRow("maximised, Escape") << Qt::WindowStates(Qt::WindowMaximized) << true << true;
}

void TestViewer::closeOnlyHides()
{
    QFETCH(Qt::WindowStates, state);
    QFETCH(bool, mainActivated);
    QFETCH(bool, byEscape);

    ShowViewerActive();
    viewer_->setGeometry(QRect(200, 140, 420, 260));
    const QRect moved = viewer_->geometry();
    viewer_->setWindowState(state);
    QTRY_COMPARE(viewer_->windowState(), state);
    if (!mainActivated) {
        // Something else than the main window is active when the minimised
        // viewer is closed; the close must not take the activation away.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        CloseFromWindowManager();
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), &other);
    } else {
        QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
        if (byEscape)
            QTest::keyClick(viewer_->windowHandle(), Qt::Key_Escape);
        else
            CloseFromWindowManager();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    const QPointer<TForm2> alive(viewer_.get());
    QVERIFY(alive);
    QVERIFY(!viewer_->isVisible());
    QCOMPARE(viewer_->windowState(), state);
    QCOMPARE(viewer_->normalGeometry(), moved);
    // Closing from code (Alt+F4 and the system menu come the same way) is refused too.
    QVERIFY(!viewer_->close() || !viewer_->isVisible());

    ActivateMain();
    form_->Button1Click();
    QVERIFY(viewer_->isVisible());
    QCOMPARE(viewer_->windowState(), state);
    QCOMPARE(viewer_->normalGeometry(), moved);
    if (state == Qt::WindowNoState)
        QCOMPARE(viewer_->geometry(), moved);
}

void TestViewer::pictureBoxNeverMoves_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("designed") << QSize(642, 363);
    QTest::newRow("enlarged") << QSize(900, 640);
    QTest::newRow("smaller than the picture") << QSize(300, 150);
    QTest::newRow("narrow and tall") << QSize(120, 700);
}

void TestViewer::pictureBoxNeverMoves()
{
    QFETCH(QSize, client);
    ShowViewerActive();
    viewer_->resize(client);
    QTRY_COMPARE(viewer_->size(), client);
    QCOMPARE(viewer_->PictureBox(), QRect(0, 0, 641, 361));
    // Nothing scrolls: the window cuts the picture off.
    QVERIFY(viewer_->findChildren<QScrollBar*>().isEmpty());
    viewer_->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(viewer_->width() > 641 && viewer_->height() > 361);
    QCOMPARE(viewer_->PictureBox(), QRect(0, 0, 641, 361));
}

void TestViewer::backgroundBesideAndBelowThePicture_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("designed: one column, two rows") << QSize(642, 363);
    QTest::newRow("enlarged") << QSize(760, 450);
}

void TestViewer::backgroundBesideAndBelowThePicture()
{
    QFETCH(QSize, client);
    ShowViewerActive();
    viewer_->resize(client);
    QTRY_COMPARE(viewer_->size(), client);
    const QImage image = viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), client);
    const QRgb face = InkOf(TColour::clBtnFace).Resolve().rgb();
    int wrong = 0;
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x)
            if ((x >= 641 || y >= 361) && image.pixel(x, y) != face)
                ++wrong;
    QCOMPARE(wrong, 0);
}

void TestViewer::switchKeyFromTheMainWindow_data()
{
    QTest::addColumn<TSetUp>("setUp");
    QTest::addColumn<bool>("viewerActivated");
    QTest::newRow("hidden") << TSetUp::HiddenNormal << false;
    QTest::newRow("hidden minimised") << TSetUp::HiddenMinimised << false;
    QTest::newRow("behind") << TSetUp::VisibleBehind << true;
    QTest::newRow("maximised behind") << TSetUp::VisibleMaximisedBehind << true;
    QTest::newRow("minimised") << TSetUp::VisibleMinimised << false;
}

// The switch key in the main window (wherever its focus is) activates a
// shown viewer and changes nothing else; it never shows a hidden one.
void TestViewer::switchKeyFromTheMainWindow()
{
    QFETCH(TSetUp, setUp);
    QFETCH(bool, viewerActivated);
    Prepare(setUp);
    const bool wasVisible = viewer_->isVisible();
    const Qt::WindowStates state = viewer_->windowState();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == form_.get());

    QTest::keyClick(focus, TForm2::kSwitchKey);
    if (viewerActivated) {
        QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
    } else {
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), form_.get());
    }
    QCOMPARE(viewer_->isVisible(), wasVisible);
    QCOMPARE(viewer_->windowState(), state);
}

// In the viewer the same key hands the activation back to the main window,
// which keeps the viewer shown.
void TestViewer::switchKeyFromTheViewer()
{
    ShowViewerActive();
    QTest::keyClick(viewer_->windowHandle(), TForm2::kSwitchKey);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(viewer_->isVisible());
    QTest::keyClick(QApplication::focusWidget(), TForm2::kSwitchKey);
    QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
    // With a modifier it is not the switch key.
    QTest::keyClick(viewer_->windowHandle(), TForm2::kSwitchKey, Qt::ControlModifier);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), viewer_.get());
}

void TestViewer::minimisingTheMainWindowHidesTheViewer_data()
{
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<bool>("shown");
    QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState) << true;
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << true;
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << true;
    QTest::newRow("hidden: stays hidden") << Qt::WindowStates(Qt::WindowNoState) << false;
}

void TestViewer::minimisingTheMainWindowHidesTheViewer()
{
    QFETCH(Qt::WindowStates, state);
    QFETCH(bool, shown);

    if (shown) {
        ShowViewerActive();
        viewer_->setWindowState(state);
        QTRY_COMPARE(viewer_->windowState(), state);
        ActivateMain();
    }
    const QRect normal = viewer_->normalGeometry();
    // A minimised viewer, off the screen already, is left as it is.
    const bool leftMinimised = shown && (state & Qt::WindowMinimized);
    form_->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(form_->isMinimized());
    QCOMPARE(viewer_->isVisible(), leftMinimised);
    QCOMPARE(viewer_->windowState(), state);

    form_->setWindowState(Qt::WindowNoState);
    form_->activateWindow();
    QTRY_VERIFY(!form_->isMinimized());
    QCOMPARE(viewer_->isVisible(), shown);
    QCOMPARE(viewer_->windowState(), state);
    QCOMPARE(viewer_->normalGeometry(), normal);
    // It comes back without asking for the activation (the offscreen
    // platform activates whatever it shows, so only the request is seen).
    if (shown && !leftMinimised)
        QVERIFY(ShowsWithoutActivating(*viewer_->windowHandle()));

    // Minimising the viewer itself leaves the main window alone.
    if (shown && state != Qt::WindowMinimized) {
        viewer_->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(viewer_->isMinimized());
        QVERIFY(form_->isVisible());
        QVERIFY(!form_->isMinimized());
    }
}

void TestViewer::buttonMovesViewerToTheActiveMonitor_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QRect>("viewerBefore");  // frame position, client size; empty: never shown
    QTest::addColumn<QPoint>("viewerAfter");  // frame position

    QTest::newRow("never shown, same monitor: at its place") << QPoint(300, 250) << QRect() << QPoint(53, 173);
    QTest::newRow("never shown, other monitor: same offset") << QPoint(1200, 100) << QRect()
                                                             << QPoint(1024 + 53, 173);
    QTest::newRow("same monitor: stays") << QPoint(300, 250) << QRect(53, 173, 642, 363) << QPoint(53, 173);
    QTest::newRow("other monitor: same offset") << QPoint(1200, 100) << QRect(60, 173, 642, 363)
                                                << QPoint(1024 + 60, 173);
    QTest::newRow("other monitor: pulled in from the right") << QPoint(1200, 100) << QRect(300, 40, 642, 363)
                                                              << QPoint(1024 + 800 - (642 + 4), 40);
    QTest::newRow("other monitor: pulled up") << QPoint(1200, 100) << QRect(10, 400, 642, 363)
                                              << QPoint(1024 + 10, 600 - (363 + 4));
    QTest::newRow("back from the second monitor") << QPoint(300, 250) << QRect(1100, 60, 500, 300)
                                                  << QPoint(1100 - 1024, 60);
}

void TestViewer::buttonMovesViewerToTheActiveMonitor()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QRect, viewerBefore);
    QFETCH(QPoint, viewerAfter);

    const QSize size = viewerBefore.isEmpty() ? QSize(642, 363) : viewerBefore.size();
    if (!viewerBefore.isEmpty()) {
        // Placed by the user, then closed.
        ShowViewerActive();
        viewer_->move(viewerBefore.topLeft());
        viewer_->resize(viewerBefore.size());
        QTRY_COMPARE(viewer_->frameGeometry().topLeft(), viewerBefore.topLeft());
        const QMargins frame(viewer_->geometry().left() - viewer_->frameGeometry().left(),
                             viewer_->geometry().top() - viewer_->frameGeometry().top(),
                             viewer_->frameGeometry().right() - viewer_->geometry().right(),
                             viewer_->frameGeometry().bottom() - viewer_->geometry().bottom());
        QCOMPARE(frame, QMargins(2, 2, 2, 2));  // the offscreen platform's frame, which the table assumes
        CloseFromWindowManager();
    }
    form_->move(mainAt);
    ActivateMain();

    form_->Button1Click();
    QVERIFY(viewer_->isVisible());
    QTRY_COMPARE(viewer_->frameGeometry().topLeft(), viewerAfter);
    QCOMPARE(viewer_->size(), size);
}

void TestViewer::scaledMetrics_data()
{
    QTest::addColumn<int>("fontPixelSize");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("box");

    QTest::newRow("96 dpi: as designed") << 11 << 13 << QSize(642, 363) << QRect(0, 0, 641, 361);
    // 642*17/13 = 839.5 rounds up; 641*17/13 = 838.2; 361*17/13 = 472.1.
    QTest::newRow("120 dpi") << 14 << 17 << QSize(840, 475) << QRect(0, 0, 838, 472);
    QTest::newRow("192 dpi: exactly double") << 22 << 26 << QSize(1284, 726) << QRect(0, 0, 1282, 722);
    // A font whose line is shorter than designed shrinks the window.
    QTest::newRow("smaller") << 10 << 12 << QSize(593, 335) << QRect(0, 0, 592, 333);
    // The font height alone does not scale anything.
    QTest::newRow("font larger, line as designed") << 12 << 13 << QSize(642, 363) << QRect(0, 0, 641, 361);
}

void TestViewer::scaledMetrics()
{
    QFETCH(int, fontPixelSize);
    QFETCH(int, lineHeight);
    QFETCH(QSize, client);
    QFETCH(QRect, box);
    TScale scale;
    scale.WindowFontPixels = fontPixelSize;
    scale.Numerator = lineHeight;
    TForm2 viewer(scale);
    QCOMPARE(viewer.font().pixelSize(), fontPixelSize);
    QCOMPARE(viewer.size(), client);
    QCOMPARE(viewer.PictureBox(), box);
    // The screen position is never scaled.
    QCOMPARE(viewer.pos(), TForm2::kPosition);
}

int main(int argc, char** argv)
{
    // Two monitors side by side on the offscreen platform.
    return zelvanor::testing::RunOnOffscreenScreens<TestViewer>(argc, argv, R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
}

#include "tst_viewer.moc"
