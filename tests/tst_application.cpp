// The application's error box and the launcher's show command.
#include <QApplication>
#include <QTest>

#include "platform/application.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

class TestApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorBoxText_data();
    void errorBoxText();
    void handlerErrorIsShownAfterwardAndLoopGoesOn();
    void handlerWithoutErrorShowsNothing();
    void showCommand_data();
    void showCommand();
};

// The rows expect a full stop added only when the last character's code lies above the full stop's
// own, so letters, digits, Cyrillic and the slash get one, while the comma, space, exclamation
// mark and parenthesis do not, and an empty message stays empty.
void TestApplication::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open clipboard" << "Cannot open clipboard.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("space") << "Trailing " << "Trailing ";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("parenthesis") << "List index out of bounds (11)" << "List index out of bounds (11)";
    QTest::newRow("digit") << "Error 5" << "Error 5.";
    QTest::newRow("Cyrillic letter") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("comma (below the full stop)") << "a," << "a,";
    QTest::newRow("slash (just above)") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
}

void TestApplication::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestApplication::handlerErrorIsShownAfterwardAndLoopGoesOn()
{
    TRecordingPresenter presenter;
    SetErrorPresenter(&presenter);
    bool after = false;
    // The exception must not escape RunHandler; its message reaches the presenter later.
    RunHandler([] { throw TPlatformError("Cannot open clipboard"); });
    // The box is not shown from inside the handler but by the event loop.
    QVERIFY(presenter.Shown.isEmpty());
    // A second handler still runs after the failing one, and QTRY_COMPARE then spins the event
    // loop until the queued text, with its added full stop, arrives.
    RunHandler([&] { after = true; });
    QTRY_COMPARE(presenter.Shown, QStringList{"Cannot open clipboard."});
    QVERIFY(after);
    // Clears the presenter set above before the local recorder goes out of scope.
    SetErrorPresenter(nullptr);
}

void TestApplication::handlerWithoutErrorShowsNothing()
{
    TRecordingPresenter presenter;
    SetErrorPresenter(&presenter);
    int runs = 0;
    RunHandler([&] { ++runs; });
    // Spinning the loop once gives any queued box a chance to appear, so the empty check below
    // means none was queued.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    QVERIFY(presenter.Shown.isEmpty());
    SetErrorPresenter(nullptr);
}

void TestApplication::showCommand_data()
{
    QTest::addColumn<TShowCommand>("command");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("normal") << TShowCommand::Normal << false << false;
    QTest::newRow("maximised") << TShowCommand::Maximized << true << false;
    // Even the not-activated minimised command must leave the window visible, as checked below.
    QTest::newRow("minimised, not activated") << TShowCommand::MinimizedNoActivate << false << true;
}

void TestApplication::showCommand()
{
    QFETCH(TShowCommand, command);
    QFETCH(bool, maximized);
    QFETCH(bool, minimized);
    QWidget window;
    ShowMainWindow(window, command);
    QVERIFY(window.isVisible());
    // Window state is a flag set, so each state is tested by masking its own bit.
    QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximized);
    QCOMPARE(bool(window.windowState() & Qt::WindowMinimized), minimized);
}

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
