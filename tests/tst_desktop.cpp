// What the program decides about its desktop before and right after the
// application object exists: the command line, the display to open (as the
// display probes find them) and the line printed when none opens, the
// screen depths it draws on, the session bus, where minimised windows come
// back; and windows painted through a 32-bit image look exactly as windows
// painted directly.
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/startup.h"
#include "fakes.h"
#include "platform/deeppaint.h"
#include "platform/display.h"
#include "platform/sessionbus.h"
#include "platform/windowwatch.h"
#include "toolkit/widgets/listbox.h"

using namespace zelvanor;
using namespace zelvanor::testing;

using TArguments = std::vector<std::string>;
// Declared as metatypes so QTest data columns can carry these types.
Q_DECLARE_METATYPE(TArguments)
Q_DECLARE_METATYPE(TCommandAction)
Q_DECLARE_METATYPE(TShowCommand)

namespace {

// Builds argv as main receives it: program name first and a null last, with argc not counting the
// null. The c_str pointers stay valid because arguments outlives the call.
TCommandLine Parse(const TArguments& arguments)
{
    std::vector<const char*> argv{"zelvanor"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return ParseCommandLine(int(argv.size()) - 1, argv.data());
}

// Grabbing from the screen compares what was actually shown, not what a widget would render.
// Converting to RGB32 makes QImage equality a pixel comparison whatever format the grab came in.
QImage WindowImage(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The main window on the About page, then on the first page with its
// entry selected, and the viewer, as the screen shows them; and whether
// both windows painted through an effect.
std::vector<QImage> ShootWindows(bool& throughEffects)
{
    // The fakes are declared before the windows, so they are destroyed after them and outlive any
    // use the windows make of them.
    TFakeClipboard clipboard;
    TFakeOpener opener;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> viewer;
    // An empty result means the windows did not open. The callers' size checks turn that into a
    // failure.
    if (!OpenWindows(form, viewer, clipboard, opener))
        return {};
    std::vector<QImage> shots{WindowImage(*form)};
    // A repaint of part of the window only.
    form->ListBox1->setCurrentRow(0);
    // Lets the selection repaint happen before the grab; without it the second shot could show the
    // unselected list.
    QCoreApplication::processEvents();
    shots.push_back(WindowImage(*form));
    // The viewer is grabbed only once it is exposed after Button1Click. An unexposed viewer ends
    // the run with an empty result.
    form->Button1Click();
    if (!QTest::qWaitForWindowExposed(viewer.get()))
        return {};
    shots.push_back(WindowImage(*viewer));
    // Counts as painted through effects only if both windows carry one. The caller expects none on
    // the direct run and both on the second.
    throughEffects = form->graphicsEffect() && viewer->graphicsEffect();
    return shots;
}

// What the fake display probes answer, set by each case.
struct TProbeAnswers {
    // 0 is the answer for an X display that does not open, as realDisplayProbes shows the real
    // probe giving for a missing display.
    int XDepth = 0;
    bool WaylandReachable = false;
    // Only affects platform names starting with "wayland"; the fake reports every other name as
    // installed.
    bool WaylandInstalled = true;
    // Records each probe call in order, so a row can check which displays were looked at and that
    // none were when a refusal came first.
    std::vector<std::string> Asked;  // the displays and sockets looked at
};
// The probe lambdas capture nothing and reach the answers through this global. displayCheck resets
// it at the start of each row, so answers and call records do not leak between rows.
TProbeAnswers g_answers;

TDisplayProbes FakeProbes()
{
    TDisplayProbes probes;
    // Each record names the probe and its argument, e.g. "X :5" or "Wayland /run/u/wayland-2", the
    // same strings the asked column lists.
    probes.XScreenDepth = [](const std::string& display) {
        g_answers.Asked.push_back("X " + display);
        return g_answers.XDepth;
    };
    probes.WaylandReachable = [](const std::string& socket) {
        g_answers.Asked.push_back("Wayland " + socket);
        return g_answers.WaylandReachable;
    };
    probes.PlatformInstalled = [](std::string_view name) {
        // "xcb", "vnc" and "offscreen" never fail here. "wayland" and "wayland-egl" follow
        // WaylandInstalled.
        return !name.starts_with("wayland") || g_answers.WaylandInstalled;
    };
    return probes;
}

}  // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void ignoredArgumentLine_data();
    void ignoredArgumentLine();
    void usageAndVersion();
    void platformChoice_data();
    void platformChoice();
    void displayFailureLine_data();
    void displayFailureLine();
    void displayCheck_data();
    void displayCheck();
    void waylandSocketPath_data();
    void waylandSocketPath();
    void realDisplayProbes();
    void minimisedWindowsComeBack_data();
    void minimisedWindowsComeBack();
    void screenDepth_data();
    void screenDepth();
    void sessionBusEnvironmentIsLeftAsItWas();
    void windowsThroughDeepImagesLookTheSame();
};

// Columns: the arguments after the program name, the expected action, the show command, and the
// arguments reported as ignored, in their original order.
void TestDesktop::commandLine_data()
{
    QTest::addColumn<TArguments>("arguments");
    QTest::addColumn<TCommandAction>("action");
    QTest::addColumn<TShowCommand>("show");
    QTest::addColumn<TArguments>("ignored");
    const auto run = TCommandAction::Run, help = TCommandAction::Help, version = TCommandAction::Version;
    const auto normal = TShowCommand::Normal, maximized = TShowCommand::Maximized,
               minimized = TShowCommand::MinimizedNoActivate;
    QTest::newRow("none") << TArguments{} << run << normal << TArguments{};
    QTest::newRow("--help") << TArguments{"--help"} << help << normal << TArguments{};
    QTest::newRow("-h") << TArguments{"-h"} << help << normal << TArguments{};
    QTest::newRow("--version") << TArguments{"--version"} << version << normal << TArguments{};
    QTest::newRow("-v") << TArguments{"-v"} << version << normal << TArguments{};
    // Between help and version, the earlier one wins.
    QTest::newRow("the first of help and version decides") << TArguments{"-v", "--help"} << version << normal
                                                           << TArguments{};
    // When the action is help or version, unknown arguments are not reported, so Ignored stays
    // empty even though "--bogus" comes first.
    QTest::newRow("nothing is reported when not starting") << TArguments{"--bogus", "-h"} << help << normal
                                                           << TArguments{};
    QTest::newRow("Qt's options and others are ignored, in order")
        << TArguments{"-reverse", "-style", "fusion", "/etc/passwd", "--bogus"} << run << normal
        << TArguments{"-reverse", "-style", "fusion", "/etc/passwd", "--bogus"};
    // Matching is exact and case-sensitive. Upper case, single-dash long forms, "=value", combined
    // short flags and the empty string are all ignored as given, the empty one included.
    QTest::newRow("near misses") << TArguments{"--HELP", "-version", "--help=1", "-hv", ""} << run << normal
                                 << TArguments{"--HELP", "-version", "--help=1", "-hv", ""};
    QTest::newRow("--maximized") << TArguments{"--maximized"} << run << maximized << TArguments{};
    QTest::newRow("--minimized") << TArguments{"--minimized"} << run << minimized << TArguments{};
    QTest::newRow("-iconic, the X toolkit's") << TArguments{"-iconic"} << run << minimized << TArguments{};
    // The last show command wins, and show commands are never listed as ignored.
    QTest::newRow("the last show command decides, others still named")
        << TArguments{"--minimized", "--bogus", "--maximized"} << run << maximized << TArguments{"--bogus"};
    QTest::newRow("the last show command decides, -iconic too") << TArguments{"--maximized", "-iconic"} << run
                                                                << minimized << TArguments{};
    // Help still records the show command seen before it.
    QTest::newRow("help after a show command: help") << TArguments{"--maximized", "--help"} << help << maximized
                                                   << TArguments{};
    // Spelling variants and wrong dash counts of the show commands are not accepted, and each is
    // listed as ignored.
    QTest::newRow("show command near misses")
        << TArguments{"--maximised", "-maximized", "--iconic", "-minimized", "--MINIMIZED", "--maximized=1"} << run
        << normal << TArguments{"--maximised", "-maximized", "--iconic", "-minimized", "--MINIMIZED", "--maximized=1"};
}

void TestDesktop::commandLine()
{
    QFETCH(TArguments, arguments);
    QFETCH(TCommandAction, action);
    QFETCH(TShowCommand, show);
    QFETCH(TArguments, ignored);
    const TCommandLine line = Parse(arguments);
    QCOMPARE(line.Action, action);
    QCOMPARE(line.ShowCommand, show);
    QCOMPARE(line.Ignored, ignored);
}

// The expected line is the program prefix, the argument in single quotes and a newline. Control
// bytes such as newline, tab and DEL become \xNN escapes so the message stays on one line. UTF-8
// bytes pass through unchanged.
void TestDesktop::ignoredArgumentLine_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QByteArray("--bogus") << QByteArray("zelvanor: ignoring argument '--bogus'\n");
    QTest::newRow("empty") << QByteArray("") << QByteArray("zelvanor: ignoring argument ''\n");
    QTest::newRow("line end stays on the line")
        << QByteArray("a\nb\tc\x7f") << QByteArray("zelvanor: ignoring argument 'a\\x0ab\\x09c\\x7f'\n");
    QTest::newRow("UTF-8 as it is") << QByteArray("файл") << QByteArray("zelvanor: ignoring argument 'файл'\n");
}

