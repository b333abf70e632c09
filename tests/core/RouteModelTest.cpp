// SPDX-License-Identifier: MIT
#include "core/RouteModel.h"
#include "core/DataIo.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Cell = RouteModel::Cell;
using TicketDate = RouteModel::TicketDate;

// Rows 1..count: row k has ticket number k and fare 100 * k + column in columns 1..24.
DataIo plainTable(int count)
{
    DataIo data;
    for (int k = 1; k <= count; ++k) {
        // Column 1 of a row holds the stop name and column 2 the ticket number, so the fares start
        // at column 3 and fare column c is written at c + 2.
        data.SetFareData(k, 1, QStringLiteral("停留所%1").arg(k));
        data.SetFareData(k, 2, k);
        for (int c = 1; c <= 24; ++c)
            data.SetFareData(k, c + 2, 100 * k + c);
    }
    return data;
}

// Overwrites single fares of one row. Each pair is a fare column, counted from 1, and its fare;
// the + 2 skips the name and the ticket number, so {3, 333} goes to table column 5.
void setFares(DataIo &data, int row, std::initializer_list<std::pair<int, int>> fares)
{
    for (const auto &[column, fare] : fares)
        data.SetFareData(row, column + 2, fare);
}

// A route standing at its start section: takeEntry sets the number and the section as if typed,
// accept gives the number of stops. Section "5" of 8 stops starts at position 4, since positions
// count from 0.
RouteModel routeAt(const QString &keitoNo, const QString &section, int16_t count)
{
    RouteModel route;
    route.takeEntry(keitoNo, section);
    route.accept(count);
    return route;
}

TEST(RouteModelTest, KeypadRulesAndTheRouteTaken)
{
    struct Case
    {
        std::vector<int> keys; // -1 erases the last digit
        QString route, section;
        // -1 while digits go to the route, 0 while they go to the section. A new route begins at
        // 0, which is why digits typed first land in the section.
        int16_t keyMode;
    };
    const Case cases[] = {
        {{1, 2}, "", "12", 0},                           // digits before 系統 go to the section
        {{10, 1, 2, 3, 4, 5, 6}, "12345", "", -1},       // five route digits
        {{11, 9, 8, 7, 6}, "", "987", 0},                // three section digits
        {{10, 4, 2, 10, 7}, "7", "", -1},                // 系統 again empties the route
        {{11, 5, 10, 3, 11, 0}, "3", "0", 0},            // 区間 again empties the section
        {{10, 1, 2, -1, 11, 4, -1, -1, 5}, "1", "5", 0}, // erase stops at an empty display
        {{12, -5, 3}, "", "3", 0},                       // other keys do nothing
    };
    for (const Case &c : cases) {
        // Typed digits and key mode pile up in the object, so each case needs a route of its own.
        RouteModel route;
        for (int key : c.keys) {
            if (key == -1)
                route.eraseLastDigit();
            else
                route.pressKey(key);
        }
        EXPECT_EQ(route.typedRoute(), c.route);
        EXPECT_EQ(route.typedSection(), c.section);
        EXPECT_EQ(route.KeyMode(), c.keyMode);
    }

    // The returned file name drops leading zeros, "00012" giving "12", and an empty entry gives
    // "0". The section is held within 1..300: "000" becomes 1 and "999" becomes 300.
    const struct
    {
        QString keitoNo, section, file;
        int16_t kukanNo;
    } taken[] = {{"", "", "0", 1},
                 {"00012", "000", "12", 1},
                 {"042", "002", "42", 2},
                 {"7", "999", "7", 300},
                 {"99999", "300", "99999", 300}};
    for (const auto &t : taken) {
        RouteModel route;
        EXPECT_EQ(route.takeEntry(t.keitoNo, t.section), t.file);
        // The route number stays as typed, zeros included; only the file name is shortened.
        EXPECT_EQ(route.KeitoNo(), t.keitoNo);
        EXPECT_EQ(route.KukanNo(), t.kukanNo);
    }
}

