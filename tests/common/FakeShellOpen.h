// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IShellOpen.h"

#include <QStringList>

// Records the folders the program asked the shell to open; fails with `failWith` when set.
class FakeShellOpen : public IShellOpen
{
public:
    void openFolder(const QString &folder, Failed failed) override
    {
        opened.append(folder);
        if (!failWith.isEmpty() && failed)
            failed(failWith);
    }

    QStringList opened;
    QString failWith;
};
