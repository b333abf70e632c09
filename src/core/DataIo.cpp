// SPDX-License-Identifier: MIT
#include "core/DataIo.h"

#include "core/RkError.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int NameAndFareItems = 2 + DataIo::FareColumns;  // Chimei, SeiriNum, fares
// The length field is left out because it has already been read when this is used: 304 - 2 = 302
// bytes.
constexpr qint64 TailBytes = DataIo::RecordFixedBytes - 2; // SeiriNum and fares

// Random access to the bytes of a route file: a view in memory or an open file. Nothing is
// read without first checking that the bytes are there.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // Reads exactly n bytes at pos; the caller has checked pos + n <= size().
    virtual void readAt(qint64 pos, char *dst, qint64 n) = 0;
};

// Holds only a view, so the caller's bytes must outlive it.
class ViewSource : public ByteSource
{
public:
    explicit ViewSource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    void readAt(qint64 pos, char *dst, qint64 n) override
    {
        // An empty view may carry a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (n > 0)
            std::memcpy(dst, m_bytes.data() + pos, size_t(n));
    }

private:
    QByteArrayView m_bytes;
};

// The size is taken once, at construction. If the file shrinks afterwards, the bounds checks still
// pass and the short read below reports DeviceIO.
class FileSource : public ByteSource
{
public:
    explicit FileSource(QFile &file) : m_file(file), m_size(file.size()) {}
    qint64 size() const override { return m_size; }
    void readAt(qint64 pos, char *dst, qint64 n) override
    {
        if (n <= 0)
            return;
        // Records are read front to back, so the position normally matches already and the seek is
        // skipped.
        if ((m_file.pos() != pos && !m_file.seek(pos)) || m_file.read(dst, n) != n)
            throw RkError(RkError::DeviceIO,
                          QStringLiteral("運賃データファイルを読み込めませんでした。"));
    }

private:
    QFile &m_file;
    qint64 m_size;
};

// Walks the bytes with one forward position. readCount() has to run first, because readRecords()
// starts wherever m_pos stands.
class Hy3Reader
{
public:
    explicit Hy3Reader(ByteSource &source) : m_source(source) {}

    int16_t readCount()
    {
        if (m_source.size() < 2)
            throw RkError(
                RkError::InputPastEnd,
                QStringLiteral("運賃データファイルが空か短すぎて、停留所の数を読めません。"));
        return readInt16();
    }

