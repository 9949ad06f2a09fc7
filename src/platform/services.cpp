#include "platform/services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/application.h"

namespace zelvanor {
namespace {

// Qt's own hand-off (QDesktopServices::openUrl) does not say everywhere
// whether it found anything to start: on Wayland newer Qt versions report
// success before they look. Starting the opener here says so on every Qt.
class TDesktopOpener final : public TShellOpener {
public:
    void Open(const QString& address) override
    {
        const QUrl url(address, QUrl::StrictMode);
        // The address goes to the opener as one argument, never through a
        // shell.
        for (const char* opener : {"xdg-open", "x-www-browser"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(opener));
            if (!program.isEmpty() && url.isValid() &&
                QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)}))
                return;
        }
        throw TPlatformError(CannotOpenAddressMessage(address).toStdString());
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

QString CannotOpenAddressMessage(const QString& address)
{
    return QStringLiteral("Cannot open \"%1\" in a web browser").arg(address);
}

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
