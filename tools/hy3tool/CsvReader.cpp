// SPDX-License-Identifier: MIT
#include "CsvReader.h"

#include "Diagnostic.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(const char *data, qsizetype size)
{
    // Walks one code point at a time. The lead byte sets how many continuation bytes follow and
    // the smallest value that length may carry. E2 82 AC starts as cp 2, becomes 0x82, then
    // 0x20AC, which is at least 0x800 and so accepted.
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned min = 0, cp = 0;
        // C0 and C1 could only begin overlong forms, and a bare 80 to BF is a continuation byte,
        // so these fall through to the refusal below.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts too: with more = 2 three bytes must be left, otherwise the loop
        // below would read past the end.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // The lead byte alone does not rule out everything: E0 80 80 gives 0, below its minimum of
        // 0x800, and ED A0 80 gives the surrogate D800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// The values are separate bits, so readRecord can OR the kinds of a whole run together and look at
// the result once.
enum ByteKind : uint8_t
{
    Plain = 0,
    Special = 1, // ends or breaks an unquoted field
    NonAscii = 2,
};

constexpr std::array<uint8_t, 256> byteKinds = [] {
    std::array<uint8_t, 256> kinds{};
    for (const char c : {',', '\n', '\r', '"'})
        kinds[uint8_t(c)] = Special;
    for (int c = 0x80; c < 0x100; ++c)
        kinds[size_t(c)] = NonAscii;
    return kinds;
}();

} // namespace

// m_eof keeps its default of true here, so refill() does nothing and readRecord() takes the end of
// m_text as the real end of the file.
CsvReader::CsvReader(const QString &fileName, const QByteArray &bytes, const CsvOptions &options)
    : m_fileName(fileName), m_text(bytes), m_options(options)
{
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    readHeader();
}

// With m_eof false, the end of m_text only means that more must be read; nextRecord() then repeats
// the record with a larger buffer.
CsvReader::CsvReader(const QString &fileName, Input input, const CsvOptions &options)
    : m_fileName(fileName), m_input(std::move(input)), m_eof(false), m_options(options)
{
    // The input may give fewer bytes than asked for, so it is read until three are there to
    // compare with the BOM, or until it ends.
    while (m_text.size() < 3 && refill()) {
    }
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    readHeader();
}

// Reads the names into local vectors, leaving m_fields and m_count alone, so there is no current
// record until next() is called.
void CsvReader::readHeader()
{
    if (!m_options.header)
        return;
    std::vector<QByteArrayView> fields;
    std::vector<QByteArray> buffers;
    qsizetype count = 0;
    if (!nextRecord(fields, buffers, count, m_options.maxFields, true))
        failAt(0, 0, QStringLiteral("空のファイルです（見出し行がありません）"));
    // indexOf finds the first column of that name, so an earlier index means a repeat: in "a,b,a"
    // the third name is found at 0, less than 2. Names are compared after trimming, and two empty
    // names count as repeats as well.
    for (qsizetype i = 0; i < count; ++i) {
        m_header << QString::fromUtf8(fields[size_t(i)]).trimmed();
        // The views point into buffers that go now.
        if (m_header.indexOf(m_header[i]) < i)
            failAt(1, 0,
                   QStringLiteral("列「%1」が2回あります").arg(Diagnostic::shown(m_header[i])));
    }
}

// Moves the unread bytes to the front and appends one read. This shifts or reallocates m_text, so
// views into it are dead afterwards and positions must be taken again from m_pos.
bool CsvReader::refill()
{
    if (m_eof)
        return false;
    // What came before the record at hand is done with (views into it end with the record).
    m_text.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_text.size();
    // The kept bytes are the unfinished record, since nextRecord() puts m_pos back to its start
    // before calling here.
    if (kept > MaxRecordBytes)
        failAt(m_line, 0,
               QStringLiteral("1 つの行が長すぎます（%1 MiB まで）").arg(MaxRecordBytes >> 20));
    // At least double what is kept, so a long record is not read again and again.
    const qsizetype want = std::max<qsizetype>(1 << 20, kept);
    m_text.resize(kept + want);
    const qsizetype got = m_input(m_text.data() + kept, want);
    // Cuts off the part of the buffer the input did not fill; a negative result counts as nothing
    // read and ends the input.
    m_text.resize(kept + std::max<qsizetype>(got, 0));
    if (got <= 0)
        m_eof = true;
    return got > 0;
}

