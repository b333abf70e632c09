// SPDX-License-Identifier: MIT
#include "TapeSource.h"

#include "Diagnostic.h"
#include "core/ShiftJis.h"

#include <QRegularExpression>

namespace {

// The field a position of a tape line falls in: commas inside double quotes belong to the text.
int fieldAt(const QString &line, qsizetype at)
{
    int field = 1;
    bool inQuotes = false;
    // The character at `at` itself is not examined. In "a,b",1 the comma inside the quotes is
    // passed over, so the final 1 is in field 2. A doubled quote toggles twice and changes
    // nothing.
    for (qsizetype i = 0; i < at; ++i) {
        if (line[i] == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (line[i] == QLatin1Char(',') && !inQuotes)
            ++field;
    }
    return field;
}

} // namespace

QByteArray TapeSource::toTapeCsv(const QString &text, const QString &fileName)
{
    // CR LF must come first in the pattern, or it would count as two breaks with an empty line
    // between them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        for (qsizetype i = 0; i < line.size(); ++i) {
            // A surrogate pair is tested as one character, since neither half means anything
            // alone.
            const qsizetype width = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
            const QString ch = line.mid(i, width);
            if (!ShiftJis::canEncode(ch)) {
                const uint code =
                    width == 2 ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
                throw ToolError(
                    Diagnostic{fileName, int(n) + 1, 0, -1, fieldAt(line, i),
                               QStringLiteral("「%1」（U+%2）は Shift_JIS で表せません")
                                   .arg(ch, QString::number(code, 16).toUpper().rightJustified(
                                                4, QLatin1Char('0')))});
            }
            // Together with the loop's own ++i this steps over both halves of a pair.
            i += width - 1;
        }
        // Reached after each character of the line has passed canEncode.
        out += ShiftJis::encode(line);
        out += "\r\n";
    }
    return out;
}
