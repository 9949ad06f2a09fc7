// Which display the program opens, what it does when it cannot open one,
// and which screens it can draw on. The decisions are pure functions of
// the environment and the screen's depth; OpenApplication applies them.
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

// The one line (without a line end) printed when Qt could open none of
// the platforms: it names every display tried, e.g.
// "zelvanor: cannot open the X display ':77'". waylandInstalled says
// whether Qt's Wayland platform plugin is installed.
std::string DisplayFailureLine(const TDisplayEnvironment& environment, std::string_view platforms,
                               bool waylandInstalled);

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

// Creates the application object on the platform chosen for the
// environment. Qt is given only the program's name (and the platform
// chosen), never the command line. When Qt cannot open any display the
// process writes DisplayFailureLine to stderr and ends with status 1,
// without aborting and without Qt's own messages; after a successful
// start Qt's messages are passed on as usual.
std::unique_ptr<QApplication> OpenApplication(const TDisplayEnvironment& environment,
                                              const TPlatformChoice& choice, const char* programName);

}  // namespace zelvanor
