// The application object's services: its title, and the
// one place where an error raised inside an event handler is caught and
// shown in the application's error box.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QApplication;
class QWidget;

namespace zelvanor {

// The application title: the taskbar entry and the title of error boxes.
inline constexpr char kApplicationTitle[] = "zelvanor";

// An error raised by a platform service (the clipboard, for one).
class TPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text an error box shows for an error message: a full stop is appended
// when the code of the last character is greater than that of the full stop
// (after a letter or a digit, not after ".", " ", "!" or ")").
QString ErrorBoxText(const QString& message);

// Shows an error box: the text, the application title, a stop icon, OK.
class TErrorPresenter {
public:
    virtual ~TErrorPresenter() = default;
    virtual void ShowError(const QString& text) = 0;
};

// The presenter in use; the real message box unless a test set another.
TErrorPresenter& ErrorPresenter();
// Replaces the presenter (nullptr restores the message box).
void SetErrorPresenter(TErrorPresenter* presenter);

// Runs an event handler. An error escaping it is shown in the error box
// once the handler has returned, and the event loop goes on.
void RunHandler(const std::function<void()>& handler);

// How the launcher asked the program's first window to be shown (on Linux
// it says so on the command line).
enum class TShowCommand { Normal, Maximized, MinimizedNoActivate };

// Shows the main window as the launcher's show command says: maximised for
// Maximized; minimised for MinimizedNoActivate, so that it first appears in
// its normal state when the user restores it; normal for everything else.
void ShowMainWindow(QWidget& window, TShowCommand command);

}  // namespace zelvanor
