// SPDX-License-Identifier: MIT
#include "core/DataIo.h"
#include "core/RkError.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pins down the .hy3 route format and the fare table it is loaded into. Routes are built in
// memory, turned into bytes by encodeHy3 and then either parsed directly or written to a temporary
// folder and read back through ReadFareFile. A file is a 16-bit count followed by records of name
// length, name, SeiriNum and 150 fares. Reading hands over the count first, then checks the
// section, then parses every record and only then stores, which is why most failures leave the
// table untouched. Errors arrive as RkError numbers, milder results as a ReadOutcome.
FareRow makeRow(const QString &name, int16_t seiri, int16_t fareBase)
{
    FareRow row;
    row.Chimei = name;
    row.SeiriNum = seiri;
    // Fares are numbered from 1 and element 0 keeps its default. Each column gets its own value,
    // so a shift by one column shows up in a comparison.
    for (int k = 1; k <= DataIo::FareColumns; ++k)
        row.Fare[size_t(k)] = int16_t(fareBase + k);
    return row;
}

std::vector<FareRow> makeRoute(int count, const QString &prefix = QStringLiteral("停"))
{
    std::vector<FareRow> rows;
    // Names and numbers carry the row, so the third row of the default route is 停3 with fares 31
    // to 180.
    for (int i = 1; i <= count; ++i)
        rows.push_back(makeRow(prefix + QString::number(i), int16_t(i), int16_t(i * 10)));
    return rows;
}

// Turns a thrown RkError into its number so that it can be compared; 0 means nothing was thrown.
// Other exceptions pass through and fail the test.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RkError &e) {
        return e.number();
    }
    return 0;
}

class DataIoFile : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("12.hy3"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Truncating matters because tests write the same default name again, and a shorter route
        // must not keep the tail of a longer one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The QFile goes out of scope here and closes, so the bytes are on disk before the caller
        // reads the path.
        return path;
    }
    DataIo::ReadOutcome read(const QString &path, int16_t kukan = 1)
    {
        return io.ReadFareFile(path, kukan, dataCount);
    }
    // Loads a known route so a failed reading can be seen to leave it alone.
    void loadPrevious()
    {
        ASSERT_EQ(read(write(DataIo::encodeHy3(makeRoute(3, QStringLiteral("前"))),
                             QStringLiteral("prev.hy3"))),
                  DataIo::ReadOutcome::Ok);
        // Kept as a copy, because the table row itself is what a faulty reading would change.
        previous = io.FareTable[1];
        dataCount = 0;
    }
    void expectPreviousKept() const
    {
        // The first row is compared whole and the third by name, so a cleared table and a partly
        // overwritten one are both noticed.
        EXPECT_EQ(io.FareTable[1], previous);
        EXPECT_EQ(io.FareTable[3].Chimei, QStringLiteral("前3"));
    }

    QTemporaryDir dir;
    DataIo io;
    // Receives the count from the file. Tests preset it to see whether a reading reached the point
    // of handing it over.
    int16_t dataCount = 0;
    FareRow previous;
};

} // namespace

TEST(DataIo, RoundTripKeepsEveryField)
{
    // The second row has an empty name, the shortest record possible. The values set below are the
    // limits of a signed 16-bit fare, plus -1.
    std::vector<FareRow> rows = {makeRow(QStringLiteral("駅前"), 7, 0), makeRow({}, -1, 0)};
    rows[0].Fare[1] = -1;
    rows[0].Fare[150] = 32767;
    rows[1].Fare[2] = -32768;
    const QByteArray bytes = DataIo::encodeHy3(rows);
    // 駅前 is four bytes of code page 932: record = 304 + L.
    EXPECT_EQ(bytes.size(), 2 + (304 + 4) + 304);
    // Offset 4 is where the first name starts, after two bytes of count and two of length.
    EXPECT_EQ(bytes.mid(4, 4), ShiftJis::encode(QStringLiteral("駅前")));

    const DataIo::Hy3Route route = DataIo::parseHy3(bytes);
    EXPECT_EQ(route.N, 2);
    EXPECT_EQ(route.rows, rows);
}

