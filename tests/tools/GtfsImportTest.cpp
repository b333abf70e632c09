#include "core/DataIo.h"
#include "core/ShiftJis.h"
#include "core/TapeFile.h"
#include "gtfs/GtfsCommand.h"
#include "gtfs/GtfsRouteBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

using Files = std::map<QString, QByteArray>;

const QString sampleDir = QStringLiteral(RK24_SOURCE_DIR "/data/gtfs/sample");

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

// A three-stop feed, one stop a zone, for fare cases; every table can be replaced.
Files miniFeed()
{
    return {
        {"stops.txt", "stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n"},
        {"routes.txt", "route_id,route_short_name\nR1,1\n"},
        {"trips.txt", "route_id,trip_id\nR1,T1\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\n"},
        {"fare_attributes.txt", "fare_id,price,currency_type\nF1,210,JPY\n"},
        {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nF1,R1,,\n"},
    };
}

void writeFolder(const QString &dir, const Files &files)
{
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const auto &[name, bytes] : files) {
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

void writeZip(const QString &path, const Files &files)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto &[name, bytes] : files) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr,
                                        0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Result
{
    int rc = -1;
    QString out, err;
};

Result run(const QStringList &args)
{
    Result r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = runGtfsCommand(args, out, err);
    return r;
}

// One expected row: name, ticket number and the fares of columns 1..n; the rest must be -1.
struct Row
{
    QString name;
    int seiri;
    std::vector<int> fares;
};

void expectRows(const QString &hy3Path, const std::vector<Row> &want, int notIssued = -1)
{
    const DataIo::Hy3Route route = DataIo::parseHy3(readBytes(hy3Path));
    ASSERT_EQ(route.N, int(want.size()));
    for (size_t r = 0; r < want.size(); ++r) {
        const FareRow &got = route.rows[r];
        EXPECT_EQ(got.Chimei, want[r].name) << "row " << r + 1;
        EXPECT_EQ(got.SeiriNum, want[r].seiri) << "row " << r + 1;
        for (int c = 1; c <= DataIo::FareColumns; ++c) {
            const int expected =
                size_t(c) <= want[r].fares.size() ? want[r].fares[size_t(c - 1)] : notIssued;
            ASSERT_EQ(got.Fare[size_t(c)], expected) << "row " << r + 1 << " column " << c;
        }
    }
}

class GtfsImport : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString outDir() const { return tmp.filePath(QStringLiteral("out")); }
    QString feedDir(const Files &files)
    {
        const QString dir = tmp.filePath(QStringLiteral("feed%1").arg(++feeds));
        writeFolder(dir, files);
        return dir;
    }
    QString feedZip(const Files &files)
    {
        const QString path = tmp.filePath(QStringLiteral("feed%1.zip").arg(++feeds));
        writeZip(path, files);
        return path;
    }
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
    for (const QString &feed : {sampleDir, feedZip(sample)}) {
        QDir(outDir()).removeRecursively();
        // Trips 12-0-0800, 12-0-0900 and 12-1-0830 all have ten stops: the first trip_id wins.
        const Result r = run({feed, "--route", "R12", "--out", outDir()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("便 12-0-0800")) << r.out.toStdString();
        expectRows(outDir() + "/12.hy3", outbound);
    }
}

TEST_F(GtfsImport, NotIssuedColumnsCanHoldZero)
{
    const Result r = run({sampleDir, "--route", "R12", "--not-issued", "0", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    expectRows(outDir() + "/12.hy3", outbound, 0);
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
        {"a short trip chosen by id",
         {"--trip", "12-0-1700"},
         "12.hy3",
         std::vector<Row>(outbound.begin(), outbound.begin() + 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(outDir()).removeRecursively();
        const Result r = run(QStringList{sampleDir, "--out", outDir()} + c.options);
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        expectRows(outDir() + "/" + c.file, c.rows);
    }
}

TEST_F(GtfsImport, AnnouncementsStepAfterTheFirstLineAndEndAtTheTerminus)
{
    ASSERT_EQ(run({sampleDir, "--route", "R12", "--out", outDir()}).rc, 0);
    const QByteArray bytes = readBytes(outDir() + "/12tp.csv");
    EXPECT_TRUE(bytes.startsWith(ShiftJis::encode("次は、ルミカド駅前です。,0,1\r\n")));
    EXPECT_TRUE(bytes.endsWith(ShiftJis::encode("\r\n終点、ルミ台車庫です。,1,1\r\n")));
    const TapeParse tape = TapeFile::parse(bytes);
    ASSERT_TRUE(tape.ok());
    EXPECT_TRUE(tape.warnings.empty());
    ASSERT_EQ(tape.lineCount, 10);
    EXPECT_EQ(tape.lines[4].TapeText, "次は、県立病院前です。");
    EXPECT_EQ(tape.lines[4].StepFlag, 1);
    EXPECT_EQ(tape.lines[4].SndFlag, 1);
}

TEST_F(GtfsImport, ListShowsTripsWithDirectionHeadsignAndStopCount)
{
    const Result r = run({sampleDir, "--list"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("系統 R12  番号「12」"));
    EXPECT_TRUE(r.out.contains("便 12-0-1700  方向 0  行先「学園通り」  停留所 7\n"));
    EXPECT_TRUE(r.out.contains("便 12-1-1000  方向 1  行先「ルミカド駅前」  停留所 6\n"));
    EXPECT_TRUE(wroteNothing());
}

TEST_F(GtfsImport, FaresFollowTheRulesThatFitBest)
{
    struct Case
    {
        const char *what;
        QByteArray stops, attributes;
        std::optional<QByteArray> rules; // nullopt: no fare_rules.txt
        std::vector<std::vector<int>> fares;
    };
    const QByteArray zoned = "stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n";
    const std::vector<Case> cases = {
        {"from the boarding zone to the alighting zone",
         zoned,
         "fare_id,price,currency_type\nS1,150,JPY\nS2,160,JPY\nS3,170,JPY\n"
         "F12,200,JPY\nF13,300,JPY\nF23,250,JPY\nBACK,999,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nS1,R1,Z1,Z1\nS2,R1,Z2,Z2\nS3,R1,Z3,Z3\n"
         "F12,R1,Z1,Z2\nF13,R1,Z1,Z3\nF23,R1,Z2,Z3\nBACK,R1,Z2,Z1\nBACK,R1,Z3,Z1\nBACK,R1,Z3,Z2\n",
         {{150}, {200, 160}, {300, 250, 170}}},
        {"a rule without origin or destination is a flat fare",
         zoned,
         "fare_id,price,currency_type\nF1,210,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nF1,,,\n",
         {{210}, {210, 210}, {210, 210, 210}}},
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
         {{100}, {100, 100}, {320, 100, 100}}},
        {"a rule naming the zones beats an open one of the same route",
         zoned,
         "fare_id,price,currency_type\nANY,200,JPY\nLONG,300,JPY\n",
         "fare_id,route_id,origin_id,destination_id\nLONG,R1,Z1,Z3\nANY,R1,,\n",
         {{200}, {200, 200}, {300, 200, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = miniFeed();
        feed["stops.txt"] = c.stops;
        feed["fare_attributes.txt"] = c.attributes;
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
        {"a zone pair without a fare", "fare_rules.txt",
         "fare_id,route_id,origin_id,destination_id\nF1,R1,Z1,Z1\nF1,R1,Z1,Z2\nF1,R1,Z2,Z2\n",
         "stops.txt:4: zone_id: 「甲」（stops.txt 2 行目、ゾーン「Z1」）から「丙」"},
        {"two rules, one case, two prices", "fare_rules.txt", "fare_id,route_id\nF1,R1\nF2,R1\n",
         "fare_rules.txt:3: fare_id: 2 行目と同じ条件で運賃が違います"},
        {"a stop that is not in stops.txt", "stop_times.txt",
         "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,X,2\n", "stop_times.txt:3: stop_id: 「X」"},
        {"a cut stop_times.txt", "stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B",
         "stop_times.txt:3: 項目が 2 個しかありません"},
        {"stops.txt in Shift_JIS", "stops.txt",
         ShiftJis::encode("stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n"),
         "stops.txt:2: UTF-8 として読めません"},
    };
    Files extra = miniFeed();
    extra["fare_attributes.txt"] = "fare_id,price,currency_type\nF1,210,JPY\nF2,230,JPY\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files feed = extra;
        if (c.bytes.isEmpty())
            feed.erase(c.file);
        else
            feed[c.file] = c.bytes;
        const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith("hy3tool gtfs: " + QString::fromUtf8(c.message)))
            << r.err.toStdString();
        EXPECT_TRUE(wroteNothing());
    }
}

TEST_F(GtfsImport, RouteLimitsAreErrors)
{
    // Flat fare, no zones: one ticket for the trip unless a ticket a stop is asked for.
    const auto longTrip = [](int stops) {
        Files feed = miniFeed();
        QByteArray stopsTxt = "stop_id,stop_name\n", times = "trip_id,stop_id,stop_sequence\n";
        for (int i = 1; i <= stops; ++i) {
            stopsTxt +=
                QByteArray("S") + QByteArray::number(i) + ",停" + QByteArray::number(i) + "\n";
            times +=
                QByteArray("T1,S") + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
        }
        feed["stops.txt"] = stopsTxt;
        feed["stop_times.txt"] = times;
        return feed;
    };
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
        {151, true, 1, "stop_times.txt:152: stop_id: 便「T1」の整理券番号が 150 を超えます"},
        {1, false, 1, "stop_times.txt:2: trip_id: 便「T1」の停車が 1 か所しかありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stops);
        QDir(outDir()).removeRecursively();
        QStringList args{feedDir(longTrip(c.stops)), "--trip", "T1", "--out", outDir()};
        if (c.perStop)
            args << "--ticket-per-stop";
        const Result r = run(args);
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        if (c.rc == 0) {
            EXPECT_EQ(DataIo::parseHy3(readBytes(outDir() + "/1.hy3")).N, c.stops);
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
    feed["stops.txt"] = "stop_id,stop_name,zone_id\n"
                        "A,\"本町, 東口\",Z1\n"
                        "B,𩸽の里,Z1\n"
                        "C,\"終点 \"\"北\"\"\",Z1\n";
    const Result r = run({feedDir(feed), "--route", "R1", "--out", outDir()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("警告: stops.txt:3: stop_name: 「𩸽の里」の「𩸽」（U+29E3D）は "
                               "Shift_JIS で表せないので 〓 にしました"))
        << r.err.toStdString();
    expectRows(outDir() + "/1.hy3",
               {{"本町, 東口", 1, {210}}, {"〓の里", 1, {210}}, {"終点 \"北\"", 1, {210}}});

    const TapeParse tape = TapeFile::parse(readBytes(outDir() + "/1tp.csv"));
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
    const QByteArray bytes = readBytes(good);

    // The sizes stops.txt declares: in the central directory, then also in its local header.
    qsizetype entry = bytes.indexOf("PK\x01\x02");
    while (entry >= 0 && bytes.mid(entry + 46, 9) != "stops.txt")
        entry = bytes.indexOf("PK\x01\x02", entry + 4);
    ASSERT_GT(entry, 0);
    const auto le32 = [&](qsizetype at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    const qsizetype local = qsizetype(le32(entry + 42));
    const auto patched = [&](quint32 size, bool alsoLocal) {
        QByteArray b = bytes;
        for (int i = 0; i < 4; ++i) {
            b[entry + 24 + i] = char((size >> (8 * i)) & 0xFF);
            if (alsoLocal)
                b[local + 22 + i] = char((size >> (8 * i)) & 0xFF);
        }
        return b;
    };
    const QByteArray huge = patched(0x7FFFFFFF, false);
    const QByteArray shorter = patched(10, true);

    Files climbing = sample;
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
        {"absolute name", feedZip(absolute), "ZIP の項目「/tmp/stops.txt」は展開先の外"},
    };
    writeBytes(tmp.filePath("cut.zip"), bytes.left(bytes.size() / 2));
    writeBytes(tmp.filePath("huge.zip"), huge);
    writeBytes(tmp.filePath("short.zip"), shorter);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(outDir()).removeRecursively();
        const Result r = run({c.path, "--route", "R12", "--out", outDir()});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(wroteNothing());
    }
}

TEST_F(GtfsImport, UsageErrorsExitTwo)
{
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
    };
    for (const QStringList &args : cases) {
        const Result r = run(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_TRUE(wroteNothing());
    const Result help = run({"--help"});
    EXPECT_EQ(help.rc, 0);
    EXPECT_TRUE(help.out.contains("--ticket-per-stop"));
}

TEST_F(GtfsImport, WrongRouteOrTripIsAProblem)
{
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

} // namespace
