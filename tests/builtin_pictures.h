// The nine built-in JPEG pictures, listed once for every suite that checks
// them, and the one reader of what a JPEG file's headers say, which the
// suites check those files (and damaged copies of them) against.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstring>
#include <span>

namespace zelvanor::testing {

struct TBuiltInPicture {
    const char* Title;    // the part it belongs to, or the viewer's circuit
    const char* Element;  // the picture box showing it ("viewer Image1": the viewer's)
    const char* File;     // in assets/, and as :/pictures/File in the program
    int Width;
    int Height;

    QSize Size() const { return QSize(Width, Height); }
    QString Resource() const { return QStringLiteral(":/pictures/") + QLatin1String(File); }
};

// In list order, the viewer's picture last; sizes are the frames' own.
inline constexpr TBuiltInPicture kBuiltInPictures[] = {
    {"EMIF03-SIM", "Image1", "emif03-sim.jpg", 246, 174},
    {"EMIF10-COM01F2", "Image2", "emif10-com01f2.jpg", 188, 201},
    {"EMIF10-1K010F2", "Image3", "emif10-1k010f2.jpg", 191, 197},
    {"EMIF10-LCD02F3", "Image4", "emif10-lcd02f3.jpg", 186, 198},
    {"EMIF02-MIC02F2", "Image5", "emif02-mic02f2.jpg", 188, 256},
    {"EMIF04-MMC02F2", "Image6", "emif04-mmc02f2.jpg", 238, 198},
    {"LP3928TLX-1828", "Image7", "lp3928tlx-1828.jpg", 301, 150},
    {"EMIF07-LCD02F3", "Image9", "emif07-lcd02f3.jpg", 335, 276},
    {"TK65600B circuit", "viewer Image1", "tk65600b-circuit.jpg", 650, 376},
};

// The picture of a file name ("emif03-sim.jpg"); the first one for a name
// not listed, which no suite asks for.
inline const TBuiltInPicture& BuiltInPicture(const char* file)
{
    for (const TBuiltInPicture& picture : kBuiltInPictures)
        if (std::strcmp(picture.File, file) == 0)
            return picture;
    qFatal("%s is not a built-in picture", file);
}

// What the markers up to the start of the scan say.
struct TJpegFacts {
    bool Valid = false;  // a frame header and then a scan header were found
    bool Jfif = false;   // a JFIF APP0 segment comes before the frame header
    int FrameMarker = 0;  // 0xC0 for baseline
    qsizetype FrameOffset = -1;  // where the frame header's marker is
    int Precision = 0;
    QSize Size;
    QList<int> Components;  // id << 8 | sampling factors (h << 4 | v)
    qsizetype ScanData = -1;  // where the entropy-coded data after the scan header starts
    QString Problem;  // why the facts are not valid
};

inline TJpegFacts ReadJpegFacts(const QByteArray& data)
{
    TJpegFacts f;
    const auto byte = [&](qsizetype i) { return int(uchar(data[i])); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        f.Problem = QStringLiteral("no start-of-image marker");
        return f;
    }
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF) {
            f.Problem = QStringLiteral("marker expected at %1").arg(i);
            return f;
        }
        const int marker = byte(i + 1);
        const int length = byte(i + 2) << 8 | byte(i + 3);
        if (length < 2 || i + 2 + length > data.size()) {
            f.Problem = QStringLiteral("segment beyond the file at %1").arg(i);
            return f;
        }
        const qsizetype body = i + 4;
        if (marker == 0xE0 && length >= 7 && f.FrameMarker == 0 && data.mid(body, 5) == QByteArray("JFIF", 5))
            f.Jfif = true;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (f.FrameMarker != 0) {
                f.Problem = QStringLiteral("two frame headers");
                return f;
            }
            f.FrameMarker = marker;
            f.FrameOffset = i;
            f.Precision = byte(body);
            f.Size = QSize(byte(body + 3) << 8 | byte(body + 4), byte(body + 1) << 8 | byte(body + 2));
            const int count = byte(body + 5);
            for (int c = 0; c < count; ++c)
                f.Components << (byte(body + 6 + 3 * c) << 8 | byte(body + 7 + 3 * c));
        }
        if (marker == 0xDA) {  // start of scan: the header is complete
            f.Valid = f.FrameMarker != 0;
            f.ScanData = i + 2 + length;
            if (!f.Valid)
                f.Problem = QStringLiteral("a scan before any frame header");
            return f;
        }
        i += 2 + length;
    }
    f.Problem = QStringLiteral("no scan");
    return f;
}

}  // namespace zelvanor::testing
