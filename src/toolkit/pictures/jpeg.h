// JPEG decoding through libjpeg: the frame size from the header alone, and
// the full-size picture, floating-point inverse DCT and smooth chroma
// upsampling, either as 24-bit RGB or, for displays of 8 bits per pixel or
// fewer, quantised to a palette of at most 236 colours.
//
// libjpeg's own error handler ends the process. Here every libjpeg error,
// and every warning (a warning means damaged or truncated data), makes the
// call fail with libjpeg's message instead; nothing is printed.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace zelvanor {

enum class TJpegOutput {
    Rgb24,       // QImage::Format_RGB888
    Palette236,  // QImage::Format_Indexed8: two-pass quantiser, Floyd-Steinberg dithering
};

// The most colours a quantised picture uses.
inline constexpr int kJpegPaletteColours = 236;

// The largest frame decoded, in pixels (4096x4096); the built-in pictures
// are far smaller.
inline constexpr qint64 kJpegMaxPixels = qint64(1) << 24;

// The output a display of the given depth (bits per pixel) takes.
TJpegOutput JpegOutputForDepth(int depth);

// The frame size, from the header only (no pixel is decoded). An invalid
// size, with the reason in *error, when the header cannot be read.
QSize ReadJpegSize(QByteArrayView data, QString* error = nullptr);

// The whole picture at full size. A null image, with the reason in *error,
// when the file is damaged, truncated, not a JPEG file, or its frame is
// larger than kJpegMaxPixels.
QImage DecodeJpeg(QByteArrayView data, TJpegOutput output, QString* error = nullptr);

}  // namespace zelvanor
