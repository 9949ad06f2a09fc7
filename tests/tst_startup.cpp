// The whole start-up sequence and shutdown: the main window is created
// first, the viewer second and hidden; closing the main window while the
// viewer is visible ends the program with exit code 0.
#include <QApplication>
#include <QResource>
#include <QTimer>
#include <cstdio>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/startup.h"
#include "toolkit/pictures/icon.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"

using namespace zelvanor;

namespace {

int g_failures = 0;
int g_passes = 0;

void Check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    g_failures += !ok;
    g_passes += ok;
}

// The application's icon holds exactly the built-in MAINICON image.
bool MainIconShown()
{
    const QByteArray file = QResource(QStringLiteral(":/icons/mainicon.ico")).uncompressedData();
    const std::vector<TIconEntry> entries = ReadIconDirectory(file);
    if (entries.size() != 1)
        return false;
    const QImage expected = DecodeIconImage(file, entries[0]).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QIcon icon = QApplication::windowIcon();
    return icon.availableSizes() == QList<QSize>{QSize(16, 16)}
        && icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected;
}

}  // namespace

int main(int argc, char** argv)
{
    TStartupOptions options;
    bool painted = false;
    options.OnFirstPaint = [&](QWidget& window) {
        painted = true;
        Check(&window == Form1, "the first window painted is the main window");
        Check(Form2 && !Form2->isVisible(), "the viewer exists and is hidden");
        Check(QApplication::applicationName() == QStringLiteral("zelvanor"), "application title is zelvanor");
        Check(window.windowTitle() == QStringLiteral("ZelvanoR"), "main window caption is ZelvanoR");
        Check(!QApplication::windowIcon().isNull(), "the application has an icon");
        Check(MainIconShown(), "the application's icon is MAINICON's 16x16 image");
        Check(window.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()
                  && Form2->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey(),
              "both windows show the application's icon");
        // A short browse: every page shown and painted, both purses copied.
        for (int i = 0; i < kPageCount; ++i) {
            Form1->ListBox1->setCurrentRow(i);
            Form1->repaint();
        }
        Check(Form1->PageControl1->ActiveIndex() == kPageCount - 1, "browsing ends on the About page");
        Form1->Label_wmrClick();
        Form1->Label_wmzClick();
        Check(Form1->CaptionText("LbCopied2") == QStringLiteral("скопировано в буфер"), "a purse was copied");
        Form1->Button1Click();
        Check(Form2->isVisible(), "the button shows the viewer");
        // Close the main window from the event loop, as its close button does.
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
    };
    const int code = RunZelvanor(argc, argv, options);
    Check(painted, "the main window was painted");
    Check(code == 0, "exit code 0 with the viewer visible");
    Check(!Form1 && !Form2, "both windows are gone");
    std::printf("%d passed, %d failed\n", g_passes, g_failures);
    return g_failures == 0 ? 0 : 1;
}
