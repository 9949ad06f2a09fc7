// Decoding the nine built-in JPEG pictures: the program's own path against
// libjpeg called directly with the same settings.
//
//   Program:  every picture as a page or the viewer gets it, a TPicture
//             made from its resource and its pixels decoded as its first
//             paint decodes them (EnsureDecoded(), which reads the header
//             as part of the decode).
//   Libjpeg:  the same bytes, header and pixels read by libjpeg straight
//             into a malloc'd buffer: 24-bit RGB, floating-point inverse
//             DCT, fancy upsampling, full size.
//
// Run with --benchmark_enable_random_interleaving=true and repetitions so
// the two alternate; bench/run-all.sh does.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "toolkit/pictures/picture.h"

using namespace zelvanor;

namespace {

QStringList PictureResources()
{
    QStringList paths;
    for (const QString& name : QDir(QStringLiteral(":/pictures")).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        paths << QStringLiteral(":/pictures/") + name;
    return paths;
}

struct TRawPicture {
    unsigned char* Pixels = nullptr;
    JDIMENSION Width = 0, Height = 0;
};

// libjpeg's own decode of a whole file into a plain buffer. The built-in
// files are sound, so libjpeg's standard error handler is enough.
TRawPicture DecodeRaw(const QByteArray& file)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 1;
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.quantize_colors = FALSE;
    jpeg_start_decompress(&info);
    TRawPicture picture;
    picture.Width = info.output_width;
    picture.Height = info.output_height;
    const std::size_t stride = std::size_t(info.output_width) * info.output_components;
    picture.Pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    JSAMPROW rows[16];
    const int batch = info.rec_outbuf_height < 1 ? 1 : (info.rec_outbuf_height > 16 ? 16 : info.rec_outbuf_height);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(JDIMENSION(batch), info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = picture.Pixels + (first + i) * stride;
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

void BM_DecodeProgram(benchmark::State& state)
{
    const QStringList paths = PictureResources();
    if (paths.size() != 9) {
        state.SkipWithError("expected nine built-in JPEG pictures");
        return;
    }
    for (auto _ : state) {
        for (const QString& path : paths) {
            TPicture picture(path);
            picture.EnsureDecoded();
            const QImage& pixels = picture.Pixels();
            benchmark::DoNotOptimize(pixels.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void BM_DecodeLibjpeg(benchmark::State& state)
{
    std::vector<QByteArray> files;
    for (const QString& path : PictureResources())
        files.push_back(QResource(path).uncompressedData());
    if (files.size() != 9) {
        state.SkipWithError("expected nine built-in JPEG pictures");
        return;
    }
    for (auto _ : state) {
        for (const QByteArray& file : files) {
            TRawPicture picture = DecodeRaw(file);
            benchmark::DoNotOptimize(picture.Pixels);
            std::free(picture.Pixels);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(files.size()));
}

}  // namespace

BENCHMARK(BM_DecodeProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLibjpeg)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // TPicture asks the screen for its depth; a headless platform will do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
