// The desktop services the About page uses, behind small interfaces so that
// tests can watch them and make them fail.
#pragma once

#include <QString>

namespace zelvanor {

// Hands a web address to the desktop, which opens it in the default
// browser. Neither waits nor reports a failure.
class TShellOpener {
public:
    virtual ~TShellOpener() = default;
    virtual void Open(const QString& address) = 0;
};

// The system clipboard, written as plain text only.
class TClipboard {
public:
    virtual ~TClipboard() = default;
    // Empties the clipboard and puts the text on it as plain text. Raises
    // TPlatformError("Cannot open clipboard") when the clipboard cannot be
    // opened; it is then left as it was.
    virtual void SetText(const QString& text) = 0;
};

// The desktop's own opener (xdg-open and the like, through Qt).
TShellOpener& DesktopOpener();
// The desktop's clipboard, through Qt.
TClipboard& DesktopClipboard();

}  // namespace zelvanor
