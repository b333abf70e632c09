#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace Gtfs {

// One table of a feed, read record by record straight from its UTF-8 bytes, so a large
// stop_times.txt is never held twice (no UTF-16 copy of the whole file).
// RFC 4180: commas, double quotes with "" inside, records ended by CR LF or LF; UTF-8 with or
// without a BOM. The first record names the columns; every record must have as many fields.
// Every problem throws RkError naming the file and the line.
class CsvTable
{
public:
    static constexpr qsizetype MaxColumns = 1000;

    CsvTable(const QString &fileName, const QByteArray &bytes);

    const QString &fileName() const { return m_fileName; }
    const QStringList &header() const { return m_header; }

    // The column's index, or -1 when the file has no such column.
    int column(const QString &name) const;
    // The same for a column the file must have.
    int requireColumn(const QString &name) const;

    // Steps to the next record; false after the last one.
    bool next();
    // The line the current record starts on (a quoted field may span lines).
    int line() const { return m_recordLine; }
    // The field of the current record; empty for column -1.
    QString value(int column) const;
    // The same as its UTF-8 bytes, valid until the next record.
    QByteArrayView bytes(int column) const;

private:
    bool readRecord(std::vector<QByteArrayView> &fields, std::vector<QByteArray> &unquoted,
                    qsizetype &count, qsizetype maxFields, bool header);
    [[noreturn]] void failAt(int line, const QString &message) const;

    QString m_fileName;
    QByteArray m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_recordLine = 0;
    QStringList m_header;
    // The current record: views into the file, or into m_buffers for quoted fields.
    std::vector<QByteArrayView> m_fields;
    std::vector<QByteArray> m_buffers; // reused record to record
    qsizetype m_count = 0;
};

} // namespace Gtfs
