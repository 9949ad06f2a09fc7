// Runs the program's own start-up sequence and quits right after the main
// window's first paint.
#include <QCoreApplication>
#include <QWidget>

#include "probe_common.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    zelvanor::TStartupOptions options;
    options.OnFirstPaint = [](QWidget&) {
        ReportFirstPaint();
        QCoreApplication::quit();
    };
    return zelvanor::RunZelvanor(argc, argv, options);
}
