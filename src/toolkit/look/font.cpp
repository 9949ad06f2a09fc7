#include "toolkit/look/font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "base/logging.h"

namespace zelvanor {
namespace {

constexpr const char* kWineTahomaPaths[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/lib/wine/fonts/tahoma.ttf",
    "/opt/wine/share/wine/fonts/tahoma.ttf",
};


int U16(const QByteArray& table, qsizetype offset)
{
    return (uchar(table[offset]) << 8) | uchar(table[offset + 1]);
}

int S16(const QByteArray& table, qsizetype offset)
{
    return qint16(quint16(U16(table, offset)));
}

// The vertical extents the font's VDMX table gives for a pixel size on a
// square-pixel screen: the ascent and the descent (positive).
std::optional<std::pair<int, int>> VdmxExtents(const QByteArray& vdmx, int pixelSize)
{
    if (vdmx.size() < 6)
        return std::nullopt;
    const int ratios = U16(vdmx, 4);
    const qsizetype offsets = 6 + qsizetype(ratios) * 4;
    if (vdmx.size() < offsets + qsizetype(ratios) * 2)
        return std::nullopt;
    for (int r = 0; r < ratios; ++r) {
        const qsizetype ratio = 6 + qsizetype(r) * 4;
        const int x = uchar(vdmx[ratio + 1]), yStart = uchar(vdmx[ratio + 2]), yEnd = uchar(vdmx[ratio + 3]);
        const bool square = x == 0 || (x == 1 && yStart <= 1 && 1 <= yEnd);
        if (!square)
            continue;
        const qsizetype group = U16(vdmx, offsets + qsizetype(r) * 2);
        if (vdmx.size() < group + 4)
            return std::nullopt;
        const int records = U16(vdmx, group);
        for (int i = 0; i < records; ++i) {
            const qsizetype record = group + 4 + qsizetype(i) * 6;
            if (vdmx.size() < record + 6)
                return std::nullopt;
            if (U16(vdmx, record) == pixelSize)
                return std::pair{S16(vdmx, record + 2), -S16(vdmx, record + 4)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The ascent and descent the classic desktop computes from the font's
// Windows metrics in the OS/2 table, each rounded to whole pixels.
std::optional<std::pair<int, int>> WindowsExtents(const QByteArray& os2, const QByteArray& head, int pixelSize)
{
    if (os2.size() < 78 || head.size() < 20)
        return std::nullopt;
    const int unitsPerEm = U16(head, 18);
    if (unitsPerEm <= 0)
        return std::nullopt;
    const auto scaled = [&](int units) { return int(std::lround(double(units) * pixelSize / unitsPerEm)); };
    return std::pair{scaled(U16(os2, 74)), scaled(U16(os2, 76))};
}

// The font file each family registered with the application came from.
// Such a family has that one file for every weight and slant (Qt makes
// bold and italic from it), so its tables are that file's.
std::map<QString, QString>& RegisteredFontFiles()
{
    static std::map<QString, QString> files;
    return files;
}

// The tables a line's extents are read from. They are the same bytes at
// every size of a font, so they are read once for each family and style.
// A family registered from a file has them read from that file: making
// the font to read them would load it at the size asked for (about two
// million instructions through fontconfig and FreeType), and at 150 % the
// start-up weighs a size the window is then not drawn at.
struct TExtentTables {
    bool Valid = false;
    QByteArray Vdmx, Os2, Head;
};

TExtentTables ExtentTablesFromFile(const QString& file)
{
    TExtentTables tables{true, FontFileTable(file, "VDMX"), FontFileTable(file, "OS/2"),
                         FontFileTable(file, "head")};
    // Every font has a head table; without one the file is not read here.
    tables.Valid = !tables.Head.isEmpty();
    return tables;
}

const TExtentTables& ExtentTablesOf(const QFont& font)
{
    static std::map<std::tuple<QString, int, bool>, TExtentTables> cache;
    const auto key = std::tuple{font.family(), int(font.weight()), font.italic()};
    auto it = cache.find(key);
    if (it == cache.end()) {
        TExtentTables tables;
        const auto& files = RegisteredFontFiles();
        if (const auto file = files.find(font.family()); file != files.end())
            tables = ExtentTablesFromFile(file->second);
        if (!tables.Valid) {
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid())
                tables = {true, raw.fontTable("VDMX"), raw.fontTable("OS/2"), raw.fontTable("head")};
        }
        it = cache.emplace(key, std::move(tables)).first;
    }
    return it->second;
}

TLineMetrics Measure(const QFont& font, int pixelSize)
{
    const TExtentTables& tables = ExtentTablesOf(font);
    std::optional<std::pair<int, int>> extents;
    if (tables.Valid) {
        extents = VdmxExtents(tables.Vdmx, pixelSize);
        if (!extents)
            extents = WindowsExtents(tables.Os2, tables.Head, pixelSize);
    }
    if (!extents || extents->first <= 0 || extents->second < 0) {
        const QFontMetrics metrics(font);
        extents = std::pair{metrics.ascent(), metrics.descent()};
    }
    TLineMetrics line{extents->first + extents->second, extents->first};
    if (pixelSize == kFontPixelSize)
        line.Height = kLineHeight;
    line.Height = std::max(line.Height, 1);
    line.Ascent = std::clamp(line.Ascent, 1, line.Height);
    return line;
}

}  // namespace

QByteArray FontFileTable(const QString& file, const char (&tag)[5])
{
    QFile font(file);
    if (!font.open(QIODevice::ReadOnly))
        return {};
    // The offset table: the font's version, the number of tables and three
    // search fields, then one 16-byte record per table (tag, checksum,
    // offset, length).
    const QByteArray header = font.read(12);
    if (header.size() < 12)
        return {};
    const QByteArray version = header.left(4);
    if (version != QByteArray("\0\1\0\0", 4) && version != "true" && version != "OTTO")
        return {};
    const int count = U16(header, 4);
    const QByteArray records = font.read(qint64(count) * 16);
    if (records.size() < qsizetype(count) * 16)
        return {};
    const auto u32 = [&](qsizetype at) { return (quint32(U16(records, at)) << 16) | quint32(U16(records, at + 2)); };
    for (int i = 0; i < count; ++i) {
        const qsizetype record = qsizetype(i) * 16;
        if (records.mid(record, 4) != QByteArray(tag, 4))
            continue;
        const quint32 offset = u32(record + 8), length = u32(record + 12);
        if (quint64(offset) + length > quint64(font.size()) || !font.seek(offset))
            return {};
        QByteArray table = font.read(length);
        return table.size() == qsizetype(length) ? table : QByteArray();
    }
    return {};
}

QString FindUiFontFamily(const QString& family, const QStringList& files)
{
    // The first look-up fills Qt's font database from fontconfig; every
    // program that draws text pays for that once, so asking for a system
    // font first costs next to nothing on top. Only a font of that very
    // name counts, not one that fontconfig would put in its place.
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    // A file that is there but yields no font (cut short, empty, not
    // readable) is named in the warning: installing the package again
    // mends it, which "not found" would not suggest.
    QStringList unreadable;
    for (const QString& file : files) {
        if (!QFile::exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            RegisteredFontFiles().emplace(families.first(), file);
            return families.first();
        }
        unreadable << file;
    }
    if (unreadable.isEmpty())
        qCWarning(lcZelvanor,
                  "the %s font was not found (install the Debian package fonts-wine); "
                  "using the default sans-serif font, so some texts may not fit their places",
                  qPrintable(family));
    else
        qCWarning(lcZelvanor,
                  "the %s font file %s cannot be read; "
                  "using the default sans-serif font, so some texts may not fit their places",
                  qPrintable(family), qPrintable(unreadable.join(QLatin1String(", "))));
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString LoadUiFontFamily()
{
    static const QString family = [] {
        QStringList files;
        for (const char* path : kWineTahomaPaths)
            files << QString::fromLatin1(path);
        return FindUiFontFamily(QStringLiteral("Tahoma"), files);
    }();
    return family;
}

QFont UiFont(int pixelSize)
{
    QFont font(LoadUiFontFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

TLineMetrics LineMetricsOf(const QFont& font)
{
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // Measured once per family and size for the process: plain numbers read
    // from font files that do not change while it runs, so nothing here
    // outlives what it was read from.
    static std::map<std::pair<QString, int>, TLineMetrics> cache;
    const auto key = std::pair{font.family(), pixelSize};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, Measure(font, pixelSize)).first;
    return it->second;
}

int UiLineHeight(int pixelSize)
{
    return LineMetricsOf(UiFont(pixelSize)).Height;
}

int UiLineHeightBeforeApplication(int pixelSize)
{
    static const TExtentTables tables = [] {
        for (const char* path : kWineTahomaPaths)
            if (QFile::exists(QString::fromLatin1(path)))
                return ExtentTablesFromFile(QString::fromLatin1(path));
        return TExtentTables{};
    }();
    if (pixelSize == kFontPixelSize)
        return kLineHeight;
    std::optional<std::pair<int, int>> extents;
    if (tables.Valid) {
        extents = VdmxExtents(tables.Vdmx, pixelSize);
        if (!extents)
            extents = WindowsExtents(tables.Os2, tables.Head, pixelSize);
    }
    if (extents && extents->first > 0 && extents->second >= 0)
        return extents->first + extents->second;
    return std::max(1, MulDiv(pixelSize, kLineHeight, kFontPixelSize));
}

qreal LineOverhang(const QFont& font, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1 || font.pixelSize() <= 0)
        return 0;
    QFont onDevice = font;
    onDevice.setPixelSize(qRound(font.pixelSize() * devicePixelRatio));
    const qreal taller = LineMetricsOf(onDevice).Height - LineMetricsOf(font).Height * devicePixelRatio;
    return std::max<qreal>(taller, 0) / devicePixelRatio;
}

void DrawTextLine(QPainter& painter, const QRect& box, const QString& text, bool mnemonic)
{
    const QFont& font = painter.font();
    const qreal shift = LineMetricsOf(font).Ascent - QFontMetricsF(font).ascent();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    painter.save();
    if (ratio > 1) {
        // Letters hinted for the device's size may reach a device pixel past
        // their advances, and their descenders below the line.
        painter.setClipRect(QRectF(box).adjusted(0, 0, 1 / ratio, LineOverhang(font, ratio)), Qt::IntersectClip);
    } else {
        painter.setClipRect(box, Qt::IntersectClip);
    }
    // Qt puts the baseline its own ascent below the top of the text box.
    const QRectF textBox(box.left(), box.top() + shift, box.width() + 1024, box.height() + 1024);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                                  (mnemonic ? Qt::TextShowMnemonic : 0),
                     text);
    painter.restore();
}

}  // namespace zelvanor
