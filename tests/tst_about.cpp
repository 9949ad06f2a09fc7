// The About page's clickable captions: three links handed to the desktop's
// opener and two purse numbers copied to the clipboard with a confirmation.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

// The text an indicator shows once its purse number was copied; before any copy every indicator
// shows "-", and the tests compare captions against this value rather than retyping it.
const QString kCopied = QStringLiteral("скопировано в буфер");

}  // namespace

// Each test builds both windows around a fake clipboard, a fake opener and a recording error
// presenter, then drives captions by real mouse events on the surface that paints them.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void linksOpenTheirAddresses_data();
    void linksOpenTheirAddresses();
    void desktopOpenerHandsOnOrSaysWhy_data();
    void desktopOpenerHandsOnOrSaysWhy();
    void pursesCopyAndConfirm_data();
    void pursesCopyAndConfirm();
    void indicatorsChangeOnceAndIndependently();
    void refusedClipboardShowsTheErrorAndChangesNothing();
    void clicksThatRunNothing_data();
    void clicksThatRunNothing();
    void doubleClickRunsOnce();
    void realClipboardHoldsOnlyThePurseText();
    void worksWhateverPageWasShownBefore();
    void noticeLineFitsItsPlace();

private:
    // Measured, so that Item(name)->Rect holds the caption's laid-out place before a test reads or
    // clicks it.
    TSurface* SurfaceOf(const char* name) const { return Measured(form_->SurfaceOf(name)); }
    QPoint CentreOf(const char* name) const { return SurfaceOf(name)->Item(name)->Rect.center(); }
    // Presses and releases at the centre of the caption's item, in the coordinates of the surface
    // that owns it, so the hit test of the surface decides what runs.
    void Click(const char* name, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(SurfaceOf(name), button, {}, CentreOf(name));
    }

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    // Reset by init() before every test; the windows hold the clipboard and the opener handed over
    // in OpenWindows.
    TFakeClipboard clipboard_;
    TFakeOpener opener_;
    TRecordingPresenter presenter_;
};

// Runs once, before any window is built, so every test sees the program set up as it is at
// startup.
void TestAbout::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestAbout::init()
{
    // A fresh fake drops Refuse and Texts left by the previous test.
    clipboard_ = TFakeClipboard();
    // Gives Text() something to return before any copy, so a refused copy can be seen to leave the
    // clipboard as it was.
    clipboard_.HeldBefore = QStringLiteral("held before");
    opener_.Opened.clear();
    presenter_.Shown.clear();
    // From here on the program's error reports land in presenter_.Shown; cleanup() clears the
    // presenter once both windows are gone.
    SetErrorPresenter(&presenter_);
    QVERIFY(OpenWindows(form_, viewer_, clipboard_, opener_));
}

void TestAbout::cleanup()
{
    viewer_.reset();
    form_.reset();
    SetErrorPresenter(nullptr);
}

void TestAbout::linksOpenTheirAddresses_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("address");
    // Written out here, not made by the functions the handlers call, so that
    // a wrong address in the program is caught.
    QTest::newRow("Purrlo") << "Label56" << "http://forum.example/forum/member.php?u=1";
    QTest::newRow("FAQ thread") << "Label59" << "http://forum.example/forum/showthread.php?t=1";
    QTest::newRow("sms2wmr") << "Label_sms2wmr" << "http://sms2wmr.example/index/0-10";
}

void TestAbout::linksOpenTheirAddresses()
{
    QFETCH(QString, caption);
    QFETCH(QString, address);
    Click(qPrintable(caption));
    QCOMPARE(opener_.Opened, QStringList{address});
    QCOMPARE(clipboard_.Texts.size(), 0);
    // Lets a report that arrives through the event loop land before the check that none was shown.
    QCoreApplication::processEvents();
    QVERIFY(presenter_.Shown.isEmpty());
}

void TestAbout::desktopOpenerHandsOnOrSaysWhy_data()
{
    // The programs on PATH, each an executable that records what it is
    // handed or a file that cannot be run, and which of them receives the
    // address (none: the error box says so).
    QTest::addColumn<QStringList>("executables");
    // Names in this column get a file without the execute bit; in the row "xdg-open that cannot
    // run", xdg-open exists but cannot run, so x-www-browser must receive the address.
    QTest::addColumn<QStringList>("notExecutable");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("xdg-open") << QStringList{"xdg-open", "x-www-browser"} << QStringList{} << "xdg-open";
    QTest::newRow("x-www-browser without xdg-open") << QStringList{"x-www-browser"} << QStringList{}
                                                    << "x-www-browser";
    QTest::newRow("xdg-open that cannot run") << QStringList{"x-www-browser"} << QStringList{"xdg-open"}
                                              << "x-www-browser";
    QTest::newRow("neither") << QStringList{} << QStringList{} << "";
    QTest::newRow("neither can run") << QStringList{} << QStringList{"xdg-open", "x-www-browser"} << "";
}

