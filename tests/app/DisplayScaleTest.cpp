// SPDX-License-Identifier: MIT
#include "common/FreshCopy.h"
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplayLayout.h"
#include "app/DisplaySettings.h"
#include "app/DisplayWindow.h"
#include "app/SettingsApplier.h"
#include "controls/DisplayScale.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Scale = DisplaySettings::Scale;
using Theme = DisplaySettings::Theme;
using Hit = DisplayLayout::Hit;

// Checks the scaling of the display window from the bottom up: first the arithmetic of
// DisplayScale, then hit tests and the kept settings, which need no window, and at last the live
// window. A Scale choice and the factor that fits the screen give the drawing factor through
// factorOf(); a DisplayScale made from it places the rectangles of DisplayLayout and takes window
// points back to panel pixels. The window tests share a fixture that builds the program but leaves
// tp.start() to the test, because a kept settings file has to be written before the start.
TEST(DisplayScale, MapsPlacesAndSizesToWholePixelsOfTheScale)
{
    struct Case
    {
        double factor;
        QPoint origin;
        QRect logical, expected;
    };
    const Case cases[] = {
        {1, {}, {29, 41, 35, 192}, {29, 41, 35, 192}},
        {2, {}, {29, 41, 35, 192}, {58, 82, 70, 384}},
        {3, {}, {539, 156, 57, 29}, {1617, 468, 171, 87}},
        {4, {}, {0, 0, 614, 269}, {0, 0, 2456, 1076}},
        // Fractional: every length rounds on its own, so a size never depends on its place.
        {3.127, {}, {103, 51, 57, 29}, {322, 159, 178, 91}},
        {3.127, {}, {164, 51, 57, 29}, {513, 159, 178, 91}},
        // Full screen: the panel sits at an origin.
        {3.127, {0, 119}, {0, 0, 614, 269}, {0, 119, 1920, 841}},
    };
    for (const Case &c : cases) {
        // At 3.127 the first cell gives 103 * 3.127 = 322.08, so 322, and 57 * 3.127 = 178.24, so
        // 178; its height is 29 * 3.127 = 90.68, so 91. The origin is added after scaling and does
        // not touch the size.
        const DisplayScale s(c.factor, c.origin);
        EXPECT_EQ(s.rect(c.logical), c.expected) << c.factor << " " << c.logical.x();
    }
    // Factors no screen needs are held to a sane range; a factor that is no number is 1.
    EXPECT_EQ(DisplayScale(1000).factor(), 16);
    // So the factor runs from 0.25 to 16 and cannot become zero.
    EXPECT_EQ(DisplayScale(0).factor(), 0.25);
    // NaN compares false with either limit, so clamping to the range alone would let it through.
    EXPECT_EQ(DisplayScale(std::nan("")).factor(), 1);
}

TEST(DisplayScale, WindowPointsGoBackToThePanelPixelUnderThem)
{
    const DisplayScale three(3);
    EXPECT_EQ(three.toLogical(QPointF(0, 0)), QPoint(0, 0));
    // Positions are cut down, not rounded: 2.9 / 3 = 0.97 is still pixel 0 and 5.99 / 3 = 1.997
    // still pixel 1.
    EXPECT_EQ(three.toLogical(QPointF(2.9, 5.99)), QPoint(0, 1));
    EXPECT_EQ(three.toLogical(QPointF(3, 6)), QPoint(1, 2));
    const DisplayScale centred(2, QPoint(100, 50));
    // (99 - 100) / 2 = -0.5 must go down to -1. Cutting towards zero would give 0 and count a
    // point outside the panel as its first pixel.
    EXPECT_EQ(centred.toLogical(QPointF(99, 49)), QPoint(-1, -1));
    EXPECT_EQ(centred.toLogical(QPointF(1327, 587)), QPoint(613, 268));
}

