// SPDX-License-Identifier: MIT
#include "core/TapeFile.h"

#include "core/RubyText.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TapeFile {

namespace {

// A hostile file must not fill memory with messages.
constexpr size_t maxWarnings = 100;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Counts CR LF as one line end and a last line without one as a line. A final line end opens no
// further line: "a\r\n" gives 1, "a\r\nb" gives 2.
int32_t countLines(QByteArrayView b)
{
    int32_t lines = 0;
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        while (i < n && !isLineEnd(b[i]))
            ++i;
        ++lines;
        if (i < n && b[i] == '\r' && i + 1 < n && b[i + 1] == '\n')
            i += 2;
        else if (i < n)
            ++i;
    }
    return lines;
}

// Parses one tape in a single forward pass over the bytes, so an instance serves one run. Fields
// are grouped by threes whatever line they stand on; line ends affect the warnings and positions
// but do not split a record. Errors discard the records, whereas warnings let the reading go on.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : b(bytes) {}

    TapeParse run()
    {
        if (b.isEmpty())
            return fail(0, 0, QStringLiteral("ファイルが空です"));
        // Must be set before the fields are read, because addRecord uses it as the upper limit for
        // records.
        result.lineCount = countLines(b);
        if (!readFields())
            return result;
        // One or two fields are left over here when the field total is not a multiple of three;
        // the error points to the first of them.
        if (pendingCount != 0) {
            fail(pending[0].line, pending[0].field,
                 QStringLiteral("ファイルが行の途中で終わっています（項目が3つそろいません）"));
        }
        return result;
    }

private:
    struct Field
    {
        // A view into the input, not a copy, so the input must outlive the reader.
        QByteArrayView bytes;
        int line = 0;
        int field = 0;
    };

    TapeParse &fail(int line, int field, const QString &message)
    {
        result.error = TapeProblem{line, field, message};
        // Callers get no partial tape along with an error; the line count and the warnings so far
        // remain.
        result.lines.clear();
        return result;
    }

    void warn(int line, int field, const QString &message)
    {
        if (result.warnings.size() < maxWarnings)
            result.warnings.push_back(TapeProblem{line, field, message});
        else if (result.warnings.size() == maxWarnings)
            result.warnings.push_back(
                TapeProblem{line, 0, QStringLiteral("以降の指摘は省略します")});
    }

    // Reads every field in file order, handing them on three at a time. False on an error.
    bool readFields()
    {
        const qsizetype n = b.size();
        // Remembers that a comma still owes a field, which tells an empty last field from the end
        // of a line.
        bool afterComma = false;
        while (true) {
            while (pos < n && isBlank(b[pos]))
                ++pos;
            if (pos >= n) {
                // A file ending in "a,1," still has a third, empty field, which readFlag takes as
                // 0.
                if (afterComma && !addField({}))
                    return false;
                if (fieldInLine > 0)
                    endLine(false);
                return true;
            }
            // Right after a comma a line end is not taken here: it falls through, yields an empty
            // field, and closes the line on the next round.
            if (isLineEnd(b[pos]) && !afterComma) {
                if (fieldInLine == 0) {
                    warn(line, 0, QStringLiteral("空の行があります"));
                    consumeLineEnd();
                } else {
                    endLine(true);
                }
                continue;
            }

            QByteArrayView value;
            if (b[pos] == '"') {
                const qsizetype start = ++pos;
                // Commas inside quotes belong to the value, but a line end does not. The next
                // quote closes the value even when doubled: "a""b" gives a, and the rest is
                // skipped with a warning.
                while (pos < n && b[pos] != '"' && !isLineEnd(b[pos]))
                    ++pos;
                if (pos >= n || b[pos] != '"') {
                    // The field has not been counted by addField yet, hence the + 1.
                    fail(line, fieldInLine + 1, QStringLiteral("引用符が閉じていません"));
                    return false;
                }
                value = b.sliced(start, pos - start);
                ++pos;
                bool ignored = false;
                while (pos < n && b[pos] != ',' && !isLineEnd(b[pos])) {
                    ignored = ignored || !isBlank(b[pos]);
                    ++pos;
                }
                if (ignored)
                    warn(line, fieldInLine + 1,
                         QStringLiteral("閉じ引用符の後ろの文字は無視されます"));
            } else {
                const qsizetype start = pos;
                while (pos < n && b[pos] != ',' && !isLineEnd(b[pos]))
                    ++pos;
                // Trailing blanks of an unquoted value are kept; readFlag trims them for the
                // flags, while the text keeps them.
                value = b.sliced(start, pos - start);
            }
            if (!addField(value))
                return false;

            afterComma = pos < n && b[pos] == ',';
            if (afterComma)
                ++pos;
        }
    }

    // Closes the line whose fields have been read; consumes its line end when there is one.
    void endLine(bool hasLineEnd)
    {
        // Just a warning, since a record may go on over the line end: "a,1" followed by a line "0"
        // warns twice and still makes one record.
        if (fieldInLine != 3)
            warn(line, 0, QStringLiteral("項目が3つではありません（%1 個）").arg(fieldInLine));
        fieldInLine = 0;
        if (hasLineEnd)
            consumeLineEnd();
        else
            warn(line, 0, QStringLiteral("最後の行に改行（CR LF）がありません"));
    }

    // Steps over CR LF (or a lone CR or LF, with a warning) and counts the line.
    void consumeLineEnd()
    {
        if (b[pos] == '\r' && pos + 1 < b.size() && b[pos + 1] == '\n') {
            pos += 2;
        } else {
            warn(line, 0, QStringLiteral("改行が CR LF ではありません"));
            ++pos;
        }
        // Raised after the warning above, so that the warning names the line being ended.
        ++line;
    }

    bool addField(QByteArrayView value)
    {
        ++fieldInLine;
        // Each field keeps its own place because the three fields of a record can come from
        // different lines.
        pending[pendingCount++] = Field{value, line, fieldInLine};
        if (pendingCount < 3)
            return true;
        // Reset before the record is built, so the next field goes into slot 0 and run() finds no
        // leftovers after a complete record.
        pendingCount = 0;
        return addRecord();
    }

    bool addRecord()
    {
        // A single line "a,1,0,b,1,0" has a line count of 1, so its second record is refused here.
        if (int64_t(result.lines.size()) >= result.lineCount) {
            fail(pending[0].line, pending[0].field,
                 QStringLiteral("行の数より多くの記録があります（1行の項目が多すぎます）"));
            return false;
        }
        TapeLine rec;
        rec.TapeText = ShiftJis::decode(pending[0].bytes);
        // Undecodable bytes arrive as replacement characters; they cost a warning but not the
        // record.
        if (rec.TapeText.contains(QChar::ReplacementCharacter))
            warn(pending[0].line, pending[0].field,
                 QStringLiteral("Shift_JIS として読めない文字があります"));
        // A slip in the reading notation is spoken past: its marks are dropped, never said.
        for (const RubyText::Problem &p : RubyText::parse(rec.TapeText).problems)
            warn(pending[0].line, pending[0].field,
                 QStringLiteral("読みの書き方（%1 文字目）: %2").arg(p.column).arg(p.message));
        if (!readFlag(pending[1], rec.StepFlag) || !readFlag(pending[2], rec.SndFlag))
            return false;
        result.lines.push_back(std::move(rec));
        return true;
    }

    bool readFlag(const Field &f, int16_t &out)
    {
        QByteArrayView text = f.bytes;
        // Trims the end alone. A blank at the start of a quoted flag, as in " 1", fails the digit
        // check below.
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        if (text.isEmpty()) {
            warn(f.line, f.field, QStringLiteral("フラグが空です（0 とみなします）"));
            out = 0;
            return true;
        }
        qsizetype i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
        if (i == text.size()) {
            fail(f.line, f.field, QStringLiteral("フラグが整数ではありません"));
            return false;
        }
        // Checked by hand because toLongLong would skip surrounding whitespace; it also means a
        // failed conversion below can be reported as out of range.
        for (qsizetype k = i; k < text.size(); ++k) {
            if (text[k] < '0' || text[k] > '9') {
                fail(f.line, f.field, QStringLiteral("フラグが整数ではありません"));
                return false;
            }
        }
        bool ok = false;
        const qlonglong value = text.toByteArray().toLongLong(&ok);
        if (!ok || value < INT16_MIN || value > INT16_MAX) {
            fail(f.line, f.field, QStringLiteral("フラグが範囲（-32768～32767）を超えています"));
            return false;
        }
        out = int16_t(value);
        return true;
    }

    QByteArrayView b;
    qsizetype pos = 0;
    int line = 1;
    int fieldInLine = 0;
    Field pending[3];
    int pendingCount = 0;
    TapeParse result;
};

} // namespace

