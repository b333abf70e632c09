// SPDX-License-Identifier: MIT
#include "Hy3Tool.h"
#include "FareCsv.h"
#include "core/DataIo.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Checks the command line tool from two sides: through a Hy3Tool object whose output is caught in
// strings, and through the real executable as a child process. Tests write input bytes into a
// temporary folder of their own, run a command, then compare exit code, messages and resulting
// files. Exit code 0 means success, with or without warnings, 1 a problem with input or output,
// and 2 a wrong command line. The place named in a message is part of what is tested: line and
// field for text, record, offset and field for the binary route.
struct RunResult
{
    int exit = -1;
    QString out;
    QString err;
};

// The streams point at the strings of r, and the flushes make sure the text is there before r is
// returned. No process is started, so standard input and output stay out of reach here.
RunResult runTool(const QStringList &args)
{
    RunResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.exit = Hy3Tool(out, err).run(args);
    out.flush();
    err.flush();
    return r;
}

class Hy3ToolTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // The file is closed when f goes out of scope, so the bytes are on disk once the caller has
    // the path. Opening for writing empties an older file of that name, which lets loops reuse one
    // name.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }

    // A file that cannot be opened reads as empty, so a comparison with expected bytes then fails
    // instead of stopping the run.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Fares are stored from index 1, matching column 運賃1: {230, 180} sets Fare[1] and Fare[2]. Entries
// not given keep the default of FareRow, which the tests expect to equal an imported 0.
FareRow row(const QString &name, int16_t ticket, std::initializer_list<int16_t> fares)
{
    FareRow r;
    r.Chimei = name;
    r.SeiriNum = ticket;
    int k = 1;
    for (int16_t f : fares)
        r.Fare[size_t(k++)] = f;
    return r;
}

// First line of the tool's messages.
QString firstMessage(const RunResult &r)
{
    // Gives the text before the first line break, or an empty string when there were no messages.
    return r.err.section(QLatin1Char('\n'), 0, 0);
}

TEST_F(Hy3ToolTest, ImportThenExportGivesBackTheCsv)
{
    // The export form comes back byte for byte.
    const QByteArray canonical = "停留所名,整理券番号,運賃1,運賃2,運賃3\n"
                                 "ルミ駅前,1,0,-1,-1\n"
                                 "\"港, 東口\",2,180,0,-1\n"
                                 "\"「森」前\"\"\",3,190,180,0\n";
    // The names with a comma and with a doubled quote are the ones that need quoting again on the
    // way out.
    const QString in = write(QStringLiteral("c.csv"), canonical);
    ASSERT_EQ(runTool({"import", in, path("c.hy3")}).exit, 0);
    // Without an output name the CSV goes to the out stream.
    const RunResult exported = runTool({"export", path("c.hy3")});
    ASSERT_EQ(exported.exit, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out.toUtf8(), canonical);

    // A spreadsheet's form: BOM, CR LF, no header, padded and short rows, an empty fare cell.
    const QByteArray messy = "\xEF\xBB\xBF"
                             "駅前,1,0,-1,,,\r\n"
                             ",,,,,,\r\n"
                             "\"長い\r\n名前\"\"\",2,180\r\n"
                             "終点（車庫）,3, 200 ,,0,7,\r\n";
    const QString messyIn = write(QStringLiteral("m.csv"), messy);
    const RunResult imported = runTool({"import", messyIn, path("m.hy3")});
    // A quoted line break is a control character in a stop name: refused, with its place.
    EXPECT_EQ(imported.exit, 1);
    EXPECT_EQ(firstMessage(imported),
              QStringLiteral("hy3tool: %1:3: field 1: 停留所名に制御文字（U+000A）があります")
                  .arg(messyIn));
    // A refused import leaves no output file behind.
    EXPECT_FALSE(QFile::exists(path("m.hy3")));

    const QByteArray fixed = QByteArray(messy).replace("\"長い\r\n名前\"\"\"", "\"長い名前\"\"\"");
    ASSERT_EQ(runTool({"import", write(QStringLiteral("f.csv"), fixed), path("f.hy3")}).exit, 0);
    const DataIo::Hy3Route route = DataIo::parseHy3(read(path("f.hy3")));
    // The row of bare commas is dropped, which leaves three stops. The doubled quote becomes one,
    // " 200 " loses its spaces, and the empty cell after it becomes 0, so the last row reads 200,
    // 0, 0, 7.
    const std::vector<FareRow> expected = {row(QStringLiteral("駅前"), 1, {0, -1}),
                                           row(QStringLiteral("長い名前\""), 2, {180}),
                                           row(QStringLiteral("終点（車庫）"), 3, {200, 0, 0, 7})};
    EXPECT_EQ(route.N, 3);
    EXPECT_EQ(route.rows, expected);
    ASSERT_EQ(runTool({"export", path("f.hy3"), path("f2.csv")}).exit, 0);
    // Rows are compared and not bytes, because the export has a header and even columns that the
    // messy input lacked.
    EXPECT_EQ(FareCsv::parse(QString::fromUtf8(read(path("f2.csv"))), QStringLiteral("f2.csv")),
              expected);
}