TEST(DisplayScale, FitIsTheLargestFactorThatKeepsThePanelOnTheArea)
{
    struct Case
    {
        QSize area;
        double factor;
    };
    // The smaller of the two ratios wins and is cut to three decimals: 1280 / 614 = 2.0847 and
    // 1024 / 269 = 3.81 give 2.084.
    const Case cases[] = {
        {{1920, 1080}, 3.127},                                        // width-bound
        {{1280, 1024}, 2.084}, {{614, 269}, 1.0}, {{3000, 538}, 2.0}, // height-bound
        {{800, 200}, 0.743},   {{0, 0}, 1.0}, // a screen that reports nothing
    };
    for (const Case &c : cases) {
        const double f = DisplayScale::fitFactor(DisplayLayout::Client, c.area);
        EXPECT_DOUBLE_EQ(f, c.factor) << c.area.width() << "x" << c.area.height();
        if (!c.area.isEmpty()) {
            const QSize s = DisplayScale(f).size(DisplayLayout::Client);
            EXPECT_LE(s.width(), c.area.width());
            EXPECT_LE(s.height(), c.area.height());
        }
    }
    const DisplayScale fit(3.127);
    // The panel is 841 high at this factor: (1080 - 841) / 2 = 119.5, cut to 119. Its width fills
    // all 1920 pixels, so x is 0.
    EXPECT_EQ(fit.centredIn(DisplayLayout::Client, {1920, 1080}), QPoint(0, 119));
}

TEST(DisplayLayout, HitTestFindsTheFareCellOrTheStopNameAtEveryScale)
{
    struct Case
    {
        double factor;
        QPoint origin;
        QPoint at;
        Hit hit;
    };
    // Cell 1 covers x 103 to 159 and y 51 to 79, so (159, 79) is its last pixel. Cell 24 starts at
    // 3 * 539 = 1617 and is 171 wide at 3, so + 170 hits and + 171 misses.
    const Case cases[] = {
        {1, {}, {103, 51}, {Hit::FareCell, 1}},
        {1, {}, {159, 79}, {Hit::FareCell, 1}},
        {1, {}, {160, 79}, {}}, // one past the cell's right edge
        {1, {}, {100, 60}, {}},
        {1, {}, {30, 100}, {Hit::StopName, 0}},
        {3, {}, {3 * 227 + 1, 3 * 104}, {Hit::FareCell, 11}},
        {3, {}, {3 * 226, 3 * 104}, {}}, // left of cell 11, which starts at 227
        {3, {}, {1617 + 170, 468 + 86}, {Hit::FareCell, 24}},
        {3, {}, {1617 + 171, 468 + 86}, {}},
        {3, {}, {3 * 140 + 5, 3 * 2 + 5}, {}},  // the hidden information cell is picture
        {3, {}, {3 * 291 + 5, 3 * 31 + 5}, {}}, // a label is print on the picture
        {3.127, {0, 119}, {513 + 10, 119 + 159 + 10}, {Hit::FareCell, 2}},
        {3.127, {0, 119}, {513 + 10, 159 + 10}, {}}, // without the origin: above the panel
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayLayout::hitTest(c.at, DisplayScale(c.factor, c.origin)), c.hit)
            << c.factor << " " << c.at.x() << "," << c.at.y();
}

