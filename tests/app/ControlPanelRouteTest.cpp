// SPDX-License-Identifier: MIT
#include "ControlPanelTest.h"

namespace {

// Follows a route from the keypad or the digit lists to the display: entry, reading the fare file,
// lamp test, stepping, and the sounds, ticket drawing and announcements that go with them. A
// typical test writes a route file, enters it with setRoute(), clicks the step buttons and
// compares the route model, the cells and the calls recorded in tp. Start section s sets DataPos
// to s - 1, so the row on display is DataPos + 1. Waits and dates go through tp.clock, where tests
// can record and set them.
const QString NoFile = QStringLiteral("指定した系統のデータがありません...");
const QString NoData = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString SectionBeyond = QStringLiteral(
    "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

class ControlPanelRouteTest : public ControlPanelTest
{
};

TEST_F(ControlPanelRouteTest, KeypadFillsItsTargetsWithinTheirLimits)
{
    struct Case
    {
        std::vector<int> keys;
        QString route, section;
        int16_t keyMode;
    };
    // Keys 0 to 9 are the digits, 10 is 系統 and 11 is 区間. KeyMode is -1 while digits go to the
    // route and 0 while they go to the section. In the fourth case 42 is typed, the second 10
    // empties it, and 7 remains.
    const Case cases[] = {
        {{1, 2}, "", "12", 0},                     // before 系統 digits go to the section
        {{10, 1, 2, 3, 4, 5, 6}, "12345", "", -1}, // a sixth route digit is ignored
        {{11, 9, 8, 7, 6}, "", "987", 0},          // a fourth section digit is ignored
        {{10, 4, 2, 10, 7}, "7", "", -1},          // 系統 again empties the route
        {{11, 5, 10, 3, 11, 0}, "3", "0", 0},      // 区間 again empties the section
    };
    for (const Case &c : cases) {
        controlPanel().route() = RouteModel(); // a fresh entry: digits go to the section
        for (int key : c.keys)
            click(controlPanel().keypadButtons[key]);
        EXPECT_EQ(controlPanel().entryLabels[0]->text(), c.route);
        EXPECT_EQ(controlPanel().entryLabels[2]->text(), c.section);
        EXPECT_EQ(controlPanel().route().KeyMode(), c.keyMode);
    }
}

TEST_F(ControlPanelRouteTest, EveryKeyAndListClickPlaysItsSoundOnS1)
{
    opt().soundFileEdits[0]->setText(sound("route.wav"));
    opt().soundFileEdits[1]->setText(sound("key.wav"));
    pressKeys({10, 1, 11});
    click(controlPanel().keypadButtons[2]);
    // Four presses make four openings and the two list clicks below bring the total to six, so 系統
    // and 区間 sound like digits and no press opens its file twice.
    EXPECT_EQ(opens("S1").size(), 4);
    EXPECT_TRUE(opens("S1").last().contains(QStringLiteral("key.wav")));

    controlPanel().entryFrameDoubleClicked(1);
    QTest::mouseClick(controlPanel().routeDigitLists[4]->viewport(), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_TRUE(opens("S1").last().contains(QStringLiteral("key.wav")));
    // The section lists use the file of edit 0, while the route lists use that of edit 1, as the
    // keypad digit above does.
    QTest::mouseClick(controlPanel().sectionDigitLists[0]->viewport(), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_TRUE(opens("S1").last().contains(QStringLiteral("route.wav")));
    EXPECT_EQ(opens("S1").size(), 6);
}

TEST_F(ControlPanelRouteTest, ACornerClickOutsideTheKeyRegionDoesNotPressTheKey)
{
    BackColorButton *key = controlPanel().keypadButtons[5];
    // The key's region leaves out its corners: (1, 1) and (28, 24) miss it, (3, 3) is inside. The
    // digit appears in the section label because 系統 was not pressed first.
    click(key, QPoint(1, 1));
    click(key, QPoint(28, 24));
    EXPECT_EQ(controlPanel().entryLabels[2]->text(), QString());
    click(key, QPoint(3, 3));
    EXPECT_EQ(controlPanel().entryLabels[2]->text(), QStringLiteral("5"));
}

TEST_F(ControlPanelRouteTest, EmptyKeypadReadsRouteZeroFromSectionOne)
{
    writePlainRoute(QStringLiteral("0"), 3);
    // resetButtons[1] belongs to the keypad and resetButtons[0] to the digit lists.
    click(controlPanel().resetButtons[1]);
    EXPECT_TRUE(messages.empty());
    // The route number stays empty, as entered, although the file of route 0 was read.
    EXPECT_EQ(controlPanel().route().KeitoNo(), QString());
    EXPECT_EQ(controlPanel().route().KukanNo(), 1);
    EXPECT_EQ(controlPanel().route().DataPos(), 0);
    EXPECT_EQ(controlPanel().route().DataCount(), 3);
    EXPECT_EQ(cells(1, 3), (std::vector<int>{101, 102, 103}));
}

TEST_F(ControlPanelRouteTest, SectionTextIsClampedToOneAndThreeHundred)
{
    writePlainRoute(QStringLiteral("7"), 3);
    // 999 is cut to 300 and the route, with three rows, is then refused. KukanNo keeps the clamped
    // value all the same, so only that is checked here.
    const std::pair<QString, int> cases[] = {{"", 1}, {"000", 1}, {"002", 2}, {"999", 300}};
    for (const auto &[section, kukan] : cases) {
        setRoute(QStringLiteral("7"), section);
        EXPECT_EQ(controlPanel().route().KukanNo(), kukan) << section.toStdString();
    }
}

TEST_F(ControlPanelRouteTest, LeadingZerosInTheListsReadTheSameFileAndTheCellShowsThemAsEntered)
{
    writePlainRoute(QStringLiteral("12"), 3);
    // Box 2 puts the route number into a cell, and list index 23 means cell 24.
    opt().infoCellBoxes[2]->setChecked(true);
    opt().infoCellLists[2]->setCurrentIndex(23);

    controlPanel().entryFrameDoubleClicked(1);
    const int routeDigits[] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        controlPanel().routeDigitLists[i]->setCurrentRow(routeDigits[i]);
    controlPanel().sectionDigitLists[2]->setCurrentRow(
        2); // List3(0) and (1) left without a selection
    click(controlPanel().resetButtons[0]);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(controlPanel().route().KeitoNo(), QStringLiteral("00012"));
    EXPECT_EQ(controlPanel().route().KukanNo(), 2);
    EXPECT_EQ(form().segmentCells[24]->Value(), DigitValue(QStringLiteral("00012")));

    // The same file entered from the keypad: the cell holds the number as text, so 12 and 00012
    // are different values.
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form().segmentCells[24]->Value(), DigitValue(QStringLiteral("12")));
}

TEST_F(ControlPanelRouteTest, RefusedRoutesShowTheirMessageAndKeepThePreviousRoute)
{
    writePlainRoute(QStringLiteral("1"), 4);
    writeRoute(QStringLiteral("2"), {});                                      // N = 0
    writeRoute(QStringLiteral("3"), {row("A", 1), row("B", 2), row("C", 3)}); // sections 1, 2
    writeFile(QStringLiteral("4.hy3"), QByteArray("\x05\x00\x01", 3));        // cut
    // Other failures show the reader's own description of the error.
    auto readerError = [](const QString &file) {
        int16_t n = 0;
        try {
            // Reading the same file directly gives the expected text, so the test follows the
            // reader's wording. If the read succeeded, "no error" would match no message and the
            // case would fail.
            DataIo().ReadFareFile(file, 1, n);
        } catch (const RkError &e) {
            return e.description();
        }
        return QStringLiteral("no error");
    };
    struct Case
    {
        QString folder, route, section, message;
    };
    // Route 3 has three rows, so section 3 is already refused: a start section has to be smaller
    // than the row count.
    const Case cases[] = {
        {tp.folder(), "9", "1", NoFile},
        {tp.folder(), "2", "1", NoData},
        {tp.folder(), "3", "3", SectionBeyond},
        {path("nowhere"), "1", "1", readerError(path("nowhere/1.hy3"))},
        {tp.folder(), "4", "1", readerError(path("4.hy3"))},
    };
    // Route 1's announcements; route 3 has its own, the others none.
    opt().folderEdits[1]->setText(tp.folder());
    // The counts differ so that a change of tape shows: two lines for route 1, one for route 3. A
    // tape taken over from route 3 would give 1 below, not 2.
    writeFile(QStringLiteral("1tp.csv"), ShiftJis::encode(QStringLiteral("一,0,0\r\n二,0,0\r\n")));
    writeFile(QStringLiteral("3tp.csv"), ShiftJis::encode(QStringLiteral("三,0,0\r\n")));
    setRoute(QStringLiteral("1"), QStringLiteral("2"));
    // Section 2 and one step lead to DataPos 2. That is no longer the starting position, so a
    // refused route that reset the position would be noticed.
    click(controlPanel().stepButtons[1]);
    ASSERT_TRUE(messages.empty());
    ASSERT_TRUE(controlPanel().tapeGroup->isEnabled());
    ASSERT_EQ(tp->tape().GetTapeCount(), 2);

    for (const Case &c : cases) {
        messages.clear();
        opt().folderEdits[0]->setText(c.folder);
        setRoute(c.route, c.section);
        ASSERT_EQ(messages.size(), 1u) << c.route.toStdString();
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].title, QStringLiteral("ルミカドVer4"));
        EXPECT_EQ(messages[0].buttons, MessageRequest::Ok);
        EXPECT_EQ(messages[0].icon, MessageRequest::NoIcon);
        // The table, the position, the stop count and the cells stay those of route 1.
        EXPECT_EQ(controlPanel().route().DataPos(), 2);
        EXPECT_EQ(controlPanel().route().DataCount(), 4);
        // Row 3 is on display. Cell 1 lies before start section 2 and carries no fare, so the
        // check begins at cell 2.
        EXPECT_EQ(cells(2, 3), (std::vector<int>{302, 303}));
        // So does the tape: a refused route brings no announcements.
        EXPECT_TRUE(controlPanel().tapeGroup->isEnabled()) << c.route.toStdString();
        EXPECT_EQ(tp->tape().GetTapeCount(), 2) << c.route.toStdString();
    }
    // Stepping stays within the four stored rows.
    messages.clear();
    // From DataPos 2 of four rows the first click reaches 3 and the second is refused, which
    // leaves row 4 with 402 in cell 2.
    click(controlPanel().stepButtons[1]);
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(controlPanel().route().DataPos(), 3);
    EXPECT_EQ(cells(2, 2), (std::vector<int>{402}));
}

TEST_F(ControlPanelRouteTest, SectionNIsRefusedAndNMinusOneAccepted)
{
    writePlainRoute(QStringLiteral("5"), 6);
    // With six rows the highest start section is 5, at DataPos 4, which leaves one row to step to.
    setRoute(QStringLiteral("5"), QStringLiteral("6"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, SectionBeyond);
    messages.clear();
    setRoute(QStringLiteral("5"), QStringLiteral("5"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(controlPanel().route().DataPos(), 4);
}

TEST_F(ControlPanelRouteTest, LampTestHoldsThreeSecondsWithEveryCellLitThenZeroBeforeTheFares)
{
    writePlainRoute(QStringLiteral("3"), 30);
    std::vector<DigitValue> duringWait;
    // The lamp test is over when setRoute() returns, so the cells have to be recorded from inside
    // the wait.
    tp.clock.onWait = [&](int) {
        for (int i = 1; i <= 24; ++i)
            duringWait.push_back(form().segmentCells[i]->Value());
    };
    const int yieldsBefore = tp.clock.yields;
    setRoute(QStringLiteral("3"), QStringLiteral("26"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(tp.clock.waits, std::vector<int>{3000});
    EXPECT_GE(tp.clock.yields - yieldsBefore, 2); // before the wait and before the stop name
    // One wait records 24 cells; a second wait would make it 48.
    ASSERT_EQ(duringWait.size(), 24u);
    // A fully lit cell holds nothing but 8s. The length is checked as well, because in an empty
    // text the number of 8s would also equal the length.
    for (const DigitValue &v : duringWait)
        EXPECT_TRUE(v.isText() && v.toString().size() >= 1 && !v.toString().contains(u' ') &&
                    v.toString().count(u'8') == v.toString().size());
    // Section above 24: no fare cell is written, they keep the 0 of the lamp test's end.
    EXPECT_EQ(cells(1, 24), std::vector<int>(24, 0));
    EXPECT_TRUE(controlPanel().stepButtons[0]->isEnabled());
    EXPECT_TRUE(controlPanel().stepButtons[1]->isEnabled());
    EXPECT_TRUE(controlPanel().eraseButton->isEnabled());
}

TEST_F(ControlPanelRouteTest, StartSectionFiveStepsBackToRowOneWhileCellsOneToFourStayZero)
{
    writePlainRoute(QStringLiteral("8"), 8);
    opt().soundFileEdits[7]->setText(sound("step.wav"));
    setRoute(QStringLiteral("8"), QStringLiteral("5"));
    // Each round checks first and clicks afterwards, so the fifth click falls on row 1 and is
    // refused.
    for (int expectedRow : {5, 4, 3, 2, 1}) {
        EXPECT_EQ(controlPanel().route().DataPos() + 1, expectedRow);
        // Cells before the start section stay 0 even when stepping back to rows before it; the
        // start section, not the current row, sets the first cell written.
        EXPECT_EQ(cells(1, 4), std::vector<int>(4, 0));
        EXPECT_EQ(cells(5, 6), (std::vector<int>{100 * expectedRow + 5, 100 * expectedRow + 6}));
        click(controlPanel().stepButtons[0]);
    }
    EXPECT_EQ(controlPanel().route().DataPos(), 0);
    EXPECT_EQ(opens("S2").size(), 4); // the refused step at row 1 plays nothing
}

TEST_F(ControlPanelRouteTest, ForwardStepStopsAtTheLastRow)
{
    writePlainRoute(QStringLiteral("8"), 3);
    setRoute(QStringLiteral("8"), QStringLiteral("1"));
    const int yields = tp.clock.yields;
    click(controlPanel().stepButtons[1]);
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(controlPanel().route().DataPos(), 2);
    // The yield count stands in for redraws: steps that move raise it, and the refused one below
    // must leave it as it is.
    const int afterSteps = tp.clock.yields;
    EXPECT_GT(afterSteps, yields);
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(controlPanel().route().DataPos(), 2);
    EXPECT_EQ(tp.clock.yields, afterSteps); // no redraw
}

TEST_F(ControlPanelRouteTest, LateNightDoublesAllButMinusOne)
{
    writeRoute(QStringLiteral("6"),
               {row("A", 1, {{1, 210}, {2, -1}, {3, 0}, {4, -20}}),
                row("B", 2, {{1, 20000}, {2, -20000}, {3, 16383}}), row("C", 3)});
    controlPanel().lateNightBox->setChecked(true);
    setRoute(QStringLiteral("6"), QStringLiteral("1"));
    // 210 becomes 420 and -20 becomes -40. Only the exact value -1 is passed through, not negative
    // fares in general.
    EXPECT_EQ(cells(1, 4), (std::vector<int>{420, -1, 0, -40}));

    // Outside a route setting an overflow never stops the program: the cell saturates.
    click(controlPanel().stepButtons[1]);
    EXPECT_TRUE(messages.empty());
    // Cells hold 16-bit values: 40000 is cut to 32767 and -40000 to -32768, while 2 * 16383 =
    // 32766 still fits.
    EXPECT_EQ(cells(1, 3), (std::vector<int>{32767, -32768, 32766}));

    controlPanel().lateNightBox->setChecked(false);
    click(controlPanel().stepButtons[0]);
    // The doubling happens on the way to the cells and the stored fares stay as read, so switching
    // it off gives 210 again.
    EXPECT_EQ(cells(1, 4), (std::vector<int>{210, -1, 0, -20}));
}

TEST_F(ControlPanelRouteTest, LateNightOverflowDuringARouteSettingIsTheOverflowMessage)
{
    // 16384 is the smallest fare whose double, 32768, no longer fits. While a route is being set
    // this is reported instead of being cut to the limit.
    writeRoute(QStringLiteral("6"), {row("A", 1, {{1, 16384}}), row("B", 2)});
    controlPanel().lateNightBox->setChecked(true);
    setRoute(QStringLiteral("6"), QStringLiteral("1"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, RkError::standardDescription(RkError::Overflow));
}

TEST_F(ControlPanelRouteTest, InformationCellsOverwriteInTheirOrder)
{
    // Every source has a different number, so cell 3 tells which one was written last: fare 333,
    // stop order 1, ticket number 7, route 9, fare column 40 with 4040.
    writeRoute(QStringLiteral("9"), {row("A", 7, {{3, 333}, {40, 4040}}), row("B", 8)});
    struct Case
    {
        std::vector<int> ticked; // Check3 indices, Check3(4) counts from 0
        int expected;            // cell 3 afterwards
    };
    const Case cases[] = {
        {{}, 333},            // the fare
        {{0}, 1},             // stop order over the fare
        {{0, 4}, 0},          // counted from 0
        {{0, 1}, 7},          // ticket number over stop order
        {{0, 1, 2}, 9},       // route number over both
        {{0, 1, 2, 3}, 4040}, // fare column 40 last
    };
    // List index 2 is cell 3 for the four information cells. The fifth list chooses the fare
    // column that is shown, so index 39 is column 40.
    for (int i = 0; i < 4; ++i)
        opt().infoCellLists[i]->setCurrentIndex(2);
    opt().infoCellLists[4]->setCurrentIndex(39);
    for (const Case &c : cases) {
        for (QCheckBox *box : opt().infoCellBoxes)
            box->setChecked(false);
        for (int index : c.ticked)
            opt().infoCellBoxes[index]->setChecked(true);
        setRoute(QStringLiteral("9"), QStringLiteral("1"));
        EXPECT_EQ(cells(3, 3), std::vector<int>{c.expected});
    }
}

TEST_F(ControlPanelRouteTest, TicketDateAndPreviewDrawing)
{
    writeRoute(QStringLiteral("42"), {row("駅前", 5), row("市役所", 6)});
    opt().ticketPreviewBox->setChecked(true);
    opt().ticketPluginFolderEdit->setText(QStringLiteral("/plugins/a.4SP"));
    controlPanel().companyChoice->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    controlPanel().companyChoice->setCurrentIndex(1);
    tp.resLib.onDraw = [](QPaintDevice *device, QString &stopName) {
        static_cast<QImage *>(device)->fill(Qt::black);
        stopName = QStringLiteral("駅前（北口）");
    };
    // Ten seconds before midnight: the three-second lamp test still ends on 5 January, and the
    // minute added later leads to the 6th.
    tp.clock.setNow(QDateTime(QDate(2010, 1, 5), QTime(23, 59, 50)));
    select(opt().ticketDateOptions, 1); // date kept from the route setting
    setRoute(QStringLiteral("042"), QStringLiteral("1"));
    ASSERT_EQ(tp.resLib.drawCalls.size(), 1u);
    const auto &call = tp.resLib.drawCalls[0];
    EXPECT_EQ(call.PluginFile, QStringLiteral("/plugins/a.4SP"));
    EXPECT_EQ(call.device, &controlPanel().ticketPreview->image());
    EXPECT_EQ(call.Chimei, QStringLiteral("駅前"));
    EXPECT_EQ(call.date, QStringLiteral("01-05-2010"));
    EXPECT_EQ(call.time, QStringLiteral("23:59:53")); // after the lamp test's wait
    // The plug-in receives the route as a number, so the leading zero of 042 is gone.
    EXPECT_EQ(call.KeitoNo, 42);
    EXPECT_EQ(call.SeiriNum, 5);
    EXPECT_EQ(call.Stop, 1);
    EXPECT_EQ(call.Corp, 1);
    // The name written by the plug-in goes back into the table, whose entries count from 1:
    // DataPos 0 is entry 1.
    EXPECT_EQ(tp->dataIo().FareTable[1].Chimei, QStringLiteral("駅前（北口）"));
    EXPECT_EQ(controlPanel().ticketPreview->image().pixelColor(0, 0), QColor(Qt::black));

    // After midnight the kept date stays, the system date moves on, the fixed one is the label's.
    tp.clock.advance(60 * 1000);
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(tp.resLib.drawCalls.back().date, QStringLiteral("01-05-2010"));
    // Option 0 reads the clock's date at each drawing. Option 2 passes the label's text on
    // unchanged, even in another date format.
    select(opt().ticketDateOptions, 0);
    click(controlPanel().stepButtons[0]);
    EXPECT_EQ(tp.resLib.drawCalls.back().date, QStringLiteral("01-06-2010"));
    select(opt().ticketDateOptions, 2);
    opt().todayLabel->setText(QStringLiteral("2001/02/03"));
    click(controlPanel().stepButtons[1]);
    EXPECT_EQ(tp.resLib.drawCalls.back().date, QStringLiteral("2001/02/03"));

    // Preview off: the pane is cleared to white and the plug-in is not called.
    opt().ticketPreviewBox->setChecked(false);
    click(controlPanel().stepButtons[0]);
    // The route setting and three steps made the four calls; this last step adds none.
    EXPECT_EQ(tp.resLib.drawCalls.size(), 4u);
    EXPECT_EQ(controlPanel().ticketPreview->image().pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(ControlPanelRouteTest, EraseBlanksAndRestoreShowsTheStopAgainWithoutSound)
{
    writePlainRoute(QStringLiteral("3"), 4);
    opt().soundFileEdits[7]->setText(sound("step.wav"));
    setRoute(QStringLiteral("3"), QStringLiteral("1"));
    click(controlPanel().stepButtons[1]);
    // Taken after the step's own sound, so an equal log at the end shows that both erasing and
    // restoring are silent.
    const QStringList logBefore = tp.media.log;

    click(controlPanel().eraseButton);
    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ(form().segmentCells[i]->Value(), DigitValue(QString()));
    EXPECT_FALSE(form().clockTimer->isActive());
    for (QWidget *w : {static_cast<QWidget *>(controlPanel().entryFrames[0]),
                       static_cast<QWidget *>(controlPanel().entryFrames[1]),
                       static_cast<QWidget *>(controlPanel().stepButtons[0]),
                       static_cast<QWidget *>(controlPanel().stepButtons[1]),
                       static_cast<QWidget *>(controlPanel().tapeGroup),
                       static_cast<QWidget *>(controlPanel().scrollFrame)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    controlPanel().lateNightBox->setChecked(true); // the restore reads the late-night switch anew
    click(controlPanel().eraseButton);
    // The stop comes back at row 2 with its fares doubled: 201 gives 402 and 202 gives 404.
    EXPECT_EQ(cells(1, 2), (std::vector<int>{402, 404}));
    EXPECT_TRUE(controlPanel().scrollFrame->isEnabled());
    EXPECT_TRUE(controlPanel().stepButtons[1]->isEnabled());
    // The tape group is not simply enabled again but follows whether the route has announcements
    // to play.
    EXPECT_EQ(controlPanel().tapeGroup->isEnabled(), tp->tape().VoiceEnabled());
    EXPECT_EQ(tp.media.log, logBefore);
}

TEST_F(ControlPanelRouteTest, StepSoundIsChosenByTheFareColumn)
{
    for (int k : {7, 8, 9, 10})
        opt().soundFileEdits[k]->setText(sound(QStringLiteral("s%1.wav").arg(k)));
    writeRoute(QStringLiteral("4"), {row("A", 1), row("B", 2, {{3, 2}}), row("C", 3, {{3, 0}}),
                                     row("D", 4, {{3, 4}}), row("E", 5, {{3, 1}}), row("F", 6)});
    select({opt().Option2[0], opt().Option2[1]}, 1);
    // Index 2 chooses fare column 3, the one filled in for rows B to E.
    opt().Combo1->setCurrentIndex(2);
    select({opt().Option6[0], opt().Option6[1]}, 0);
    setRoute(QStringLiteral("4"), QStringLiteral("1"));

    // The value in the row reached picks the sound: 2 in row B gives s9.wav and 1 in row E gives
    // s8.wav, while 0 in row C and 4 in row D play nothing.
    const QString expected[] = {"s9.wav", "", "", "s8.wav"};
    for (const QString &file : expected) {
        const qsizetype before = opens("S2").size();
        click(controlPanel().stepButtons[1]);
        if (file.isEmpty()) {
            EXPECT_EQ(opens("S2").size(), before);
        } else {
            ASSERT_EQ(opens("S2").size(), before + 1);
            EXPECT_TRUE(opens("S2").last().contains(file));
            EXPECT_EQ(tp.media.log.last(), QStringLiteral("play rk24S2 from 0 wait"));
        }
    }
    EXPECT_EQ(controlPanel().route().DataPos(), 4);

    select({opt().Option2[0], opt().Option2[1]}, 0); // always the one sound, either direction
    click(controlPanel().stepButtons[0]);
    EXPECT_TRUE(opens("S2").last().contains(QStringLiteral("s7.wav")));
}

TEST_F(ControlPanelRouteTest, TapeStepFlagsStepTheDisplayInThePressDirectionAlsoAtTheEnds)
{
    // Eight rows are more than the presses below can use up, so the display never meets its own
    // limit and only the tape's ends matter.
    writePlainRoute(QStringLiteral("5"), 8);
    opt().folderEdits[1]->setText(tp.folder());
    writeFile(QStringLiteral("5tp.csv"),
              ShiftJis::encode(QStringLiteral("一つ目,1,0\r\n二つ目,0,0\r\n三つ目,1,0\r\n")));
    setRoute(QStringLiteral("5"), QStringLiteral("1"));
    ASSERT_TRUE(controlPanel().tapeNextButton->isEnabled());

    struct Press
    {
        bool forward;
        int tapePos, dataPos;
    };
    const Press presses[] = {
        {true, 1, 1},  {true, 2, 1},
        {true, 3, 2},  {true, 3, 3}, // refused at the end, line 3 still steps forward
        {false, 2, 3}, {false, 1, 2},
        {false, 1, 1}, // refused at the start, line 1 still steps back
    };
    for (const Press &p : presses) {
        click(p.forward ? controlPanel().tapeNextButton : controlPanel().tapeBackButton);
        EXPECT_EQ(tp->tape().GetTapePos(), p.tapePos);
        EXPECT_EQ(controlPanel().route().DataPos(), p.dataPos);
    }
}

TEST_F(ControlPanelRouteTest, FrameDoubleClickSwapsTheEntryFrames)
{
    // Both entry frames cover this point, and childAt() returns the topmost widget there, which is
    // either the front frame itself or something inside it.
    QWidget *front = controlPanel().childAt(60, 60);
    ASSERT_TRUE(front);
    EXPECT_TRUE(controlPanel().entryFrames[1]->isAncestorOf(front) ||
                front == controlPanel().entryFrames[1]);
    QTest::mouseDClick(controlPanel().entryFrames[1], Qt::LeftButton, {}, QPoint(5, 60));
    // InputMode 1 means that the digit lists, frame 0, are in front; 0 means the keypad, frame 1.
    EXPECT_EQ(controlPanel().route().InputMode(), 1);
    front = controlPanel().childAt(60, 60);
    EXPECT_TRUE(controlPanel().entryFrames[0]->isAncestorOf(front) ||
                front == controlPanel().entryFrames[0]);
    QTest::mouseDClick(controlPanel().entryFrames[0], Qt::LeftButton, {}, QPoint(5, 140));
    EXPECT_EQ(controlPanel().route().InputMode(), 0);
    front = controlPanel().childAt(60, 60);
    EXPECT_TRUE(controlPanel().entryFrames[1]->isAncestorOf(front) ||
                front == controlPanel().entryFrames[1]);
}

} // namespace
