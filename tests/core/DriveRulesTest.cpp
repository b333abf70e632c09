// SPDX-License-Identifier: MIT
// The pieces of driving a route that need no window: the route list of a folder, the timetable
// file and which announcement belongs to a stop.
#include "common/TestFiles.h"
#include "core/DataIo.h"
#include "core/RouteCatalog.h"
#include "core/StopTape.h"
#include "core/Timetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Covers three independent helpers: RouteCatalog, which lists the route files of a folder,
// Timetable, which reads and writes arrival and departure times as CSV, and StopTape, which finds
// the place in the announcements for a stop. The catalog is tested on real files in a temporary
// folder, the other two on data in memory. None of them throws for bad input here: the catalog
// marks an entry, a parse returns an error with its line, and a time or span that does not exist
// is an empty optional.
FareRow stop(const QString &name, int16_t seiri)
{
    FareRow r;
    r.Chimei = name;
    r.SeiriNum = seiri;
    return r;
}

TEST(RouteCatalogTest, ListsEveryRouteFileWithItsStopsAndTicketsAndKeepsBrokenOnes)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("12.hy3"), DataIo::encodeHy3({stop("駅前", 1), stop("本町", 2),
                                                         stop("県庁", 4), stop("港", 3)}));
    writeFile(dir.filePath("3.hy3"), DataIo::encodeHy3({stop("北口", 1), stop("南口", 2)}));
    QByteArray cut = DataIo::encodeHy3({stop("一", 1), stop("二", 2)});
    // Ten bytes are five fares, so the count and both names are still readable but the last record
    // is incomplete.
    cut.chop(10);
    writeFile(dir.filePath("7.hy3"), cut);                      // cut inside its last record
    writeFile(dir.filePath("8.hy3"), DataIo::encodeHy3({}, 0)); // no stops
    writeFile(dir.filePath("012.hy3"),
              DataIo::encodeHy3({stop("零", 1)})); // the keypad reads 12.hy3
    writeFile(dir.filePath("abc.hy3"), DataIo::encodeHy3({stop("甲", 1)}));
    writeFile(dir.filePath("9.HY3"),
              DataIo::encodeHy3({stop("乙", 1)})); // not the name the setting opens
    writeFile(dir.filePath("4tp.csv"), "not a route");
    writeFile(dir.filePath("5.hy3.bak"), DataIo::encodeHy3({stop("丙", 1)}));

    const std::vector<RouteCatalog::Entry> list = RouteCatalog::scan(dir.path());
    QStringList names;
    for (const auto &e : list)
        names << e.fileName;
    // Plain numbers come first in order of value, so 12 follows 8; the other names come after
    // them. Files with another ending are left out, while a broken route stays in the list.
    EXPECT_EQ(names,
              (QStringList{"3.hy3", "7.hy3", "8.hy3", "12.hy3", "012.hy3", "9.HY3", "abc.hy3"}));

    const auto &r12 = list[3];
    EXPECT_TRUE(r12.ok());
    EXPECT_EQ(r12.route, QStringLiteral("12"));
    EXPECT_EQ(r12.stops, 4);
    EXPECT_EQ(r12.firstStop, QStringLiteral("駅前"));
    EXPECT_EQ(r12.lastStop, QStringLiteral("港"));
    // The last stop has SeiriNum 3 and the one before it 4, so the number of tickets cannot be
    // taken from the last stop.
    EXPECT_EQ(r12.tickets, 4);
    EXPECT_TRUE(list[0].ok());
    // Positions in the list above: 7.hy3, 8.hy3, 012.hy3, 9.HY3 and abc.hy3.
    for (size_t broken : {1, 2, 4, 5, 6})
        EXPECT_FALSE(list[broken].ok()) << list[broken].fileName.toStdString();
    EXPECT_TRUE(list[1].problem.contains(QStringLiteral("壊れています")));
}

TEST(RouteCatalogTest, AMissingOrEmptyFolderGivesAnEmptyList)
{
    EXPECT_TRUE(RouteCatalog::scan(QString()).empty());
    EXPECT_TRUE(RouteCatalog::scan(QStringLiteral("/nonexistent/folder")).empty());
}

