// JPEG decoding through libjpeg: the frame size from the header alone, and
// the full-size picture as 24-bit RGB, floating-point inverse DCT and
// smooth chroma upsampling.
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

// The largest frame decoded, in pixels (4096x4096); the built-in pictures
// are far smaller.
inline constexpr qint64 kJpegMaxPixels = qint64(1) << 24;

// The frame size, from the header only (no pixel is decoded). An invalid
// size, with the reason in *error, when the header cannot be read.
QSize ReadJpegSize(QByteArrayView data, QString* error = nullptr);

// The whole picture at full size, as QImage::Format_RGB888. A null image,
// with the reason in *error, when the file is damaged, truncated, not a
// JPEG file, or its frame is larger than kJpegMaxPixels.
QImage DecodeJpeg(QByteArrayView data, QString* error = nullptr);

}  // namespace zelvanor
