/*
 * Maps a built-in picture's resource path to its vector source's path, keeping the file's base
 * name and choosing the extension by whether the file is an icon.
 */
#include "app/pictureresources.h"

#include "toolkit/pictures/picture.h"

namespace zelvanor {

QString VectorSourceOf(const QString& pictureResource)
{
    static const QString pictures = QStringLiteral(":/pictures/");
    if (!pictureResource.startsWith(pictures))
        return {};
    const QStringView file = QStringView(pictureResource).mid(pictures.size());
    const qsizetype dot = file.lastIndexOf(u'.');
    // Only a dot past the first character ends the base: "a.jpg" gives "a", while ".jpg" and a
    // name without a dot stay whole.
    const QStringView base = dot > 0 ? file.left(dot) : file;
    // Icons have a large rendering, pictures an SVG twin.
    return QStringLiteral(":/vectors/") + base.toString() +
           (IsIconFile(file) ? QStringLiteral(".ppm") : QStringLiteral(".svg"));
}

}  // namespace zelvanor