// The desktop's opener hands the address on to whatever opens addresses
// here; where nothing can take it, the error box names the address.
void TestAbout::desktopOpenerHandsOnOrSaysWhy()
{
    QFETCH(QStringList, executables);
    QFETCH(QStringList, notExecutable);
    QFETCH(QString, receiver);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    for (const QString& name : executables + notExecutable) {
        QFile program(bin.filePath(name));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Each script writes its arguments, one per line, to a file named after itself with ".got"
        // added, which shows which program ran and what it was handed.
        program.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(bin.filePath(name + ".got")).toUtf8());
        program.close();
        const auto mode = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(program.setPermissions(executables.contains(name) ? mode | QFile::ExeOwner : mode));
    }
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the temporary directory, so only the scripts written above can be found; the
    // scope guard restores it on every exit, including a failed QVERIFY returning early.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    // The real desktop opener replaces opener_ for this test only; init() hands opener_ back for
    // the next one.
    form_->SetServices(clipboard_, DesktopOpener());

    Click("Label56");
    const QString address = QStringLiteral("http://forum.example/forum/member.php?u=1");
    if (receiver.isEmpty()) {
        // QTRY_COMPARE keeps processing events until the values match or time runs out, since the
        // report may arrive after the click returns.
        QTRY_COMPARE(presenter_.Shown,
                     QStringList{QStringLiteral("Cannot open \"%1\" in a web browser.").arg(address)});
    } else {
        const auto received = [got = bin.filePath(receiver + ".got")] {
            QFile file(got);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // The script runs as a separate process, so its file is polled; printf ends the single
        // argument with a newline.
        QTRY_COMPARE(received(), address + u'\n');
        QCoreApplication::processEvents();
        QVERIFY(presenter_.Shown.isEmpty());
    }
    // Only the receiver may have run: every other script's ".got" file must be absent.
    for (const QString& other : executables + notExecutable)
        QVERIFY(other == receiver || !QFile::exists(bin.filePath(other + ".got")));
}

void TestAbout::pursesCopyAndConfirm_data()
{
    QTest::addColumn<QString>("purse");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("other");
    QTest::newRow("rouble purse") << "Label_wmr" << "R173846209358" << "LbCopied1" << "LbCopied2";
    QTest::newRow("dollar purse") << "Label_wmz" << "Z280734165982" << "LbCopied2" << "LbCopied1";
}

void TestAbout::pursesCopyAndConfirm()
{
    QFETCH(QString, purse);
    QFETCH(QString, number);
    QFETCH(QString, indicator);
    QFETCH(QString, other);
    // Kept as bytes so that constData() stays valid across the Item and CaptionText calls below.
    const QByteArray name = indicator.toLatin1();
    const QRect before = SurfaceOf(name)->Item(name.constData())->Rect;
    QCOMPARE(form_->CaptionText(name.constData()), QStringLiteral("-"));

    Click(qPrintable(purse));

    QCOMPARE(clipboard_.Text(), number);
    // The clipboard holds exactly what the purse caption shows.
    QCOMPARE(clipboard_.Text(), form_->CaptionText(purse.toStdString()));
    QCOMPARE(form_->CaptionText(name.constData()), kCopied);
    QCOMPARE(form_->CaptionText(other.toStdString()), QStringLiteral("-"));
    // The indicator grows to fit its new text, its left and top kept.
    const QRect after = SurfaceOf(name)->Item(name.constData())->Rect;
    QCOMPARE(after.topLeft(), before.topLeft());
    // The indicator's left edge stays at 95 while it widens to the right.
    QCOMPARE(after.left(), 95);
    QVERIFY(after.width() > before.width());
    QVERIFY(opener_.Opened.isEmpty());
}

void TestAbout::indicatorsChangeOnceAndIndependently()
{
    Click("Label_wmr");
    Click("Label_wmz");
    QCOMPARE(clipboard_.Text(), QStringLiteral("Z280734165982"));
    QCOMPARE(form_->CaptionText("LbCopied1"), kCopied);
    QCOMPARE(form_->CaptionText("LbCopied2"), kCopied);
    // Copying again repeats the copy and changes nothing visible.
    const QRect rect = SurfaceOf("LbCopied1")->Item("LbCopied1")->Rect;
    Click("Label_wmr");
    // Every SetText is recorded, even when it repeats a text: one each for the two purses, then
    // the repeat, giving three.
    QCOMPARE(clipboard_.Texts.size(), 3);
    QCOMPARE(clipboard_.Text(), QStringLiteral("R173846209358"));
    QCOMPARE(SurfaceOf("LbCopied1")->Item("LbCopied1")->Rect, rect);
    QCOMPARE(form_->CaptionText("LbCopied2"), kCopied);
}

