// SPDX-License-Identifier: MIT
#include "core/TapeFile.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how TapeFile turns the bytes of a three-field CSV file into records, and how it finds and
// reads such a file on disk. The parsing tests hand bytes straight to parse, with Japanese text
// encoded to Shift_JIS first, and then look at either the records, line count and warnings, or the
// line and field of the error. The last two tests use real files in a temporary folder, for the
// size cap and for matching names without regard to case.
QByteArray sjis(const char *utf8)
{
    return ShiftJis::encode(QString::fromUtf8(utf8));
}

TEST(TapeFileTest, ReadsFieldsOfEachLine)
{
    const TapeParse p = TapeFile::parse(sjis("次は、駅前です。,1,2\r\n"
                                             "  \"次は、市役所前, 終点です\",  0 ,  3\r\n"
                                             "発車します,-1,0\r\n"));
    // The message is streamed only when the assertion fails, which is when error holds a value to
    // dereference.
    ASSERT_TRUE(p.ok()) << p.error->message.toStdString();
    EXPECT_EQ(p.lineCount, 3);
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[0].TapeText, QStringLiteral("次は、駅前です。"));
    EXPECT_EQ(p.lines[0].StepFlag, 1);
    EXPECT_EQ(p.lines[0].SndFlag, 2);
    // The blanks before the opening quote are dropped, while the comma and space inside the quotes
    // stay part of the text.
    EXPECT_EQ(p.lines[1].TapeText, QStringLiteral("次は、市役所前, 終点です"));
    EXPECT_EQ(p.lines[1].StepFlag, 0);
    EXPECT_EQ(p.lines[1].SndFlag, 3);
    EXPECT_EQ(p.lines[2].StepFlag, -1);
    EXPECT_TRUE(p.warnings.empty());
}

TEST(TapeFileTest, ToleratedSlipsGiveWarningsWithTheirLine)
{
    struct Case
    {
        QByteArray bytes;
        int32_t lineCount;
        size_t records;
        int warnLine;
    };
    const Case cases[] = {
        {"a,1,2\r\n\r\nb,0,0\r\n", 3, 2, 2},  // blank line: counted, holds nothing
        {"a,1,2\r\nb,0,0\n", 2, 2, 2},        // LF alone
        {"a,1,2\r\nb,0,0", 2, 2, 2},          // no line end at the end
        {"a,1,2\r\n\"b\"x,0,0\r\n", 2, 2, 2}, // text after the closing quote
        {"a,1,\r\n", 1, 1, 1},                // empty flag taken as 0
    };
    for (const Case &c : cases) {
        const TapeParse p = TapeFile::parse(c.bytes);
        ASSERT_TRUE(p.ok()) << c.bytes.toStdString();
        EXPECT_EQ(p.lineCount, c.lineCount) << c.bytes.toStdString();
        EXPECT_EQ(p.lines.size(), c.records) << c.bytes.toStdString();
        // This has to be an ASSERT, because front() on an empty list is undefined.
        ASSERT_FALSE(p.warnings.empty()) << c.bytes.toStdString();
        EXPECT_EQ(p.warnings.front().line, c.warnLine) << c.bytes.toStdString();
    }
}

TEST(TapeFileTest, BrokenFilesFailAtTheFirstBadField)
{
    struct Case
    {
        QByteArray bytes;
        int line;
        int field;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a,1,2\r\n\"b,1,2\r\nc,0,0\r\n", 2, 1}, // quote not closed on its line
        {"\"a,1,2\r\nb\",1,2\r\n", 1, 1},        // nor by a quote on a later line
        {"a,x,2\r\n", 1, 2},
        {"a,1,2.5\r\n", 1, 3},
        {"a,1,40000\r\n", 1, 3},
        {"a,1,99999999999999999999999\r\n", 1, 3},
        {"a,1,2\r\nb,1\r\n", 2, 1},     // the file ends inside a record
        {"a,1,2,b,1,2\r\n", 1, 4},      // more records than lines
        {"a,1,2,3\r\nb,0,0\r\n", 2, 1}, // a fourth field shifts "b" into a flag
        {"a,1,2\r\nb,1,\"x\r\n", 2, 3},
    };
    for (const Case &c : cases) {
        const TapeParse p = TapeFile::parse(c.bytes);
        ASSERT_FALSE(p.ok()) << c.bytes.toStdString();
        EXPECT_EQ(p.error->line, c.line) << c.bytes.toStdString();
        EXPECT_EQ(p.error->field, c.field) << c.bytes.toStdString();
        // Records read before the error are not handed back either: several cases start with a
        // good "a,1,2" line.
        EXPECT_TRUE(p.lines.empty());
    }
}

