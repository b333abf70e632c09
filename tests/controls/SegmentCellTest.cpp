// SPDX-License-Identifier: MIT
#include "controls/SegmentCell.h"
#include "common/FakeResLib.h"
#include "controls/DigitFormat.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks the digit control SegmentCell in two ways: as text, by laying its shown text into cells
// again, and as pixels, by grabbing the widget and counting exact colours cell by cell. cellsOf
// turns blanks into middle dots, so an expected string such as "··5" shows where the empty cells
// are. The FareCell fixture prepares three cells with distinct lit and unlit colours, while the
// tests of defaults, limits and persistence build a fresh control. FakeResLib plays the settings
// dialog: tests fill its dlg100 fields before ShowSetDlg and can read the recorded calls
// afterwards.
QString cellsOf(const SegmentCell &d)
{
    return DigitFormat::cells(d.shownText(), d.Keta()).replace(u' ', u'·');
}

// Pixels of exactly this colour in each cell of the control's picture.
std::vector<int> colourPerCell(SegmentCell &d, uint32_t bgr)
{
    // RGB32 makes each pixel read back opaque, as toQColor(bgr).rgb() is, so whole values can be
    // compared. A blended edge pixel matches neither colour, which is why the tests use lower
    // bounds instead of exact counts of lit pixels.
    const QImage img = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb want = SegmentCell::toQColor(bgr).rgb();
    const int cellWidth = SegmentCell::cellSize(d.DigitSize()).width;
    std::vector<int> counts(size_t(d.Keta()), 0);
    // The column divided by the cell width gives the cell: at width 19, x = 40 falls in cell 2.
    // The limit to Keta - 1 keeps a picture wider than its cells from indexing past the vector.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == want)
                ++counts[size_t(std::min(x / cellWidth, d.Keta() - 1))];
    return counts;
}

// Colours are written 0x00BBGGRR, so the low byte is red.
constexpr uint32_t Lit = 0x000000FF;   // red
constexpr uint32_t Unlit = 0x0000FF00; // green

// A fare cell as the display window lays it out.
struct FareCell : ::testing::Test
{
    FakeResLib res;
    // Declared after res, so the library exists before the control that is built on it and
    // outlives it.
    SegmentCell d{res};
    void SetUp() override
    {
        d.setKeta(3);
        d.setDigitSize(2);
        d.setDigitStyle(1);
        d.setBaseForeColor(Unlit);
        d.setDigitForeColor(Lit);
    }
};

} // namespace

TEST(SegmentCell, DefaultsOfANewControl)
{
    FakeResLib res;
    SegmentCell d(res);
    EXPECT_EQ(d.BaseForeColor(), 0x00969696u);
    EXPECT_EQ(d.DigitForeColor(), 0x0072D2F8u);
    EXPECT_EQ(d.BackColor(), 0x00808080u);
    EXPECT_EQ(d.Keta(), 4);
    EXPECT_EQ(d.FillZero(), 0);
    EXPECT_EQ(d.ZeroMode(), 0);
    EXPECT_EQ(d.Shift(), 0);
    EXPECT_EQ(d.DigitSize(), 0);
    EXPECT_EQ(d.DigitStyle(), 0);
    EXPECT_EQ(d.Value(), DigitValue(int16_t(0)));
    EXPECT_TRUE(d.UserSet());
    EXPECT_EQ(d.size(), QSize(52, 20));
    // Nothing redrew yet: only the background shows, not even the unlit 8s.
    EXPECT_FALSE(d.hasPicture());
    EXPECT_EQ(colourPerCell(d, 0x00969696), std::vector<int>(4, 0));
}

