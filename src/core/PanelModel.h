// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

// The panel model the program runs as. Every model shares the one core: the route, the fare
// table, the settings, the sounds and the windows. They differ only in how many ticket columns
// the display shows and how it draws them.
//
//   rk24   the 24-cell LED panel: 3 rows of 8 seven-segment cells with labels above them
//   rk40   the 40-cell LED panel: 5 rows of 8
//   rklcd  the liquid-crystal fare monitor: every ticket column of the route file, no segment
//          cells (so no digit settings and no information cells)
//
// Each model is one row of the table in PanelModel.cpp; cmake/PanelModels.txt lists the same
// models for the build, the install rules and the scripts.
class PanelModel
{
public:
    enum class Kind
    {
        Led24,
        Led40,
        Lcd
    };

    // How the display window draws the route's values; each is one DisplaySink of the window.
    enum class Drawing
    {
        SegmentCells, // seven-segment cells with ticket-number labels, the dot-matrix name
        FareMonitor   // the liquid-crystal screen, which draws the fares and the name itself
    };

    // Where the parts of the panel sit, in the panel's own pixels: the display window places
    // its controls from here (DisplayLayout) and the built-in face rules its boxes around them
    // (PanelPicture).
    struct Geometry
    {
        QSize client;
        QRect stopName;
        QRect monitor; // the fare monitor's screen; empty on the segment panels
        // Segment panels, one entry a row of cells: the y of its ticket-number labels, of its
        // cells, and of its box's top edge (one more: the last box's bottom edge).
        std::span<const int> labelY;
        std::span<const int> cellY;
        std::span<const int> boxEdges;
        bool firstRowLeft = false; // the first row sits a pixel left of the rows below it
    };

    static constexpr int CellsPerRow = 8;

    constexpr PanelModel() = default;
    constexpr explicit PanelModel(Kind kind) : m_kind(kind) {}

    // rk24, rk40 or rklcd; nothing for any other name.
    static std::optional<PanelModel> named(QStringView name);
    // The model of an executable's base name; any name not a model's runs the 24-cell panel.
    static PanelModel forExecutable(QStringView baseName);
    static QStringList names();
    // Every model, in the table's order (the first is the executable's own).
    static std::vector<PanelModel> all();

    Kind kind() const { return m_kind; }
    QString name() const;

    // Ticket columns the display shows: 24, 40 or all 150 of the route file.
    int columns() const;
    // Seven-segment fare cells Digit(1..n), each with its digit settings in the settings file.
    int segmentCells() const;
    bool hasSegmentCells() const { return segmentCells() > 0; }
    // Rows of segment cells (0 for the monitor).
    int rows() const { return segmentCells() / CellsPerRow; }
    // The ticket-number labels above the cells, with their styles and colours.
    bool hasTicketLabels() const { return hasSegmentCells(); }
    // The information digits go into segment cells: only a model with cells offers them.
    bool hasInfoCells() const { return hasSegmentCells(); }
    Drawing drawing() const;
    const Geometry &geometry() const;

    friend bool operator==(PanelModel, PanelModel) = default;

private:
    Kind m_kind = Kind::Led24;
};

// The twelve ticket-number label styles (the options list "整理券番号表示設定", 0..11) on a panel
// of `labels` ticket numbers.
namespace TicketNumberStyles {

constexpr int Count = 12;
// The number label i (1..labels) shows in a style, or -1 when the style writes none there
// (label 1 carries a word in styles 2..11).
int number(int style, int labelIndex, int labels);
// The highest number a style shows: labels, or one less for the styles that count from one
// below the label's index.
int highest(int style, int labels);
// The list's twelve items, each ending in its highest number.
QStringList items(int labels);

} // namespace TicketNumberStyles

// What the command line and the executable's name choose.
struct ModelChoice
{
    PanelModel model;
    // What the settings file, the display settings and the title are named after: the model's
    // name when --model chose it, else the executable's base name as always.
    QString baseName;
    // The model named by --model; empty when the executable's name chose.
    QString option;
    // Not empty: the command line was refused; the program says this and ends with status 2.
    QString error;
};

// arguments are the program's own (without the executable). "--model NAME" or "--model=NAME"
// chooses the model; other arguments are left alone.
ModelChoice chooseModel(const QStringList &arguments, const QString &exeBaseName);
