// SPDX-License-Identifier: MIT
#include "common/FakeClock.h"
#include "common/FakeResLib.h"

#include "controls/DisplayScale.h"
#include "controls/LampMatrix.h"
#include "controls/SegmentCell.h"
#include "controls/SegmentFace.h"
#include "controls/StopNameMatrix.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LampMatrix, TheNameMovesWholeDotsOnSixteenColumns)
{
    // An odd top goes to the even number below it, on the negative side too: 1 gives 0, while -1
    // gives -2. Rounding toward zero would send -1, 0 and 1 all to 0, and the name would stand
    // still for longer there than at other dots.
    const std::pair<int, int> tops[] = {{0, 0},   {1, 0},   {2, 2},   {191, 190},  {192, 192},
                                        {-1, -2}, {-2, -2}, {-3, -4}, {-417, -418}};
    for (const auto &[top, shown] : tops)
        EXPECT_EQ(LampMatrix::dotTop(top), shown) << top;
    // Lamps sit on even x from 2 to 32, which makes the sixteen columns, and on even y. Columns 0
    // and 34 lie just outside, and an odd coordinate falls between lamps.
    EXPECT_TRUE(LampMatrix::isLampPlace(2, 0));
    EXPECT_TRUE(LampMatrix::isLampPlace(32, 190));
    EXPECT_FALSE(LampMatrix::isLampPlace(0, 0));
    EXPECT_FALSE(LampMatrix::isLampPlace(34, 0));
    EXPECT_FALSE(LampMatrix::isLampPlace(3, 0));
    EXPECT_FALSE(LampMatrix::isLampPlace(2, 1));
}

// At a desktop scale of 1.25, 1.5 or 1.75 every lamp covers the same whole number of device
// pixels, wherever it lies.
TEST(LampMatrix, EveryLampTheSameWholePixelsAtFractionalScales)
{
    for (const double ratio : {1.25, 1.5, 1.75, 2.5, 3.75}) {
        // The lamp at the top left is the yardstick: the others must match its size exactly, and
        // each corner must equal itself rounded to a whole point.
        const QRectF first = LampMatrix::lampRect(2, 0, ratio);
        for (int y = 0; y <= 190; y += 2) {
            for (int x = 2; x <= 32; x += 2) {
                const QRectF r = LampMatrix::lampRect(x, y, ratio);
                ASSERT_EQ(r.size(), first.size()) << ratio << " " << x << "," << y;
                ASSERT_EQ(r.topLeft(), r.topLeft().toPoint()) << ratio << " " << x << "," << y;
                // Inside the dot's own pitch square.
                ASSERT_TRUE(
                    QRectF(x * ratio - 1, y * ratio - 1, 2 * ratio + 2, 2 * ratio + 2).contains(r))
                    << ratio;
            }
        }
        EXPECT_GE(first.width(), 1.0);
    }

    // The unscaled name at a fractional device pixel ratio: each lit dot the same square.
    QImage canvas(36, 40, QImage::Format_RGB32);
    const QRgb back = qRgb(0x40, 0x40, 0x40);
    canvas.fill(back);
    for (int y = 0; y < 40; y += 2)
        for (int x = 2; x <= 32; x += 2)
            canvas.setPixel(x, y, qRgb(0xFF, 0xC0, 0x80));
    for (const double ratio : {1.25, 1.5, 1.75}) {
        const QImage dots = LampMatrix::inDevicePixels(canvas, back, ratio);
        // Side and corner are rounded separately, so uneven pitches end up in the gaps and not in
        // the lamps. At 1.25 the side is 1 and the columns x = 2, 4, 6, 8 start at 3, 5, 8 and 10:
        // the gaps are one or two pixels, the lamps stay one pixel wide.
        const int side = int(std::lround(ratio));
        // Walk each row of lamps: runs of lit pixels all `side` long, every lamp `side` rows tall.
        for (int y = 0; y < 40; y += 2) {
            const int top = int(std::lround(y * ratio));
            for (int x = 2; x <= 32; x += 2) {
                const int left = int(std::lround(x * ratio));
                int width = 0;
                // Counting starts at the expected corner and stops at the first back pixel. A lamp
                // that begins too late gives 0, and lamps that touch give a run longer than
                // `side`.
                while (dots.pixel(left + width, top) != back)
                    ++width;
                int height = 0;
                while (dots.pixel(left, top + height) != back)
                    ++height;
                ASSERT_EQ(width, side) << ratio << " " << x << "," << y;
                ASSERT_EQ(height, side) << ratio << " " << x << "," << y;
            }
        }
    }
}

