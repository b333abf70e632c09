// SPDX-License-Identifier: MIT
#include "ticket/BarcodeEncoder.h"

#include <numeric>

namespace {

// NW-7: seven elements per character, bit 6 = the first bar, 1 = wide.
constexpr char16_t Nw7Chars[] = u"0123456789-$:/.+ABCD";
// Runs parallel to Nw7Chars: nw7Index() finds the place in the one and appendNw7() uses it in the
// other, so both must change together.
constexpr int Nw7Patterns[] = {0x03, 0x06, 0x09, 0x60, 0x12, 0x42, 0x21, 0x24, 0x30, 0x48,
                               0x0C, 0x18, 0x45, 0x51, 0x54, 0x15, 0x1A, 0x29, 0x0B, 0x0E};

// ITF: five elements per digit, bit 4 = the first, 1 = wide.
constexpr int ItfPatterns[] = {0x06, 0x11, 0x09, 0x18, 0x05, 0x14, 0x0C, 0x03, 0x12, 0x0A};

// The loop ends at the closing zero of the literal. An unknown character gives -1, which must not
// reach the pattern table.
int nw7Index(QChar c)
{
    for (int i = 0; Nw7Chars[i]; ++i) {
        if (c == QChar(Nw7Chars[i]))
            return i;
    }
    return -1;
}

// ASCII digits only. QChar::isDigit() also accepts digits of other scripts, which would index past
// ItfPatterns.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void appendNw7(std::vector<int> &out, int index, int wide)
{
    for (int bit = 6; bit >= 0; --bit)
        out.push_back((Nw7Patterns[index] >> bit) & 1 ? wide : 1);
}

} // namespace

bool BarcodeEncoder::isNw7Guard(QChar c)
{
    return c == u'A' || c == u'B' || c == u'C' || c == u'D';
}

bool BarcodeEncoder::canEncode(Symbology symbology, const QString &data)
{
    if (data.isEmpty())
        return false;
    for (QChar c : data) {
        if (symbology == Symbology::Itf ? !isDigit(c) : (nw7Index(c) < 0 || isNw7Guard(c)))
            return false;
    }
    return symbology == Symbology::Nw7 || data.size() % 2 == 0;
}

std::vector<int> BarcodeEncoder::encode(Symbology symbology, const QString &data, int wide,
                                        QChar guardStart, QChar guardStop)
{
    std::vector<int> out;
    // After this check each character of data has a pattern, so the lookups below need no test of
    // their own.
    if ((wide != 2 && wide != 3) || !canEncode(symbology, data))
        return out;

    if (symbology == Symbology::Nw7) {
        if (!isNw7Guard(guardStart) || !isNw7Guard(guardStop))
            return out;
        appendNw7(out, nw7Index(guardStart), wide);
        for (QChar c : data) {
            // A character starts and ends with a bar, so this narrow space keeps bars and spaces
            // alternating.
            out.push_back(1); // gap between characters
            appendNw7(out, nw7Index(c), wide);
        }
        out.push_back(1);
        appendNw7(out, nw7Index(guardStop), wide);
        return out;
    }

    out = {1, 1, 1, 1};
    for (qsizetype i = 0; i < data.size(); i += 2) {
        // Digits go in pairs, the first in the bars and the second in the spaces between them,
        // hence the even length. With wide 3, "12" gives 3,1,1,3,1,1,1,1,3,3.
        const int bars = ItfPatterns[data[i].unicode() - u'0'];
        const int spaces = ItfPatterns[data[i + 1].unicode() - u'0'];
        for (int bit = 4; bit >= 0; --bit) {
            out.push_back((bars >> bit) & 1 ? wide : 1);
            out.push_back((spaces >> bit) & 1 ? wide : 1);
        }
    }
    out.insert(out.end(), {wide, 1, 1});
    return out;
}

int BarcodeEncoder::width(const std::vector<int> &elements)
{
    return std::accumulate(elements.begin(), elements.end(), 0);
}