TEST_F(Hy3ToolTest, ShiftJisCsvImportsTheSameAsItsUtf8Twin)
{
    const QString text = QStringLiteral("停留所名,整理券番号,運賃1,運賃2\n"
                                        "センター～「ひかり」,1,0,-1\n"
                                        "第12団地（東）,2,180,0\n");
    const QByteArray sjis = ShiftJis::encode(text);
    // Without this check the test would prove nothing if both inputs were the same bytes.
    ASSERT_NE(sjis, text.toUtf8());
    ASSERT_EQ(
        runTool({"import", write(QStringLiteral("u.csv"), text.toUtf8()), path("u.hy3")}).exit, 0);
    ASSERT_EQ(runTool({"import", write(QStringLiteral("s.csv"), sjis), path("s.hy3")}).exit, 0);
    // Equal route files mean that the encoding of the CSV leaves no trace in the result.
    EXPECT_EQ(read(path("s.hy3")), read(path("u.hy3")));
    EXPECT_EQ(DataIo::parseHy3(read(path("u.hy3"))).rows[0].Chimei,
              QStringLiteral("センター～「ひかり」"));
}

TEST_F(Hy3ToolTest, ImportNamesLineAndFieldOfTheFirstBadRowAndWritesNothing)
{
    // field counts from 1, with the name as 1, the ticket as 2 and the first fare as 3. A field of
    // 0 marks a message that names the line alone.
    struct Case
    {
        QByteArray csv;
        int line;
        int field;
        QString says;
    };
    const QByteArray head = "名前,券,1\n駅前,1,0,-1\n";
    // Name and ticket are two fields, so the 151st fare, the first beyond the limit of 150, is
    // field 153.
    const QString tooWide = QStringLiteral("b,2") + QStringLiteral(",1").repeated(151);
    const Case cases[] = {
        {head + "港,x,180\n", 3, 2, QStringLiteral("整理券番号「x」が整数ではありません")},
        {head + "港〜東,2,180\n", 3, 1, QStringLiteral("（U+301C）は Shift_JIS で表せません")},
        {head + "第1団地,2,180\n", 3, 1, QStringLiteral("「団」の前の半角文字が奇数個")},
        {head + "港,2,180,32768\n", 3, 4, QStringLiteral("16ビットの範囲")},
        {head + "港,2,16384\n", 3, 3, QStringLiteral("深夜料金")},
        {head + "港,2,1.5\n", 3, 3, QStringLiteral("運賃「1.5」が整数ではありません")},
        {head + "港,2,\"180\n", 3, 3, QStringLiteral("引用符が閉じていません")},
        {head + "港,2,18\"0\n", 3, 3, QStringLiteral("引用符で始まらない項目")},
        {head + tooWide.toUtf8() + "\n", 3, 153, QStringLiteral("運賃の列が 150 を超えています")},
        {head, 2, 0, QStringLiteral("停留所が1つだけ")},
    };
    for (const Case &c : cases) {
        const QString in = write(QStringLiteral("bad.csv"), c.csv);
        const RunResult r = runTool({"import", in, path("bad.hy3")});
        // The place is built from the numbers of the case and tested as a prefix; the reason may
        // stand anywhere after it.
        const QString place =
            c.field > 0
                ? QStringLiteral("hy3tool: %1:%2: field %3: ").arg(in).arg(c.line).arg(c.field)
                : QStringLiteral("hy3tool: %1:%2: ").arg(in).arg(c.line);
        EXPECT_EQ(r.exit, 1) << c.csv.toStdString();
        EXPECT_TRUE(firstMessage(r).startsWith(place)) << firstMessage(r).toStdString();
        EXPECT_TRUE(firstMessage(r).contains(c.says)) << firstMessage(r).toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.hy3")));
    }
}

