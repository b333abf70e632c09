// SPDX-License-Identifier: MIT
// The control panel worked from the keyboard: every key presses the button it stands for.
#include "ControlPanelTest.h"

#include "app/widgets/ReversedScrollBar.h"

#include <QScrollBar>

namespace {

class ControlPanelKeysTest : public ControlPanelTest
{
protected:
    // Keys typed where the keyboard focus is, as a user would.
    void type(QWidget *at, std::initializer_list<int> keys,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (int key : keys)
            QTest::keyClick(at, Qt::Key(key), mods);
    }
};

TEST_F(ControlPanelKeysTest, TypedRouteIsSetByEnterAndSteppedByThePageAndArrowKeys)
{
    writePlainRoute(QStringLiteral("12"), 6);
    // Digits before K go to the section; Backspace takes back the last digit.
    type(&controlPanel(), {Qt::Key_K, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Backspace,
                           Qt::Key_Minus, Qt::Key_4, Qt::Key_Backspace, Qt::Key_2});
    EXPECT_EQ(controlPanel().entryLabels[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(controlPanel().entryLabels[2]->text(), QStringLiteral("2"));
    // The keypad's own digits work as well.
    QTest::keyClick(&controlPanel(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(controlPanel().route().KeitoNo(), QStringLiteral("12"));
    EXPECT_EQ(controlPanel().route().DataPos(), 1);

    struct Step
    {
        int key;
        QWidget *at;
        int16_t dataPos;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, &controlPanel(), 2},
        {Qt::Key_Right, controlPanel().settingsButton,
         3}, // a focused button does not take the arrow
        {Qt::Key_PageUp, controlPanel().keypadButtons[5], 2},
        {Qt::Key_Left, &controlPanel(), 1},
    };
    for (const Step &s : steps) {
        QTest::keyClick(s.at, Qt::Key(s.key));
        EXPECT_EQ(controlPanel().route().DataPos(), s.dataPos) << s.key;
    }

    // Delete erases and locks the route keys; it brings the stop back when pressed again.
    QTest::keyClick(&controlPanel(), Qt::Key_Delete);
    EXPECT_TRUE(controlPanel().eraseButton->isChecked());
    type(&controlPanel(), {Qt::Key_PageDown, Qt::Key_K, Qt::Key_7});
    EXPECT_EQ(controlPanel().route().DataPos(), 1);
    EXPECT_EQ(controlPanel().entryLabels[0]->text(), QStringLiteral("12"));
    QTest::keyClick(&controlPanel(), Qt::Key_Delete);
    EXPECT_FALSE(controlPanel().eraseButton->isChecked());
    EXPECT_EQ(form().segmentCells[3]->Value(), DigitValue(int16_t(203)));
}

TEST_F(ControlPanelKeysTest, KeysBeforeARouteAndInListModeChangeNothingTheyShouldNot)
{
    // Stepping keys before a route: the buttons are disabled, nothing moves.
    type(&controlPanel(), {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Delete});
    EXPECT_EQ(controlPanel().route().DataPos(), 0);
    EXPECT_FALSE(controlPanel().eraseButton->isChecked());

    // With the digit lists in front, digits belong to the focused list, not the hidden keypad.
    controlPanel().entryFrameDoubleClicked(1);
    type(&controlPanel(), {Qt::Key_K, Qt::Key_4, Qt::Key_Backspace});
    EXPECT_EQ(controlPanel().entryLabels[0]->text(), QString());
    EXPECT_EQ(controlPanel().route().KeyMode(), 0);
    type(controlPanel().routeDigitLists[4], {Qt::Key_7});
    ASSERT_EQ(controlPanel().routeDigitLists[4]->selectedItems().size(), 1);
    EXPECT_EQ(controlPanel().routeDigitLists[4]->selectedItems().first()->text(),
              QStringLiteral("7"));

    // Enter presses the lists' リセット: route 7 has no file, so its message shows.
    opt().folderEdits[0]->setText(tp.folder());
    QTest::keyClick(controlPanel().routeDigitLists[4], Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("指定した系統のデータがありません..."));

    // Escape never closes the panel.
    controlPanel().show();
    QTest::keyClick(&controlPanel(), Qt::Key_Escape);
    EXPECT_TRUE(controlPanel().isVisible());
}

TEST_F(ControlPanelKeysTest, TabReachesOnlyTheEntryFrameInFront)
{
    for (int mode : {0, 1}) {
        controlPanel().entryFrameDoubleClicked(mode);
        QGroupBox *behind = controlPanel().entryFrames[mode == 0 ? 0 : 1];
        QGroupBox *front = controlPanel().entryFrames[mode == 0 ? 1 : 0];
        bool reachedFront = false;
        bool reachedScrollBar = false;
        QWidget *w = controlPanel().settingsButton;
        for (int i = 0; i < 1000 && (i == 0 || w != controlPanel().settingsButton); ++i) {
            w = w->nextInFocusChain();
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible())
                continue;
            EXPECT_FALSE(behind->isAncestorOf(w)) << mode << " " << w->objectName().toStdString();
            reachedFront = reachedFront || front->isAncestorOf(w);
            reachedScrollBar = reachedScrollBar || controlPanel().scrollBars[0]->isAncestorOf(w);
        }
        EXPECT_TRUE(reachedFront) << mode;
        EXPECT_TRUE(reachedScrollBar) << mode;
    }
}

TEST_F(ControlPanelKeysTest, EveryButtonTellsWhatItDoesAndItsKey)
{
    for (QAbstractButton *button : controlPanel().findChildren<QAbstractButton *>()) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        // The entry frames' buttons have plain keys (digits, K, -, Enter) instead.
        const bool entry = controlPanel().entryFrames[0]->isAncestorOf(button) ||
                           controlPanel().entryFrames[1]->isAncestorOf(button);
        if (button != controlPanel().previewToggle && !entry) {
            EXPECT_FALSE(button->shortcut().isEmpty()) << button->objectName().toStdString();
        }
    }
    EXPECT_EQ(controlPanel().previewToggle->toolTip(),
              QStringLiteral("整理券プレビューを開きます"));
}

TEST_F(ControlPanelKeysTest, AccessKeyPressesItsButton)
{
    controlPanel().show();
    controlPanel().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controlPanel()));
    QTest::keyClick(&controlPanel(), Qt::Key_P, Qt::AltModifier);
    // The access key presses the button the way a click does, after its short press animation.
    for (int i = 0; i < 40 && !controlPanel().previewToggle->isChecked(); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(controlPanel().previewToggle->isChecked());
}

} // namespace

