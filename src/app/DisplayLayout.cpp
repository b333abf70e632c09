#include "app/DisplayLayout.h"

#include <array>

namespace DisplayLayout {

namespace {

constexpr std::array<int, 8> FirstRowCellX{103, 164, 226, 288, 351, 413, 475, 538};
constexpr std::array<int, 8> LowerRowCellX{103, 164, 227, 289, 352, 414, 476, 539};
constexpr std::array<int, 3> CellY{51, 104, 156};
constexpr std::array<int, 8> FirstRowLabelX{105, 166, 228, 291, 353, 415, 478, 540};
constexpr std::array<int, 8> LowerRowLabelX{105, 167, 229, 292, 354, 416, 479, 541};
constexpr std::array<int, 3> LabelY{31, 85, 137};
// Keta 3 of DegitSize 2: three cells of 19 × 29.
constexpr QSize FareCellSize{57, 29};

} // namespace

QRect stopName()
{
    return {29, 41, 35, 192};
}

QRect cell(int index)
{
    if (index <= 0 || index > 24)
        return {140, 2, 52, 20}; // four cells of DegitSize 0
    const int row = (index - 1) / 8;
    const int col = (index - 1) % 8;
    return {QPoint(row == 0 ? FirstRowCellX[col] : LowerRowCellX[col], CellY[row]), FareCellSize};
}

QRect label(int index)
{
    if (index <= 0 || index > 24)
        return {79, 3, 52, 16};
    const int row = (index - 1) / 8;
    const int col = (index - 1) % 8;
    return {row == 0 ? FirstRowLabelX[col] : LowerRowLabelX[col], LabelY[row], 52, 16};
}

QRect timeCell(int index)
{
    return {index == 0 ? 363 : 390, 2, 26, 20};
}

Hit hitTest(QPoint window, const DisplayScale &scale)
{
    if (scale.rect(stopName()).contains(window))
        return {Hit::StopName, 0};
    for (int i = 1; i <= 24; ++i)
        if (scale.rect(cell(i)).contains(window))
            return {Hit::FareCell, i};
    return {};
}

} // namespace DisplayLayout
