// SPDX-License-Identifier: MIT
// The timetable `hy3tool gtfs` writes beside the route, and `hy3tool check` of it.
#include "Hy3Tool.h"
#include "common/MiniFeed.h"
#include "core/DataIo.h"
#include "core/Timetable.h"
#include "gtfs/GtfsCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Outcome
{
    int rc = -1;
    QString out, err;
};

// The streams write into the strings of r, so r is declared before them and outlives them. args
// holds what follows the command name, since runGtfsCommand is called directly.
Outcome gtfs(const QStringList &args)
{
    Outcome r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = runGtfsCommand(args, out, err);
    return r;
}

// Goes through Hy3Tool::run, which picks the command from the first argument, so "check" is put in
// front and callers pass file names alone.
Outcome check(const QStringList &args)
{
    Outcome r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = Hy3Tool(out, err).run(QStringList{"check"} + args);
    return r;
}

class GtfsTimetable : public ::testing::Test
{
protected:
    // Four stops of trip T1; T2 runs the same stops an hour later. `times` are the stop_times
    // rows of T1 after trip_id and stop_id: sequence, arrival, departure.
    QString feed(const QByteArray &t1Times)
    {
        // T1's rows stand between the header and T2's rows, so t1Times has to end with a line
        // break or its last row would run into T2's first.
        const FeedFiles files{
            {"stops.txt", "stop_id,stop_name\nA,駅前\nB,本町\nC,県庁\nD,港\n"},
            {"routes.txt", "route_id,route_short_name\nR1,5\n"},
            {"trips.txt", "route_id,trip_id\nR1,T1\nR1,T2\n"},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n" +
                                   t1Times +
                                   "T2,A,1,09:00:00,09:00:00\nT2,B,2,09:04:00,09:04:00\n"
                                   "T2,C,3,09:08:00,09:08:00\nT2,D,4,09:12:00,09:12:00\n"},
            {"fare_attributes.txt", "fare_id,price,currency_type\nF1,210,JPY\n"},
            {"fare_rules.txt", "fare_id,route_id\nF1,R1\n"},
        };
        // The counter gives each call a fresh folder (feed1, feed2), so feeds built in one test do
        // not share files.
        const QString dir = tmp.filePath(QStringLiteral("feed%1").arg(++feeds));
        writeFeedFolder(dir, files);
        return dir;
    }
    QString out() const { return tmp.filePath(QStringLiteral("out")); }

    QTemporaryDir tmp;
    int feeds = 0;
};

TEST_F(GtfsTimetable, TheTripUsedIsWrittenBesideTheRouteAndChecksClean)
{
    // Stored out of order, with a stop between timepoints left without times.
    const QString f = feed("T1,D,4,08:10:00,\nT1,A,1,,08:00:00\nT1,C,3,,\nT1,B,2,08:02:00,"
                           "08:02:30\n");
    const Outcome r = gtfs({f, "--trip", "T1", "--out", out()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QDir(out()).filePath("5tt.csv"))) << r.out.toStdString();
    // Rows follow stop_sequence, not file order. A time missing at either end stays empty, while
    // 県庁 between two timed stops is filled in: 8:02:30 to 8:10:00 is 450 seconds, half is 225,
    // which gives 8:06:15.
    EXPECT_EQ(readFile(QDir(out()).filePath("5tt.csv")),
              QByteArray("stop,arrival,departure\r\n"
                         "駅前,,8:00:00\r\n"
                         "本町,8:02:00,8:02:30\r\n"
                         "県庁,8:06:15,8:06:15\r\n" // halfway from 8:02:30 to 8:10:00
                         "港,8:10:00,\r\n"));
    const Outcome c = check({QDir(out()).filePath("5.hy3"), QDir(out()).filePath("5tt.csv")});
    EXPECT_EQ(c.rc, 0) << c.err.toStdString();

    // The other trip of the same stops gives its own times.
    ASSERT_EQ(gtfs({f, "--trip", "T2", "--out", out(), "--force"}).rc, 0);
    const TimetableParse t2 = Timetable::read(QDir(out()).filePath("5tt.csv"));
    ASSERT_TRUE(t2.ok());
    // Times are held as seconds from midnight, so 9:00:00 is 32400.
    EXPECT_EQ(t2.rows.front().departure, 9 * 3600);
}

