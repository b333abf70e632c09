// SPDX-License-Identifier: MIT
// The display controls as a screen reader meets them: named by what they show. (The change
// events need a running accessibility bridge: scripts/accessibility-check.sh listens for them.)
#include "controls/ControlsAccessible.h"
#include "common/FakeClock.h"
#include "common/FakeResLib.h"
#include "controls/LcdFareMonitor.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

struct ControlsAccessibleTest : ::testing::Test
{
    ControlsAccessibleTest() { ControlsAccessible::install(); }

    static QString name(QObject *object)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
    }
    FakeResLib res;
    FakeClock clock;
};

TEST(ControlsSpokenText, SaysTheLitNumberWithItsUnitAndDarkAsSuch)
{
    struct Case
    {
        const char *shown;
        bool lampTest;
        const char *spoken;
    };
    const Case cases[] = {
        {"", false, "消灯"},     {"   ", false, "消灯"},  {"210", false, "210円"},
        {" 50", false, "50円"},  {"050", false, "50円"},  {"000", false, "0円"},
        {"-10", false, "-10円"}, {"1.5", false, "1.5円"}, {"---", false, "---"},
        {"AbC", false, "AbC"},   {"888", true, "全点灯"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            SegmentCell::spokenText(QString::fromUtf8(c.shown), QStringLiteral("円"), c.lampTest),
            QString::fromUtf8(c.spoken))
            << c.shown;
}

TEST_F(ControlsAccessibleTest, FareCellIsALabelNamedByItsTicketAndFare)
{
    SegmentCell cell(res);
    cell.setKeta(3);
    cell.setAccessibleName(QStringLiteral("整理券 3"));
    cell.setSpokenUnit(QStringLiteral("円"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&cell);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(name(&cell), QStringLiteral("整理券 3 消灯"));

    cell.setFillZero(3);
    cell.setValue(int16_t(210));
    EXPECT_EQ(name(&cell), QStringLiteral("整理券 3 210円"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("210円"));

    // Dark and the lamp test are said as such.
    cell.ResetDigit(true);
    EXPECT_EQ(name(&cell), QStringLiteral("整理券 3 全点灯"));
    cell.ResetDigit(false);
    EXPECT_EQ(name(&cell), QStringLiteral("整理券 3 消灯"));
}

TEST_F(ControlsAccessibleTest, StopNameIsTheNameShownWithoutItsDrawingSurface)
{
    StopNameMatrix stopName(clock);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&stopName);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_EQ(name(&stopName), QStringLiteral("消灯"));

    stopName.showText(QStringLiteral("市役所前"));
    EXPECT_EQ(name(&stopName), QStringLiteral("市役所前"));
    // A name long enough to scroll is the whole name, not the part in view.
    stopName.showText(QStringLiteral("県立総合運動公園北口"));
    EXPECT_EQ(name(&stopName), QStringLiteral("県立総合運動公園北口"));
    stopName.showText(QString());
    EXPECT_EQ(name(&stopName), QStringLiteral("消灯"));
}

TEST_F(ControlsAccessibleTest, FareMonitorSaysTheStopAndTheIssuedFares)
{
    LcdFareMonitor monitor(clock);
    EXPECT_EQ(name(&monitor), QStringLiteral("消灯"));
    monitor.setTicketLabels({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3A")});
    monitor.setFares({0, 170, -1, 210});
    monitor.setStopName(QStringLiteral("本町"));
    // From the first issued ticket to the last, a blank among them said as dark.
    EXPECT_EQ(name(&monitor),
              QStringLiteral("本町、整理券 2 170円、整理券 3A 消灯、整理券 4 210円"));
    // A page turn changes nothing that is said.
    clock.advance(LcdPaging::kTurnMs * 3);
    monitor.advance();
    EXPECT_EQ(name(&monitor),
              QStringLiteral("本町、整理券 2 170円、整理券 3A 消灯、整理券 4 210円"));

    monitor.setLampTest(true);
    EXPECT_EQ(name(&monitor), QStringLiteral("全点灯"));
}

} // namespace
