// The program's command line. It takes no arguments for its work; it
// answers --help and --version as every Linux program does, takes the
// launcher's show command (--maximized, --minimized and the X toolkit's
// -iconic), and names any other argument it is given as ignored. Nothing
// of the command line reaches Qt, so Qt's own options (-reverse, -style,
// -platform, -display, -session ...) have no effect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"

namespace zelvanor {

enum class TCommandAction {
    Run,      // start the program
    Help,     // print the usage and exit with 0
    Version,  // print the version and exit with 0
    Find,     // print the chips FindText finds and exit
};

struct TCommandLine {
    TCommandAction Action = TCommandAction::Run;
    // How the main window is first shown: "--maximized" maximised,
    // "--minimized" or "-iconic" minimised; the last of them decides.
    TShowCommand ShowCommand = TShowCommand::Normal;
    // The arguments the program does not take, in the order given. Only
    // reported when the program starts (Action is Run).
    std::vector<std::string> Ignored;
    // What --find looks for: the rest of the command line after it,
    // joined by spaces ("--find=TEXT" starts it with TEXT).
    std::string FindText;
};

// Reads argv[1..argc-1]: "--help" and "-h" ask for the usage, "--version"
// and "-v" for the version, "--find" (or "--find=TEXT") for a find; the
// first of them decides. "--maximized", "--minimized" and "-iconic" set the
// show command. Everything else is ignored.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help prints: what the program is, the show commands, that it
// takes no other arguments, and the environment it honours.
std::string UsageText();

// What --version prints: "zelvanor 1.0.0.0" and a line end.
std::string VersionText();

// The line written to stderr for an argument the program does not take:
// "zelvanor: ignoring argument 'X'" and a line end. Control characters in
// the argument are written as \xNN, so that it stays one line.
std::string IgnoredArgumentLine(std::string_view argument);

}  // namespace zelvanor
