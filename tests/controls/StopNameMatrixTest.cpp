// SPDX-License-Identifier: MIT
#include "controls/StopNameMatrix.h"
#include "common/FakeClock.h"
#include "controls/DotGlyph.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Drives the vertical stop name display with a fake clock and compares its canvas with one built
// from DotGlyph masks. showText lays the name out in cells: up to six fit and stand still at top
// 0, while more make a taller canvas that starts at 192 and moves up after a pause. Time passes
// only through clock.advance, and the position is brought up to date by a following advanceScroll
// or setSpeed, so the order of these calls matters. At the starting speed of 5, 200 ms are 1000
// steps of 5/200 pixel, or 25 pixels.
constexpr QRgb kBack = 0xFF404040;
// The starting ForeColor 0x0080C0FF with its bytes turned from blue-green-red to red-green-blue,
// plus the opaque alpha that RGB32 pixels read back with.
constexpr QRgb kDot = 0xFFFFC080;

class StopNameMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frame widths can vary with the platform's style, and the viewport sizes checked below
        // depend on them. QApplication takes ownership of the style object.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    }

    // The canvas a name should leave: each cell's dots at (2 + 2i, top + 2j).
    static QImage expectedCanvas(int height, const std::vector<std::pair<int, QString>> &cells)
    {
        QImage image(StopNameMatrix::kCanvasWidth, height, QImage::Format_RGB32);
        image.fill(kBack);
        for (const auto &[top, cell] : cells) {
            // Mode 0 without bold matches the control's starting FontMode and FontBold, so this
            // picture holds only while a test leaves those two alone.
            const DotGlyph::Mask mask = DotGlyph::cellMask(cell, 0, false);
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i)
                    if (DotGlyph::lit(mask, i, j))
                        image.setPixel(2 + 2 * i, top + 2 * j, kDot);
        }
        return image;
    }

    static std::vector<std::pair<int, QString>> cellsAt(const QString &chars,
                                                        const std::vector<int> &tops)
    {
        std::vector<std::pair<int, QString>> cells;
        // The number of tops decides how many characters are taken, one for each cell.
        for (size_t k = 0; k < tops.size(); ++k)
            cells.emplace_back(tops[k], chars.mid(qsizetype(k), 1));
        return cells;
    }

    FakeClock clock;
    // Follows the clock it is built with, so that the clock is destroyed last.
    StopNameMatrix controlPanel{clock};
};