TEST(SegmentCell, SettersLimitTheirValues)
{
    struct Case
    {
        const char *name;
        std::function<void(SegmentCell &, int16_t)> set;
        std::function<int16_t(const SegmentCell &)> get;
        int16_t in, out;
    };
    auto keta = [](SegmentCell &d, int16_t v) { d.setKeta(v); };
    auto fill = [](SegmentCell &d, int16_t v) { d.setFillZero(v); };
    auto shift = [](SegmentCell &d, int16_t v) { d.setShift(v); };
    auto mode = [](SegmentCell &d, int16_t v) { d.setZeroMode(v); };
    auto size = [](SegmentCell &d, int16_t v) { d.setDigitSize(v); };
    auto style = [](SegmentCell &d, int16_t v) { d.setDigitStyle(v); };
    // Three behaviours are covered. Keta, ZeroMode and DegitSize go back to a default when out of
    // range (Keta 16 gives 4, not 15), FillZero and Shift stop at the nearest limit (Shift 5 gives
    // 2), and DegitStyle 7 is kept.
    const std::vector<Case> cases{
        {"Keta", keta, &SegmentCell::Keta, 0, 4},
        {"Keta", keta, &SegmentCell::Keta, -3, 4},
        {"Keta", keta, &SegmentCell::Keta, 16, 4},
        {"Keta", keta, &SegmentCell::Keta, 15, 15},
        {"Keta", keta, &SegmentCell::Keta, 1, 1},
        {"FillZero", fill, &SegmentCell::FillZero, 9, 3},
        {"FillZero", fill, &SegmentCell::FillZero, 2, 2},
        {"FillZero", fill, &SegmentCell::FillZero, -2, -2}, // limited from above only
        {"Shift", shift, &SegmentCell::Shift, 5, 2},
        {"Shift", shift, &SegmentCell::Shift, -2, 0},
        {"Shift", shift, &SegmentCell::Shift, 1, 1},
        {"ZeroMode", mode, &SegmentCell::ZeroMode, 4, 0},
        {"ZeroMode", mode, &SegmentCell::ZeroMode, 3, 3},
        {"ZeroMode", mode, &SegmentCell::ZeroMode, -1, -1},
        {"DegitSize", size, &SegmentCell::DigitSize, 3, 3},
        {"DegitSize", size, &SegmentCell::DigitSize, 4, 0},
        {"DegitSize", size, &SegmentCell::DigitSize, -1, 0},
        {"DegitStyle", style, &SegmentCell::DigitStyle, 7, 7},
    };
    for (const Case &c : cases) {
        FakeResLib res;
        SegmentCell d(res);
        // Starting from 3 shows that a refused Keta really becomes 4 and doesn't just keep its old
        // value. The limits expected for FillZero and Shift are those of a three-cell control.
        d.setKeta(3);
        c.set(d, c.in);
        EXPECT_EQ(c.get(d), c.out) << c.name << " set to " << c.in;
    }
}

TEST(SegmentCell, SizeFollowsCellTable)
{
    struct Case
    {
        int16_t DigitSize, Keta;
        QSize size;
    };
    // The width is Keta times the cell width: 3 x 19 = 57 at size 2, 4 x 13 = 52 at size 0. Size 9
    // is out of range and falls back to size 0, so two cells give 26.
    const std::vector<Case> cases{
        {2, 3, {57, 29}}, {0, 4, {52, 20}}, {0, 2, {26, 20}},
        {1, 1, {17, 26}}, {3, 5, {55, 15}}, {9, 2, {26, 20}},
    };
    for (const Case &c : cases) {
        FakeResLib res;
        SegmentCell d(res);
        d.setDigitSize(c.DigitSize);
        d.setKeta(c.Keta);
        EXPECT_EQ(d.size(), c.size) << c.DigitSize << " x " << c.Keta;
    }
}

TEST_F(FareCell, ZeroSettingsWaitForTheNextRedraw)
{
    d.setValue(int16_t(5));
    d.setFillZero(3);
    d.setShift(1);
    d.setZeroMode(1);
    // Still the text laid out by setValue: the three setters store their values without redrawing.
    EXPECT_EQ(cellsOf(d), "··5");
    d.setValue(int16_t(5));
    // Shift 1 keeps the rightmost cell blank, and the fill puts one zero in the cell left over
    // before the 5.
    EXPECT_EQ(cellsOf(d), "05·");
}

TEST_F(FareCell, ValueReadsBackUnchanged)
{
    d.setValue(int16_t(0));
    // With ZeroMode 0 a numeric zero shows nothing, yet Value must still return 0 and not a blank.
    EXPECT_EQ(cellsOf(d), "···");
    EXPECT_EQ(d.Value(), DigitValue(int16_t(0)));
    d.setValue("0012");
    EXPECT_EQ(d.Value(), DigitValue("0012"));
    // Four characters in three cells: the leftmost is dropped from the display only, not from
    // Value.
    EXPECT_EQ(cellsOf(d), "012");
}

TEST_F(FareCell, ResetDigitLightsAllAndRestoresSettings)
{
    d.setShift(1);
    d.setFillZero(3);
    d.setZeroMode(2);
    d.ResetDigit(true);
    EXPECT_EQ(cellsOf(d), "888");
    EXPECT_EQ(d.Shift(), 1);
    EXPECT_EQ(d.FillZero(), 3);
    EXPECT_EQ(d.ZeroMode(), 2);
    EXPECT_EQ(colourPerCell(d, Unlit), std::vector<int>(3, 0)); // every segment lit

    d.ResetDigit(false);
    EXPECT_EQ(cellsOf(d), "···");
    EXPECT_EQ(d.Value(), DigitValue(QString()));
}

TEST_F(FareCell, ResetDigitLimitsTheRestoredValues)
{
    // Raw values left by the settings dialog are limited once they pass the setters.
    res.dlg100ZeroMode = 6;
    res.dlg100Shift = 7;
    res.dlg100FillZero = 9;
    // The dialog stores 6, 7 and 9 as they are. ResetDigit then puts the settings back through the
    // setters, which is where they become 0, 2 and 3.
    d.ShowSetDlg();
    d.ResetDigit(true);
    EXPECT_EQ(d.ZeroMode(), 0);
    EXPECT_EQ(d.Shift(), 2);
    EXPECT_EQ(d.FillZero(), 3);
}

