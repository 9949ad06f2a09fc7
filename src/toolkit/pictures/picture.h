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

// How far a picture has got. A picture goes from HeaderNotRead to SizeKnown
// (its header read) and on to Decoded (its pixels decoded), or straight from
// HeaderNotRead to Decoded when its pixels are the first thing asked for.
// Damaged is final: the file could not be read, and the picture draws
// nothing.
enum class TPictureState { HeaderNotRead, SizeKnown, Decoded, Damaged };

class TPicture {
public:
    // The picture behind a resource path (":/pictures/..."). A name ending
    // in ".ico" is an icon file, any other a JPEG file. Nothing is read
    // here (a missing resource makes the picture damaged at once).
    //
    // It is drawn `scale` times as large as its own size, in a box scaled
    // by as much, and, where Qt scales the window, times the device pixel
    // ratio more, in device pixels. At exactly 1 in device pixels it is
    // decoded from its file and drawn pixel for pixel; at any other size it
    // is drawn from its vector source (vectorpicture.h) at that size, so
    // that it is sharp, or, where that fails, enlarged from its pixels with
    // smoothing (with one warning).
    explicit TPicture(const QString& resource, double scale = 1.0);
    // The same for an encoded file held elsewhere; name is what reports use.
    TPicture(QString name, QByteArray encoded, double scale = 1.0);

    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    const QString& Name() const { return name_; }
    bool IsIcon() const { return icon_; }
    double Scale() const { return scale_; }

    TPictureState State() const { return state_; }
    bool IsDecoded() const { return state_ == TPictureState::Decoded; }
    bool IsDamaged() const { return state_ == TPictureState::Damaged; }

    // Reads the header unless it has been read (or the pixels decoded):
    // the JPEG frame size, or the icon file's directory. Pages that are not
    // shown at start cost no JPEG parsing before the first paint.
    void EnsureHeaderRead();
    // Decodes the pixels unless they have been. A JPEG picture whose pixels
    // come first takes its size from them, so its frame is parsed once.
    void EnsureDecoded();

    // The size used for placing: the JPEG frame size, or for an icon the
    // size of the image that is drawn (the one nearest 32x32). Empty while
    // the header has not been read, and for a picture whose header cannot
    // be read.
    QSize Size() const { return size_; }

    // The pixels as drawn once decoded; a null image before, and for a
    // damaged picture. Drawn larger, they are that size in device pixels,
    // with the device pixel ratio they were drawn for.
    const QImage& Pixels() const { return pixels_; }

    // Draws the picture into the box, clipped to it, decoding it first if
    // need be (for the device pixel ratio of the painter's device); where
    // the box is not covered nothing is drawn, so the background shows. A
    // damaged picture draws nothing.
    void Paint(QPainter& painter, const QRect& box, bool stretch, bool proportional);

private:
    // Makes the picture damaged and reports it, once (a warning in the
    // "zelvanor" logging category).
    void Fail(const QString& why);
    // Draws the pixels at scale_ x the device pixel ratio, unless they are.
    void EnsureDrawnFor(double devicePixelRatio);
    // The file's own pixels, decoded.
    QImage DecodeFile(QString* error) const;
    void PaintLarger(QPainter& painter, const QRect& box, bool stretch, bool proportional);

    QString name_;
    QByteArray encoded_;  // for a built-in picture, the program's own copy (not duplicated)
    bool icon_ = false;
    double scale_ = 1.0;
    // The size, in device pixels per own pixel, the pixels are drawn at.
    double drawnAt_ = 1.0;
    TPictureState state_ = TPictureState::HeaderNotRead;
    QSize size_{0, 0};
    std::optional<TIconEntry> iconEntry_;
    QImage pixels_;
};

}  // namespace zelvanor
