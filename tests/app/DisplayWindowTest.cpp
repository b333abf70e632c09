// SPDX-License-Identifier: MIT
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Records whether the control panel was enabled while the digit-settings dialog was open.
class PanelWatchingResLib : public FakeResLib
{
public:
    Program *prog = nullptr;
    std::vector<bool> panelEnabledDuringDialog;

    // The panel state is sampled before the base class answers for the dialog, so the vector gets
    // one entry per call. Comparing it with {false} therefore checks two things: the panel was
    // disabled, and the dialog was opened exactly once.
    int32_t Call_dlg100(QWidget *owner, int16_t Keta, int16_t &ZeroMode, int16_t &Shift,
                        int16_t &FillZero) override
    {
        panelEnabledDuringDialog.push_back(prog->controlPanel().isEnabled());
        return FakeResLib::Call_dlg100(owner, Keta, ZeroMode, Shift, FillZero);
    }
};

class DisplayWindowDblClick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override dereferences prog, so it has to be set before any test opens the dialog.
        resLib.prog = &tp.prog();
        form = &tp->displayWindow();
        // Cells with values and settings of their own, to see what is copied and what is kept.
        form->segmentCells[1]->setValue(DigitValue(int16_t(120)));
        form->segmentCells[5]->setValue(DigitValue(int16_t(5)));
        form->segmentCells[9]->setValue(DigitValue(int16_t(0)));
        form->segmentCells[24]->setValue(DigitValue(QStringLiteral("")));
        // Cell 3 gets settings that differ from the dialog answers 1, 1 and 2 used below, so both
        // an overwrite and an untouched cell can be recognised.
        form->segmentCells[3]->setShift(2);
        form->segmentCells[3]->setFillZero(3);
        form->segmentCells[3]->setZeroMode(3);
    }

    // Must stay declared before tp, which takes its address: members are built in this order and
    // destroyed in reverse, so the library outlives the program using it.
    PanelWatchingResLib resLib;
    TestProgram tp{&resLib};
    DisplayWindow *form = nullptr;
};

TEST_F(DisplayWindowDblClick, AcceptGivesAllFareCellsTheClickedCellsSettingsAndKeepsTheirValues)
{
    resLib.dlg100Result = 1;
    resLib.dlg100ZeroMode = 1;
    resLib.dlg100Shift = 1;
    resLib.dlg100FillZero = 2;

    // A real double click on cell 7 also covers the way from the mouse event to the dialog; the
    // other two tests call cellDoubleClicked directly.
    QTest::mouseDClick(form->segmentCells[7], Qt::LeftButton);

    ASSERT_EQ(resLib.dlg100Calls.size(), 1u);
    EXPECT_EQ(resLib.dlg100Calls[0].Keta, 3);
    // Cell 0 is left out of the loop: only 1 to 24 are fare cells.
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(form->segmentCells[i]->ZeroMode(), 1) << i;
        EXPECT_EQ(form->segmentCells[i]->Shift(), 1) << i;
        EXPECT_EQ(form->segmentCells[i]->FillZero(), 2) << i;
    }
    EXPECT_EQ(form->segmentCells[1]->Value(), DigitValue(int16_t(120)));
    EXPECT_EQ(form->segmentCells[24]->Value(), DigitValue(QStringLiteral("")));
    // Redrawn with the new settings.
    EXPECT_EQ(form->segmentCells[5]->shownText(), QStringLiteral("05 "));
    // FillZero 2 pads the number to two digits and Shift 1 leaves one blank place on the right, so
    // 5 becomes "05 " and 0 becomes "00 ".
    EXPECT_EQ(form->segmentCells[9]->shownText(), QStringLiteral("00 "));
    EXPECT_EQ(resLib.panelEnabledDuringDialog, std::vector<bool>{false});
    EXPECT_TRUE(tp->controlPanel().isEnabled());
}

TEST_F(DisplayWindowDblClick, CancelChangesNoOtherCell)
{
    resLib.dlg100Result = 0;
    // Taken before the call, so the comparison does not depend on which settings cell 5 starts
    // with.
    const QString shown5 = form->segmentCells[5]->shownText();

    form->cellDoubleClicked(7);

    EXPECT_EQ(form->segmentCells[3]->Shift(), 2);
    EXPECT_EQ(form->segmentCells[3]->FillZero(), 3);
    EXPECT_EQ(form->segmentCells[3]->ZeroMode(), 3);
    EXPECT_EQ(form->segmentCells[5]->shownText(), shown5);
    EXPECT_EQ(resLib.panelEnabledDuringDialog, std::vector<bool>{false});
    EXPECT_TRUE(tp->controlPanel().isEnabled());
}

TEST_F(DisplayWindowDblClick, ACellWithoutUserSetOpensNoDialog)
{
    form->segmentCells[7]->setUserSet(false);
    // The dialog would answer with an accept, so if it did open, the change would also show in
    // cell 3.
    resLib.dlg100Result = 1;

    form->cellDoubleClicked(7);

    EXPECT_TRUE(resLib.dlg100Calls.empty());
    EXPECT_EQ(form->segmentCells[3]->Shift(), 2);
}