TEST_F(FareCell, SettingsDialogValuesAreTakenAsTheyCome)
{
    d.setValue(int16_t(5));
    // Set after the value, so it isn't drawn yet, but the dialog must still receive it as its
    // starting ZeroMode.
    d.setZeroMode(1);
    res.dlg100Result = 1;
    res.dlg100ZeroMode = 5;
    res.dlg100Shift = 1;
    res.dlg100FillZero = 9;
    EXPECT_EQ(d.ShowSetDlg(), 1);

    // An assertion that ends the test, since the next line indexes the first call.
    ASSERT_EQ(res.dlg100Calls.size(), 1u);
    const auto &call = res.dlg100Calls[0];
    EXPECT_EQ(call.owner, &d);
    EXPECT_EQ(call.Keta, 3);
    EXPECT_EQ(call.ZeroMode, 1);
    EXPECT_EQ(call.Shift, 0);
    EXPECT_EQ(call.FillZero, 0);

    // Not limited as the setters would (they give ZeroMode 0 and FillZero 3) ...
    EXPECT_EQ(d.ZeroMode(), 5);
    EXPECT_EQ(d.Shift(), 1);
    EXPECT_EQ(d.FillZero(), 9);
    // ... and redrawn with them.
    EXPECT_EQ(cellsOf(d), "05·");
}

TEST_F(FareCell, SettingsDialogResultIsReturnedUnchanged)
{
    res.dlg100Result = 0;
    EXPECT_EQ(d.ShowSetDlg(), 0);
    // A value other than 0 and 1 shows that the result isn't reduced to a yes or no.
    res.dlg100Result = 42;
    EXPECT_EQ(d.ShowSetDlg(), 42);
}

TEST_F(FareCell, LitCharactersFallOnTheRightmostCells)
{
    d.setValue(int16_t(7));
    const auto lit = colourPerCell(d, Lit);
    const auto unlit = colourPerCell(d, Unlit);
    EXPECT_EQ(lit[0], 0);
    EXPECT_EQ(lit[1], 0);
    EXPECT_GT(lit[2], 20);
    EXPECT_GT(unlit[0], 40);
    EXPECT_GT(unlit[1], 40);
    // A 7 leaves the lower and middle bars of the 8 beneath unlit.
    EXPECT_GT(unlit[2], 10);

    d.setValue("-");
    // A minus lights the middle bar alone, hence the much smaller bound than for the 7.
    EXPECT_EQ(colourPerCell(d, Lit)[1], 0);
    EXPECT_GT(colourPerCell(d, Lit)[2], 3);
}

TEST_F(FareCell, BackColorPaintsTheBackground)
{
    d.setValue(int16_t(1));
    d.setBackColor(0x00112233);
    EXPECT_TRUE(d.hasPicture());
    const QImage img = d.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(cellsOf(d), "··1");
}

TEST(SegmentCell, DoubleClickRaisesDblClick)
{
    FakeResLib res;
    SegmentCell d(res);
    QSignalSpy spy(&d, &SegmentCell::DblClick);
    // The simulated double click also sends ordinary presses and releases; the whole sequence must
    // raise one signal.
    QTest::mouseDClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST(SegmentCell, PersistedPropertiesLoadAsStored)
{
    FakeResLib res;
    SegmentCell d(res);
    // A new control writes nothing, because properties at their defaults are left out.
    EXPECT_TRUE(d.WriteProperties().isEmpty());

    d.ReadProperties({{"Keta", 20},
                      {"FillZero", -5},
                      {"DegitSize", 2},
                      {"Value", "12"},
                      {"BackColor", 0x00010203u},
                      {"UserSet", false}});
    EXPECT_EQ(d.Keta(), 20); // no range checks on load
    EXPECT_EQ(d.FillZero(), -5);
    EXPECT_EQ(d.Value(), DigitValue("12"));
    EXPECT_FALSE(d.UserSet());
    // The size follows the loaded values even beyond the setter's limit of 15: twenty cells of 19
    // pixels.
    EXPECT_EQ(d.size(), QSize(19 * 20, 29));
    EXPECT_FALSE(d.hasPicture()); // only the background until the next redraw
    EXPECT_EQ(d.grab().toImage().pixelColor(3, 3), QColor(3, 2, 1));

    const QVariantMap bag = d.WriteProperties();
    // Just the six loaded properties are written, in key order because QVariantMap is sorted. The
    // stored key is spelt DegitSize, unlike the getter.
    EXPECT_EQ(bag.keys(),
              QStringList({"BackColor", "DegitSize", "FillZero", "Keta", "UserSet", "Value"}));
    SegmentCell copy(res);
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.WriteProperties(), bag);
    EXPECT_EQ(copy.Value(), DigitValue("12"));
}
