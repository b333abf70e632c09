// SPDX-License-Identifier: MIT
// The panel as a screen reader and a keyboard user meet it.
#include "app/ControlPanelTest.h"
#include "app/widgets/ReversedScrollBar.h"
#include "controls/StopNameMatrix.h"

#include <QAccessible>
#include <QScrollBar>

namespace {

using AccessibilityTest = ControlPanelTest;

// Checks what Qt's accessibility interfaces report for the panel and the display, and that a
// focused button looks different from an unfocused one. The tests drive the fixture's windows
// through clicks and setters and then query the widget again, so they see what a screen reader
// would be told after the change. The helper gives an empty name when a widget has no interface,
// so a comparison fails instead of dereferencing null.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

TEST_F(AccessibilityTest, AStepRenamesTheCellsAndTheStopName)
{
    writePlainRoute(QStringLiteral("5"), 3);
    setRoute(QStringLiteral("5"), QString());
    // A plain route's fare is 100 times the row plus the cell number, so one forward step takes
    // cell 3 from 103 to 203 and gives cell 24 the fare 224.
    EXPECT_EQ(accessibleName(form().segmentCells[3]), QStringLiteral("整理券 3 103円"));
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(accessibleName(form().segmentCells[3]), QStringLiteral("整理券 3 203円"));
    EXPECT_EQ(accessibleName(form().segmentCells[24]), QStringLiteral("整理券 24 224円"));
    EXPECT_EQ(accessibleName(form().stopNameMatrix), QStringLiteral("停留所2"));
    QAccessibleInterface *stop = QAccessible::queryAccessibleInterface(form().stopNameMatrix);
    // The name follows the stop on display, so the kind of field has to come from the description.
    EXPECT_EQ(stop->text(QAccessible::Description), QStringLiteral("停留所名"));
}

TEST_F(AccessibilityTest, DigitListsAreNamedByTheirPlace)
{
    // Index 0 is the highest place; the route tests select their digits in the same order.
    const char *route[] = {"系統 万の位", "系統 千の位", "系統 百の位", "系統 十の位",
                           "系統 一の位"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(accessibleName(controlPanel().routeDigitLists[i]), QString::fromUtf8(route[i]));
    const char *section[] = {"区間 百の位", "区間 十の位", "区間 一の位"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(accessibleName(controlPanel().sectionDigitLists[i]),
                  QString::fromUtf8(section[i]));
}

TEST_F(AccessibilityTest, ScrollBarsTellTheirNameAndTheValueAsShown)
{
    ReversedScrollBar *speed = controlPanel().scrollBars[0];
    speed->setValue(1500);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(speed->bar());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ScrollBar);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("ｽｸﾛｰﾙ速度"));
    EXPECT_EQ(accessibleName(controlPanel().scrollBars[1]->bar()), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    QAccessibleValueInterface *value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    // The inner bar holds the reflected 501; the reader hears what the label beside it shows.
    EXPECT_EQ(value->currentValue().toInt(), 1500);
    // Over the range 1 to 2000 a shown value v is held as 2001 - v, hence 501 for 1500. The limits
    // are reported in shown terms too.
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 2000);
    // Writing goes through the same reflection: the control and its label must read 7, not 1994.
    value->setCurrentValue(7);
    EXPECT_EQ(speed->value(), 7);
    EXPECT_EQ(controlPanel().scrollValues[0]->text(), QStringLiteral("7"));
    value->setCurrentValue(5000); // out of range: refused, not thrown
    EXPECT_EQ(speed->value(), 7);
}

// A button drawn with and without the focus: the ring is black and white, so it shows on the
// green, yellow and grey buttons alike, and nothing differs without the focus.
TEST_F(AccessibilityTest, FocusRingShowsOnEveryButtonColour)
{
    controlPanel().show();
    // A widget has the focus only while its window is active, so the loop below depends on this
    // wait.
    controlPanel().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controlPanel()));
    for (BackColorButton *button : {controlPanel().tapeNextButton, controlPanel().stepButtons[1],
                                    controlPanel().keypadButtons[5]}) {
        // A disabled widget cannot take the focus, and without a route the step buttons are
        // disabled.
        button->setEnabled(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->clearFocus();
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        button->clearFocus();
        // A third picture without the focus shows that the ring is painted away again, and that
        // the differences counted below come from the focus alone.
        EXPECT_EQ(button->grab().toImage(), plain) << button->objectName().toStdString();

        int black = 0, white = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != plain.pixel(x, y)) {
                    // Only pixels that changed are counted, which keeps a black caption out of the
                    // totals.
                    black += QColor(focused.pixel(x, y)) == Qt::black;
                    white += QColor(focused.pixel(x, y)) == Qt::white;
                }
        // Two whole rings around the caption, not a dotted line.
        const int around = button->width() + button->height();
        // A solid one-pixel ring has nearly 2 * (width + height) pixels and a dotted one about
        // half of that, so width + height tells them apart.
        EXPECT_GT(black, around) << button->objectName().toStdString();
        EXPECT_GT(white, around) << button->objectName().toStdString();
    }
}

} // namespace