void TestDesktop::ignoredArgumentLine()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(IgnoredArgumentLine(argument.toStdString())), line);
}

void TestDesktop::usageAndVersion()
{
    // The version must be this exact line with its newline. The usage text need only mention every
    // option and environment variable and end with a newline.
    QCOMPARE(VersionText(), std::string("zelvanor 1.0.0.0\n"));
    const std::string usage = UsageText();
    for (const char* text : {"--help", "--version", "--maximized", "--minimized", "-iconic", "no other arguments",
                             "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        QVERIFY2(usage.find(text) != std::string::npos, text);
    QVERIFY(usage.back() == '\n');
}

// Columns: QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY as set; the platform list expected to be
// handed on; whether the program chose it itself; and whether it refuses to start.
void TestDesktop::platformChoice_data()
{
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("refused");
    QTest::newRow("X11 session") << "" << ":0" << "" << "xcb" << true << false;
    // With both DISPLAY and WAYLAND_DISPLAY set, xcb is chosen.
    QTest::newRow("Wayland session with XWayland: X11") << "" << ":0" << "wayland-0" << "xcb" << true << false;
    QTest::newRow("Wayland session without XWayland") << "" << "" << "wayland-0" << "wayland" << true << false;
    // A QT_QPA_PLATFORM value is passed on as it is and marked as not the program's own, whether
    // or not any display is set.
    QTest::newRow("the user's platform wins") << "wayland" << ":0" << "wayland-0" << "wayland" << false << false;
    QTest::newRow("the user's platform, no display") << "offscreen" << "" << "" << "offscreen" << false << false;
    // Only with nothing set does the choice refuse, leaving an empty platform list.
    QTest::newRow("no session") << "" << "" << "" << "" << false << true;
}

void TestDesktop::platformChoice()
{
    QFETCH(QString, qtPlatform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, platforms);
    QFETCH(bool, ours);
    QFETCH(bool, refused);
    // The three fields are given in TDisplayEnvironment's order: platform, X display, Wayland
    // display.
    const TPlatformChoice choice =
        ChoosePlatform({qtPlatform.toStdString(), display.toStdString(), waylandDisplay.toStdString()});
    QCOMPARE(QString::fromStdString(choice.Platforms), platforms);
    QCOMPARE(choice.Ours, ours);
    if (refused) {
        QCOMPARE(choice.Refusal, std::string("zelvanor: neither DISPLAY nor WAYLAND_DISPLAY is set; the program "
                                             "needs a graphical desktop session"));
    } else {
        QVERIFY(choice.Refusal.empty());
    }
}

// Rows show how the message names what was tried. DISPLAY's value appears in quotes, or a note
// when it is unset. "wayland-0" is used when WAYLAND_DISPLAY is empty. An install hint is added
// when the Wayland plugin is missing. When the list holds both, the two names are joined with
// "or".
void TestDesktop::displayFailureLine_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<bool>("waylandInstalled");
    QTest::addColumn<QString>("line");
    QTest::newRow("X display") << ":77" << "" << "xcb" << true << "zelvanor: cannot open the X display ':77'";
    // Plugin arguments after ':' do not change which display the message names.
    QTest::newRow("X, plugin arguments") << "garbage" << "" << "xcb:foo=1" << true
                                         << "zelvanor: cannot open the X display 'garbage'";
    QTest::newRow("X, DISPLAY not set") << "" << "" << "xcb" << true
                                        << "zelvanor: cannot open an X display (DISPLAY is not set)";
    QTest::newRow("Wayland, default display") << "" << "" << "wayland" << true
                                              << "zelvanor: cannot open the Wayland display 'wayland-0'";
    QTest::newRow("Wayland display named") << "" << "wayland-1" << "wayland-egl" << true
                                           << "zelvanor: cannot open the Wayland display 'wayland-1'";
    QTest::newRow("Wayland support missing")
        << "" << "wayland-1" << "wayland" << false
        << "zelvanor: cannot open the Wayland display 'wayland-1' (Qt's Wayland platform is not installed: "
           "Debian package qt6-wayland)";
    // Names follow the list's order, Wayland before X here; the trailing empty entry adds nothing
    // to the message.
    QTest::newRow("every one tried") << ":77" << "" << "wayland;xcb;" << true
                                     << "zelvanor: cannot open the Wayland display 'wayland-0' or the X display ':77'";
    // A platform other than X or Wayland is named as a Qt platform, with no display.
    QTest::newRow("another platform") << "" << "" << "eglfs" << true << "zelvanor: cannot open the Qt platform 'eglfs'";
}

void TestDesktop::displayFailureLine()
{
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, platforms);
    QFETCH(bool, waylandInstalled);
    QFETCH(QString, line);
    const TDisplayEnvironment environment{platforms.toStdString(), display.toStdString(), waylandDisplay.toStdString()};
    // The same list is given both as the QT_QPA_PLATFORM value and as the platforms that were
    // tried.
    QCOMPARE(QString::fromStdString(DisplayFailureLine(environment, platforms.toStdString(), waylandInstalled)), line);
}

