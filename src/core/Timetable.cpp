// SPDX-License-Identifier: MIT
#include "core/Timetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <charconv>

namespace Timetable {

namespace {

// Turns timetable text into rows and back, and answers how long a bus takes from one stop to the
// next. read() checks the file and hands its bytes to parse(), which decodes them, splits the
// lines, cuts each into fields with splitLine() and converts times with parseTime(). The first bad
// line ends the parse with no rows, so a caller gets a whole timetable or an error. encode()
// writes the same layout through timeText(), and secondsToNext() works on the parsed rows. Nothing
// is shared between calls except the constant header.
const QString header = QStringLiteral("stop,arrival,departure");

// Splits one line into fields; a field may be quoted, with "" for a quote inside.
std::optional<QStringList> splitLine(QStringView line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Stays set from the opening quote to the next comma, so that text following a closing quote
    // is refused instead of joined to the field.
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote is one literal quote and both characters are consumed: "A
                // ""B""",8:00:00, gives the fields A "B", 8:00:00 and an empty one.
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (wasQuoted) {
            return std::nullopt; // text after a closing quote
        } else {
            field += c;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last field has no comma after it, so it is added here; a line ending in a comma thus
    // yields an empty last field.
    fields << field;
    return fields;
}

} // namespace

std::optional<int> parseTime(QStringView text)
{
    // H:MM:SS with one to three digits of hours (GTFS runs past 24:00), read by hand: every
    // time of every timetable is read twice, once from the feed and once as a check.
    text = text.trimmed();
    // Six characters follow the hours (:MM:SS), so the length alone tells how many hour digits
    // there are: 25:10:05 has 8 characters, hence 2. The range check on the next line must come
    // first, as it keeps the indexing inside the text.
    const qsizetype hours = text.size() - 6;
    if (hours < 1 || hours > 3 || text[hours] != u':' || text[hours + 3] != u':')
        return std::nullopt;
    // Gives -1 for a non-digit, which no run of digits can produce, so the caller tests for a
    // negative value.
    const auto number = [&](qsizetype from, qsizetype to) {
        int value = 0;
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int h = number(0, hours), m = number(hours + 1, hours + 3),
              s = number(hours + 4, hours + 6);
    if (h < 0 || m < 0 || s < 0 || m > 59 || s > 59)
        return std::nullopt;
    // 25:10:05 gives 90000 + 600 + 5 = 90605. The largest input, 999:59:59, gives 3599999 and fits
    // an int.
    return h * 3600 + m * 60 + s;
}

QString timeText(int seconds)
{
    if (seconds >= 0) {
        // Every row of every timetable written: QString::arg took most of the writing.
        char text[32];
        // Hours are written without padding and may exceed 24, while minutes and seconds take two
        // digits each: 90605 becomes 25:10:05. An int holds at most 596523 hours, so the buffer
        // has room to spare.
        char *end = std::to_chars(text, text + 16, seconds / 3600).ptr;
        for (const int part : {seconds / 60 % 60, seconds % 60}) {
            *end++ = ':';
            *end++ = char('0' + part / 10);
            *end++ = char('0' + part % 10);
        }
        return QString::fromLatin1(text, end - text);
    }
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TimetableParse parse(QByteArrayView bytes)
{
    TimetableParse result;
    const auto fail = [&](int line, const QString &message) {
        result.rows.clear();
        result.error = message;
        result.errorLine = line;
        return result;
    };
    if (bytes.size() > maxFileBytes)
        return fail(0, QStringLiteral("ファイルが大きすぎます"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return fail(0, QStringLiteral("UTF-8 ではありません"));
    // trimmed() does not remove a byte order mark, so one left here would make the header
    // comparison fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    int lineNo = 0;
    bool sawHeader = false;
    for (QString line : lines) {
        // Counted before blank lines are skipped, so that errorLine matches the line in the file.
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (!sawHeader) {
            if (line.trimmed() != header)
                return fail(lineNo, QStringLiteral("1行目は「%1」にしてください").arg(header));
            sawHeader = true;
            continue;
        }
        const std::optional<QStringList> fields = splitLine(line);
        if (!fields || fields->size() != 3)
            return fail(lineNo, QStringLiteral("項目は停留所・到着・出発の3つです"));
        // Tested before the row is added: row 301 is accepted and row 302 is refused.
        if (int(result.rows.size()) >= maxRows)
            return fail(lineNo, QStringLiteral("停留所が %1 より多い").arg(maxRows));
        TimetableRow row;
        row.stop = fields->at(0).trimmed();
        for (int i : {1, 2}) {
            const QString t = fields->at(i).trimmed();
            if (t.isEmpty())
                continue;
            const std::optional<int> seconds = parseTime(t);
            if (!seconds)
                return fail(lineNo, QStringLiteral("時刻「%1」は H:MM:SS ではありません").arg(t));
            (i == 1 ? row.arrival : row.departure) = seconds;
        }
        // With at least one time present, reaches() and leaves() below never fall back to their 0.
        if (!row.arrival && !row.departure)
            return fail(lineNo, QStringLiteral("到着か出発の時刻がありません"));
        if (row.arrival && row.departure && *row.departure < *row.arrival)
            return fail(lineNo, QStringLiteral("出発が到着より前です"));
        // Equal times pass, so two stops may share a time. secondsToNext() then finds no negative
        // span in parsed rows.
        if (!result.rows.empty() && row.reaches() < result.rows.back().leaves())
            return fail(lineNo, QStringLiteral("前の停留所より前の時刻です"));
        result.rows.push_back(std::move(row));
    }
    if (!sawHeader)
        return fail(0, QStringLiteral("空のファイルです"));
    return result;
}

TimetableParse read(const QString &path)
{
    const QFileInfo info(path);
    TimetableParse result;
    if (!info.isFile()) {
        result.error = QStringLiteral("ファイルがありません");
        return result;
    }
    if (info.size() > maxFileBytes) {
        result.error = QStringLiteral("ファイルが大きすぎます");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("ファイルを読めません");
        return result;
    }
    // Asks for one byte over the limit, so a file that grew after the size check is refused by
    // parse() rather than silently cut short.
    return parse(file.read(maxFileBytes + 1));
}

QString pathFor(const QString &folder, const QString &route)
{
    return QDir(folder).filePath(route + QStringLiteral("tt.csv"));
}

QByteArray encode(const std::vector<TimetableRow> &rows)
{
    QString text = header + QStringLiteral("\r\n");
    for (const TimetableRow &row : rows) {
        QString name = row.stop;
        // Names holding a comma or a quote are wrapped and their quotes doubled, which splitLine()
        // undoes: A"B is written as "A""B".
        if (name.contains(u',') || name.contains(u'"'))
            name = u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
        text += name + u',' + (row.arrival ? timeText(*row.arrival) : QString()) + u',' +
                (row.departure ? timeText(*row.departure) : QString()) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

std::optional<int> secondsToNext(const std::vector<TimetableRow> &rows, int stop)
{
    if (stop < 1 || stop >= int(rows.size()))
        return std::nullopt;
    // The stop number counts from 1 and the rows from 0, so rows[stop] is already the next stop.
    // For stop 1 leaving at 8:00:00 and the second row reached at 8:02:30, the result is 28950 -
    // 28800 = 150. The last stop has no next one and is turned away above.
    const int span = rows[size_t(stop)].reaches() - rows[size_t(stop) - 1].leaves();
    if (span < 0)
        return std::nullopt;
    return span;
}

} // namespace Timetable