TEST(DisplaySettings, ScaleTextsAndSteps)
{
    struct Parse
    {
        const char *text;
        std::optional<Scale> scale;
    };
    // Blanks around the text and upper or lower case do not matter, but a digit must stand alone:
    // "02" is refused although it would read as the number 2.
    const Parse parses[] = {
        {"1", Scale::One},
        {"4", Scale::Four},
        {" 3 ", Scale::Three},
        {"fit", Scale::Fit},
        {"FIT", Scale::Fit},
        {"0", {}},
        {"5", {}},
        {"-1", {}},
        {"2.5", {}},
        {"", {}},
        {"02", {}},
        {"fitt", {}},
    };
    for (const Parse &p : parses)
        EXPECT_EQ(DisplaySettings::parseScale(QString::fromUtf8(p.text)), p.scale) << p.text;

    struct Step
    {
        Scale from;
        int direction;
        double fit;
        Scale to;
    };
    // The steps are the whole factors that fit the screen, up to 4, with Fit on top. At 2.084 a
    // step up from Two cannot reach 3, so it goes to Fit; at 3.0 Fit would draw the same size as
    // Three, so the steps end there.
    const Step steps[] = {
        {Scale::One, +1, 3.127, Scale::Two},
        {Scale::Three, +1, 3.127, Scale::Fit},
        {Scale::Fit, +1, 3.127, Scale::Fit}, // the largest that fits the screen: no further
        {Scale::Fit, -1, 3.127, Scale::Three},
        {Scale::Four, +1, 3.127, Scale::Four}, // kept from a larger screen, shown as fit
        {Scale::Four, -1, 3.127, Scale::Three},
        {Scale::One, -1, 3.127, Scale::One},
        {Scale::Four, +1, 6.25, Scale::Fit},
        {Scale::Two, +1, 2.084, Scale::Fit}, // 1280 x 1024: 1280 x 561, never 1842 x 807
        {Scale::One, +1, 1.667, Scale::Fit}, // 1024 x 600
        {Scale::One, +1, 0.833, Scale::One}, // 1024 x 600 at scale factor 2: 1 does not fit
        {Scale::One, -1, 0.833, Scale::One},
        {Scale::Fit, -1, 0.833, Scale::Fit},
        {Scale::Two, +1, 3.0, Scale::Three},
        {Scale::Three, +1, 3.0, Scale::Three}, // a fit equal to 3 adds no step
    };
    for (const Step &s : steps)
        EXPECT_EQ(DisplaySettings::stepped(s.from, s.direction, s.fit), s.to)
            << int(s.from) << " " << s.direction << " " << s.fit;

    // No choice is drawn larger than what fits.
    struct Factor
    {
        Scale scale;
        double fit;
        double factor;
    };
    const Factor factors[] = {
        {Scale::Two, 2.084, 2.0},   {Scale::Three, 2.084, 2.084}, {Scale::Four, 2.084, 2.084},
        {Scale::One, 0.833, 0.833}, {Scale::Fit, 0.833, 0.833},   {Scale::Four, 6.25, 4.0},
    };
    // The result is the smaller of the chosen factor and the fit: Three at 2.084 is drawn at
    // 2.084, while Four at 6.25 keeps 4.
    for (const Factor &f : factors)
        EXPECT_EQ(DisplaySettings::factorOf(f.scale, f.fit), f.factor)
            << int(f.scale) << " " << f.fit;
}

TEST(DisplaySettings, ReadsWhatItWroteAndDefaultsWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("rk24.display.ini"));
    // The kept file sits in the folder of the .in4 file and swaps that ending for .display.ini.
    EXPECT_EQ(DisplaySettings::pathBeside(QDir(dir.path()).filePath(QStringLiteral("rk24.in4"))),
              path);

    for (const DisplaySettings &written :
         {DisplaySettings{Scale::Fit, true}, DisplaySettings{Scale::Three, false},
          DisplaySettings{Scale::Two, false, Theme::BlackOnWhite}}) {
        // save() returns the error text, and an empty one means that the file was written.
        ASSERT_EQ(DisplaySettings::save(path, written), QString());
        EXPECT_EQ(DisplaySettings::load(path), written);
    }
    // The folder pictures were saved to last, whatever characters its name has.
    for (const char *folder : {"/home/運転士/画像", "C:\\写真\\",
                               "/tmp/a \"b\"; c # d=", " /lead/and/trail ", "/with\nline"}) {
        // Quotes, semicolons, backslashes, line ends and outer blanks have a meaning of their own
        // in an INI file, so these names come back whole only if they are escaped on writing.
        DisplaySettings written{Scale::Two, false};
        written.pictureFolder = QString::fromUtf8(folder);
        ASSERT_EQ(DisplaySettings::save(path, written), QString());
        EXPECT_EQ(DisplaySettings::load(path), written) << folder;
    }
    // The default theme is not written: an LED panel's file stays as it always was.
    ASSERT_EQ(DisplaySettings::save(path, {Scale::Two, true}), QString());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a new key written at its default value would fail here. An
        // unset picture folder is left out as well.
        EXPECT_EQ(file.readAll(), QByteArray("[Display]\nScale=2\nAlwaysOnTop=true\n"));
    }

    struct Case
    {
        QByteArray contents;
        DisplaySettings expected;
    };
    // Each key falls back on its own: Scale=9 gives One while the AlwaysOnTop=true beside it still
    // counts.
    const Case cases[] = {
        {"", {}},
        {"[Display]\nScale=4\n", {Scale::Four, false}},
        {"[Display]\nAlwaysOnTop=true\nScale=9\n", {Scale::One, true}},
        {"[Display]\nScale=2\nAlwaysOnTop=maybe\n", {Scale::Two, false}},
        {"[Other]\nScale=2\n", {}},
        {"[Display]\nTheme=Black-On-White\n", {Scale::One, false, Theme::BlackOnWhite}},
        {"[Display]\nScale=3\nTheme=purple\n", {Scale::Three, false}},
        {"\xff\xfe\x00garbage\n[Display\nScale=", {}},
        // Larger than the file ever is: not read at all.
        {"[Display]\nScale=4\n" + QByteArray(70 * 1024, '#'), {}},
    };
    // A file of its own for each case: QSettings keeps what it read of a path and reads it
    // again only when the size or the time changes, which two cases written within one second
    // with the same length do not.
    int n = 0;
    for (const Case &c : cases) {
        const QString casePath = QDir(dir.path()).filePath(QStringLiteral("case%1.ini").arg(++n));
        QFile file(casePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.contents);
        // Closed before load(), which opens the path itself; bytes still in the buffer of this
        // QFile would be missed.
        file.close();
        EXPECT_EQ(DisplaySettings::load(casePath), c.expected) << c.contents.left(40).constData();
    }
    EXPECT_EQ(DisplaySettings::load(QDir(dir.path()).filePath(QStringLiteral("none.ini"))),
              DisplaySettings{});

    // A folder that is not there: a message, nothing written.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("no/such/rk24.display.ini"));
    EXPECT_FALSE(DisplaySettings::save(missing, {Scale::Two, false}).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

// Works on a program that is built but not yet started. Messages are answered with Ok and their
// texts kept, so a test can count how often the user was told something.
class DisplayWindowScale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = &tp->displayWindow();
        tp->messages().ask = [this](const MessageRequest &request) {
            messages << request.text;
            return int(QMessageBox::Ok);
        };
    }

    // Every element of the window where the layout puts it at the window's scale.
    void expectLaidOutAtScale()
    {
        const DisplayScale &s = form->displayScale();
        EXPECT_EQ(form->stopNameMatrix->geometry(), s.rect(DisplayLayout::stopName()));
        // The viewport is checked against its own 36 x 192 pixels, scaled, since the geometry of
        // the widget does not vouch for the area inside it.
        EXPECT_EQ(form->stopNameMatrix->viewport()->size(), s.size(QSize(36, 192)));
        for (int i = 0; i <= 24; ++i) {
            EXPECT_EQ(form->segmentCells[i]->geometry(), s.rect(DisplayLayout::cell(i))) << i;
            EXPECT_EQ(form->ticketNumberLabels[i]->geometry(), s.rect(DisplayLayout::label(i)))
                << i;
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(form->clockCells[i]->geometry(), s.rect(DisplayLayout::timeCell(i)));
    }

    TestProgram tp;
    DisplayWindow *form = nullptr;
    QStringList messages;
};