TEST(DataIo, ParseIsLittleEndian)
{
    // The literal is split because a hex escape takes in every hex digit that follows: "\x00AB"
    // would be a single escape. The explicit length is needed because of the zero bytes inside.
    QByteArray bytes("\x01\x00"
                     "\x02\x00"
                     "AB"
                     "\x34\x12",
                     8);
    bytes.append(QByteArray(300, '\0'));
    // Offset 8 is the low byte of the first fare. Read with the bytes swapped, it would give
    // 0xFF00, which is negative in 16 bits.
    bytes[8] = '\xFF'; // Fare[1] = 0x00FF
    const DataIo::Hy3Route route = DataIo::parseHy3(bytes);
    ASSERT_EQ(route.rows.size(), 1u);
    EXPECT_EQ(route.rows[0].Chimei, QStringLiteral("AB"));
    EXPECT_EQ(route.rows[0].SeiriNum, 0x1234);
    EXPECT_EQ(route.rows[0].Fare[1], 0x00FF);
}

TEST(DataIo, CutBytesAreInputPastEnd)
{
    const QByteArray whole = DataIo::encodeHy3(makeRoute(2));
    // Empty, half a count, inside L, inside the name, inside the fares, one byte short.
    for (qsizetype cut : std::initializer_list<qsizetype>{0, 1, 2 + 1, 2 + 2 + 1, 2 + 2 + 3 + 10,
                                                          whole.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(errorNumber([&] { DataIo::parseHy3(whole.left(cut)); }), RkError::InputPastEnd);
    }
    // A huge count over a few bytes fails without reserving for it.
    EXPECT_EQ(errorNumber([] { DataIo::parseHy3(QByteArray("\xFF\x7F\x00", 3)); }),
              RkError::InputPastEnd);
}

TEST(DataIo, SetFareDataItems)
{
    DataIo io;
    // Item 1 is the name, 2 is SeiriNum, and items 3 to 152 are fares 1 to 150, so the fare column
    // is the item less 2.
    io.SetFareData(301, 1, QStringLiteral("終点"));
    io.SetFareData(301, 2, 42);
    io.SetFareData(301, 3, -1);
    // Text is accepted for a number, with blanks around it ignored; the other way round, a number
    // given as a name becomes its digits.
    io.SetFareData(301, 152, QStringLiteral(" 250 "));
    io.SetFareData(1, 1, 5);
    EXPECT_EQ(io.FareTable[301].Chimei, QStringLiteral("終点"));
    EXPECT_EQ(io.FareTable[301].SeiriNum, 42);
    EXPECT_EQ(io.FareTable[301].Fare[1], -1);
    EXPECT_EQ(io.FareTable[301].Fare[150], 250);
    EXPECT_EQ(io.FareTable(1).Chimei, QStringLiteral("5"));

    io.ClearFareData();
    EXPECT_EQ(io.FareTable[301], FareRow{});
}

TEST(DataIo, SetFareDataErrors)
{
    struct Case
    {
        int row, item;
        std::variant<int, QString> data;
        int error;
    };
    // The index cases sit just outside the limits: rows run from 1 to 301 and items from 1 to 152.
    // Text must first be a number, so "abc" and empty text are mismatches, while "40000" is a
    // number that does not fit 16 bits.
    const Case cases[] = {
        {0, 1, 0, RkError::IndexOutOfRange},
        {302, 2, 0, RkError::IndexOutOfRange},
        {1, 0, 0, RkError::IndexOutOfRange},
        {1, 153, 0, RkError::IndexOutOfRange},
        {1, 3, 32768, RkError::Overflow},
        {1, 2, -32769, RkError::Overflow},
        {1, 3, QStringLiteral("abc"), RkError::TypeMismatch},
        {1, 3, QString(), RkError::TypeMismatch},
        {1, 3, QStringLiteral("40000"), RkError::Overflow},
    };
    for (const Case &c : cases) {
        DataIo io;
        // std::visit passes the stored alternative with its own type, so the int and the text form
        // of SetFareData are both exercised.
        const int got = errorNumber(
            [&] { std::visit([&](const auto &d) { io.SetFareData(c.row, c.item, d); }, c.data); });
        EXPECT_EQ(got, c.error) << c.row << "," << c.item;
        // A refused value must not leave a half-changed row behind.
        EXPECT_EQ(io.FareTable[1], FareRow{});
    }
}

TEST(DataIo, RowsOutsideTheTableAreIndexErrors)
{
    DataIo io;
    EXPECT_EQ(errorNumber([&] { (void)io.FareTable[0]; }), RkError::IndexOutOfRange);
    EXPECT_EQ(errorNumber([&] { (void)io.FareTable[302]; }), RkError::IndexOutOfRange);
    EXPECT_EQ(io.FareTable[301], FareRow{});
}

TEST_F(DataIoFile, TwoStopsFromSectionOne)
{
    const std::vector<FareRow> rows = {makeRow({}, 1, 100),
                                       makeRow(QStringLiteral("駅前"), 2, 200)};
    EXPECT_EQ(read(write(DataIo::encodeHy3(rows))), DataIo::ReadOutcome::Ok);
    EXPECT_EQ(dataCount, 2);
    EXPECT_EQ(io.FareTable[1], rows[0]);
    EXPECT_TRUE(io.FareTable[1].Chimei.isEmpty());
    EXPECT_EQ(io.FareTable[2].Chimei, QStringLiteral("駅前"));
    EXPECT_EQ(io.FareTable[2].Fare[150], 350);
    // Rows past the route hold the default row up to the end of the table.
    for (int r = 3; r <= 301; ++r)
        ASSERT_EQ(io.FareTable[r], FareRow{}) << r;
}

TEST_F(DataIoFile, OneStopIsRefusedForEverySection)
{
    loadPrevious();
    const QString path = write(DataIo::encodeHy3(makeRoute(1)));
    // A section needs its own row and the one after it, so a single stop is too few even for
    // section 1.
    for (int kukan : {1, 2, 300}) {
        dataCount = 0;
        EXPECT_EQ(read(path, int16_t(kukan)), DataIo::ReadOutcome::SectionBeyondData);
        // The count is handed over although the reading is refused.
        EXPECT_EQ(dataCount, 1);
    }
    expectPreviousKept();
}

TEST_F(DataIoFile, SectionMustLeaveOneRowAfterIt)
{
    const QString path = write(DataIo::encodeHy3(makeRoute(5)));
    // Section 4 of five stops still has row 5 after it; section 5 would need a row 6.
    EXPECT_EQ(read(path, 4), DataIo::ReadOutcome::Ok);
    EXPECT_EQ(read(path, 5), DataIo::ReadOutcome::SectionBeyondData);
}

TEST_F(DataIoFile, CountOutcomes)
{
    struct Case
    {
        int16_t N;
        DataIo::ReadOutcome outcome;
    };
    // Only the count is there: these end before any record is read.
    for (const Case &c :
         {Case{0, DataIo::ReadOutcome::NoData}, Case{-1, DataIo::ReadOutcome::SectionBeyondData},
          Case{-32767, DataIo::ReadOutcome::SectionBeyondData},
          Case{40, DataIo::ReadOutcome::SectionBeyondData}}) {
        loadPrevious();
        // The second argument sets the count whatever rows are given. Zero is reported as NoData
        // although section 100 lies beyond it too, so that check comes first.
        EXPECT_EQ(read(write(DataIo::encodeHy3({}, c.N)), 100), c.outcome) << c.N;
        EXPECT_EQ(dataCount, c.N);
        expectPreviousKept();
    }
}

TEST_F(DataIoFile, MinimumCountIsOverflowAfterHandingItOver)
{
    loadPrevious();
    const QString path = write(DataIo::encodeHy3({}, int16_t(-32768)));
    // -32767 in the test above is merely too small, but one less overflows, as N - 1 does in 16
    // bits. The count has been handed over by then.
    EXPECT_EQ(errorNumber([&] { read(path); }), RkError::Overflow);
    EXPECT_EQ(dataCount, -32768);
    expectPreviousKept();
}

TEST_F(DataIoFile, ShorterRouteAfterLongerLeavesNothingBehind)
{
    ASSERT_EQ(read(write(DataIo::encodeHy3(makeRoute(10, QStringLiteral("長"))))),
              DataIo::ReadOutcome::Ok);
    ASSERT_EQ(read(write(DataIo::encodeHy3(makeRoute(3, QStringLiteral("短"))))),
              DataIo::ReadOutcome::Ok);
    EXPECT_EQ(io.FareTable[3].Chimei, QStringLiteral("短3"));
    // Row 4 was filled by the longer route, so storing a route must also blank the rows it does
    // not reach.
    EXPECT_EQ(io.FareTable[4], FareRow{});
    EXPECT_EQ(io.FareTable[10], FareRow{});
}

TEST_F(DataIoFile, BytesAfterTheLastRecordAreIgnored)
{
    QByteArray bytes = DataIo::encodeHy3(makeRoute(2));
    // The surplus is a well-formed route, yet the count of 2 ends the reading before it.
    bytes.append(DataIo::encodeHy3(makeRoute(5, QStringLiteral("余"))));
    EXPECT_EQ(read(write(bytes)), DataIo::ReadOutcome::Ok);
    EXPECT_EQ(io.FareTable[2].Chimei, QStringLiteral("停2"));
    EXPECT_EQ(io.FareTable[3], FareRow{});
}

TEST_F(DataIoFile, CutFileLeavesTableAsItWas)
{
    const QByteArray whole = DataIo::encodeHy3(makeRoute(3));
    // The first record is 304 + 3 bytes and ends at 309, so a cut at 308 takes just its last byte.
    for (qsizetype cut : std::initializer_list<qsizetype>{0, 1, 2 + 304 + 2, whole.size() - 1}) {
        loadPrevious();
        // No test file holds this count, so a later 3 must have come from the reading.
        dataCount = -7;
        const int err = errorNumber([&] { read(write(whole.left(cut))); });
        EXPECT_EQ(err, RkError::InputPastEnd) << cut;
        if (cut >= 2) {
            EXPECT_EQ(dataCount, 3);
        }
        expectPreviousKept();
    }
}

TEST_F(DataIoFile, MoreThan301StopsStoresTheFirst301ThenIndexError)
{
    const QString path = write(DataIo::encodeHy3(makeRoute(303)));
    // Row 302 is the first without a place; the rows before it stay stored.
    EXPECT_EQ(errorNumber([&] { read(path); }), RkError::IndexOutOfRange);
    EXPECT_EQ(dataCount, 303);
    EXPECT_EQ(io.FareTable[1].Chimei, QStringLiteral("停1"));
    EXPECT_EQ(io.FareTable[301].Chimei, QStringLiteral("停301"));

    // The same route cut in its last record is refused whole.
    loadPrevious();
    QByteArray cut = DataIo::encodeHy3(makeRoute(303));
    // One missing byte in record 303 stops the first 301 from being stored too, so all records are
    // parsed before the table is touched.
    cut.chop(1);
    EXPECT_EQ(errorNumber([&] { read(write(cut)); }), RkError::InputPastEnd);
    expectPreviousKept();
}

TEST_F(DataIoFile, MissingFileAndMissingFolder)
{
    loadPrevious();
    dataCount = 9;
    // A missing file in an existing folder is an ordinary outcome, not an error, and leaves the
    // count alone. A missing folder throws.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("0.hy3"))), DataIo::ReadOutcome::MissingFile);
    EXPECT_EQ(dataCount, 9);
    EXPECT_EQ(errorNumber([&] { read(dir.filePath(QStringLiteral("nowhere/0.hy3"))); }),
              RkError::PathNotFound);
    // A folder bearing a route file's name exists, so it must not be taken for a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("5.hy3")));
    EXPECT_EQ(errorNumber([&] { read(dir.filePath(QStringLiteral("5.hy3"))); }),
              RkError::PathFileAccess);
    expectPreviousKept();
}

TEST_F(DataIoFile, PipeIsNoRouteFile)
{
    const QString path = dir.filePath(QStringLiteral("7.hy3"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Held open both ways here, so a reader that wrongly opens it cannot block.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Reported like the folder above: the path exists but is no regular file.
    EXPECT_EQ(errorNumber([&] { read(path); }), RkError::PathFileAccess);
    ::close(fd);
}
