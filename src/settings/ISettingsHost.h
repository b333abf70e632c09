// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"
#include "core/PanelModel.h"

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QWindow;
class OptionsWindow;

// What SetProp hands the display window: label and cell looks read from the options window.
struct DisplayLook
{
    bool showSeiriNum = true;
    int16_t seiriNumStyle = 0;                // Combo2's index
    int16_t seiriNumZero = 0;                 // Check2's state
    std::array<uint32_t, 3> seiriNumColors{}; // per backlight state
    uint32_t digitBack = 0, digitBase = 0, digitFore = 0;
    uint32_t chimeiBack = 0, chimeiFore = 0;
    int16_t chimeiFontMode = 0;
    bool chimeiFontBold = false;
};

// What the options window and the settings file reach in the other two windows. The program
// implements it, as it does the tape's host, so the settings know no window of the program's.
class ISettingsHost
{
public:
    virtual ~ISettingsHost() = default;

    // The control panel's backlight choice: 0 OFF, 1 ON1, 2 ON2.
    virtual int backlightState() = 0;
    // The control panel shows a backlight state as its Option4_Click does.
    virtual void showBacklight(int state) = 0;
    // The control panel's ticket preview takes the plug-in's ticket size.
    virtual void resizeTicketPreview(int width, int height) = 0;
    // The control panel's company list, which a plug-in fills.
    virtual QComboBox *companyList() = 0;
    // The control panel's window once it exists, else nullptr: it owns the options window.
    virtual QWindow *ownerWindow() = 0;

    // The options window, made at its first use.
    virtual OptionsWindow &options() = 0;
    // The panel model of this run: how many cells the lists and the settings file hold.
    virtual PanelModel panelModel() = 0;

    // The display window takes the options' looks; the labels take the colour of the control
    // panel's backlight state.
    virtual void applyDisplayLook(const DisplayLook &look) = 0;

    // The records the display window and the control panel keep for the settings file.
    // One element per segment cell of the model.
    virtual std::vector<DigitSet> digitInfo() = 0;
    virtual SettingsCodec::CtrlData ctrlDataInfo() = 0;
    virtual SettingsCodec::FormPos formInfo() = 0;
    // Each throws what the controls throw; the settings load stops there.
    virtual void applyDigitInfo(const std::vector<DigitSet> &cells,
                                const OptionInfoRecord &colours) = 0;
    virtual void applyCtrlDataInfo(const SettingsCodec::CtrlData &record) = 0;
    virtual void applyFormInfo(const SettingsCodec::FormPos &record) = 0;
};
