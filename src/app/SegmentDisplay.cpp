// SPDX-License-Identifier: MIT
#include "app/SegmentDisplay.h"

#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"

#include <utility>

// Writes fares into the segment cells and hands the stop name to the dot-matrix display, both held
// by reference. Each setCell adds its cell's rectangle to a region that grows until
// takeWrittenArea collects it.
SegmentDisplay::SegmentDisplay(const Parts &parts)
    : m_count(parts.model.segmentCells()), m_cells(parts.cells), m_name(parts.stopName)
{
}

int SegmentDisplay::cellCount() const
{
    return m_count;
}

void SegmentDisplay::setCell(int column, const DigitValue &value)
{
    SegmentCell *cell = m_cells[size_t(column)];
    cell->setValue(value);
    m_written += cell->geometry();
}

DigitValue SegmentDisplay::cell(int column) const
{
    return m_cells[size_t(column)]->Value();
}

void SegmentDisplay::lampTest()
{
    // Starts at 1 because the cells are numbered from 1: slot 0 is skipped.
    for (size_t i = 1; i < m_cells.size(); ++i)
        m_cells[i]->ResetDigit(true);
}

void SegmentDisplay::eraseCells()
{
    for (size_t i = 1; i < m_cells.size(); ++i)
        m_cells[i]->ResetDigit(false);
}

void SegmentDisplay::showStopName(const QString &name, bool /*lateNight: the fares carry it*/)
{
    m_name.showText(name);
}

void SegmentDisplay::setNameScroll(int16_t speed, int32_t startWait)
{
    m_name.setSpeed(speed);
    m_name.setScrollStartWait(startWait);
}

QRegion SegmentDisplay::takeWrittenArea()
{
    // Returns the region and leaves an empty one, so a written cell is reported once.
    return std::exchange(m_written, QRegion());
}
