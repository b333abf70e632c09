// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class FareTableRows;

// The route in use and its entry on the control panel, without widgets: the keypad's rules,
// the typed route and section, the position within the route, the step bounds, the choice of
// the step sound and what one stop shows. The control panel reads the settings it needs from
// its windows at the moment it acts and hands them in; the windows paint what comes back.
class RouteModel
{
public:
    static constexpr int RouteDigits = 5;
    static constexpr int SectionDigits = 3;
    static constexpr int MaxSection = 300;

    // cells: the ticket columns the panel model shows (24, 40, or all 150 of the route file).
    explicit RouteModel(int cells = 24);
    int cells() const { return m_cells; }

    // Keypad keys: 0..9 are the digits.
    static constexpr int KeitoKey = 10;
    static constexpr int KukanKey = 11;

    // Where the ticket date comes from, in the order of the options' three choices.
    enum class TicketDate
    {
        SystemNow,   // the date at each stop
        KeptAtSetup, // the date of the route setting
        Fixed,       // the options' fixed date text
    };

    // The information digits, in the order in which a later one overwrites an earlier one.
    enum InfoItem
    {
        StopOrder,
        TicketNumber,
        RouteNumber,
        FareColumn,
        InfoItems
    };

    // The settings one stop is shown with.
    struct StopSettings
    {
        bool lateNight = false;
        struct Info
        {
            bool shown = false;
            int cellIndex = -1; // 0..cells()-1 name cells 1..cells(); anything else writes nothing
        };
        std::array<Info, InfoItems> info{};
        bool countFromZero = false; // the stop order counts from 0
        int fareColumnIndex = -1;   // 0..149 name fare columns 1..150
        TicketDate date = TicketDate::SystemNow;
        QString fixedDate;
    };

    // What a cell is given: nothing (it keeps its value), a number or a text.
    using Cell = std::variant<std::monostate, int16_t, QString>;

    // One stop as the windows show it.
    struct StopView
    {
        std::vector<Cell> cells; // [1..cells()]; [0] unused
        // A late-night fare left 16 bits during a route setting: only the fare cells before it
        // are set, and the setting ends with the overflow error.
        bool overflowed = false;
        QString stopName;
        QString date;
        QString time;
        int32_t routeNumber = 0;
        int16_t ticketNumber = 0;
        int16_t stop = 0;
    };

    // Keypad entry.
    void pressKey(int Index);
    void eraseLastDigit();
    // Puts digits into both displays as typed, each cut to its limit.
    void setEntry(const QString &route, const QString &section);
    const QString &typedRoute() const { return m_typedRoute; }
    const QString &typedSection() const { return m_typedSection; }
    // -1: digits go to the route; 0: to the section.
    int16_t KeyMode() const { return m_keyMode; }
    // 0: the keypad is in front; 1: the digit lists.
    int16_t InputMode() const { return m_inputMode; }
    void setInputMode(int16_t mode) { m_inputMode = mode; }

    // The route setting. takeEntry makes the entered route the route in use and returns the
    // name of its file (the number without leading zeros); accept takes the stop count of a
    // route read whole and moves to its start section; keepStoredRows takes a route longer
    // than the table, of which only the first rows were stored.
    QString takeEntry(const QString &keitoNo, const QString &sectionText);
    void accept(int16_t count);
    void keepStoredRows(int16_t count);
    void takeTicketDate(TicketDate choice, const QDateTime &now, const QString &fixedDate);

    const QString &KeitoNo() const { return m_keitoNo; }
    int16_t KukanNo() const { return m_kukanNo; }
    int16_t DataPos() const { return m_dataPos; }
    int16_t DataCount() const { return m_dataCount; }
    const QString &SeirikenDate() const { return m_seirikenDate; }
    // The row of the fare table shown now.
    int16_t stop() const { return static_cast<int16_t>(m_dataPos + 1); }

    // Moves one stop back (0) or on (1); false, and nothing changes, at either end or for any
    // other index. Never past the last stored row.
    bool step(int Index);

    // Which step sound the row just moved to plays: 0 the one sound when `always`, else 1..3
    // by the value of the fare column `columnIndex` + 1; nothing for any other value.
    std::optional<int> stepSound(const FareTableRows &table, bool always, int columnIndex) const;

    // What row `Stop` shows with these settings at `now`. Outside a route setting a late-night
    // fare out of 16 bits is saturated.
    StopView showStop(const FareTableRows &table, int16_t Stop, const StopSettings &settings,
                      const QDateTime &now, bool overflowIsError) const;

private:
    int m_cells = 24;
    QString m_typedRoute;
    QString m_typedSection;
    int16_t m_keyMode = 0;
    int16_t m_inputMode = 0;

    QString m_keitoNo;
    int16_t m_kukanNo = 0;
    int16_t m_dataPos = 0;
    int16_t m_dataCount = 0;
    QString m_seirikenDate;
};