TEST_F(StopNameMatrixTest, LaysOutCellsByCount)
{
    struct Case
    {
        const char16_t *text;
        int16_t mode;
        std::vector<int> tops;
    };
    // Cells are 32 pixels high and spread over 192. One is centred at (192 - 32) / 2 = 80; five
    // stand 38 apart with 4 pixels free at either end; six fill the height without gaps. For two
    // cells the mode matters: mode 2 keeps them closer together than modes 0 and 1.
    const Case cases[] = {
        {u"駅", 2, {80}},
        {u"駅前", 2, {48, 112}},
        {u"駅前", 0, {32, 128}},
        {u"駅前", 1, {32, 128}},
        {u"市役所", 2, {16, 80, 144}},
        {u"県庁前通", 2, {8, 56, 104, 152}},
        {u"系統選別中", 2, {4, 42, 80, 118, 156}},
        {u"中央病院前駅", 2, {0, 32, 64, 96, 128, 160}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        controlPanel.setMode(c.mode);
        controlPanel.showText(text);
        // The same control shows one name after another, so this also catches dots left over from
        // the previous name.
        EXPECT_EQ(controlPanel.canvas(), expectedCanvas(192, cellsAt(text, c.tops)))
            << text.toStdString() << " mode " << c.mode;
        EXPECT_EQ(controlPanel.canvasTop(), 0);
        EXPECT_FALSE(controlPanel.isScrolling());
    }
}

TEST_F(StopNameMatrixTest, HalfWidthCharactersShareCells)
{
    controlPanel.showText(QStringLiteral("ABC"));
    // Two half-width characters fill one cell, so ABC needs two cells and takes the layout of a
    // two-character name in mode 2.
    EXPECT_EQ(controlPanel.canvas(),
              expectedCanvas(192, {{48, QStringLiteral("AB")}, {112, QStringLiteral("C")}}));
    controlPanel.showText(QStringLiteral("7"));
    EXPECT_EQ(controlPanel.canvas(), expectedCanvas(192, {{80, QStringLiteral("7")}}));
}

TEST_F(StopNameMatrixTest, DotsSitOnTwoPixelPitchInForeColor)
{
    controlPanel.showText(QStringLiteral("駅"));
    int dots = 0;
    for (int y = 0; y < controlPanel.canvas().height(); ++y) {
        for (int x = 0; x < controlPanel.canvas().width(); ++x) {
            const QRgb pixel = controlPanel.canvas().pixel(x, y);
            if (pixel == kBack)
                continue;
            ASSERT_EQ(pixel, kDot);
            EXPECT_EQ(x % 2, 0);
            EXPECT_EQ(y % 2, 0);
            // The single cell starts at 80 and its last dot is 15 x 2 = 30 pixels further on,
            // which gives 2 to 32 across and 80 to 110 down.
            EXPECT_TRUE(x >= 2 && x <= 32 && y >= 80 && y <= 110) << x << "," << y;
            ++dots;
        }
    }
    // Keeps a blank canvas from passing, as the loop skips background pixels.
    EXPECT_GT(dots, 40);
}

TEST_F(StopNameMatrixTest, SevenCellsScrollFromBelowAndShortNameStopsAtTopZero)
{
    const QString longName = QStringLiteral("中央病院前駅東");
    controlPanel.showText(longName);
    EXPECT_EQ(controlPanel.canvasHeight(), 224);
    EXPECT_EQ(controlPanel.canvas(),
              expectedCanvas(224, cellsAt(longName, {0, 32, 64, 96, 128, 160, 192})));
    EXPECT_TRUE(controlPanel.isScrolling());
    // Just below the visible 192 rows, so nothing of the name shows during the pause.
    EXPECT_EQ(controlPanel.canvasTop(), 192);

    clock.advance(1500 + 200); // 1000 steps of 5/200 pixel after the pause
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.canvasTop(), 167);

    controlPanel.showText(QStringLiteral("駅前"));
    EXPECT_FALSE(controlPanel.isScrolling());
    EXPECT_FALSE(controlPanel.scrollTimer()->isActive());
    EXPECT_EQ(controlPanel.canvasTop(), 0);
    EXPECT_EQ(controlPanel.canvas(),
              expectedCanvas(192, cellsAt(QStringLiteral("駅前"), {48, 112})));
    clock.advance(5000);
    // A late call after the scroll has stopped must not move the short name.
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.canvasTop(), 0);
}

TEST_F(StopNameMatrixTest, TimerSleepsThroughThePauseAndTicksPerFrameWhileMoving)
{
    controlPanel.setScrollStartWait(1200);
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    EXPECT_TRUE(controlPanel.scrollTimer()->isActive());
    // One long wait for the entire pause, with no frame ticks while nothing moves.
    EXPECT_EQ(controlPanel.scrollTimer()->interval(), 1200);
    clock.advance(1200);
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.scrollTimer()->interval(), StopNameMatrix::kFrameMs);
}

TEST_F(StopNameMatrixTest, TimerWakesAtTheFirstFrameThatShowsSomethingNew)
{
    controlPanel.setScrollStartWait(1200);
    // Speed 1: the first pixel of movement falls in the second frame.
    controlPanel.setSpeed(1);
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    clock.advance(1200);
    controlPanel.advanceScroll();
    // A frame is 80 steps, so speed 1 gives 0.4 pixel after one frame and 0.8 after two; the timer
    // skips the frame that would show no change.
    EXPECT_EQ(controlPanel.scrollTimer()->interval(), 2 * StopNameMatrix::kFrameMs);

    // A pixel a step: once the name has left the top, nothing shown changes until the wrap.
    controlPanel.setSpeed(200);
    controlPanel.showText(QStringLiteral("中央病院前駅西"));
    // The new name begins with a pause of its own, so the wait has to pass again.
    clock.advance(1200);
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.scrollTimer()->interval(), StopNameMatrix::kFrameMs);
    clock.advance(6 * StopNameMatrix::kFrameMs);
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.canvasTop(), 192 - 6 * 80);
    // The top is now -288 and the canvas 224 high, so all of it is above the viewport and the next
    // frame can be left out.
    EXPECT_EQ(controlPanel.scrollTimer()->interval(), 2 * StopNameMatrix::kFrameMs);
}

