// SPDX-License-Identifier: MIT
// The options window and the settings file record: one table binds every field to its control.
#include "settings/ISettingsHost.h"
#include "settings/OptionsWindow.h"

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

void setCheck(QCheckBox *box, int16_t value)
{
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
    if (value != 0) {
        button->setChecked(true);
        return;
    }
    if (!button->isChecked())
        return;
    QButtonGroup *group = button->group();
    const bool exclusive = group ? group->exclusive() : button->autoExclusive();
    if (group)
        group->setExclusive(false);
    else
        button->setAutoExclusive(false);
    button->setChecked(false);
    if (group)
        group->setExclusive(exclusive);
    else
        button->setAutoExclusive(exclusive);
}

void setListIndex(QComboBox *combo, int16_t value)
{
    if (value < -1 || value >= combo->count())
        throw RkError(RkError::InvalidPropertyValue);
    combo->setCurrentIndex(value);
}

// How each kind of control gives its value and takes it back.
QString controlValue(const QLineEdit *edit)
{
    return edit->text();
}
QString controlValue(const QLabel *label)
{
    return label->text();
}
int16_t controlValue(const QCheckBox *box)
{
    return checkValue(box);
}
int16_t controlValue(const QRadioButton *button)
{
    return button->isChecked() ? int16_t(-1) : int16_t(0);
}
int16_t controlValue(const QComboBox *combo)
{
    return int16_t(combo->currentIndex());
}
uint32_t controlValue(const ColorButton *button)
{
    return button->BackColor();
}

void setControlValue(QLineEdit *edit, const QString &value)
{
    edit->setText(value);
}
void setControlValue(QLabel *label, const QString &value)
{
    label->setText(value);
}
void setControlValue(QCheckBox *box, int16_t value)
{
    setCheck(box, value);
}
void setControlValue(QRadioButton *button, int16_t value)
{
    setRadio(button, value);
}
void setControlValue(QComboBox *combo, int16_t value)
{
    setListIndex(combo, value);
}
void setControlValue(ColorButton *button, uint32_t value)
{
    button->setBackColor(value);
}

// An element of one of the record's arrays, as a field of its own.
template <class Array> auto element(Array array, int k)
{
    return [ array, k ](auto &record) -> auto &
    {
        return (record.*array)[size_t(k)];
    };
}

// Field is a member pointer or an element(); the control's type picks how the value moves.
template <class Field, class Control> OptionBinding bind(Field field, Control *control)
{
    return {
        [field, control](OptionInfoRecord &o) { std::invoke(field, o) = controlValue(control); },
        [field, control](const OptionInfoRecord &o) {
            setControlValue(control, std::invoke(field, o));
        }};
}

// A step between fields on the way back into the controls; saving passes over it.
OptionBinding then(std::function<void()> step)
{
    return {nullptr, [step = std::move(step)](const OptionInfoRecord &) { step(); }};
}

} // namespace

