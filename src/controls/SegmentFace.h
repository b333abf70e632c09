// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <cstdint>

class QPainter;

// One of the three seven-segment digit faces, drawn as vector segments. Every character takes
// one cell, so the row of unlit "8"s and the right-aligned lit text always fall on the same cells.
//   A: upright, bevelled segments (clock and information cells)
//   B: slanted, heavier bevelled segments (the fare cells)
//   C: upright, slim segments with rounded ends
class SegmentFace
{
public:
    enum class Style
    {
        A,
        B,
        C
    };

    // Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left,
    // g middle, and the decimal point.
    enum Segment : uint8_t
    {
        SegA = 0x01,
        SegB = 0x02,
        SegC = 0x04,
        SegD = 0x08,
        SegE = 0x10,
        SegF = 0x20,
        SegG = 0x40,
        SegDP = 0x80,
        AllSegments = 0x7F,
    };

    explicit SegmentFace(Style style, bool bold = true) : m_style(style), m_bold(bold) {}
    // DigitStyle 1 is face B, 2 is face C, anything else face A.
    static SegmentFace forDigitStyle(int16_t DigitStyle, bool bold = true);

    Style style() const { return m_style; }

    // The segments a character lights; a character the face does not know lights nothing.
    static uint8_t segmentsOf(QChar c);

    // The outline of the lit segments in a cell whose top left is at the rect's corner.
    QPainterPath glyphPath(const QRectF &cell, uint8_t segments) const;
    void drawChar(QPainter &p, const QRectF &cell, QChar c, const QColor &color) const;

private:
    Style m_style;
    bool m_bold;
};
