// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One stop of the route in use. Fare[1]..Fare[150] are the fare columns; Fare[0] is unused.
struct FareRow
{
    QString Chimei;
    int16_t SeiriNum = 0;
    std::array<int16_t, 151> Fare{};

    bool operator==(const FareRow &) const = default;
};

// Rows 1..301 of the fare table, read-only for everyone but DataIo. An index outside 1..301 is
// RkError 9 rather than a stray read.
class FareTableRows
{
public:
    static constexpr int FirstRow = 1;
    static constexpr int LastRow = 301;

    FareTableRows() : m_rows(LastRow + 1) {}

    const FareRow &operator[](int Row) const { return at(Row); }
    const FareRow &operator()(int Row) const { return at(Row); }
    const FareRow &at(int Row) const;

private:
    friend class DataIo;
    FareRow &mutableAt(int Row);
    std::vector<FareRow> m_rows; // index 0 unused
};

// The fare table of the route in use and the reading of route fare files (.hy3).
//
// A .hy3 file is little-endian: int16 N, then N records of
//   uint16 L, L bytes of code page 932 name, int16 SeiriNum, 150 x int16 fares.
class DataIo
{
public:
    static constexpr int MaxRows = FareTableRows::LastRow;
    static constexpr int FareColumns = 150;
    static constexpr int RecordFixedBytes = 2 + 2 + 2 * FareColumns; // without the name

    // What reading a route file ended in, short of an error.
    enum class ReadOutcome
    {
        MissingFile,       // no such file in an existing folder
        NoData,            // N is 0
        SectionBeyondData, // N - 1 < KukanNo (also any negative N but -32768)
        Ok,                // the records are in FareTable
    };

    // The decoded content of a route file. rows holds records 1..min(N, 301); it is empty when
    // N <= 0. Every one of the N records was present in the bytes.
    struct Hy3Route
    {
        int16_t N = 0;
        std::vector<FareRow> rows;
    };

    DataIo() = default;

    FareTableRows FareTable;

    // Empties all 301 rows.
    void ClearFareData();
    // Item 1: Chimei; 2: SeiriNum; 3..152: Fare[Item - 2]. Row outside 1..301 or Item outside
    // 1..152 is RkError 9. A number given for Chimei becomes its text; a text given for a number
    // must read as one (else 13) and fit 16 bits (else 6).
    void SetFareData(int Row, int Item, const QString &Data);
    void SetFareData(int Row, int Item, int Data);

    // Reads the route file into FareTable. DataCount receives N as soon as it is read, before
    // any check. Errors (RkError): 76 missing folder, 75 not readable, 62 a file cut before its
    // count or inside its records, 6 N = -32768, 9 after storing rows 1..301 of a longer route.
    // The table changes only when every record was present.
    ReadOutcome ReadFareFile(const QString &FileName, int16_t KukanNo, int16_t &DataCount);

    // Decodes route file bytes without touching any table; RkError 62 when cut.
    static Hy3Route parseHy3(QByteArrayView bytes);
    // Encodes rows as a route file (fixtures, tools). N is rows.size() unless given, so a
    // fixture can claim more or fewer records than it holds. A name longer than 65535 bytes or
    // more than 32767 rows is RkError 6.
    static QByteArray encodeHy3(const std::vector<FareRow> &rows,
                                std::optional<int16_t> N = std::nullopt);
};
