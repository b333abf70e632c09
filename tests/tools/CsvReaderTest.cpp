// SPDX-License-Identifier: MIT
#include "CsvReader.h"
#include "Diagnostic.h"
#include "core/ShiftJis.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the CSV reader under two sets of rules: the strict one for feed tables and the looser one
// for spreadsheets. The helpers turn a reader into a list of records, or into the text of the
// ToolError it throws, so that good and broken input are compared in the same way. Input goes
// through the reader once as a whole and again in small chunks, and the two results have to agree
// before the tests look at the first one.
struct Record
{
    int line;
    QStringList fields;
    bool operator==(const Record &) const = default;
};

std::vector<Record> readRecords(CsvReader &table, const CsvOptions &options)
{
    std::vector<Record> records;
    if (options.header)
        records.push_back({1, table.header()});
    while (table.next()) {
        QStringList fields;
        for (int i = 0; i < table.size(); ++i)
            fields << table.value(i);
        records.push_back({table.line(), fields});
    }
    return records;
}

// The records, or the description of the error the bytes raise.
std::pair<std::vector<Record>, QString> readOrError(const std::function<CsvReader()> &open,
                                                    const CsvOptions &options)
{
    try {
        // Opening stands inside the try as well, so an error raised while the reader is being
        // built is caught like one raised by next().
        CsvReader table = open();
        return {readRecords(table, options), {}};
    } catch (const ToolError &e) {
        // Records read before the error are dropped, so a failed reading compares by its message
        // alone.
        return {{}, e.diagnostic.description()};
    }
}

// Read whole, and from a stream handing out a few bytes at a time (records and line ends
// cut anywhere): both must give the same records and the same errors.
std::pair<std::vector<Record>, QString> readBoth(const QByteArray &bytes, const CsvOptions &options)
{
    const auto whole =
        readOrError([&] { return CsvReader(QStringLiteral("t.txt"), bytes, options); }, options);
    // A chunk of 1 separates CR from LF, the two halves of a doubled quote and the bytes of the
    // BOM; the larger sizes move the cuts elsewhere.
    for (const qsizetype chunk : {1, 2, 3, 7}) {
        // Starts again at 0 for each chunk size. The lambda holds it by reference, and it outlives
        // the reader made further down.
        qsizetype at = 0;
        const auto input = [&](char *buffer, qsizetype max) {
            // At the end of the bytes the remainder is 0, and returning 0 tells the reader that
            // the input is over. Seven bytes in chunks of 3 arrive as 3, 3, 1 and then 0.
            const qsizetype n = std::min({chunk, max, bytes.size() - at});
            std::copy_n(bytes.constData() + at, n, buffer);
            at += n;
            return n;
        };
        const auto streamed = readOrError(
            [&] { return CsvReader(QStringLiteral("t.txt"), CsvReader::Input(input), options); },
            options);
        EXPECT_EQ(streamed.first, whole.first)
            << "chunks of " << chunk << ": " << bytes.toStdString();
        EXPECT_EQ(streamed.second, whole.second) << "chunks of " << chunk;
    }
    return whole;
}

std::vector<Record> readAll(const QByteArray &bytes,
                            const CsvOptions &options = CsvOptions::feedTable())
{
    return readBoth(bytes, options).first;
}

// The description of the error the bytes raise, empty when they read.
QString errorOf(const QByteArray &bytes, const CsvOptions &options = CsvOptions::feedTable())
{
    return readBoth(bytes, options).second;
}

} // namespace

