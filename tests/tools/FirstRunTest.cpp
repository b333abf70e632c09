// SPDX-License-Identifier: MIT
#include "FirstRunSettings.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "app/widgets/BackColorButton.h"
#include "common/TestProgram.h"
#include "controls/SegmentCell.h"
#include "core/DataIo.h"
#include "platform/QtResLib.h"
#include "settings/OptionsWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Starts the program on the settings a first run creates and checks that the sample data is usable
// at once. The settings record is encoded into the program's settings file, the program is started
// on it, and the test then presses the buttons a new user would press. The order matters: the file
// has to be in place before start().
const QString SampleData = QStringLiteral(RK24_SOURCE_DIR "/data");

} // namespace

// A new user's first start: the settings point at the samples, so 1 and リセット show route 1.
TEST(FirstRun, SettingsPointAtTheSamplesAndRouteOneRuns)
{
    QtResLib resLib; // the real plug-in host reads the sample plug-in
    TestProgram tp(&resLib);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const SettingsCodec::Record record = firstRunSettings(SampleData, screen, QDate(2026, 12, 20));
    {
        // The inner block ends the life of the QFile, which flushes and closes it before the
        // program starts.
        QFile file(tp.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsCodec::encode(record));
    }
    tp.start();

    OptionsWindow &opt = tp->optionsWindow();
    ControlPanel &controlPanel = tp->controlPanel();
    EXPECT_TRUE(QFile::exists(opt.folderEdits[0]->text() + QStringLiteral("/1.hy3")));
    EXPECT_TRUE(QFile::exists(opt.soundFileEdits[0]->text()));
    EXPECT_EQ(opt.todayLabel->text(), QStringLiteral("2026/12/20"));
    EXPECT_GT(opt.pluginInfoList->count(), 5) << "the sample plug-in's capabilities are listed";
    // bottomRight() is the last pixel inside the rectangle, hence the 1 in both terms. On a 1920
    // by 1080 area at the origin it is (1919, 1079), so the panel stands at (1561, 879), and 359
    // by 201 pixels from there end exactly in the corner.
    EXPECT_EQ(controlPanel.pos(), screen.bottomRight() + QPoint(1 - 359, 1 - 201));
    EXPECT_EQ(tp->displayWindow().segmentCells[24]->ZeroMode(), 2);

    int messages = 0;
    // Questions are counted and answered with 0 instead of opening a dialog, which would hold up
    // the test.
    tp->messages().ask = [&](const MessageRequest &) { return ++messages, 0; };
    // 1 goes to the section; the empty route display sets route 0.
    QTest::mouseClick(controlPanel.keypadButtons[1], Qt::LeftButton, {}, QPoint(15, 13));
    QTest::mouseClick(controlPanel.resetButtons[1], Qt::LeftButton);
    EXPECT_EQ(messages, 0);
    // The reset has to load the route and leave it at its first stop.
    EXPECT_GE(controlPanel.route().DataCount(), 30);
    EXPECT_EQ(controlPanel.route().DataPos(), 0);
    EXPECT_FALSE(tp->dataIo().FareTable(1).Chimei.isEmpty());
    EXPECT_TRUE(controlPanel.stepButtons[1]->isEnabled());
}