TEST(TimetableTest, TimesAreHMmSsWithUpToThreeDigitsOfHours)
{
    // Hours take one to three digits and may pass 24, so times after midnight keep rising; minutes
    // and seconds need exactly two digits below 60. Blanks around the whole are allowed, but signs
    // and digits outside ASCII are not.
    const struct
    {
        const char16_t *text;
        // Empty means refused, which keeps a bad text apart from 0:00:00, a valid time of zero
        // seconds.
        std::optional<int> seconds;
    } cases[] = {
        {u"8:05:09", 8 * 3600 + 5 * 60 + 9},
        {u" 08:00:00 ", 8 * 3600},
        {u"25:10:00", 25 * 3600 + 600},
        {u"100:00:59", 100 * 3600 + 59},
        {u"0:00:00", 0},
        {u"", std::nullopt},
        {u"8:00", std::nullopt},
        {u"1000:00:00", std::nullopt},
        {u":00:00", std::nullopt},
        {u"8:0:00", std::nullopt},
        {u"8:000:0", std::nullopt},
        {u"8:60:00", std::nullopt},
        {u"8:00:60", std::nullopt},
        {u"8:00:0x", std::nullopt},
        {u"+8:00:00", std::nullopt},
        {u"８:00:00", std::nullopt}, // full-width digit
        {u"8:00:00:00", std::nullopt},
        {u"8-00-00", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Timetable::parseTime(QStringView(c.text)), c.seconds)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(TimetableTest, ReadsStopsAndTimesAndTheSpanToTheNextStop)
{
    // The text has a byte order mark, CRLF line ends, a comma inside quotes and times left empty
    // at either end of a stop.
    const TimetableParse p = Timetable::parse("\xEF\xBB\xBFstop,arrival,departure\r\n"
                                              "駅前,,8:00:00\r\n"
                                              "\"本町, 北\",8:02:00,8:02:30\r\n"
                                              "港,8:05:00,\r\n"
                                              "終点,25:10:00,25:10:00\r\n");
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_EQ(p.rows.size(), 4u);
    EXPECT_EQ(p.rows[1].stop, QStringLiteral("本町, 北"));
    EXPECT_FALSE(p.rows[0].arrival.has_value());
    EXPECT_EQ(p.rows[0].departure, 8 * 3600);
    // Stops count from 1 here while rows count from 0. Stop 1 leaves at 8:00:00 and stop 2 is
    // reached at 8:02:00, giving 120.
    EXPECT_EQ(Timetable::secondsToNext(p.rows, 1), 120);
    EXPECT_EQ(Timetable::secondsToNext(p.rows, 2), 150); // from its departure
    // Stop 3 has no departure, so its arrival stands in: 25:10:00 less 8:05:00.
    EXPECT_EQ(Timetable::secondsToNext(p.rows, 3), 17 * 3600 + 5 * 60);
    // The last stop has nothing after it, and 0 is not a stop.
    EXPECT_FALSE(Timetable::secondsToNext(p.rows, 4).has_value());
    EXPECT_FALSE(Timetable::secondsToNext(p.rows, 0).has_value());

    // The name with the comma survives only if encode quotes it again, and empty times must come
    // back empty, not as zero.
    const TimetableParse again = Timetable::parse(Timetable::encode(p.rows));
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again.rows.size(), p.rows.size());
    for (size_t i = 0; i < p.rows.size(); ++i) {
        EXPECT_EQ(again.rows[i].stop, p.rows[i].stop);
        EXPECT_EQ(again.rows[i].arrival, p.rows[i].arrival);
        EXPECT_EQ(again.rows[i].departure, p.rows[i].departure);
    }
}

TEST(TimetableTest, RefusesWhatIsNotATimetableWithTheLine)
{
    const struct
    {
        QByteArray text;
        // Lines count from 1 with the header as the first. 0 is used when the file as a whole is
        // refused, being empty or not UTF-8. When times run backwards between two stops, the later
        // line is named.
        int line;
    } cases[] = {
        {"", 0},
        {"name,time\r\n", 1},
        {"stop,arrival,departure\r\nA,8:00\r\n", 2},                   // two fields
        {"stop,arrival,departure\r\nA,8:00,8:01,x\r\n", 2},            // four fields
        {"stop,arrival,departure\r\nA,8:60:00,\r\n", 2},               // no such minute
        {"stop,arrival,departure\r\nA,8時,\r\n", 2},                   // not a time
        {"stop,arrival,departure\r\nA,,\r\n", 2},                      // no time at all
        {"stop,arrival,departure\r\nA,8:05:00,8:00:00\r\n", 2},        // leaves before it arrives
        {"stop,arrival,departure\r\nA,,8:05:00\r\nB,8:00:00,\r\n", 3}, // runs backwards
        {"stop,arrival,departure\r\n\"A,,8:00:00\r\n", 2},             // open quote
        {"stop,arrival,departure\r\nA,,\xFF\xFE\r\n", 0},              // not UTF-8
    };
    for (const auto &c : cases) {
        const TimetableParse p = Timetable::parse(c.text);
        EXPECT_FALSE(p.ok()) << c.text.toStdString();
        EXPECT_EQ(p.errorLine, c.line) << c.text.toStdString();
        // One bad line discards the good ones before it, so a caller never gets part of a
        // timetable.
        EXPECT_TRUE(p.rows.empty());
    }
    QByteArray many = "stop,arrival,departure\n";
    // The loop includes maxRows itself and so adds one row more than the limit.
    for (int i = 0; i <= Timetable::maxRows; ++i)
        many += "S,,8:00:00\n";
    EXPECT_FALSE(Timetable::parse(many).ok());
}

// A position is the number of lines already passed. For stop n it lies just after the (n - 1)th
// line that steps the display, and stop 1 is at 0, before any line. For stop 3 the second such
// line has index 3, which gives position 4.
TEST(StopTapeTest, TheLineThatBroughtTheDisplayToAStopBelongsToIt)
{
    // greeting, 次は2 (step), English (no step), 次は3, 次は4, thanks
    std::vector<TapeLine> lines{{"ご乗車", 0, 0}, {"次は2", 1, 1}, {"Next 2", 0, 0},
                                {"次は3", 1, 1},  {"次は4", 1, 1}, {"ありがとう", 0, 0}};
    const struct
    {
        int stop;
        int32_t pos;
    } cases[] = {{1, 0}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {9, 6}, {0, 0}};
    // Stops 5 and 9 have no stepping line of their own and go to the end, 6; stop 0 goes to the
    // start.
    for (const auto &c : cases)
        EXPECT_EQ(StopTape::positionForStop(lines, 6, c.stop), c.pos) << c.stop;
    // Counted lines past the stored ones (blank lines) hold no flag.
    EXPECT_EQ(StopTape::positionForStop(lines, 8, 9), 8);
    // With no lines at all, the end is also the start.
    EXPECT_EQ(StopTape::positionForStop({}, 0, 3), 0);
}

} // namespace
