// A built-in picture (a JPEG file or an icon file carried as a resource),
// and the rule that places a picture in its box.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <optional>

#include "toolkit/pictures/icon.h"

class QPainter;

namespace zelvanor {

// The destination rectangle of a w x h picture in a cw x ch box whose
// top-left corner is the origin. Pictures are never centred.
QRect PlacePicture(QSize picture, QSize box, bool stretch, bool proportional);

// Whether a file's name says it is an icon file (".ico"); any other
// picture file is a JPEG file.
bool IsIconFile(QStringView name);

// The bytes of a Qt resource, handed out in place where they are stored
// uncompressed; none where there is no such resource (or it is a folder).
std::optional<QByteArray> ResourceBytes(const QString& path);

// How far a picture has got. A picture goes from HeaderNotRead to SizeKnown
// (its header read) and on to Decoded (its pixels decoded), or straight from
// HeaderNotRead to Decoded when its pixels are the first thing asked for.
// Damaged is final: the file could not be read, and the picture draws
// nothing.
enum class TPictureState { HeaderNotRead, SizeKnown, Decoded, Damaged };

class TPicture {
public:
    // The picture behind a resource path. A name ending in ".ico" is an
    // icon file, any other a JPEG file. Nothing is read here (a missing
    // resource makes the picture damaged at once).
    //
    // It is drawn `scale` times as large as its own size, in a box scaled
    // by as much, and, where Qt scales the window, times the device pixel
    // ratio more, in device pixels. At exactly 1 in device pixels it is
    // decoded from its file and drawn pixel for pixel; at any other size it
    // is drawn from its vector source (the resource path of its SVG twin or
    // large rendering, vectorpicture.h) at that size, so that it is sharp,
    // or, where there is none or that fails, enlarged from its pixels with
    // smoothing (with one warning).
    explicit TPicture(const QString& resource, double scale = 1.0, QString vectorSource = {});
    // The same for an encoded file held elsewhere; name is what reports use.
    TPicture(QString name, QByteArray encoded, double scale = 1.0, QString vectorSource = {});

    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    const QString& Name() const { return name_; }
    bool IsIcon() const { return icon_; }
    double Scale() const { return scale_; }

    TPictureState State() const { return progress_.State; }
    bool IsDecoded() const { return progress_.State == TPictureState::Decoded; }
    bool IsDamaged() const { return progress_.State == TPictureState::Damaged; }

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
    // How far the picture has got, and, once its pixels are drawn, at how
    // many device pixels per own pixel.
    struct TProgress {
        TPictureState State = TPictureState::HeaderNotRead;
        double DrawnAt = 0;  // with Decoded only

        bool IsDrawnAt(double at) const { return State == TPictureState::Decoded && DrawnAt == at; }
    };

    // Makes the picture damaged and reports it, once (a warning in the
    // "zelvanor" logging category).
    void Fail(const QString& why);
    // Draws the pixels at scale_ x the device pixel ratio, unless they are.
    void EnsureDrawnFor(double devicePixelRatio);
    // The file's own pixels, decoded.
    QImage DecodeFile(QString* error) const;

    QString name_;
    QByteArray encoded_;  // for a built-in picture, the program's own copy (not duplicated)
    QString vectorSource_;
    bool icon_ = false;
    double scale_ = 1.0;
    TProgress progress_;
    QSize size_{0, 0};
    std::optional<TIconEntry> iconEntry_;
    QImage pixels_;
};

}  // namespace zelvanor