// Each row gives the list from ChoosePlatform and whether it was the program's own. It then gives
// the probe answers, and what CheckDisplays should hand to Qt: the list, whether it is the
// program's choice, the refusal, and the probe calls in order.
void TestDesktop::displayCheck_data()
{
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("waylandSocket");  // WAYLAND_SOCKET set
    QTest::addColumn<int>("xDepth");          // what the probes find
    QTest::addColumn<bool>("waylandReachable");
    QTest::addColumn<bool>("waylandInstalled");
    QTest::addColumn<QString>("handed");  // to Qt
    QTest::addColumn<bool>("handedOurs");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("asked");
    // The environment below fixes DISPLAY ":5", WAYLAND_DISPLAY "wayland-2" and the runtime folder
    // "/run/u", so every X probe sees ":5" and every Wayland probe sees that joined path.
    const QString x = "X :5", wayland = "Wayland /run/u/wayland-2";
    const QString waylandGone = "zelvanor: cannot open the Wayland display 'wayland-2'";
    const QString depth8 = "zelvanor: the screen has a colour depth of 8 bits per pixel; the program needs 15 or more";
    // A depth above zero means the X display opened. Depth 0 gives the cannot-open refusal. Depth
    // 8 gives the depth refusal while xcb is still handed on.
    QTest::newRow("X opens") << "xcb" << true << false << 24 << false << true << "xcb" << true << "" << QStringList{x};
    QTest::newRow("X does not open") << "xcb" << true << false << 0 << false << true << "" << true
                                     << "zelvanor: cannot open the X display ':5'" << QStringList{x};
    QTest::newRow("X of 8 bits") << "xcb" << true << false << 8 << false << true << "xcb" << true << depth8
                                 << QStringList{x};
    // A list the user set, plugin arguments included, is probed but handed on unchanged and not as
    // the program's own.
    QTest::newRow("X with arguments, as given") << "xcb:foo=1" << false << false << 16 << false << true << "xcb:foo=1"
                                                << false << "" << QStringList{x};
    QTest::newRow("Wayland opens") << "wayland" << false << false << 0 << true << true << "wayland" << false << ""
                                   << QStringList{wayland};
    QTest::newRow("Wayland does not open") << "wayland" << false << false << 0 << false << true << "" << true
                                           << waylandGone << QStringList{wayland};
    // When the Wayland plugin is missing, no socket is probed and the refusal carries the install
    // hint.
    QTest::newRow("Wayland's plugin missing") << "wayland-egl" << false << false << 0 << true << false << "" << true
                                              << waylandGone + " (Qt's Wayland platform is not installed: Debian "
                                                               "package qt6-wayland)"
                                              << QStringList{};
    // With WAYLAND_SOCKET set, nothing is probed and wayland is handed on.
    QTest::newRow("a Wayland connection handed down") << "wayland" << false << true << 0 << false << true
                                                      << "wayland" << false << "" << QStringList{};
    // A dead Wayland display is dropped and X, which opens, is handed on alone. The narrowed list
    // then counts as the program's own choice, though the user gave "wayland;xcb".
    QTest::newRow("Wayland gone: X alone, named by the program")
        << "wayland;xcb" << false << false << 24 << false << true << "xcb" << true << "" << QStringList{wayland, x};
    // The empty entry in "wayland;;xcb" is passed over, and both failures join into one refusal.
    QTest::newRow("neither") << "wayland;;xcb" << false << false << 0 << false << true << "" << true
                             << waylandGone + " or the X display ':5'" << QStringList{wayland, x};
    // Order decides the 8-bit case. With X first, its depth refuses even though Wayland answers.
    // With Wayland first, the list is handed on unchanged with no refusal. In both rows both
    // displays are probed.
    QTest::newRow("X of 8 bits first") << "xcb;wayland" << false << false << 8 << true << true << "xcb;wayland"
                                       << false << depth8 << QStringList{x, wayland};
    QTest::newRow("X of 8 bits after Wayland") << "wayland;xcb" << false << false << 8 << true << true
                                               << "wayland;xcb" << false << "" << QStringList{wayland, x};
    // Platforms other than X and Wayland get no probe and pass through untouched.
    QTest::newRow("other platforms are Qt's to open") << "offscreen" << false << false << 0 << false << true
                                                      << "offscreen" << false << "" << QStringList{};
    // When X does not open, the platform left over is handed on alone, as the program's choice.
    QTest::newRow("X gone, another platform left") << "xcb;vnc" << false << false << 0 << false << true << "vnc"
                                                   << true << "" << QStringList{x};
}