TapeParse parse(QByteArrayView bytes)
{
    return Reader(bytes).run();
}

TapeParse read(const QString &path)
{
    TapeParse result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.error = TapeProblem{0, 0, QStringLiteral("ファイルが見つかりません")};
        return result;
    }
    // Refuses an oversized file before it is opened.
    if (info.size() > maxFileBytes) {
        result.error = TapeProblem{0, 0, QStringLiteral("ファイルが大きすぎます")};
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = TapeProblem{0, 0, QStringLiteral("ファイルを開けません")};
        return result;
    }
    // The size may change between the look and the read: never take more than the cap.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    // The read asked for one byte more than the limit, so a file that grew meanwhile shows up here
    // instead of being cut silently.
    if (bytes.size() > maxFileBytes) {
        result.error = TapeProblem{0, 0, QStringLiteral("ファイルが大きすぎます")};
        return result;
    }
    // The result holds decoded strings rather than views, so it stays valid after bytes is gone.
    return parse(bytes);
}

QString findFile(const QString &folder, const QString &route)
{
    // Route "12" looks for "12tp.csv".
    const QString name = route + QStringLiteral("tp.csv");
    QString dirPath;
    if (folder.isEmpty()) {
        dirPath = QStringLiteral(".");
    } else if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        // Either separator ends a folder; the root keeps its own.
        dirPath = folder.size() > 1 ? folder.chopped(1) : folder;
    } else {
        // Without a closing separator the folder text is joined to the name as it stands, so its
        // last part acts as a prefix of the file name; letter case is not varied here.
        const QFileInfo whole(folder + name);
        return whole.isFile() ? whole.filePath() : QString();
    }

    const QDir dir(dirPath);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Reached when the exact name is absent. The listing is sorted by name, which settles the
    // choice when several entries differ just in case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace TapeFile