TEST_F(Hy3ToolTest, CheckNamesRecordOffsetAndFieldOfABrokenHy3)
{
    // Two records named "ab": record 1 at offset 2, record 2 at 2 + 306 = 308.
    const QByteArray good = DataIo::encodeHy3({row("ab", 1, {0, -1}), row("ab", 2, {180, 0})});
    // A record is a 2-byte name length, the name, a 2-byte ticket and 150 fares of 2 bytes: 2 + 2
    // + 2 + 300 = 306. The 2 in front is the stop count.
    ASSERT_EQ(good.size(), 2 + 2 * 306);
    QByteArray badName = good;
    // Record 2 starts at 308 and its name follows the 2-byte length, so the two name bytes are 310
    // and 311.
    badName[310] = char(0x81); // 0x81 0x7F is no character
    badName[311] = char(0x7F);
    QByteArray lateNight = good;
    // The offset is 308 + 6 + 8 = 322, and fare 5 is field 7 after name and ticket. 20000 fits in
    // 16 bits, but its late-night double of 40000 does not.
    qToLittleEndian<int16_t>(20000, lateNight.data() + 308 + 2 + 2 + 2 + 2 * 4); // fare 5
    QByteArray count3 = good;
    // The count at the start of the file now promises a third record, while the data ends at 614,
    // where that record would begin.
    qToLittleEndian<int16_t>(3, count3.data());

    struct Case
    {
        QByteArray bytes;
        QString first;
    };
    // The cuts leave one byte of a two-byte item: the name length at 308, the name at 310, and
    // fare 11 at 314 + 20 = 334. The offset reported is where the item begins, not where the data
    // ends.
    const Case cases[] = {
        {QByteArray("\x02", 1), QStringLiteral("offset 0: ファイルが短すぎて")},
        {good.left(309), QStringLiteral("record 2, offset 308: field 1: 停留所名の長さ の位置で")},
        {good.left(311),
         QStringLiteral("record 2, offset 310: field 1: 停留所名（2 バイト） の位置で")},
        {good.left(314 + 2 * 10 + 1),
         QStringLiteral("record 2, offset 334: field 13: 運賃 11 の位置で")},
        {badName,
         QStringLiteral("record 2, offset 310: field 1: 停留所名が Shift_JIS として読めません")},
        {lateNight, QStringLiteral("record 2, offset 322: field 7: 運賃 20000 は深夜料金")},
        {count3, QStringLiteral("record 3, offset 614: field 1: 停留所名の長さ の位置で")},
        {good + "zz", QStringLiteral("offset 614: 停留所 2 件の後ろに余分な 2 バイト")},
        {DataIo::encodeHy3({}), QStringLiteral("offset 0: 停留所が1つもありません")},
    };
    for (const Case &c : cases) {
        const QString file = write(QStringLiteral("9.hy3"), c.bytes);
        const RunResult r = runTool({"check", file});
        EXPECT_EQ(r.exit, 1);
        EXPECT_TRUE(
            firstMessage(r).startsWith(QStringLiteral("hy3tool: %1: %2").arg(file, c.first)))
            << firstMessage(r).toStdString();
    }
    // The unchanged bytes have to pass without even a warning, which shows that the errors above
    // come from the changes made.
    const RunResult clean = runTool({"check", write(QStringLiteral("1.hy3"), good)});
    EXPECT_EQ(clean.exit, 0);
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
}