TEST(RouteModelTest, SteppingStaysWithinTheRouteAndTheStoredRows)
{
    struct Case
    {
        QString section;
        int16_t count;
        bool overlong;          // the count of a route longer than the table, its rows cut
        // 0 steps back and 1 steps forward.
        std::vector<int> steps; // indices pressed
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"1", 3, false, {0, 1, 1, 1, 0}, {0, 1, 2, 2, 1}}, // refused at both ends
        {"5", 8, false, {0, 0, 0, 0, 0}, {3, 2, 1, 0, 0}}, // back below the start section
        {"2", 3, false, {1, 1, 2, -1}, {2, 2, 2, 2}},      // other indices do nothing
        {"299", 400, true, {1, 1, 1}, {299, 300, 300}},    // never past row 301
        {"300", 301, false, {1, 0}, {300, 299}},
    };
    for (const Case &c : cases) {
        // Positions run from 0 to count - 1. Section "299" starts at 298 and, with the rows cut,
        // the last position reached is 300, which is the 301st row.
        RouteModel route = routeAt("1", c.section, c.count);
        if (c.overlong) {
            // Must come after accept, which took the full 400: this call brings the count down to
            // the rows the table can hold, and the steps below depend on that lower limit.
            route.keepStoredRows(c.count);
            EXPECT_EQ(route.DataCount(), DataIo::MaxRows);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const int16_t before = route.DataPos();
            // step returns true only when the position changed, so the expected result follows
            // from the position before and after and needs no column in the table of cases.
            EXPECT_EQ(route.step(c.steps[i]), c.positions[i] != before) << i;
            EXPECT_EQ(route.DataPos(), c.positions[i]) << c.section.toStdString() << " " << i;
            EXPECT_EQ(route.stop(), route.DataPos() + 1);
        }
    }
}

TEST(RouteModelTest, StepSoundByTheChoiceAndTheFareColumnOfTheRowMovedTo)
{
    DataIo data = plainTable(2);
    // Section "1" puts the route at position 0, so stepSound reads row 1, the row each case
    // rewrites.
    RouteModel route = routeAt("1", "1", 2);
    struct Case
    {
        int value; // Fare(3) of row 1
        bool always;
        // Counted from 0, so index 2 is fare column 3. The valid range is 0..149; -1 and 150 both
        // give no sound.
        int columnIndex;
        // Only the values 1, 2 and 3 name a sound. An empty result means silence, which is not the
        // same as 0, the sound played whatever the column holds.
        std::optional<int> sound;
    };
    const Case cases[] = {
        {1, false, 2, 1},
        {2, false, 2, 2},
        {3, false, 2, 3},
        {0, false, 2, {}},
        {4, false, 2, {}},
        {-1, false, 2, {}},
        {4, true, 2, 0},    // the one sound whatever the
                            // column holds
        {2, false, -1, {}}, // no column chosen
        {2, false, 150, {}},
    };
    for (const Case &c : cases) {
        setFares(data, 1, {{3, c.value}});
        EXPECT_EQ(route.stepSound(data.FareTable, c.always, c.columnIndex), c.sound)
            << c.value << " " << c.columnIndex;
    }
    // The last column that can be chosen: index 149 reads fare column 150, while index 150 above
    // was already outside.
    setFares(data, 1, {{150, 2}});
    EXPECT_EQ(route.stepSound(data.FareTable, false, 149), 2);
}

