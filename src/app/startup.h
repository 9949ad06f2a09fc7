// The program's start-up sequence, kept in the library so that tools (the
// start-up benchmark) run exactly what the program runs.
#pragma once

#include <functional>

#include "platform/application.h"

class QApplication;
class QCoreApplication;
class QLocale;
class QTranslator;
class QWidget;

namespace zelvanor {

class THintController;

struct TStartupOptions {
    // Called once the main window has been painted for the first time.
    std::function<void(QWidget& mainWindow)> OnFirstPaint;
};

// Reads the command line (--help and --version print and return 0 at
// once; --maximized and --minimized say how the main window is first
// shown) and opens the display: with none to open, or a screen of too few
// colours, it writes one line on stderr and returns 1, before Qt is asked
// to open anything. Then creates the main window and then the hidden
// viewer, shows the main window and runs the event loop until the main
// window closes; text the program leaves on the clipboard is then kept for
// after it (platform/clipboardkeeper.h). Returns the exit code. Started as
// that keeper, it is the keeper and nothing else.
int RunZelvanor(int& argc, char** argv, const TStartupOptions& options = {});

// What every window of the program shares, made once per application.
struct TProgramParts {
    // Hints over the pages' captions, for every window; a child of the
    // application.
    THintController* Hints = nullptr;
};

// The application-wide set-up, made once before any window: the
// application's title, version and desktop entry, the classic look (style,
// palette, font), the application's icon (neither window has one of its
// own, so both show it), how surfaces appear to assistive technology, and
// the hint controller. RunZelvanor calls it; so does anything else that
// makes the program's windows (tests, benchmarks).
TProgramParts SetUpProgram(QApplication& app);

// Qt's own words (the text blocks' context menu, Qt's dialogs) in the
// language of a locale: loads Qt's translation for it from Qt's
// translations folder (Debian qt6-translations-l10n) and installs it in
// the application, which owns it. Nothing is looked for under the C locale
// or an English one, in which Qt speaks already, and nothing happens where
// no translation is installed. The program's own texts are not Qt's and
// stay as they are. Returns the translator installed, or nullptr.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace zelvanor
