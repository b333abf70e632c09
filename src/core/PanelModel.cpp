// SPDX-License-Identifier: MIT
#include "core/PanelModel.h"

#include "core/DataIo.h"

namespace {

using Drawing = PanelModel::Drawing;

struct Entry
{
    PanelModel::Kind kind;
    const char *name;
    int columns;      // ticket columns shown, what hy3tool warns against
    int segmentCells; // also the digit sets of the settings file
    Drawing drawing;
    PanelModel::Geometry geometry;
};

// The 24-cell panel's rows of boxes are not quite evenly spaced.
constexpr int Led24LabelY[] = {31, 85, 137};
constexpr int Led24CellY[] = {51, 104, 156};
constexpr int Led24BoxEdges[] = {26, 82, 135, 189};
// The 40-cell panel: boxes of 54 pixels from y 26, the labels 4 and the cells 23 into a box.
constexpr int Led40LabelY[] = {30, 84, 138, 192, 246};
constexpr int Led40CellY[] = {49, 103, 157, 211, 265};
constexpr int Led40BoxEdges[] = {26, 80, 134, 188, 242, 296};

// A new model is a row here and a line in cmake/PanelModels.txt; a new kind of drawing also
// needs its DisplaySink in the display window.
constexpr Entry Models[] = {
    {PanelModel::Kind::Led24,
     "rk24",
     24,
     24,
     Drawing::SegmentCells,
     {{614, 269}, {29, 41, 35, 192}, {}, Led24LabelY, Led24CellY, Led24BoxEdges, true}},
    {PanelModel::Kind::Led40,
     "rk40",
     40,
     40,
     Drawing::SegmentCells,
     // the stop name centred on the taller grid
     {{614, 376}, {29, 65, 35, 192}, {}, Led40LabelY, Led40CellY, Led40BoxEdges, false}},
    {PanelModel::Kind::Lcd,
     "rklcd",
     DataIo::FareColumns,
     0,
     Drawing::FareMonitor,
     // a screen of 640 x 360 in a bezel of 8; the name display is hidden
     {{656, 376}, {12, 24, 35, 192}, {8, 8, 640, 360}, {}, {}, {}, false}},
};

const Entry &entry(PanelModel::Kind kind)
{
    for (const Entry &e : Models)
        if (e.kind == kind)
            return e;
    return Models[0];
}

} // namespace

std::optional<PanelModel> PanelModel::named(QStringView name)
{
    for (const Entry &e : Models)
        if (name == QLatin1String(e.name))
            return PanelModel(e.kind);
    return std::nullopt;
}

PanelModel PanelModel::forExecutable(QStringView baseName)
{
    return named(baseName).value_or(PanelModel());
}

QStringList PanelModel::names()
{
    QStringList all;
    for (const Entry &e : Models)
        all << QLatin1String(e.name);
    return all;
}

std::vector<PanelModel> PanelModel::all()
{
    std::vector<PanelModel> all;
    for (const Entry &e : Models)
        all.push_back(PanelModel(e.kind));
    return all;
}

QString PanelModel::name() const
{
    return QLatin1String(entry(m_kind).name);
}

int PanelModel::columns() const
{
    return entry(m_kind).columns;
}

int PanelModel::segmentCells() const
{
    return entry(m_kind).segmentCells;
}

PanelModel::Drawing PanelModel::drawing() const
{
    return entry(m_kind).drawing;
}

const PanelModel::Geometry &PanelModel::geometry() const
{
    return entry(m_kind).geometry;
}

namespace TicketNumberStyles {

namespace {

// Styles 1, 2, 4, ... 10 count from one below the label's own index.
bool countsFromBelow(int style)
{
    return style == 1 || (style >= 2 && style % 2 == 0);
}

} // namespace

int number(int style, int labelIndex, int labels)
{
    if (style < 0 || style >= Count || labelIndex < 1 || labelIndex > labels)
        return -1;
    if (style >= 2 && labelIndex == 1)
        return -1; // label 1 carries the word
    return countsFromBelow(style) ? labelIndex - 1 : labelIndex;
}

int highest(int style, int labels)
{
    return countsFromBelow(style) ? labels - 1 : labels;
}

QStringList items(int labels)
{
    static const char *const texts[Count] = {
        "1,2,3...",           "0,1,2...",           "「なし」、1,2...",   "「なし」、2,3...",
        "「無券」、1,2...",   "「無券」、2,3...",   "「券なし」、1,2...", "「券なし」、2,3...",
        "「券無し」、1,2...", "「券無し」、2,3...", "(無地)、1,2...",     "(無地)、2,3..."};
    QStringList all;
    for (int style = 0; style < Count; ++style) {
        QString item = QString::fromUtf8(texts[style]) + QLatin1Char(' ') +
                       QString::number(highest(style, labels));
        if (style == 0)
            item += QStringLiteral(" （既定の表示）");
        all << item;
    }
    return all;
}

} // namespace TicketNumberStyles

ModelChoice chooseModel(const QStringList &arguments, const QString &exeBaseName)
{
    ModelChoice choice{PanelModel::forExecutable(exeBaseName), exeBaseName, {}, {}};
    const QString option = QStringLiteral("--model");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString value;
        if (arg == option) {
            if (i + 1 >= arguments.size()) {
                choice.error = QStringLiteral("--model の後に型番がありません。使える型番: %1")
                                   .arg(PanelModel::names().join(QStringLiteral(", ")));
                return choice;
            }
            value = arguments[++i];
        } else if (arg.startsWith(option + QLatin1Char('='))) {
            value = arg.mid(option.size() + 1);
        } else {
            continue;
        }
        const std::optional<PanelModel> model = PanelModel::named(value);
        if (!model) {
            choice.error = QStringLiteral("型番「%1」はありません。使える型番: %2")
                               .arg(value, PanelModel::names().join(QStringLiteral(", ")));
            return choice;
        }
        choice.model = *model;
        choice.baseName = model->name();
        choice.option = model->name();
    }
    return choice;
}