TEST_F(Hy3ToolTest, CheckNamesLineAndFieldOfABrokenTapeFile)
{
    struct Case
    {
        QByteArray bytes;
        QString first;
    };
    const QByteArray line1 = ShiftJis::encode(QStringLiteral("次は、本町です。,1,1\r\n"));
    // In the last two cases the character position counts within the field from 1, without the
    // opening quote: 《 is the third character after 本町 and the second after 港.
    const Case cases[] = {
        {line1 + "abc,1,x\r\n", QStringLiteral(":2: field 3: フラグが整数ではありません")},
        {line1 + "\"abc,1,2\r\n", QStringLiteral(":2: field 1: 引用符が閉じていません")},
        {line1 + "abc,1\r\n", QStringLiteral(":2: 項目が3つではありません")},
        {line1 + "abc,1,2\n", QStringLiteral(":2: 改行が CR LF ではありません")},
        {line1 + "abc,1,99999\r\n", QStringLiteral(":2: field 3: フラグが範囲")},
        {QStringLiteral("次は、本町です。,1,1\r\n").toUtf8(),
         QStringLiteral(": UTF-8 で保存されています")},
        {line1 + ShiftJis::encode(QStringLiteral("本町《ほんまち,1,1\r\n")),
         QStringLiteral(":2: field 1: 読みの書き方（3 文字目）: 《 が閉じていません")},
        {line1 + ShiftJis::encode(QStringLiteral("\"港《minato》, 東港\",1,1\r\n")),
         QStringLiteral(":2: field 1: 読みの書き方（2 文字目）: 読みがかなではありません")},
    };
    for (const Case &c : cases) {
        // The kind of file is taken from its name, so the ending tp.csv is what makes check read
        // it as a tape.
        const QString file = write(QStringLiteral("3tp.csv"), c.bytes);
        const RunResult r = runTool({"check", file});
        EXPECT_EQ(r.exit, 1);
        EXPECT_TRUE(firstMessage(r).startsWith(QStringLiteral("hy3tool: ") + file + c.first))
            << firstMessage(r).toStdString();
    }
    EXPECT_EQ(runTool({"check", write(QStringLiteral("4tp.csv"), line1)}).exit, 0);
    // A kana reading in 《》 is accepted, with or without ｜ in front of the word it belongs to.
    const QByteArray readings = ShiftJis::encode(
        QStringLiteral("次は、｜ルミ台《るみだい》、東港《ひがしこう》です。,1,1\r\n"));
    EXPECT_EQ(runTool({"check", write(QStringLiteral("5tp.csv"), readings)}).exit, 0);
}

// What an engine that cannot read kanji is given, a line for each announcement, from the file
// the tape reads or from its UTF-8 source.
TEST_F(Hy3ToolTest, SpeakShowsTheKanaTheEngineGets)
{
    const QString text = QStringLiteral(
        "次は、東港《ひがしこう》です。,1,1\r\n\"No. 5, ｜ルミ台《るみだい》\",0,0\r\n");
    // Both encodings have to give the same lines, so the tape file and its source can be passed as
    // they are.
    for (const QByteArray &bytes : {ShiftJis::encode(text), text.toUtf8()}) {
        const RunResult r = runTool({"speak", write(QStringLiteral("7tp.csv"), bytes)});
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("ひがしこう")));
        EXPECT_FALSE(lines[0].contains(QChar(u'《')));
        // The reading replaces the text from ｜ up to 《, and the digit 5 becomes ご. This line is
        // expected whether or not the analyser is there.
        EXPECT_EQ(lines[1], QStringLiteral("No. ご, るみだい"));
        // An empty err stands for a run with the analyser. Without it the other words may come out
        // differently, so the whole first line is compared only here.
        if (r.err.isEmpty()) { // the analyser is there
            EXPECT_EQ(lines[0], QStringLiteral("ツギワ、ひがしこうデス。"));
        }
    }
    // Bad input gives exit code 1 with its place, while the missing file name below gives 2.
    const RunResult broken = runTool({"speak", write(QStringLiteral("8tp.csv"), "\"abc,1,1\r\n")});
    EXPECT_EQ(broken.exit, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("8tp.csv:1: field 1: 引用符が閉じていません")))
        << broken.err.toStdString();
    EXPECT_EQ(runTool({"speak"}).exit, 2);
}

