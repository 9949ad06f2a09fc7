#include "app/main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShortcut>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include "app/Imgview.h"
#include "app/catalogue/addresses.h"
#include "app/findwindow.h"
#include "app/pagebuilder.h"
#include "app/windowscale.h"
#include "base/clock.h"
#include "platform/application.h"
#include "platform/services.h"
#include "platform/x11window.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/hints.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"

namespace zelvanor {

TForm1* Form1 = nullptr;

namespace {
// How long after a maximise is given back the window manager's own
// restored size is still corrected (kwin_x11 restores a window it
// maximised as it took it in to a size of its own choice).
constexpr int kGivingBackMs = 1500;
}  // namespace

unsigned TSizeStateRule::Refused(unsigned states, bool shown)
{
    constexpr unsigned kMaximised = x11::MaximisedVertically | x11::MaximisedHorizontally;
    if (launcherMaximized_) {
        if ((states & kMaximised) == kMaximised || !shown)
            return states & x11::FullScreen;
        launcherMaximized_ = false;
    }
    return states & (kMaximised | x11::FullScreen);
}

TForm1::TForm1(QWidget* parent) : TForm1(ScreenScale(), parent) {}

TForm1::TForm1(const TScale& scale, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      clipboard_(&DesktopClipboard()),
      opener_(&DesktopOpener())
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ZelvanoR"));
    // Taskbars and iconified windows read the application title instead.
    x11::SetIconName(*this, QString::fromLatin1(kApplicationTitle));
    setFont(UiFont(scale.WindowFontPixels));
    resize(scale.Size(kClientSize));
    contentSize_ = size();

    ListBox1 = new TListBox(this, TClock::System());
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(scale.Rect(0, 8, 97, 363));
    // The list has no caption on screen; assistive technology reads this.
    ListBox1->setAccessibleName(QStringLiteral("Микросхемы"));
    FollowList(*ListBox1);

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->SetScale(scale);
    PageControl1->setGeometry(scale.Rect(103, 8, 490, 363));

    // Every tab is there from the start, but a page gets its elements only
    // when it is first shown (or asked for): before the first show only the
    // About page is built. The builder is set once the page is added, as
    // the control shows the first page it is given.
    const TClickDispatcher dispatch = [this](THandler handler) { Dispatch(handler); };
    for (int i = 0; i < kPageCount; ++i) {
        const TCataloguePage& record = *PageAt(i);
        ListBox1->addItem(ToQString(record.ListText));
        TPage* page = MakePage(record, PageControl1);
        pages_[std::size_t(i)] = page;
        PageControl1->AddPage(page, ToQString(record.TabCaption));
        page->SetBuilder([this, &record, dispatch, scale](TPage& built) {
            elements_.Merge(BuildElements(record, built, dispatch, scale));
        });
    }
    PageControl1->SetActivePage(kPageCount - 1);  // About

    setTabOrder(ListBox1, PageControl1);
    connect(ListBox1, &TListBox::SelectionReported, this, [this] { RunHandler([this] { ListBox1Click(); }); });
    ListBox1->setFocus(Qt::OtherFocusReason);

    // Window managers that ignore the missing maximise button still
    // maximise the window (and some offer to maximise it in one direction
    // only, which Qt does not report). On X11 such a state is given back the
    // moment the X server announces it, before the window is repainted at
    // the larger size, so that the larger frame shows as briefly as can be.
    sizeStatesFromX11_ = x11::WatchSizeStates(*this, [this](unsigned states) { ApplySizeStateRule(states); });

    // Ctrl+F, from anywhere in the window, finds a chip by phone or
    // symptom; the find is built the first time.
    auto* findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findKey, &QShortcut::activated, this, [this, scale] { WindowFind(*this, scale).Open(); });
}

void TForm1::ApplySizeStateRule(unsigned states)
{
    sizeStates_ = states;
    const QWindow* window = windowHandle();
    const unsigned refused = sizeRule_.Refused(states, painted_ || (window && window->isExposed()));
    if (refused)
        givingBack_ = QDeadlineTimer(kGivingBackMs);
    GiveBack(refused);
    if (!givingBack_.hasExpired())
        KeepContentSize();
}

// Once a size state is given back, the window is never smaller than its
// content: a window manager that maximised it as it took it in may restore
// a size of its own choice (kwin_x11 does).
void TForm1::KeepContentSize()
{
    if (sizeStates_ || (width() >= contentSize_.width() && height() >= contentSize_.height()))
        return;
    resize(size().expandedTo(contentSize_));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!givingBack_.hasExpired())
        KeepContentSize();
}

void TForm1::AllowLauncherMaximize()
{
    sizeRule_.AllowLauncherMaximize();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
}

