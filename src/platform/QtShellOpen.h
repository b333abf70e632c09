#pragma once

#include "platform/IShellOpen.h"

// Opens a folder in the desktop's file manager.
class QtShellOpen : public IShellOpen
{
public:
    void openFolder(const QString &folder) override;
};
