// SPDX-License-Identifier: MIT
#pragma once

#include "settings/ISettingsHost.h"

class Program;

// The settings' view of the windows: the display window's looks and records, the control
// panel's backlight, ticket preview and company list, read and written when the settings ask.
class SettingsHost : public ISettingsHost
{
public:
    explicit SettingsHost(Program &prog) : prog(prog) {}

    int backlightState() override;
    void showBacklight(int state) override;
    void resizeTicketPreview(int width, int height) override;
    QComboBox *companyList() override;
    QWindow *ownerWindow() override;
    OptionsWindow &options() override;
    PanelModel panelModel() override;
    void applyDisplayLook(const DisplayLook &look) override;
    std::vector<DigitSet> digitInfo() override;
    SettingsCodec::CtrlData ctrlDataInfo() override;
    SettingsCodec::FormPos formInfo() override;
    void applyDigitInfo(const std::vector<DigitSet> &cells,
                        const OptionInfoRecord &colours) override;
    void applyCtrlDataInfo(const SettingsCodec::CtrlData &record) override;
    void applyFormInfo(const SettingsCodec::FormPos &record) override;

private:
    Program &prog;
};