TEST_F(DisplayWindowScale, EveryElementTheRegionAndTheWindowFollowTheScale)
{
    tp.start();
    ASSERT_EQ(form->displayScale().factor(), 1.0);
    const QImage unscaled = form->displayImage();

    for (const Scale scale : {Scale::Two, Scale::Three, Scale::Four, Scale::Fit}) {
        form->setScaleChoice(scale);
        // Worked out from the fit of the screen the tests run on, because a choice too large for
        // it is drawn at the fit instead.
        const double f = DisplaySettings::factorOf(scale, form->fitFactor());
        EXPECT_EQ(form->displayScale().factor(), f);
        const QSize size = DisplayScale(f).size(DisplayLayout::Client);
        EXPECT_EQ(form->size(), size);
        // The mask has to grow with the window; one left from a smaller scale would cut off the
        // right and bottom parts.
        EXPECT_EQ(form->mask(), QRegion(QRect(QPoint(0, 0), size)));
        EXPECT_EQ(form->displayImage().size(), size);
        expectLaidOutAtScale();
        // The cells and the stop name keep their own pixels whatever the scale.
        EXPECT_EQ(form->segmentCells[5]->logicalSize(), QSize(57, 29));
        EXPECT_EQ(form->stopNameMatrix->viewportSize(), QSize(36, 192));
    }

    // Back at 1: today's layout and today's pixels.
    form->setScaleChoice(Scale::One);
    EXPECT_EQ(form->size(), QSize(614, 269));
    EXPECT_EQ(form->mask(), QRegion(0, 0, 614, 269));
    EXPECT_EQ(form->segmentCells[11]->geometry(), QRect(227, 104, 57, 29));
    expectLaidOutAtScale();
    EXPECT_EQ(form->displayImage(), unscaled);
}