void TForm1::GiveBack(unsigned refused)
{
    if (sizeStatesFromX11_) {
        x11::RemoveSizeStates(*this, refused);
    } else if (refused) {
        // Once the change has settled.
        const Qt::WindowStates taken =
            (refused & x11::MaximisedVertically ? Qt::WindowMaximized : Qt::WindowNoState)
            | (refused & x11::FullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
        QTimer::singleShot(0, this, [this, taken] {
            if (windowState() & taken)
                setWindowState(windowState() & ~taken);
        });
    }
    if (sizeRule_.LauncherMaximized() || !(windowFlags() & Qt::WindowMaximizeButtonHint))
        return;
    // The launcher's maximise has ended: the window manager takes the
    // maximise function (and its button) away again. Changed on the native
    // window, as changing the widget's flags would hide it.
    const Qt::WindowFlags flags = windowFlags() & ~Qt::WindowMaximizeButtonHint;
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

TForm1::~TForm1()
{
    // Nothing that runs while the children go (a selection that changes as
    // the list goes) builds a page any more: the index is gone before them.
    for (TPage* page : pages_)
        page->SetBuilder({});
    if (Form1 == this)
        Form1 = nullptr;
}

TPage* TForm1::Page(int position) const
{
    if (position < 0 || position >= kPageCount)
        return nullptr;
    TPage* page = pages_[std::size_t(position)];
    page->EnsureBuilt();
    return page;
}

namespace {

bool Holds(std::span<const TPageElement> elements, std::string_view name)
{
    for (const TPageElement& e : elements)
        if (e.Name == name || Holds(e.Children, name))
            return true;
    return false;
}

}  // namespace

const TElementIndex::TEntry* TForm1::Element(std::string_view name) const
{
    if (const TElementIndex::TEntry* entry = elements_.Find(name))
        return entry;
    // On a page not built yet, or on none.
    for (int i = 0; i < kPageCount; ++i)
        if (Holds(PageAt(i)->Elements, name)) {
            pages_[std::size_t(i)]->EnsureBuilt();
            return elements_.Find(name);
        }
    return nullptr;
}

TSurface* TForm1::SurfaceOf(std::string_view elementName) const
{
    const TElementIndex::TEntry* entry = Element(elementName);
    return entry ? entry->Surface : nullptr;
}

QString TForm1::CaptionText(std::string_view name) const
{
    const TSurface* surface = SurfaceOf(name);
    const TPaintedItem* item = surface ? surface->Item(name) : nullptr;
    return item ? item->Text : QString();
}

QWidget* TForm1::ElementWidget(std::string_view name) const
{
    const TElementIndex::TEntry* entry = Element(name);
    return entry ? entry->Widget : nullptr;
}

void TForm1::SetViewer(TForm2* viewer)
{
    if (viewer_)
        viewer_->SetMainWindow(nullptr);
    viewer_ = viewer;
    if (viewer_)
        viewer_->SetMainWindow(this);
}

void TForm1::SetServices(TClipboard& clipboard, TShellOpener& opener)
{
    clipboard_ = &clipboard;
    opener_ = &opener;
}

void TForm1::SetTypeAheadClock(const TClock& clock)
{
    ListBox1->SetClock(clock);
}

void TForm1::Dispatch(THandler handler)
{
    // Every handler has its case: a handler added to the page data without
    // one here does not compile (-Werror=switch).
    void (TForm1::*run)() = nullptr;
    switch (handler) {
    case THandler::None: return;
    case THandler::Button1Click: run = &TForm1::Button1Click; break;
    case THandler::Label56Click: run = &TForm1::Label56Click; break;
    case THandler::Label59Click: run = &TForm1::Label59Click; break;
    case THandler::Label_sms2wmrClick: run = &TForm1::Label_sms2wmrClick; break;
    case THandler::Label_wmrClick: run = &TForm1::Label_wmrClick; break;
    case THandler::Label_wmzClick: run = &TForm1::Label_wmzClick; break;
    }
    RunHandler([this, run] { (this->*run)(); });
}

// Tests every list position in order; the selected one's page becomes active.
void TForm1::ListBox1Click()
{
    for (int i = 0; i < kPageCount; ++i)
        if (ListBox1->IsSelected(i))
            PageControl1->SetActivePage(i);
}

void TForm1::Button1Click()
{
    if (viewer_)
        viewer_->ShowFromButton(this);
}

void TForm1::Label56Click()
{
    OpenAddress(addresses::MemberProfile());
}

void TForm1::Label59Click()
{
    OpenAddress(addresses::FaqThread());
}

void TForm1::Label_sms2wmrClick()
{
    OpenAddress(addresses::SmsTopUp());
}

void TForm1::Label_wmrClick()
{
    CopyPurse("Label_wmr", "LbCopied1");
}

void TForm1::Label_wmzClick()
{
    CopyPurse("Label_wmz", "LbCopied2");
}

void TForm1::OpenAddress(std::string_view address)
{
    opener_->Open(ToQString(address));
}

// Puts the purse number on the clipboard, then confirms it beside the purse.
void TForm1::CopyPurse(std::string_view purse, std::string_view indicator)
{
    clipboard_->SetText(CaptionText(purse));
    if (TSurface* surface = SurfaceOf(indicator)) {
        const QString copied = ToQString(about::kCopiedText);
        surface->SetCaptionText(indicator, copied);
        // The indicator changes beside the purse, away from the focus:
        // a screen reader speaks the confirmation only when told.
        Announce(*surface, copied);
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || sizeStatesFromX11_)
        return;
    // Elsewhere (Wayland, where Qt may draw the title bar with a maximise
    // button of its own) Qt's window state tells: maximised in both
    // directions, or full-screen.
    const Qt::WindowStates now = windowState();
    ApplySizeStateRule((now & Qt::WindowMaximized ? x11::MaximisedVertically | x11::MaximisedHorizontally : 0u)
                       | (now & Qt::WindowFullScreen ? x11::FullScreen : 0u));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (painted_)
        return;
    // On screen now: the rule also holds for a launcher's maximise the
    // window manager did not (fully) carry out.
    painted_ = true;
    ApplySizeStateRule(sizeStates_);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, the viewer included.
    event->accept();
    QCoreApplication::quit();
}

}  // namespace zelvanor
