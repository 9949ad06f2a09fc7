// The hint controller: feeds the hint state machine (hintmachine.h) the
// application's events, runs its one timer and shows the hint window.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "base/hintmachine.h"
#include "base/hintplacement.h"
#include "toolkit/widgets/hintwindow.h"

class QApplication;
class QCursor;
class QPointF;

namespace zelvanor {

class TClock;

// How far below the pointer's hot spot the cursor's image ends: measured
// from a picture cursor (PointerDropOf), kStandardPointerDrop for the
// desktop's standard shapes.
int PointerDrop(const QCursor& cursor);

// Feeds the machine from the whole application: pointer movement over the
// painted captions of page surfaces, leaving the windows, buttons, the
// wheel, keys and the application's activation. Qt's own tooltips are
// swallowed. There is one per application, made with the application's
// other set-up before the first window.
class THintController : public QObject {
    Q_OBJECT

public:
    // Watches the whole application's events, as a child of the
    // application object.
    explicit THintController(QApplication& app);
    ~THintController() override;

    void SetClock(const TClock& clock);
    const THintMachine& Machine() const { return machine_; }
    // The hint window, once a hint has been shown (until its window goes).
    THintWindow* Window() const { return window_.data(); }
    const QTimer& Timer() const { return timer_; }

    // Runs the timer's tick now (the timer calls it when it fires; tests
    // call it after moving their clock).
    void CheckTimer();
    // The application gained or lost the activation.
    void SetApplicationActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerMoved(QWindow* window, QPointF localPos, QPointF globalPos);
    static QWidget* TopLevelOf(const QWindow* window);
    bool IsHintWindow(const QWindow* window) const;
    // Whether a Leave of a window means the pointer has gone.
    bool PointerLeft(QWindow* window) const;
    void Sync();

    const TClock* clock_;
    THintMachine machine_;
    QTimer timer_;
    std::optional<qint64> armed_;
    QPointer<THintWindow> window_;
    // Where the hint shown last belongs: the hinted element's window, the
    // pointer's drop and the font of the element's captions.
    QPointer<QWidget> owner_;
    int drop_ = kStandardPointerDrop;
    QFont font_;
    // The window the pointer was last seen over, the hint's aside.
    QPointer<QWindow> lastWindow_;
    // What the window shows now, to touch it only on a change.
    bool shown_ = false;
    QString shownText_;
    QPoint shownAnchor_;
};

}  // namespace zelvanor
