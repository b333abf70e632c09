// SPDX-License-Identifier: MIT
// The settings file record on bytes alone: layout, text counts, the ignored count field and
// files that end early.
#include "core/SettingsBytes.h"

#include "core/OptionInfo.h"
#include "core/RkError.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Field kinds in file order: S text, I 16-bit, C colour, L 32-bit.
const char *const OptionLayout = "SSICCCIIIIIIIIIISSSCCCIIIIIIIIIICCIISSIIIISISSSIIIISSSSISIIIS";
// Control panel, display window, custom colours, the count and the 24 digit sets.
const std::string RestLayout = "ILLIILLLL" + std::string(17, 'C') + "I" + std::string(72, 'I');
// The count field's number, which keeps its usual 24.
constexpr int CountField = 61 + 7 + 2 + 17 + 1;

// Every field gets a value of its own: 16-bit fields 100 + n, 32-bit ones 100000 + n, colours
// 0x00A00000 + n and texts "ト<n>", n counting fields from 1 through the whole file.
QByteArray distinctFile()
{
    IniBytes out;
    int n = 0;
    // One count runs through both layouts: the options are fields 1 to 61, so the control panel
    // begins at field 62.
    for (const char *layout : {OptionLayout, RestLayout.c_str()})
        for (const char *k = layout; *k; ++k) {
            // Counted before the value is made, so the first field is 1 and CountField, 88, meets
            // its own place in the layout.
            ++n;
            switch (*k) {
            case 'S':
                out.str(QStringLiteral("ト%1").arg(n));
                break;
            case 'I':
                // The count must be 24 here because encode writes the number of digit sets, and
                // any other value would break the comparison of bytes after writing back.
                out.i16(int16_t(n == CountField ? 24 : 100 + n));
                break;
            case 'C':
                out.colour(0x00A00000u + uint32_t(n));
                break;
            case 'L':
                out.i32(100000 + n);
                break;
            }
        }
    return out.b;
}

TEST(SettingsCodec, EveryFieldLandsInItsPlaceAndWritesBackTheSameBytes)
{
    const QByteArray file = distinctFile();
    // A value names its field: 103 is the third field, colour 0x00A00014 the twentieth. Two fields
    // exchanged in the reader would therefore show up as wrong numbers.
    const SettingsCodec::Record r = SettingsCodec::decode(file);
    const OptionInfoRecord &o = r.OptionInfo;

    EXPECT_EQ(o.FareDir, QStringLiteral("ト1"));
    EXPECT_EQ(o.TapeDir, QStringLiteral("ト2"));
    EXPECT_EQ(o.UseTicketNumber, 103);
    EXPECT_EQ(o.TicketNumberColor[2], 0x00A00006u);
    EXPECT_EQ(o.TicketNumberStyle, 107);
    EXPECT_EQ(o.PanelAuto, 109);
    EXPECT_EQ(o.PanelOn2User, 116);
    EXPECT_EQ(o.PanelFile[0], QStringLiteral("ト17"));
    EXPECT_EQ(o.DigitBack, 0x00A00014u);
    EXPECT_EQ(o.DigitFore, 0x00A00016u);
    EXPECT_EQ(o.InfoStop, 123);
    EXPECT_EQ(o.InfoDataColumn, 131);
    EXPECT_EQ(o.InfoDataCell, 132);
    EXPECT_EQ(o.StopNameFore, 0x00A00022u);
    EXPECT_EQ(o.StopNameFont, 135);
    EXPECT_EQ(o.KeitoSnd, QStringLiteral("ト37"));
    EXPECT_EQ(o.StepSndAsync, 142);
    EXPECT_EQ(o.StepSnd, QStringLiteral("ト43"));
    EXPECT_EQ(o.StepSndColumn, 144);
    EXPECT_EQ(o.StepSnd3, QStringLiteral("ト47"));
    EXPECT_EQ(o.TapeSndAsync, 151);
    EXPECT_EQ(o.TapeSnd3, QStringLiteral("ト55"));
    EXPECT_EQ(o.UseSeiriPrev, 156);
    EXPECT_EQ(o.SeiriPlgFile, QStringLiteral("ト57"));
    EXPECT_EQ(o.DateFixed, 160);
    EXPECT_EQ(o.FixedDate, QStringLiteral("ト61"));

    // Fields 62 to 68, mixing 16-bit values from 162 with 32-bit ones from 100063; a wrong width
    // here would shift everything after it.
    EXPECT_EQ(r.CtrlDataInfo,
              (SettingsCodec::CtrlData{162, 100063, 100064, 165, 166, 100067, 100068}));
    EXPECT_EQ(r.FormInfo, (SettingsCodec::FormPos{100069, 100070}));
    EXPECT_EQ(r.custColors[0], 0x00A00047u);
    EXPECT_EQ(r.custColors[16], 0x00A00057u);
    EXPECT_EQ(r.DigitCount, 24);
    // The sets follow the count at field 88, three fields each: the first is 89 to 91 and the last
    // 158 to 160.
    EXPECT_EQ(r.DigitInfo[0], (DigitSet{189, 190, 191}));
    EXPECT_EQ(r.DigitInfo[23], (DigitSet{258, 259, 260}));

    // Covers the fields not compared by name above, since each of them has to return to its own
    // bytes.
    EXPECT_EQ(SettingsCodec::encode(r), file);
    // Nothing follows the last record; anything that does is not looked at.
    EXPECT_EQ(SettingsCodec::decode(file + QByteArray("tail")), r);
}

