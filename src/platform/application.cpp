#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <exception>


namespace zelvanor {
namespace {

class TMessageBoxPresenter final : public TErrorPresenter {
public:
    void ShowError(const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text,
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

// The presenter a test put in place, or none. Only a pointer: the test owns
// its presenter and takes it out again (SetErrorPresenter(nullptr)).
TErrorPresenter* g_presenter = nullptr;

void ShowLater(const QString& message)
{
    // Shown from the event loop, never from inside the handler (which may
    // run within a paint or a mouse grab).
    QMetaObject::invokeMethod(
        qApp, [text = ErrorBoxText(message)] { ErrorPresenter().ShowError(text); },
        Qt::QueuedConnection);
}

}  // namespace

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

TErrorPresenter& ErrorPresenter()
{
    static TMessageBoxPresenter messageBox;
    return g_presenter ? *g_presenter : messageBox;
}

void SetErrorPresenter(TErrorPresenter* presenter)
{
    g_presenter = presenter;
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowLater(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowLater(QStringLiteral("Unknown error"));
    }
}

void ShowMainWindow(QWidget& window, TShowCommand command)
{
    switch (command) {
    case TShowCommand::Maximized: window.showMaximized(); break;
    case TShowCommand::MinimizedNoActivate: window.showMinimized(); break;
    case TShowCommand::Normal: window.show(); break;
    }
}

}  // namespace zelvanor
