// SPDX-License-Identifier: MIT
#include "FirstRunSettings.h"

#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "app/ControlPanel.h"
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
        QFile file(tp.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsCodec::encode(record));
    }
    tp.start();

    OptionsWindow &opt = tp->optionsWindow();
    ControlPanel &ctl = tp->controlPanel();
    EXPECT_TRUE(QFile::exists(opt.Text2[0]->text() + QStringLiteral("/1.hy3")));
    EXPECT_TRUE(QFile::exists(opt.txtSelectSound[0]->text()));
    EXPECT_EQ(opt.Label10->text(), QStringLiteral("2026/12/20"));
    EXPECT_GT(opt.List1->count(), 5) << "the sample plug-in's capabilities are listed";
    EXPECT_EQ(ctl.pos(), screen.bottomRight() + QPoint(1 - 359, 1 - 201));
    EXPECT_EQ(tp->displayWindow().Digit[24]->ZeroMode(), 2);

    int messages = 0;
    tp->messages().ask = [&](const MessageRequest &) { return ++messages, 0; };
    // 1 goes to the section; the empty route display sets route 0.
    QTest::mouseClick(ctl.CommandButton1[1], Qt::LeftButton, {}, QPoint(15, 13));
    QTest::mouseClick(ctl.Command1[1], Qt::LeftButton);
    EXPECT_EQ(messages, 0);
    EXPECT_GE(ctl.route().DataCount(), 30);
    EXPECT_EQ(ctl.route().DataPos(), 0);
    EXPECT_FALSE(tp->dataIo().FareTable(1).Chimei.isEmpty());
    EXPECT_TRUE(ctl.Command2[1]->isEnabled());
}