void TestDesktop::displayCheck()
{
    QFETCH(QString, platforms);
    QFETCH(bool, ours);
    QFETCH(bool, waylandSocket);
    QFETCH(int, xDepth);
    QFETCH(bool, waylandReachable);
    QFETCH(bool, waylandInstalled);
    QFETCH(QString, handed);
    QFETCH(bool, handedOurs);
    QFETCH(QString, refusal);
    QFETCH(QStringList, asked);
    g_answers = {xDepth, waylandReachable, waylandInstalled, {}};
    // With Ours set, QT_QPA_PLATFORM is empty, as it is when the program picked the list;
    // otherwise it holds the user's list.
    const TDisplayEnvironment environment{ours ? "" : platforms.toStdString(), ":5", "wayland-2", "/run/u",
                                          waylandSocket};
    const TPlatformChoice checked =
        CheckDisplays(environment, {platforms.toStdString(), ours, {}}, FakeProbes());
    QCOMPARE(QString::fromStdString(checked.Platforms), handed);
    QCOMPARE(checked.Ours, handedOurs);
    QCOMPARE(QString::fromStdString(checked.Refusal), refusal);
    QStringList seen;
    for (const std::string& probe : g_answers.Asked)
        seen << QString::fromStdString(probe);
    QCOMPARE(seen, asked);

    // A refusal made before the displays are looked at stands.
    g_answers.Asked.clear();
    // ChoosePlatform({}) is the no-session choice, which refuses. CheckDisplays must keep that
    // refusal and call no probe.
    const TPlatformChoice none = CheckDisplays(environment, ChoosePlatform({}), FakeProbes());
    QCOMPARE(none.Refusal, ChoosePlatform({}).Refusal);
    QVERIFY(g_answers.Asked.empty());
}