TEST_F(StopNameMatrixTest, SpeedChangeCountsFromNowOn)
{
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    clock.advance(1500 + 200);
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.canvasTop(), 167);
    clock.advance(200); // 1000 steps due at 5/200 pixel
    // The setter first settles the elapsed 200 ms at the old speed, 25 pixels from 167 to 142.
    // Counting them at the new speed would make the name jump by 1000 pixels.
    controlPanel.setSpeed(200);
    EXPECT_EQ(controlPanel.canvasTop(), 142);
    clock.advance(2);
    controlPanel.advanceScroll();
    // 2 ms are 10 steps, now of a full pixel each.
    EXPECT_EQ(controlPanel.canvasTop(), 132);
}

TEST_F(StopNameMatrixTest, ZeroSpeedIsRaisedThroughTheSetterWhenScrollStarts)
{
    controlPanel.setSpeed(0);
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    // Zero is kept as set during the pause; it is raised to 1 only once movement begins, as the
    // name would otherwise stand still.
    EXPECT_EQ(controlPanel.Speed(), 0);
    clock.advance(1500);
    controlPanel.advanceScroll();
    EXPECT_EQ(controlPanel.Speed(), 1);
}

TEST_F(StopNameMatrixTest, EmptyTextBlanksButLeavesTheScrollRunning)
{
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    clock.advance(1600);
    controlPanel.advanceScroll();
    controlPanel.showText(QString());
    // The canvas keeps the height of the seven-cell name; only its dots are gone.
    EXPECT_EQ(controlPanel.canvas(), expectedCanvas(224, {}));
    EXPECT_TRUE(controlPanel.isScrolling());
    clock.advance(100);
    controlPanel.advanceScroll();
    // 100 ms of movement before the empty text and 100 after it add up to 25 pixels, so blanking
    // neither restarts the pause nor resets the position.
    EXPECT_EQ(controlPanel.canvasTop(), 192 - 25);

    controlPanel.showText(QStringLiteral("駅"));
    EXPECT_FALSE(controlPanel.isScrolling());
    EXPECT_EQ(controlPanel.canvasTop(), 0);
}

TEST_F(StopNameMatrixTest, LongNamesInARowReplaceOneAnother)
{
    // Counted before the loop, so that a timer or child object created for each name and never
    // released shows up as a difference afterwards.
    const int timers = int(controlPanel.findChildren<QTimer *>().size());
    const int children = int(controlPanel.findChildren<QObject *>().size());
    const QString names[] = {QStringLiteral("中央病院前駅東"), QStringLiteral("市民会館・図書館前"),
                             QStringLiteral("ＪＲ北口バスターミナル")};
    for (int n = 0; n < 300; ++n) {
        const QString &name = names[n % 3];
        controlPanel.showText(name);
        EXPECT_TRUE(controlPanel.isScrolling());
        // The previous round ended at 177; each name must start again from 192.
        EXPECT_EQ(controlPanel.canvasTop(), 192);
        // The names have 7, 9 and 11 full-width characters, so the height changes with each: 224,
        // 288, 352.
        EXPECT_EQ(controlPanel.canvasHeight(), 32 * name.size());
        clock.advance(1620);
        controlPanel.advanceScroll();
        ASSERT_EQ(controlPanel.canvasTop(),
                  192 - 15); // 120 ms at 5/200 pixel a step: each starts afresh
    }
    EXPECT_EQ(controlPanel.findChildren<QTimer *>().size(), timers);
    EXPECT_EQ(controlPanel.findChildren<QObject *>().size(), children);
}

TEST_F(StopNameMatrixTest, ViewportShowsTheCanvasAtItsTop)
{
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    clock.advance(1500 + 2000); // 250 pixels up: top -58
    controlPanel.advanceScroll();
    // The comparison below relies on this offset, so the test stops if it is wrong.
    ASSERT_EQ(controlPanel.canvasTop(), -58);
    const QImage shown = controlPanel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(35, 192));
    // The canvas ends at viewport row 166; below it the viewport's own background.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 35; ++x)
            ASSERT_EQ(shown.pixel(x, y), y < 166 ? controlPanel.canvas().pixel(x, y + 58) : kBack)
                << x << "," << y;
}

