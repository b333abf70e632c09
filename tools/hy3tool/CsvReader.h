// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What differs between the CSV files hy3tool reads: fare tables saved by spreadsheets, and
// the tables of a GTFS feed.
struct CsvOptions
{
    // The first record names the columns (trimmed, no name twice) and every record after it
    // has exactly as many fields; otherwise records may differ in width.
    bool header = false;
    // A CR alone ends a line (old spreadsheets on the Mac); otherwise it is refused outside
    // quotes, since a feed saved so would read as one huge line.
    bool crOnlyLineEnds = true;
    // Problems name the field by number ("field 3").
    bool fieldNumbers = true;
    // A feed comes out of a zip, so a file ending too early most likely was cut: say so.
    bool cutHints = false;
    // At most this many fields in a record (0: no limit); with a header, at most this many
    // columns. A line of nothing but commas must not become millions of fields.
    qsizetype maxFields = 0;

    // A fare table for `hy3tool import`, already decoded from UTF-8 or Shift_JIS.
    static CsvOptions spreadsheet() { return {}; }
    // A GTFS table: UTF-8 with or without a BOM, a header, CR LF or LF.
    static CsvOptions feedTable() { return {true, false, false, true, 1000}; }
};

// Reads CSV record by record straight from its UTF-8 bytes (an optional BOM skipped), so a
// large table is never held twice; from a stream, only the records at hand are held. Fields are
// separated by commas; a field in double quotes may hold commas, line breaks (kept as one LF
// whatever the file's line ends) and doubled quotes (""). Blank lines carry nothing and are stepped
// over. Every problem throws ToolError naming the file and the line.
class CsvReader
{
public:
    CsvReader(const QString &fileName, const QByteArray &bytes, const CsvOptions &options);
    // Up to max bytes into buffer, 0 at the end; may throw.
    using Input = std::function<qsizetype(char *buffer, qsizetype max)>;
    CsvReader(const QString &fileName, Input input, const CsvOptions &options);
    // A record longer than this, from a stream, is refused rather than held.
    static constexpr qsizetype MaxRecordBytes = 64LL * 1024 * 1024;

    const QString &fileName() const { return m_fileName; }
    // The column names when the options ask for a header; empty otherwise.
    const QStringList &header() const { return m_header; }

    // The column's index, or -1 when the file has no such column.
    int column(const QString &name) const;
    // The same for a column the file must have.
    int requireColumn(const QString &name) const;

    // Steps to the next record; false after the last one.
    bool next();
    // The line the current record starts on (a quoted field may span lines).
    int line() const { return m_recordLine; }
    // The number of fields in the current record.
    qsizetype size() const { return m_count; }
    // The field of the current record; empty for a column it does not have.
    QString value(int column) const;
    // The same as its UTF-8 bytes, valid until the next record.
    QByteArrayView bytes(int column) const;
    // All fields of the current record.
    QStringList fields() const;

private:
    void readHeader();
    // One record, from a stream reading more as it needs.
    bool nextRecord(std::vector<QByteArrayView> &fields, std::vector<QByteArray> &unquoted,
                    qsizetype &count, qsizetype maxFields, bool header);
    bool readRecord(std::vector<QByteArrayView> &fields, std::vector<QByteArray> &unquoted,
                    qsizetype &count, qsizetype maxFields, bool header);
    // Keeps the bytes from m_pos on and appends what the input gives; false at its end.
    bool refill();
    [[noreturn]] void failAt(int line, int field, const QString &message) const;

    QString m_fileName;
    QByteArray m_text;
    Input m_input;        // empty when m_text is the whole file
    bool m_eof = true;    // nothing more to come after m_text
    bool m_short = false; // the record ran into the end of m_text before the end of the input
    CsvOptions m_options;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_recordLine = 0;
    QStringList m_header;
    // The current record: views into the file, or into m_buffers for quoted fields.
    std::vector<QByteArrayView> m_fields;
    std::vector<QByteArray> m_buffers; // reused record to record
    qsizetype m_count = 0;
};
