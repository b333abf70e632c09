// The options window and the settings file record: every control to its field and back.
#include "settings/ISettingsHost.h"
#include "settings/frmOption.h"

#include "core/RkError.h"
#include "settings/widgets/ColorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Stored as 0 unticked, 1 ticked, 2 greyed; Qt numbers the last two the other way round.
int16_t checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return 2;
    }
}

// A selected button is stored as -1, a true with all bits set, and a clear one as 0. setRadio
// takes any non-zero value as selected, so both come back unchanged.
int16_t radioValue(const QRadioButton *button)
{
    return button->isChecked() ? int16_t(-1) : int16_t(0);
}

// With nothing selected the index is -1, which setListIndex accepts on the way back.
int16_t listIndex(const QComboBox *combo)
{
    return int16_t(combo->currentIndex());
}

void setCheck(QCheckBox *box, int16_t value)
{
    // Checked before the box is touched: 0, 1 and 2 pass, while -1 or 3 throws and leaves the box
    // as it was.
    if (value < 0 || value > 2)
        throw RkError(RkError::InvalidPropertyValue);
    box->setCheckState(value == 0   ? Qt::Unchecked
                       : value == 1 ? Qt::Checked
                                    : Qt::PartiallyChecked);
}

// Any non-zero value selects, as a true does; 0 clears the button even when it is the selected
// one of its set, which an exclusive group would not allow.
void setRadio(QRadioButton *button, int16_t value)
{
    // In an exclusive set, selecting this button clears its neighbours. If a record holds -1 for
    // two buttons of such a set, the one applied last stays selected.
    if (value != 0) {
        button->setChecked(true);
        return;
    }
    // A button that is already clear needs no change, so the exclusivity of its set is left alone.
    if (!button->isChecked())
        return;
    QButtonGroup *group = button->group();
    // A QButtonGroup overrides the button's own autoExclusive, so the rule is read from whichever
    // governs. The old value is kept because a set need not be exclusive to begin with.
    const bool exclusive = group ? group->exclusive() : button->autoExclusive();
    if (group)
        group->setExclusive(false);
    else
        button->setAutoExclusive(false);
    button->setChecked(false);
    // Put back as found; left off, later clicks could select several buttons of the set at once.
    if (group)
        group->setExclusive(exclusive);
    else
        button->setAutoExclusive(exclusive);
}

// Accepts -1 for no selection up to the last entry: a list of 5 takes -1 to 4, and 5 throws. The
// bound is the current count, so the list must be filled before a record is applied.
void setListIndex(QComboBox *combo, int16_t value)
{
    if (value < -1 || value >= combo->count())
        throw RkError(RkError::InvalidPropertyValue);
    combo->setCurrentIndex(value);
}

} // namespace

// Copies the controls into OptionInfo as they stand, without range checks. SetOptionInfo is its
// mirror: a field added here needs the same control there, or the setting will not survive a round
// trip.
void frmOption::GetOptionInfo()
{
    OptionInfoRecord &o = OptionInfo;
    o.FareDir = Text2[0]->text();
    o.TapeDir = Text2[1]->text();
    o.UseSeiriNum = checkValue(Check1);
    for (int k = 0; k < 3; ++k)
        o.SeiriNumColor[k] = Command5[k]->BackColor();
    o.SeiriNumStyle = listIndex(Combo2);
    o.SeiriNumZero = checkValue(Check2);
    // The Option3 indices do not follow the order of the fields: the off pair is 7 and 6, the
    // first on pair 3 and 2, the second 4 and 5. SetOptionInfo must use the same numbers.
    o.PanelAuto = radioValue(Option3[0]);
    o.PanelEach = radioValue(Option3[1]);
    o.PanelOffIn = radioValue(Option3[7]);
    o.PanelOffUser = radioValue(Option3[6]);
    o.PanelOn1In = radioValue(Option3[3]);
    o.PanelOn1User = radioValue(Option3[2]);
    o.PanelOn2In = radioValue(Option3[4]);
    o.PanelOn2User = radioValue(Option3[5]);
    for (int k = 0; k < 3; ++k)
        o.PanelFile[k] = txtSelectPanel[k]->text();
    o.DegitBack = Command8[0]->BackColor();
    o.DegitBase = Command8[1]->BackColor();
    o.DegitFore = Command8[2]->BackColor();
    o.InfoStop = checkValue(Check3[0]);
    o.InfoStopCell = listIndex(Combo4[0]);
    // The zero option sits at index 4 of Check3, after the four Info switches at 0 to 3.
    o.InfoStopZero = checkValue(Check3[4]);
    o.InfoSeiri = checkValue(Check3[1]);
    o.InfoSeiriCell = listIndex(Combo4[1]);
    o.InfoKeito = checkValue(Check3[2]);
    o.InfoKeitoCell = listIndex(Combo4[2]);
    o.InfoData = checkValue(Check3[3]);
    // Combo4 is crossed here: entry 4 holds the column and entry 3 the cell.
    o.InfoDataColumn = listIndex(Combo4[4]);
    o.InfoDataCell = listIndex(Combo4[3]);
    o.ChimeiBack = Command9[0]->BackColor();
    o.ChimeiFore = Command9[1]->BackColor();
    o.ChimeiFont = listIndex(Combo3);
    o.ChimeiBold = checkValue(Check4);
    o.KeitoSnd = txtSelectSound[0]->text();
    o.ResetSnd = txtSelectSound[1]->text();
    o.StepSndAlways = radioValue(Option2[0]);
    o.StepSndByData = radioValue(Option2[1]);
    o.StepSndSync = radioValue(Option6[0]);
    o.StepSndAsync = radioValue(Option6[1]);
    // The step sounds occupy entries 7 to 10 of txtSelectSound and the tape sounds 3 to 6, so the
    // two blocks are read in the opposite order to their indices.
    o.StepSnd = txtSelectSound[7]->text();
    o.StepSndColumn = listIndex(Combo1);
    o.StepSnd1 = txtSelectSound[8]->text();
    o.StepSnd2 = txtSelectSound[9]->text();
    o.StepSnd3 = txtSelectSound[10]->text();
    o.TapeSndAlways = radioValue(Option2[2]);
    o.TapeSndByFlag = radioValue(Option2[3]);
    o.TapeSndSync = radioValue(Option7[0]);
    o.TapeSndAsync = radioValue(Option7[1]);
    o.TapeSnd = txtSelectSound[3]->text();
    o.TapeSnd1 = txtSelectSound[4]->text();
    o.TapeSnd2 = txtSelectSound[5]->text();
    o.TapeSnd3 = txtSelectSound[6]->text();
    o.UseSeiriPrev = checkValue(chkUseSeiriPrev);
    o.SeiriPlgFile = txtSeiriPlgDir->text();
    o.DateNow = radioValue(Option4[0]);
    o.DateKeep = radioValue(Option4[1]);
    o.DateFixed = radioValue(Option4[2]);
    // The label's text is stored as it stands, whichever of the three date buttons is selected.
    o.FixedDate = Label10->text();
}

