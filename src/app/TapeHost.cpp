// SPDX-License-Identifier: MIT
#include "app/TapeHost.h"

#include "app/Program.h"
#include "app/ControlPanel.h"
#include "app/widgets/BackColorButton.h"
#include "settings/OptionsWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

bool TapeHost::chimeAlways()
{
    return prog.optionsWindow().chimeAlways();
}

bool TapeHost::chimeSync()
{
    return prog.optionsWindow().chimeSync();
}

QString TapeHost::chimePath(int flag)
{
    return prog.optionsWindow().soundPath(OptionsWindow::TapeSound, flag);
}

void TapeHost::setTapeGroup(bool enabled, const QString &caption)
{
    QGroupBox *group = prog.controlPanel().grpK_Tape;
    group->setEnabled(enabled);
    group->setTitle(caption);
}

void TapeHost::setTapeGroupEnabled(bool enabled)
{
    prog.controlPanel().grpK_Tape->setEnabled(enabled);
}

void TapeHost::setTapeGroupToolTip(const QString &text)
{
    prog.controlPanel().grpK_Tape->setToolTip(text);
}

void TapeHost::setTapeButtonsEnabled(bool enabled)
{
    ControlPanel &ctl = prog.controlPanel();
    for (QPushButton *button :
         {static_cast<QPushButton *>(ctl.cmdTapeBack), static_cast<QPushButton *>(ctl.cmdTapeNext),
          ctl.cmdTapeStop, ctl.cmdTapeSet})
        button->setEnabled(enabled);
}

bool TapeHost::displayErased()
{
    return prog.controlPanel().Check1->isChecked();
}

QWidget *TapeHost::dialogOwner()
{
    return &prog.controlPanel();
}