// Zoomed lamps are stamped from one drawn lamp a colour: the pixels must be those of every lamp
// drawn in its own place, at whole and fractional factors, across the bands of a long name.
TEST(LampMatrix, StampedLampsAreTheLampsDrawnInPlace)
{
    const QRgb back = qRgb(0x20, 0x30, 0x20);
    const QRgb fore = qRgb(0xFF, 0xE0, 0x40);
    QImage canvas(36, 150, QImage::Format_RGB32);
    canvas.fill(back);
    // Lights about two lamps in five, in two colours, so that unlit, `fore` and differently
    // coloured lamps lie mixed. In row 0, x = 8 gets `fore` (56 % 5 = 1, 8 % 3 = 2) and x = 18 the
    // other colour (126 % 5 = 1, 18 % 3 = 0).
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 2; x <= 32; x += 2)
            if ((x * 7 + y * 3) % 5 < 2)
                canvas.setPixel(x, y, (x + y) % 3 ? fore : qRgb(0xFF, 0x40, 0x40));
    const QSize viewport = canvas.size();
    for (const double factor : {2.0, 2.5, 3.0, 4.0}) {
        SCOPED_TRACE(factor);
        // Left unfilled on purpose of the comparison: paint() has to cover the gaps with the back
        // colour as well as draw the lamps.
        QImage shown(DisplayScale(factor).size(viewport), QImage::Format_RGB32);
        {
            QPainter p(&shown);
            LampMatrix matrix;
            matrix.paint(p, canvas, 0, viewport, DisplayScale(factor), QColor(back), QColor(fore));
        }
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(back);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            const QColor unlit = LampMatrix::unlitColor(QColor(back), QColor(fore));
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const QRgb dot = canvas.pixel(x, y);
                    // A back-coloured pixel off the lamp places is a gap and gets nothing; one on
                    // a lamp place still gets its faint unlit lamp.
                    if (dot == back && !LampMatrix::isLampPlace(x, y))
                        continue;
                    p.setBrush(dot == back ? unlit : QColor(dot));
                    p.drawEllipse(LampMatrix::lampRect(x, y, factor));
                }
            }
        }
        EXPECT_EQ(shown, drawn);
    }
}

// Gives each test a panel with known colours. The setters take red in the lowest byte, so
// 0x0080C0FF is the same colour as `fore`, written red first.
class ScaledStopName : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        controlPanel.setBackColor(0x00404040);
        controlPanel.setForeColor(0x0080C0FF);
    }
    // Members are built in the order they are declared, so the clock must stay above the panel
    // that is constructed with it.
    FakeClock clock;
    StopNameMatrix controlPanel{clock};
    const QColor back{0x40, 0x40, 0x40};
    const QColor fore{0xFF, 0xC0, 0x80};
};

TEST_F(ScaledStopName, EveryDotIsARoundLampAndTheUnlitOnesShowFaintly)
{
    controlPanel.setScale(3);
    EXPECT_EQ(controlPanel.size(), QSize(105, 576));
    // The viewport is 36 unscaled pixels wide, one more than the control's 35, hence 108 against
    // 105.
    EXPECT_EQ(controlPanel.viewport()->size(), QSize(108, 576));
    controlPanel.showText(QStringLiteral("中"));
    // The canvas stays one pixel a dot.
    ASSERT_EQ(controlPanel.canvas().size(), QSize(StopNameMatrix::kCanvasWidth, 192));

    const QImage shot = controlPanel.viewport()->grab().toImage();
    // The coordinates below count three picture pixels to a dot; a grab at another device pixel
    // ratio would fail here first.
    ASSERT_EQ(shot.size(), QSize(108, 576));
    const QColor unlit = LampMatrix::unlitColor(back, fore);
    int lit = 0;
    // Lamps are two canvas pixels apart, so each has a square of six. For x = 2 the square starts
    // at 6, where the gap shows, and its centre is at 9.
    for (int y = 0; y < 192; y += 2) {
        for (int x = 2; x <= 32; x += 2) {
            const bool on = controlPanel.canvas().pixelColor(x, y) == fore;
            lit += on;
            // The centre of the lamp, and the corner of its square where the gap is.
            ASSERT_EQ(shot.pixelColor(3 * x + 3, 3 * y + 3), on ? fore : unlit) << x << "," << y;
            ASSERT_EQ(shot.pixelColor(3 * x, 3 * y), back) << x << "," << y;
        }
    }
    // A blank canvas would pass the loop with every lamp unlit, so some of the name must really be
    // there.
    EXPECT_GT(lit, 20);
}

TEST_F(ScaledStopName, TheScrollKeepsItsOwnPixelsAndShowsWholeDots)
{
    controlPanel.setScale(3);
    controlPanel.showText(QStringLiteral("中央病院前駅東"));
    // The scroll counts in the control's pixels: below the 192-pixel viewport, not 576.
    EXPECT_EQ(controlPanel.canvasTop(), 192);
    // After the 1500 ms rest the name moves one pixel in 8 ms: 200 ms make 25 pixels, and 192 - 25
    // = 167.
    clock.advance(1500 + 200);
    controlPanel.advanceScroll();
    ASSERT_EQ(controlPanel.canvasTop(), 167);
    const QImage odd = controlPanel.viewport()->grab().toImage();

    // The second panel's scroll counts from its own showText(), although the shared clock has
    // already moved on. It stops at 166, the even top that 167 is also shown at, so both pictures
    // must be equal.
    StopNameMatrix even{clock};
    even.setBackColor(0x00404040);
    even.setForeColor(0x0080C0FF);
    even.setScale(3);
    even.showText(QStringLiteral("中央病院前駅東"));
    clock.advance(1500 + 8 * 26); // 26 pixels at 5/200 pixel a step
    even.advanceScroll();
    ASSERT_EQ(even.canvasTop(), 166);
    EXPECT_EQ(odd, even.viewport()->grab().toImage());
}