    // Reads records 1..N (N > 0) after the count, keeping the first MaxRows. Every record must
    // be complete before anything is kept; a record that runs past the end is error 62.
    std::vector<FareRow> readRecords(int16_t N)
    {
        std::vector<FareRow> rows;
        // N may claim up to 32767 records, but at most 301 are kept, so no more than that is
        // reserved.
        rows.reserve(size_t(std::min<int>(N, DataIo::MaxRows)));
        for (int r = 1; r <= N; ++r) {
            // Two checks per record: first that the length field is there, then that the name and
            // tail it announces are. A 10-byte name needs 2, then 312 bytes.
            require(2, r);
            const qint64 L = readUInt16();
            require(L + TailBytes, r);
            if (r > DataIo::MaxRows) {
                // Rows past 301 still go through both checks, so a long file that is cut near its
                // end fails as a short one would.
                m_pos += L + TailBytes; // counted, never stored
                continue;
            }
            FareRow row;
            QByteArray name(L, Qt::Uninitialized);
            m_source.readAt(m_pos, name.data(), L);
            m_pos += L;
            row.Chimei = ShiftJis::decode(name);
            char tail[TailBytes];
            m_source.readAt(m_pos, tail, TailBytes);
            m_pos += TailBytes;
            row.SeiriNum = qFromLittleEndian<int16_t>(tail);
            // SeiriNum fills tail bytes 0 and 1, so Fare[1] sits at offset 2 and Fare[150] at
            // offset 300, the last two bytes.
            for (int k = 1; k <= DataIo::FareColumns; ++k)
                row.Fare[k] = qFromLittleEndian<int16_t>(tail + 2 * k);
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    void require(qint64 n, int record) const
    {
        // Compares what is left with n. m_pos cannot pass the size, because each advance follows a
        // check.
        if (m_source.size() - m_pos < n)
            throw RkError(RkError::InputPastEnd,
                          QStringLiteral("運賃データファイルが停留所 %1 の途中で終わっています。")
                              .arg(record));
    }
    int16_t readInt16()
    {
        char b[2];
        m_source.readAt(m_pos, b, 2);
        m_pos += 2;
        return qFromLittleEndian<int16_t>(b);
    }
    uint16_t readUInt16() { return uint16_t(readInt16()); }

    ByteSource &m_source;
    qint64 m_pos = 0;
};

void putInt16(QByteArray &out, int16_t v)
{
    char b[2];
    qToLittleEndian<int16_t>(v, b);
    out.append(b, 2);
}

} // namespace

const FareRow &FareTableRows::at(int Row) const
{
    // The vector has a slot 0, but it is refused like any other index outside the range.
    if (Row < FirstRow || Row > LastRow)
        throw RkError(RkError::IndexOutOfRange);
    return m_rows[size_t(Row)];
}

FareRow &FareTableRows::mutableAt(int Row)
{
    if (Row < FirstRow || Row > LastRow)
        throw RkError(RkError::IndexOutOfRange);
    return m_rows[size_t(Row)];
}

void DataIo::ClearFareData()
{
    for (int r = FareTableRows::FirstRow; r <= FareTableRows::LastRow; ++r)
        FareTable.mutableAt(r) = FareRow{};
}

// Row is checked before Item, and both before anything is stored, so a call that throws leaves the
// table as it was.
void DataIo::SetFareData(int Row, int Item, int Data)
{
    FareRow &row = FareTable.mutableAt(Row);
    if (Item < 1 || Item > NameAndFareItems)
        throw RkError(RkError::IndexOutOfRange);
    // The name is handled before the 16-bit check, so any int is accepted as its text.
    if (Item == 1) {
        row.Chimei = QString::number(Data);
        return;
    }
    if (Data < std::numeric_limits<int16_t>::min() || Data > std::numeric_limits<int16_t>::max())
        throw RkError(RkError::Overflow);
    // Item 3 lands in Fare[1] and item 152 in Fare[150].
    if (Item == 2)
        row.SeiriNum = int16_t(Data);
    else
        row.Fare[size_t(Item - 2)] = int16_t(Data);
}

void DataIo::SetFareData(int Row, int Item, const QString &Data)
{
    FareRow &row = FareTable.mutableAt(Row);
    if (Item < 1 || Item > NameAndFareItems)
        throw RkError(RkError::IndexOutOfRange);
    if (Item == 1) {
        row.Chimei = Data;
        return;
    }
    bool ok = false;
    const double value = Data.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw RkError(RkError::TypeMismatch);
    // Halves go to the even neighbour, as a 16-bit conversion of a number text does.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: "32767.4" is stored as 32767, while "32767.5" rounds to
    // 32768 and overflows. The test also has to precede the cast to int, which is undefined for a
    // double that does not fit.
    if (rounded < std::numeric_limits<int16_t>::min() ||
        rounded > std::numeric_limits<int16_t>::max())
        throw RkError(RkError::Overflow);
    SetFareData(Row, Item, int(rounded));
}

DataIo::ReadOutcome DataIo::ReadFareFile(const QString &FileName, int16_t KukanNo,
                                         int16_t &DataCount)
{
    const QFileInfo info(FileName);
    if (!info.exists()) {
        // A missing file is an ordinary outcome, but a missing folder is an error.
        if (!QDir(info.absolutePath()).exists())
            throw RkError(RkError::PathNotFound,
                          QStringLiteral("運賃データのフォルダーが見つかりません。"));
        return ReadOutcome::MissingFile;
    }
    QFile file(FileName);
    // Only an ordinary file: opening a pipe or a device could block or never end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw RkError(RkError::PathFileAccess, QStringLiteral("運賃データファイルを開けません。"));

    FileSource source(file);
    Hy3Reader reader(source);
    const int16_t N = reader.readCount();
    DataCount = N;
    if (N == 0)
        return ReadOutcome::NoData;
    if (N == std::numeric_limits<int16_t>::min())
        throw RkError(RkError::Overflow);
    // With N = 20, a KukanNo of 19 goes on to the records and 20 stops here, leaving the table
    // untouched.
    if (N - 1 < KukanNo)
        return ReadOutcome::SectionBeyondData;

    // The records are collected in a local vector first. If one is cut short, the exception leaves
    // before FareTable is cleared.
    std::vector<FareRow> rows = reader.readRecords(N);
    file.close();

    // Without this, a shorter route would keep the previous route's rows after its own last one.
    ClearFareData();
    for (size_t i = 0; i < rows.size(); ++i)
        FareTable.mutableAt(int(i) + 1) = std::move(rows[i]);
    // Thrown only after the first 301 rows are stored, so a caller that catches it finds them in
    // the table.
    if (N > MaxRows)
        throw RkError(RkError::IndexOutOfRange); // row 302 has no place in the table
    return ReadOutcome::Ok;
}

// Unlike ReadFareFile(), a route longer than 301 rows is no error here: N keeps the file's count
// and rows stops at 301. Bytes after the last record are ignored.
DataIo::Hy3Route DataIo::parseHy3(QByteArrayView bytes)
{
    ViewSource source(bytes);
    Hy3Reader reader(source);
    Hy3Route route;
    route.N = reader.readCount();
    if (route.N > 0)
        route.rows = reader.readRecords(route.N);
    return route;
}

QByteArray DataIo::encodeHy3(const std::vector<FareRow> &rows, std::optional<int16_t> N)
{
    // Only a count taken from rows has to fit; a given N is written as it stands.
    if (!N && rows.size() > size_t(std::numeric_limits<int16_t>::max()))
        throw RkError(RkError::Overflow);
    QByteArray out;
    putInt16(out, N.value_or(int16_t(rows.size())));
    // A row's numbers go in as one block: appending them two bytes at a time took longer
    // than the rest of a route's import.
    char numbers[2 * (1 + FareColumns)];
    for (const FareRow &row : rows) {
        const QByteArray name = ShiftJis::encode(row.Chimei);
        if (name.size() > std::numeric_limits<uint16_t>::max())
            throw RkError(RkError::Overflow);
        // The cast keeps the bit pattern, and readUInt16() undoes it: a length of 40000 is written
        // as -25536 and read back as 40000.
        putInt16(out, int16_t(uint16_t(name.size())));
        out.append(name);
        qToLittleEndian<int16_t>(row.SeiriNum, numbers);
        // Uses the same offsets as the tail in readRecords(), so the two must change together.
        // Fare[0] is never written.
        for (int k = 1; k <= FareColumns; ++k)
            qToLittleEndian<int16_t>(row.Fare[size_t(k)], numbers + 2 * k);
        out.append(numbers, sizeof numbers);
    }
    return out;
}
