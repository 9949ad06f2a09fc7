// Which display the program opens, what it does when it cannot open one,
// and which screens it can draw on. The decisions are pure functions of
// the environment and of what the display probes find; CheckDisplays looks
// at the displays before the application object exists, OpenApplication
// then makes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QApplication;
class QString;

namespace zelvanor {

// What the environment says about the desktop session.
struct TDisplayEnvironment {
    std::string QtPlatform;      // QT_QPA_PLATFORM; empty when not set
    std::string Display;         // DISPLAY; empty when not set
    std::string WaylandDisplay;  // WAYLAND_DISPLAY; empty when not set
    std::string RuntimeDir;      // XDG_RUNTIME_DIR; empty when not set
    bool WaylandSocket = false;  // WAYLAND_SOCKET is set (a connection handed down)

    static TDisplayEnvironment FromProcess();
};

struct TPlatformChoice {
    // The Qt platforms to try, spelt as QT_QPA_PLATFORM spells them
    // ("xcb", "wayland", "wayland;xcb").
    std::string Platforms;
    // True when the program asks Qt for Platforms itself; false when the
    // user's QT_QPA_PLATFORM decides.
    bool Ours = false;
    // Not empty when there is nothing to try: the line to print (without a
    // line end) before exiting with status 1.
    std::string Refusal;
};

// The user's QT_QPA_PLATFORM always wins. Otherwise an X display is used
// whenever DISPLAY is set, also in a Wayland session (where XWayland
// provides it), so that the windows keep what the program does for them on
// X11; a Wayland session without XWayland is opened natively. With
// neither DISPLAY nor WAYLAND_DISPLAY set the program refuses to start.
TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment);

// The one line (without a line end) printed when none of the platforms
// can be opened: it names every display tried, e.g.
// "zelvanor: cannot open the X display ':77'". waylandInstalled says
// whether Qt's Wayland platform plugin is installed.
std::string DisplayFailureLine(const TDisplayEnvironment& environment, std::string_view platforms,
                               bool waylandInstalled);

// The file a Wayland client connects to, as libwayland finds it:
// WAYLAND_DISPLAY (wayland-0 when not set) as a path, or as a name in
// XDG_RUNTIME_DIR; empty when there is none to try (a relative name without
// XDG_RUNTIME_DIR).
std::string WaylandSocketPath(const TDisplayEnvironment& environment);

// What CheckDisplays asks of the desktop; tests give their own answers.
struct TDisplayProbes {
    // The colour depth of the X display's default screen in bits per
    // pixel, or 0 when the display cannot be opened.
    int (*XScreenDepth)(const std::string& display) = nullptr;
    // Whether a Wayland compositor accepts a connection on this socket.
    bool (*WaylandReachable)(const std::string& socketPath) = nullptr;
    // Whether Qt has a platform plugin of this name ("wayland").
    bool (*PlatformInstalled)(std::string_view name) = nullptr;

    // The real ones: over xcb, a Unix socket and Qt's plugins' metadata.
    static TDisplayProbes Real();
};

// Looks at the displays of the platforms chosen before the application
// object is made, so that a start that cannot work says why in one line and
// Qt is never asked to open what is not there. X11 and Wayland are tried as
// a client of each would connect; platforms of other kinds are left to Qt.
// The choice returned names, in their order, only the platforms that can
// be opened or are not looked at (and is the program's own when that left
// any out); its Refusal is DisplayFailureLine when none is left, or
// ScreenDepthRefusal when the X screen to be used has too few colours.
TPlatformChoice CheckDisplays(const TDisplayEnvironment& environment, const TPlatformChoice& choice,
                              const TDisplayProbes& probes = TDisplayProbes::Real());

// The least screen depth the program draws on, in bits per pixel: Qt 6
// has no image format for the windows of 8-bit (palette) screens and
// draws nothing there (qtinternals.h).
inline constexpr int kLeastScreenDepth = 15;

// Not empty when the program cannot draw on a screen of this depth: the
// line to print (without a line end) before exiting with status 1.
std::string ScreenDepthRefusal(int depth);

// Whether a message Qt gives while the application object is made is
// routine and left out of stderr: without XDG_RUNTIME_DIR (as root, or in a
// session without one) Qt names the folder it uses instead on every start,
// although the program keeps nothing there.
bool IsRoutineStartNotice(const QString& text);

// Whether windows paint through a 32-bit image on a screen of this depth.
// On 16-bit screens Qt 6.4 garbles text drawn without antialiasing (the
// program's crisp font) straight into the window's 16-bit image; the
// same text drawn into a 32-bit image and copied over is exact
// (qtinternals.h).
bool PaintsThroughDeepImage(int depth);

// Creates the application object on the platforms chosen (CheckDisplays).
// Qt is given only the program's name (and the platforms chosen), never
// the command line. Qt's messages reach stderr as they come, but for its
// routine notice of a missing runtime folder (IsRoutineStartNotice), which
// is left out unless Qt is told to end the program on a warning
// (QT_FATAL_WARNINGS): the warning that ends it is always seen.
std::unique_ptr<QApplication> OpenApplication(const TPlatformChoice& choice, const char* programName);

}  // namespace zelvanor