TEST(ScaledDigit, CellsKeepTheirPlacesAtTheScale)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    FakeResLib res;
    SegmentCell cell(res);
    cell.setKeta(3);
    cell.setDigitSize(2);
    cell.setDigitStyle(1);
    cell.setScale(3);
    EXPECT_EQ(cell.size(), QSize(171, 87));
    EXPECT_EQ(cell.logicalSize(), QSize(57, 29));
    cell.setValue(DigitValue(int16_t(5)));

    // The lit 5 only in the last of the three cells, the unlit 8s in all of them.
    const QImage shot = cell.grab().toImage();
    const QColor lit = SegmentCell::toQColor(SegmentCell::DefaultDigitForeColor);
    const QColor base = SegmentCell::toQColor(SegmentCell::DefaultBaseForeColor);
    int litPerCell[3] = {}, basePerCell[3] = {};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A cell is 19 unscaled pixels wide, 57 at this scale, so x / 57 gives its index from
            // 0 to 2. Only exact colours count; blended edge pixels go to neither sum.
            litPerCell[x / 57] += c == lit;
            basePerCell[x / 57] += c == base;
        }
    EXPECT_EQ(litPerCell[0], 0);
    EXPECT_EQ(litPerCell[1], 0);
    EXPECT_GT(litPerCell[2], 200);
    // This holds for the last cell too, through the parts of the 8 that the 5 leaves uncovered.
    for (int n : basePerCell)
        EXPECT_GT(n, 200);
}

// At a whole scale each place is one picture; it must show what drawing the back colour, the
// unlit 8 and the lit character one over the other shows, also after the colours change.
TEST(ScaledDigit, WholePlacesShowTheLayersDrawnOneOverTheOther)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    FakeResLib res;
    SegmentCell cell(res);
    cell.setKeta(4);
    cell.setDigitSize(1);
    cell.setDigitStyle(0);
    const SegmentCell::CellSize size = SegmentCell::cellSize(1);
    // Builds the expected picture layer by layer. It reads the cell's size when called, so
    // setScale() has to come first.
    const auto layered = [&](double factor, const QString &shown, uint32_t back) {
        QImage image(cell.size(), QImage::Format_RGB32);
        image.fill(SegmentCell::toQColor(back));
        QPainter p(&image);
        const SegmentFace face = SegmentFace::forDigitStyle(0);
        const QRectF box(0, 0, size.width, size.height + 1);
        // Each character is smoothed on its own transparent image and then laid over what is
        // there. The box is one unscaled pixel taller than the cell and is placed that much
        // higher, so its top row falls outside the picture.
        const auto layer = [&](int place, QChar c, uint32_t colour) {
            QImage glyph((QSizeF(box.size()) * factor).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            glyph.fill(Qt::transparent);
            QPainter gp(&glyph);
            gp.setRenderHint(QPainter::Antialiasing);
            gp.scale(factor, factor);
            face.drawChar(gp, box, c, SegmentCell::toQColor(colour));
            gp.end();
            p.drawImage(int(place * size.width * factor), int(-factor), glyph);
        };
        for (int i = 0; i < 4; ++i)
            layer(i, u'8', SegmentCell::DefaultBaseForeColor);
        // The text is set to the right: "407" fills places 1 to 3, "51" places 2 and 3, and the
        // places before them keep only the unlit 8.
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i] != u' ')
                layer(4 - int(shown.size()) + i, shown[i], SegmentCell::DefaultDigitForeColor);
        return image;
    };
    for (const double factor : {2.0, 4.0}) {
        SCOPED_TRACE(factor);
        cell.setScale(factor);
        // The previous round left the other back colour set, so it is put back before the first
        // comparison.
        cell.setBackColor(SegmentCell::DefaultBackColor);
        cell.setValue(DigitValue(int16_t(407)));
        // QImages of different formats never compare equal, so the grab is brought to the format
        // of the expected picture.
        EXPECT_EQ(cell.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  layered(factor, QStringLiteral("407"), SegmentCell::DefaultBackColor));
        // By now places have been painted in the old back colour; a picture kept from then would
        // show up as a difference.
        cell.setBackColor(0x00204060);
        cell.setValue(DigitValue(int16_t(51)));
        EXPECT_EQ(cell.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  layered(factor, QStringLiteral("51"), 0x00204060));
    }
}

} // namespace
