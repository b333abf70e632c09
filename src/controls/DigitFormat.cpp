// SPDX-License-Identifier: MIT
#include "controls/DigitFormat.h"

#include <cmath>

namespace DigitFormat {

// Turns a value into the characters of a digit row: shownText applies the zero mode, the zero fill
// and the shift and then cuts to the width, and cells pads the result with blanks. The zero mode
// has to come first, because a darkened value is empty text, which the zero fill leaves alone.
DigitValue applyZeroMode(const DigitValue &value, int16_t ZeroMode)
{
    double number = 0;
    const bool numeric = value.readAsNumber(number);
    const bool isZero = numeric && number == 0;
    const bool isMinusOne = numeric && number == -1;
    const bool isEmpty = value.isText() && value.toString().isEmpty();
    const DigitValue dark{QString()};
    const DigitValue zero{int16_t(0)};

    switch (ZeroMode) {
    case 0:
        return isZero || isEmpty ? dark : value;
    case 1:
        return isZero || isEmpty ? zero : value;
    case 2:
        // In this mode -1 lights a 0 while a real 0 goes dark, and empty text comes back
        // unchanged.
        if (isMinusOne)
            return zero;
        return isZero ? dark : value;
    case 3:
        return isMinusOne || isZero || isEmpty ? zero : value;
    default:
        return value;
    }
}

DigitValue applyFillZero(const DigitValue &value, int16_t FillZero)
{
    // A negative FillZero (possible only from a loaded value or the dialog) pads nothing.
    double number = 0;
    if (FillZero <= 0 || !value.readAsNumber(number) || !std::isfinite(number))
        return value;
    // The sign does not count towards the width: -4.6 with FillZero 3 rounds to -5 and gives -005.
    const double rounded = std::round(number);
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    if (digits.size() < FillZero)
        digits.prepend(QString(FillZero - digits.size(), u'0'));
    if (rounded < 0)
        digits.prepend(u'-');
    return DigitValue(digits);
}

QString shownText(const DigitValue &value, int16_t ZeroMode, int16_t FillZero, int16_t Shift,
                  int16_t Keta)
{
    if (Keta <= 0)
        return {};
    QString text = applyFillZero(applyZeroMode(value, ZeroMode), FillZero).toString();
    if (Shift >= 1)
        text.append(QString(Shift, u' '));
    // Cutting keeps the right end: 1234 with Shift 1 over four cells leaves 234 and a blank.
    return text.right(Keta);
}

QString cells(const QString &shown, int16_t Keta)
{
    if (Keta <= 0)
        return {};
    const QString lit = shown.right(Keta);
    return QString(Keta - lit.size(), u' ') + lit;
}

} // namespace DigitFormat
