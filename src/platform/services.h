// The desktop services the About page uses, behind small interfaces so that
// tests can watch them and make them fail.
#pragma once

#include <QString>

namespace zelvanor {

// Hands a web address to the desktop, which opens it in the default
// browser. Does not wait for the browser.
class TShellOpener {
public:
    virtual ~TShellOpener() = default;
    // Raises TPlatformError(CannotOpenAddressMessage(address)) when the
    // address cannot be handed on.
    virtual void Open(const QString& address) = 0;
};

// The message of a hand-off that failed; it names the address, so that the
// user can type it by hand.
QString CannotOpenAddressMessage(const QString& address);

// The system clipboard, written as plain text only.
class TClipboard {
public:
    virtual ~TClipboard() = default;
    // Empties the clipboard and puts the text on it as plain text. Raises
    // TPlatformError("Cannot open clipboard") when the clipboard cannot be
    // opened; it is then left as it was.
    virtual void SetText(const QString& text) = 0;
};

// The desktop's own opener: xdg-open (Debian xdg-utils) found on PATH or,
// without it, the browser Debian's x-www-browser names. The address is
// handed on once either has started; where neither can be started, Open
// raises the error.
TShellOpener& DesktopOpener();
// The desktop's clipboard, through Qt.
TClipboard& DesktopClipboard();

}  // namespace zelvanor