// The path is the runtime folder joined with WAYLAND_DISPLAY, or with "wayland-0" when that is
// empty. An absolute name is used as it is. A relative name without a runtime folder gives an
// empty path.
void TestDesktop::waylandSocketPath_data()
{
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("path");
    QTest::newRow("the default display") << "" << "/run/user/1000" << "/run/user/1000/wayland-0";
    QTest::newRow("a display named") << "wayland-1" << "/run/user/1000" << "/run/user/1000/wayland-1";
    QTest::newRow("a path, without a runtime folder") << "/tmp/w/socket" << "" << "/tmp/w/socket";
    QTest::newRow("a name without a runtime folder") << "wayland-1" << "" << "";
}

void TestDesktop::waylandSocketPath()
{
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, runtimeDir);
    QFETCH(QString, path);
    TDisplayEnvironment environment;
    environment.WaylandDisplay = waylandDisplay.toStdString();
    environment.RuntimeDir = runtimeDir.toStdString();
    QCOMPARE(QString::fromStdString(WaylandSocketPath(environment)), path);
}

// The real probes: Qt's platform plugins by their metadata, a compositor's
// socket by connecting to it; an X display that is not there has no depth.
void TestDesktop::realDisplayProbes()
{
    const TDisplayProbes probes = TDisplayProbes::Real();
    // The platform the tests run on, the program's own, and Wayland's, which
    // scripts/setup.sh installs (Debian package qt6-wayland).
    for (const char* name : {"offscreen", "xcb", "wayland", "wayland-egl", "XCB"})
        QVERIFY2(probes.PlatformInstalled(name), name);
    // Names must match whole: "xc" and "wayland-" fail. Case does not matter, as "XCB" passing
    // above shows.
    for (const char* name : {"nosuch", "", "wayland-", "xc"})
        QVERIFY2(!probes.PlatformInstalled(name), name);

    // Nothing listens at a path in a fresh temporary folder. The empty path, and a 200-character
    // path longer than sun_path can hold, must also count as unreachable.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("wayland-9")).toStdString();
    QVERIFY(!probes.WaylandReachable(path));
    QVERIFY(!probes.WaylandReachable(""));
    QVERIFY(!probes.WaylandReachable(std::string(200, 'x')));
    // A listening Unix socket bound at the path makes it reachable. After close the socket file
    // stays but connecting fails, so the probe must turn false again.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listening >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size-1 bytes into the zero-initialised address keeps sun_path
    // null-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    QCOMPARE(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listening, 1), 0);
    QVERIFY(probes.WaylandReachable(path));
    ::close(listening);
    QVERIFY(!probes.WaylandReachable(path));

    // An empty or nonexistent display name gives depth 0, the "does not open" answer.
    QCOMPARE(probes.XScreenDepth(""), 0);
    QCOMPARE(probes.XScreenDepth("no display"), 0);
}

