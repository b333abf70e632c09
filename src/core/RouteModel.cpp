// SPDX-License-Identifier: MIT
#include "core/RouteModel.h"

#include "core/DataIo.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps the route in use and turns it into what one stop displays. Keypad digits collect in two
// typed texts; takeEntry stores the chosen route and section, and accept then derives the start
// position from that section, so it has to run second. From there step moves the position, while
// stepSound and showStop read the table without changing the model.
QString systemDate(const QDateTime &now)
{
    return now.toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace

// showStop uses m_cells as the last index into a row's fares, so it must not exceed the fare
// columns.
RouteModel::RouteModel(int cells) : m_cells(std::clamp(cells, 0, int(DataIo::FareColumns))) {}

void RouteModel::pressKey(int Index)
{
    if (Index == KeitoKey) {
        m_keyMode = -1;
        m_typedRoute.clear();
    } else if (Index == KukanKey) {
        m_keyMode = 0;
        m_typedSection.clear();
    } else if (Index >= 0 && Index <= 9) {
        QString &target = m_keyMode == -1 ? m_typedRoute : m_typedSection;
        const int limit = m_keyMode == -1 ? RouteDigits : SectionDigits;
        // Once the number is full, further digits are ignored rather than pushing out earlier
        // ones.
        if (target.size() < limit)
            target += QString::number(Index);
    }
}

void RouteModel::eraseLastDigit()
{
    QString &target = m_keyMode == -1 ? m_typedRoute : m_typedSection;
    target.chop(target.isEmpty() ? 0 : 1);
}

void RouteModel::setEntry(const QString &route, const QString &section)
{
    m_typedRoute = route.left(RouteDigits);
    m_typedSection = section.left(SectionDigits);
}

QString RouteModel::takeEntry(const QString &keitoNo, const QString &sectionText)
{
    m_keitoNo = keitoNo;
    // Text that is not a number converts to 0 and so becomes section 1; 999 becomes 300.
    m_kukanNo = static_cast<int16_t>(std::clamp(sectionText.toInt(), 1, MaxSection));
    // The conversion drops leading zeros: "007" gives "7", while m_keitoNo keeps the text as
    // entered.
    return QString::number(m_keitoNo.toInt());
}

void RouteModel::accept(int16_t count)
{
    m_dataCount = count;
    // Positions count from 0 and sections from 1, so section 3 starts at position 2 and stop()
    // gives row 3.
    m_dataPos = static_cast<int16_t>(m_kukanNo - 1);
}

void RouteModel::keepStoredRows(int16_t count)
{
    if (count > DataIo::MaxRows)
        m_dataCount = DataIo::MaxRows;
}

void RouteModel::takeTicketDate(TicketDate choice, const QDateTime &now, const QString &fixedDate)
{
    m_seirikenDate = choice == TicketDate::Fixed ? fixedDate : systemDate(now);
}

bool RouteModel::step(int Index)
{
    // Also refuses a position the table in use does not hold.
    if (Index == 0) {
        if (m_dataPos <= 0)
            return false;
        --m_dataPos;
        return true;
    }
    if (Index == 1) {
        // With 5 stops the last position is 4, where 4 + 1 >= 5 refuses the move.
        if (m_dataPos + 1 >= m_dataCount || m_dataPos + 1 >= DataIo::MaxRows)
            return false;
        ++m_dataPos;
        return true;
    }
    return false;
}

std::optional<int> RouteModel::stepSound(const FareTableRows &table, bool always,
                                         int columnIndex) const
{
    if (always)
        return 0;
    const int column = columnIndex + 1;
    if (column < 1 || column > DataIo::FareColumns)
        return std::nullopt;
    const int16_t v = table[stop()].Fare[column];
    if (v >= 1 && v <= 3)
        return v;
    return std::nullopt;
}

RouteModel::StopView RouteModel::showStop(const FareTableRows &table, int16_t Stop,
                                          const StopSettings &settings, const QDateTime &now,
                                          bool overflowIsError) const
{
    const FareRow &row = table[Stop];
    StopView view;
    view.cells.resize(size_t(m_cells) + 1);
    view.stop = Stop;
    view.stopName = row.Chimei;
    view.ticketNumber = row.SeiriNum;
    view.routeNumber = m_keitoNo.toInt();

    constexpr int low = std::numeric_limits<int16_t>::min();
    constexpr int high = std::numeric_limits<int16_t>::max();
    // Cells before the start section stay std::monostate, so with section 3 cells 1 and 2 keep
    // their values.
    for (int i = std::max<int>(m_kukanNo, 1); i <= m_cells; ++i) {
        int16_t fare = row.Fare[i];
        if (settings.lateNight && fare != -1) {
            // Doubling in int makes the overflow visible: 20000 becomes 40000, which either ends
            // the view here or is stored as 32767. A fare of -1 is not doubled.
            const int doubled = 2 * int(fare);
            if ((doubled < low || doubled > high) && overflowIsError) {
                view.overflowed = true;
                return view;
            }
            fare = static_cast<int16_t>(std::clamp(doubled, low, high));
        }
        view.cells[i] = fare;
    }

    // Runs after the fares, so an information digit replaces the fare in its cell.
    auto put = [&](InfoItem item, Cell value) {
        const StopSettings::Info &info = settings.info[item];
        if (info.shown && info.cellIndex >= 0 && info.cellIndex < m_cells)
            view.cells[info.cellIndex + 1] = std::move(value);
    };
    put(StopOrder, static_cast<int16_t>(settings.countFromZero ? Stop - 1 : Stop));
    put(TicketNumber, row.SeiriNum);
    put(RouteNumber, m_keitoNo);
    const int column = settings.fareColumnIndex + 1;
    if (column >= 1 && column <= DataIo::FareColumns)
        put(FareColumn, row.Fare[column]);

    switch (settings.date) {
    case TicketDate::SystemNow:
        view.date = systemDate(now);
        break;
    case TicketDate::KeptAtSetup:
        view.date = m_seirikenDate;
        break;
    case TicketDate::Fixed:
        view.date = settings.fixedDate;
        break;
    }
    view.time = now.toString(QStringLiteral("HH:mm:ss"));
    return view;
}
