// SPDX-License-Identifier: MIT
#include "app/DisplayLayout.h"

#include "controls/LcdLayout.h"

#include <array>

namespace DisplayLayout {

namespace {

using Kind = PanelModel::Kind;

// The 24-cell panel: its first row sits a pixel left of the two below it.
constexpr std::array<int, 8> FirstRowCellX{103, 164, 226, 288, 351, 413, 475, 538};
constexpr std::array<int, 8> LowerRowCellX{103, 164, 227, 289, 352, 414, 476, 539};
constexpr std::array<int, 3> CellY{51, 104, 156};
constexpr std::array<int, 8> FirstRowLabelX{105, 166, 228, 291, 353, 415, 478, 540};
constexpr std::array<int, 8> LowerRowLabelX{105, 167, 229, 292, 354, 416, 479, 541};
constexpr std::array<int, 3> LabelY{31, 85, 137};

// The 40-cell panel: five rows of the lower rows' columns, each row a box of 54 pixels from
// y 26; the ticket-number space 4 pixels into the box, the digits 23.
constexpr int Led40Top = 26;
constexpr int Led40RowPitch = 54;
constexpr int Led40LabelInset = 4;
constexpr int Led40CellInset = 23;

// Keta 3 of DigitSize 2: three cells of 19 × 29.
constexpr QSize FareCellSize{57, 29};
constexpr QSize LabelSize{52, 16};

// The fare monitor: its screen in a bezel of 8 pixels.
constexpr int LcdBezel = 8;
constexpr QSize LcdClient{LcdLayout::Size.width() + 2 * LcdBezel,
                          LcdLayout::Size.height() + 2 * LcdBezel};

} // namespace

QSize client(PanelModel model)
{
    switch (model.kind()) {
    case Kind::Led24:
        return Client;
    case Kind::Led40:
        return {614, 376};
    case Kind::Lcd:
        return LcdClient;
    }
    return Client;
}

QRect stopName(PanelModel model)
{
    switch (model.kind()) {
    case Kind::Led24:
        break;
    case Kind::Led40:
        return {29, 65, 35, 192}; // centred on the taller grid
    case Kind::Lcd:
        return {12, 24, 35, 192};
    }
    return {29, 41, 35, 192};
}

QRect cell(int index, PanelModel model)
{
    if (index <= 0 || index > model.segmentCells())
        return {140, 2, 52, 20}; // four cells of DigitSize 0
    const int row = (index - 1) / PanelModel::CellsPerRow;
    const int col = (index - 1) % PanelModel::CellsPerRow;
    if (model.kind() == Kind::Led40)
        return {QPoint(LowerRowCellX[col], Led40Top + row * Led40RowPitch + Led40CellInset),
                FareCellSize};
    return {QPoint(row == 0 ? FirstRowCellX[col] : LowerRowCellX[col], CellY[row]), FareCellSize};
}

QRect label(int index, PanelModel model)
{
    if (index <= 0 || index > model.segmentCells())
        return {79, 3, 52, 16};
    const int row = (index - 1) / PanelModel::CellsPerRow;
    const int col = (index - 1) % PanelModel::CellsPerRow;
    if (model.kind() == Kind::Led40)
        return {QPoint(LowerRowLabelX[col], Led40Top + row * Led40RowPitch + Led40LabelInset),
                LabelSize};
    return {QPoint(row == 0 ? FirstRowLabelX[col] : LowerRowLabelX[col], LabelY[row]), LabelSize};
}

QRect timeCell(int index)
{
    return {index == 0 ? 363 : 390, 2, 26, 20};
}

QRect monitor(PanelModel model)
{
    if (model.kind() != Kind::Lcd)
        return {};
    return {QPoint(LcdBezel, LcdBezel), LcdLayout::Size};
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