struct TextCase
{
    const char *name;
    QString fareDir;
    // Begins with the count of FareDir in two bytes, low byte first. In the empty case the count
    // of TapeDir follows, then UseTicketNumber as 1 and the first colour, which a new record does
    // not leave at zero.
    QByteArray head; // the file's first bytes
    // A record whose only text is the ten-character date takes 392 bytes. FareDir adds its encoded
    // length: 20 bytes give 412, and the Japanese path gives 405 from 3 single bytes and 5
    // characters of two bytes.
    qsizetype size;
};

// Keeps the test's name free of the case's raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsFileTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(SettingsFileTexts, CountIsTheCodePageByteLength)
{
    SettingsCodec::Record r;
    r.OptionInfo.FareDir = GetParam().fareDir;
    // The expected sizes include these ten bytes.
    r.OptionInfo.FixedDate = QStringLiteral("2009/12/31");
    const QByteArray file = SettingsCodec::encode(r);
    EXPECT_EQ(file.size(), GetParam().size);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(file.left(GetParam().head.size()).toHex(' '), GetParam().head.toHex(' '));
    EXPECT_EQ(SettingsCodec::decode(file), r);
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsFileTexts,
    ::testing::Values(TextCase{"Empty", QString(),
                               QByteArray::fromHex("00000000"
                                                   "0100"
                                                   "ffffff00"),
                               392},
                      TextCase{"TwentyBytes", QStringLiteral("C:\\RUMIKADO\\FARE\\001"),
                               QByteArray::fromHex("1400") + QByteArray("C:\\RUMIKADO\\FARE\\001") +
                                   QByteArray::fromHex("0000"),
                               412},
                      // Two bytes for each full-width character.
                      TextCase{"Japanese", QStringLiteral("D:\\運賃データ"),
                               QByteArray::fromHex("0d00") + QByteArray("D:\\") +
                                   QByteArray::fromHex("895e92c08366815b835e"),
                               405}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsCodec, CountFieldIsReadAndIgnored)
{
    SettingsCodec::Record r;
    // Sets that differ from one another, so a reader that took too few or began at the wrong place
    // would not match.
    for (int i = 0; i < 24; ++i)
        r.DigitInfo[i] = {int16_t(i % 3), int16_t(i % 4), int16_t(i)};
    const QByteArray file = SettingsCodec::encode(r);
    // The count stands right before the sets, which close the file: 24 sets of three 16-bit
    // numbers are 144 bytes, so it begins 146 bytes before the end.
    const qsizetype countAt = file.size() - 2 - 24 * 6;

    // None, negative, one too many and far too many: each must still give the 24 sets that are
    // there.
    for (int16_t count : {int16_t(0), int16_t(-1), int16_t(25), int16_t(1000)}) {
        QByteArray changed = file;
        qToLittleEndian(count, changed.data() + countAt);
        const SettingsCodec::Record read = SettingsCodec::decode(changed);
        // The number read is kept in the record for the caller to see, though it steers neither
        // the reading nor the writing.
        EXPECT_EQ(read.DigitCount, count);
        EXPECT_EQ(read.DigitInfo, r.DigitInfo) << count;
        // Written again, the count is 24 whatever was read.
        EXPECT_EQ(SettingsCodec::encode(read), file) << count;
    }
}

TEST(SettingsCodec, FileEndingAnywhereEarlyIsErrorSixtyTwo)
{
    SettingsCodec::Record r;
    // With texts in the file the cuts also fall inside a text, and here between the two bytes of
    // one character.
    r.OptionInfo.TapeDir = QStringLiteral("放送");
    r.OptionInfo.FixedDate = QStringLiteral("2009/12/31");
    const QByteArray file = SettingsCodec::encode(r);
    // Every shorter length is tried, from the empty file to one byte missing. The full length is
    // left out, as that one is valid.
    for (qsizetype n = 0; n < file.size(); ++n) {
        try {
            SettingsCodec::decode(QByteArrayView(file).first(n));
            // Records the failure and goes on, so one run lists all the lengths wrongly accepted.
            ADD_FAILURE() << "accepted " << n << " of " << file.size() << " bytes";
        } catch (const RkError &e) {
            EXPECT_EQ(e.number(), RkError::InputPastEnd) << n;
        }
    }
}

TEST(SettingsCodec, TextCountPastTheEndIsErrorSixtyTwo)
{
    QByteArray file = SettingsCodec::encode({});
    // The first text announces 65535 bytes, far more than the file holds.
    file[0] = char(0xFF);
    file[1] = char(0xFF);
    try {
        SettingsCodec::decode(file);
        FAIL() << "accepted";
    } catch (const RkError &e) {
        EXPECT_EQ(e.number(), RkError::InputPastEnd);
        // The message has to give the announced length, which also proves that it was not taken as
        // negative.
        EXPECT_TRUE(e.description().contains(QStringLiteral("65535")))
            << e.description().toStdString();
    }
}

TEST(SettingsCodec, TextTooLongForItsCountIsRefusedOnWriting)
{
    SettingsCodec::Record r;
    // The longest text that can be written. The letter a takes one byte, so the number of
    // characters equals the number of bytes the limit is about.
    r.OptionInfo.SeiriPlgFile = QString(int(SettingsCodec::MaxTextBytes), QLatin1Char('a'));
    EXPECT_EQ(SettingsCodec::decode(SettingsCodec::encode(r)), r);

    // One byte over the limit: encode must throw instead of writing a count that does not match
    // the text, since a reader would then misplace all the fields after it.
    r.OptionInfo.SeiriPlgFile += QLatin1Char('a');
    try {
        SettingsCodec::encode(r);
        FAIL() << "written";
    } catch (const RkError &e) {
        EXPECT_EQ(e.number(), RkError::Overflow);
    }
}

} // namespace
