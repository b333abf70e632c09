// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IPictureLoader.h"

// Panel pictures through QImageReader, BMP, GIF and JPEG only, told by content. Limits keep a
// hostile file from taking the memory: the file size first, then the decoder's allocation.
class QtPictureLoader : public IPictureLoader
{
public:
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    static constexpr int MaxAllocationMb = 128;
    static constexpr int MaxSide = 16384;

    QImage load(const QString &path) override;
};
