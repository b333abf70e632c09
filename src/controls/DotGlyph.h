// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

// One character cell of the dot matrix: the text rendered on a 16 × 16 scratch and sampled where
// its pixels are exactly black.
namespace DotGlyph {

constexpr int kSize = 16;

// Row j of the scratch; bit i set = column i lit.
using Mask = std::array<uint16_t, kSize>;

// How a cell is drawn: turned or moved so it reads right in vertical writing.
struct Special
{
    QString rendered;
    QPoint pen;
    bool transposed = false;
};
// Whole-text match, so a cell of two half-width characters is never special.
Special special(const QString &cell, int16_t fontMode);

// The code page 932 code of the first character as a signed 16-bit number: a double-byte
// character is lead × 256 + trail (negative), a single byte 0..255.
int16_t signedCode(const QString &text);

enum class Face
{
    Gothic,
    Mincho
};
Face chooseFace(int16_t fontMode, int16_t code);
QString faceFamily(Face face);

// Draws text with its top-left at pen on a fresh scratch and samples the black pixels.
Mask render(const QString &text, QPoint pen, Face face, bool bold);
Mask transposed(const Mask &mask);
// The dots of a cell: table lookup, font choice, render, transposition.
Mask cellMask(const QString &cell, int16_t fontMode, bool bold);

inline bool lit(const Mask &mask, int column, int row)
{
    return (mask[row] >> column) & 1;
}

// Rendered cells by (cell, font mode, bold), so a name drawn again never renders text.
class Cache
{
public:
    const Mask &get(const QString &cell, int16_t fontMode, bool bold);
    qsizetype size() const { return m_masks.size(); }

private:
    // Far more than the distinct characters of any route; guards only against runaway input.
    static constexpr qsizetype kMaxEntries = 20000;
    QHash<QString, Mask> m_masks;
};

} // namespace DotGlyph
