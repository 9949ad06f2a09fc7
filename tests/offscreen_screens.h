// Runs a QtTest suite on the offscreen platform with screens of its own:
// the platform's JSON configuration (a "screens" array of name, x, y,
// width, height, logicalDpi, logicalBaseDpi and dpr) is written to a
// temporary file, which Qt reads as the application starts.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace zelvanor::testing {

template <typename Suite>
int RunOnOffscreenScreens(int argc, char** argv, const char* screensJson)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(screensJson) < 0)
            return 2;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

}  // namespace zelvanor::testing
