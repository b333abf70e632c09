// SPDX-License-Identifier: MIT
#pragma once

#include "core/RkError.h"
#include "platform/IPictureLoader.h"

#include <QMap>
#include <QStringList>

// Pictures by path. A path with an error code throws it; an unknown path is a missing file (53).
class FakePictureLoader : public IPictureLoader
{
public:
    QImage load(const QString &path) override
    {
        loads.append(path);
        if (errors.contains(path))
            throw RkError(errors.value(path));
        if (!images.contains(path))
            throw RkError(RkError::FileNotFound);
        return images.value(path);
    }

    QMap<QString, QImage> images;
    QMap<QString, int> errors;
    QStringList loads;
};
