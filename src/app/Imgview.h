// The diagram viewer: a second window showing the TK65600B application
// circuit. Created hidden; closing it only hides it. It belongs to the
// application rather than to the main window: it has no taskbar entry of
// its own, either window can lie above the other, and it is hidden while
// the main window is minimised.
#pragma once

#include <QDeadlineTimer>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <optional>

class QShortcut;

#include "base/placement.h"
#include "base/scaling.h"
#include "toolkit/widgets/surface.h"

namespace zelvanor {

class TForm2 : public TSurface {
    Q_OBJECT

public:
    // Outer top-left corner when first shown, 53,173 screen pixels from the
    // primary screen's top-left corner, at every scale: never scaled,
    // neither by the program's scale nor by the device pixel ratio (as the
    // first step of being shown, it is then brought onto the main window's
    // monitor and inside that monitor's work area).
    static constexpr QPoint kPosition{53, 173};
    // Client area at 96 dpi.
    static constexpr QSize kClientSize{642, 363};

    // Built for the primary screen's resolution, or scaled as given.
    explicit TForm2(QWidget* parent = nullptr);
    explicit TForm2(const TScale& scale, QWidget* parent = nullptr);
    ~TForm2() override;

    // The key that passes the activation between the main window and a
    // shown viewer, both ways: the way back to a viewer that the window
    // manager's window switcher leaves out (it has no taskbar entry).
    static constexpr Qt::Key kSwitchKey = Qt::Key_F6;

    // Ties the viewer to the application's main window: the activation
    // returns there when the viewer is closed, minimising the main window
    // hides the viewer until the main window is restored, and kSwitchKey in
    // the main window activates the viewer when it is shown.
    void SetMainWindow(QWidget* mainWindow);

    // Shows the viewer unless it is already visible (even behind another
    // window or minimised: then nothing at all happens). A hidden viewer is
    // first brought to the active window's monitor and inside that
    // monitor's work area, then shown in the window state it had when it was
    // last hidden: normal or maximised ones in front and active, a minimised
    // one minimised and not activated.
    void ShowFromButton(QWidget* activeWindow);

    // The picture box, in client coordinates.
    QRect PictureBox() const;

    // Every show goes through here: the window is kept out of the taskbar.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBeside(const QWidget& activeWindow);
    std::optional<QPoint> ScreenCornerBeside(const QWidget& active, bool maximised) const;
    void RememberScreenPlace();
    void KeepScreenPlace();
    void MoveOuterTo(QPoint corner);
    void RememberFrame();
    void ShowInKeptState(bool activate);
    void UndoMaximiseWhileOpening(Qt::WindowStates oldState);
    void WatchNativeWindow();
    void HideWithApplication();
    void ReturnWithApplication();
    void PutBackInStackingOrder();
    void ActivateIfShown();

    QPointer<QWidget> mainWindow_;
    QPointer<QShortcut> switchKey_;  // on the main window
    QMargins frameMargins_;  // of the normal window, last seen
    QRect normalOuter_;      // the normal window's outer rectangle when it was last hidden
    // Where Qt's device pixel ratio is not 1: that rectangle in screen
    // pixels, and the outer corner in screen pixels for the next showing.
    QRect screenOuter_;
    std::optional<QPoint> screenCorner_;
    bool hiddenWithApplication_ = false;
    bool wasAboveMainWindow_ = false;
    bool stackingPending_ = false;       // returned with the application, not yet on screen
    // A viewer shown normal, until it is on screen normal: the outer
    // corner and the size it was shown at.
    struct TOpening {
        QPoint Corner;
        QSize Size;
    };
    std::optional<TOpening> opening_;
    Qt::WindowStates hiddenState_ = Qt::WindowNoState;  // when it was last hidden
    QDeadlineTimer restackOnActivation_;
    bool followUpPending_ = false;  // until when the main window's activation restacks it
};

// The viewer, set while it exists (as Form1, main.h).
extern TForm2* Form2;

}  // namespace zelvanor
