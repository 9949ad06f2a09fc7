/*
 * Reads the session's display variables, picks the Qt platforms to try, and probes each chosen X
 * display and Wayland socket before any application object exists, so that a start that cannot
 * work ends with one line. ChoosePlatform's choice goes through CheckDisplays, which keeps only
 * the entries the probes of TDisplayProbes::Real (an xcb connection, a Unix socket connect, a scan
 * of plugin metadata) let through, and sets DisplayFailureLine or ScreenDepthRefusal as its
 * Refusal. OpenApplication then makes the QApplication from the checked choice, with an argv built
 * and kept alive by TQtArguments. For the time of that construction it installs
 * LeaveOutRoutineNotice, which shares the saved handler g_previousHandler with it.
 */
#include "platform/display.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(ZELVANOR_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include "platform/qtinternals.h"

namespace zelvanor {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "wayland-egl:args" -> "wayland-egl"
std::string_view PlatformName(std::string_view platform)
{
    // With no ':' find gives npos and the whole entry is the name; ":arg=1" gives an empty name.
    return platform.substr(0, platform.find(':'));
}

bool IsWayland(std::string_view name)
{
    // Any name starting with these seven letters counts, e.g. "wayland-egl"; a shorter name just
    // compares unequal.
    return name.substr(0, 7) == "wayland";
}

// The entries of a platform list ("wayland;xcb:arg=1"), empty ones left out.
std::vector<std::string_view> PlatformEntries(std::string_view platforms)
{
    std::vector<std::string_view> entries;
    while (!platforms.empty()) {
        const size_t end = platforms.find(';');
        // An entry is kept only if the part before ':' is not empty, so "wayland;;xcb" gives two
        // entries and ":x" none.
        if (const std::string_view entry = platforms.substr(0, end); !PlatformName(entry).empty())
            entries.push_back(entry);
        // The explicit npos check is needed: npos + 1 wraps to 0, and substr(0) would keep the
        // whole list and loop forever.
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return entries;
}

// Whether Qt ends the program on a warning: QT_FATAL_WARNINGS set to
// anything but 0 (a number n makes the n-th warning fatal).
bool WarningsEndTheProgram()
{
    const char* value = std::getenv("QT_FATAL_WARNINGS");
    if (!value || !*value)
        return false;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-0 octal; text that is not wholly a number, such
    // as "yes", counts as set, while "0" or "00" does not.
    const long number = std::strtol(value, &end, 0);
    return *end != '\0' || number != 0;
}

// Set by OpenApplication when it installs LeaveOutRoutineNotice and read by it; when null, text
// goes straight to stderr.
QtMessageHandler g_previousHandler = nullptr;

// Passes every message on but the routine notice of the start.
void LeaveOutRoutineNotice(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (IsRoutineStartNotice(text))
        return;
    if (g_previousHandler) {
        g_previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

#if defined(ZELVANOR_HAVE_XCB)
int XScreenDepthOf(const std::string& display)
{
    if (display.empty())
        return 0;
    int number = 0;
    // number receives the screen number named by the display string, e.g. 1 for ":0.1".
    xcb_connection_t* c = xcb_connect(display.c_str(), &number);
    int depth = 0;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps to the screen the display names; when the server has fewer screens, rem reaches 0.
        for (int i = 0; it.rem > 0 && i < number; ++i)
            xcb_screen_next(&it);
        // A display that names no screen of the server cannot be opened
        // either; one whose screen says no depth is taken as it is.
        depth = it.rem > 0 ? qMax<int>(it.data->root_depth, 1) : 0;
    }
    // xcb_connect returns a connection object even on failure, so it is disconnected on every
    // path.
    xcb_disconnect(c);
    return depth;
}
#else
// Without xcb support every X display reads as not opening, so CheckDisplays drops each xcb entry.
int XScreenDepthOf(const std::string&)
{
    return 0;
}
#endif

bool WaylandAccepts(const std::string& path)
{
    sockaddr_un address{};
    // sun_path must hold the path and its terminating NUL, hence the >=.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only whether a listener accepts matters; the connection is closed at once.
    const bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// Qt finds a platform plugin by the keys in its metadata, in the
// "platforms" folder of each of its plugin folders.
bool QtPlatformInstalled(std::string_view name)
{
    QStringList folders;
    // A folder named by QT_QPA_PLATFORM_PLUGIN_PATH is searched before the platforms folder of
    // each library path.
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            const QJsonArray keys = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue& key : keys) {
                // Keys are compared ignoring case; the first match in any folder answers.
                if (key.toString().compare(wanted, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

// The command line Qt is given: the program's name, and the platforms to
// try when the program chose them. QApplication keeps argc and argv for its
// lifetime, so they are a base made before it and destroyed after it.
struct TQtArguments {
    // argv points into name, platformOption and platforms, so these strings must stay where they
    // are for as long as the QApplication lives.
    TQtArguments(std::string programName, const TPlatformChoice& choice)
        : name(std::move(programName)), platforms(choice.Platforms)
    {
        argv[argc++] = name.data();
        // When QT_QPA_PLATFORM decides, no -platform is passed and Qt reads the variable itself.
        if (choice.Ours) {
            argv[argc++] = platformOption.data();
            argv[argc++] = this->platforms.data();
        }
    }

    std::string name, platformOption = "-platform", platforms;
    // At most three arguments are set, so argv[3] stays null after them.
    char* argv[4] = {};
    int argc = 0;
};

// TQtArguments is the first base, so it is built before QApplication reads argc and argv and
// destroyed after it.
class TApplicationWithArguments final : private TQtArguments, public QApplication {
public:
    TApplicationWithArguments(std::string programName, const TPlatformChoice& choice)
        : TQtArguments(std::move(programName), choice), QApplication(argc, argv)
    {
    }
};

}  // namespace

TDisplayEnvironment TDisplayEnvironment::FromProcess()
{
    return {Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
            Environment("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_SOCKET") != nullptr};
}

// E.g. DISPLAY ":0" with WAYLAND_DISPLAY "wayland-0" gives "xcb" as the program's own choice; a
// set QT_QPA_PLATFORM is passed through with Ours false.
TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment)
{
    if (!environment.QtPlatform.empty())
        return {environment.QtPlatform, false, {}};
    if (!environment.Display.empty())
        return {"xcb", true, {}};
    if (!environment.WaylandDisplay.empty())
        return {"wayland", true, {}};
    return {{}, false,
            "zelvanor: neither DISPLAY nor WAYLAND_DISPLAY is set; the program needs a graphical desktop session"};
}

std::string DisplayFailureLine(const TDisplayEnvironment& environment, std::string_view platforms,
                               bool waylandInstalled)
{
    std::string tried;
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view name = PlatformName(rest.substr(0, end));
        // The rest is advanced before the empty-name check, so continue cannot loop on the same
        // entry.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (name.empty())
            continue;
        if (!tried.empty())
            tried += " or ";
        if (name == "xcb") {
            tried += environment.Display.empty() ? std::string("an X display (DISPLAY is not set)")
                                                 : "the X display '" + environment.Display + "'";
        } else if (IsWayland(name)) {
            // E.g. "wayland;xcb" with neither variable set and no plugin gives "…the Wayland
            // display 'wayland-0' (…not installed…) or an X display (DISPLAY is not set)".
            const std::string display = environment.WaylandDisplay.empty() ? "wayland-0" : environment.WaylandDisplay;
            tried += "the Wayland display '" + display + "'";
            if (!waylandInstalled)
                tried += " (Qt's Wayland platform is not installed: Debian package qt6-wayland)";
        } else {
            tried += "the Qt platform '" + std::string(name) + "'";
        }
    }
    if (tried.empty())
        tried = "a display";
    return "zelvanor: cannot open " + tried;
}

std::string ScreenDepthRefusal(int depth)
{
    // Depth 0 or less means unknown and gets no refusal; e.g. 16 gives none, 8 gives "…colour
    // depth of 8 bits per pixel; the program needs 15 or more".
    if (depth <= 0 || depth >= kLeastScreenDepth)
        return {};
    return "zelvanor: the screen has a colour depth of " + std::to_string(depth) +
           " bits per pixel; the program needs " + std::to_string(kLeastScreenDepth) + " or more";
}

std::string WaylandSocketPath(const TDisplayEnvironment& environment)
{
    const std::string name = environment.WaylandDisplay.empty() ? "wayland-0" : environment.WaylandDisplay;
    // The name is never empty here, so front() is defined; an absolute path is used as it is.
    if (name.front() == '/')
        return name;
    // A relative name without XDG_RUNTIME_DIR has nothing to try; WaylandAccepts then answers
    // false.
    if (environment.RuntimeDir.empty())
        return {};
    return environment.RuntimeDir + "/" + name;
}

TDisplayProbes TDisplayProbes::Real()
{
    return {XScreenDepthOf, WaylandAccepts, QtPlatformInstalled};
}

TPlatformChoice CheckDisplays(const TDisplayEnvironment& environment, const TPlatformChoice& choice,
                              const TDisplayProbes& probes)
{
    // A choice already refused passes through unchanged, without any probe.
    if (!choice.Refusal.empty())
        return choice;
    std::string opening;
    bool leftOut = false, waylandInstalled = true;
    int firstDepth = -1;  // of the X screen, when X comes first among those that open
    for (const std::string_view entry : PlatformEntries(choice.Platforms)) {
        const std::string_view name = PlatformName(entry);
        bool opens = true;
        // Stays -1 for entries other than xcb, so the depth check applies only when an X display
        // is the first entry kept.
        int depth = -1;
        if (name == "xcb") {
            depth = probes.XScreenDepth(environment.Display);
            opens = depth > 0;
        } else if (IsWayland(name)) {
            const bool installed = probes.PlatformInstalled(name);
            // False if the plugin is missing for any Wayland entry; it only shapes the failure
            // line.
            waylandInstalled = waylandInstalled && installed;
            // A missing plugin drops the entry before its socket is tried; a set WAYLAND_SOCKET
            // counts as reachable without probing.
            opens = installed &&
                    (environment.WaylandSocket || probes.WaylandReachable(WaylandSocketPath(environment)));
        }
        if (!opens) {
            leftOut = true;
            continue;
        }
        if (opening.empty())
            firstDepth = depth;
        else
            opening += ';';
        opening += entry;
    }
    // Ours turns true when anything was dropped, since the list then differs from QT_QPA_PLATFORM
    // and must be handed to Qt; e.g. a user's "wayland;xcb" with Wayland unreachable becomes
    // "xcb", Ours true.
    TPlatformChoice checked{opening, choice.Ours || leftOut, {}};
    if (opening.empty())
        checked.Refusal = DisplayFailureLine(environment, choice.Platforms, waylandInstalled);
    else if (firstDepth > 0)
        checked.Refusal = ScreenDepthRefusal(firstDepth);
    return checked;
}

bool IsRoutineStartNotice(const QString& text)
{
    // A prefix match, so the folder Qt names after it does not matter.
    return text.startsWith(QLatin1String(qtinternals::kRuntimeFolderNotice));
}

bool PaintsThroughDeepImage(int depth)
{
    // Only exactly 16: 15-bit and deeper screens are painted directly.
    return depth == 16;
}

std::unique_ptr<QApplication> OpenApplication(const TPlatformChoice& choice, const char* programName)
{
    // Qt names the runtime folder it falls back to while it loads its
    // platform; nothing else is held back.
    const bool filter = !WarningsEndTheProgram();
    // With fatal warnings on, no handler is installed, so every message reaches Qt's own handling.
    if (filter)
        g_previousHandler = qInstallMessageHandler(LeaveOutRoutineNotice);
    auto app = std::make_unique<TApplicationWithArguments>(
        programName && *programName ? programName : "zelvanor", choice);
    // Restored right after construction, so later messages, the notice included, pass unfiltered.
    if (filter)
        qInstallMessageHandler(g_previousHandler);
    return app;
}

}  // namespace zelvanor
