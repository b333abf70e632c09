// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

// Loads BMP, GIF and JPEG panel pictures. Throws RkError: 53 missing file, 76 missing folder,
// 75 access denied, 481 unreadable picture.
class IPictureLoader
{
public:
    virtual ~IPictureLoader() = default;
    virtual QImage load(const QString &path) = 0;
};
