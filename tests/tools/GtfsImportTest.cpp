// SPDX-License-Identifier: MIT
#include "Hy3Tool.h"
#include "common/MiniFeed.h"
#include "core/DataIo.h"
#include "core/ShiftJis.h"
#include "core/TapeFile.h"
#include "core/Timetable.h"
#include "gtfs/GtfsCommand.h"
#include "gtfs/GtfsRouteBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <zip.h>

namespace {

using Files = FeedFiles;

// Runs the GTFS import command in process on small feeds and on the sample feed, and checks its
// exit code, its two output texts and the files it writes. Feeds are maps from file name to bytes;
// a test edits the map, writes it out as a folder or a zip, and reads the results back through the
// program's own parsers. Exit code 0 stands for success, 1 for a problem with the feed or the
// output, and 2 for wrong usage. Tests that import several times into one output folder mostly
// empty it in between, because existing files can block or fake a result.
const QString sampleDir = QStringLiteral(RK24_SOURCE_DIR "/data/gtfs/sample");

// Reads the sample folder into a map, so that tests can change or add tables without touching the
// files on disk.
Files sampleFeed()
{
    Files files;
    for (const QString &name : QDir(sampleDir).entryList(QDir::Files)) {
        QFile f(QDir(sampleDir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = f.readAll();
    }
    return files;
}

// The ASSERT macros return from this function only, so a zip that cannot be written marks the test
// as failed while the caller goes on.
void writeZip(const QString &path, const Files &files, int level = Z_DEFAULT_COMPRESSION)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto &[name, bytes] : files) {
        zip_fileinfo info{};
        // The last argument turns Zip64 off, which keeps the sizes in the plain 32-bit header
        // fields that later tests overwrite by offset.
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr,
                                        0, nullptr, Z_DEFLATED, level, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

struct Result
{
    // Stays -1 until the command has returned, a value that matches no exit code the tests expect.
    int rc = -1;
    QString out, err;
};

// Both streams write into strings, so the tests see what a user would read on either output
// without starting a process.
Result run(const QStringList &args)
{
    Result r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = runGtfsCommand(args, out, err);
    return r;
}

// One expected row: name, ticket number and the fares of columns 1..n; the rest must be 0.
struct Row
{
    QString name;
    // The number of the last ticket issued up to and including this stop.
    int seiri;
    // Counted from 0, while the fare columns count from 1: fares[0] is column 1.
    std::vector<int> fares;
};

// Compares the whole width of the table, not just the columns named, so a stray fare further right
// fails as well. notIssued is what those remaining columns must hold.
void expectRows(const QString &hy3Path, const std::vector<Row> &want, int notIssued = 0)
{
    const DataIo::Hy3Route route = DataIo::parseHy3(readFile(hy3Path));
    // Has to stop here on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(route.N, int(want.size()));
    for (size_t r = 0; r < want.size(); ++r) {
        const FareRow &got = route.rows[r];
        EXPECT_EQ(got.Chimei, want[r].name) << "row " << r + 1;
        EXPECT_EQ(got.SeiriNum, want[r].seiri) << "row " << r + 1;
        for (int c = 1; c <= DataIo::FareColumns; ++c) {
            // Row 4 of the sample has two fares: columns 1 and 2 are compared with 230 and 180,
            // column 3 onwards with notIssued.
            const int expected =
                size_t(c) <= want[r].fares.size() ? want[r].fares[size_t(c - 1)] : notIssued;
            ASSERT_EQ(got.Fare[size_t(c)], expected) << "row " << r + 1 << " column " << c;
        }
    }
}

// Googletest builds a new fixture for each test, so a test starts with its own temporary folder,
// no output folder and feed numbers from 1.
class GtfsImport : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // Only the path: the folder is not created here, so its absence after a refused import is a
    // result in itself.
    QString outDir() const { return tmp.filePath(QStringLiteral("out")); }
    QString feedDir(const Files &files)
    {
        // The counter gives feeds made in one test separate folders; otherwise tables of an
        // earlier feed could remain in a later one.
        const QString dir = tmp.filePath(QStringLiteral("feed%1").arg(++feeds));
        writeFeedFolder(dir, files);
        return dir;
    }
    QString feedZip(const Files &files)
    {
        const QString path = tmp.filePath(QStringLiteral("feed%1.zip").arg(++feeds));
        writeZip(path, files);
        return path;
    }
    // Hidden entries count too, so a temporary file left under a dotted name is noticed. A folder
    // that was created but left empty is accepted.
    bool wroteNothing() const
    {
        return !QDir(outDir()).exists() ||
               QDir(outDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    int feeds = 0;
};

// Worked out by hand from stops.txt, fare_rules.txt and fare_attributes.txt of the sample:
// zone Z1 = stops 1-3, Z2 = 4-6, Z3 = 7-10; 180 yen within a zone, 230 one zone on, 290 two.
const std::vector<Row> outbound = {
    {"ルミカド駅前", 1, {180}},       {"市役所前", 1, {180}},
    {"中央公園", 1, {180}},           {"本町三丁目", 2, {230, 180}},
    {"県立病院前", 2, {230, 180}},    {"緑ヶ丘", 2, {230, 180}},
    {"学園通り", 3, {290, 230, 180}}, {"ニュータウン中央", 3, {290, 230, 180}},
    {"ルミ台", 3, {290, 230, 180}},   {"ルミ台車庫", 3, {290, 230, 180}},
};

TEST_F(GtfsImport, SampleRouteFromFolderAndZipGivesTheHandWorkedTable)
{
    const Files sample = sampleFeed();
    // The same tables as a folder and as a zip have to give the same route.
    for (const QString &feed : {sampleDir, feedZip(sample)}) {
        // Without this the second round could pass on the files of the first.
        QDir(outDir()).removeRecursively();
        // Trips 12-0-0800, 12-0-0900 and 12-1-0830 all have ten stops: the first trip_id wins.
        const Result r = run({feed, "--route", "R12", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("便 12-0-0800")) << r.out.toStdString();
        expectRows(outDir() + "/12.hy3", outbound);
    }
}

// With --not-issued -1 the columns right of the last ticket hold -1 instead of 0, while the fares
// themselves stay the same.
TEST_F(GtfsImport, NotIssuedColumnsCanHoldMinusOne)
{
    const Result r = run({sampleDir, "--route", "R12", "--not-issued", "-1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    expectRows(outDir() + "/12.hy3", outbound, -1);
}

TEST_F(GtfsImport, DirectionTicketModeAndTripChoice)
{
    struct Case
    {
        const char *what;
        QStringList options;
        QString file;
        std::vector<Row> rows;
    };
    // The second case counts tickets from 0, so a row with ticket 9 has ten fares. It also sets
    // the file number itself: 7.hy3 rather than 12.hy3.
    const std::vector<Case> cases = {
        {"inbound; its stop_times rows stand in reverse order in the file",
         {"--route", "R12", "--direction", "1"},
         "12.hy3",
         {
             {"ルミ台車庫", 1, {180}},
             {"ルミ台", 1, {180}},
             {"ニュータウン中央", 1, {180}},
             {"学園通り", 1, {180}},
             {"緑ヶ丘", 2, {230, 180}},
             {"県立病院前", 2, {230, 180}},
             {"本町三丁目", 2, {230, 180}},
             {"中央公園", 3, {290, 230, 180}},
             {"市役所前", 3, {290, 230, 180}},
             {"ルミカド駅前", 3, {290, 230, 180}},
         }},
        {"a ticket a stop, numbered from 0, column 1 is ticket 0",
         {"--trip", "12-0-0800", "--ticket-per-stop", "--first-ticket", "0", "--number", "7"},
         "7.hy3",
         {
             {"ルミカド駅前", 0, {180}},
             {"市役所前", 1, {180, 180}},
             {"中央公園", 2, {180, 180, 180}},
             {"本町三丁目", 3, {230, 230, 230, 180}},
             {"県立病院前", 4, {230, 230, 230, 180, 180}},
             {"緑ヶ丘", 5, {230, 230, 230, 180, 180, 180}},
             {"学園通り", 6, {290, 290, 290, 230, 230, 230, 180}},
             {"ニュータウン中央", 7, {290, 290, 290, 230, 230, 230, 180, 180}},
             {"ルミ台", 8, {290, 290, 290, 230, 230, 230, 180, 180, 180}},
             {"ルミ台車庫", 9, {290, 290, 290, 230, 230, 230, 180, 180, 180, 180}},
         }},
        {"a short trip chosen by id; nobody boards at its terminus, so it issues no ticket",
         {"--trip", "12-0-1700"},
         "12.hy3",
         [] {
             // The trip ends at the first stop of the third zone. The full trip issues ticket 3
             // there; here the stop keeps ticket 2 and loses the 180 of the third column, leaving
             // 290 and 230.
             std::vector<Row> rows(outbound.begin(), outbound.begin() + 7);
             rows.back() = {"学園通り", 2, {290, 230}};
             return rows;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(outDir()).removeRecursively();
        // The case's options are added to a common start, which gives the feed and the output
        // folder.
        const Result r = run(QStringList{sampleDir, "--out", outDir()} + c.options);
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        expectRows(outDir() + "/" + c.file, c.rows);
    }
}

TEST_F(GtfsImport, AnnouncementsStepAfterTheFirstLineAndEndAtTheTerminus)
{
    ASSERT_EQ(run({sampleDir, "--route", "R12", "--out", outDir()}).rc, 0);
    const QByteArray bytes = readFile(outDir() + "/12tp.csv");
    // The two flags after the text are step and sound. The first line has step 0, the later ones
    // looked at here have 1.
    EXPECT_TRUE(bytes.startsWith(ShiftJis::encode("次は、ルミカド駅前です。,0,1\r\n")));
    EXPECT_TRUE(bytes.endsWith(ShiftJis::encode("\r\n終点、ルミ台車庫です。,1,1\r\n")));
    const TapeParse tape = TapeFile::parse(bytes);
    ASSERT_TRUE(tape.ok());
    // Text that parses but raises warnings would still be a fault of the import.
    EXPECT_TRUE(tape.warnings.empty());
    ASSERT_EQ(tape.lineCount, 10);
    // Lines are counted from 0, so this is the fifth stop.
    EXPECT_EQ(tape.lines[4].TapeText, "次は、県立病院前です。");
    EXPECT_EQ(tape.lines[4].StepFlag, 1);
    EXPECT_EQ(tape.lines[4].SndFlag, 1);
}

TEST_F(GtfsImport, FaresFollowTheRulesThatFitBest)
{
    struct Case
    {
        const char *what;
        QByteArray stops, attributes;
        std::optional<QByteArray> rules; // nullopt: no fare_rules.txt
        // One list per stop, holding the fares of the tickets issued so far.
        std::vector<std::vector<int>> fares;
    };
    // Three stops in three zones: any pair of stops is also a pair of zones, and a rule for one
    // pair cannot be mistaken for another.
    const QByteArray zoned = "stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n";
    // In the fourth case 甲 to 丙 fits three rules: G at 100 for anything, GZ at 150 for the zones,
    // and MINE at 320 for the route and the zones. MINE wins. 甲 to 乙 is named only by a rule of
    // route R9, which does not count, so it falls back to 100.
    const std::vector<Case> cases = {
        {"from the boarding zone to the alighting zone",
         zoned,
         "fare_id,price,currency_type\nS1,150,JPY\nS2,160,JPY\nS3,170,JPY\n"
         "F12,200,JPY\nF13,300,JPY\nF23,250,JPY\nBACK,999,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nS1,R1,Z1,Z1\nS2,R1,Z2,Z2\nS3,R1,Z3,Z3\n"
         "F12,R1,Z1,Z2\nF13,R1,Z1,Z3\nF23,R1,Z2,Z3\nBACK,R1,Z2,Z1\nBACK,R1,Z3,Z1\nBACK,R1,Z3,Z2\n",
         {{150}, {200, 160}, {300, 250}}},
        {"a rule without origin or destination is a flat fare",
         zoned,
         "fare_id,price,currency_type\nF1,210,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nF1,,,\n",
         {{210}, {210}, {210}}},
        {"one fare and no zones needs no rules",
         "stop_id,stop_name,zone_id\nA,甲,\nB,乙,\nC,丙,\n",
         "fare_id,price,currency_type\nF1,210.00,JPY\n",
         std::nullopt,
         {{210}, {210}, {210}}},
        {"the route's own rule beats the general ones; other routes' rules do not count",
         zoned,
         "fare_id,price,currency_type\nG,100,JPY\nGZ,150,JPY\nMINE,320,JPY\nOTHER,999,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nG,,,\nGZ,,Z1,Z3\nOTHER,R9,Z1,Z2\n"
         "MINE,R1,Z1,Z3\n",
         {{100}, {100, 100}, {320, 100}}},
        {"a rule naming the zones beats an open one of the same route",
         zoned,
         "fare_id,price,currency_type\nANY,200,JPY\nLONG,300,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nLONG,R1,Z1,Z3\nANY,R1,,\n",
         {{200}, {200, 200}, {300, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = miniFeed();
        feed["stops.txt"] = c.stops;
        feed["fare_attributes.txt"] = c.attributes;
        // A missing file and an empty one are different feeds, so nullopt removes the table
        // altogether.
        if (c.rules)
            feed["fare_rules.txt"] = *c.rules;
        else
            feed.erase("fare_rules.txt");
        QDir(outDir()).removeRecursively();
        const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        const QStringList names{"甲", "乙", "丙"};
        std::vector<Row> rows;
        // The last ticket issued so far is the last column with a fare.
        for (int i = 0; i < 3; ++i)
            rows.push_back({names[i], int(c.fares[size_t(i)].size()), c.fares[size_t(i)]});
        // No ticket numbers are given in the cases: a stop with two fares must carry ticket 2.
        expectRows(outDir() + "/1.hy3", rows);
    }
}

TEST_F(GtfsImport, ProblemsNameFileLineAndFieldAndWriteNothing)
{
    struct Case
    {
        const char *what;
        const char *file;
        QByteArray bytes; // empty: the file is left out
        const char *message;
    };
    const std::vector<Case> cases = {
        {"zones but no fare_rules.txt",
         "fare_rules.txt",
         {},
         "fare_rules.txt: ファイルがありません"},
        {"a fare above 32767", "fare_attributes.txt", "fare_id,price,currency_type\nF1,40000,JPY\n",
         "fare_attributes.txt:2: price: 40000 円は運賃データに入りません"},
        {"a fare that is not whole yen", "fare_attributes.txt",
         "fare_id,price,currency_type\nF1,210.5,JPY\n", "fare_attributes.txt:2: price:"},
        {"a fare that overflows when doubled at late night", "fare_attributes.txt",
         "fare_id,price,currency_type\nF1,20000,JPY\nF2,230,JPY\n",
         "fare_attributes.txt:2: price: 運賃 20000 は深夜料金"},
        {"two prices for one section the trip rides one way: fare classes, not the trip",
         "fare_rules.txt", "fare_id,route_id\nF1,R1\nF2,R1\n",
         "fare_rules.txt:2: fare_id: 「甲」（stops.txt 2 行目、ゾーン「Z1」）から「乙」（stops.txt "
         "3 行目、ゾーン「Z2」）までの運賃が 2 通り（210 円（2 行目）、230 円（3 行目））あります。"
         "この便でこの区間の乗り方は 1 通りなので、同じ区間に運賃の種類（大人・小児や等級など）が"
         "いくつもあるようですが、どれを表示するか決められません（系統「R1」）"},
        {"a stop that is not in stops.txt", "stop_times.txt",
         "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,X,2\n", "stop_times.txt:3: stop_id: 「X」"},
        {"a cut stop_times.txt", "stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B",
         "stop_times.txt:3: 項目が 2 個しかありません"},
        {"a control character in a stop name", "stops.txt",
         "stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙\t東,Z2\nC,丙,Z3\n",
         "stops.txt:3: stop_name: 停留所名に制御文字（U+0009）があります"},
        {"a control character in a name Shift_JIS cannot hold whole", "stops.txt",
         "stop_id,stop_name,zone_id\nA,甲,Z1\nB,𩸽\x7f,Z2\nC,丙,Z3\n",
         "stops.txt:3: stop_name: 停留所名に制御文字（U+007F）があります"},
        {"stops.txt in Shift_JIS", "stops.txt",
         ShiftJis::encode("stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n"),
         "stops.txt:2: UTF-8 として読めません"},
    };
    Files extra = miniFeed();
    // Two prices are needed so that the rules of a case can contradict each other; a case about
    // fares replaces this table.
    extra["fare_attributes.txt"] = "fare_id,price,currency_type\nF1,210,JPY\nF2,230,JPY\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that only one table is wrong at a time.
        Files feed = extra;
        if (c.bytes.isEmpty())
            feed.erase(c.file);
        else
            feed[c.file] = c.bytes;
        const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
        EXPECT_EQ(r.rc, 1);
        // startsWith also requires the problem to be the first thing said, with no warning in
        // front of it.
        EXPECT_TRUE(r.err.startsWith("hy3tool gtfs: " + QString::fromUtf8(c.message)))
            << r.err.toStdString();
        EXPECT_TRUE(wroteNothing());
    }
}

// Flat fare, no zones, trip T1 of route R1 through `stops` stops: one ticket for the trip
// unless a ticket a stop is asked for.
Files longTrip(int stops)
{
    // Only the stops and the stop times are replaced; routes, trips and the fare stay those of the
    // small feed.
    Files feed = miniFeed();
    // There is no zone_id column, so the fare cannot depend on zones.
    QByteArray stopsTxt = "stop_id,stop_name\n", times = "trip_id,stop_id,stop_sequence\n";
    for (int i = 1; i <= stops; ++i) {
        stopsTxt += QByteArray("S") + QByteArray::number(i) + ",停" + QByteArray::number(i) + "\n";
        // Stop i is row i of the trip and stands on line i + 1, after the header. The limit tests
        // rely on this for their line numbers.
        times += QByteArray("T1,S") + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    }
    feed["stops.txt"] = stopsTxt;
    feed["stop_times.txt"] = times;
    return feed;
}

TEST_F(GtfsImport, RouteLimitsAreErrors)
{
    struct Case
    {
        int stops;
        bool perStop;
        int rc;
        const char *message;
    };
    const std::vector<Case> cases = {
        {301, false, 0, ""},
        {302, false, 1, "stop_times.txt:303: trip_id: 便「T1」の停留所が 302 か所"},
        {150, true, 0, ""},
        {151, true, 1, "stop_times.txt:152: stop_id: 便「T1」の整理券が 150 種類を超えます"},
        {1, false, 1, "stop_times.txt:2: trip_id: 便「T1」の停車が 1 か所しかありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stops);
        QDir(outDir()).removeRecursively();
        QStringList args{feedDir(longTrip(c.stops)), "--trip", "T1", "--out", outDir()};
        // Without this option the flat fare gives a single ticket, so only the number of stops can
        // reach a limit.
        if (c.perStop)
            args << "--ticket-per-stop";
        const Result r = run(args);
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        if (c.rc == 0) {
            EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).N, c.stops);
        } else {
            EXPECT_TRUE(r.err.startsWith("hy3tool gtfs: " + QString::fromUtf8(c.message)))
                << r.err.toStdString();
            EXPECT_TRUE(wroteNothing());
        }
    }
}

TEST_F(GtfsImport, StopNamesWithCommasAndCharactersShiftJisLacks)
{
    Files feed = miniFeed();
    // A name with a comma, one with a character outside the Basic Multilingual Plane, and one with
    // doubled quotes: all three have to survive the feed's CSV and the CSV written for the
    // announcements.
    feed["stops.txt"] = "stop_id,stop_name,zone_id\n"
                        "A,\"本町, 東口\",Z1\n"
                        "B,𩸽の里,Z1\n"
                        "C,\"終点 \"\"北\"\"\",Z1\n";
    // Keeping half-width characters leaves the comma, the space and the quotes as they are;
    // otherwise they would be made full-width, and the quoting would not be tested.
    const Result r = run({feedDir(feed), "--route", "R1", "--keep-half-width", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("警告: stops.txt:3: stop_name: 「𩸽の里」の「𩸽」（U+29E3D）は "
                               "Shift_JIS で表せないので 〓 にしました"))
        << r.err.toStdString();
    // The zones are the same for the three stops, so one ticket serves the trip and only the names
    // are of interest.
    expectRows(outDir() + "/1.hy3",
               {{"本町, 東口", 1, {210}}, {"〓の里", 1, {210}}, {"終点 \"北\"", 1, {210}}});

    // Reads the announcements back rather than comparing bytes: the comma in the first name must
    // not split the line into more fields.
    const TapeParse tape = TapeFile::parse(readFile(outDir() + "/1tp.csv"));
    ASSERT_TRUE(tape.ok());
    EXPECT_TRUE(tape.warnings.empty());
    ASSERT_EQ(tape.lineCount, 3);
    EXPECT_EQ(tape.lines[0].TapeText, "次は、本町, 東口です。");
    EXPECT_EQ(tape.lines[1].TapeText, "次は、〓の里です。");
    EXPECT_EQ(tape.lines[2].TapeText, "終点、終点 \"北\"です。");
}

TEST_F(GtfsImport, BrokenOrHostileZipsAreRefused)
{
    const Files sample = sampleFeed();
    const QString good = feedZip(sample);
    const QByteArray bytes = readFile(good);

    // The sizes stops.txt declares: in the central directory, then also in its local header.
    qsizetype entry = bytes.indexOf("PK\x01\x02");
    // In a central directory record the file name starts at byte 46. The search goes from record
    // to record until the name is stops.txt.
    while (entry >= 0 && bytes.mid(entry + 46, 9) != "stops.txt")
        entry = bytes.indexOf("PK\x01\x02", entry + 4);
    // indexOf gives -1 when nothing is found; the offsets below would then point at the wrong
    // bytes.
    ASSERT_GT(entry, 0);
    // Zip headers store numbers with the lowest byte first, so the bytes are taken from the last
    // to the first.
    const auto le32 = [&](qsizetype at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    // Bytes 42 to 45 of the central record hold the position of the entry's local header.
    const qsizetype local = qsizetype(le32(entry + 42));
    // Returns a copy of the zip with another uncompressed size for stops.txt. The field is at byte
    // 24 of the central record and byte 22 of the local header. A size of 10 becomes the bytes 0A
    // 00 00 00.
    const auto patched = [&](quint32 size, bool alsoLocal) {
        QByteArray b = bytes;
        for (int i = 0; i < 4; ++i) {
            b[entry + 24 + i] = char((size >> (8 * i)) & 0xFF);
            if (alsoLocal)
                b[local + 22 + i] = char((size >> (8 * i)) & 0xFF);
        }
        return b;
    };
    // Just under 2 GiB, declared in the directory only: the size must be refused as declared,
    // without room being made for it.
    const QByteArray huge = patched(0x7FFFFFFF, false);
    // Both headers agree on ten bytes, so comparing them shows nothing. The difference comes out
    // only when the data is unpacked, as a CRC that does not match.
    const QByteArray shorter = patched(10, true);

    // Honest headers, but a thousandfold inflation: no table of a feed is like that.
    Files bomb = sample;
    // 80 MiB of line ends, above the 64 MiB from which the ratio counts, and deflate packs such a
    // run far tighter than 200 to 1.
    bomb["stop_times.txt"] = sample.at("stop_times.txt") + QByteArray(80 << 20, '\n');

    Files climbing = sample;
    // The good stops.txt is still there, so it is the extra name alone that has to stop the
    // import.
    climbing["../stops.txt"] = sample.at("stops.txt");
    Files absolute = sample;
    absolute["/tmp/stops.txt"] = sample.at("stops.txt");

    struct Case
    {
        const char *what;
        QString path;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"cut in half", tmp.filePath("cut.zip"), "ZIP として読めません"},
        {"declares a huge entry", tmp.filePath("huge.zip"), "大きすぎます"},
        {"declares less than it holds", tmp.filePath("short.zip"), "ZIP の項目の CRC が合いません"},
        {"climbs out", feedZip(climbing), "ZIP の項目「../stops.txt」は展開先の外"},
        {"inflates a thousandfold", feedZip(bomb),
         "stop_times.txt: 展開すると大きすぎます（64 MiB を超える項目は圧縮された大きさの 200 "
         "倍まで"},
        {"absolute name", feedZip(absolute), "ZIP の項目「/tmp/stops.txt」は展開先の外"},
    };
    // The table above only names these three files; they have to exist before the loop runs.
    writeFile(tmp.filePath("cut.zip"), bytes.left(bytes.size() / 2));
    writeFile(tmp.filePath("huge.zip"), huge);
    writeFile(tmp.filePath("short.zip"), shorter);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(outDir()).removeRecursively();
        const Result r = run({c.path, "--route", "R12", "--out", outDir()});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(wroteNothing());
    }
}

// Large operators publish stop_times.txt far beyond what could be held whole.
TEST_F(GtfsImport, StopTimesBeyondSixtyFourMiBAreReadToTheEnd)
{
    Files feed = miniFeed();
    // A reference into the map, since the table grows to tens of megabytes and would otherwise be
    // copied.
    QByteArray &times = feed["stop_times.txt"];
    times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign\n";
    // Rows of trips trips.txt does not have, long ones so that they are few enough for the
    // sanitizer build; the route's own trip comes last.
    const QByteArray headsign(2000, 'h');
    // 68 MiB is past the 64 MiB mark. A row is a little over 2000 bytes, which makes about 35,000
    // rows, none of them for a trip the feed knows.
    for (int n = 0; times.size() <= (68 << 20); ++n)
        times += 'X' + QByteArray::number(n) + ",08:00:00,08:00:00,A," + QByteArray::number(n) +
                 ',' + headsign + '\n';
    // Because these rows come last, a reader that stops early finds no stop times for T1 and the
    // import fails.
    times += "T1,09:00:00,09:00:00,A,1,\nT1,09:05:00,09:05:00,B,2,\nT1,09:12:00,09:12:00,C,3,\n";
    const QString zip = tmp.filePath(QStringLiteral("big.zip"));
    // The entry is over 64 MiB, so the limit of 200 to 1 applies to it as well, and the import has
    // to accept what this level makes of the rows.
    writeZip(zip, feed, Z_BEST_SPEED);
    for (const QString &source : {zip, feedDir(feed)}) {
        SCOPED_TRACE(source.toStdString());
        QDir(outDir()).removeRecursively();
        const Result r = run({source, "--route", "R1", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        expectRows(outDir() + "/1.hy3", {{"甲", 1, {210}}, {"乙", 1, {210}}, {"丙", 1, {210}}});
        // The timetable holds seconds since midnight: 09:05 is 32400 + 300 = 32700 and 09:12 is
        // 32400 + 720 = 33120.
        EXPECT_EQ(readFile(outDir() + "/1tt.csv"),
                  Timetable::encode({{"甲", 9 * 3600, 9 * 3600},
                                     {"乙", 9 * 3600 + 300, 9 * 3600 + 300},
                                     {"丙", 9 * 3600 + 720, 9 * 3600 + 720}}));
    }
}

TEST_F(GtfsImport, UsageErrorsExitTwo)
{
    // Each list breaks a rule that can be seen without opening the feed, such as a missing option,
    // a value out of range or options that exclude each other.
    const QStringList cases[] = {
        {},
        {sampleDir, "--route", "R12"},
        {sampleDir, "--out", outDir()},
        {sampleDir, "--out", outDir(), "--route", "R12", "--first-ticket", "2"},
        {sampleDir, "--out", outDir(), "--route", "R12", "--direction", "2"},
        {sampleDir, "--out", outDir(), "--trip", "12-0-0800", "--direction", "0"},
        {sampleDir, "--out", outDir(), "--route", "R12", "--number", "100000"},
        {sampleDir, "--out", outDir(), "--route", "R12", "--bogus"},
        {sampleDir, "--list", "--out", outDir()},
        {sampleDir, "--list", "--model", "rk40"},
    };
    for (const QStringList &args : cases) {
        const Result r = run(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        // The normal output stays empty; what is wrong goes to the error stream.
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_TRUE(wroteNothing());
    // A model name no display has: the choices are named.
    for (const char *model : {"rk60", "RK24", ""}) {
        // Model names are matched exactly, so capitals and an empty name are refused like an
        // unknown one.
        const Result r = run({sampleDir, "--out", outDir(), "--route", "R12", "--model", model});
        EXPECT_EQ(r.rc, 2) << model;
        EXPECT_TRUE(r.err.startsWith("hy3tool gtfs: --model は rk24、rk40 か rklcd です\n"))
            << r.err.toStdString();
    }
    EXPECT_TRUE(wroteNothing());
    const Result help = run({"--help"});
    // Asking for help is no error: it ends with 0 and writes to the normal output.
    EXPECT_EQ(help.rc, 0);
    EXPECT_TRUE(help.out.contains("--ticket-per-stop"));
    EXPECT_TRUE(help.out.contains("rk24 は 24、rk40 は 40、rklcd は 150 まで"))
        << help.out.toStdString();
}

// Each usage error says what is wrong, as its first line, before the hint to --help.
TEST_F(GtfsImport, UsageErrorsNameTheirCause)
{
    const QString out = outDir();
    // The causes are told apart finely. "--help=1" is a known option given a value, while "-h=1"
    // is taken whole as an unknown one. For "--bogus=1" only the part before the equals sign is
    // named. "+5" is refused although it would read as a number.
    const std::vector<std::pair<QStringList, const char *>> cases = {
        {{"--help=1"}, "--help は値を取りません"},
        {{"-h=1"}, "不明なオプション「-h=1」"},
        {{sampleDir, "--out", out, "--route", "R12", "--force=yes"}, "--force は値を取りません"},
        {{sampleDir, "--out", out, "--route"}, "--route の値がありません"},
        {{sampleDir, "--out", out, "--route="}, "空の値は使えません"},
        {{sampleDir, "--out=", "--route", "R12"}, "空の値は使えません"},
        {{sampleDir, "--out", out, "--route", "R12", "--bogus=1"}, "不明なオプション「--bogus」"},
        {{sampleDir, "other", "--out", out, "--route", "R12"},
         "フィードは1つだけ指定してください（「other」）"},
        {{"--out", out, "--route", "R12"}, "GTFS の ZIP かフォルダーを指定してください"},
        {{sampleDir, "--out", out, "--route", "R12", "--pattern", "0"},
         "--pattern は 1 以上の整数です"},
        {{sampleDir, "--out", out, "--trip", "12-0-0800", "--pattern", "1"},
         "--pattern は --route と一緒に使います"},
        {{sampleDir, "--out", out, "--route", "R12", "--ticket-per-zone", "--ticket-per-stop"},
         "--ticket-per-stop と --ticket-per-zone はどちらか1つです"},
        {{sampleDir, "--out", out, "--route", "R12", "--missing-fare", "5"},
         "--missing-fare は 0、-1 か error です"},
        {{sampleDir, "--out", out, "--route", "R12", "--not-issued", "1"},
         "--not-issued は -1 か 0 です"},
        {{sampleDir, "--out", out, "--route", "R12", "--number", "+5"},
         "--number は 0 から 99999 の整数です"},
        {{sampleDir, "--out", out, "--trip", "12-0-0800", "--direction", "0"},
         "--direction は --route と一緒に使います"},
        {{sampleDir, "--list", "--patterns"}, "--list と一緒に使えるのは --route だけです"},
        {{sampleDir, "--out", out, "--patterns"}, "--patterns は --all と一緒に使います"},
        {{sampleDir, "--out", out, "--all", "--number", "1"},
         "--all は --route・--trip・--number・--direction・--pattern と一緒に使えません"},
        {{sampleDir, "--route", "R12"}, "--out DIR を指定してください"},
    };
    for (const auto &[args, message] : cases) {
        const Result r = run(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        // The whole error text is compared, so a second complaint or a missing hint fails too.
        EXPECT_EQ(r.err, QStringLiteral("hy3tool gtfs: ") + QString::fromUtf8(message) +
                             QStringLiteral("\nhy3tool gtfs --help で使い方を表示します。\n"))
            << args.join(' ').toStdString();
    }
    EXPECT_TRUE(wroteNothing());
}

TEST_F(GtfsImport, WrongRouteOrTripIsAProblem)
{
    // These lines are well formed, so they pass the usage check and fail on what the feed holds:
    // exit code 1, not 2. The third one adds a route and a direction to a trip id, and they do not
    // agree.
    const QStringList cases[] = {
        {"--route", "R99"},
        {"--trip", "nope"},
        {"--route", "R12", "--trip", "12-1-1000", "--direction", "0"},
    };
    for (const QStringList &options : cases) {
        const Result r = run(QStringList{sampleDir, "--out", outDir()} + options);
        EXPECT_EQ(r.rc, 1) << options.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_TRUE(wroteNothing());
}

TEST(GtfsRouteNumber, DigitsOfTheShortName)
{
    // Full-width digits count, leading zeros do not, and 0 is a number of its own, different from
    // none. Six digits are too many, in line with the 99999 that --number allows.
    const std::pair<QString, std::optional<int>> cases[] = {
        {"12", 12},
        {"急行３号", 3},
        {"007", 7},
        {"0", 0},
        {"", std::nullopt},
        {"循環", std::nullopt},
        {"123456", std::nullopt},
    };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(Gtfs::routeNumberFromName(name), number) << name.toStdString();
}

// A feed in the shape operators publish: every stop its own zone, one rule per forward journey
// ("A>B" -> yen, route R1), one trip T1 through `trip` (stop ids, a stop may come back).
Files zonePerStopFeed(const QStringList &trip, const std::map<QString, int> &fares,
                      const QString &stopsTxt = {})
{
    // Tables are built as text from their headers on, with one row added per stop, visit, rule or
    // price.
    QByteArray stops = "stop_id,stop_name,zone_id\n", times = "trip_id,stop_id,stop_sequence\n";
    QByteArray attributes = "fare_id,price,currency_type\n",
               rules = "fare_id,route_id,origin_id,destination_id\n";
    const QStringList names{"甲", "乙", "丙", "丁", "戊", "己"};
    // Stops already written. A stop that comes back in the trip gets another row of stop times but
    // no second row in stops.txt.
    QStringList seen;
    for (qsizetype i = 0; i < trip.size(); ++i) {
        if (!seen.contains(trip[i])) {
            seen << trip[i];
            // The stop id serves as its zone as well, and names are dealt out in the order of
            // first appearance, so A, B, C are 甲, 乙, 丙. After six stops the names start again.
            stops +=
                (trip[i] + "," + names[(seen.size() - 1) % names.size()] + "," + trip[i] + "\n")
                    .toUtf8();
        }
        // The sequence number is the place in the trip, so two visits to one stop differ in it.
        times += QByteArray("T1,") + trip[i].toUtf8() + "," + QByteArray::number(i + 1) + "\n";
    }
    // A set, because several journeys may cost the same while a fare_id must stand only once in
    // fare_attributes.txt.
    std::set<int> prices;
    for (const auto &[pair, yen] : fares) {
        prices.insert(yen);
        const QStringList ends = pair.split('>');
        // "A>B" at 150 becomes the row P150,R1,A,B. Tests search for this exact form when they
        // edit the rules afterwards.
        rules += QByteArray("P") + QByteArray::number(yen) + ",R1," + ends[0].toUtf8() + "," +
                 ends[1].toUtf8() + "\n";
    }
    for (const int yen : prices)
        attributes +=
            QByteArray("P") + QByteArray::number(yen) + "," + QByteArray::number(yen) + ",JPY\n";
    // A stops table passed in replaces the generated one completely; its ids have to cover the
    // stops of the trip.
    return {
        {"stops.txt", stopsTxt.isEmpty() ? stops : stopsTxt.toUtf8()},
        {"routes.txt", "route_id,route_short_name\nR1,1\n"},
        {"trips.txt", "route_id,trip_id\nR1,T1\n"},
        {"stop_times.txt", times},
        {"fare_attributes.txt", attributes},
        {"fare_rules.txt", rules},
    };
}

TEST_F(GtfsImport, ZonePerStopWithForwardRulesOnlyImportsWithTicketsWhereFaresChange)
{
    // B pays what A pays to every stop ahead, so both take ticket 1; C and D start new ones; E
    // is the terminus. No rule from a stop to itself: the boarding cell is the first ride.
    const Files feed = zonePerStopFeed({"A", "B", "C", "D", "E"}, {{"A>B", 150},
                                                                   {"A>C", 180},
                                                                   {"A>D", 180},
                                                                   {"A>E", 200},
                                                                   {"B>C", 180},
                                                                   {"B>D", 180},
                                                                   {"B>E", 200},
                                                                   {"C>D", 150},
                                                                   {"C>E", 180},
                                                                   {"D>E", 150}});
    const QString dir = feedDir(feed);
    const Result r = run({dir, "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The columns are tickets, not stops. At 戊 they are A to E at 200, C to E at 180 and D to E at
    // 150; B has no column, as it shares ticket 1. At 丙 the second column is the boarding cell of
    // ticket 2, filled with the ride from C to D, 150.
    expectRows(outDir() + "/1.hy3", {{"甲", 1, {150}},
                                     {"乙", 1, {150}},
                                     {"丙", 2, {180, 150}},
                                     {"丁", 3, {180, 150, 150}},
                                     {"戊", 3, {200, 180, 150}}});
    // Filling boarding cells with the first ride is an assumption, so it is noted, once and not
    // per cell.
    EXPECT_EQ(r.err.count("初乗り"), 1) << r.err.toStdString();

    // The zone choice stays: a ticket at every zone change.
    ASSERT_EQ(run({dir, "--route", "R1", "--ticket-per-zone", "--out", outDir()}).rc, 0);
    // Five zones give the number 5 at the last stop, where the default stops at 3.
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).rows[4].SeiriNum, 5);
}

TEST_F(GtfsImport, LoopLineTellsTheVisitsOfAStopApartByTheirPlace)
{
    // A, B, C, back to B, round to A: the feed prices A to B twice, nearer visit cheaper, and
    // the full lap A to A, which belongs to the last stop, never to the boarding cell.
    const std::map<QString, int> fares = {{"A>B", 150}, {"A>B2", 250}, {"A>C", 200},
                                          {"A>A", 320}, {"B>C", 150},  {"B>B", 200},
                                          {"B>A", 250}, {"C>B", 150},  {"C>A", 200}};
    Files feed = zonePerStopFeed({"A", "B", "C", "B", "A"}, fares);
    // A map cannot hold "A>B" twice, so the second price was entered under a made-up stop B2.
    // Renaming it here gives two rules from A to B, at 150 and 250.
    feed["fare_rules.txt"].replace("P250,R1,A,B2", "P250,R1,A,B");
    const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The second visit to 乙 reads 250 from A, 200 from the first B, 150 from C, and 250 in its own
    // boarding cell, the ride on to A. At the last stop the full lap of 320 stands in column 1.
    expectRows(outDir() + "/1.hy3", {{"甲", 1, {150}},
                                     {"乙", 2, {150, 150}},
                                     {"丙", 3, {200, 150, 150}},
                                     {"乙", 4, {250, 200, 150, 250}},
                                     {"甲", 4, {320, 250, 200, 250}}});

    // Without the second visit the two A-to-B prices cannot be placed: an error that says so.
    Files once = zonePerStopFeed({"A", "B", "C", "A"}, fares);
    // The same two prices from A to B, but this trip passes B only once, so nearer and farther
    // have no meaning.
    once["fare_rules.txt"].replace("P250,R1,A,B2", "P250,R1,A,B");
    QDir(outDir()).removeRecursively();
    const Result ambiguous = run({feedDir(once), "--route", "R1", "--out", outDir()});
    EXPECT_EQ(ambiguous.rc, 1);
    EXPECT_TRUE(ambiguous.err.contains("「甲」（stops.txt 2 行目、ゾーン「A」）から「乙」"
                                       "（stops.txt 3 行目、ゾーン「B」）までの運賃が 2 通り"))
        << ambiguous.err.toStdString();
    // The message explains the doubt in terms of the trip: with one way to ride the section, the
    // two prices look like fare classes.
    EXPECT_TRUE(ambiguous.err.contains("乗り方は 1 通りなので、同じ区間に運賃の種類"))
        << ambiguous.err.toStdString();
    EXPECT_TRUE(wroteNothing());
}

TEST_F(GtfsImport, LoopLineTellsThePassesOfTheBoardingZoneApart)
{
    // A, B, C, back to A, then D: A to D is priced twice, 320 for the whole loop (boarding at
    // the first pass) and 210 from the second pass; one pass of D, two of A.
    const std::map<QString, int> fares = {{"A>B", 150},  {"A>C", 200}, {"A>A", 260}, {"A>D", 320},
                                          {"A>D2", 210}, {"B>C", 150}, {"B>A", 200}, {"B>D", 260},
                                          {"C>A", 150},  {"C>D", 200}};
    Files feed = zonePerStopFeed({"A", "B", "C", "A", "D"}, fares);
    feed["fare_rules.txt"].replace("P210,R1,A,D2", "P210,R1,A,D");
    const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Ticket 4 is issued at the second pass of A: to D it pays 210, ticket 1 pays 320.
    expectRows(outDir() + "/1.hy3", {{"甲", 1, {150}},
                                     {"乙", 2, {150, 150}},
                                     {"丙", 3, {200, 150, 150}},
                                     {"甲", 4, {260, 200, 150, 210}},
                                     {"丁", 4, {320, 260, 200, 210}}});
}

TEST_F(GtfsImport, AGapInTheRulesLeavesItsCellDarkAndIsNamedOnce)
{
    // A to C has no rule. It is needed for one cell only, that of ticket 1 at the last stop.
    const Files feed = zonePerStopFeed({"A", "B", "C"}, {{"A>B", 150}, {"B>C", 160}});
    const QString dir = feedDir(feed);
    const Result r = run({dir, "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    expectRows(outDir() + "/1.hy3", {{"甲", 1, {150}}, {"乙", 2, {150, 160}}, {"丙", 2, {0, 160}}});
    // The missing rule has no row, so the message names the table without a line and says where
    // the two stops are defined.
    const QString named = "fare_rules.txt: 「甲」（stops.txt 2 行目）から「丙」（stops.txt 4 行目）"
                          "までの運賃がありません";
    EXPECT_EQ(r.err.count(named), 1) << r.err.toStdString();
    // With a colon the name would mark a problem placed in stops.txt, and the gap is not one.
    EXPECT_FALSE(r.err.contains("stops.txt:"));

    QDir(outDir()).removeRecursively();
    // With --missing-fare error the same sentence, without the word for a warning, ends the
    // import.
    const Result strict = run({dir, "--route", "R1", "--missing-fare", "error", "--out", outDir()});
    EXPECT_EQ(strict.rc, 1);
    EXPECT_TRUE(strict.err.startsWith("hy3tool gtfs: " + named)) << strict.err.toStdString();
    EXPECT_TRUE(wroteNothing());
}

TEST_F(GtfsImport, FlatFareRoutesGetOneTicket)
{
    struct Case
    {
        const char *what;
        QByteArray rules;
    };
    // In the second case the only rule is for A to A, yet the sections of the trip still cost 100:
    // the route has a single price, which is taken as a flat fare.
    const std::vector<Case> cases = {
        {"a rule for the route alone", "fare_id,route_id,origin_id,destination_id\nP100,R1,,\n"},
        {"one price named for a single zone pair only",
         "fare_id,route_id,origin_id,destination_id\nP100,R1,A,A\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No journeys are given, so the generated fare tables hold only their headers, and both
        // are replaced below.
        Files feed = zonePerStopFeed({"A", "B", "C", "D"}, {});
        feed["fare_attributes.txt"] = "fare_id,price,currency_type\nP100,100,JPY\nP900,900,JPY\n";
        // P900 belongs to route R9. If it counted for R1, there would be two prices and no flat
        // fare.
        feed["fare_rules.txt"] = c.rules + "P900,R9,A,B\n";
        feed["routes.txt"] = "route_id,route_short_name\nR1,1\nR9,9\n";
        QDir(outDir()).removeRecursively();
        const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        expectRows(outDir() + "/1.hy3",
                   {{"甲", 1, {100}}, {"乙", 1, {100}}, {"丙", 1, {100}}, {"丁", 1, {100}}});
        // A flat fare already covers the boarding cell, so the first-ride note would be out of
        // place.
        EXPECT_FALSE(r.err.contains("初乗り")) << r.err.toStdString();
    }
}

TEST_F(GtfsImport, MoreTicketsThanTheChosenModelShowsIsWarned)
{
    struct Case
    {
        const char *model; // nullptr: no --model
        int tickets;
        int rc;
        const char *message; // the warning or the error; "" for neither
    };
    const char *const refused =
        "stop_times.txt:152: stop_id: 便「T1」の整理券が 150 種類を超えます";
    // Both sides of each display's limit: 24 and 25 for rk24, which is also the default, and 40
    // and 41 for rk40. Too many for the display is a warning and the files are written; 151 is
    // over the limit of the data itself and fails for any of the models tried.
    const std::vector<Case> cases = {
        {nullptr, 24, 0, ""},
        {nullptr, 25, 0,
         "警告: 便「T1」の整理券は 25 種類あります。表示器 rk24 の運賃欄は 24 までなので、"
         "25 番目からの整理券の運賃は表示されません"},
        {"rk24", 25, 0, "警告: 便「T1」の整理券は 25 種類あります。表示器 rk24 の運賃欄は 24 まで"},
        {"rk24", 150, 0,
         "警告: 便「T1」の整理券は 150 種類あります。表示器 rk24 の運賃欄は 24 まで"},
        {"rk40", 25, 0, ""},
        {"rk40", 40, 0, ""},
        {"rk40", 41, 0,
         "警告: 便「T1」の整理券は 41 種類あります。表示器 rk40 の運賃欄は 40 までなので、"
         "41 番目からの整理券の運賃は表示されません"},
        {"rklcd", 41, 0, ""},
        {"rklcd", 150, 0, ""},
        {"rklcd", 151, 1, refused},
        {"rk24", 151, 1, refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model ? c.model : "default") + " " + std::to_string(c.tickets));
        QDir(outDir()).removeRecursively();
        // The flat fare alone would give one ticket, so a ticket per stop is asked for to make the
        // count equal the number of stops.
        QStringList args{feedDir(longTrip(c.tickets)), "--route", "R1",
                         "--ticket-per-stop",          "--out",   outDir()};
        if (c.model)
            args << "--model" << c.model;
        const Result r = run(args);
        ASSERT_EQ(r.rc, c.rc) << r.err.toStdString();
        const QString message = QString::fromUtf8(c.message);
        // No message means that nothing at all may be said, so a needless warning fails the case
        // too.
        if (message.isEmpty())
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.startsWith("hy3tool gtfs: " + message)) << r.err.toStdString();
        // Tickets are numbered from 1 here, so the number at the last stop is the count. The
        // warning must not cut the data down to what the display shows.
        if (c.rc == 0)
            EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).rows.back().SeiriNum,
                      c.tickets);
        else
            EXPECT_TRUE(wroteNothing());
    }
    // The same long trip with tickets where the fares change: one ticket, nothing to warn of.
    QDir(outDir()).removeRecursively();
    const Result one = run({feedDir(longTrip(151)), "--route", "R1", "--out", outDir()});
    EXPECT_EQ(one.rc, 0);
    EXPECT_TRUE(one.err.isEmpty()) << one.err.toStdString();
}

TEST_F(GtfsImport, NamesAreMadeFullWidthAndAgreeWithCheck)
{
    // A single digit, Latin letters, and half-width kana with a separate voicing mark and a space:
    // ﾊ and ﾞ have to join into one バ, and the space becomes a full-width one.
    Files feed = zonePerStopFeed({"A", "B", "C"}, {},
                                 "stop_id,stop_name,zone_id\nA,高砂5丁目,Z\nB,NHK前,Z\n"
                                 "C,ｼﾝﾊﾞｼ 12,Z\n");
    feed["fare_attributes.txt"] = "fare_id,price,currency_type\nP100,100,JPY\n";
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nP100,R1,,\n";
    const QString dir = feedDir(feed);
    const Result r = run({dir, "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    expectRows(outDir() + "/1.hy3",
               {{"高砂５丁目", 1, {100}}, {"ＮＨＫ前", 1, {100}}, {"シンバシ　１２", 1, {100}}});
    // The announcements take the converted name as well, so display and voice text agree.
    EXPECT_EQ(TapeFile::parse(readFile(outDir() + "/1tp.csv")).lines[1].TapeText,
              "次は、ＮＨＫ前です。");
    QString out, err;
    QTextStream o(&out), e(&err);
    // The check command is run on the result in the same process: the import must not write a name
    // that check would refuse.
    EXPECT_EQ(Hy3Tool(o, e).run({"check", outDir() + "/1.hy3"}), 0) << err.toStdString();

    // Kept half-width, an odd run splits the cells: what check refuses, the import refuses.
    QDir(outDir()).removeRecursively();
    const Result kept = run({dir, "--route", "R1", "--keep-half-width", "--out", outDir()});
    EXPECT_EQ(kept.rc, 1);
    EXPECT_TRUE(kept.err.startsWith("hy3tool gtfs: stops.txt:2: stop_name: 停留所名「高砂5丁目」"))
        << kept.err.toStdString();
    EXPECT_TRUE(wroteNothing());
}

TEST_F(GtfsImport, PlatformsCanTakeTheirStationsName)
{
    // The station ST has a row in stops.txt but is no stop of the trip; the platforms P1 and P2
    // point to it, and B has no parent.
    Files feed = zonePerStopFeed({"P1", "B", "P2"}, {},
                                 "stop_id,stop_name,zone_id,parent_station\n"
                                 "ST,川端駅,,\nP1,川端駅１番のりば,Z,ST\nB,本町,Z,\n"
                                 "P2,川端駅２番のりば,Z,ST\n");
    feed["fare_attributes.txt"] = "fare_id,price,currency_type\nP100,100,JPY\n";
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nP100,R1,,\n";
    const QString dir = feedDir(feed);
    ASSERT_EQ(run({dir, "--route", "R1", "--out", outDir()}).rc, 0);
    // Without the option a platform keeps its own name.
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).rows[0].Chimei, "川端駅１番のりば");
    const Result r = run({dir, "--route", "R1", "--parent-name", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Two stops of the trip now share one name but remain two rows. B, having no parent, is
    // unchanged.
    expectRows(outDir() + "/1.hy3",
               {{"川端駅", 1, {100}}, {"本町", 1, {100}}, {"川端駅", 1, {100}}});
    EXPECT_EQ(TapeFile::parse(readFile(outDir() + "/1tp.csv")).lines[2].TapeText,
              "終点、川端駅です。");
}

// Route R1 runs A-B-C on weekday_1, weekday_2 and weekday_10 and once A-B-C-D (weekday_0).
Files patternFeed()
{
    Files feed = miniFeed();
    feed["stops.txt"] = "stop_id,stop_name\nA,甲\nB,乙\nC,丙\nD,丁\n";
    // The file order is against the natural one, and sorting by characters would put weekday_10
    // before weekday_2.
    feed["trips.txt"] =
        "route_id,trip_id\nR1,weekday_10\nR1,weekday_2\nR1,weekday_1\nR1,weekday_0\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    for (const char *trip : {"weekday_10", "weekday_2", "weekday_1"})
        times += QByteArray(trip) + ",A,1\n" + trip + ",B,2\n" + trip + ",C,3\n";
    times += "weekday_0,A,1\nweekday_0,B,2\nweekday_0,C,3\nweekday_0,D,4\n";
    feed["stop_times.txt"] = times;
    // The rule names no route, so the fare holds for whatever routes a test adds to this feed.
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nF1,,,\n";
    return feed;
}

TEST_F(GtfsImport, ListShowsStopPatternsMainFirstInNaturalOrder)
{
    const QString dir = feedDir(patternFeed());
    const Result r = run({dir, "--list"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("系統 R1  番号「1」"));
    // Pattern 1 is the one with the most trips, three against one. Its example is weekday_1,
    // neither the first in the file nor the first by characters.
    EXPECT_TRUE(r.out.contains("  パターン 1: 停留所 3  「甲」→「丙」  便 3 本（weekday_1 ほか）"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("  パターン 2: 停留所 4  「甲」→「丁」  便 1 本（weekday_0）"));
    EXPECT_TRUE(wroteNothing());

    // The import takes the main pattern, not the longer variant, and says which trip.
    const Result imported = run({dir, "--route", "R1", "--out", outDir()});
    ASSERT_EQ(imported.rc, 0) << imported.err.toStdString();
    // weekday_0 has more stops and comes first in any order by name, so choosing by length or by
    // name would show here.
    EXPECT_TRUE(imported.out.startsWith("便 weekday_1（")) << imported.out.toStdString();
    EXPECT_TRUE(imported.out.contains("パターン 1/2, 同じパターンの便 3 本"));
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).N, 3);
    // Picks the variant by the number shown in the list; four stops prove that it was taken. The
    // same route may replace its own file, so no --force is needed.
    ASSERT_EQ(run({dir, "--route", "R1", "--pattern", "2", "--out", outDir()}).rc, 0);
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).N, 4);
}

TEST_F(GtfsImport, FilesAreNumberedByRouteAndNotOverwrittenByAnother)
{
    // No short names: the numbers come from the route ids, one file each.
    Files feed = miniFeed();
    // With the short names empty, the digits in the route ids are used: bus-101 gives 101.hy3.
    feed["routes.txt"] = "route_id,route_short_name\nbus-101,\nbus-102,\n";
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nF1,,,\n";
    feed["trips.txt"] = "route_id,trip_id\nbus-101,T1\nbus-102,T2\n";
    // T1 starts at A and T2 at B, so the name in the first row tells which route a file was made
    // from.
    feed["stop_times.txt"] = "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT2,B,1\nT2,C,2\n";
    const QString dir = feedDir(feed);
    // bus-101 comes round again at the end: writing a route over its own earlier files is allowed.
    for (const char *route : {"bus-101", "bus-102", "bus-101"}) {
        const Result r = run({dir, "--route", route, "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString("route_id「%1」から").arg(route)));
    }
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/101.hy3")).rows[0].Chimei, "甲");
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/102.hy3")).rows[0].Chimei, "乙");

    // Another route into a taken number needs --force; so does a file made by other means.
    const QByteArray before = readFile(outDir() + "/101.hy3");
    const Result clash = run({dir, "--route", "bus-102", "--number", "101", "--out", outDir()});
    EXPECT_EQ(clash.rc, 1);
    EXPECT_TRUE(clash.err.contains("系統「bus-101」から作ったファイルなので置き換えません"))
        << clash.err.toStdString();
    EXPECT_EQ(readFile(outDir() + "/101.hy3"), before);
    // A file the import did not make has no known route, so it is protected as if it were
    // another's.
    writeFile(outDir() + "/7.hy3", "hand");
    EXPECT_EQ(run({dir, "--route", "bus-102", "--number", "7", "--out", outDir()}).rc, 1);
    EXPECT_EQ(readFile(outDir() + "/7.hy3"), "hand");
    // With --force the other route takes the number, and the first row changes from 甲 to 乙.
    ASSERT_EQ(run({dir, "--route", "bus-102", "--number", "101", "--force", "--out", outDir()}).rc,
              0);
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/101.hy3")).rows[0].Chimei, "乙");
}

TEST_F(GtfsImport, AllRoutesGetNumbersThatNeverCollideAndAnIndex)
{
    Files feed = patternFeed();
    // R1 and R2 both lead to 1 by their short names, and R3 has no short name at all.
    feed["routes.txt"] = "route_id,route_short_name\nR1,1\nR2,急行1\nR3,\n";
    // The tables are extended with +=, so the rows of R1 stay in front and the new routes follow.
    feed["trips.txt"] += "R2,X1\nR3,Y1\n";
    feed["stop_times.txt"] += "X1,C,1\nX1,D,2\nY1,D,1\nY1,A,2\n";
    const QString dir = feedDir(feed);
    const Result r = run({dir, "--all", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QByteArray index = readFile(outDir() + "/gtfs-index.csv");
    // R1 gets 1 and R2 has to move to 2. The pairs column counts the sections a passenger can
    // ride: three stops make 3, two stops make 1.
    EXPECT_EQ(index, "number,route_id,route_short_name,pattern,trip_id,stops,first_stop,last_stop,"
                     "pairs,unpriced_pairs,flag\n"
                     "1,R1,1,1,weekday_1,3,甲,丙,3,0,\n"
                     "2,R2,急行1,1,X1,2,丙,丁,1,0,\n"
                     "3,R3,,1,Y1,2,丁,甲,1,0,\n");
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/2.hy3")).rows[0].Chimei, "丙");

    // Again with every pattern: the routes keep their numbers, the variant takes a free one.
    const Result every = run({dir, "--all", "--patterns", "--out", outDir()});
    ASSERT_EQ(every.rc, 0) << every.err.toStdString();
    // The old index has to come back unchanged with one line added. The variant's four stops make
    // 4 × 3 / 2 = 6 pairs.
    EXPECT_EQ(readFile(outDir() + "/gtfs-index.csv"), index + "4,R1,1,2,weekday_0,4,甲,丁,6,0,\n");
}

TEST_F(GtfsImport, UnusedFilesBzip2AndLongFieldsAreReported)
{
    Files feed = miniFeed();
    // A table the import has no use for; it is mentioned in the output but is not a problem.
    feed["calendar.txt"] = "service_id\nS\n";
    const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("使わなかったファイル: calendar.txt\n")) << r.out.toStdString();

    // A bzip2 entry (method 12) is named as such, not taken for a broken zip.
    QByteArray zip = readFile(feedZip(miniFeed()));
    // The compression method is at byte 8 of a local header and byte 10 of a central record. Both
    // are changed so that the two agree; the packed data itself stays deflate.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        zip[at + 8] = 12;
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        zip[at + 10] = 12;
    writeFile(tmp.filePath("bzip2.zip"), zip);
    const Result bz = run({tmp.filePath("bzip2.zip"), "--route", "R1", "--out", outDir()});
    EXPECT_EQ(bz.rc, 1);
    // The refusal rests on the method number, before anything is unpacked, so the message can name
    // the method.
    EXPECT_TRUE(bz.err.contains("未対応の圧縮方式（bzip2）")) << bz.err.toStdString();

    // A megabyte field is cut short in the message.
    feed["stop_times.txt"] =
        "trip_id,stop_id,stop_sequence\nT1,A,1\nT1," + QByteArray(1 << 20, 'X') + ",2\n";
    // Another output folder, because the first import of this test has already written the same
    // numbers to the usual one.
    const Result huge = run({feedDir(feed), "--route", "R1", "--out", outDir() + "2"});
    EXPECT_EQ(huge.rc, 1);
    EXPECT_TRUE(huge.err.contains("…（1048576 文字）")) << huge.err.left(200).toStdString();
    // The field is 1 << 20 = 1048576 characters long, and the message states that length instead
    // of printing it.
    EXPECT_LT(huge.err.size(), 400);
}

} // namespace

namespace {

// Two routes, R1 (甲→乙→丙) and R2 (丁→甲), flat 210 yen.
Files twoRouteFeed()
{
    Files feed = miniFeed();
    feed["stops.txt"] += "D,丁,Z4\n";
    feed["routes.txt"] = "route_id,route_short_name\nR1,1\nR2,2\n";
    feed["trips.txt"] = "route_id,trip_id,service_id\nR1,T1,平日\nR2,T2,平日\n";
    feed["stop_times.txt"] += "T2,D,1\nT2,A,2\n";
    feed["fare_attributes.txt"] = "fare_id,price,currency_type\nF1,210,JPY\nF2,230,JPY\n";
    // One rule and one fare per route, so a fault in F2 can only touch R2.
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nF1,R1,,\nF2,R2,,\n";
    return feed;
}

TEST_F(GtfsImport, RepeatedRowsAreDroppedAndConflictingRowsFailOnlyTheirRoutes)
{
    // Byte-identical copies say nothing new: dropped, named in one warning, every route written.
    Files copies = twoRouteFeed();
    copies["trips.txt"] += "R1,T1,平日\nR1,T1,平日\n";
    copies["stop_times.txt"] += "T1,B,2\n";
    const Result r = run({feedDir(copies), "--all", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Two dropped rows make one warning, which pairs each with the row it repeats.
    EXPECT_EQ(r.err.count("trips.txt: 2 行が前の行とまったく同じなので読み飛ばしました（4 行目＝2 "
                          "行目、5 行目＝2 行目）"),
              1)
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("stop_times.txt: 1 行が同じ便の前の行とまったく同じなので読み飛ばし"
                               "ました（7 行目＝3 行目）"))
        << r.err.toStdString();
    expectRows(outDir() + "/1.hy3", {{"甲", 1, {210}}, {"乙", 1, {210}}, {"丙", 1, {210}}});
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/2.hy3")).N, 2);

    // A trip_id twice with other contents: the routes of both rows fail, the rest import.
    struct Case
    {
        const char *what;
        const char *file;
        QByteArray extra;
        const char *failed; // the route named
        const char *message;
    };
    // The fourth case differs from the row before it by a single space. It is therefore not an
    // identical copy, and a second row at place 2 of the trip is a conflict even though the stop
    // is the same.
    const std::vector<Case> cases = {
        {"a trip with another service", "trips.txt", "R2,T2,土曜\n", "R2",
         "trips.txt:4: trip_id: 「T2」は 3 行目にもあり、内容が違います"},
        {"a stop with another name", "stops.txt", "D,戊,Z4\n", "R2",
         "stops.txt:6: stop_id: 「D」は 5 行目にもあり、内容が違います"},
        {"two stops at one place of a trip", "stop_times.txt", "T2,B,2\n", "R2",
         "stop_times.txt:7: stop_sequence: 2 は 6 行目と同じ順番です"},
        {"the same stop at one place of a trip, the row not the same", "stop_times.txt",
         "T2,A, 2\n", "R2", "stop_times.txt:7: stop_sequence: 2 は 6 行目と同じ順番です"},
        {"a fare of R2's rules with another price", "fare_attributes.txt", "F2,250,JPY\n", "R2",
         "fare_attributes.txt:4: fare_id: 「F2」は 3 行目にもあり、内容が違います"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = twoRouteFeed();
        // The extra row goes to the end of the table, so its line number is the old line count
        // plus one.
        feed[c.file] += c.extra;
        QDir(outDir()).removeRecursively();
        const Result all = run({feedDir(feed), "--all", "--out", outDir()});
        // The exit code is 1 as soon as one route fails, although the other one has been written.
        EXPECT_EQ(all.rc, 1);
        EXPECT_TRUE(all.err.contains(QStringLiteral("hy3tool gtfs: 系統「%1」: %2")
                                         .arg(c.failed, QString::fromUtf8(c.message))))
            << all.err.toStdString();
        EXPECT_TRUE(all.out.contains(
            QStringLiteral("1 件を書きました（1 系統は取り込めません: %1）").arg(c.failed)))
            << all.out.toStdString();
        EXPECT_TRUE(QFile::exists(outDir() + "/1.hy3"));
        EXPECT_FALSE(QFile::exists(outDir() + "/2.hy3"));
        // Taken alone, R1 succeeds with 0: the bad row concerns R2, so it must not count against a
        // route that does not use it. The output folder still holds R1's files, which the same
        // route may replace.
        EXPECT_EQ(run({feedDir(feed), "--route", "R1", "--out", outDir()}).rc, 0);
        EXPECT_EQ(run({feedDir(feed), "--route", "R2", "--out", outDir()}).rc, 1);
    }
}

TEST_F(GtfsImport, ARouteWithoutAnyFareIsRefusedAndAMostlyUnpricedOneFlagged)
{
    // The zones were renamed in stops.txt only: no pair of the trip has a fare.
    Files renamed = zonePerStopFeed({"A", "B", "C"}, {{"A>B", 150}, {"A>C", 200}, {"B>C", 150}},
                                    "stop_id,stop_name,zone_id\nA,甲,ZA\nB,乙,ZB\nC,丙,ZC\n");
    const Result r = run({feedDir(renamed), "--route", "R1", "--out", outDir()});
    EXPECT_EQ(r.rc, 1);
    // The message is compared whole, as it has to explain the likely cause: none of the trip's
    // zone names appear in the rules.
    EXPECT_EQ(r.err,
              "hy3tool gtfs: fare_rules.txt: 系統「R1」（便「T1」）の 3 か所の停留所のどの"
              "区間にも運賃がないので、ファイルを作りません。stops.txt の zone_id（「ZA」"
              "「ZB」「ZC」）がどれも fare_rules.txt の origin_id・destination_id にないので、"
              "ゾーンの名前が2つの表で食い違っていないか確かめてください\n");
    EXPECT_TRUE(wroteNothing());

    // Two pairs of three without a fare: written, and said so in the summary and the index.
    const Files sparse = zonePerStopFeed({"A", "B", "C"}, {{"A>B", 150}, {"Q>R", 900}});
    const Result most = run({feedDir(sparse), "--all", "--out", outDir()});
    ASSERT_EQ(most.rc, 0) << most.err.toStdString();
    // Of A to B, A to C and B to C only the first has a price. The rule from Q to R belongs to
    // zones no stop has and must not count.
    EXPECT_TRUE(most.out.contains("（注意: 3 区間のうち 2 区間に運賃がありません）"))
        << most.out.toStdString();
    // The end of the row is three pairs, two without a fare, and the flag.
    EXPECT_TRUE(readFile(outDir() + "/gtfs-index.csv").endsWith(",3,2,mostly_unpriced\n"));
    // Each missing pair is named once, though the first-ride cell of B asks for B to C again.
    QDir(outDir()).removeRecursively();
    // Only B to C is missing. It is looked up for ticket 2 at C and again for the boarding cell of
    // B, so a warning per lookup would come twice.
    const Result once =
        run({feedDir(zonePerStopFeed({"A", "B", "C"}, {{"A>B", 150}, {"A>C", 200}})), "--route",
             "R1", "--out", outDir()});
    ASSERT_EQ(once.rc, 0) << once.err.toStdString();
    EXPECT_EQ(once.err.count("「乙」（stops.txt 3 行目）から「丙」（stops.txt 4 行目）までの運賃が"
                             "ありません"),
              1)
        << once.err.toStdString();
}

TEST_F(GtfsImport, NotesForTheWholeFeedAreSaidOncePerRun)
{
    // Both routes have no rule from a zone to itself: the first-ride note holds for both.
    Files feed = zonePerStopFeed(
        {"A", "B", "C"},
        {{"A>B", 150}, {"A>C", 200}, {"B>C", 150}, {"C>B", 150}, {"C>A", 200}, {"B>A", 150}});
    feed["routes.txt"] = "route_id,route_short_name\nR1,1\nR2,2\n";
    feed["trips.txt"] = "route_id,trip_id\nR1,T1\nR2,T2\n";
    // T2 runs the same stops backwards, which is why the rules above cover both directions.
    feed["stop_times.txt"] += "T2,C,1\nT2,B,2\nT2,A,3\n";
    // Emptying route_id makes the rules general, so that both routes use them.
    feed["fare_rules.txt"].replace(",R1,", ",,");
    const Result r = run({feedDir(feed), "--all", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // --all imports the two routes in one run, and a note that holds for the feed must not be
    // repeated for the second.
    EXPECT_EQ(r.err.count("初乗り"), 1) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(outDir() + "/2.hy3"));
}

TEST_F(GtfsImport, CheckOverAnImportFolderSkipsTheIndex)
{
    ASSERT_EQ(run({sampleDir, "--all", "--out", outDir()}).rc, 0);
    QStringList args{"check"};
    for (const QString &name : QDir(outDir()).entryList(QDir::Files))
        args << QDir(outDir()).filePath(name);
    // Without the index among the arguments the rest of the test would prove nothing.
    ASSERT_TRUE(args.contains(outDir() + "/gtfs-index.csv"));
    QString out, err;
    QTextStream o(&out), e(&err);
    // The index is a CSV file but neither a route nor a tape; passing it along must not turn the
    // result into a failure.
    EXPECT_EQ(Hy3Tool(o, e).run(args), 0) << err.toStdString();
    o.flush();
    EXPECT_TRUE(out.contains("gtfs-index.csv: hy3tool gtfs の一覧なので検査しません"));
}

TEST_F(GtfsImport, ParentThatNamesNoStopIsWarned)
{
    // P1 names the parent GONE, which has no row of its own.
    Files feed = zonePerStopFeed({"P1", "B"}, {},
                                 "stop_id,stop_name,zone_id,parent_station\n"
                                 "P1,川端駅１番のりば,Z,GONE\nB,本町,Z,\n");
    feed["fare_attributes.txt"] = "fare_id,price,currency_type\nP100,100,JPY\n";
    feed["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nP100,R1,,\n";
    const Result r = run({feedDir(feed), "--route", "R1", "--parent-name", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // A parent that cannot be found costs the station name only: one warning, and the platform's
    // own name is used.
    EXPECT_EQ(r.err, "hy3tool gtfs: 警告: stops.txt:2: parent_station: 「GONE」は stops.txt に"
                     "ないので、「川端駅１番のりば」の名前をそのまま使いました\n");
    EXPECT_EQ(DataIo::parseHy3(readFile(outDir() + "/1.hy3")).rows[0].Chimei, "川端駅１番のりば");
}

// A trip whose every row names a stop stops.txt lacks: the route cannot be imported, and the
// list shows it with the patterns of its other trips.
TEST_F(GtfsImport, ListShowsARouteWithATripOfNoKnownStop)
{
    Files feed = miniFeed();
    feed["trips.txt"] += "R1,T2\n";
    feed["stop_times.txt"] += "T2,X,1\n";
    const Result r = run({feedDir(feed), "--list"});
    // The list still ends with 0, as it reports on the feed and imports nothing.
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The problem stands under its route, and T2 gives no pattern, while T1 is listed as usual.
    EXPECT_EQ(r.out, "系統 R1  番号「1」  \n"
                     "  取り込めません: stop_times.txt:5: stop_id: 「X」は stops.txt にありません\n"
                     "  パターン 1: 停留所 3  「甲」→「丙」  便 1 本（T1）  方向 -  行先「」\n")
        << r.out.toStdString();
}

TEST_F(GtfsImport, ListSaysWherePatternsWithTheSameEndsPart)
{
    Files feed = patternFeed();
    feed["stops.txt"] += "E,戊\n";
    feed["trips.txt"] += "R1,via_e\n";
    // via_e has the ends and the number of stops of pattern 1 and differs from it only at the
    // second stop, so the summary line alone could not tell them apart.
    feed["stop_times.txt"] += "via_e,A,1\nvia_e,E,2\nvia_e,C,3\n";
    const Result r = run({feedDir(feed), "--list"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("  パターン 3: 停留所 3  「甲」→「丙」  便 1 本（via_e）"))
        << r.out.toStdString();
    // Places are counted from 1, and both names at the place where the patterns part are given.
    EXPECT_TRUE(r.out.contains("    パターン 1 と同じ始点・終点。2 番目の停留所から違います（こちら"
                               "は「戊」、パターン 1 は「乙」）\n"))
        << r.out.toStdString();
    // Different ends need no such line.
    EXPECT_EQ(r.out.count("同じ始点・終点"), 1);
}

} // namespace

namespace {

TEST_F(GtfsImport, ReadingsOfTranslationsGoIntoTheAnnouncementsInRubyNotation)
{
    struct Case
    {
        const char *what;
        QByteArray stops, translations;
        // The spoken form of each stop name; the words around it are added in the comparison
        // below.
        QStringList spoken;
    };
    const QByteArray stops = "stop_id,stop_name,zone_id\nA,中掫,Z1\nB,一川目,Z2\nC,上野,Z3\n";
    const std::vector<Case> cases = {
        {"GTFS-JP layout: the name itself is the key",
         stops,
         "trans_id,lang,translation\n中掫,ja-Hrkt,ちゅうせり\n中掫,en,Chuseri\n"
         "上野,ja-Hrkt,うわの\n",
         {"｜中掫《ちゅうせり》", "一川目", "｜上野《うわの》"}},
        {"newer layout: by stop_id, or by the name in field_value",
         stops,
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
         "stops,stop_name,ja-Hrkt,ひとかわめ,B,,\nstops,stop_name,en,Hitokawame,B,,\n"
         "stops,stop_name,ja-Hrkt,うわの,,,上野\nagency,agency_name,ja-Hrkt,るみ,A,,\n",
         {"中掫", "｜一川目《ひとかわめ》", "｜上野《うわの》"}},
        {"words of a name the feed translates in parts; kana needs no reading",
         "stop_id,stop_name,zone_id\nA,富岸12番のりば,Z1\nB,のりば,Z2\nC,上野,Z3\n",
         "trans_id,lang,translation\n富岸,ja-Hrkt,とんけし\n番のりば,ja-Hrkt,ばんのりば\n"
         "のりば,ja-Hrkt,のりば\n",
         {"｜富岸《とんけし》１２｜番のりば《ばんのりば》", "のりば", "上野"}},
        {"a reading with the name's own marks is cut at them: readings are kana alone",
         "stop_id,stop_name,zone_id\nA,愛宕前（山田前）,Z1\nB,一川目,Z2\nC,上野,Z3\n",
         "trans_id,lang,translation\n愛宕前（山田前）,ja-Hrkt,あたごまえ（やまだまえ）\n"
         "上野,ja-Hrkt,うわの　えき\n",
         {"｜愛宕前《あたごまえ》（｜山田前《やまだまえ》）", "一川目", "上野"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = miniFeed();
        feed["stops.txt"] = c.stops;
        feed["translations.txt"] = c.translations;
        QDir(outDir()).removeRecursively();
        const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        // The table was used, so it must not appear among the unused files.
        EXPECT_FALSE(r.out.contains("translations.txt")) << r.out.toStdString();
        // A reading whose marks the name does not have is left out, and said so.
        EXPECT_EQ(r.err.contains("translations.txt:3: translation: 読み「うわの　えき」"),
                  c.stops.contains("愛宕前"))
            << r.err.toStdString();
        // What the import writes, check takes.
        QString checkOut, checkErr;
        QTextStream co(&checkOut), ce(&checkErr);
        EXPECT_EQ(Hy3Tool(co, ce).run({"check", outDir() + "/1tp.csv"}), 0);
        ce.flush();
        // An exit code of 0 could still come with warnings, so the error text has to be empty as
        // well.
        EXPECT_TRUE(checkErr.isEmpty()) << checkErr.toStdString();
        const TapeParse tape = TapeFile::parse(readFile(outDir() + "/1tp.csv"));
        ASSERT_TRUE(tape.ok());
        ASSERT_EQ(tape.lineCount, 3);
        EXPECT_EQ(tape.lines[0].TapeText, "次は、" + c.spoken[0] + "です。");
        EXPECT_EQ(tape.lines[1].TapeText, "次は、" + c.spoken[1] + "です。");
        EXPECT_EQ(tape.lines[2].TapeText, "終点、" + c.spoken[2] + "です。");
        // The display keeps the names as they are.
        const DataIo::Hy3Route route = DataIo::parseHy3(readFile(outDir() + "/1.hy3"));
        EXPECT_FALSE(route.rows[0].Chimei.contains(u'《'));
    }

    // A broken table of readings costs the readings, not the route.
    Files broken = miniFeed();
    // Neither of the two layouts can be recognised, since the columns that would name the key are
    // missing.
    broken["translations.txt"] = "lang,translation\nja-Hrkt,こう\n";
    const Result r = run({feedDir(broken), "--route", "R1", "--out", outDir()});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("警告: translations.txt:1: trans_id の列も table_name の列もない"))
        << r.err.toStdString();
}

} // namespace

namespace {

TEST_F(GtfsImport, FaresTheLedCellsCannotShowAreWarnedForTheModel)
{
    struct Case
    {
        int yen;
        const char *model;
        const char *warning; // "" for none
    };
    // Three digits are the limit, and the late-night fare is twice the normal one. 490 doubles to
    // 980 and fits; 500 doubles to 1000, of which 000 would show. 1080 is too long without any
    // doubling, so its warning speaks of the fare itself and points to the model that can show it.
    const std::vector<Case> cases = {
        {490, "rk24", ""},
        {500, "rk24",
         "警告: 深夜料金（2倍）では運賃 500 円が 1000 円になり、表示器 rk24 の 3 桁の運賃欄に"
         "「000」と表示されます"},
        {1080, "rk40",
         "警告: 運賃 1080 円は表示器 rk40 の 3 桁の運賃欄に「080」と表示されます（--model rklcd "
         "なら表示できます）"},
        {1080, "rklcd", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.yen);
        Files feed = miniFeed();
        feed["fare_attributes.txt"] =
            "fare_id,price,currency_type\nF1," + QByteArray::number(c.yen) + ",JPY\n";
        QDir(outDir()).removeRecursively();
        const Result r =
            run({feedDir(feed), "--route", "R1", "--model", c.model, "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        // The text is looked at, not the pointer: a case without a warning has an empty string and
        // then expects no output at all.
        if (QByteArray(c.warning).isEmpty())
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_EQ(r.err, "hy3tool gtfs: " + QString::fromUtf8(c.warning) + "\n");
    }
}

} // namespace