TEST_F(Hy3ToolTest, TapeSourceBecomesShiftJisWithCrLfOrNamesTheBadCharacter)
{
    // The source has bare line feeds and no line break at the end; the tape expected below has CR
    // LF after both lines.
    const QString in =
        write(QStringLiteral("t.txt"), "\"Next, Honmachi.\",0,0\n次は、本町です。,1,1");
    ASSERT_EQ(runTool({"tape", in, path("5tp.csv")}).exit, 0);
    EXPECT_EQ(read(path("5tp.csv")),
              "\"Next, Honmachi.\",0,0\r\n" +
                  ShiftJis::encode(QStringLiteral("次は、本町です。,1,1\r\n")));

    const QString bad = write(QStringLiteral("b.txt"), "\"a, b\",0,0\n\"c, 〜\",1,1\n");
    const RunResult r = runTool({"tape", bad, path("6tp.csv")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(firstMessage(r).startsWith(QStringLiteral("hy3tool: %1:2: field 1: ").arg(bad)))
        << firstMessage(r).toStdString();
    // The good first line is not written by itself: one bad character means no tape at all.
    EXPECT_FALSE(QFile::exists(path("6tp.csv")));
}

TEST_F(Hy3ToolTest, UsageErrorsExitTwoAndHelpExitsZero)
{
    // These cover no command, an unknown one, too few and too many names, and a file whose name
    // does not tell check its kind. The files named need not exist, because the command line is
    // judged first.
    const QStringList usageErrors[] = {
        {},
        {"frob"},
        {"import", "a.csv"},
        {"import", "a.csv", "b.hy3", "c"},
        {"import", "--force", "b.hy3"},
        {"export"},
        {"export", "a.hy3", "b.csv", "c"},
        {"check"},
        {"check", "notes.txt"},
        {"tape", "a.txt"},
    };
    for (const QStringList &args : usageErrors) {
        const RunResult r = runTool(args);
        EXPECT_EQ(r.exit, 2) << args.join(' ').toStdString();
        // Complaints go to err and leave out empty, so a redirected output never receives a
        // message as data.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("hy3tool: ")));
    }
    // Help that was asked for is a result, so it goes to out and err stays empty.
    for (const char *help : {"--help", "-h"}) {
        const RunResult r = runTool({help});
        EXPECT_EQ(r.exit, 0);
        EXPECT_TRUE(r.out.contains(QStringLiteral("hy3tool import IN.csv OUT.hy3")));
        EXPECT_TRUE(r.err.isEmpty());
    }
    // A missing input is a problem with the input, not with the command line.
    EXPECT_EQ(runTool({"check", path("missing.hy3")}).exit, 1);
}

// The real executable, for what only a process shows: standard streams and exit codes.
struct ProcessResult
{
    // Stays -1 for a process that crashed, a value that none of the expected exit codes equals.
    int exit = -1;
    QByteArray out;
    QString err;
};

// Feeds input to the executable and waits until it ends. With stdoutFile set, standard output goes
// into that file and out comes back empty.
ProcessResult runProcess(const QStringList &args, const QByteArray &input = {},
                         const QString &stdoutFile = {})
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    // HY3TOOL_PATH is a macro the build has to define as a string literal with the path of the
    // executable.
    p.start(QStringLiteral(HY3TOOL_PATH), args);
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    // Closing the channel signals end of input. A command that reads standard input to its end
    // would otherwise wait until the 30-second limit below.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST_F(Hy3ToolTest, VersionAndEveryCommandsHelpGoToStandardOutputAndExitZero)
{
    const ProcessResult version = runProcess({"--version"});
    EXPECT_EQ(version.exit, 0);
    // The pattern is anchored at both ends: three numbers and one line break, with nothing before
    // or after.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^hy3tool \\d+\\.\\d+\\.\\d+\\n$"))
                    .match(QString::fromUtf8(version.out))
                    .hasMatch())
        << version.out.toStdString();
    EXPECT_TRUE(version.err.isEmpty());

    for (const char *command : {"import", "export", "check", "tape", "speak", "gtfs"}) {
        for (const char *help : {"--help", "-h"}) {
            // Adds the command and the option to a failure message, since the checks below are the
            // same for twelve runs.
            SCOPED_TRACE(std::string(command) + " " + help);
            const ProcessResult r = runProcess({command, help});
            EXPECT_EQ(r.exit, 0);
            EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("hy3tool ") + command))
                << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
    }
    // The exit codes are part of the help.
    const QString help = QString::fromUtf8(runProcess({"--help"}).out);
    EXPECT_TRUE(help.contains(QStringLiteral("終了コード: 0 正常, 1 入力に問題あり")));
    EXPECT_TRUE(help.contains(QStringLiteral("2 使い方の誤り")));
}

