// The tripwires of what the program relies on that Qt does not document
// (platform/qtinternals.h), as far as the offscreen platform shows it:
// each case checks the behaviour of Qt that the program relies on, not
// the program, and fails as soon as that behaviour changes, on whichever
// Qt the tests run. (The ones only a real X server shows are end-to-end
// cases; qtinternals.h names them.)
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

#include "app/startup.h"
#include "platform/display.h"
#include "platform/qtinternals.h"
#include "toolkit/look/font.h"

using namespace zelvanor;

namespace {

QStringList g_warnings;

void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_warnings << text;
}

// How many pixels of a text box's viewport show a colour.
int PixelsOf(QTextEdit& edit, const QColor& colour)
{
    const QImage image = edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// A window with two text boxes, the first with all its text selected.
struct TTwoTextBoxes {
    QWidget window;
    QTextEdit* edit = new QTextEdit(QStringLiteral("Выделенный текст"), &window);
    QTextEdit* other = new QTextEdit(&window);

    bool Show()
    {
        edit->setGeometry(0, 0, 200, 40);
        other->setGeometry(0, 50, 200, 40);
        edit->selectAll();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

class TestQtInternals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runtimeFolderNoticeIsRecognised();
    void initTestCase();
    void popupFocusOutDrawsTheSelectionUnfocused();
    void crispTextIn16BitImages();
};

void TestQtInternals::initTestCase()
{
    SetUpProgram(*qApp);
}

// A plain text box that keeps the focus while a popup menu is open draws
// its selection as an unfocused one: the popup's focus-out reaches its text
// control (which TTextBlock keeps from it).
void TestQtInternals::popupFocusOutDrawsTheSelectionUnfocused()
{
    TTwoTextBoxes boxes;
    const QColor focused(0x10, 0x20, 0xC0), unfocused(0x12, 0x80, 0x34);
    QPalette palette = boxes.edit->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, focused);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, unfocused);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    boxes.edit->setPalette(palette);
    QVERIFY(boxes.Show());
    boxes.edit->setFocus();
    QVERIFY(PixelsOf(*boxes.edit, focused) > 100);
    QCOMPARE(PixelsOf(*boxes.edit, unfocused), 0);

    QMenu menu;
    menu.addAction(QStringLiteral("Копировать"));
    menu.popup(boxes.window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY(PixelsOf(*boxes.edit, unfocused) > 100);
    QCOMPARE(PixelsOf(*boxes.edit, focused), 0);
    menu.close();
}

// Crisp text (the program's font, drawn without antialiasing) comes out
// otherwise drawn straight into a 16-bit image than drawn into a 32-bit
// one and brought to 16 bits: windows on 16-bit screens paint through a
// 32-bit image for it (platform/deeppaint.h).
void TestQtInternals::crispTextIn16BitImages()
{
    const auto draw = [](QImage::Format format) {
        QImage image(320, 20, format);
        image.fill(QColor(0xD4, 0xD0, 0xC8));
        QPainter painter(&image);
        painter.setFont(UiFont());
        painter.setPen(Qt::black);
        painter.drawText(2, 14, QStringLiteral("Симптомы неисправности: EMIF10-COM01F2"));
        painter.end();
        return image.convertToFormat(QImage::Format_RGB16);
    };
    const QImage straight = draw(QImage::Format_RGB16), through = draw(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            differing += straight.pixel(x, y) != through.pixel(x, y);
    QVERIFY2(differing > 50, qPrintable(QStringLiteral("%1 pixels differ: 16-bit images draw crisp text right "
                                                       "now, so the 32-bit detour may go")
                                            .arg(differing)));
}

// Without XDG_RUNTIME_DIR Qt warns that it falls back to a folder of its
// own; start-up knows that warning as routine, and nothing else.
void TestQtInternals::runtimeFolderNoticeIsRecognised()
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qWarning("QStandardPaths: something else");
    qInstallMessageHandler(previous);
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(g_warnings.size(), 2);
    QVERIFY2(IsRoutineStartNotice(g_warnings[0]), qPrintable(g_warnings[0]));
    QVERIFY(!IsRoutineStartNotice(g_warnings[1]));
}

QTEST_MAIN(TestQtInternals)
#include "tst_qtinternals.moc"
