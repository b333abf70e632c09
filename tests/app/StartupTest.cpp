// SPDX-License-Identifier: MIT
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplaySettings.h"
#include "app/DisplayWindow.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "core/OptionInfo.h"
#include "settings/OptionsWindow.h"
#include "settings/widgets/ColorButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture object and so a freshly started program.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests check defaults, so no settings file may exist before the start. A failure here
        // ends SetUp() and the test body does not run.
        ASSERT_FALSE(QFile::exists(tp.settingsPath()));
        tp.start();
    }

    TestProgram tp;
};

TEST_F(Startup, FirstStartPlacesBothWindowsAndShowsZeroInEveryCell)
{
    DisplayWindow &form = tp->displayWindow();
    ControlPanel &controlPanel = tp->controlPanel();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_TRUE(controlPanel.isVisible());
    // Without a parent the panel is a window of its own, and its frameGeometry() is in screen
    // coordinates like the rectangle below.
    EXPECT_EQ(controlPanel.parentWidget(), nullptr);
    // This is the full screen, bars included. Its lower right corner matches that of the available
    // area only if no bar takes space on those sides.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(controlPanel.frameGeometry().bottomRight(), screen.bottomRight());

    for (int i = 1; i <= 24; ++i) {
        // The number 0 is not the same as a blank cell, which is what loading a default record
        // leaves in the StartupOrder test.
        EXPECT_EQ(form.segmentCells[i]->Value(), DigitValue(int16_t(0))) << i;
        EXPECT_TRUE(form.ticketNumberLabels[i]->isVisible()) << i;
    }
    // The labels use full-width digits, so a plain ASCII 1 would not match.
    EXPECT_EQ(form.ticketNumberLabels[1]->text(), QStringLiteral("１"));
    EXPECT_EQ(form.ticketNumberLabels[24]->text(), QStringLiteral("２４"));
    // Index 0 is hidden in both arrays; the cells in use start at 1.
    EXPECT_FALSE(form.segmentCells[0]->isVisible());
    EXPECT_FALSE(form.clockCells[0]->isVisible());
    // The window's region is the whole display at factor 1, 614 x 269 pixels.
    EXPECT_EQ(form.mask(), QRegion(0, 0, 614, 269));
}

