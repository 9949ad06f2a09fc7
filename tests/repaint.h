// What a window shows against what a full repaint of it draws. On Qt's
// offscreen platform the screen's grab of a window reads the window's
// backing store, which holds exactly what has been painted so far; a fresh
// rendering of the whole window (QWidget::grab) is what a full repaint would
// paint there. The two must agree after any input, the blinking caret of a
// focused text block aside.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QString>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace zelvanor::testing {

struct TStalePixels {
    int Count = 0;      // pixels that differ
    QRect Bounds;       // where they lie, in window coordinates
    QPoint First;       // the first one, row by row
    QColor Shown;       // what the window shows there
    QColor Drawn;       // what a full repaint draws there

    QString Describe() const
    {
        if (Count < 0)
            return QStringLiteral("the window shows %1x%2 pixels, a repaint draws %3x%4")
                .arg(Bounds.width())
                .arg(Bounds.height())
                .arg(First.x())
                .arg(First.y());
        return QStringLiteral("%1 stale pixels within %2,%3 %4x%5; at %6,%7 the window shows %8, a repaint draws %9")
            .arg(Count)
            .arg(Bounds.x())
            .arg(Bounds.y())
            .arg(Bounds.width())
            .arg(Bounds.height())
            .arg(First.x())
            .arg(First.y())
            .arg(Shown.name(), Drawn.name());
    }
};

// Where the caret of the focused text block (or of the find's field) of a
// window may be drawn, or shown without being drawn, in window
// coordinates: it blinks on its own timer, so either state is right.
inline QRegion CaretArea(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus); field && field->window() == window) {
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().adjusted(-1, 0, 1, 0);
        return QRegion(QRect(field->mapTo(window, caret.topLeft()), caret.size()));
    }
    QTextEdit* edit = nullptr;
    for (QWidget* w = focus; w && !edit; w = w->parentWidget())
        edit = qobject_cast<QTextEdit*>(w);
    if (!edit || edit->window() != window)
        return {};
    const QRect caret = edit->cursorRect().adjusted(-1, 0, 1, 0);
    const QRect inWindow(edit->viewport()->mapTo(window, caret.topLeft()), caret.size());
    return QRegion(inWindow) & QRegion(QRect(edit->viewport()->mapTo(window, QPoint()), edit->viewport()->size()));
}

// Lets every repaint already asked for reach the window, then compares
// the window as it is on screen with a fresh rendering of it. Returns the
// pixels that differ outside the caret, if any.
inline std::optional<TStalePixels> StalePixels(QWidget* window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A timer that ran just now (a text box scrolling while a selection is
    // dragged past its edge) may have asked for a repaint: it is done too.
    QCoreApplication::sendPostedEvents();
    QScreen* screen = window->screen();
    const QImage shown = screen->grabWindow(window->winId(), 0, 0, window->width(), window->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size()) {
        TStalePixels stale;
        stale.Count = -1;  // sizes differ: Bounds holds the shown size, First the drawn one
        stale.Bounds = QRect(QPoint(), shown.size());
        stale.First = QPoint(drawn.width(), drawn.height());
        return stale;
    }
    const QRegion caret = CaretArea(window);
    TStalePixels stale;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        if (std::equal(a, a + shown.width(), b))
            continue;
        for (int x = 0; x < shown.width(); ++x) {
            if (a[x] == b[x] || caret.contains(QPoint(x, y)))
                continue;
            if (stale.Count++ == 0) {
                stale.First = QPoint(x, y);
                stale.Shown = QColor(a[x]);
                stale.Drawn = QColor(b[x]);
                stale.Bounds = QRect(x, y, 1, 1);
            } else {
                stale.Bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    if (stale.Count == 0)
        return std::nullopt;
    return stale;
}

}  // namespace zelvanor::testing
