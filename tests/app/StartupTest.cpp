// SPDX-License-Identifier: MIT
#include "common/TestProgram.h"

#include "app/DisplayWindow.h"
#include "app/ControlPanel.h"
#include "controls/StopNameMatrix.h"
#include "controls/SegmentCell.h"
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

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QFile::exists(tp.settingsPath()));
        tp.start();
    }

    TestProgram tp;
};

TEST_F(Startup, FirstStartPlacesBothWindowsAndShowsZeroInEveryCell)
{
    DisplayWindow &form = tp->displayWindow();
    ControlPanel &ctl = tp->controlPanel();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_TRUE(ctl.isVisible());
    EXPECT_EQ(ctl.parentWidget(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(ctl.frameGeometry().bottomRight(), screen.bottomRight());

    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(form.Digit[i]->Value(), DigitValue(int16_t(0))) << i;
        EXPECT_TRUE(form.lblSeiriNum[i]->isVisible()) << i;
    }
    EXPECT_EQ(form.lblSeiriNum[1]->text(), QStringLiteral("１"));
    EXPECT_EQ(form.lblSeiriNum[24]->text(), QStringLiteral("２４"));
    EXPECT_FALSE(form.Digit[0]->isVisible());
    EXPECT_FALSE(form.TimeDigit[0]->isVisible());
    EXPECT_EQ(form.mask(), QRegion(0, 0, 614, 269));
}

TEST_F(Startup, PanelDefaultsGoToTheOptionsWindowAndThePicture)
{
    DisplayWindow &form = tp->displayWindow();
    OptionsWindow &option = tp->optionsWindow();

    EXPECT_TRUE(option.Check1->isChecked());
    EXPECT_FALSE(option.isVisible());
    EXPECT_EQ(option.Command5[0]->BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(option.Command5[1]->BackColor(), 0x00C0FFC0u);
    EXPECT_EQ(option.Command5[2]->BackColor(), 0x00C0FFC0u);
    // All three backlight states start with the built-in panel, which is what shows.
    EXPECT_EQ(form.imgRes[1], form.imgRes[0]);
    EXPECT_EQ(form.imgRes[2], form.imgRes[0]);
    EXPECT_EQ(form.picture(), form.imgRes[0]);
    EXPECT_EQ(form.lblSeiriNum[5]->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The voice choices come from beside the settings file, before the engine is made; an engine
// that turns out unreachable is shown as one that could not be made.
TEST_F(Startup, TheTapeGroupTellsAboutTheEngine)
{
    EXPECT_EQ(tp.speech.choicesFile, QDir(tp.folder()).filePath(QStringLiteral("rk24.voice.ini")));
    EXPECT_TRUE(tp.speech.choicesBeforeCreate);
    QGroupBox *group = tp->controlPanel().grpK_Tape;
    EXPECT_EQ(group->title(), QStringLiteral("音合使用可"));
    tp.speech.becomeUnavailable();
    EXPECT_EQ(group->title(), QStringLiteral("音合使用不可"));
    EXPECT_FALSE(group->isEnabled());
    EXPECT_TRUE(group->toolTip().startsWith(QStringLiteral("音声合成エンジンに接続できません")));
}

TEST_F(Startup, SoundChannelsAreClosedFirst)
{
    const QStringList closes{QStringLiteral("close rk24S1"), QStringLiteral("close rk24S2"),
                             QStringLiteral("close rk24S3"), QStringLiteral("close rk24S4")};
    EXPECT_EQ(tp.media.log.mid(0, 4), closes);
}

TEST_F(Startup, TheDisplayWindowNeverClosesOnItsOwn)
{
    DisplayWindow &form = tp->displayWindow();
    form.close();
    EXPECT_TRUE(form.isVisible());
}

} // namespace