TEST(TapeFileTest, HostileBytesNeverCrashOrHang)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    QRandomGenerator rng(12345);
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes(int(rng.bounded(1, 4096)), '\0');
        for (char &c : bytes)
            c = char(rng.bounded(256));
        // Make separators common so records form as well as fail.
        for (int i = 0; i < bytes.size(); i += int(rng.bounded(1, 8)))
            bytes[i] = ",\r\n\"1"[rng.bounded(5)];
        const TapeParse p = TapeFile::parse(bytes);
        EXPECT_LE(p.warnings.size(), 101u);
        // A record needs a line of its own, so records can't outnumber lines. Both sides are
        // widened to int64_t to avoid comparing signed with unsigned.
        EXPECT_LE(int64_t(p.lines.size()), int64_t(p.lineCount));
    }
    const TapeParse oneLine = TapeFile::parse(QByteArray(1 << 20, 'a'));
    EXPECT_FALSE(oneLine.ok());
    // A file of nothing but line feeds parses as 1048576 blank lines without a record, whereas a
    // file of no bytes is an error.
    const TapeParse manyLines = TapeFile::parse(QByteArray(1 << 20, '\n'));
    EXPECT_TRUE(manyLines.ok());
    EXPECT_EQ(manyLines.lineCount, 1 << 20);
    EXPECT_TRUE(manyLines.lines.empty());
}

TEST(TapeFileTest, ReadRefusesFilesOverTheCap)
{
    QTemporaryDir tmp;
    QFile f(tmp.filePath("1tp.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize gives the file its length without writing the content from here, one byte past the
    // largest size accepted.
    ASSERT_TRUE(f.resize(TapeFile::maxFileBytes + 1));
    f.close();
    EXPECT_FALSE(TapeFile::read(f.fileName()).ok());
    EXPECT_FALSE(TapeFile::read(tmp.filePath("none.csv")).ok());
    EXPECT_FALSE(TapeFile::read(tmp.path()).ok());
}

TEST(TapeFileTest, FindsTheRouteFileWhateverItsCase)
{
    QTemporaryDir tmp;
    // ASSERT_TRUE returns from the lambda only, which is why the lambda must return void. The
    // QFile closes itself on leaving, and an empty file is enough because only names are compared.
    const auto touch = [&](const char *name) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("12Tp.csv");
    touch("7tp.csv");
    touch("7TP.CSV");
    // A folder with a matching name must not be taken for the file.
    QDir(tmp.path()).mkdir("3tp.csv");

    EXPECT_EQ(TapeFile::findFile(tmp.path() + "/", "12"), tmp.filePath("12Tp.csv"));
    // Only the file name is compared, which leaves open how the path before it is spelled when the
    // folder ends in a backslash.
    EXPECT_EQ(QFileInfo(TapeFile::findFile(tmp.path() + "\\", "12")).fileName(), "12Tp.csv");
    EXPECT_EQ(TapeFile::findFile(tmp.path() + "/", "7"), tmp.filePath("7tp.csv"));
    EXPECT_TRUE(TapeFile::findFile(tmp.path() + "/", "3").isEmpty());
    // The whole number has to match: "1" must not find 12Tp.csv.
    EXPECT_TRUE(TapeFile::findFile(tmp.path() + "/", "1").isEmpty());
    EXPECT_TRUE(TapeFile::findFile(tmp.path() + "/none/", "12").isEmpty());
}

} // namespace
