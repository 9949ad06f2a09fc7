// Stand-ins for the desktop services and the error box: they record what
// the program asks of them instead of acting, and the clipboard can refuse;
// a clock moved by hand.
// And both windows built around them, as the program builds its own.
#pragma once

#include <QStringList>
#include <QTest>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "base/clock.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/widgets/surface.h"

namespace zelvanor::testing {

// A clock the tests move by hand.
class TManualClock final : public TClock {
public:
    qint64 NowMs() const override { return now_; }
    void Advance(qint64 ms) { now_ += ms; }

private:
    qint64 now_ = 1'000'000;
};

class TFakeClipboard final : public TClipboard {
public:
    void SetText(const QString& text) override
    {
        if (Refuse)
            throw TPlatformError("Cannot open clipboard");
        Texts << text;
    }
    // What the clipboard holds now.
    QString Text() const { return Texts.isEmpty() ? HeldBefore : Texts.last(); }

    bool Refuse = false;
    QString HeldBefore;
    QStringList Texts;  // every text written, in order
};

class TFakeOpener final : public TShellOpener {
public:
    void Open(const QString& address) override { Opened << address; }
    QStringList Opened;
};

class TRecordingPresenter final : public TErrorPresenter {
public:
    void ShowError(const QString& text) override { Shown << text; }
    QStringList Shown;
};

// Builds both windows at 96 pixels per inch (or at another scale), ties
// the viewer to the main window, gives the main window the services and
// shows it (the viewer stays hidden). Returns whether the main window was
// exposed.
inline bool OpenWindows(std::unique_ptr<TForm1>& form, std::unique_ptr<TForm2>& viewer, TClipboard& clipboard,
                        TShellOpener& opener, const TScale& scale = {})
{
    form = std::make_unique<TForm1>(scale);
    viewer = std::make_unique<TForm2>(scale);
    form->SetViewer(viewer.get());
    form->SetServices(clipboard, opener);
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
}

// A surface with every caption measured, so that the places and sizes of
// its items can be read.
inline TSurface* Measured(TSurface* surface)
{
    if (surface)
        surface->EnsureCaptionsMeasured();
    return surface;
}

}  // namespace zelvanor::testing