TEST_F(GtfsTimetable, ATripWithoutUsableTimesWritesNoneAndSaysWhy)
{
    // In the third case time runs backwards, from 08:00:00 to 07:50:00; in the fourth 8時 is not a
    // clock time.
    const struct
    {
        QByteArray times;
        bool warned;
    } cases[] = {
        {"T1,A,1,,\nT1,B,2,,\nT1,C,3,,\nT1,D,4,,\n", false}, // no times at all: nothing to say
        {"T1,A,1,,\nT1,B,2,08:02:00,\nT1,C,3,08:04:00,\nT1,D,4,08:06:00,\n", true}, // no start
        {"T1,A,1,08:00:00,\nT1,B,2,07:50:00,\nT1,C,3,08:04:00,\nT1,D,4,08:06:00,\n", true},
        {"T1,A,1,8時,\nT1,B,2,08:02:00,\nT1,C,3,08:04:00,\nT1,D,4,08:06:00,\n", true},
    };
    for (const auto &c : cases) {
        // Files left by the case before would make the existence checks below meaningless.
        QDir(out()).removeRecursively();
        const Outcome r = gtfs({feed(c.times), "--trip", "T1", "--out", out()});
        // Unusable times are no failure of the command: the route is still written and the exit
        // code stays 0.
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(out()).filePath("5.hy3")));
        EXPECT_FALSE(QFile::exists(QDir(out()).filePath("5tt.csv"))) << c.times.toStdString();
        // Comparing with the flag also catches a warning given where none is due, as in the case
        // without times.
        EXPECT_EQ(r.err.contains(QStringLiteral("時刻表は書きません")), c.warned)
            << r.err.toStdString();
    }
}

TEST_F(GtfsTimetable, CheckNamesTheLineOfABrokenOrMismatchedTimetable)
{
    QTemporaryDir dir;
    FareRow a, b;
    a.Chimei = QStringLiteral("駅前");
    b.Chimei = QStringLiteral("港");
    QFile hy3(dir.filePath("7.hy3"));
    ASSERT_TRUE(hy3.open(QIODevice::WriteOnly));
    // The stops are 駅前 and then 港; the timetables below are held against these names in this
    // order.
    hy3.write(DataIo::encodeHy3({a, b}));
    hy3.close();
    const struct
    {
        QByteArray text;
        QString expected;
    } cases[] = {
        {"stop,arrival,departure\n駅前,,8:00:00\n港,8:61:00,\n", "7tt.csv:3:"},
        {"stop,arrival,departure\n駅前,,8:00:00\n本町,8:05:00,\n", "7tt.csv:3: field 1:"},
        {"stop,arrival,departure\n駅前,,8:00:00\n", "7tt.csv: 停留所が 1 あり"},
    };
    for (const auto &c : cases) {
        QFile f(dir.filePath("7tt.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // Closing puts the buffered text on disk before check opens the file.
        f.close();
        // The route is not passed, yet the last two cases can be judged only against its stops, so
        // check has to find 7.hy3 beside 7tt.csv.
        const Outcome r = check({dir.filePath("7tt.csv")});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
    }
}

} // namespace
TEST_F(GtfsTimetable, AllRoutesFindATripsRowsSplitAroundOtherTrips)
{
    // T1's last two rows come after T2's and a blank line; line numbers must still hold.
    const QByteArray head = "T1,A,1,08:00:00,08:00:00\nT1,B,2,08:02:00,08:02:00\n"
                            "T3,A,1,10:00:00,10:00:00\n\n";
    const struct
    {
        QByteArray tail;
        QByteArray timetable; // empty: none written, the line named instead
    } cases[] = {
        {"T1,C,3,08:04:00,08:04:00\nT1,D,4,08:06:00,08:06:00\n",
         "stop,arrival,departure\r\n駅前,8:00:00,8:00:00\r\n本町,8:02:00,8:02:00\r\n"
         "県庁,8:04:00,8:04:00\r\n港,8:06:00,8:06:00\r\n"},
        {"T1,C,3,08:04:00,08:04:00\nT1,D,4,8時,08:06:00\n", {}},
    };
    for (const auto &c : cases) {
        QDir(out()).removeRecursively();
        // feed() puts T2 last; T3 is in no trips.txt row, its row only splits T1's.
        const Outcome r = gtfs({feed(head + c.tail), "--all", "--out", out()});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        const QString written = QDir(out()).filePath("5tt.csv");
        if (c.timetable.isEmpty()) {
            EXPECT_FALSE(QFile::exists(written));
            EXPECT_TRUE(r.err.contains(QStringLiteral("stop_times.txt:7:"))) << r.err.toStdString();
        } else {
            EXPECT_EQ(readFile(written), c.timetable) << r.err.toStdString();
        }
    }
}