// In these rows, only a Wayland platform with no desktop named reports that minimised windows do
// not come back.
void TestDesktop::minimisedWindowsComeBack_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("comeBack");
    QTest::newRow("X11") << "xcb" << "" << true;
    QTest::newRow("Wayland, a desktop environment") << "wayland" << "GNOME" << true;
    QTest::newRow("Wayland, none named (Weston)") << "wayland" << "" << false;
    QTest::newRow("Wayland with EGL, none named") << "wayland-egl" << "" << false;
    QTest::newRow("offscreen") << "offscreen" << "" << true;
}

void TestDesktop::minimisedWindowsComeBack()
{
    QFETCH(QString, platform);
    QFETCH(QString, desktop);
    QFETCH(bool, comeBack);
    QCOMPARE(MinimisedWindowsComeBack(platform, desktop), comeBack);
}

// Depths below 15 refuse, with the depth in the message. 0, an unknown depth, is accepted. Only 16
// is painted through a 32-bit image.
void TestDesktop::screenDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("throughDeepImage");
    const auto refused = [](int depth) {
        return QStringLiteral("zelvanor: the screen has a colour depth of %1 bits per pixel; the program needs 15 "
                              "or more").arg(depth);
    };
    QTest::newRow("1") << 1 << refused(1) << false;
    QTest::newRow("4") << 4 << refused(4) << false;
    QTest::newRow("8") << 8 << refused(8) << false;
    QTest::newRow("12") << 12 << refused(12) << false;
    QTest::newRow("15") << 15 << "" << false;
    QTest::newRow("16") << 16 << "" << true;
    QTest::newRow("24") << 24 << "" << false;
    QTest::newRow("30") << 30 << "" << false;
    QTest::newRow("32") << 32 << "" << false;
    QTest::newRow("unknown") << 0 << "" << false;
}

