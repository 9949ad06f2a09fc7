// Icon files (.ico): the directory of images, the choice of the image
// nearest a wanted size, and the images themselves. Entries are 32-bit
// device-independent bitmaps (colour rows with alpha, then a one-bit mask)
// or embedded PNG files.
#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace zelvanor {

struct TIconEntry {
    QSize Size;         // as the directory gives it (0 stands for 256)
    int BitCount = 0;   // as the directory gives it; 0 when not given
    qsizetype Offset = 0;
    qsizetype Length = 0;
};

// The large-icon size at 96 pixels per inch.
inline constexpr QSize kLargeIconSize{32, 32};

// The images an icon file holds, in file order. Empty, with the reason in
// *error, when the data is not an icon file or an entry lies outside it.
std::vector<TIconEntry> ReadIconDirectory(QByteArrayView data, QString* error = nullptr);

// The index of the entry whose size is nearest the wanted one (ties go to
// the greater bit count, then to the earlier entry); -1 when there is none.
int NearestIconEntry(const std::vector<TIconEntry>& entries, QSize wanted = kLargeIconSize);

// One image, as QImage::Format_ARGB32 with straight alpha. A null image,
// with the reason in *error, when it is damaged or of a kind not read here.
QImage DecodeIconImage(QByteArrayView data, const TIconEntry& entry, QString* error = nullptr);

// Every image of an icon file, for a window or the application. A null
// icon, with the reason in *error, when no image can be read.
QIcon IconFromData(QByteArrayView data, QString* error = nullptr);

// The icon file behind a resource path (the application's icon is
// ":/icons/mainicon.ico"). A missing or damaged file is reported (a
// warning in the "zelvanor" logging category) and gives a null icon.
QIcon IconFromResource(const QString& path);

}  // namespace zelvanor
