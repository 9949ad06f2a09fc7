#include "toolkit/pictures/jpeg.h"

#include <QList>
#include <algorithm>
#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace zelvanor {
namespace {

// libjpeg reports errors by calling error_exit, which must not return. Ours
// jumps back to the step that called into libjpeg (see TrapStart and
// TrapReadRows) after keeping the message.
struct TErrorTrap {
    jpeg_error_mgr Manager;  // first, so that cinfo->err points at the trap too
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// One decompression. Plain data only: it lives in the caller's frame, which
// the jump never leaves.
struct TDecompression {
    jpeg_decompress_struct Info;
    TErrorTrap Trap;
    bool TooLarge;
};

TErrorTrap& TrapOf(j_common_ptr info)
{
    return *reinterpret_cast<TErrorTrap*>(info->err);
}

void ErrorExit(j_common_ptr info)
{
    TErrorTrap& trap = TrapOf(info);
    (*info->err->format_message)(info, trap.Message);
    std::longjmp(trap.Jump, 1);
}

// A warning (negative level) means the data is damaged or cut short: libjpeg
// would go on and fill the rest with grey. The picture is given up instead.
// Trace messages (levels 0 and above) are ignored.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ErrorExit(info);
}

void OutputMessage(j_common_ptr)
{
}

void SetUp(TDecompression& d)
{
    d.Info.err = jpeg_std_error(&d.Trap.Manager);
    d.Trap.Manager.error_exit = ErrorExit;
    d.Trap.Manager.emit_message = EmitMessage;
    d.Trap.Manager.output_message = OutputMessage;
    d.Trap.Message[0] = '\0';
}

// The two steps that call into libjpeg. Each sets the jump target itself and
// holds no object with a destructor, so the jump out of libjpeg skips only C
// frames and these. They are never inlined into a caller that holds C++
// objects.
[[gnu::noinline]] bool TrapStart(TDecompression& d, const unsigned char* data, unsigned long size, bool decode)
{
    if (setjmp(d.Trap.Jump) != 0)
        return false;
    jpeg_create_decompress(&d.Info);
    jpeg_mem_src(&d.Info, data, size);
    jpeg_read_header(&d.Info, TRUE);
    if (!decode)
        return true;
    // A damaged header can claim up to 65500x65500 pixels; such a frame is
    // refused before anything is allocated for it.
    if (quint64(d.Info.image_width) * d.Info.image_height > quint64(kJpegMaxPixels)) {
        d.TooLarge = true;
        return false;
    }

    d.Info.scale_num = 1;
    d.Info.scale_denom = 1;
    d.Info.out_color_space = JCS_RGB;
    d.Info.dct_method = JDCT_FLOAT;
    d.Info.do_fancy_upsampling = TRUE;
    d.Info.do_block_smoothing = TRUE;
    d.Info.buffered_image = FALSE;
    d.Info.quantize_colors = FALSE;
    jpeg_start_decompress(&d.Info);
    return true;
}

// Decodes every row straight into the caller's pixel buffer.
[[gnu::noinline]] bool TrapReadRows(TDecompression& d, unsigned char* bits, qsizetype bytesPerLine)
{
    if (setjmp(d.Trap.Jump) != 0)
        return false;
    constexpr int kMaxRows = 16;
    JSAMPROW rows[kMaxRows];
    const JDIMENSION batch = JDIMENSION(std::clamp(d.Info.rec_outbuf_height, 1, kMaxRows));
    while (d.Info.output_scanline < d.Info.output_height) {
        const JDIMENSION first = d.Info.output_scanline;
        const JDIMENSION count = std::min(batch, d.Info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(first + i) * bytesPerLine;
        if (jpeg_read_scanlines(&d.Info, rows, count) == 0)
            ERREXIT(&d.Info, JERR_INPUT_EOF);  // a memory source never suspends
    }
    jpeg_finish_decompress(&d.Info);
    return true;
}

QString MessageOf(const TDecompression& d)
{
    if (d.TooLarge)
        return QStringLiteral("a frame of %1x%2 pixels is larger than any picture shown")
            .arg(d.Info.image_width)
            .arg(d.Info.image_height);
    const QString message = QString::fromLocal8Bit(d.Trap.Message);
    return message.isEmpty() ? QStringLiteral("not a JPEG file") : message;
}

void SetError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

const unsigned char* BytesOf(QByteArrayView data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

}  // namespace

QSize ReadJpegSize(QByteArrayView data, QString* error)
{
    TDecompression d{};
    SetUp(d);
    QSize size;
    if (TrapStart(d, BytesOf(data), static_cast<unsigned long>(data.size()), false))
        size = QSize(int(d.Info.image_width), int(d.Info.image_height));
    else
        SetError(error, MessageOf(d));
    jpeg_destroy_decompress(&d.Info);
    return size;
}

QImage DecodeJpeg(QByteArrayView data, QString* error)
{
    TDecompression d{};
    SetUp(d);
    QImage image;
    if (!TrapStart(d, BytesOf(data), static_cast<unsigned long>(data.size()), true)) {
        SetError(error, MessageOf(d));
        jpeg_destroy_decompress(&d.Info);
        return {};
    }

    image = QImage(int(d.Info.output_width), int(d.Info.output_height), QImage::Format_RGB888);
    if (image.isNull()) {
        SetError(error, QStringLiteral("not enough memory for %1x%2 pixels")
                            .arg(d.Info.output_width)
                            .arg(d.Info.output_height));
        jpeg_destroy_decompress(&d.Info);
        return {};
    }
    if (!TrapReadRows(d, image.bits(), image.bytesPerLine())) {
        SetError(error, MessageOf(d));
        image = QImage();
    }
    jpeg_destroy_decompress(&d.Info);
    return image;
}

}  // namespace zelvanor