// With the display focused (full screen, say) the panel's keys still work.
TEST_F(ControlPanelKeysTest, ThePanelsKeysWorkFromTheDisplay)
{
    writePlainRoute(QStringLiteral("12"), 6);
    for (int key : {Qt::Key_K, Qt::Key_1, Qt::Key_2, Qt::Key_Minus, Qt::Key_2, Qt::Key_Return})
        QTest::keyClick(&form(), Qt::Key(key));
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(controlPanel().route().KeitoNo(), QStringLiteral("12"));
    EXPECT_EQ(controlPanel().route().DataPos(), 1);
    const struct
    {
        int key;
        int16_t dataPos;
    } steps[] = {{Qt::Key_PageDown, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_PageUp, 1}};
    for (const auto &s : steps) {
        QTest::keyClick(&form(), Qt::Key(s.key));
        EXPECT_EQ(controlPanel().route().DataPos(), s.dataPos) << s.key;
    }
    QTest::keyClick(&form(), Qt::Key_Delete);
    EXPECT_TRUE(controlPanel().eraseButton->isChecked());
    // An access key of a panel button, and the display's own keys stay its own.
    QTest::keyClick(&form(), Qt::Key_P, Qt::AltModifier);
    for (int i = 0; i < 40 && !controlPanel().previewToggle->isChecked(); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(controlPanel().previewToggle->isChecked());
    QTest::keyClick(&form(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NE(form().scaleChoice(), DisplaySettings::Scale::One);
    EXPECT_EQ(controlPanel().route().DataPos(), 1);
}
