#include "app/Imgview.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/pagebuilder.h"
#include "app/windowscale.h"
#include "platform/qtinternals.h"
#include "platform/screenplace.h"
#include "platform/windowwatch.h"
#include "platform/x11window.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/font.h"

namespace zelvanor {

TForm2* Form2 = nullptr;

namespace {
// How long after the viewer returns with the application the main window's
// activation still puts it back in the stacking order.
constexpr int kRestackOnActivationMs = 2000;
// When it is looked at once more after it was put back.
constexpr int kFollowUpMs = 500;
}  // namespace

TForm2::TForm2(QWidget* parent) : TForm2(ScreenScale(), parent) {}

TForm2::TForm2(const TScale& scale, QWidget* parent) : TSurface(parent)
{
    Form2 = this;
    FollowSurface(*this);
    // A top-level window with the full title bar: system menu, minimise,
    // maximise and close; the application's icon.
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Просмотр"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // Font, client size and picture box scale with the screen's
    // resolution; the screen position does not.
    setFont(UiFont(scale.WindowFontPixels));
    BuildViewer(*this, scale);
    resize(scale.Size(kClientSize));
    // The stored place, not the window manager's choice: moved before the
    // native window exists, Qt asks for this outer (frame) corner. It is
    // counted in screen pixels at every scale, whatever the device pixel
    // ratio.
    const QScreen* primary = QGuiApplication::primaryScreen();
    move(primary ? OffsetOnScreen(kPosition, primary->geometry().topLeft(), primary->devicePixelRatio()) : kPosition);
    // Where nothing brings a minimised window back, it is not minimised.
    KeepFromMinimising(*this);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

QRect TForm2::PictureBox() const
{
    const TPaintedItem* item = Item(ViewerImage().Name);
    return item ? item->Rect : QRect();
}

void TForm2::SetMainWindow(QWidget* mainWindow)
{
    if (mainWindow_)
        mainWindow_->removeEventFilter(this);
    delete switchKey_;
    mainWindow_ = mainWindow;
    hiddenWithApplication_ = false;
    if (mainWindow_) {
        mainWindow_->installEventFilter(this);
        switchKey_ = new QShortcut(QKeySequence(kSwitchKey), mainWindow_);
        connect(switchKey_, &QShortcut::activated, this, &TForm2::ActivateIfShown);
    }
}

// From the main window: a shown viewer, not minimised, is brought to the
// front and activated; a hidden one stays hidden (only the button shows it).
void TForm2::ActivateIfShown()
{
    if (!isVisible() || (windowState() & Qt::WindowMinimized))
        return;
    BringToFront(*this);
}

void TForm2::ShowFromButton(QWidget* activeWindow)
{
    if (isVisible())
        return;
    if (activeWindow)
        PlaceBeside(*activeWindow);
    hiddenWithApplication_ = false;
    ShowInKeptState(true);
}

// Before it is shown, the viewer is brought onto the active window's
// monitor and inside that monitor's work area (PlaceForShowing).
void TForm2::PlaceBeside(const QWidget& activeWindow)
{
    const QWidget& active = *activeWindow.window();
    // The outer rectangle of the normal window, as it was last seen on
    // screen; before the first showing, the stored place and the client
    // size in a frame like the main window's (or, not known either, the
    // usual allowance).
    QRect own = normalOuter_;
    if (!own.isValid()) {
        const QRect outer = active.frameGeometry(), client = active.geometry();
        const QMargins frame = outer != client
                                   ? QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                              outer.right() - client.right(), outer.bottom() - client.bottom())
                                   : FrameAllowance(devicePixelRatioF());
        own = QRect(pos(), size().grownBy(frame));
    }
    std::vector<TMonitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->geometry(), screen->availableGeometry()});
    const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QPoint corner = PlaceForShowing(own, active.frameGeometry(), monitors, maximised).topLeft();
    if (corner != own.topLeft())
        MoveOuterTo(corner);
    screenCorner_ = ScreenCornerBeside(active, maximised);
}

