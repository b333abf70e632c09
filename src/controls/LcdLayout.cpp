// SPDX-License-Identifier: MIT
#include "controls/LcdLayout.h"

#include "controls/LcdPaging.h"

#include <algorithm>

namespace LcdLayout {

namespace {

// Turns column and slot numbers into fixed rectangles in unscaled pixels. A cell gets its x from
// slotColumn() through columnLeft() and its y from rowTop(); these helpers clamp the index, so one
// out of range lands on the nearest valid cell.
constexpr int kColumnLeft = 10;
constexpr int kColumnPitch = 210;
constexpr int kTicketWidth = 76;
constexpr int kFareLeft = 82; // from the column's left
constexpr int kFareWidth = 118;
constexpr int kHeadingTop = 82;
constexpr int kHeadingHeight = 22;
constexpr int kRowTop = 106;
// Ten rows end at 106 + 9 × 23 + 21 = 334, just above the footer at 338.
constexpr int kRowPitch = 23;
constexpr int kRowHeight = 21;

int columnLeft(int column)
{
    return kColumnLeft + std::clamp(column, 0, LcdPaging::kColumns - 1) * kColumnPitch;
}

int rowTop(int slot)
{
    // The remainder comes before the multiplication: slot 13 is row 3, at 106 + 3 × 23 = 175.
    return kRowTop + std::clamp(slot, 0, LcdPaging::kPerPage - 1) % LcdPaging::kRows * kRowPitch;
}

int slotColumn(int slot)
{
    return std::clamp(slot, 0, LcdPaging::kPerPage - 1) / LcdPaging::kRows;
}

} // namespace

QRect caption()
{
    return {12, 10, 72, 56};
}

QRect nameViewport()
{
    return {88, 4, 540, 68};
}

QRect headerRule()
{
    return {8, 75, 624, 2};
}

QRect ticketHeading(int column)
{
    return {columnLeft(column), kHeadingTop, kTicketWidth, kHeadingHeight};
}

QRect fareHeading(int column)
{
    return {columnLeft(column) + kFareLeft, kHeadingTop, kFareWidth, kHeadingHeight};
}

QRect ticketCell(int slot)
{
    return {columnLeft(slotColumn(slot)), rowTop(slot), kTicketWidth, kRowHeight};
}

QRect fareCell(int slot)
{
    return {columnLeft(slotColumn(slot)) + kFareLeft, rowTop(slot), kFareWidth, kRowHeight};
}

QRect table()
{
    // The first heading and the last slot's fare are opposite corners, so their union spans
    // everything between.
    return ticketHeading(0).united(fareCell(LcdPaging::kPerPage - 1));
}

QRect lateNightMark()
{
    return {10, 338, 56, 20};
}

QRect pageDots()
{
    return {240, 338, 160, 20};
}

QRect pageText()
{
    return {540, 338, 90, 20};
}

} // namespace LcdLayout
