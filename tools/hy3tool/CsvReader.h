#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One record of a CSV text and the line it starts on (a quoted field may span lines).
struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

// Reads CSV as spreadsheets write it: fields separated by commas, records by CR LF, LF or CR;
// a field in double quotes may hold commas, line breaks and doubled quotes ("").
class CsvReader
{
public:
    // Throws ToolError for an unclosed quote or a quote inside an unquoted field.
    static std::vector<CsvRecord> parse(const QString &text, const QString &fileName);
};