// Applies the record from top to bottom. The first check or list value out of range throws
// RkError, which ends the method there: controls already set keep their new values, and the later
// ones, with the plug-in reload, are not reached.
void frmOption::SetOptionInfo()
{
    const OptionInfoRecord &o = OptionInfo;
    Text2[0]->setText(o.FareDir);
    Text2[1]->setText(o.TapeDir);
    setCheck(Check1, o.UseSeiriNum);
    for (int k = 0; k < 3; ++k)
        Command5[k]->setBackColor(o.SeiriNumColor[k]);
    setListIndex(Combo2, o.SeiriNumStyle);
    setCheck(Check2, o.SeiriNumZero);
    // Each button gets its own value in turn. With the first selected and a record of 0 and -1,
    // this call clears it, leaving neither selected for a moment, and the next call selects the
    // second.
    setRadio(Option3[0], o.PanelAuto);
    setRadio(Option3[1], o.PanelEach);
    setRadio(Option3[7], o.PanelOffIn);
    setRadio(Option3[6], o.PanelOffUser);
    setRadio(Option3[3], o.PanelOn1In);
    setRadio(Option3[2], o.PanelOn1User);
    setRadio(Option3[4], o.PanelOn2In);
    setRadio(Option3[5], o.PanelOn2User);
    for (int k = 0; k < 3; ++k)
        txtSelectPanel[k]->setText(o.PanelFile[k]);

    // The panel pictures just set take effect for the backlight state now selected.
    host.showBacklight(host.backlightState());

    Command8[0]->setBackColor(o.DegitBack);
    Command8[1]->setBackColor(o.DegitBase);
    Command8[2]->setBackColor(o.DegitFore);
    setCheck(Check3[0], o.InfoStop);
    setListIndex(Combo4[0], o.InfoStopCell);
    setCheck(Check3[4], o.InfoStopZero);
    setCheck(Check3[1], o.InfoSeiri);
    setListIndex(Combo4[1], o.InfoSeiriCell);
    setCheck(Check3[2], o.InfoKeito);
    setListIndex(Combo4[2], o.InfoKeitoCell);
    setCheck(Check3[3], o.InfoData);
    setListIndex(Combo4[4], o.InfoDataColumn);
    setListIndex(Combo4[3], o.InfoDataCell);

    applyPreviewColors();

    Command9[0]->setBackColor(o.ChimeiBack);
    Command9[1]->setBackColor(o.ChimeiFore);
    setListIndex(Combo3, o.ChimeiFont);
    setCheck(Check4, o.ChimeiBold);
    txtSelectSound[0]->setText(o.KeitoSnd);
    txtSelectSound[1]->setText(o.ResetSnd);
    setRadio(Option6[0], o.StepSndSync);
    setRadio(Option6[1], o.StepSndAsync);
    setRadio(Option2[0], o.StepSndAlways);
    setRadio(Option2[1], o.StepSndByData);
    txtSelectSound[7]->setText(o.StepSnd);
    setListIndex(Combo1, o.StepSndColumn);
    txtSelectSound[8]->setText(o.StepSnd1);
    txtSelectSound[9]->setText(o.StepSnd2);
    txtSelectSound[10]->setText(o.StepSnd3);
    setRadio(Option7[0], o.TapeSndSync);
    setRadio(Option7[1], o.TapeSndAsync);
    setRadio(Option2[2], o.TapeSndAlways);
    setRadio(Option2[3], o.TapeSndByFlag);
    txtSelectSound[3]->setText(o.TapeSnd);
    txtSelectSound[4]->setText(o.TapeSnd1);
    txtSelectSound[5]->setText(o.TapeSnd2);
    txtSelectSound[6]->setText(o.TapeSnd3);
    setCheck(chkUseSeiriPrev, o.UseSeiriPrev);
    // Must be filled before the SetPlgin call at the end, which takes the path from this box and
    // not from the record.
    txtSeiriPlgDir->setText(o.SeiriPlgFile);
    setRadio(Option4[0], o.DateNow);
    setRadio(Option4[1], o.DateKeep);
    setRadio(Option4[2], o.DateFixed);
    // Restored as plain text with no date parsing, so what GetOptionInfo read from the label
    // returns unchanged.
    Label10->setText(o.FixedDate);

    // Reloads the plug-in's capabilities, remarks and company names; an empty path loads nothing.
    SetPlgin(txtSeiriPlgDir->text());
}