TEST(RouteModelTest, StopShowsFaresFromTheStartSectionDoubledAtLateNight)
{
    DataIo data = plainTable(3);
    // Values on both sides of the 16-bit limits. Doubled, 16383 gives 32766 and still fits, while
    // 20000 and -20000 would give 40000 and -40000 and are held at 32767 and -32768. -1 is shown
    // as it is and not doubled, though -20 becomes -40.
    setFares(data, 2, {{1, 210}, {2, -1}, {3, 0}, {4, -20}, {5, 20000}, {6, -20000}, {7, 16383}});
    const QDateTime now(QDate(2010, 1, 5), QTime(23, 59, 50));
    auto n = [](int v) { return Cell(int16_t(v)); };
    const Cell o; // not written
    struct Case
    {
        QString section;
        // With overflowIsError a doubled fare that does not fit ends the display at that cell
        // instead of being held at the limit. Section "8" does not overflow even so, because
        // columns 5 and 6 lie before the start section and are passed over.
        bool lateNight, overflowIsError;
        std::vector<Cell> first7; // cells 1..7
        bool overflowed;
        // 17 means all of them. Section "25" leaves every fare out, so only the ticket number in
        // cell 24 is counted.
        int laterWritten; // how many of cells 8..24 are written
    };
    const Case cases[] = {
        {"1",
         false,
         false,
         {n(210), n(-1), n(0), n(-20), n(20000), n(-20000), n(16383)},
         false,
         17},
        {"1", true, false, {n(420), n(-1), n(0), n(-40), n(32767), n(-32768), n(32766)}, false, 17},
        {"3", true, false, {o, o, n(0), n(-40), n(32767), n(-32768), n(32766)}, false, 17},
        // Only the fares before the overflow, and no information cell.
        {"1", true, true, {n(420), n(-1), n(0), n(-40), o, o, o}, true, 0},
        {"8", true, true, {o, o, o, o, o, o, o}, false, 17},
        {"25", true, true, {o, o, o, o, o, o, o}, false, 1}, // the information cell alone
    };
    for (const Case &c : cases) {
        RouteModel route = routeAt("1", c.section, 3);
        RouteModel::StopSettings settings;
        settings.lateNight = c.lateNight;
        // Cell indices in the settings count from 0: index 23 is cell 24, where the ticket number
        // replaces the fare.
        settings.info[RouteModel::TicketNumber] = {true, 23};
        const RouteModel::StopView view =
            route.showStop(data.FareTable, 2, settings, now, c.overflowIsError);
        const std::string what = c.section.toStdString() + (c.lateNight ? " late" : "");
        EXPECT_EQ(view.overflowed, c.overflowed) << what;
        // Cells are numbered from 1 in the view, so entry 0 is left out of the comparison.
        EXPECT_TRUE(std::vector<Cell>(view.cells.begin() + 1, view.cells.begin() + 8) == c.first7)
            << what;
        int written = 0;
        for (int i = 8; i <= 24; ++i)
            written += std::holds_alternative<std::monostate>(view.cells[i]) ? 0 : 1;
        EXPECT_EQ(written, c.laterWritten) << what;
        // The start section's own column is shown: row 2 has 208 in column 8, doubled to 416.
        if (c.section == "8") {
            EXPECT_TRUE(view.cells[8] == n(2 * 208));
        }
        if (!c.overflowed) {
            // The ticket number is written as it is, 2 and not 4, even when the fares are doubled.
            EXPECT_TRUE(view.cells[24] == n(2)) << what;
        }
    }
}

