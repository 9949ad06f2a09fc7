// The yardstick: one plain QWidget of the main window's size, in the same
// style, that quits right after its first paint.
//
// It gets the application set-up every Qt Widgets program has: the same
// high-DPI rounding policy, an application name, version and desktop file
// name, and the "Windows" style. It gets none of the program's own work:
// no font of its own, no palette, no icon, no pages.
//
// With --text it also draws one line in Qt's default font. Drawing any
// text at all makes Qt fill its font database from fontconfig, which every
// Qt program that shows text pays for once, whatever its font; this
// variant is the yardstick the start-up target is measured against (see
// bench/README.md). Without --text the window draws nothing and never
// touches the font database before its first paint.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include "probe_common.h"

namespace {

class TBareWindow : public QWidget {
public:
    explicit TBareWindow(bool text) : text_(text) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!text_)
            return;
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("A bare Qt window"));
    }

    bool event(QEvent* e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, this, [] {
                ReportFirstPaint();
                QCoreApplication::quit();
            });
        }
        return handled;
    }

private:
    bool text_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bare"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("bare"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    TBareWindow window(QApplication::arguments().contains(QStringLiteral("--text")));
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(594, 373);
    window.show();
    return QApplication::exec();
}
