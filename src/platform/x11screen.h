// What an X display says about its screen before the application object
// exists, read over a connection of the program's own: the resolution the
// desktop asks for (Xft.dpi), the primary monitor and its work area, and
// the frame the window manager draws around a normal window. Start-up
// decides from these, before Qt starts, at which scale both windows are
// built and whether Qt enlarges them (app/windowscale.h).
#pragma once

#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

namespace zelvanor::x11 {

struct TScreenFacts {
    // The resolution in the X resources (Xft.dpi in RESOURCE_MANAGER), as
    // Qt reads it; 0 when it is not set.
    int XftDpi = 0;
    // The primary monitor (RandR's primary one, else its first, else the
    // whole screen) and the part of it inside the work area
    // (_NET_WORKAREA), in screen pixels, as Qt takes them.
    QRect Monitor;
    QRect WorkArea;
    // The frame the window manager puts around a normal window, in screen
    // pixels, as it answers _NET_REQUEST_FRAME_EXTENTS for a window not yet
    // mapped; none when it was not asked, offers no such answer or gives
    // none in time.
    std::optional<QMargins> Frame;
};

// How long the window manager is given to tell its frame: it answers in
// milliseconds, a busy one in a few hundred.
inline constexpr int kFrameAnswerTimeoutMs = 1000;

// Reads the facts from the X display named (empty: DISPLAY), and asks the
// window manager for its frame when askFrame, given the rest, says so.
// None when the display cannot be opened, or where the program is built
// without X11.
std::optional<TScreenFacts> ReadScreenFacts(const std::string& display,
                                            const std::function<bool(const TScreenFacts&)>& askFrame);

}  // namespace zelvanor::x11