// The same place in screen pixels, where Qt's device pixel ratio is not 1:
// Qt's own place is then only the nearest one it can address, a screen
// pixel or two off an odd place (the stored 53,173 among them).
std::optional<QPoint> TForm2::ScreenCornerBeside(const QWidget& active, bool maximised) const
{
    const double ratio = devicePixelRatioF();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QScreen* activeScreen = active.screen();
    if (ratio == 1.0 || !primary || !activeScreen)
        return std::nullopt;
    std::vector<TMonitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QPoint corner = screen->geometry().topLeft();
        monitors.push_back({InScreenPixels(screen->geometry(), corner, ratio),
                            InScreenPixels(screen->availableGeometry(), corner, ratio)});
    }
    const QPoint activeCorner = activeScreen->geometry().topLeft();
    const QRect activeOuter =
        x11::OuterInScreenPixels(active).value_or(InScreenPixels(active.frameGeometry(), activeCorner, ratio));
    QRect own = screenOuter_;
    if (!own.isValid()) {
        // Before the first showing: the stored place from the primary
        // screen's corner, the client size in a frame like the main
        // window's (or the usual allowance).
        const QRect activeClient = InScreenPixels(active.geometry(), activeCorner, ratio);
        const QMargins frame = activeOuter.contains(activeClient) && activeOuter != activeClient
                                   ? QMargins(activeClient.left() - activeOuter.left(),
                                              activeClient.top() - activeOuter.top(),
                                              activeOuter.right() - activeClient.right(),
                                              activeOuter.bottom() - activeClient.bottom())
                                   : kFrameAllowance;
        own = QRect(primary->geometry().topLeft() + kPosition, (QSizeF(size()) * ratio).toSize().grownBy(frame));
    }
    return PlaceForShowing(own, activeOuter, monitors, maximised).topLeft();
}

// Keeps the normal window's outer rectangle in screen pixels as it is
// hidden, for the next showing.
void TForm2::RememberScreenPlace()
{
    if (devicePixelRatioF() == 1.0 || windowState() != Qt::WindowNoState)
        return;
    if (const std::optional<QRect> outer = x11::OuterInScreenPixels(*this)) {
        screenOuter_ = *outer;
        screenCorner_ = outer->topLeft();
    }
}

// Puts a normal window just shown at its place in screen pixels.
void TForm2::KeepScreenPlace()
{
    if (screenCorner_ && windowState() == Qt::WindowNoState)
        x11::MoveOuterInScreenPixels(*this, *screenCorner_);
}

// Moves the normal window's outer top-left corner.
void TForm2::MoveOuterTo(QPoint corner)
{
    if (!normalOuter_.isValid()) {
        // Not shown yet: Qt asks for this outer corner itself.
        move(corner);
        return;
    }
    // A hidden window's frame may be unknown to Qt by now: place the client
    // area inside the frame it had.
    setGeometry(QRect(corner + QPoint(frameMargins_.left(), frameMargins_.top()), normalGeometry().size()));
    normalOuter_.moveTopLeft(corner);
}

void TForm2::ShowInKeptState(bool activate)
{
    // A window minimised when it was hidden comes back minimised, and is
    // never activated.
    const bool quiet = !activate || (windowState() & Qt::WindowMinimized);
    // Qt copies Qt::WA_ShowWithoutActivating to the native window only when
    // it creates it; the platform reads this at every show (qtinternals.h).
    create();
    qtinternals::SetShowWithoutActivating(*windowHandle(), quiet);
    // Normal when it was last hidden (a window manager may have cleared a
    // hidden window's states since), or never shown.
    if (!(hiddenState_ & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        // Before the first showing Qt's place is the outer corner asked for;
        // after it, the outer rectangle kept as it was hidden.
        opening_ = TOpening{normalOuter_.isValid() ? normalOuter_.topLeft() : pos(), size()};
        WatchNativeWindow();
    }
    show();
    KeepScreenPlace();
    if (quiet)
        return;
    raise();
    activateWindow();
}

// A window manager may maximise a window nearly as large as the work area
// as it maps it (mutter does), or one larger than the work area (kwin_x11):
// a viewer shown normal that comes up maximised is taken out of it at once,
// and given back its place and size.
void TForm2::UndoMaximiseWhileOpening(Qt::WindowStates oldState)
{
    if (!opening_)
        return;
    if (windowState() & Qt::WindowMaximized) {
        QTimer::singleShot(0, this, [this] {
            if (opening_ && (windowState() & Qt::WindowMaximized))
                setWindowState(windowState() & ~Qt::WindowMaximized);
        });
    } else if (oldState & Qt::WindowMaximized) {
        const TOpening opened = *opening_;
        opening_.reset();
        resize(opened.Size);
        move(opened.Corner);
        KeepScreenPlace();
    }
}

void TForm2::WatchNativeWindow()
{
    if (QWindow* window = windowHandle()) {
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
}

void TForm2::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        x11::SkipTaskbarBeforeShow(*this);
        x11::AskInitialStateBeforeShow(*this, windowState() & Qt::WindowMinimized);
    }
    if (!visible && isVisible()) {
        stackingPending_ = false;
        opening_.reset();
        hiddenState_ = windowState();
        restackOnActivation_ = QDeadlineTimer();
        RememberFrame();
        normalOuter_ = normalGeometry().marginsAdded(frameMargins_);
        RememberScreenPlace();
    }
    TSurface::setVisible(visible);
}

// Keeps the frame of the normal window while it is on screen, and its outer
// rectangle when it is hidden: some window systems forget both once the
// window is hidden.
void TForm2::RememberFrame()
{
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    if (isVisible() && windowState() == Qt::WindowNoState && outer != client)
        frameMargins_ = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                 outer.right() - client.right(), outer.bottom() - client.bottom());
}

