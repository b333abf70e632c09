// SPDX-License-Identifier: MIT
#include "platform/dialogs/DigitSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// Edits three digit settings of a cell: how zeros show, how far the number shifts left, and how
// many digits are filled with zeros. The constructor brings the values it is given into range for
// the cell's width before showing them, and the getters read the widgets directly. OK and Cancel
// only set the dialog's result, so the caller decides whether to take the values.
DigitSettingsDialog::DigitSettingsDialog(int16_t Keta, int16_t ZeroMode, int16_t Shift,
                                         int16_t FillZero, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("桁の設定"));
    // A cell's Keta is 1..15; anything else would be replaced by 4 there.
    const int keta = (Keta >= 1 && Keta <= 15) ? Keta : 4;

    auto *zeroGroup = new QGroupBox(QStringLiteral("0・-1・空白の表示"), this);
    auto *zeroLayout = new QVBoxLayout(zeroGroup);
    const std::array<QString, 4> captions = {
        QStringLiteral("0と空白は表示しない"),
        QStringLiteral("0と空白は「0」を表示する"),
        QStringLiteral("-1は「0」を表示し、0は表示しない"),
        QStringLiteral("-1・0・空白は「0」を表示する"),
    };
    for (size_t i = 0; i < captions.size(); ++i) {
        // The index of a button is the mode it stands for, so the order of the captions must not
        // change. Sharing zeroGroup as parent makes the buttons exclude one another.
        zeroModeButtons[i] = new QRadioButton(captions[i], zeroGroup);
        zeroLayout->addWidget(zeroModeButtons[i]);
    }
    // Loaded settings may hold a mode no button stands for; show it as mode 0.
    const int mode = (ZeroMode >= 0 && ZeroMode <= 3) ? ZeroMode : 0;
    zeroModeButtons[size_t(mode)]->setChecked(true);
    // The keyboard starts on the mode in use, as Tab would bring it into the group.
    zeroModeButtons[size_t(mode)]->setFocus();

    shiftBox = new QSpinBox(this);
    // A shift stays below the width: with Keta 4 the range is 0 to 3, and a Shift of 9 opens as 3.
    shiftBox->setRange(0, keta - 1);
    shiftBox->setValue(std::clamp<int>(Shift, 0, keta - 1));
    fillZeroBox = new QSpinBox(this);
    // Filling may cover the full width, so the limit here is keta itself: 0 to 4 for Keta 4.
    fillZeroBox->setRange(0, keta);
    fillZeroBox->setValue(std::clamp<int>(FillZero, 0, keta));
    // Qt shows this text in place of the minimum; the value behind it is still 0.
    fillZeroBox->setSpecialValueText(QStringLiteral("なし"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("左へずらす桁数："), shiftBox);
    form->addRow(QStringLiteral("0で埋める桁数："), fillZeroBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(zeroGroup);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int16_t DigitSettingsDialog::zeroMode() const
{
    // Finds the mode by the position of the checked button. The constructor checks one, so the 0
    // after the loop is only a fallback.
    for (size_t i = 0; i < zeroModeButtons.size(); ++i)
        if (zeroModeButtons[i]->isChecked())
            return int16_t(i);
    return 0;
}

int16_t DigitSettingsDialog::shift() const
{
    // The range ends at 14 at most, so the narrowing to int16_t loses nothing.
    return int16_t(shiftBox->value());
}

int16_t DigitSettingsDialog::fillZero() const
{
    return int16_t(fillZeroBox->value());
}
