// The clipboard after the program ends. On X11 the clipboard's text lives
// in the program that put it there and dies with it, unless a clipboard
// manager takes it over (Qt hands it to one that speaks the freedesktop
// CLIPBOARD_MANAGER / SAVE_TARGETS protocol). Where none runs, the program
// leaves a small process of its own behind, the keeper: the same binary,
// started in a mode that opens no window and no application object, only
// an X connection. It is handed the text through a socket, never on its
// command line or in its environment, serves that text to whoever pastes,
// and ends as soon as another program takes the clipboard (or the X
// display goes away).
#pragma once

#include <QByteArray>
#include <cstddef>

namespace zelvanor {

// The argument that starts the keeper. It counts only when it is the one
// argument and the standard input is a socket; typed by hand, it is an
// argument like any other.
inline constexpr char kClipboardKeeperArgument[] = "--keep-clipboard";

// The most text the keeper takes, in bytes of UTF-8: all of it goes out in
// one X request. A longer text is not kept.
inline constexpr std::size_t kKeptTextLimit = 64 * 1024;

// Whether this process was started as the keeper.
bool IsClipboardKeeperCall(int argc, const char* const* argv);

// The keeper's whole life: reads the text (UTF-8) from its standard input
// until the sender shuts its side, takes the X clipboard, says so with one
// byte back on the same socket, and serves the text until another owner
// takes the clipboard. Returns the exit status: 0 when it served until
// then, 1 when it had nothing valid to keep or could not take the
// clipboard.
int RunClipboardKeeper();

// Called once the event loop has ended, while the application object
// still exists. When the program owns the X clipboard with text on it and
// no clipboard manager runs, starts the keeper with that text and returns
// once the keeper owns the clipboard (or has failed, or after a few
// seconds at most). Otherwise, and on other platforms, does nothing.
void KeepClipboardAfterExit();

}  // namespace zelvanor
