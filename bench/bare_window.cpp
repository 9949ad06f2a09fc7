// The yardstick: one plain QWidget of the main window's size, in the same
// style, that quits right after its first paint.
#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include "probe_common.h"

namespace {

class TBareWindow : public QWidget {
protected:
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
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    TBareWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(594, 373);
    window.show();
    return QApplication::exec();
}
