// SPDX-License-Identifier: MIT
#pragma once

#include "settings/ISettingsHost.h"

class Program;

// The options window's view of the other windows: the display window's looks, the control
// panel's backlight, ticket preview and company list.
class SettingsHost : public ISettingsHost
{
public:
    explicit SettingsHost(Program &prog) : prog(prog) {}

    void refreshBacklight() override;
    void resizeTicketPreview(int width, int height) override;
    void clearCompanies() override;
    void addCompanies(const QStringList &names) override;
    QWindow *ownerWindow() override;
    void applyDisplayLook(const DisplayLook &look) override;

private:
    Program &prog;
};
