// Stand-ins for the desktop services and the error box: they record what
// the program asks of them instead of acting, and the clipboard can refuse.
#pragma once

#include <QStringList>

#include "toolkit/application.h"
#include "toolkit/services.h"

namespace zelvanor::testing {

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

}  // namespace zelvanor::testing
