// SPDX-License-Identifier: MIT
#include "PanelFit.h"

#include "core/PanelModel.h"

#include <algorithm>
#include <map>

namespace PanelFit {

namespace {

// Finds values in a fare table that a panel model would show wrongly or not at all, and returns
// them as findings in row order. check takes the limits from the model table, then walks the fare
// cells once, collecting too wide, too wide when doubled and negative fares in maps keyed by
// value, so a fare repeated over many cells gives one finding per map. A second walk over the rows
// follows the ticket numbers. modelsWhere supplies the model names for the messages and
// firstAndRest says how many more cells share a value.
struct Seen
{
    size_t row = 0;
    int column = 0;
    int count = 0;
};

// count includes the first cell, so a value seen in 4 cells reads as this one and 3 more.
QString firstAndRest(const Seen &s, const QString &what)
{
    return s.count > 1 ? QStringLiteral("%1（ほかに %2 か所）").arg(what).arg(s.count - 1) : what;
}

// The names of the models `keep` takes (rk24・rk40) and the columns each shows (24・40).
struct Models
{
    QString names;
    QString columns;
};

template <typename Keep> Models modelsWhere(Keep keep)
{
    QStringList names, counts;
    for (const PanelModel &model : PanelModel::all()) {
        if (!keep(model))
            continue;
        names << model.name();
        counts << QString::number(model.columns());
    }
    return {names.join(QStringLiteral("・")), counts.join(QStringLiteral("・"))};
}

} // namespace

std::vector<Finding> check(const std::vector<FareRow> &rows)
{
    std::vector<Finding> found;
    // The widest model with segment cells: its columns are the ones whose fares must fit them.
    int segmentColumns = 0;
    // Starting from the file's own column count means a model with more columns than a file can
    // hold does not raise the limit.
    int fewestColumns = DataIo::FareColumns;
    for (const PanelModel &model : PanelModel::all()) {
        if (model.hasSegmentCells())
            segmentColumns = std::max(segmentColumns, model.columns());
        fewestColumns = std::min(fewestColumns, model.columns());
    }
    const QString segmentModels =
        modelsWhere([](PanelModel m) { return m.hasSegmentCells(); }).names;
    const QString otherModels =
        modelsWhere([](PanelModel m) { return !m.hasSegmentCells(); }).names;

    // One finding per value, at its first cell, with the number of cells that share it.
    std::map<int, Seen> wide, wideAtNight, negative;
    int lastColumn = 0;
    Seen last;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= DataIo::FareColumns; ++c) {
            const int fare = rows[r].Fare[size_t(c)];
            if (fare == 0)
                continue;
            // The strict comparison keeps the first row that reaches the widest column. This
            // stands before the skip of -1, so a -1 cell also counts as a used column, while a 0
            // cell does not.
            if (c > lastColumn) {
                lastColumn = c;
                last = {r, c, 1};
            }
            if (fare == -1)
                continue;
            const auto note = [&](std::map<int, Seen> &map, int value) {
                Seen &s = map[value];
                // A new map entry starts at count 0, so the place is stored once. Rows are walked
                // in order, then columns, which makes it the topmost, leftmost cell.
                if (s.count++ == 0)
                    s.row = r, s.column = c;
            };
            if (fare < -1)
                note(negative, fare);
            // Negative fares are noted before this, so they are reported in the columns beyond the
            // segment cells too.
            if (c > segmentColumns)
                continue;
            // The size counts characters, a minus sign included. 1200 has four and is wide; 600
            // fits but doubles to 1200, so it goes to wideAtNight instead.
            if (QString::number(fare).size() > LedCellDigits)
                note(wide, fare);
            else if (QString::number(fare * 2).size() > LedCellDigits)
                note(wideAtNight, fare);
        }
    }
    // Keeps the trailing characters, as the cells do: 1200 becomes "200".
    const auto cut = [](int value) { return QString::number(value).right(LedCellDigits); };
    for (const auto &[fare, s] : wide)
        found.push_back({s.row, 2 + s.column,
                         firstAndRest(s, QStringLiteral("%1: 運賃 %2 は 3 桁の運賃欄に「%3」と"
                                                        "表示されます（%4 は表示できます）")
                                             .arg(segmentModels)
                                             .arg(fare)
                                             .arg(cut(fare))
                                             .arg(otherModels))});
    for (const auto &[fare, s] : wideAtNight)
        found.push_back(
            {s.row, 2 + s.column,
             firstAndRest(s, QStringLiteral("%1: 運賃 %2 は深夜料金（2倍）の %3 が 3 桁の"
                                            "運賃欄に「%4」と表示されます")
                                 .arg(segmentModels)
                                 .arg(fare)
                                 .arg(fare * 2)
                                 .arg(cut(fare * 2)))});
    for (const auto &[fare, s] : negative)
        found.push_back(
            {s.row, 2 + s.column,
             firstAndRest(s, QStringLiteral("運賃 %1 は負の値です（負の値で意味があるのは -1 だけ"
                                            "です）")
                                 .arg(fare))});
    if (lastColumn > fewestColumns) {
        const Models fewer =
            modelsWhere([lastColumn](PanelModel m) { return m.columns() < lastColumn; });
        found.push_back({last.row, 2 + last.column,
                         QStringLiteral("運賃が %1 列目まであります。%2 の運賃欄は %3 までなので、"
                                        "それより後ろの整理券の運賃は表示されません")
                             .arg(lastColumn)
                             .arg(fewer.names, fewer.columns)});
    }

    // Ticket numbers: from 1 (or 0 when the first stop issues 0) to the last fare column; a
    // number comes back only on the stops right after the one that issued it.
    const int lowest = !rows.empty() && rows.front().SeiriNum == 0 ? 0 : 1;
    const int highest = lowest + DataIo::FareColumns - 1;
    std::map<int, size_t> issuedAt;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int ticket = rows[r].SeiriNum;
        if (ticket < lowest || ticket > highest) {
            found.push_back({r, 2,
                             QStringLiteral("整理券番号 %1 は範囲（%2～%3）の外です")
                                 .arg(ticket)
                                 .arg(lowest)
                                 .arg(highest)});
            // An out-of-range number is not entered in issuedAt, so it is not reported a second
            // time as a duplicate.
            continue;
        }
        // For tickets 1, 2, 1, 1 the third row is reported and the fourth is not, as it continues
        // the run. issuedAt keeps the first row, so the message points to stop 1.
        const bool sameAsBefore = r > 0 && rows[r - 1].SeiriNum == ticket;
        const auto before = issuedAt.find(ticket);
        if (!sameAsBefore && before != issuedAt.end())
            found.push_back(
                {r, 2,
                 QStringLiteral("整理券番号 %1 は %2 番目の停留所でも発行しています（同じ"
                                "番号の券が2度出ます）")
                     .arg(ticket)
                     .arg(before->second + 1)});
        else if (!sameAsBefore)
            issuedAt[ticket] = r;
    }
    // Stability keeps findings of one row in the order they were added: wide, night, negative,
    // column count, ticket.
    std::stable_sort(found.begin(), found.end(),
                     [](const Finding &a, const Finding &b) { return a.row < b.row; });
    return found;
}

} // namespace PanelFit
