// SPDX-License-Identifier: MIT
#include "app/SettingsApplier.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "core/RkError.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"

// Carries settings between the windows and the settings file. Saving has each window refresh its
// own record and copies those into one; loading hands a record back window by window. load and
// save catch RkError from these steps and pass it to the file object to show, while collect and
// apply let it through to their caller.
SettingsCodec::CtrlData SettingsApplier::panelRecord()
{
    ControlPanel &controlPanel = prog.controlPanel();
    controlPanel.GetCtrlDataInfo();
    return controlPanel.CtrlDataInfo;
}

SettingsCodec::FormPos SettingsApplier::displayRecord()
{
    DisplayWindow &form = prog.displayWindow();
    form.GetFormInfo();
    return form.FormInfo;
}

SettingsCodec::Record SettingsApplier::collect()
{
    SettingsCodec::Record record;
    record.DigitInfo = prog.displayWindow().cellSettings();

    OptionsWindow &option = prog.optionsWindow();
    option.GetOptionInfo();
    record.OptionInfo = option.OptionInfo;
    record.custColors = option.custColors;

    record.CtrlDataInfo = panelRecord();
    record.FormInfo = displayRecord();
    return record;
}

void SettingsApplier::apply(const SettingsCodec::Record &record)
{
    const OptionInfoRecord &o = record.OptionInfo;
    OptionsWindow &option = prog.optionsWindow();
    // The colour dialog's block lives for the whole run; the file only fills it.
    option.custColors = record.custColors;
    prog.displayWindow().applyCellSettings(record.DigitInfo, o);

    option.OptionInfo = o;
    option.SetOptionInfo();

    ControlPanel &controlPanel = prog.controlPanel();
    controlPanel.CtrlDataInfo = record.CtrlDataInfo;
    controlPanel.SetCtrlDataInfo();
    DisplayWindow &form = prog.displayWindow();
    form.FormInfo = record.FormInfo;
    form.SetFormInfo();

    // Comes last, when the display window, the options window and the control panel already hold
    // the new record.
    option.SetProp();
}

void SettingsApplier::keepStartPositions(SettingsCodec::Record &record)
{
    // The display's record is replaced whole, the panel's only in Left and Top, so the panel's
    // other fields keep the values that were loaded.
    record.FormInfo = displayRecord();
    const SettingsCodec::CtrlData panel = panelRecord();
    record.CtrlDataInfo.Left = panel.Left;
    record.CtrlDataInfo.Top = panel.Top;
}

void SettingsApplier::load()
{
    SettingsFile &file = prog.settingsFile();
    std::optional<SettingsFile::Loaded> loaded = file.load(prog.model().segmentCells());
    if (!loaded)
        return;
    try {
        if (loaded->firstStart)
            keepStartPositions(loaded->record);
        // A throw partway leaves the earlier steps applied; nothing is rolled back.
        apply(loaded->record);
    } catch (const RkError &e) {
        file.showLoadError(e);
    }
}

void SettingsApplier::save()
{
    SettingsFile &file = prog.settingsFile();
    SettingsCodec::Record record;
    try {
        // Gathered in full before the file is written: when a control throws, file.save is not
        // reached.
        record = collect();
    } catch (const RkError &e) {
        file.showSaveError(e);
        return;
    }
    file.save(record);
}
