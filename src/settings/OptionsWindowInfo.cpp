// SPDX-License-Identifier: MIT
// The options window and the settings file record: each page's table binds its fields to their
// controls.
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

// In the order the controls take their values back: the panel pictures, the preview cell and
// the plug-in follow the fields they depend on.
using O = OptionInfoRecord;

std::vector<OptionBinding> OptionsWindow::folderBindings()
{
    return {
        bind(&O::FareDir, folderEdits[0]),
        bind(&O::TapeDir, folderEdits[1]),
    };
}

std::vector<OptionBinding> OptionsWindow::labelBindings()
{
    return {
        bind(&O::UseTicketNumber, Check1),
        bind(element(&O::TicketNumberColor, 0), ticketNumberColorButtons[0]),
        bind(element(&O::TicketNumberColor, 1), ticketNumberColorButtons[1]),
        bind(element(&O::TicketNumberColor, 2), ticketNumberColorButtons[2]),
        bind(&O::TicketNumberStyle, ticketNumberStyleList),
        bind(&O::TicketNumberZero, Check2),
        bind(&O::PanelAuto, panelPictureOptions[0]),
        bind(&O::PanelEach, panelPictureOptions[1]),
        bind(&O::PanelOffIn, panelPictureOptions[7]),
        bind(&O::PanelOffUser, panelPictureOptions[6]),
        bind(&O::PanelOn1In, panelPictureOptions[3]),
        bind(&O::PanelOn1User, panelPictureOptions[2]),
        bind(&O::PanelOn2In, panelPictureOptions[4]),
        bind(&O::PanelOn2User, panelPictureOptions[5]),
        bind(element(&O::PanelFile, 0), panelFileEdits[0]),
        bind(element(&O::PanelFile, 1), panelFileEdits[1]),
        bind(element(&O::PanelFile, 2), panelFileEdits[2]),
        // The panel pictures just set take effect for the backlight state now selected.
        then([this] { host.refreshBacklight(); }),
    };
}

std::vector<OptionBinding> OptionsWindow::cellBindings()
{
    return {
        bind(&O::DigitBack, digitColorButtons[0]),
        bind(&O::DigitBase, digitColorButtons[1]),
        bind(&O::DigitFore, digitColorButtons[2]),
        bind(&O::InfoStop, infoCellBoxes[StopOrderCell]),
        bind(&O::InfoStopCell, infoCellLists[StopOrderCell]),
        bind(&O::InfoStopZero, infoCellBoxes[CountFromZeroBox]),
        bind(&O::InfoSeiri, infoCellBoxes[TicketNumberCell]),
        bind(&O::InfoSeiriCell, infoCellLists[TicketNumberCell]),
        bind(&O::InfoKeito, infoCellBoxes[KeitoNoCell]),
        bind(&O::InfoKeitoCell, infoCellLists[KeitoNoCell]),
        bind(&O::InfoData, infoCellBoxes[FareColumnCell]),
        bind(&O::InfoDataColumn, infoCellLists[FareColumnList]),
        bind(&O::InfoDataCell, infoCellLists[FareColumnCell]),
        then([this] { applyPreviewColors(); }),
    };
}

std::vector<OptionBinding> OptionsWindow::stopNameBindings()
{
    return {
        bind(&O::StopNameBack, stopNameColorButtons[0]),
        bind(&O::StopNameFore, stopNameColorButtons[1]),
        bind(&O::StopNameFont, stopNameFontList),
        bind(&O::StopNameBold, Check4),
    };
}

std::vector<OptionBinding> OptionsWindow::soundBindings()
{
    return {
        bind(&O::KeitoSnd, soundFileEdits[KeitoSound]),
        bind(&O::ResetSnd, soundFileEdits[ResetSound]),
        bind(&O::StepSndSync, Option6[0]),
        bind(&O::StepSndAsync, Option6[1]),
        bind(&O::StepSndAlways, Option2[0]),
        bind(&O::StepSndByData, Option2[1]),
        bind(&O::StepSnd, soundFileEdits[StepSound]),
        bind(&O::StepSndColumn, Combo1),
        bind(&O::StepSnd1, soundFileEdits[StepSound + 1]),
        bind(&O::StepSnd2, soundFileEdits[StepSound + 2]),
        bind(&O::StepSnd3, soundFileEdits[StepSound + 3]),
        bind(&O::TapeSndSync, Option7[0]),
        bind(&O::TapeSndAsync, Option7[1]),
        bind(&O::TapeSndAlways, Option2[2]),
        bind(&O::TapeSndByFlag, Option2[3]),
        bind(&O::TapeSnd, soundFileEdits[TapeSound]),
        bind(&O::TapeSnd1, soundFileEdits[TapeSound + 1]),
        bind(&O::TapeSnd2, soundFileEdits[TapeSound + 2]),
        bind(&O::TapeSnd3, soundFileEdits[TapeSound + 3]),
    };
}

std::vector<OptionBinding> OptionsWindow::ticketBindings()
{
    return {
        bind(&O::UseSeiriPrev, ticketPreviewBox),
        bind(&O::SeiriPlgFile, ticketPluginFolderEdit),
        bind(&O::DateNow, ticketDateOption()[0]),
        bind(&O::DateKeep, ticketDateOption()[1]),
        bind(&O::DateFixed, ticketDateOption()[2]),
        bind(&O::FixedDate, todayLabel),
        // Reloads the plug-in's capabilities, remarks and company names; an empty path loads
        // nothing.
        then([this] { SetPlgin(ticketPluginFolderEdit->text()); }),
    };
}

void OptionsWindow::GetOptionInfo()
{
    // A fresh record: a field without a control would show as its default.
    OptionInfo = {};
    for (const auto &page : m_pages)
        page->save(OptionInfo);
}

void OptionsWindow::SetOptionInfo()
{
    for (const auto &page : m_pages)
        page->load(OptionInfo);
}
