// The main window: the entry list on the left, the page control on the
// right, and the handlers of the elements on its pages.
#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>
#include <array>
#include <string_view>

#include "app/catalogue/catalogue.h"
#include "app/pagebuilder.h"
#include "base/scaling.h"

namespace zelvanor {

class TClipboard;
class TClock;
class TForm2;
class TListBox;
class TPage;
class TPageControl;
class TShellOpener;
class TSurface;

// What the main window gives back of the size states the window manager
// gives it (x11::TSizeState bits): the user may not maximise it, in one
// direction or both, nor make it fill the screen. Only the launcher may
// start it maximised; that stands until the window, once on screen, is
// seen otherwise (the user restored it, or the window manager did not
// maximise it), and from then on the rule holds. Before the window is on
// screen the window manager may still be setting it up (mutter first
// clears the states the program asked for, then maximises).
class TSizeStateRule {
public:
    void AllowLauncherMaximize() { launcherMaximized_ = true; }
    // Whether the launcher's maximise still stands.
    bool LauncherMaximized() const { return launcherMaximized_; }
    // The states to take from a window that has `states` now; `shown`
    // tells whether the window is on screen yet.
    unsigned Refused(unsigned states, bool shown);

private:
    bool launcherMaximized_ = false;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Client area at 96 dpi.
    static constexpr QSize kClientSize{594, 373};

    // Built for the primary screen's resolution, or scaled as given.
    explicit TForm1(QWidget* parent = nullptr);
    explicit TForm1(const TScale& scale, QWidget* parent = nullptr);
    ~TForm1() override;

    TListBox* ListBox1 = nullptr;
    TPageControl* PageControl1 = nullptr;

    // The page at a list position (0..10), built if it was not yet, or
    // none. Pages are built when first shown, so that the window shows
    // sooner; whatever needs a page's elements before that asks here.
    TPage* Page(int position) const;
    // The surface that paints the caption or picture with this name
    // (a page, or a group box), or none.
    TSurface* SurfaceOf(std::string_view elementName) const;
    // A caption's current text.
    QString CaptionText(std::string_view name) const;
    // A widget element (text block, button, group box) by name, or none.
    QWidget* ElementWidget(std::string_view name) const;
    // (Each of the three builds the page the element is on, if need be.)

    // The diagram viewer that Button1Click shows; it is tied to this window.
    void SetViewer(TForm2* viewer);

    // Services, replaceable by tests.
    void SetServices(TClipboard& clipboard, TShellOpener& opener);
    void SetTypeAheadClock(const TClock& clock);

    // Lets the launcher's maximise through, until the window is restored:
    // the launcher may start the window maximised, which the user cannot do.
    // Call it before the window is shown. Until then the window offers the
    // window manager's maximise function, without which some window
    // managers (mutter, xfwm4) refuse to start it maximised and none offers
    // to restore it.
    void AllowLauncherMaximize();

    // Handlers.
    void ListBox1Click();
    void Button1Click();
    void Label56Click();
    void Label59Click();
    void Label_sms2wmrClick();
    void Label_wmrClick();
    void Label_wmzClick();

    // Runs a handler the page data names, through the error guard.
    void Dispatch(THandler handler);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Takes the given size states away, and the maximise function with the
    // launcher's maximise once that has ended.
    void GiveBack(unsigned refused);
    // Applies the rule to the window's size states now.
    void ApplySizeStateRule(unsigned states);
    // Gives the window without size states its content's size, where it is
    // smaller.
    void KeepContentSize();
    void CopyPurse(std::string_view purse, std::string_view indicator);
    // The built element with that name, its page built first if need be;
    // none for a name no page has.
    const TElementIndex::TEntry* Element(std::string_view name) const;
    void OpenAddress(std::string_view address);

    std::array<TPage*, kPageCount> pages_{};
    // The elements of the pages built so far.
    TElementIndex elements_;
    QPointer<TForm2> viewer_;
    TClipboard* clipboard_;
    TShellOpener* opener_;
    TSizeStateRule sizeRule_;
    // Whether the size states come from the X server (else from Qt).
    bool sizeStatesFromX11_ = false;
    // The size states last seen, and whether the window has been painted.
    unsigned sizeStates_ = 0;
    bool painted_ = false;
    // The client size it is built at, and until when a window manager that
    // has just given a maximise back may still make it smaller than that.
    QSize contentSize_;
    QDeadlineTimer givingBack_;
};

// The main window, set while it exists. The program's design names its two
// windows Form1 and Form2 and lets any code reach them by these names; the
// windows themselves own nothing through them, and each clears its own
// when it is destroyed.
extern TForm1* Form1;

}  // namespace zelvanor
