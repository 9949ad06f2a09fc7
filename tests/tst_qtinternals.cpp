// What the program relies on that Qt does not document
// (platform/qtinternals.h): each was read from one Qt version's
// sources, so a Qt of another version fails here loudly, naming what to
// read again; and what can be seen on the offscreen platform is checked
// against the Qt the tests run on.
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVersionNumber>
#include <QWindow>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/qtinternals.h"
#include "toolkit/look/font.h"

using namespace zelvanor;

namespace {

// A class of its own, so that only the counting factory below answers for
// it.
class TProbe final : public QObject {
    Q_OBJECT
};

int factoryCalls = 0;

QAccessibleInterface* CountingFactory(const QString& className, QObject*)
{
    factoryCalls += className == QLatin1String(TProbe::staticMetaObject.className());
    return nullptr;
}

}  // namespace

class TestQtInternals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runtimeFolderNoticeIsRecognised();
    void initTestCase();
    void readFromThisQt_data();
    void readFromThisQt();
    void fixedHeightBaseline_data();
    void fixedHeightBaseline();
    void showWithoutActivatingProperty();
    void accessibleFactoryKeptOnce();
    void platformPluginFiles_data();
    void platformPluginFiles();
};

void TestQtInternals::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestQtInternals::readFromThisQt_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVersionNumber>("readFrom");
    for (const qtinternals::TQtInternal& internal : qtinternals::All())
        QTest::newRow(internal.Name) << QString::fromLatin1(internal.Source)
                                     << QVersionNumber(internal.Major, internal.Minor, internal.Patch);
}

// Every internal was read from the Qt the program runs on.
void TestQtInternals::readFromThisQt()
{
    QFETCH(QString, source);
    QFETCH(QVersionNumber, readFrom);
    const QVersionNumber running = QLibraryInfo::version();
    QVERIFY2(running == readFrom,
             qPrintable(QStringLiteral("read from Qt %1, running on Qt %2: read %3 again, then update "
                                       "platform/qtinternals.*")
                            .arg(readFrom.toString(), running.toString(), source)));
}

void TestQtInternals::fixedHeightBaseline_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lineHeight");
    QTest::newRow("11 px in 13") << 11 << 13;
    QTest::newRow("11 px in 20") << 11 << 20;
    QTest::newRow("14 px in 19") << 14 << 19;
    QTest::newRow("16 px in 19") << 16 << 19;
    QTest::newRow("17 px in 22") << 17 << 22;
}

// A document of fixed-height lines lays each baseline out where the rule
// says, one line height apart.
void TestQtInternals::fixedHeightBaseline()
{
    QFETCH(int, pixelSize);
    QFETCH(int, lineHeight);
    const QFont font = UiFont(pixelSize);
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    cursor.insertText(QStringLiteral("Корпус: один\nдва"));
    const qreal expected = qtinternals::FixedHeightBaseline(lineHeight, QFontMetricsF(font));
    int line = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++line) {
        const QRectF box = doc.documentLayout()->blockBoundingRect(block);
        const QTextLine text = block.layout()->lineAt(0);
        QCOMPARE(box.top() + text.y() + text.ascent(), expected + lineHeight * line);
    }
    QCOMPARE(line, 2);
}

// The property the xcb platform reads is the one set (the offscreen
// platform ignores it; the end-to-end suite sees its effect on X11).
void TestQtInternals::showWithoutActivatingProperty()
{
    QWindow window;
    QVERIFY(!window.property("_q_showWithoutActivating").toBool());
    qtinternals::SetShowWithoutActivating(window, true);
    QVERIFY(window.property("_q_showWithoutActivating").toBool());
    qtinternals::SetShowWithoutActivating(window, false);
    QVERIFY(!window.property("_q_showWithoutActivating").toBool());
}

// A factory installed twice is asked once.
void TestQtInternals::accessibleFactoryKeptOnce()
{
    TProbe probe;
    QAccessible::installFactory(CountingFactory);
    QAccessible::installFactory(CountingFactory);
    factoryCalls = 0;
    QAccessible::queryAccessibleInterface(&probe);
    QAccessible::removeFactory(CountingFactory);
    QCOMPARE(factoryCalls, 1);
}

void TestQtInternals::platformPluginFiles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("installed");
    // The platform the tests run on, the program's own, and Wayland's,
    // which scripts/setup.sh installs (Debian package qt6-wayland).
    QTest::newRow("offscreen") << "offscreen" << true;
    QTest::newRow("xcb") << "xcb" << true;
    QTest::newRow("wayland") << "wayland" << true;
    QTest::newRow("no such platform") << "nosuch" << false;
    QTest::newRow("no name") << "" << false;
}

// Qt's platform plugins are found by their file names.
void TestQtInternals::platformPluginFiles()
{
    QFETCH(QString, family);
    QFETCH(bool, installed);
    QCOMPARE(qtinternals::PlatformPluginInstalled(family), installed);
}

namespace {
QStringList g_warnings;
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_warnings << text;
}
}  // namespace

// Without XDG_RUNTIME_DIR Qt warns that it falls back to a folder of its
// own; start-up knows that warning as routine, and nothing else.
void TestQtInternals::runtimeFolderNoticeIsRecognised()
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qWarning("QStandardPaths: something else");
    qInstallMessageHandler(previous);
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(g_warnings.size(), 2);
    QVERIFY2(IsRoutineStartNotice(g_warnings[0]), qPrintable(g_warnings[0]));
    QVERIFY(!IsRoutineStartNotice(g_warnings[1]));
}

QTEST_MAIN(TestQtInternals)
#include "tst_qtinternals.moc"

