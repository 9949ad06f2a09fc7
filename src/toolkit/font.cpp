/*
 * Finds the UI font family once per process and builds pixel-sized, unantialiased, fully hinted
 * fonts from it. UiFont asks LoadUiFontFamily, whose static keeps the first search's result: a
 * system family of that name, then the first listed font file that exists and registers, then the
 * platform's general font with a warning on stderr.
 */
#include "toolkit/font.h"

#include <QFile>
#include <QFontDatabase>
#include <cstdio>

namespace zelvanor {
namespace {

constexpr const char* kWineTahomaPaths[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/lib/wine/fonts/tahoma.ttf",
    "/opt/wine/share/wine/fonts/tahoma.ttf",
};

QString FindFamily()
{
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma))
        return tahoma;
    for (const char* path : kWineTahomaPaths) {
        if (!QFile::exists(QString::fromLatin1(path)))
            continue;
        // Only a path whose registration yields at least one family is used; otherwise the next
        // path is tried.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    std::fprintf(stderr,
                 "zelvanor: the Tahoma font was not found (install the Debian package fonts-wine); "
                 "using the default sans-serif font, so some texts may not fit their places\n");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

QString LoadUiFontFamily()
{
    static const QString family = FindFamily();
    return family;
}

QFont UiFont(int pixelSize)
{
    QFont font(LoadUiFontFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace zelvanor