// Tries a record on the bytes at hand and, if it touched their end too early, rewinds, reads more
// and tries again from the start. readRecord() therefore needs no state that survives between
// attempts.
bool CsvReader::nextRecord(std::vector<QByteArrayView> &fields, std::vector<QByteArray> &buffers,
                           qsizetype &count, qsizetype maxFields, bool header)
{
    // Blank lines carry nothing: stepped over for good here, however many there are.
    const bool crOnly = m_options.crOnlyLineEnds;
    for (;;) {
        // Two bytes are needed to tell CR LF from a lone CR. The loop ends because each refill()
        // adds bytes, sets m_eof or throws.
        if (!m_eof && m_text.size() - m_pos < 2) {
            refill();
            continue;
        }
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            break;
        const char c = m_text[m_pos];
        const char d = m_pos + 1 < n ? m_text[m_pos + 1] : '\0';
        if (c == '\n' || (c == '\r' && (crOnly || d == '\n'))) {
            m_pos += c == '\r' && d == '\n' ? 2 : 1;
            ++m_line;
        } else {
            break;
        }
    }
    for (;;) {
        // Taken after the blank lines, so a retry does not count them again and they do not add to
        // the record's length.
        const qsizetype pos = m_pos;
        const int line = m_line;
        m_short = false;
        try {
            const bool got = readRecord(fields, buffers, count, maxFields, header);
            // Even a record that looks complete is dropped when m_short is set: a CR as the last
            // byte at hand may have its LF in the next read, which would then count as another
            // line.
            if (!m_short)
                return got;
        } catch (const ToolError &) {
            // A problem seen at the end of what was read so far may be none with more.
            if (!m_short)
                throw;
        }
        // Must come before refill(), which throws away everything in front of m_pos. If the input
        // turns out to be at its end, the next attempt runs with m_eof set and its result or error
        // stands.
        m_pos = pos;
        m_line = line;
        refill();
    }
}

int CsvReader::column(const QString &name) const
{
    return int(m_header.indexOf(name));
}

int CsvReader::requireColumn(const QString &name) const
{
    const int index = column(name);
    if (index < 0)
        throw ToolError(
            Diagnostic::at(m_fileName, 1, name, QStringLiteral("必須の列がありません")));
    return index;
}

// With a header its size is passed as the field limit, so a record that is too wide fails inside
// readRecord() and only one that is too narrow is left to check here.
bool CsvReader::next()
{
    const bool header = m_options.header;
    if (!nextRecord(m_fields, m_buffers, m_count, header ? m_header.size() : m_options.maxFields,
                    false))
        return false;
    // The hint about a cut file is added only when nothing follows this record; a short record in
    // the middle has another cause.
    if (header && m_count < m_header.size()) {
        failAt(m_recordLine, 0,
               QStringLiteral("項目が %1 個しかありません（見出しは %2 個）%3")
                   .arg(m_count)
                   .arg(m_header.size())
                   .arg(m_options.cutHints && m_eof && m_pos >= m_text.size()
                            ? QStringLiteral("。ファイルが途中で切れていませんか")
                            : QString()));
    }
    return true;
}

QString CsvReader::value(int column) const
{
    // Tested against m_count and not m_fields.size(): the vector keeps its widest size, so entries
    // past the count are stale views of earlier records. The -1 from column() also ends up as an
    // empty string.
    return column >= 0 && column < m_count ? QString::fromUtf8(m_fields[size_t(column)])
                                           : QString();
}

QByteArrayView CsvReader::bytes(int column) const
{
    return column >= 0 && column < m_count ? m_fields[size_t(column)] : QByteArrayView();
}

QStringList CsvReader::fields() const
{
    QStringList list;
    list.reserve(m_count);
    for (qsizetype i = 0; i < m_count; ++i)
        list << QString::fromUtf8(m_fields[size_t(i)]);
    return list;
}

