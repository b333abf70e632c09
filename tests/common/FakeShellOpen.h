#pragma once

#include "platform/IShellOpen.h"

#include <QStringList>

// Records the folders the program asked the shell to open.
class FakeShellOpen : public IShellOpen
{
public:
    void openFolder(const QString &folder) override { opened.append(folder); }

    QStringList opened;
};