TEST(RouteModelTest, InformationCellsOverwriteInTheirOrder)
{
    DataIo data = plainTable(2);
    // Cell 3 and fare column 40 get values that occur nowhere else in the row, so the number left
    // in the cell tells which source wrote it last.
    setFares(data, 1, {{3, 333}, {40, 4040}});
    data.SetFareData(1, 2, 11); // the ticket number, unlike the stop order
    struct Case
    {
        std::vector<int> shown; // information items
        bool countFromZero;
        Cell expected; // cell 3
    };
    const Case cases[] = {
        {{}, false, int16_t(333)},
        {{RouteModel::StopOrder}, false, int16_t(1)},
        {{RouteModel::StopOrder}, true, int16_t(0)},
        {{RouteModel::StopOrder, RouteModel::TicketNumber}, false, int16_t(11)},
        {{RouteModel::StopOrder, RouteModel::TicketNumber, RouteModel::RouteNumber},
         false,
         QStringLiteral("009")},
        {{0, 1, 2, RouteModel::FareColumn}, false, int16_t(4040)},
    };
    for (const Case &c : cases) {
        RouteModel route = routeAt("009", "1", 2);
        RouteModel::StopSettings settings;
        // All chosen items aim at index 2, which is cell 3, so only the last one written remains.
        // The settings are indexed by item, so the order comes from showStop and not from the list
        // in the case.
        for (int item : c.shown)
            settings.info[item] = {true, 2};
        settings.countFromZero = c.countFromZero;
        // Index 39 is fare column 40, the one holding 4040.
        settings.fareColumnIndex = 39;
        const RouteModel::StopView view =
            route.showStop(data.FareTable, 1, settings, QDateTime(), false);
        EXPECT_TRUE(view.cells[3] == c.expected) << c.shown.size();
        // The view's number is 9, while the information cell shows the typed text "009" with its
        // zeros.
        EXPECT_EQ(view.routeNumber, 9);
        EXPECT_EQ(view.ticketNumber, 11);
    }

    // A cell index outside 0..23 or a column outside 1..150 writes nothing.
    RouteModel route = routeAt("1", "25", 2);
    // Starting at section 25 keeps all 24 fare cells unwritten, so anything found in them would
    // come from the information items.
    RouteModel::StopSettings settings;
    settings.info[RouteModel::StopOrder] = {true, 24};
    settings.info[RouteModel::TicketNumber] = {true, -1};
    settings.info[RouteModel::FareColumn] = {true, 0};
    // One past the last index, 149. The cell chosen for this item is valid, so the column alone
    // must stop the writing.
    settings.fareColumnIndex = 150;
    const RouteModel::StopView view =
        route.showStop(data.FareTable, 1, settings, QDateTime(), false);
    for (int i = 1; i <= 24; ++i)
        EXPECT_TRUE(std::holds_alternative<std::monostate>(view.cells[i])) << i;
}

TEST(RouteModelTest, TicketDateByTheChoiceAndTheDateOfTheSetting)
{
    DataIo data = plainTable(2);
    // The two moments lie seventeen seconds apart across midnight, so the day in the result shows
    // which of them the date was taken from.
    const QDateTime setup(QDate(2010, 1, 5), QTime(23, 59, 50));
    const QDateTime later(QDate(2010, 1, 6), QTime(0, 0, 7));
    const QString fixed = QStringLiteral("2001/02/03");
    struct Case
    {
        // The choice in force when the route is set and the one in force when a stop is shown;
        // they may differ. The date is kept at setup under any of the choices here: SystemNow then
        // KeptAtSetup gives the setup day, and Fixed then KeptAtSetup gives the fixed text.
        TicketDate atSetup, atStop;
        QString date;
    };
    const Case cases[] = {
        {TicketDate::SystemNow, TicketDate::SystemNow, "01-06-2010"},
        {TicketDate::KeptAtSetup, TicketDate::KeptAtSetup, "01-05-2010"},
        {TicketDate::SystemNow, TicketDate::KeptAtSetup, "01-05-2010"},
        {TicketDate::Fixed, TicketDate::KeptAtSetup, "2001/02/03"},
        {TicketDate::KeptAtSetup, TicketDate::Fixed, "2001/02/03"},
    };
    for (const Case &c : cases) {
        RouteModel route = routeAt("1", "1", 2);
        // Comes before showStop, which under KeptAtSetup shows what was stored here.
        route.takeTicketDate(c.atSetup, setup, fixed);
        RouteModel::StopSettings settings;
        settings.date = c.atStop;
        settings.fixedDate = fixed;
        const RouteModel::StopView view = route.showStop(data.FareTable, 2, settings, later, false);
        EXPECT_EQ(view.date, c.date);
        // The time is that of the stop being shown, even when the date was kept from the setup.
        EXPECT_EQ(view.time, QStringLiteral("00:00:07"));
        EXPECT_EQ(view.stopName, QStringLiteral("停留所2"));
        // The stop is the row passed to showStop; the route itself still stands at position 0.
        EXPECT_EQ(view.stop, 2);
    }
}

} // namespace