std::vector<OptionBinding> OptionsWindow::optionBindings()
{
    using O = OptionInfoRecord;
    // In the order the controls take their values back: the panel pictures, the preview cell
    // and the plug-in follow the fields they depend on.
    return {
        bind(&O::FareDir, Text2[0]),
        bind(&O::TapeDir, Text2[1]),
        bind(&O::UseSeiriNum, Check1),
        bind(element(&O::SeiriNumColor, 0), Command5[0]),
        bind(element(&O::SeiriNumColor, 1), Command5[1]),
        bind(element(&O::SeiriNumColor, 2), Command5[2]),
        bind(&O::SeiriNumStyle, Combo2),
        bind(&O::SeiriNumZero, Check2),
        bind(&O::PanelAuto, Option3[0]),
        bind(&O::PanelEach, Option3[1]),
        bind(&O::PanelOffIn, Option3[7]),
        bind(&O::PanelOffUser, Option3[6]),
        bind(&O::PanelOn1In, Option3[3]),
        bind(&O::PanelOn1User, Option3[2]),
        bind(&O::PanelOn2In, Option3[4]),
        bind(&O::PanelOn2User, Option3[5]),
        bind(element(&O::PanelFile, 0), txtSelectPanel[0]),
        bind(element(&O::PanelFile, 1), txtSelectPanel[1]),
        bind(element(&O::PanelFile, 2), txtSelectPanel[2]),
        // The panel pictures just set take effect for the backlight state now selected.
        then([this] { host.showBacklight(host.backlightState()); }),
        bind(&O::DigitBack, Command8[0]),
        bind(&O::DigitBase, Command8[1]),
        bind(&O::DigitFore, Command8[2]),
        bind(&O::InfoStop, Check3[StopOrderCell]),
        bind(&O::InfoStopCell, Combo4[StopOrderCell]),
        bind(&O::InfoStopZero, Check3[CountFromZeroBox]),
        bind(&O::InfoSeiri, Check3[SeiriNumCell]),
        bind(&O::InfoSeiriCell, Combo4[SeiriNumCell]),
        bind(&O::InfoKeito, Check3[KeitoNoCell]),
        bind(&O::InfoKeitoCell, Combo4[KeitoNoCell]),
        bind(&O::InfoData, Check3[FareColumnCell]),
        bind(&O::InfoDataColumn, Combo4[FareColumnList]),
        bind(&O::InfoDataCell, Combo4[FareColumnCell]),
        then([this] { applyPreviewColors(); }),
        bind(&O::ChimeiBack, Command9[0]),
        bind(&O::ChimeiFore, Command9[1]),
        bind(&O::ChimeiFont, Combo3),
        bind(&O::ChimeiBold, Check4),
        bind(&O::KeitoSnd, txtSelectSound[KeitoSound]),
        bind(&O::ResetSnd, txtSelectSound[ResetSound]),
        bind(&O::StepSndSync, Option6[0]),
        bind(&O::StepSndAsync, Option6[1]),
        bind(&O::StepSndAlways, Option2[0]),
        bind(&O::StepSndByData, Option2[1]),
        bind(&O::StepSnd, txtSelectSound[StepSound]),
        bind(&O::StepSndColumn, Combo1),
        bind(&O::StepSnd1, txtSelectSound[StepSound + 1]),
        bind(&O::StepSnd2, txtSelectSound[StepSound + 2]),
        bind(&O::StepSnd3, txtSelectSound[StepSound + 3]),
        bind(&O::TapeSndSync, Option7[0]),
        bind(&O::TapeSndAsync, Option7[1]),
        bind(&O::TapeSndAlways, Option2[2]),
        bind(&O::TapeSndByFlag, Option2[3]),
        bind(&O::TapeSnd, txtSelectSound[TapeSound]),
        bind(&O::TapeSnd1, txtSelectSound[TapeSound + 1]),
        bind(&O::TapeSnd2, txtSelectSound[TapeSound + 2]),
        bind(&O::TapeSnd3, txtSelectSound[TapeSound + 3]),
        bind(&O::UseSeiriPrev, chkUseSeiriPrev),
        bind(&O::SeiriPlgFile, txtSeiriPlgDir),
        bind(&O::DateNow, ticketDateOption()[0]),
        bind(&O::DateKeep, ticketDateOption()[1]),
        bind(&O::DateFixed, ticketDateOption()[2]),
        bind(&O::FixedDate, Label10),
        // Reloads the plug-in's capabilities, remarks and company names; an empty path loads
        // nothing.
        then([this] { SetPlgin(txtSeiriPlgDir->text()); }),
    };
}

void OptionsWindow::GetOptionInfo()
{
    // A fresh record: a field without a control would show as its default.
    OptionInfo = {};
    for (const OptionBinding &binding : m_bindings)
        if (binding.collect)
            binding.collect(OptionInfo);
}

void OptionsWindow::SetOptionInfo()
{
    for (const OptionBinding &binding : m_bindings)
        binding.apply(OptionInfo);
}
