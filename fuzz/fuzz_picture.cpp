// Arbitrary bytes through the program's picture path: the header and size
// query, decoding, placement and drawing, as a JPEG file and as an icon.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/picture.h"

namespace {

// Drops every Qt message, so warnings from malformed input do not flood the fuzzer's output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Exercise(const QString& name, const QByteArray& bytes)
{
    zelvanor::TPicture picture(name, bytes);
    picture.EnsureHeaderRead();
    const QSize size = picture.Size();
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    // Four passes, one per stretch and proportional pair, each with its own box: neither gives 33
    // by 33, both give 40 by 28.
    for (bool stretch : {false, true})
        for (bool proportional : {false, true}) {
            const QRect box(3, 2, 33 + int(stretch) * 7, 33 - int(proportional) * 5);
            (void)zelvanor::PlacePicture(size, box.size(), stretch, proportional);
            picture.Paint(painter, box, stretch, proportional);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static's initializer runs only on the first call, so the handler is installed once per
    // process.
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    // fromRawData wraps the fuzzer's buffer without copying, so the bytes must not outlive this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Exercise(QStringLiteral("fuzz.jpg"), bytes);
    // Only the name differs between the two passes.
    Exercise(QStringLiteral("fuzz.ico"), bytes);
    return 0;
}