void CsvReader::failAt(int line, int field, const QString &message) const
{
    // Record 0 and offset -1 leave those places out of the message; the field number is dropped
    // when the options do not want it.
    throw ToolError(
        Diagnostic{m_fileName, line, 0, -1, m_options.fieldNumbers ? field : 0, message});
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): over the threshold; to be split
bool CsvReader::readRecord(std::vector<QByteArrayView> &fields, std::vector<QByteArray> &buffers,
                           qsizetype &count, qsizetype maxFields, bool header)
{
    const char *text = m_text.constData();
    const qsizetype n = m_text.size();
    const bool crOnly = m_options.crOnlyLineEnds;
    const bool eof = m_eof;
    // Reaching the end of the bytes at hand before the end of the input: read more, again.
    const auto ranOut = [&] {
        if (!eof)
            m_short = true;
    };
    // Past the end it gives a NUL, which matches no comma, quote or line end, and marks the
    // attempt as short if more input may come.
    const auto at = [&](qsizetype i) {
        if (i < n)
            return text[i];
        ranOut();
        return '\0';
    };
    const auto isLineEnd = [&](qsizetype i) {
        // Looks one byte past a CR only when a lone CR does not end a line.
        return at(i) == '\n' || (at(i) == '\r' && (crOnly || at(i + 1) == '\n'));
    };
    const auto lineEndSize = [&](qsizetype i) {
        return at(i) == '\r' && at(i + 1) == '\n' ? 2 : 1;
    };

    // Blank lines between records carry nothing.
    while (m_pos < n && isLineEnd(m_pos)) {
        m_pos += lineEndSize(m_pos);
        ++m_line;
    }
    count = 0;
    if (m_pos >= n) {
        ranOut();
        return false;
    }
    // Errors about the record as a whole name this line, while m_line moves on through line breaks
    // inside quotes.
    m_recordLine = m_line;

    while (true) {
        // The vectors only grow, and count says how much of them is valid. Growing moves the
        // QByteArray objects but not their heap data, so views of earlier quoted fields in this
        // record stay good.
        if (size_t(count) == fields.size()) {
            fields.emplace_back();
            buffers.emplace_back();
        }
        const int fieldNo = int(count) + 1;
        QByteArrayView &view = fields[size_t(count)];
        bool ascii = true; // nothing to check as UTF-8
        if (at(m_pos) == '"') {
            ascii = false;
            // Only a quoted field can differ from its bytes ("", line ends): it gets a copy.
            QByteArray &field = buffers[size_t(count)];
            field.resize(0);
            const int openLine = m_line;
            ++m_pos;
            while (true) {
                if (m_pos >= n) {
                    // On a stream the error thrown next is swallowed by nextRecord() because the
                    // attempt is short; it reaches the caller only at the real end, naming the
                    // line of the opening quote.
                    ranOut();
                    failAt(openLine, fieldNo,
                           m_options.cutHints
                               ? QStringLiteral("引用符が閉じないままファイルが終わっています"
                                                "（途中で切れていませんか）")
                               : QStringLiteral("引用符が閉じていません"));
                }
                const qsizetype start = m_pos;
                while (m_pos < n && text[m_pos] != '"' && text[m_pos] != '\r') {
                    if (text[m_pos] == '\n')
                        ++m_line;
                    ++m_pos;
                }
                field.append(text + start, m_pos - start);
                if (m_pos >= n)
                    continue;
                if (text[m_pos] == '\r') {
                    // CR LF, or a lone CR where that ends lines, is stored as one LF; any other CR
                    // is kept as data and does not count as a line.
                    if (isLineEnd(m_pos)) {
                        field.append('\n');
                        m_pos += lineEndSize(m_pos);
                        ++m_line;
                    } else {
                        field.append('\r');
                        ++m_pos;
                    }
                    continue;
                }
                // A quote followed by another is one quote of data, so "a""b" gives a"b; a quote
                // followed by anything else closes the field.
                if (at(m_pos + 1) != '"') {
                    ++m_pos;
                    break;
                }
                field.append('"');
                m_pos += 2;
            }
            if (m_pos < n && at(m_pos) != ',' && !isLineEnd(m_pos))
                failAt(m_line, fieldNo,
                       QStringLiteral("閉じ引用符の後ろにカンマか改行がありません"));
            // Taken only after the last append, since appending may move the buffer's data.
            view = field;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n) {
                // Most bytes are plain ASCII: one table lookup each, the position in a local
                // (a store through the text could otherwise change the member).
                qsizetype pos = m_pos;
                // The run stops before a Special byte, so this ends as Plain or NonAscii. Only a
                // field with a byte of 0x80 or above pays for the UTF-8 check.
                uint8_t kinds = Plain;
                while (pos < n && byteKinds[uint8_t(text[pos])] != Special)
                    kinds |= byteKinds[uint8_t(text[pos++])];
                m_pos = pos;
                ascii = ascii && kinds == Plain;
                if (m_pos >= n) {
                    ranOut();
                    break;
                }
                const char c = text[m_pos];
                if (c == ',' || c == '\n')
                    break;
                if (c == '"')
                    failAt(m_line, fieldNo,
                           QStringLiteral("引用符で始まらない項目の中に引用符があります"));
                if (c == '\r') {
                    if (isLineEnd(m_pos))
                        break;
                    failAt(m_line, fieldNo,
                           QStringLiteral("改行が CR だけです（CR LF か LF にしてください）"));
                }
                ++m_pos;
            }
            view = QByteArrayView(text + start, m_pos - start);
        }
        // A character cut in half by the end of the buffer fails here too, but the attempt is
        // already marked short, so nextRecord() reads more instead of reporting it.
        if (!ascii && !isValidUtf8(view.data(), view.size()))
            failAt(
                m_recordLine, fieldNo,
                QStringLiteral("UTF-8 として読めません（Shift_JIS など別の文字コードのファイルは "
                               "UTF-8 で保存し直してください）"));
        ++count;
        // Checked field by field, so with a limit of 1000 a line of commas stops at the 1001st
        // field and not after the whole line is stored.
        if (maxFields > 0 && count > maxFields)
            failAt(m_recordLine, 0,
                   header || !m_options.header
                       ? QStringLiteral("列が多すぎます（%1 個まで）").arg(maxFields)
                       : QStringLiteral("項目が見出し（%1 個）より多くあります").arg(maxFields));
        // A comma promises another field, even an empty one: "a," at the end of the file is two
        // fields.
        if (at(m_pos) == ',') {
            ++m_pos;
            continue;
        }
        // Both branches above stop at a comma, a line end or the end of the bytes, so whatever is
        // left here is a line end.
        if (m_pos < n) {
            m_pos += lineEndSize(m_pos);
            ++m_line;
        }
        return true;
    }
}
