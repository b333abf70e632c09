// SPDX-License-Identifier: MIT
#include "controls/DigitFormat.h"
#include "controls/DigitValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cells as the tests write them: "·" for a cell that shows only the unlit 8.
QString cellsOf(const DigitValue &v, int16_t ZeroMode, int16_t FillZero, int16_t Shift,
                int16_t Keta = 3)
{
    return DigitFormat::cells(DigitFormat::shownText(v, ZeroMode, FillZero, Shift, Keta), Keta)
        .replace(u' ', u'·');
}

struct Row
{
    DigitValue value;
    std::vector<int16_t> modes;
    int16_t FillZero, Shift;
    const char *cells;
};

const std::vector<int16_t> anyMode{0, 1, 2, 3};

} // namespace

TEST(DigitFormat, ThreeCellTable)
{
    const std::vector<Row> rows{
        {int16_t(120), anyMode, 0, 0, "120"},  {int16_t(5), anyMode, 0, 0, "··5"},
        {int16_t(5), anyMode, 3, 0, "005"},    {int16_t(5), anyMode, 2, 1, "05·"},
        {int16_t(0), {0}, 3, 0, "···"},        {int16_t(0), {1}, 0, 0, "··0"},
        {int16_t(0), {1}, 3, 0, "000"},        {int16_t(-1), {0, 1}, 0, 0, "·-1"},
        {int16_t(-1), {2, 3}, 0, 0, "··0"},    {QString(), {0, 2}, 0, 0, "···"},
        {QString(), {0, 2}, 3, 0, "···"},      {QString(), {1, 3}, 0, 0, "··0"},
        {int16_t(1234), anyMode, 0, 0, "234"}, {int32_t(1234), anyMode, 0, 0, "234"},
    };
    for (const Row &r : rows)
        for (int16_t mode : r.modes)
            EXPECT_EQ(cellsOf(r.value, mode, r.FillZero, r.Shift), QString::fromUtf8(r.cells))
                << "value " << r.value.toString().toStdString() << " mode " << mode << " fill "
                << r.FillZero << " shift " << r.Shift;
}

TEST(DigitFormat, ZeroModesOnOtherKindsOfValue)
{
    struct Case
    {
        DigitValue value;
        int16_t mode;
        const char *cells;
    };
    const std::vector<Case> cases{
        {"0", 0, "···"},         // a text that reads as 0 is 0
        {"0.0", 3, "··0"},       //
        {"-1", 2, "··0"},        // and one that reads as -1 is -1
        {0.0, 0, "···"},         // a double 0
        {-1.0, 3, "··0"},        //
        {"A", 0, "··A"},         // a text that is no number is neither 0 nor -1
        {int16_t(0), -1, "··0"}, // a negative mode matches no rule
        {"", 7, "···"},          //
    };
    for (const Case &c : cases)
        EXPECT_EQ(cellsOf(c.value, c.mode, 0, 0), QString::fromUtf8(c.cells))
            << c.value.toString().toStdString() << " mode " << c.mode;
}

TEST(DigitFormat, SingleSpaceIsDarkInEveryMode)
{
    for (int16_t mode : std::initializer_list<int16_t>{0, 1, 2, 3})
        for (int16_t fill : std::initializer_list<int16_t>{0, 3})
            EXPECT_EQ(cellsOf(" ", mode, fill, 0), "···") << mode << " " << fill;
}

TEST(DigitFormat, ZeroFillAndTextForms)
{
    struct Case
    {
        DigitValue value;
        int16_t FillZero, Shift, Keta;
        const char *cells;
    };
    const std::vector<Case> cases{
        {"12", 3, 0, 3, "012"},             // a route number text pads like a number
        {" 12 ", 3, 0, 3, "012"},           // blanks around a number are allowed
        {"12a", 3, 0, 4, "·12a"},           // not a number: unchanged whatever the fill
        {"ABC", 3, 0, 4, "·ABC"},           //
        {int16_t(-5), 3, 0, 4, "-005"},     // the minus stays in front of the zeros
        {int16_t(-5), 3, 0, 3, "005"},      // and is cut with the leftmost character
        {2.5, 2, 0, 3, "·03"},              // a fraction rounds half away from zero
        {-2.5, 2, 0, 3, "-03"},             //
        {-0.4, 3, 0, 3, "000"},             // no minus on a zero
        {1.5, 0, 0, 3, "1.5"},              // without fill a fraction keeps its point
        {9.0, 0, 0, 2, "·9"},               // a whole double has none
        {"1e2", 3, 0, 4, "·100"},           //
        {int32_t(70000), 3, 0, 5, "70000"}, // longer than the fill: no cut
        {int16_t(7), -2, 0, 3, "··7"},      // a negative fill pads nothing
        {int16_t(7), 0, -3, 3, "··7"},      // a negative shift adds nothing
        {int16_t(7), 0, 2, 3, "7··"},       //
        {int16_t(7), 0, 0, 0, ""},          // no cells, nothing shown
    };
    for (const Case &c : cases)
        EXPECT_EQ(cellsOf(c.value, 0, c.FillZero, c.Shift, c.Keta), QString::fromUtf8(c.cells))
            << c.value.toString().toStdString() << " fill " << c.FillZero << " shift " << c.Shift
            << " keta " << c.Keta;
}

TEST(DigitValue, GivesBackWhatItWasGiven)
{
    EXPECT_EQ(DigitValue().kind(), DigitValue::Kind::Integer);
    EXPECT_EQ(DigitValue(), DigitValue(int16_t(0)));
    EXPECT_EQ(DigitValue(int32_t(5)).kind(), DigitValue::Kind::Long);
    EXPECT_EQ(DigitValue(5.0).kind(), DigitValue::Kind::Double);
    EXPECT_EQ(DigitValue("05").toString(), "05");
    EXPECT_NE(DigitValue(int16_t(5)), DigitValue(int32_t(5)));
    EXPECT_NE(DigitValue("5"), DigitValue(int16_t(5)));

    for (const DigitValue &v : {DigitValue(int16_t(-7)), DigitValue(int32_t(100000)),
                                DigitValue(2.25), DigitValue("8８"), DigitValue(QString())})
        EXPECT_EQ(DigitValue::fromVariant(v.toVariant()), v) << v.toString().toStdString();
}

TEST(DigitValue, TextReadsAsNumber)
{
    struct Case
    {
        const char *text;
        bool numeric;
        double value;
    };
    const std::vector<Case> cases{
        {"12", true, 12},    {" -1 ", true, -1}, {"+3.5", true, 3.5}, {".5", true, 0.5},
        {"1E3", true, 1000}, {"", false, 0},     {" ", false, 0},     {"-", false, 0},
        {".", false, 0},     {"1e", false, 0},   {"12a", false, 0},   {"inf", false, 0},
        {"１２", false, 0},  {"1 2", false, 0},
    };
    for (const Case &c : cases) {
        double out = -99;
        EXPECT_EQ(DigitValue::textReadsAsNumber(QString::fromUtf8(c.text), out), c.numeric)
            << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(out, c.value) << c.text;
        }
    }
}
