// SPDX-License-Identifier: MIT
#include "FareCsv.h"

#include "CsvReader.h"
#include "Diagnostic.h"
#include "FareRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Field numbers count from 1, as messages show them; indexing the list of fields needs one less.
constexpr int NameField = 1;
constexpr int TicketField = 2;
constexpr int FirstFareField = 3;

enum class NumberProblem
{
    None,
    NotInteger,
    OutOfRange
};

// The pattern is tested first so that the two failures stay apart: "12.5" is NotInteger, while
// "99999", or digits too long even for 64 bits, is OutOfRange. out is written only on success, so
// callers keep their initial value otherwise.
NumberProblem readInt16(const QString &field, int16_t &out)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = field.trimmed();
    if (!integer.match(text).hasMatch())
        return NumberProblem::NotInteger;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max())
        return NumberProblem::OutOfRange;
    out = int16_t(value);
    return NumberProblem::None;
}

// The reader steps over empty lines itself, but a line such as ",,," arrives as a record of empty
// fields and is caught here.
bool isBlankRecord(const QStringList &fields)
{
    for (const QString &f : fields) {
        if (!f.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Quotes only where needed: for a comma, a quote, a line break or white space at either end. A
// quote inside is doubled, so a"b is written as "a""b".
QString quoted(const QString &field)
{
    const bool needs = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                       field != field.trimmed();
    if (!needs)
        return field;
    QString escaped = field;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

// The strict form: runs the collecting overload to the end, then throws the first problem in the
// order found and drops the rows.
std::vector<FareRow> FareCsv::parse(const QString &text, const QString &fileName)
{
    std::vector<Diagnostic> problems;
    std::vector<FareRow> rows = parse(text, fileName, problems);
    if (!problems.empty())
        throw ToolError(problems.front());
    return rows;
}

// Adds to problems instead of throwing, and returns rows even when there are some, so a caller
// must look at problems before using them. If lines is given, it gets one entry for each row
// stored, so both share an index.
std::vector<FareRow> FareCsv::parse(const QString &text, const QString &fileName,
                                    std::vector<Diagnostic> &problems, std::vector<int> *lines)
{
    // A bad field is named and the rest of the row and file read on: one run names them all.
    auto fail = [&](int line, int field, const QString &message) {
        problems.push_back(Diagnostic{fileName, line, 0, -1, field, message});
    };

    std::vector<FareRow> rows;
    bool first = true;
    int lastLine = 0;
    try {
        CsvReader csv(fileName, text.toUtf8(), CsvOptions::spreadsheet());
        while (csv.next()) {
            QStringList fields = csv.fields();
            if (isBlankRecord(fields))
                continue;
            // Spreadsheets pad rows to the widest one with empty cells.
            while (fields.size() > TicketField && fields.back().trimmed().isEmpty())
                fields.removeLast();

            int16_t ticket = 0;
            const NumberProblem ticketProblem = fields.size() < TicketField
                                                    ? NumberProblem::NotInteger
                                                    : readInt16(fields[TicketField - 1], ticket);
            // Only the first record that is not blank can be a header, and only if its ticket
            // field is missing or no integer. A first line "A,99999" is out of range, so it counts
            // as data and is reported.
            if (first && ticketProblem == NumberProblem::NotInteger) {
                first = false; // a header line
                continue;
            }
            first = false;
            // Remembered for the check of the row count after the loop, when there is no current
            // row to name.
            lastLine = csv.line();

            if (fields.size() < TicketField)
                fail(csv.line(), TicketField, QStringLiteral("整理券番号がありません"));
            else if (ticketProblem == NumberProblem::NotInteger)
                fail(csv.line(), TicketField,
                     QStringLiteral("整理券番号「%1」が整数ではありません")
                         .arg(FareRules::shown(fields[TicketField - 1])));
            if (ticketProblem == NumberProblem::OutOfRange)
                fail(csv.line(), TicketField,
                     QStringLiteral("整理券番号 %1 が16ビットの範囲（-32768～32767）を超えています")
                         .arg(FareRules::shown(fields[TicketField - 1].trimmed())));

            FareRow row;
            row.Chimei = fields[NameField - 1];
            if (const auto problem = FareRules::nameProblem(row.Chimei))
                fail(csv.line(), NameField, *problem);
            // Still 0 when the ticket number could not be read; the row is kept so that its fares
            // are checked as well.
            row.SeiriNum = ticket;

            const int fareCount = int(fields.size()) - TicketField;
            if (fareCount > FareRules::MaxFareColumns)
                fail(csv.line(), FirstFareField + FareRules::MaxFareColumns,
                     QStringLiteral("運賃の列が %1 を超えています").arg(FareRules::MaxFareColumns));
            // Fares count from 1: k = 1 is field 3, at index 2 of the list, and goes to Fare[1].
            // Columns over the limit were reported once above and are not read.
            for (int k = 1; k <= std::min(fareCount, FareRules::MaxFareColumns); ++k) {
                const int field = TicketField + k;
                const QString &cell = fields[field - 1];
                if (cell.trimmed().isEmpty())
                    continue; // an empty cell is no fare: 0
                int16_t fare = 0;
                switch (readInt16(cell, fare)) {
                case NumberProblem::NotInteger:
                    fail(csv.line(), field,
                         QStringLiteral("運賃「%1」が整数ではありません")
                             .arg(FareRules::shown(cell)));
                    // Goes on with the next fare column, not the next row, and leaves this Fare
                    // entry as it was.
                    continue;
                case NumberProblem::OutOfRange:
                    fail(csv.line(), field,
                         QStringLiteral("運賃 %1 が16ビットの範囲（-32768～32767）を超えています")
                             .arg(FareRules::shown(cell.trimmed())));
                    continue;
                case NumberProblem::None:
                    break;
                }
                if (const auto problem = FareRules::fareProblem(fare))
                    fail(csv.line(), field, *problem);
                row.Fare[size_t(k)] = fare;
            }
            // One row over the limit is reported but not stored, and reading stops there, so rows
            // does not grow past MaxStops.
            if (int(rows.size()) == FareRules::MaxStops) {
                fail(csv.line(), 0, *FareRules::stopCountProblem(FareRules::MaxStops + 1));
                break;
            }
            rows.push_back(std::move(row));
            if (lines)
                lines->push_back(csv.line());
        }
    } catch (const ToolError &e) {
        // Broken quoting: nothing after it can be told apart.
        problems.push_back(e.diagnostic);
        // Returns the rows read before the error and leaves out the row count check, which would
        // judge only part of the file.
        return rows;
    }
    // With no data rows lastLine is still 0, and the problem then names the file without a line.
    if (const auto problem = FareRules::stopCountProblem(int(rows.size())))
        fail(lastLine, 0, *problem);
    return rows;
}

QString FareCsv::write(const std::vector<FareRow> &rows)
{
    // Finds the last fare column that is not 0 in any row. Each row is searched from the right and
    // only beyond the width found so far: rows ending at columns 2 and 5 give 5, and if every fare
    // is 0 no fare column is written.
    int width = 0;
    for (const FareRow &row : rows) {
        for (int k = FareRules::MaxFareColumns; k > width; --k) {
            if (row.Fare[size_t(k)] != 0) {
                width = k;
                break;
            }
        }
    }
    // parse() skips this line as a header because its second field is not an integer.
    QString out = QStringLiteral("停留所名,整理券番号");
    for (int k = 1; k <= width; ++k)
        out += QStringLiteral(",運賃%1").arg(k);
    out += QLatin1Char('\n');
    for (const FareRow &row : rows) {
        out += quoted(row.Chimei) + QLatin1Char(',') + QString::number(row.SeiriNum);
        // Each row is written to the common width, with its zeros, so all lines have as many
        // fields as the header.
        for (int k = 1; k <= width; ++k)
            out += QLatin1Char(',') + QString::number(row.Fare[size_t(k)]);
        out += QLatin1Char('\n');
    }
    return out;
}