TEST_F(Startup, PanelDefaultsGoToTheOptionsWindowAndThePicture)
{
    DisplayWindow &form = tp->displayWindow();
    OptionsWindow &option = tp->optionsWindow();

    EXPECT_TRUE(option.Check1->isChecked());
    // The options window already exists after the start, since its values are read here, but it
    // stays hidden until it is opened.
    EXPECT_FALSE(option.isVisible());
    EXPECT_EQ(option.ticketNumberColorButtons[0]->BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(option.ticketNumberColorButtons[1]->BackColor(), 0x00C0FFC0u);
    EXPECT_EQ(option.ticketNumberColorButtons[2]->BackColor(), 0x00C0FFC0u);
    // All three backlight states start with the built-in panel, which is what shows.
    EXPECT_EQ(form.backlightPictures[1], form.backlightPictures[0]);
    EXPECT_EQ(form.backlightPictures[2], form.backlightPictures[0]);
    EXPECT_EQ(form.picture(), form.backlightPictures[0]);
    // White is also what colour button 0 holds, so this checks that the default reaches the label
    // and not just the options window.
    EXPECT_EQ(form.ticketNumberLabels[5]->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The voice choices come from beside the settings file, before the engine is made; an engine
// that turns out unreachable is shown as one that could not be made.
TEST_F(Startup, TheTapeGroupTellsAboutTheEngine)
{
    EXPECT_EQ(tp.speech.choicesFile, QDir(tp.folder()).filePath(QStringLiteral("rk24.voice.ini")));
    EXPECT_TRUE(tp.speech.choicesBeforeCreate);
    QGroupBox *group = tp->controlPanel().tapeGroup;
    // Checked before the engine goes away, so that the changed title below can only come from
    // becomeUnavailable().
    EXPECT_EQ(group->title(), QStringLiteral("音合使用可"));
    tp.speech.becomeUnavailable();
    EXPECT_EQ(group->title(), QStringLiteral("音合使用不可"));
    EXPECT_FALSE(group->isEnabled());
    // Only the beginning of the tool tip is fixed; the text after it may differ.
    EXPECT_TRUE(group->toolTip().startsWith(QStringLiteral("音声合成エンジンに接続できません")));
}

TEST_F(Startup, SoundChannelsAreClosedFirst)
{
    const QStringList closes{QStringLiteral("close rk24S1"), QStringLiteral("close rk24S2"),
                             QStringLiteral("close rk24S3"), QStringLiteral("close rk24S4")};
    // Taking the first four entries checks the order as well as the commands, and that nothing was
    // sent to the media device before them.
    EXPECT_EQ(tp.media.log.mid(0, 4), closes);
}

TEST_F(Startup, TheDisplayWindowNeverClosesOnItsOwn)
{
    DisplayWindow &form = tp->displayWindow();
    // close() sends a close event, which a window may refuse. If it were accepted, the window
    // would be hidden and the next check would fail.
    form.close();
    EXPECT_TRUE(form.isVisible());
}

// The start-up order: after each step, what the steps before it did and nothing of those after
// it. The settings file puts the display off every screen and the display settings make it
// twice the size, so the load, the display settings and the screen check each show.
TEST(StartupOrder, EachStepFindsWhatTheStepsBeforeItDid)
{
    TestProgram tp;
    SettingsCodec::Record record;
    // The record holds its place in units, not pixels, so 20000 pixels are multiplied by
    // UnitsPerPixel. The same 20000 is the limit by which the step lines below recognise a place
    // that came from the file.
    record.FormInfo = {20000 * DisplayWindow::UnitsPerPixel, 20000 * DisplayWindow::UnitsPerPixel};
    QFile file(tp.settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SettingsCodec::encode(record));
    // Closing writes out the buffered bytes, so the program finds the whole record when it loads
    // the file during start().
    file.close();
    DisplaySettings display;
    display.scale = DisplaySettings::Scale::Two;
    ASSERT_TRUE(
        DisplaySettings::save(DisplaySettings::pathBeside(tp.settingsPath()), display).isEmpty());

    // A value in the first cell, so the clearing shows.
    tp->displayWindow().setCell(1, DigitValue(int16_t(7)));
    QStringList seen;
    // Called after each step of start(). The lambda holds references to locals of this test, which
    // is fine because start() runs within their lifetime.
    tp->startupStepDone = [&](const QString &step) {
        DisplayWindow &form = tp->displayWindow();
        const QPoint at = form.pos();
        // Flags print as 0 or 1. The place is reduced to a word so that the expected lines do not
        // depend on the screen's size: origin for (0, 0), file for x from 20000 up, screen for the
        // rest. The panel is asked for only once hasControlPanel() is true, since the early steps
        // run before it is made.
        seen << QStringLiteral("%1: closes %2, cell '%3', options %4, panel %5, at %6, region %7, "
                               "width %8, shown %9")
                    .arg(step)
                    .arg(tp.media.log.filter(QStringLiteral("close ")).size())
                    .arg(form.segmentCells[1]->Value().toString())
                    .arg(tp->hasOptionsWindow())
                    .arg(tp->hasControlPanel() && tp->controlPanel().isVisible())
                    .arg(at == QPoint(0, 0) ? QStringLiteral("origin")
                         : at.x() >= 20000  ? QStringLiteral("file")
                                            : QStringLiteral("screen"))
                    .arg(!form.mask().isEmpty())
                    .arg(form.width())
                    .arg(form.isVisible());
    };
    tp.start();

    // What to follow from line to line: the cell goes from 7 to 0 when cleared and to blank when
    // the file is loaded, the place changes with the file and again with the screen check, and the
    // width doubles from 614 to 1228 with the display settings. The display is shown only after
    // all of that, so it never appears off the screen or at the wrong size.
    const QStringList expected{
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): each step's line is wrapped in two
        "close sounds: closes 4, cell '7', options 0, panel 0, at origin, region 0, width 614, "
        "shown 0",
        "clear cells: closes 4, cell '0', options 0, panel 0, at origin, region 0, width 614, "
        "shown 0",
        "model properties: closes 4, cell '0', options 1, panel 0, at origin, region 0, width 614, "
        "shown 0",
        "options window: closes 4, cell '0', options 1, panel 0, at origin, region 0, width 614, "
        "shown 0",
        "control panel: closes 4, cell '0', options 1, panel 1, at origin, region 0, width 614, "
        "shown 0",
        "place windows: closes 4, cell '0', options 1, panel 1, at origin, region 0, width 614, "
        "shown 0",
        "display region: closes 4, cell '0', options 1, panel 1, at origin, region 1, width 614, "
        "shown 0",
        "settings file: closes 4, cell ' ', options 1, panel 1, at file, region 1, width 614, "
        "shown 0",
        "display settings: closes 4, cell ' ', options 1, panel 1, at file, region 1, width 1228, "
        "shown 0",
        "keep on screen: closes 4, cell ' ', options 1, panel 1, at screen, region 1, width 1228, "
        "shown 0",
        "show display: closes 4, cell ' ', options 1, panel 1, at screen, region 1, width 1228, "
        "shown 1",
        "drive: closes 4, cell ' ', options 1, panel 1, at screen, region 1, width 1228, shown 1",
    };
    // Joined into one text, a missing, extra or swapped step fails as well, and the failure
    // message can show the differing lines.
    EXPECT_EQ(seen.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

} // namespace
