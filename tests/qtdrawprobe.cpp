// A bare Qt window that fills itself with one colour, for the end-to-end
// tripwires of what Qt does on screens the program refuses (it draws
// nothing on 8-bit ones: platform/qtinternals.h).
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class TFilled final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFilled window;
    window.setWindowTitle(QStringLiteral("qtdrawprobe"));
    window.resize(120, 80);
    window.show();
    return QApplication::exec();
}
