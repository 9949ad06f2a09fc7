// The built-in pictures drawn at other sizes than their own, from their
// vector sources, so that lines and lettering stay crisp when a window is
// scaled: each JPEG picture has an SVG twin (assets/vector/, made from the
// same hand-drawn source as the JPEG, with its lettering as outlines, so no
// font is needed), the About emblem a large rendering that is reduced.
//
// At scale 1 the pictures are not drawn from here: the JPEG files and the
// icon are shown as they are.
//
// SVG is read through Qt's SVG image plugin (Debian package qt6-svg-plugins
// on Debian 13, libqt6svg6 on Debian 12), which is loaded only when a
// picture is first drawn here, so a program that never scales never loads
// it. Without the plugin these functions report it, naming the package;
// the picture then shows its own pixels enlarged (TPicture).
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace zelvanor {

// The size a picture of the given own size is drawn at, at a scale: each
// side the scale times as long, rounded to the nearest pixel, at least 1.
// A box scaled by the same factor so cuts off the same strips of the
// picture as at scale 1.
QSize ScaledPictureSize(QSize own, double scale);

// A picture at a scale, drawn from its vector source (the path of a Qt
// resource holding an SVG document or a large rendering; which picture has
// which source is the program's to say): opaque (QImage::Format_RGB32),
// ScaledPictureSize(own, scale) large, where own is the size the picture
// is placed by at scale 1 (the JPEG's frame or, for an icon, the 32x32
// image it draws). A null image, with the reason in *error, when there is
// no such source, the scale is not above 0, or the source cannot be read
// or drawn.
QImage VectorPictureAt(const QString& vectorSource, QSize own, double scale, QString* error = nullptr);

// Draws a vector source so that it fills an image of the given size, on
// white: an SVG document is drawn at that size; a large raster image (a
// binary PPM file, read without any image decoder) is resampled to it with
// smoothing. A null image, with the reason in
// *error, when the data cannot be read.
QImage RenderVectorSource(QByteArrayView source, QSize size, QString* error = nullptr);

}  // namespace zelvanor