void TestAbout::refusedClipboardShowsTheErrorAndChangesNothing()
{
    // With Refuse set the fake throws TPlatformError instead of recording.
    clipboard_.Refuse = true;
    Click("Label_wmr");
    QTRY_COMPARE(presenter_.Shown, QStringList{QStringLiteral("Cannot open clipboard.")});
    // Texts is empty, so Text() falls back to HeldBefore.
    QCOMPARE(clipboard_.Text(), QStringLiteral("held before"));
    QCOMPARE(form_->CaptionText("LbCopied1"), QStringLiteral("-"));
    // The program goes on: the next copy works.
    clipboard_.Refuse = false;
    Click("Label_wmr");
    QCOMPARE(clipboard_.Text(), QStringLiteral("R173846209358"));
    QCOMPARE(form_->CaptionText("LbCopied1"), kCopied);
    // The later, successful copy added no second report.
    QCOMPARE(presenter_.Shown.size(), 1);
}

void TestAbout::clicksThatRunNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("button");
    // Each row clicks a caption whose click must neither copy, open, nor change the first
    // indicator: captions without a handler, an indicator, and handler captions hit with a button
    // other than the left one.
    QTest::newRow("caption without handler") << "Label55" << int(Qt::LeftButton);
    QTest::newRow("indicator") << "LbCopied1" << int(Qt::LeftButton);
    QTest::newRow("explanation") << "Label54" << int(Qt::LeftButton);
    QTest::newRow("right button on a purse") << "Label_wmr" << int(Qt::RightButton);
    QTest::newRow("middle button on a link") << "Label59" << int(Qt::MiddleButton);
}

void TestAbout::clicksThatRunNothing()
{
    QFETCH(QString, caption);
    QFETCH(int, button);
    Click(qPrintable(caption), Qt::MouseButton(button));
    QCOMPARE(clipboard_.Texts.size(), 0);
    QVERIFY(opener_.Opened.isEmpty());
    // Matters for the right-button row on Label_wmr, whose left click would set this indicator.
    QCOMPARE(form_->CaptionText("LbCopied1"), QStringLiteral("-"));
}

void TestAbout::doubleClickRunsOnce()
{
    TSurface* surface = SurfaceOf("Label59");
    const QPoint at = CentreOf("Label59");
    // A double-click arrives as a click, then a press, the double-click and
    // a release.
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    // The first click opens once; the press, double-click and release that follow must not open a
    // second time.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
    QCOMPARE(opener_.Opened.size(), 1);
    // Pressed on the caption and released elsewhere: nothing.
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    // Released at a point other than where it was pressed, so no click is completed.
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(opener_.Opened.size(), 1);
}

void TestAbout::realClipboardHoldsOnlyThePurseText()
{
    // Uses the application's real clipboard rather than the fake.
    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto* before = new QMimeData;
    before->setImageData(picture);
    before->setHtml(QStringLiteral("<b>rich</b>"));
    // Starts from an image and HTML on the clipboard so their removal can be checked.
    clipboard->setMimeData(before);
    QVERIFY(clipboard->mimeData()->hasImage());

    // Called directly, not through a window.
    DesktopClipboard().SetText(QStringLiteral("R173846209358"));

    const QMimeData* now = clipboard->mimeData();
    QCOMPARE(now->text(), QStringLiteral("R173846209358"));
    QVERIFY(!now->hasImage());
    QVERIFY(!now->hasHtml());
    // Plain text is the only format left.
    QCOMPARE(now->formats(), QStringList{QStringLiteral("text/plain")});
}

void TestAbout::worksWhateverPageWasShownBefore()
{
    // Position 8 is shown first, then the About page at 10, to check that a page shown earlier
    // does not stop the purse handlers.
    form_->PageControl1->SetActivePage(8);
    form_->PageControl1->SetActivePage(10);
    Click("Label_wmz");
    QCOMPARE(clipboard_.Text(), QStringLiteral("Z280734165982"));
}

// The notice line's wording is ours: one line bearing the year, about as
// wide as the place it was laid out for (90 pixels), clear of the credits.
void TestAbout::noticeLineFitsItsPlace()
{
    const QString text = form_->CaptionText("Label53");
    QVERIFY(text.contains(QStringLiteral("2008")));
    QVERIFY(!text.contains(u'\n'));
    const QRect box = SurfaceOf("Label53")->Item("Label53")->Rect;
    QCOMPARE(box.topLeft(), QPoint(48, 40));
    // The failure message carries the actual width; accepted widths run from 61 to 95 pixels.
    QVERIFY2(box.width() > 60 && box.width() <= 95, qPrintable(QString::number(box.width())));
    // Clear of the emblem to its right.
    QVERIFY(box.right() < SurfaceOf("Image8")->Item("Image8")->Rect.left());
}

// Builds the application and runs every slot: initTestCase once, and init and cleanup around each
// test and each data row.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
