// SPDX-License-Identifier: MIT
#include "app/DisplayLayout.h"

#include <array>
#include <span>

namespace DisplayLayout {

namespace {

// The columns of the LED panels: a first row that sits a pixel left, and the rows below it.
constexpr std::array<int, 8> FirstRowCellX{103, 164, 226, 288, 351, 413, 475, 538};
constexpr std::array<int, 8> LowerRowCellX{103, 164, 227, 289, 352, 414, 476, 539};
constexpr std::array<int, 8> FirstRowLabelX{105, 166, 228, 291, 353, 415, 478, 540};
constexpr std::array<int, 8> LowerRowLabelX{105, 167, 229, 292, 354, 416, 479, 541};

// Keta 3 of DigitSize 2: three cells of 19 × 29.
constexpr QSize FareCellSize{57, 29};
constexpr QSize LabelSize{52, 16};

// The place of segment cell or label `index` (1..n) from the model's rows and the columns.
QPoint gridPoint(int index, PanelModel model, std::span<const int> rowY,
                 const std::array<int, 8> &firstRowX, const std::array<int, 8> &lowerRowX)
{
    const int row = (index - 1) / PanelModel::CellsPerRow;
    const int col = (index - 1) % PanelModel::CellsPerRow;
    const bool first = row == 0 && model.geometry().firstRowLeft;
    return {first ? firstRowX[col] : lowerRowX[col], rowY[size_t(row)]};
}

} // namespace

QSize client(PanelModel model)
{
    return model.geometry().client;
}

QRect stopName(PanelModel model)
{
    return model.geometry().stopName;
}

QRect cell(int index, PanelModel model)
{
    if (index <= 0 || index > model.segmentCells())
        return {140, 2, 52, 20}; // four cells of DigitSize 0
    return {gridPoint(index, model, model.geometry().cellY, FirstRowCellX, LowerRowCellX),
            FareCellSize};
}

QRect label(int index, PanelModel model)
{
    if (index <= 0 || index > model.segmentCells())
        return {79, 3, 52, 16};
    return {gridPoint(index, model, model.geometry().labelY, FirstRowLabelX, LowerRowLabelX),
            LabelSize};
}

QRect timeCell(int index)
{
    return {index == 0 ? 363 : 390, 2, 26, 20};
}

QRect monitor(PanelModel model)
{
    return model.geometry().monitor;
}

Hit hitTest(QPoint window, const DisplayScale &scale, PanelModel model)
{
    // The monitor's screen is all picture: it drags like the LED panels' face.
    if (model.hasSegmentCells() && scale.rect(stopName(model)).contains(window))
        return {Hit::StopName, 0};
    for (int i = 1; i <= model.segmentCells(); ++i)
        if (scale.rect(cell(i, model)).contains(window))
            return {Hit::FareCell, i};
    return {};
}

} // namespace DisplayLayout