TEST_F(StopNameMatrixTest, BackColorErasesAndForeColorKeepsWhatIsShown)
{
    controlPanel.showText(QStringLiteral("駅"));
    const QImage before = controlPanel.canvas();
    controlPanel.setForeColor(0x000000FF);
    // A new ForeColor is only stored; dots already drawn keep theirs.
    EXPECT_EQ(controlPanel.canvas(), before);

    controlPanel.setBackColor(0x00112233);
    QImage blank(controlPanel.canvas().size(), QImage::Format_RGB32);
    blank.fill(qRgb(0x33, 0x22, 0x11));
    // A new BackColor wipes the canvas at once, and the name stays away until the next showText.
    EXPECT_EQ(controlPanel.canvas(), blank);
    // This point lies inside the cell that held 駅, so the erased canvas must also have reached the
    // screen.
    EXPECT_EQ(controlPanel.grab().toImage().pixel(10, 90), qRgb(0x33, 0x22, 0x11));

    // The next name comes back in the new colours.
    controlPanel.showText(QStringLiteral("駅"));
    int red = 0;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < controlPanel.canvas().width(); ++x) {
            const QRgb pixel = controlPanel.canvas().pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0x33, 0x22, 0x11) || pixel == qRgb(0xFF, 0, 0))
                << x << "," << y;
            red += pixel == qRgb(0xFF, 0, 0);
        }
    }
    EXPECT_GT(red, 40);
}

TEST_F(StopNameMatrixTest, AppearanceResizesTheViewportButNotWhenLoaded)
{
    EXPECT_EQ(controlPanel.viewport()->size(), QSize(36, 192));
    controlPanel.ReadProperties({{QStringLiteral("Appearance"), 0}});
    EXPECT_EQ(controlPanel.Appearance(), 0);
    // Loading stores Appearance without resizing, whereas the setter below does resize.
    EXPECT_EQ(controlPanel.viewport()->size(), QSize(36, 192));

    controlPanel.showText(QStringLiteral("駅"));
    controlPanel.setAppearance(1);
    EXPECT_EQ(controlPanel.viewport()->size(), QSize(37, 195));
    EXPECT_TRUE(controlPanel.canvas().allGray()); // erased to the grey default background
    // Going back to 0 gives 35 by 185, not the 36 by 192 from before: the size comes from the
    // setter and isn't a restored one.
    controlPanel.setAppearance(0);
    EXPECT_EQ(controlPanel.viewport()->size(), QSize(35, 185));
}

TEST_F(StopNameMatrixTest, PropertiesStartDesignedAndLoadWithDefaults)
{
    EXPECT_EQ(controlPanel.BackColor(), 0x00404040u);
    EXPECT_EQ(controlPanel.ForeColor(), 0x0080C0FFu);
    EXPECT_EQ(controlPanel.Speed(), 5);
    EXPECT_EQ(controlPanel.ScrollStartWait(), 1500);
    EXPECT_EQ(controlPanel.Mode(), 2);
    EXPECT_EQ(controlPanel.Appearance(), 1);
    EXPECT_EQ(controlPanel.FontMode(), 0);
    EXPECT_FALSE(controlPanel.FontBold());

    // The display window's stored instance.
    controlPanel.ReadProperties(
        {{QStringLiteral("ForeColor"), 0x0080C0FFu}, {QStringLiteral("Appearance"), 0}});
    // BackColor wasn't in the stored map, so loading replaced the starting 0x00404040 with the
    // load default 0x00808080. The two sets of defaults differ.
    EXPECT_EQ(controlPanel.BackColor(), 0x00808080u);
    EXPECT_EQ(controlPanel.ForeColor(), 0x0080C0FFu);
    EXPECT_EQ(controlPanel.canvas().pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    const QVariantMap written = controlPanel.WriteProperties();
    // Values equal to the load defaults are left out. ForeColor is written although it equals the
    // starting colour, since the comparison is with the load default.
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(written.value(QStringLiteral("ForeColor")).toUInt(), 0x0080C0FFu);
    EXPECT_EQ(written.value(QStringLiteral("Appearance")).toInt(), 0);

    controlPanel.setFontBold(true);
    // Zero differs from the default of 1500 and must be written, or the copy would load with the
    // full pause.
    controlPanel.setScrollStartWait(0);
    StopNameMatrix copy(clock);
    copy.ReadProperties(controlPanel.WriteProperties());
    EXPECT_TRUE(copy.FontBold());
    EXPECT_EQ(copy.ScrollStartWait(), 0);
    EXPECT_EQ(copy.Appearance(), 0);
    EXPECT_EQ(copy.Speed(), 5);
}

} // namespace
