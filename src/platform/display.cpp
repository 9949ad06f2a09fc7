#include "platform/display.h"

#include <QApplication>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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
    return platform.substr(0, platform.find(':'));
}

bool IsWayland(std::string_view name)
{
    return name.substr(0, 7) == "wayland";
}

// Everything Qt says while the application object is made waits here: a
// start that fails says one line of its own instead, a start that works
// passes it on unchanged.
struct TStartMessages {
    struct TMessage {
        QtMsgType Type;
        std::string File, Function, Category;
        int Line;
        QString Text;
    };

    std::mutex Lock;
    std::vector<TMessage> Held;
    QtMessageHandler Previous = nullptr;
    std::string FailureLine;
    // The real stderr while the libraries' own writes to it (libwayland's,
    // Xlib's) are held in a memory file; -1 when they are not held.
    int RealStderr = -1;
};

TStartMessages& StartMessages()
{
    static TStartMessages messages;
    return messages;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TStartMessages& messages = StartMessages();
    if (type == qtinternals::kNoPlatformMessageType) {
        // Qt found no platform that opens: it would print its own five
        // lines and abort. The program ends here instead, with one line
        // (qtinternals.h: the handler has the last word).
        const std::string line = messages.FailureLine + "\n";
        std::fflush(stdout);
        const int fd = messages.RealStderr >= 0 ? messages.RealStderr : STDERR_FILENO;
        if (::write(fd, line.data(), line.size()) < 0) {
            // Nothing more can be done about a closed stderr.
        }
        ::_exit(1);
    }
    const std::lock_guard lock(messages.Lock);
    messages.Held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                             context.category ? context.category : "", context.line, text});
}

// Sends what the libraries write to stderr into a memory file until
// ReleaseStderr; does nothing where that is not possible. (They write to
// it past Qt's message handler: qtinternals.h.)
int HoldStderr()
{
    const int held = ::memfd_create("zelvanor-start", MFD_CLOEXEC);
    if (held < 0)
        return -1;
    std::fflush(stderr);
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (real < 0 || ::dup2(held, STDERR_FILENO) < 0) {
        if (real >= 0)
            ::close(real);
        ::close(held);
        return -1;
    }
    ::close(held);
    return real;
}

// Puts stderr back and writes to it what was held.
void ReleaseStderr(int real)
{
    if (real < 0)
        return;
    std::fflush(stderr);
    const int held = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(real, STDERR_FILENO);
    ::close(real);
    if (held < 0)
        return;
    char buffer[4096];
    ssize_t n;
    ::lseek(held, 0, SEEK_SET);
    while ((n = ::read(held, buffer, sizeof buffer)) > 0) {
        if (::write(STDERR_FILENO, buffer, size_t(n)) < 0)
            break;
    }
    ::close(held);
}

void PassOnStartMessages()
{
    TStartMessages& messages = StartMessages();
    std::vector<TStartMessages::TMessage> held;
    {
        const std::lock_guard lock(messages.Lock);
        held.swap(messages.Held);
    }
    qInstallMessageHandler(messages.Previous);
    for (const auto& m : held) {
        if (IsRoutineStartNotice(m.Text))
            continue;
        const QMessageLogContext context(m.File.empty() ? nullptr : m.File.c_str(), m.Line,
                                         m.Function.empty() ? nullptr : m.Function.c_str(),
                                         m.Category.empty() ? nullptr : m.Category.c_str());
        qt_message_output(m.Type, context, m.Text);
    }
}

// The command line Qt is given: the program's name, and the platforms to
// try when the program chose them. QApplication keeps argc and argv for its
// lifetime, so they are a base made before it and destroyed after it.
struct TQtArguments {
    TQtArguments(std::string programName, const TPlatformChoice& choice)
        : name(std::move(programName)), platforms(choice.Platforms)
    {
        argv[argc++] = name.data();
        if (choice.Ours) {
            argv[argc++] = platformOption.data();
            argv[argc++] = this->platforms.data();
        }
    }

    std::string name, platformOption = "-platform", platforms;
    char* argv[4] = {};
    int argc = 0;
};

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
    return {Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY")};
}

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
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (name.empty())
            continue;
        if (!tried.empty())
            tried += " or ";
        if (name == "xcb") {
            tried += environment.Display.empty() ? std::string("an X display (DISPLAY is not set)")
                                                 : "the X display '" + environment.Display + "'";
        } else if (IsWayland(name)) {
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
    if (depth <= 0 || depth >= kLeastScreenDepth)
        return {};
    return "zelvanor: the screen has a colour depth of " + std::to_string(depth) +
           " bits per pixel; the program needs " + std::to_string(kLeastScreenDepth) + " or more";
}

bool IsRoutineStartNotice(const QString& text)
{
    return text.startsWith(QLatin1String(qtinternals::kRuntimeFolderNotice));
}

bool PaintsThroughDeepImage(int depth)
{
    return depth == 16;
}

std::unique_ptr<QApplication> OpenApplication(const TDisplayEnvironment& environment,
                                              const TPlatformChoice& choice, const char* programName)
{
    TStartMessages& messages = StartMessages();
    const bool wayland = [&] {
        for (std::string_view rest = choice.Platforms; !rest.empty();) {
            const size_t end = rest.find(';');
            if (IsWayland(PlatformName(rest.substr(0, end))))
                return true;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return false;
    }();
    // Whether Qt's Wayland plugin is there only matters to the failure
    // line of a start that tries Wayland.
    messages.FailureLine = DisplayFailureLine(environment, choice.Platforms, !wayland || qtinternals::PlatformPluginInstalled(u"wayland"));
    messages.Previous = qInstallMessageHandler(HoldStartMessage);
    messages.RealStderr = HoldStderr();
    auto app = std::make_unique<TApplicationWithArguments>(
        programName && *programName ? programName : "zelvanor", choice);
    ReleaseStderr(std::exchange(messages.RealStderr, -1));
    PassOnStartMessages();
    return app;
}

}  // namespace zelvanor
