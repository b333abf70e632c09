/*
 * Parses one CSV file of a feed, held in memory, into a header and then one record at a time. The
 * constructor checks the encoding, decodes the bytes and reads the header through readRecord();
 * each next() call uses the same reader to replace the current fields, which value() looks up by
 * column index. The read position and line counter carry over from call to call, so records come
 * strictly in file order. Problems are reported through failAt() or fail() with a line number, and
 * the parsing code relies on those calls not returning.
 */
#include "gtfs/GtfsCsv.h"

#include "gtfs/GtfsError.h"

#include <QStringDecoder>

namespace Gtfs {

namespace {

bool isValidUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString does the decoding, so hasError() must come after
    // it.
    const QString ignored = utf8.decode(bytes);
    return !utf8.hasError();
}

// A line break never sits inside a UTF-8 sequence, so lines can be checked one at a time.
int firstBadUtf8Line(QByteArrayView bytes)
{
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (!isValidUtf8(bytes.sliced(start, end - start)))
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

} // namespace

CsvTable::CsvTable(const QString &fileName, QByteArrayView bytes) : m_fileName(fileName)
{
    if (!isValidUtf8(bytes))
        failAt(firstBadUtf8Line(bytes),
               QStringLiteral("UTF-8 として読めません（Shift_JIS など別の文字コードのファイルは "
                              "UTF-8 で保存し直してください）"));
    m_text = QString::fromUtf8(bytes);
    // A BOM left in place would become part of the first column's name, which trimmed() would not
    // remove, and column() would miss it.
    if (m_text.startsWith(QChar(0xFEFF)))
        m_text.remove(0, 1);
    if (!readRecord(m_header, MaxColumns))
        failAt(0, QStringLiteral("空のファイルです（見出し行がありません）"));
    for (qsizetype i = 0; i < m_header.size(); ++i) {
        m_header[i] = m_header[i].trimmed();
        // indexOf() gives the first match, so an index below i means an earlier column has this
        // name: with "id, id", i = 1 finds 0.
        if (m_header.indexOf(m_header[i]) < i)
            failAt(1, QStringLiteral("列「%1」が2回あります").arg(m_header[i]));
    }
}

int CsvTable::column(const QString &name) const
{
    // Gives -1 for an absent column, which value() turns into an empty string, so optional columns
    // need no check.
    return int(m_header.indexOf(name));
}

int CsvTable::requireColumn(const QString &name) const
{
    const int index = column(name);
    if (index < 0)
        fail(RkError::TypeMismatch, m_fileName, 1, name, QStringLiteral("必須の列がありません"));
    return index;
}

bool CsvTable::next()
{
    if (!readRecord(m_fields, m_header.size()))
        return false;
    // Surplus fields already fail in readRecord(), so after a true result the record has exactly
    // as many fields as the header.
    if (m_fields.size() < m_header.size()) {
        failAt(m_recordLine, QStringLiteral("項目が %1 個しかありません（見出しは %2 個）%3")
                                 .arg(m_fields.size())
                                 .arg(m_header.size())
                                 .arg(m_pos >= m_text.size()
                                          ? QStringLiteral("。ファイルが途中で切れていませんか")
                                          : QString()));
    }
    return true;
}

QString CsvTable::value(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : QString();
}

void CsvTable::failAt(int line, const QString &message) const
{
    fail(RkError::InputPastEnd, m_fileName, line, QString(), message);
}

bool CsvTable::readRecord(QStringList &fields, qsizetype maxFields)
{
    const qsizetype n = m_text.size();
    // Past the end this yields a null character, which matches no quote, comma or line break, so
    // lookahead needs no bounds check.
    const auto at = [&](qsizetype i) { return i < n ? m_text[i] : QChar(); };
    const auto isLineEnd = [&](qsizetype i) {
        return at(i) == u'\n' || (at(i) == u'\r' && at(i + 1) == u'\n');
    };

    // Blank lines between records carry nothing.
    while (m_pos < n && isLineEnd(m_pos)) {
        m_pos += at(m_pos) == u'\r' ? 2 : 1;
        ++m_line;
    }
    fields.clear();
    if (m_pos >= n)
        return false;
    // Kept apart from m_line, which moves on when a quoted field spans several lines.
    m_recordLine = m_line;

    while (true) {
        QString field;
        if (at(m_pos) == u'"') {
            // By the time a missing closing quote is noticed, m_line has reached the end of the
            // file; the opening line is more useful.
            const int openLine = m_line;
            ++m_pos;
            while (true) {
                if (m_pos >= n)
                    failAt(openLine, QStringLiteral("引用符が閉じないままファイルが終わっています"
                                                    "（途中で切れていませんか）"));
                const QChar c = m_text[m_pos];
                if (c == u'"') {
                    // A doubled quote stands for one literal quote: "a""b" gives a"b. A single one
                    // closes the field.
                    if (at(m_pos + 1) != u'"') {
                        ++m_pos;
                        break;
                    }
                    m_pos += 2;
                    field += c;
                    continue;
                }
                // Counting only LF makes a CR LF inside quotes one line, while both characters
                // stay in the field.
                if (c == u'\n')
                    ++m_line;
                field += c;
                ++m_pos;
            }
            if (m_pos < n && at(m_pos) != u',' && !isLineEnd(m_pos))
                failAt(m_line, QStringLiteral("閉じ引用符の後ろにカンマか改行がありません"));
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && at(m_pos) != u',' && !isLineEnd(m_pos)) {
                if (at(m_pos) == u'"')
                    failAt(m_line, QStringLiteral("引用符で始まらない項目の中に引用符があります"));
                if (at(m_pos) == u'\r')
                    failAt(m_line,
                           QStringLiteral("改行が CR だけです（CR LF か LF にしてください）"));
                ++m_pos;
            }
            field = m_text.sliced(start, m_pos - start);
        }
        fields.append(field);
        // A line of nothing but commas must not become millions of fields.
        if (fields.size() > maxFields)
            failAt(m_recordLine,
                   &fields == &m_header
                       ? QStringLiteral("列が多すぎます（%1 個まで）").arg(maxFields)
                       : QStringLiteral("項目が見出し（%1 個）より多くあります").arg(maxFields));
        if (at(m_pos) == u',') {
            // Looping again after a comma gives "a," a second, empty field, even at the end of the
            // file.
            ++m_pos;
            continue;
        }
        // The last record may end without a line break, leaving nothing to skip.
        if (m_pos < n) {
            m_pos += at(m_pos) == u'\r' ? 2 : 1;
            ++m_line;
        }
        return true;
    }
}

} // namespace Gtfs