TEST_F(DisplayWindowScale, DoubleClickOnACellAndDragOnThePictureAtEveryScale)
{
    tp.resLib.dlg100Result = 0;
    int moves = 0;
    // Counts instead of moving the window, so that a press on the picture can be told from one on
    // a cell.
    form->startSystemMove = [&] { ++moves; };
    for (const Scale scale : {Scale::One, Scale::Three, Scale::Fit}) {
        form->setScaleChoice(scale);
        const DisplayScale &s = form->displayScale();
        for (int i : {1, 11, 24}) {
            const QPoint centre = s.rect(DisplayLayout::cell(i)).center();
            // hitTest() finds the cell from the layout and childAt() from the real widgets; the
            // two must agree.
            ASSERT_EQ(DisplayLayout::hitTest(centre, s), (Hit{Hit::FareCell, i}));
            QWidget *child = form->childAt(centre);
            ASSERT_EQ(child, form->segmentCells[i]) << int(scale) << " " << i;
            // The mouse event takes a position inside the child, so the centre is mapped from the
            // coordinates of the window.
            QTest::mouseDClick(child, Qt::LeftButton, {}, child->mapFrom(form, centre));
            ASSERT_FALSE(tp.resLib.dlg100Calls.empty());
            EXPECT_EQ(tp.resLib.dlg100Calls.back().owner, form->segmentCells[i]);
        }
        // Between two cells: the picture, which drags.
        const QPoint gap = s.point(QPoint(161, 60));
        // Cell 1 ends at x 159 and cell 2 starts at 164, so x 161 lies between them. With no child
        // there, the press reaches the window itself.
        EXPECT_EQ(form->childAt(gap), nullptr);
        const int before = moves;
        QTest::mousePress(form, Qt::LeftButton, {}, gap);
        EXPECT_EQ(moves, before + 1) << int(scale);
        QTest::mousePress(form->segmentCells[3], Qt::LeftButton);
        EXPECT_EQ(moves, before + 1) << int(scale);
    }
    EXPECT_EQ(tp.resLib.dlg100Calls.size(), 9u);
}

TEST_F(DisplayWindowScale, KeysStepTheScaleAndTheChoiceIsKeptBesideTheSettingsFile)
{
    const QString path = form->displaySettingsPath();
    EXPECT_EQ(path, QDir(tp.folder()).filePath(QStringLiteral("rk24.display.ini")));

    // The steps depend on what fits the screen the tests run on.
    const double fit = form->fitFactor();
    QTest::keyClick(form, Qt::Key_Plus, Qt::ControlModifier);
    const Scale once = DisplaySettings::stepped(Scale::One, 1, fit);
    EXPECT_EQ(form->scaleChoice(), once);
    EXPECT_NE(once, Scale::One);
    // Ctrl with = steps up like Ctrl with +, which on many keyboards shares the key and needs
    // Shift.
    QTest::keyClick(form, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->scaleChoice(), DisplaySettings::stepped(once, 1, fit));
    QTest::keyClick(form, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->scaleChoice(), once);
    EXPECT_EQ(DisplaySettings::load(freshCopy(path)).scale, once);
    QTest::keyClick(form, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->scaleChoice(), Scale::One);
    EXPECT_EQ(DisplaySettings::load(freshCopy(path)).scale, Scale::One);
    // Without Ctrl the digits are no zoom keys.
    QTest::keyClick(form, Qt::Key_Plus);
    EXPECT_EQ(form->scaleChoice(), Scale::One);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DisplayWindowScale, StartUpTakesTheKeptScaleAndLeavesTheSettingsFileAsItWas)
{
    // Written before tp.start(), which takes the kept scale from this file.
    ASSERT_EQ(DisplaySettings::save(form->displaySettingsPath(), {Scale::Three, true}), QString());
    tp.start();
    EXPECT_EQ(form->scaleChoice(), Scale::Three);
    // Three times 614 x 269, which needs a screen that factor 3 fits on; otherwise the window
    // would be drawn at the fit.
    EXPECT_EQ(form->size(), QSize(1842, 807));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->alwaysOnTop());
    expectLaidOutAtScale();

    // The .in4 carries nothing of the scale: its bytes are the same at 1 and at 3.
    tp->settings().save();
    QFile in4(tp.settingsPath());
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    const QByteArray atThree = in4.readAll();
    // Closed so that the same QFile can be opened again for the second read.
    in4.close();
    form->setScaleChoice(Scale::One);
    tp->settings().save();
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    EXPECT_EQ(in4.readAll(), atThree);
}