TEST_F(Hy3ToolTest, DashIsStandardInputAndStandardOutput)
{
    const QByteArray csv = "駅前,1,0\n本町,2,150\n";
    const QString csvFile = write(QStringLiteral("r.csv"), csv);
    // The run on named files supplies the reference bytes for the runs through standard streams.
    ASSERT_EQ(runTool({"import", csvFile, path("r.hy3")}).exit, 0);
    const QByteArray hy3 = read(path("r.hy3"));

    const ProcessResult imported = runProcess({"import", "-", "-"}, csv);
    EXPECT_EQ(imported.exit, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, hy3);
    // Taking "-" for a file name would have left a file called that in the working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("-")));

    const ProcessResult exported = runProcess({"export", "-", "-"}, hy3);
    EXPECT_EQ(exported.exit, 0) << exported.err.toStdString();
    // Leaving the output name out and giving "-" have to mean the same for export.
    EXPECT_EQ(exported.out, runProcess({"export", path("r.hy3")}).out);
    // The line break in front shows that a header row precedes the first stop, although the CSV
    // imported had none.
    EXPECT_TRUE(exported.out.contains("\n駅前,1,0\n"));

    const ProcessResult taped = runProcess({"tape", "-", "-"}, "次は、本町です。,1,1\n");
    EXPECT_EQ(taped.exit, 0) << taped.err.toStdString();
    EXPECT_EQ(taped.out, ShiftJis::encode(QStringLiteral("次は、本町です。,1,1\r\n")));

    // check names the kind of "-" with --hy3 or --tape.
    const ProcessResult checked = runProcess({"check", "--hy3", "-"}, hy3.left(5));
    EXPECT_EQ(checked.exit, 1);
    EXPECT_TRUE(checked.err.startsWith(QStringLiteral("hy3tool: (標準入力): record 1")))
        << checked.err.toStdString();
    EXPECT_EQ(runProcess({"check", "--tape", "-"}, taped.out).exit, 0);
    // Standard input has no file name to tell its kind, so without an option this is a wrong
    // command line and not bad input.
    EXPECT_EQ(runProcess({"check", "-"}, hy3).exit, 2);
}

