// A built-in picture (a JPEG file or an icon file carried as a resource),
// and the rule that places a picture in its box.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

namespace zelvanor {

// The destination rectangle of a w x h picture in a cw x ch box whose
// top-left corner is the origin. Pictures are never centred.
QRect PlacePicture(QSize picture, QSize box, bool stretch, bool proportional);

class TPicture {
public:
    // The picture behind a resource path (":/pictures/..."); the encoded
    // file is only read, not decoded.
    explicit TPicture(QString resource);

    // The size used for placing: the JPEG frame size, or 32x32 for an icon.
    QSize Size() const;

    // Draws the picture into the box, clipped to it. The pixels are decoded
    // on the first call and kept.
    void Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional) const;

    bool IsIcon() const;

private:
    QString resource_;
    mutable QImage image_;
    mutable bool decoded_ = false;
};

}  // namespace zelvanor