TEST(DisplayWindow, OnlyTheLeftButtonOnThePictureStartsTheMove)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    int moves = 0;
    // Replacing the hook with a counter keeps the test from asking the window system for a real
    // move.
    form.startSystemMove = [&] { ++moves; };
    form.ticketNumberLabels[1]->show();

    // The point (10, 250) is bare picture: the stop-name display starts at x 29 and ends above y
    // 233, and the lowest fare cells end above y 185.
    QTest::mousePress(&form, Qt::RightButton, {}, QPoint(10, 250));
    QTest::mousePress(&form, Qt::MiddleButton, {}, QPoint(10, 250));
    EXPECT_EQ(moves, 0);

    // On a cell or the stop-name display: no drag.
    QTest::mousePress(form.segmentCells[1], Qt::LeftButton);
    // The position is relative to the display itself, 35 by 192 pixels, so this is its middle.
    QTest::mousePress(form.stopNameMatrix, Qt::LeftButton, {}, QPoint(17, 96));
    EXPECT_EQ(moves, 0);

    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(10, 250));
    EXPECT_EQ(moves, 1);
    // A ticket-number label is print on the picture.
    QTest::mousePress(&form, Qt::LeftButton, {}, form.ticketNumberLabels[1]->geometry().center());
    EXPECT_EQ(moves, 2);
}

TEST(DisplayWindow, PositionRecordIsFifteenUnitsPerPixel)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    // 10 and 20 pixels times 15 give 150 and 300 units.
    form.move(10, 20);
    form.GetFormInfo();
    EXPECT_EQ(form.FormInfo.Left, 150);
    EXPECT_EQ(form.FormInfo.Top, 300);

    // Units that are no whole pixel go to the nearest one.
    form.FormInfo = {1507, 308};
    // 1507 / 15 is 100.47 and goes down to 100, while 308 / 15 is 20.53 and goes up to 21; plain
    // integer division would give 20.
    form.SetFormInfo();
    EXPECT_EQ(form.pos(), QPoint(100, 21));
    // A position left of the screen origin must survive as well: -45 / 15 is -3.
    form.FormInfo = {-45, 0};
    form.SetFormInfo();
    EXPECT_EQ(form.pos(), QPoint(-3, 0));
}

TEST(DisplayWindow, ClockTickWritesHourAndMinuteAsNumbers)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();
    // The 59 seconds would reveal rounding up to the next minute.
    tp.clock.setNow(QDateTime(QDate(2010, 1, 5), QTime(9, 5, 59)));

    form.clockTick();

    EXPECT_EQ(form.clockCells[0]->Value(), DigitValue(int16_t(9)));
    EXPECT_EQ(form.clockCells[1]->Value(), DigitValue(int16_t(5)));
    // The tick was called by hand, so the value comes from the fake clock and not from a running
    // timer.
    EXPECT_FALSE(form.clockTimer->isActive());
    EXPECT_EQ(form.clockTimer->interval(), 1000);
}

TEST(DisplayWindow, LayoutPlacesEveryControlAsDesigned)
{
    TestProgram tp;
    DisplayWindow &form = tp->displayWindow();

    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(614, 269));
    EXPECT_EQ(form.stopNameMatrix->geometry(), QRect(29, 41, 35, 192));
    EXPECT_EQ(form.segmentCells[1]->geometry(), QRect(103, 51, 57, 29));
    EXPECT_EQ(form.segmentCells[3]->geometry(), QRect(226, 51, 57, 29));
    // Cells 3 and 11 stand one below the other but differ by one pixel in x, and the rows at 51,
    // 104 and 156 are 53 and 52 apart. The positions follow no even pitch, so they are checked as
    // fixed numbers.
    EXPECT_EQ(form.segmentCells[11]->geometry(), QRect(227, 104, 57, 29));
    EXPECT_EQ(form.segmentCells[24]->geometry(), QRect(539, 156, 57, 29));
    EXPECT_EQ(form.ticketNumberLabels[4]->geometry(), QRect(291, 31, 52, 16));
    EXPECT_EQ(form.ticketNumberLabels[20]->geometry(), QRect(292, 137, 52, 16));
    EXPECT_EQ(form.segmentCells[0]->geometry(), QRect(140, 2, 52, 20));
    EXPECT_EQ(form.clockCells[1]->geometry(), QRect(390, 2, 26, 20));
    EXPECT_EQ(form.segmentCells[24]->objectName(), QStringLiteral("Degit(24)"));
    EXPECT_EQ(form.ticketNumberLabels[7]->objectName(), QStringLiteral("lblSeiriNum(7)"));
    // isHidden tells whether the control itself was hidden; isVisible would also be false just
    // because the window is not shown.
    EXPECT_TRUE(form.segmentCells[0]->isHidden());
    EXPECT_TRUE(form.clockCells[0]->isHidden());
    EXPECT_TRUE(form.ticketNumberLabels[0]->isHidden());
    EXPECT_TRUE(form.ticketNumberLabels[1]->isHidden());
    // The picture is one pixel taller than the window, 270 against 269.
    EXPECT_EQ(form.backlightPictures[0].size(), QSize(614, 270));
    EXPECT_TRUE(form.backlightPictures[1].isNull());
}

} // namespace