void TForm2::moveEvent(QMoveEvent* event)
{
    RememberFrame();
    TSurface::moveEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // Closing only hides: place, size and window state are kept for the
    // next showing. An active viewer hands the activation to the main window.
    event->ignore();
    const bool handOver = isActiveWindow() && !(windowState() & Qt::WindowMinimized);
    hide();
    if (handOver && mainWindow_ && mainWindow_->isVisible() && !(mainWindow_->windowState() & Qt::WindowMinimized))
        mainWindow_->activateWindow();
}

// Nothing in the viewer takes the keyboard focus: once it is the active
// window, assistive technology is told that its picture holds the focus,
// and reads it.
void TForm2::changeEvent(QEvent* event)
{
    TSurface::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NotifyWindowContentFocused(*this);
    if (event->type() == QEvent::WindowStateChange)
        UndoMaximiseWhileOpening(static_cast<const QWindowStateChangeEvent*>(event)->oldState());
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the viewer as its title bar's close button does.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        close();
        return;
    }
    // The switch key hands the activation back to the main window.
    if (event->key() == kSwitchKey && event->modifiers() == Qt::NoModifier && mainWindow_ &&
        mainWindow_->isVisible() && !(mainWindow_->windowState() & Qt::WindowMinimized)) {
        BringToFront(*mainWindow_);
        return;
    }
    TSurface::keyPressEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            // Mapped: a maximise from now on is the user's.
        if (opening_ && !(windowState() & Qt::WindowMaximized))
            opening_.reset();
        if (stackingPending_) {
            stackingPending_ = false;
            PutBackInStackingOrder();
        }
    }
    if (watched == mainWindow_ && event->type() == QEvent::WindowActivate && !restackOnActivation_.hasExpired()) {
        restackOnActivation_ = QDeadlineTimer();
        PutBackInStackingOrder();
    }
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<const QWindowStateChangeEvent*>(event);
        const bool wasMinimised = change->oldState() & Qt::WindowMinimized;
        const bool isMinimised = mainWindow_->windowState() & Qt::WindowMinimized;
        if (!wasMinimised && isMinimised)
            HideWithApplication();
        else if (wasMinimised && !isMinimised)
            ReturnWithApplication();
    }
    return TSurface::eventFilter(watched, event);
}

// The main window was minimised: the whole application goes, the viewer too.
// A minimised viewer is off the screen already and stays as it is: hidden
// and shown again, it would come back normal where the window manager maps
// no window minimised that it does not let minimise (xfwm4, for windows
// without a taskbar entry, which a pager's request minimises all the same).
void TForm2::HideWithApplication()
{
    if (!isVisible() || (windowState() & Qt::WindowMinimized))
        return;
    wasAboveMainWindow_ = x11::IsStackedAbove(*this, *mainWindow_).value_or(false);
    hiddenWithApplication_ = true;
    hide();
}

// The main window was restored: the viewer comes back in its state, where
// it lay in the stacking order, without taking the activation.
void TForm2::ReturnWithApplication()
{
    if (!hiddenWithApplication_)
        return;
    hiddenWithApplication_ = false;
    if (isVisible())
        return;
    ShowInKeptState(false);
    if (windowState() & Qt::WindowMinimized)
        return;
    if (wasAboveMainWindow_)
        raise();
    else
        mainWindow_->raise();
    // Window managers that show a window without the activation under the
    // active one, flagged as demanding attention (mutter, kwin_x11), do so
    // as they map it, or as the main window becomes active again: once it
    // is on screen, and once more when the main window is activated soon
    // after, it is put back where it lay.
    stackingPending_ = true;
    WatchNativeWindow();
    restackOnActivation_ = QDeadlineTimer(kRestackOnActivationMs);
}

void TForm2::PutBackInStackingOrder()
{
    if (!mainWindow_ || !isVisible() || (windowState() & Qt::WindowMinimized))
        return;
    x11::RestackOnTopOrBelow(*this, *mainWindow_, wasAboveMainWindow_);
    x11::ClearDemandsAttention(*this);
    // mutter may flag it once more a moment later: looked at again once.
    if (!followUpPending_) {
        followUpPending_ = true;
        QTimer::singleShot(kFollowUpMs, this, [this] {
            followUpPending_ = false;
            if (!mainWindow_ || !isVisible() || (windowState() & Qt::WindowMinimized))
                return;
            if (x11::IsStackedAbove(*this, *mainWindow_).value_or(wasAboveMainWindow_) != wasAboveMainWindow_)
                x11::RestackOnTopOrBelow(*this, *mainWindow_, wasAboveMainWindow_);
            if (x11::DemandsAttention(*this).value_or(false))
                x11::ClearDemandsAttention(*this);
        });
    }
}

}  // namespace zelvanor