TEST_F(DisplayWindowScale, AFailedSaveOfTheScaleIsToldOnceAndTheScaleStillChanges)
{
    // A folder where the file should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(form->displaySettingsPath()));
    form->setScaleChoice(Scale::Two);
    form->setScaleChoice(Scale::Three);
    EXPECT_EQ(form->scaleChoice(), Scale::Three);
    EXPECT_EQ(form->size(), QSize(1842, 807));
    // Both choices tried to save and failed, but the second stays silent.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(DisplayWindowScale, FullScreenCentresThePanelOnBlackAndEscapeLeavesIt)
{
    tp.start();
    form->setScaleChoice(Scale::Two);
    form->move(40, 30);
    QScreen *screen = QGuiApplication::primaryScreen();
    // With a second screen the control panel goes there, so full screen stays on this one.
    if (QGuiApplication::screens().size() > 1)
        tp->controlPanel().move(QGuiApplication::screens()[1]->geometry().topLeft() +
                                QPoint(10, 10));
    const QSize area = screen->geometry().size();

    QTest::keyClick(form, Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreenShown());
    const DisplayScale &s = form->displayScale();
    EXPECT_EQ(s.factor(), DisplayScale::fitFactor(DisplayLayout::Client, area));
    EXPECT_EQ(s.origin(), s.centredIn(DisplayLayout::Client, area));
    expectLaidOutAtScale();
    EXPECT_EQ(form->displayImage().size(), s.size(DisplayLayout::Client));
    // The place to come back to is what the settings keep.
    form->GetFormInfo();
    // FormInfo counts 15 units to the pixel, so 40 and 30 become 600 and 450. Read during full
    // screen, it still holds the place from before.
    EXPECT_EQ(form->FormInfo.Left, 40 * 15);
    EXPECT_EQ(form->FormInfo.Top, 30 * 15);
    // Black shows only where the window has really got the whole screen and the panel leaves room
    // around it; without either there is nothing to sample.
    if (form->size() == area && s.origin() != QPoint(0, 0)) {
        const QImage shot = form->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), QColor(Qt::black));
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), QColor(Qt::black));
    }

    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreenShown());
    EXPECT_EQ(form->scaleChoice(), Scale::Two);
    // Leaving full screen brings back the scale, the size (2 * 614 by 2 * 269) and the place
    // together.
    EXPECT_EQ(form->size(), QSize(1228, 538));
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    expectLaidOutAtScale();
}

TEST_F(DisplayWindowScale, TheMenuOffersTheScalesAndSavesAndCopiesThePictureAtTheScale)
{
    tp.start();
    QMenu *menu = form->contextMenu();
    QStringList texts;
    QAction *three = nullptr;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        if (a->text() == QStringLiteral("3倍"))
            three = a;
    }
    for (const char *t : {"1倍", "4倍", "画面に合わせる", "全画面表示", "全画面表示する画面",
                          "常に手前に表示", "画像を保存...", "画像をコピー"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // ASSERT, because the action found by its text is triggered next.
    ASSERT_NE(three, nullptr);
    three->trigger();
    EXPECT_EQ(form->scaleChoice(), Scale::Three);

    const QString target = QDir(tp.folder()).filePath(QStringLiteral("shot"));
    QString suggested;
    // Stands in for the file dialog: the path returned is the choice of the user. It has no
    // ending, and the file is then read as shot.png, so saving adds it.
    form->askSavePath = [&](const QString &s) {
        suggested = s;
        return target;
    };
    form->SaveImage();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".png")));
    QImageReader reader(target + QStringLiteral(".png"));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(1842, 807));
    EXPECT_TRUE(messages.isEmpty());

    form->askSavePath = [&](const QString &) {
        return QDir(tp.folder()).filePath(QStringLiteral("no/such/shot.png"));
    };
    form->SaveImage();
    // The folder is not there, so saving fails and says so once.
    EXPECT_EQ(messages.size(), 1);
    form->askSavePath = [&](const QString &) { return QString(); }; // cancelled
    form->SaveImage();
    // An empty path counts as a choice not to save, so no further message comes.
    EXPECT_EQ(messages.size(), 1);

    form->CopyImage();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1842, 807));
}

} // namespace