TEST(GtfsCsv, ReadsQuotesLineEndsAndBom)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::vector<Record> expected;
    };
    const std::vector<Case> cases = {
        {"LF, no final line end", "a,b\nx,y", {{1, {"a", "b"}}, {2, {"x", "y"}}}},
        {"CR LF and a BOM",
         "\xEF\xBB\xBF"
         "a,b\r\nx,y\r\n",
         {{1, {"a", "b"}}, {2, {"x", "y"}}}},
        {"quoted comma and doubled quote",
         "a,b\n\"1, 2\",\"say \"\"hi\"\"\"\n",
         {{1, {"a", "b"}}, {2, {"1, 2", "say \"hi\""}}}},
        {"line break inside quotes counts lines",
         "a,b\n\"x\ny\",z\nq,r\n",
         {{1, {"a", "b"}}, {2, {"x\ny", "z"}}, {4, {"q", "r"}}}},
        {"empty fields and blank lines",
         "a,b,c\n\n,,\n",
         {{1, {"a", "b", "c"}}, {3, {"", "", ""}}}},
        {"header names trimmed", " a , b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"CR LF inside quotes is one LF, a lone CR there stays",
         "a,b\r\n\"x\r\ny\",\"p\rq\"\r\n",
         {{1, {"a", "b"}}, {2, {"x\ny", "p\rq"}}}},
    };
    for (const Case &c : cases) {
        const std::vector<Record> got = readAll(c.bytes);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(GtfsCsv, BrokenFilesNameFileAndLine)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *expected; // start of the message
    };
    const std::vector<Case> cases = {
        {"cut inside quotes", "a,b\n1,2\n\"cut here,3\n", "t.txt:3: 引用符が閉じない"},
        {"cut record", "a,b,c\n1,2,3\n4,5",
         "t.txt:3: 項目が 2 個しかありません（見出しは 3 個）。ファイルが途中で"},
        {"too many fields", "a,b\n1,2,3\n", "t.txt:2: 項目が見出し（2 個）より多く"},
        {"quote inside a bare field", "a,b\n1,x\"y\n", "t.txt:2: 引用符で始まらない"},
        {"text after a closing quote", "a,b\n\"1\"x,2\n", "t.txt:2: 閉じ引用符の後ろ"},
        {"lone CR", "a,b\r1,2\n", "t.txt:1: 改行が CR だけ"},
        {"Shift_JIS", "a,b\n1,2\n" + ShiftJis::encode(QStringLiteral("駅前,3")) + "\n",
         "t.txt:3: UTF-8 として読めません"},
        {"empty", "", "t.txt: 空のファイル"},
        {"a header of nothing but commas", QByteArray(5000, ','), "t.txt:1: 列が多すぎます"},
        {"repeated column", "a,a\n", "t.txt:1: 列「a」が2回"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(errorOf(c.bytes).startsWith(QString::fromUtf8(c.expected)))
            << c.what << ": " << errorOf(c.bytes).toStdString();
}

// Spreadsheets: any line end including a lone CR, records of any width, blank lines
// stepped over, problems placed by field number.
TEST(CsvReader, SpreadsheetRules)
{
    const CsvOptions sheet = CsvOptions::spreadsheet();
    const std::vector<Record> expected = {{1, {"a", "b"}}, {3, {"x\ny", "z", ""}}, {5, {"q"}}};
    // The same sheet with CR, CR LF and LF. The break inside the quotes comes out as LF in the
    // three of them, whereas a feed table keeps a lone CR there.
    for (const QByteArray &bytes :
         {QByteArray("a,b\r\r\"x\ry\",z,\rq"), QByteArray("a,b\r\n\r\n\"x\r\ny\",z,\r\nq\r\n"),
          QByteArray("a,b\n\n\"x\ny\",z,\nq\n")})
        EXPECT_EQ(readAll(bytes, sheet), expected) << bytes.toStdString();
    // An empty sheet has no records, while an empty feed table is an error.
    EXPECT_TRUE(readAll("", sheet).empty());

    const std::vector<std::pair<QByteArray, const char *>> broken = {
        {"a\n\"b,\nc\n", "t.txt:2: field 1: 引用符が閉じていません"},
        {"a,b\n1,x\"y\n", "t.txt:2: field 2: 引用符で始まらない項目の中に引用符があります"},
        {"a,\"1\"x\n", "t.txt:1: field 2: 閉じ引用符の後ろにカンマか改行がありません"},
    };
    // The messages are compared whole here, not by their start as for feed tables.
    for (const auto &[bytes, message] : broken)
        EXPECT_EQ(errorOf(bytes, sheet), QString::fromUtf8(message)) << bytes.toStdString();
}