void TestDesktop::screenDepth()
{
    QFETCH(int, depth);
    QFETCH(QString, refusal);
    QFETCH(bool, throughDeepImage);
    QCOMPARE(QString::fromStdString(ScreenDepthRefusal(depth)), refusal);
    QCOMPARE(PaintsThroughDeepImage(depth), throughDeepImage);
}

void TestDesktop::sessionBusEnvironmentIsLeftAsItWas()
{
    // Any one of the three flags on its own makes the bus count as reachable; with none set it
    // does not.
    QVERIFY(SessionBusReachable({true, false, false}));
    QVERIFY(SessionBusReachable({false, true, false}));
    QVERIFY(SessionBusReachable({false, false, true}));
    QVERIFY(!SessionBusReachable({}));
    // No bus here (an empty runtime folder, no address, no display): the
    // look-ups are made with the bus disabled, and the address is unset
    // again after.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    qputenv("XDG_RUNTIME_DIR", empty.path().toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no bus and no address, HideUnreachableSessionBus sets "disabled:" itself and returns
    // true. RestoreSessionBusAddress(true) then removes that address.
    QVERIFY(HideUnreachableSessionBus(""));
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    RestoreSessionBusAddress(true);
    QVERIFY(!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    // An address the user set stays as it is, even an unusable one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    // With an address already set, it returns false and leaves the address alone.
    // RestoreSessionBusAddress(false) must not touch it either.
    QVERIFY(!HideUnreachableSessionBus(""));
    RestoreSessionBusAddress(false);
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/nonexistent"));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

void TestDesktop::windowsThroughDeepImagesLookTheSame()
{
    // The first run paints directly and must have no effects. After PaintWindowsThroughDeepImages,
    // both windows must carry effects, and each of the three shots must equal its direct
    // counterpart pixel for pixel.
    SetUpProgram(*qApp);
    bool effects = true;
    const std::vector<QImage> direct = ShootWindows(effects);
    QCOMPARE(direct.size(), size_t(3));
    QVERIFY(!effects);
    PaintWindowsThroughDeepImages(*qApp);
    const std::vector<QImage> through = ShootWindows(effects);
    QCOMPARE(through.size(), size_t(3));
    QVERIFY(effects);
    for (size_t i = 0; i < direct.size(); ++i) {
        // Two null images would compare equal, so each direct shot is first checked to hold
        // pixels.
        QVERIFY(!direct[i].isNull());
        QCOMPARE(through[i], direct[i]);
    }
}

// QTEST_MAIN creates the QApplication that SetUpProgram and the window grabs use through qApp.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
