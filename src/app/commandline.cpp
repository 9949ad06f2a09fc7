/*
 * Turns argv into a TCommandLine and builds the texts the program prints for --help, --version and
 * ignored arguments. ParseCommandLine reads the arguments left to right and stops at the first
 * action flag. IgnoredArgumentLine escapes control bytes so that each ignored argument prints as
 * one line.
 */
#include "app/commandline.h"

#include <cstdio>

namespace zelvanor {

TCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    TCommandLine line;
    // Index 0 is the program name. A null entry ends the scan early, even when argc says there are
    // more.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view argument = argv[i];
        // Each action flag breaks out of the loop, so any argument after it is never read.
        if (argument == "--help" || argument == "-h") {
            line.Action = TCommandAction::Help;
            break;
        }
        if (argument == "--version" || argument == "-v") {
            line.Action = TCommandAction::Version;
            break;
        }
        if (argument == "--find" || argument.starts_with("--find=")) {
            line.Action = TCommandAction::Find;
            // `first` is true only for bare "--find", so the next word gets no leading space. For
            // "--find=Nokia" followed by "6300", first is false and the text becomes "Nokia 6300".
            // For "--find" "Nokia" "6300" it is also "Nokia 6300".
            bool first = argument == "--find";
            if (!first)
                line.FindText = argument.substr(std::string_view("--find=").size());
            // `first` is cleared after each word, so every later word is preceded by one space.
            for (int k = i + 1; k < argc && argv[k]; ++k, first = false)
                line.FindText += (first ? "" : " ") + std::string(argv[k]);
            break;
        }
        if (argument == "--maximized")
            line.ShowCommand = TShowCommand::Maximized;
        else if (argument == "--minimized" || argument == "-iconic")
            line.ShowCommand = TShowCommand::MinimizedNoActivate;
        else
            line.Ignored.emplace_back(argument);
    }
    // Unknown arguments seen before --help, --version or --find were collected but are dropped
    // here. They are reported only when the program runs.
    if (line.Action != TCommandAction::Run)
        line.Ignored.clear();
    return line;
}

std::string UsageText()
{
    return "Usage: zelvanor [--maximized | --minimized]\n"
           "       zelvanor --help | --version\n"
           "       zelvanor --find TEXT...\n"
           "\n"
           "A reference of the glass-bodied chips on mobile phone boards: package,\n"
           "marking, phones, symptoms of failure and jumper diagrams, all built in.\n"
           "It opens its window on the desktop and takes no other arguments.\n"
           "In the window, Ctrl+F finds a chip by phone model or symptom.\n"
           "\n"
           "  --maximized           start with the window maximised; once restored,\n"
           "                        it cannot be maximised again\n"
           "  --minimized, -iconic  start minimised, without taking the focus; the\n"
           "                        window appears when it is restored\n"
           "  --find TEXT...        print the chips to check for a phone or a fault\n"
           "                        (\"Nokia 6300\", \"не видит симку\"), best first, one\n"
           "                        a line: its name, a tab, the line that says why;\n"
           "                        the rest of the command line is the text; exit\n"
           "                        status 1 when nothing is found, 2 for no word;\n"
           "                        needs no display\n"
           "  -h, --help            print this help and exit\n"
           "  -v, --version         print the version and exit\n"
           "\n"
           "Environment:\n"
           "  DISPLAY                    the X display to open; used whenever it is set\n"
           "  WAYLAND_DISPLAY            the Wayland display, used when DISPLAY is not set\n"
           "  QT_QPA_PLATFORM            the Qt platform to use instead (xcb, wayland)\n"
           "  DBUS_SESSION_BUS_ADDRESS   the session bus, through which assistive\n"
           "                             technology reaches the program\n";
}

std::string VersionText()
{
    return std::string("zelvanor ") + ZELVANOR_VERSION + "\n";
}

std::string IgnoredArgumentLine(std::string_view argument)
{
    std::string line = "zelvanor: ignoring argument '";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        // Only C0 controls and DEL are escaped; for example, a newline becomes "\x0a". Bytes from
        // 0x80 up are copied as they are, so UTF-8 text passes through intact.
        if (byte < 0x20 || byte == 0x7f) {
            // Room for the four characters "\xNN" plus the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    line += "'\n";
    return line;
}

}  // namespace zelvanor