TEST_F(Hy3ToolTest, StandardOutputThatCannotBeWrittenIsAnError)
{
    // On Linux this device can be opened, but writes to it fail as on a full disk. Systems without
    // it skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    write(QStringLiteral("r.csv"), "駅前,1,0\n本町,2,150\n");
    ASSERT_EQ(runTool({"import", path("r.csv"), path("r.hy3")}).exit, 0);
    // Data, help and version text are tried in turn, because a lost result has to be noticed
    // whichever of them was being written.
    for (const QStringList &args :
         {QStringList{"export", path("r.hy3")}, QStringList{"import", path("r.csv"), "-"},
          QStringList{"--help"}, QStringList{"--version"}, QStringList{"import", "--help"},
          QStringList{"gtfs", "--help"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProcessResult r = runProcess(args, {}, QStringLiteral("/dev/full"));
        // The input is good in these runs, so the exit code of 1 comes from the failed write
        // alone.
        EXPECT_EQ(r.exit, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("(標準出力)"))) << r.err.toStdString();
        // One line break means one message: the failure is reported once, not again for later
        // writes.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

// A hostile field is refused for its length before any of it is converted: a field costs time
// in line with its length, well under a second for megabytes.
TEST_F(Hy3ToolTest, OverlongStopNamesAreRefusedQuickly)
{
    // Completes the row and adds a second stop, so that the length of the name is what is left to
    // complain about.
    const QByteArray tail = ",1,100\n本町,2,0\n";
    const struct
    {
        const char *name;
        // The 2,000,000 inner quotes stand for a name of 1,000,000 quote characters. 40,000
        // characters of 駅 are below 65535 as a count, but at two bytes each in Shift_JIS they take
        // 80,000.
        QByteArray csv;
    } cases[] = {
        {"5 MB of letters", QByteArray(5000000, 'x') + tail},
        {"a million doubled quotes", '"' + QByteArray(2000000, '"') + '"' + tail},
        // Fewer characters than the limit has bytes, more bytes than it allows.
        {"40,000 full-width characters", QStringLiteral("駅").repeated(40000).toUtf8() + tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString csv = write(QStringLiteral("long.csv"), c.csv);
        QElapsedTimer clock;
        clock.start();
        const RunResult r = runTool({"import", csv, path("long.hy3")});
        // The limit of 2000 milliseconds leaves room for slow machines, yet work that grows with
        // the square of the length would go far beyond it.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(r.exit, 1);
        EXPECT_TRUE(
            r.err.contains(QStringLiteral(":1: field 1: 停留所名が長すぎます（65535 バイトまで）")))
            << firstMessage(r).toStdString();
        EXPECT_FALSE(QFile::exists(path("long.hy3")));
    }
}

TEST_F(Hy3ToolTest, CheckNamesEveryProblemUpToTheCapAndCountsTheRest)
{
    // Tape: errors on lines 2, 4 and 5 and a slip on line 3; the tape stops at the first error.
    const QByteArray tape = "a,1,1\r\nb,1,x\r\nc,1,1\n\"d,1,1\r\ne,0,99999\r\n";
    const RunResult t = runTool({"check", write(QStringLiteral("7tp.csv"), tape)});
    EXPECT_EQ(t.exit, 1);
    const QStringList expected = {
        QStringLiteral("7tp.csv:2: field 3: フラグが整数ではありません"),
        QStringLiteral("7tp.csv:3: 改行が CR LF ではありません"),
        QStringLiteral("7tp.csv:4: field 1: 引用符が閉じていません"),
        QStringLiteral("7tp.csv:5: field 3: フラグが範囲"),
    };
    const QStringList tapeLines = t.err.trimmed().split(QLatin1Char('\n'));
    // The exact count also rules out follow-up messages caused by an earlier error.
    ASSERT_EQ(tapeLines.size(), expected.size()) << t.err.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(tapeLines[i].contains(expected[i])) << tapeLines[i].toStdString();

    // Hy3: 3 stops of 150 fares each out of range (450 problems) and a cut fourth record.
    std::vector<FareRow> rows(3);
    for (FareRow &r : rows) {
        r.Chimei = QStringLiteral("ab");
        // 20000 doubled is 40000, beyond 16 bits, so each of the 150 fares of a stop is a problem
        // of its own.
        r.Fare.fill(20000);
    }
    QByteArray hy3 = DataIo::encodeHy3(rows);
    // The count says 4 while the data ends after three records, at 2 + 3 * 306 = 920.
    qToLittleEndian<int16_t>(4, hy3.data());
    const RunResult h = runTool({"check", write(QStringLiteral("8.hy3"), hy3)});
    EXPECT_EQ(h.exit, 1);
    const QStringList lines = h.err.trimmed().split(QLatin1Char('\n'));
    // 100 fare problems are shown, then the cut record, then the line that counts the rest. The
    // cut record is named although the cap is already reached.
    ASSERT_EQ(lines.size(), 100 + 2) << h.err.toStdString();
    EXPECT_TRUE(lines[99].contains(QStringLiteral("運賃 20000")));
    EXPECT_TRUE(
        lines[100].contains(QStringLiteral("record 4, offset 920: field 1: 停留所名の長さ")))
        << lines[100].toStdString();
    // 450 fare problems less the 100 shown leaves 350; the cut record has its own line and is not
    // in that number.
    EXPECT_TRUE(lines[101].endsWith(
        QStringLiteral("ほかに 350 件の問題があります（最初の 100 件を示しました）")))
        << lines[101].toStdString();
}

} // namespace

namespace {

TEST_F(Hy3ToolTest, ImportAndCheckNameEveryProblemAndWarnWhatThePanelsCannotShow)
{
    // Three bad rows: the character Shift_JIS lacks no longer hides the two after it.
    const QByteArray bad = "名前,券,1\n駅前,1,0\n港〜東,2,180\n中町,x,180\n本町,3,1.5\n";
    const QString in = write(QStringLiteral("bad.csv"), bad);
    const RunResult r = runTool({"import", in, path("bad.hy3")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err.count(QStringLiteral("hy3tool: ")), 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1:3: field 1:").arg(in)));
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1:4: field 2: 整理券番号「x」").arg(in)));
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1:5: field 3: 運賃「1.5」").arg(in)));
    EXPECT_FALSE(QFile::exists(path("bad.hy3")));

    // Valid for the file, not for the panels: written, every case warned, at its place.
    QByteArray wide = "名前,券,1,2,3\n駅前,1,0\n";
    // A three-digit cell keeps the last three digits, so 1080 shows as 080. 500 fits by day, but
    // its double 1000 shows as 000. The -1 draws no warning.
    wide += "港,2,1080,500,-1\n";   // 4 digits; 1000 at late night
    // 499 doubles to 998 and still fits. Ticket 2 repeats that of the stop just before and is not
    // warned about, unlike ticket 1 in the next row, which comes back after a different one.
    wide += "中町,2,1080,499,-5\n"; // the same value again is counted; a stray negative
    wide += "本町,1,180,180,180\n"; // ticket 1 issued again
    wide += "終点,151,180,180,180"; // out of range
    // Three fares and 22 zeros make 25 columns, so 200 is in column 26. With name and ticket in
    // front that is field 28.
    wide += QByteArray(",0").repeated(22) + ",200\n"; // column 26: beyond rk24's 24 cells
    const QString wideIn = write(QStringLiteral("wide.csv"), wide);
    const RunResult w = runTool({"import", wideIn, path("wide.hy3")});
    // Warnings do not change the exit code and do not hold back the file.
    EXPECT_EQ(w.exit, 0) << w.err.toStdString();
    ASSERT_TRUE(QFile::exists(path("wide.hy3")));
    const QStringList expected = {
        QStringLiteral("%1:3: field 3: 警告: rk24・rk40: 運賃 1080 は 3 桁の運賃欄に「080」と表示"
                       "されます（rklcd は表示できます）（ほかに 1 か所）"),
        QStringLiteral(
            "%1:3: field 4: 警告: rk24・rk40: 運賃 500 は深夜料金（2倍）の 1000 が 3 桁の"
            "運賃欄に「000」と表示されます"),
        QStringLiteral("%1:4: field 5: 警告: 運賃 -5 は負の値です"),
        QStringLiteral("%1:5: field 2: 警告: 整理券番号 1 は 1 番目の停留所でも発行しています"),
        QStringLiteral("%1:6: field 2: 警告: 整理券番号 151 は範囲（1～150）の外です"),
        QStringLiteral("%1:6: field 28: 警告: 運賃が 26 列目まであります。rk24 の運賃欄は 24 まで"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(w.err.contains(QStringLiteral("hy3tool: ") + line.arg(wideIn)))
            << line.arg(wideIn).toStdString() << "\n"
            << w.err.toStdString();
    // The total shows that nothing beyond the expected lines is warned about, such as -1, 499 or
    // the neighbouring ticket 2.
    EXPECT_EQ(w.err.count(QStringLiteral("警告:")), 6) << w.err.toStdString();

    // check warns the same of the file, placed by record, offset and field, and exits 0.
    const RunResult c = runTool({"check", path("wide.hy3")});
    EXPECT_EQ(c.exit, 0) << c.err.toStdString();
    // The same six have to come from the binary file, so the warnings depend on the route and not
    // on the form it was read from.
    EXPECT_EQ(c.err.count(QStringLiteral("警告:")), 6) << c.err.toStdString();
    // Record 2 (港, 2 bytes) starts after 駅前's 304 + 4: at 310; fare 1 at 310 + 2 + 2 + 2.
    EXPECT_TRUE(
        c.err.contains(QStringLiteral("%1: record 2, offset 316: field 3: 警告: rk24・rk40: "
                                      "運賃 1080")
                           .arg(path("wide.hy3"))))
        << c.err.toStdString();
}

} // namespace

namespace {

TEST_F(Hy3ToolTest, ExportForSpreadsheetsIsShiftJisWithCrLfAndImportsBack)
{
    // The first stop has one fare and the second has two, so the export has to fill up the shorter
    // row.
    const QString hy3 = write(QStringLiteral("e.hy3"),
                              DataIo::encodeHy3({row(QStringLiteral("駅前～東"), 1, {180}),
                                                 row(QStringLiteral("港"), 2, {230, 180})}));
    ASSERT_EQ(runTool({"export", "--excel", hy3, path("e.csv")}).exit, 0);
    const QByteArray bytes = read(path("e.csv"));
    // The missing second fare of 駅前～東 is written as 0, which keeps the rows equally wide. The line
    // ends are CR LF, and ～ has a Shift_JIS form, unlike the 〜 refused in other tests.
    EXPECT_EQ(bytes, ShiftJis::encode(QStringLiteral("停留所名,整理券番号,運賃1,運賃2\r\n"
                                                     "駅前～東,1,180,0\r\n港,2,230,180\r\n")));
    // No option is given for the encoding here: import has to recognise Shift_JIS from the bytes.
    ASSERT_EQ(runTool({"import", path("e.csv"), path("back.hy3")}).exit, 0);
    // Byte equality shows that the added 0 means the same as a fare that was not set.
    EXPECT_EQ(read(path("back.hy3")), read(hy3));
}

} // namespace
