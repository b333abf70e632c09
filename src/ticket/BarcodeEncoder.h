// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <vector>

// Bar-code symbologies of boarding tickets: NW-7 (Codabar) and ITF (interleaved 2 of 5).
// A symbol is a run of element widths in narrow units, bar first, then space, bar, ...
class BarcodeEncoder
{
public:
    enum class Symbology
    {
        Nw7,
        Itf
    };

    // Clear space needed on each side of a symbol, in narrow units.
    static constexpr int QuietZone = 10;

    // True when data is a valid message: NW-7 takes digits and - $ : / . +, ITF an even
    // number of digits. Neither takes an empty message.
    static bool canEncode(Symbology symbology, const QString &data);
    static bool isNw7Guard(QChar c); // A, B, C or D

    // Element widths (narrow = 1, wide = wide) of the symbol; empty when the data cannot be
    // encoded or wide is not 2 or 3. guardStart / guardStop are NW-7's start and stop.
    static std::vector<int> encode(Symbology symbology, const QString &data, int wide,
                                   QChar guardStart = u'A', QChar guardStop = u'A');

    // Sum of the widths: the symbol's width in narrow units, quiet zones excluded.
    static int width(const std::vector<int> &elements);
};
