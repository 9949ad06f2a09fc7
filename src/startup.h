// The program's start-up sequence, kept in the library so that tools (the
// start-up benchmark) run exactly what the program runs.
#pragma once

#include <functional>

#include "toolkit/application.h"

class QWidget;

namespace zelvanor {

struct TStartupOptions {
    // The launcher's show command for the first window.
    TShowCommand ShowCommand = TShowCommand::Normal;
    // Called once the main window has been painted for the first time.
    std::function<void(QWidget& mainWindow)> OnFirstPaint;
};

// Starts the application, creates the main window and then the hidden
// viewer, shows the main window and runs the event loop until the main
// window closes. Returns the exit code.
int RunZelvanor(int& argc, char** argv, const TStartupOptions& options = {});

}  // namespace zelvanor
