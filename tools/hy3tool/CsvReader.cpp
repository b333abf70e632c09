#include "CsvReader.h"

#include "Diagnostic.h"

std::vector<CsvRecord> CsvReader::parse(const QString &text, const QString &fileName)
{
    std::vector<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;

    auto fail = [&](int atLine, int field, const QString &message) {
        throw ToolError(Diagnostic{fileName, atLine, 0, -1, field, message});
    };
    // Steps over one line break at i, if there is one.
    auto takeLineBreak = [&]() -> bool {
        if (i < n && text[i] == QLatin1Char('\r')) {
            ++i;
            if (i < n && text[i] == QLatin1Char('\n'))
                ++i;
            ++line;
            return true;
        }
        if (i < n && text[i] == QLatin1Char('\n')) {
            ++i;
            ++line;
            return true;
        }
        return false;
    };

    while (i < n) {
        CsvRecord record;
        record.line = line;
        while (true) {
            QString field;
            const int fieldNo = int(record.fields.size()) + 1;
            if (i < n && text[i] == QLatin1Char('"')) {
                const int openLine = line;
                ++i;
                while (true) {
                    if (i >= n)
                        fail(openLine, fieldNo, QStringLiteral("引用符が閉じていません"));
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                        // Kept as one LF whatever the file's line ends.
                        takeLineBreak();
                        field += QLatin1Char('\n');
                        continue;
                    }
                    field += c;
                    ++i;
                }
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                    text[i] != QLatin1Char('\n'))
                    fail(line, fieldNo,
                         QStringLiteral("閉じ引用符の後ろにカンマか改行がありません"));
            } else {
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                       text[i] != QLatin1Char('\n')) {
                    if (text[i] == QLatin1Char('"'))
                        fail(line, fieldNo,
                             QStringLiteral("引用符で始まらない項目の中に引用符があります"));
                    field += text[i];
                    ++i;
                }
            }
            record.fields.append(field);
            if (i < n && text[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            takeLineBreak();
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}
