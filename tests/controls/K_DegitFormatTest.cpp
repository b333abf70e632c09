// SPDX-License-Identifier: MIT
#include "controls/DegitFormat.h"
#include "controls/DegitValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cells as the tests write them: "·" for a cell that shows only the unlit 8.
QString cellsOf(const DegitValue &v, int16_t ZeroMode, int16_t FillZero, int16_t Shift,
                int16_t Keta = 3)
{
    return DegitFormat::cells(DegitFormat::shownText(v, ZeroMode, FillZero, Shift, Keta), Keta)
        .replace(u' ', u'·');
}

struct Row
{
    DegitValue value;
    std::vector<int16_t> modes;
    int16_t FillZero, Shift;
    const char *cells;
};

const std::vector<int16_t> anyMode{0, 1, 2, 3};

} // namespace

TEST(DegitFormat, ThreeCellTable)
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

TEST(DegitFormat, ZeroModesOnOtherKindsOfValue)
{
    struct Case
    {
        DegitValue value;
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

TEST(DegitFormat, SingleSpaceIsDarkInEveryMode)
{
    for (int16_t mode : {0, 1, 2, 3})
        for (int16_t fill : {0, 3})
            EXPECT_EQ(cellsOf(" ", mode, fill, 0), "···") << mode << " " << fill;
}

TEST(DegitFormat, ZeroFillAndTextForms)
{
    struct Case
    {
        DegitValue value;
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

TEST(DegitValue, GivesBackWhatItWasGiven)
{
    EXPECT_EQ(DegitValue().kind(), DegitValue::Kind::Integer);
    EXPECT_EQ(DegitValue(), DegitValue(int16_t(0)));
    EXPECT_EQ(DegitValue(int32_t(5)).kind(), DegitValue::Kind::Long);
    EXPECT_EQ(DegitValue(5.0).kind(), DegitValue::Kind::Double);
    EXPECT_EQ(DegitValue("05").toString(), "05");
    EXPECT_NE(DegitValue(int16_t(5)), DegitValue(int32_t(5)));
    EXPECT_NE(DegitValue("5"), DegitValue(int16_t(5)));

    for (const DegitValue &v : {DegitValue(int16_t(-7)), DegitValue(int32_t(100000)),
                                DegitValue(2.25), DegitValue("8８"), DegitValue(QString())})
        EXPECT_EQ(DegitValue::fromVariant(v.toVariant()), v) << v.toString().toStdString();
}

TEST(DegitValue, TextReadsAsNumber)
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
        EXPECT_EQ(DegitValue::textReadsAsNumber(QString::fromUtf8(c.text), out), c.numeric)
            << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(out, c.value) << c.text;
        }
    }
}
