// SPDX-License-Identifier: MIT
#include "app/SettingsHost.h"

#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/ControlPanel.h"
#include "app/PanelCells.h"
#include "app/widgets/BackColorButton.h"
#include "controls/StopNameMatrix.h"
#include "controls/SegmentCell.h"
#include "settings/OptionsWindow.h"
#include "settings/widgets/ColorButton.h"

#include <QComboBox>
#include <QLabel>
#include <QWindow>

int SettingsHost::backlightState()
{
    ControlPanel &ctl = prog.controlPanel();
    if (ctl.Option4[0]->isChecked())
        return 0;
    if (ctl.Option4[1]->isChecked())
        return 1;
    return 2;
}

void SettingsHost::showBacklight(int state)
{
    prog.controlPanel().Option4_Click(state);
}

void SettingsHost::resizeTicketPreview(int width, int height)
{
    prog.controlPanel().picSeirikenPrev->resizeImage(width, height);
}

QComboBox *SettingsHost::companyList()
{
    return prog.controlPanel().Combo1;
}

QWindow *SettingsHost::ownerWindow()
{
    return prog.hasControlPanel() ? prog.controlPanel().windowHandle() : nullptr;
}

OptionsWindow &SettingsHost::options()
{
    return prog.optionsWindow();
}

PanelModel SettingsHost::panelModel()
{
    return prog.model();
}

void SettingsHost::applyDisplayLook(const DisplayLook &look)
{
    DisplayWindow &form = prog.displayWindow();
    for (size_t i = 1; i < form.lblSeiriNum.size(); ++i)
        form.lblSeiriNum[i]->setVisible(look.showSeiriNum);

    prog.panelModel().SeirikenNumSet(look.seiriNumStyle, look.seiriNumZero);

    // The first SetProp of the start-up makes the control panel here.
    const int state = backlightState();
    form.setSeiriNumColor(ColorRef::toQColor(look.seiriNumColors[state]));

    const auto colourCell = [&](SegmentCell *cell) {
        cell->setBackColor(look.digitBack);
        cell->setBaseForeColor(look.digitBase);
        cell->setDigitForeColor(look.digitFore);
    };
    for (size_t i = 1; i < form.Digit.size(); ++i)
        colourCell(form.Digit[i]);
    for (SegmentCell *cell : form.TimeDigit)
        colourCell(cell);

    StopNameMatrix *chimei = form.ChimeiCtl;
    chimei->setBackColor(look.chimeiBack);
    chimei->setForeColor(look.chimeiFore);
    chimei->setFontMode(look.chimeiFontMode);
    chimei->setFontBold(look.chimeiFontBold);
}

std::vector<DigitSet> SettingsHost::digitInfo()
{
    DisplayWindow &form = prog.displayWindow();
    std::vector<DigitSet> cells(form.Digit.size() - 1);
    for (size_t i = 1; i < form.Digit.size(); ++i) {
        const SegmentCell *cell = form.Digit[i];
        cells[i - 1] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }
    return cells;
}

SettingsCodec::CtrlData SettingsHost::ctrlDataInfo()
{
    ControlPanel &ctl = prog.controlPanel();
    ctl.GetCtrlDataInfo();
    return ctl.CtrlDataInfo;
}

SettingsCodec::FormPos SettingsHost::formInfo()
{
    DisplayWindow &form = prog.displayWindow();
    form.GetFormInfo();
    return form.FormInfo;
}

void SettingsHost::applyDigitInfo(const std::vector<DigitSet> &cells, const OptionInfoRecord &o)
{
    DisplayWindow &form = prog.displayWindow();
    const auto colourCell = [&](SegmentCell *cell) {
        cell->setBackColor(o.DigitBack);
        cell->setBaseForeColor(o.DigitBase);
        cell->setDigitForeColor(o.DigitFore);
    };
    // The record was read for this model: one element per cell.
    for (size_t i = 1; i < form.Digit.size() && i <= cells.size(); ++i) {
        SegmentCell *cell = form.Digit[i];
        const DigitSet &d = cells[i - 1];
        cell->setZeroMode(d.ZeroMode);
        cell->setShift(d.Shift);
        cell->setFillZero(d.FillZero);
        colourCell(cell);
    }
    form.setAllCells(DigitValue(QStringLiteral(" "))); // blank until a route is set
    for (SegmentCell *cell : form.TimeDigit)
        colourCell(cell);
    form.ChimeiCtl->setBackColor(o.ChimeiBack);
    form.ChimeiCtl->setForeColor(o.ChimeiFore);
}

void SettingsHost::applyCtrlDataInfo(const SettingsCodec::CtrlData &record)
{
    ControlPanel &ctl = prog.controlPanel();
    ctl.CtrlDataInfo = record;
    ctl.SetCtrlDataInfo();
}

void SettingsHost::applyFormInfo(const SettingsCodec::FormPos &record)
{
    DisplayWindow &form = prog.displayWindow();
    form.FormInfo = record;
    form.SetFormInfo();
}
