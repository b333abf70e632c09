// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QRadioButton;
class QSpinBox;

// The digit settings of a cell: how 0, -1 and an empty value show, the left shift and the zero
// fill. The values it offers are always within the ranges the cell accepts for its Keta.
class DigitSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    DigitSettingsDialog(int16_t Keta, int16_t ZeroMode, int16_t Shift, int16_t FillZero,
                        QWidget *parent = nullptr);

    int16_t zeroMode() const;
    int16_t shift() const;
    int16_t fillZero() const;

    std::array<QRadioButton *, 4> zeroModeButtons{};
    QSpinBox *shiftBox = nullptr;
    QSpinBox *fillZeroBox = nullptr;
};
