// A built-in picture (a JPEG file or an icon file carried as a resource),
// and the rule that places a picture in its box.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "toolkit/pictures/icon.h"

class QPainter;

namespace zelvanor {

// The destination rectangle of a w x h picture in a cw x ch box whose
// top-left corner is the origin. Pictures are never centred.
QRect PlacePicture(QSize picture, QSize box, bool stretch, bool proportional);

class TPicture {
public:
    // The picture behind a resource path (":/pictures/..."). A name ending
    // in ".ico" is an icon file, any other a JPEG file. Nothing is read
    // here: the header is read when the size is first asked for (or the
    // picture first drawn), the pixels when it is first drawn.
    explicit TPicture(const QString& resource);
    // The same for an encoded file held elsewhere; name is what reports use.
    TPicture(QString name, QByteArray encoded);

    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    const QString& Name() const { return name_; }
    bool IsIcon() const { return icon_; }

    // The size used for placing: the JPEG frame size, or for an icon the
    // size of the image that is drawn (the one nearest 32x32). Empty for a
    // picture whose header cannot be read.
    QSize Size() const;

    // Draws the picture into the box, clipped to it; where the box is not
    // covered nothing is drawn, so the background shows. The pixels are
    // decoded on the first call and kept. A damaged picture is reported once
    // (on stderr) and draws nothing.
    void Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional) const;

    // The pixels as drawn, decoding them now if that has not happened yet;
    // a null image for a damaged picture.
    const QImage& Pixels() const;
    bool IsDecoded() const;
    bool IsDamaged() const;

private:
    void ReadHeader() const;
    void Fail(const QString& why) const;
    void Decode() const;

    QString name_;
    QByteArray encoded_;  // for a built-in picture, the program's own copy (not duplicated)
    bool icon_ = false;
    mutable bool headerRead_ = false;
    mutable QSize size_{0, 0};
    mutable std::optional<TIconEntry> iconEntry_;
    mutable QImage pixels_;
    mutable bool decoded_ = false;
    mutable bool damaged_ = false;
};

}  // namespace zelvanor
