// SPDX-License-Identifier: MIT
#include "platform/QtPictureLoader.h"

#include "core/RkError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

// Tests a picture from the cheapest check to the dearest: path, kind of file, byte size, format,
// stated dimensions, and only then the decoding of its pixels. A failed step throws RkError, so
// the image returned is never null.
QImage QtPictureLoader::load(const QString &path)
{
    if (path.isEmpty())
        throw RkError(RkError::FileNotFound);
    const QFileInfo info(path);
    if (!info.exists()) {
        // For "a/b.bmp", a missing folder "a" gives PathNotFound; a folder that is there without
        // the file gives FileNotFound.
        if (!QDir(info.absolutePath()).exists())
            throw RkError(RkError::PathNotFound);
        throw RkError(RkError::FileNotFound);
    }
    QFile file(path);
    // Only an ordinary file: opening a pipe or a device could block or never end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw RkError(RkError::PathFileAccess);
    if (file.size() > MaxFileBytes)
        throw RkError(RkError::InvalidPicture, QStringLiteral("画像ファイルが大きすぎます。"));

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(MaxAllocationMb);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        throw RkError(RkError::InvalidPicture);
    // The size is invalid when the reader cannot tell it before decoding; the allocation limit set
    // above then still bounds read().
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        throw RkError(RkError::InvalidPicture, QStringLiteral("画像が大きすぎます。"));
    QImage image = reader.read();
    if (image.isNull())
        throw RkError(RkError::InvalidPicture);
    return image;
}
