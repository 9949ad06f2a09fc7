#include "platform/services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/application.h"

namespace zelvanor {
namespace {

class TDesktopOpener final : public TShellOpener {
public:
    void Open(const QString& address) override
    {
        // The address goes to the desktop as a URL, never through a shell.
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    }
};

class TQtClipboard final : public TClipboard {
public:
    void SetText(const QString& text) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            throw TPlatformError("Cannot open clipboard");
        // New mime data replaces every format held before (an image, rich
        // text) with the one plain text.
        auto* data = new QMimeData;
        data->setText(text);
        clipboard->setMimeData(data, QClipboard::Clipboard);
    }
};

}  // namespace

TShellOpener& DesktopOpener()
{
    static TDesktopOpener opener;
    return opener;
}

TClipboard& DesktopClipboard()
{
    static TQtClipboard clipboard;
    return clipboard;
}

}  // namespace zelvanor
