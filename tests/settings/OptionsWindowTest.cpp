// SPDX-License-Identifier: MIT
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/widgets/BackColorButton.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "settings/OptionsWindow.h"
#include "settings/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The texts come back in row order, so comparing the result with an expected list checks count,
// order and wording together. An empty combo box gives an empty list.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Same reading for a list widget. Here each row is an item object, and item(i) is non-null because
// i stays below count().
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Counts from 1, so row 0 holds "1": numbers(3) gives "1", "2", "3". A count of 0 gives an empty
// list.
QStringList numbers(int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << QString::number(n);
    return items;
}

// A click on the indicator of a check box or radio button, clear of any list laid over its caption.
void clickIndicator(QAbstractButton *button)
{
    // The point is in the button's own coordinates. Half the height keeps it inside the button
    // whatever its font or size makes of it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Each test gets a fresh program with the options window already open and an empty message list.
// Messages are answered by a function instead of a box, so a test can count them and read their
// fields without blocking on a modal loop.
class OptionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window opens, so a message raised while it is opening is recorded too.
        // The answer is Ok in each case; a test that needs to tell message sources apart replaces
        // this function after SetUp.
        tp->messages().ask = [this](const MessageRequest &request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        };
        // The window has to be shown: isVisible() is true for a child only while its ancestors are
        // shown, and many checks below rely on it.
        opt().show();
    }

    OptionsWindow &opt() { return tp->optionsWindow(); }
    // Goes through the button rather than the page widget, so the page switching itself is
    // exercised. Call it before clicking a control that lives on page k, or before checking that
    // one is visible.
    void showPage(int k) { QTest::mouseClick(opt().pageButtons[k], Qt::LeftButton); }

    TestProgram tp;
    std::vector<MessageRequest> messages;
};

TEST(OptionWindowLoad, FillsListsAndTodaysDate)
{
    TestProgram tp;
    // The clock is set before the test asks for the options window, so the date label can be
    // checked against a known day. Month and day are padded to two digits: 9 April becomes
    // "04/09".
    tp.clock.setNow(QDateTime(QDate(2023, 4, 9), QTime(23, 59)));
    OptionsWindow &opt = tp->optionsWindow();

    const QStringList styles = {
        "1,2,3... 24 （既定の表示）", "0,1,2... 23",           "「なし」、1,2... 23",
        "「なし」、2,3... 24",        "「無券」、1,2... 23",   "「無券」、2,3... 24",
        "「券なし」、1,2... 23",      "「券なし」、2,3... 24", "「券無し」、1,2... 23",
        "「券無し」、2,3... 24",      "(無地)、1,2... 23",     "(無地)、2,3... 24"};
    EXPECT_EQ(itemsOf(opt.ticketNumberStyleList), styles);
    EXPECT_EQ(opt.ticketNumberStyleList->currentIndex(), 0);
    // The first four lists offer 1 to 24, while the fifth and Combo1 offer 1 to 150. Row 0 is
    // selected, so the number chosen at the start is 1.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(itemsOf(opt.infoCellLists[k]), numbers(24)) << k;
        EXPECT_EQ(opt.infoCellLists[k]->currentIndex(), 0);
    }
    EXPECT_EQ(itemsOf(opt.infoCellLists[4]), numbers(150));
    EXPECT_EQ(itemsOf(opt.Combo1), numbers(150));
    EXPECT_EQ(opt.Combo1->currentIndex(), 0);
    // -1 is Qt's index for no selection. The font list starts without a choice, unlike the lists
    // above.
    EXPECT_EQ(opt.stopNameFontList->currentIndex(), -1);
    EXPECT_EQ(opt.todayLabel->text(), "2023/04/09");

    EXPECT_EQ(opt.sampleCell->DigitSize(), 0);
    EXPECT_EQ(opt.sampleCell->size(), QSize(52, 20));
    EXPECT_FALSE(opt.sampleCell->UserSet());
    EXPECT_EQ(opt.sampleCell->shownText(), "123");
}

TEST_F(OptionWindowTest, DesignStateWithoutSettings)
{
    EXPECT_EQ(opt().windowTitle(), "オプション");
    EXPECT_FALSE(opt().Frame3->isEnabled());
    for (QComboBox *c : opt().infoCellLists)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(opt().infoCellBoxes[4]->isEnabled());
    // isHidden() asks about the frame's own state. isVisible() would be false here anyway, because
    // these frames sit on page 1 while page 0 is in front, so it would prove nothing.
    for (QGroupBox *f : opt().panelPictureFrames)
        EXPECT_TRUE(f->isHidden());
    EXPECT_TRUE(opt().panelPictureOptions[0]->isChecked());
    EXPECT_TRUE(opt().Option6[1]->isChecked());
    EXPECT_TRUE(opt().Option2[0]->isChecked());
    EXPECT_TRUE(opt().Option7[0]->isChecked());
    // Option2 holds two separate sets, 0 with 1 and 2 with 3, which is why two of its buttons can
    // be checked at once.
    EXPECT_TRUE(opt().Option2[2]->isChecked());
    EXPECT_TRUE(opt().ticketDateOptions[0]->isChecked());
    EXPECT_TRUE(opt().Frame10->isHidden());
    EXPECT_TRUE(opt().Frame7->isHidden());
    // Index 2 has no edit and no button in the sound arrays. Code that walks them by index must
    // allow for the null entry.
    EXPECT_EQ(opt().soundFileEdits[2], nullptr);
    EXPECT_EQ(opt().soundFileButtons[2], nullptr);
    // Page 0 and the stepping sounds in front, as their buttons are the selected ones.
    EXPECT_TRUE(opt().pageButtons[0]->isChecked());
    EXPECT_FALSE(opt().pages[0]->isHidden());
    EXPECT_TRUE(opt().soundPageButtons[1]->isChecked());
    EXPECT_FALSE(opt().soundPages[1]->isHidden());
    EXPECT_TRUE(opt().soundPages[0]->isHidden());
}

TEST_F(OptionWindowTest, PageButtonsBringTheirPageToTheFront)
{
    // Ends with page 0, so the page shown at the start is also reached by a click from another
    // page. After each click all six pages are checked: exactly the clicked one may be visible.
    for (int k : {3, 5, 1, 0}) {
        showPage(k);
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(opt().pages[j]->isVisible(), j == k) << "page " << k << " frame " << j;
    }
    // The sound pages lie on page 4, so that page must be in front for isVisible() to say anything
    // about them. Sound page 1 is in front at first; clicking button 0 first makes both clicks a
    // real change.
    showPage(4);
    QTest::mouseClick(opt().soundPageButtons[0], Qt::LeftButton);
    EXPECT_TRUE(opt().soundPages[0]->isVisible());
    EXPECT_FALSE(opt().soundPages[1]->isVisible());
    QTest::mouseClick(opt().soundPageButtons[1], Qt::LeftButton);
    EXPECT_TRUE(opt().soundPages[1]->isVisible());
    EXPECT_FALSE(opt().soundPages[0]->isVisible());
}

TEST_F(OptionWindowTest, CheckBoxesEnableTheirControls)
{
    // The table holds functions that fetch the widgets from a window, and the loop calls them when
    // a row's turn comes. The page number tells which page to bring forward so that the box can be
    // clicked.
    struct Case
    {
        std::function<QCheckBox *(OptionsWindow &)> box;
        std::function<std::vector<QWidget *>(OptionsWindow &)> controls;
        int page;
    };
    const std::vector<Case> cases = {
        {[](OptionsWindow &o) { return o.Check1; },
         [](OptionsWindow &o) {
             return std::vector<QWidget *>{o.Frame3, o.ticketNumberStyleList, o.Check2,
                                           o.ticketNumberColorButtons[2]};
         },
         1},
        {[](OptionsWindow &o) { return o.infoCellBoxes[0]; },
         [](OptionsWindow &o) {
             // The first information box governs its own list and also infoCellBoxes[4], which is
             // itself a check box and keeps a state of its own.
             return std::vector<QWidget *>{o.infoCellLists[0], o.infoCellBoxes[4]};
         },
         2},
        {[](OptionsWindow &o) { return o.infoCellBoxes[1]; },
         [](OptionsWindow &o) { return std::vector<QWidget *>{o.infoCellLists[1]}; }, 2},
        {[](OptionsWindow &o) { return o.infoCellBoxes[2]; },
         [](OptionsWindow &o) { return std::vector<QWidget *>{o.infoCellLists[2]}; }, 2},
        {[](OptionsWindow &o) { return o.infoCellBoxes[3]; },
         [](OptionsWindow &o) {
             // This box governs two lists: the 1 to 24 one and the longer 1 to 150 one.
             return std::vector<QWidget *>{o.infoCellLists[3], o.infoCellLists[4]};
         },
         2},
        {[](OptionsWindow &o) { return o.ticketPreviewBox; },
         [](OptionsWindow &o) {
             return std::vector<QWidget *>{o.Frame10, o.Frame7, o.Command7};
         },
         5},
    };
    for (const Case &c : cases) {
        showPage(c.page);
        QCheckBox *box = c.box(opt());
        // Each box must start unticked for this to tick it. The ASSERT ends the test if the click
        // did not land, since the enabled checks and the second click would then test the wrong
        // state.
        clickIndicator(box);
        ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString();
        for (QWidget *w : c.controls(opt()))
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // The second click unticks the box again, which tests the other direction and leaves the
        // box as it was for the rows that follow.
        clickIndicator(box);
        for (QWidget *w : c.controls(opt()))
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    // The preview page's groups are also shown only while the box is ticked.
    showPage(5);
    // Set in code instead of by a click: the groups must follow the state of the box, however it
    // changed. Page 5 has to be in front for the groups to count as visible.
    opt().ticketPreviewBox->setChecked(true);
    EXPECT_TRUE(opt().Frame10->isVisible());
    opt().ticketPreviewBox->setChecked(false);
    EXPECT_FALSE(opt().Frame10->isVisible());
    EXPECT_FALSE(opt().Frame7->isVisible());
}

TEST_F(OptionWindowTest, CountFromZeroKeepsItsTickWhileDisabled)
{
    // Ticking box 0 enables box 4, box 4 is then ticked, and unticking box 0 disables it.
    // Disabling must not reset the tick, so the user's choice is back when box 0 is ticked again.
    showPage(2);
    clickIndicator(opt().infoCellBoxes[0]);
    clickIndicator(opt().infoCellBoxes[4]);
    clickIndicator(opt().infoCellBoxes[0]);
    EXPECT_FALSE(opt().infoCellBoxes[4]->isEnabled());
    EXPECT_TRUE(opt().infoCellBoxes[4]->isChecked());
    // A disabled box takes no clicks.
    clickIndicator(opt().infoCellBoxes[4]);
    EXPECT_TRUE(opt().infoCellBoxes[4]->isChecked());
}

TEST_F(OptionWindowTest, PerStatePanelGroupsFollowTheAssignmentMode)
{
    // Option 0 and option 1 choose the mode: 1 shows and enables the picture groups, 0 hides and
    // disables them.
    showPage(1);
    clickIndicator(opt().panelPictureOptions[1]);
    for (QGroupBox *f : opt().panelPictureFrames) {
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->isEnabled());
    }
    // Option 6 belongs to one of the groups and can be clicked only while they are shown, so it
    // comes before the return to mode 0.
    clickIndicator(opt().panelPictureOptions[6]);
    clickIndicator(opt().panelPictureOptions[0]);
    for (QGroupBox *f : opt().panelPictureFrames) {
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(f->isEnabled());
    }
    // The choice made inside a group outlives the hiding of the group: 6 stays checked and its
    // partner 7 does not come back.
    EXPECT_TRUE(opt().panelPictureOptions[6]->isChecked());
    EXPECT_FALSE(opt().panelPictureOptions[7]->isChecked());
    // Set in code, as the settings load does: the rule follows too.
    opt().panelPictureOptions[1]->setChecked(true);
    EXPECT_TRUE(opt().panelPictureFrames[2]->isVisible());
}

TEST_F(OptionWindowTest, FolderButtonsUseTheFolderDialog)
{
    opt().folderEdits[1]->setText("/old/tape");
    // The answers are used up in order, one per click. The null string stands for a cancelled
    // dialog and must leave the old path alone; the second answer replaces it.
    tp.resLib.folderDlgResults = {QString(), "/data/tape"};
    QTest::mouseClick(opt().folderButtons[1], Qt::LeftButton); // cancelled
    EXPECT_EQ(opt().folderEdits[1]->text(), "/old/tape");
    QTest::mouseClick(opt().folderButtons[1], Qt::LeftButton);
    EXPECT_EQ(opt().folderEdits[1]->text(), "/data/tape");
    ASSERT_EQ(tp.resLib.folderDlgCalls.size(), 2u);
    EXPECT_EQ(tp.resLib.folderDlgCalls[0].owner, &opt());
    EXPECT_EQ(tp.resLib.folderDlgCalls[0].Prompt, "フォルダーを選択してください");
    // Each opens at the folder it chooses.
    EXPECT_EQ(tp.resLib.folderDlgCalls[0].start, "/old/tape");
    // Button 1 writes to edit 1 and to no other: edit 0 is still empty, which the second click on
    // the open buttons below relies on.
    EXPECT_EQ(opt().folderEdits[0]->text(), "");

    // The path is taken from the edit with the same index. Index 1 is clicked first, so the order
    // of the recorded paths also shows which button gave which path.
    QTest::mouseClick(opt().Command10[1], Qt::LeftButton);
    QTest::mouseClick(opt().Command10[0], Qt::LeftButton); // empty: still handed over, no message
    EXPECT_EQ(tp.shell.opened, QStringList({"/data/tape", ""}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionWindowTest, AFolderNothingCanOpenIsSaid)
{
    opt().folderEdits[1]->setText("/data/tape");
    // Makes the shell report a failure with this text. The window must pass the text on unchanged
    // as the message body and add its own title and the critical icon.
    tp.shell.failWith = "フォルダーを開けませんでした。";
    QTest::mouseClick(opt().Command10[1], Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "フォルダーを開けませんでした。");
    EXPECT_EQ(messages[0].title, "フォルダーを開く");
    EXPECT_EQ(messages[0].icon, MessageRequest::Critical);
}

TEST_F(OptionWindowTest, FileButtonsUseTheFileDialogWithTheirFilters)
{
    // In this filter format each caption and each pattern ends with a NUL, and one more NUL ends
    // the list. The NUL is added as a QChar because one inside a plain string literal would cut
    // the text short when it is converted to QString.
    const QChar nul(0);
    const QString soundFilter = QString("Waveサウンド(*.wav)") + nul + "*.wav" + nul +
                                "MP3サウンド(*.mp3)" + nul + "*.mp3" + nul +
                                "MIDIシーケンス(*.mid)" + nul + "*.mid" + nul + nul;
    const QString pictureFilter = QString("ビットマップ(*.bmp)") + nul + "*.bmp" + nul +
                                  "GIF画像(*.gif)" + nul + "*.gif" + nul + "JPEG画像(*.jpg)" + nul +
                                  "*.jpg" + nul + nul;
    struct Case
    {
        std::function<QPushButton *(OptionsWindow &)> button;
        std::function<QLineEdit *(OptionsWindow &)> target;
        // subPage picks the sound page that holds the button. -1 means the page has no such pages,
        // and the loop then skips that click.
        int page, subPage;
        QString title, filter;
    };
    // Sounds 0 and 10 have their buttons on sound page 1 and sound 6 on sound page 0, so both are
    // covered. The last row tests the same rules for a picture button with its own title and
    // filter.
    const std::vector<Case> cases = {
        {[](OptionsWindow &o) { return o.soundFileButtons[0]; },
         [](OptionsWindow &o) { return o.soundFileEdits[0]; }, 4, 1, "サウンドの選択", soundFilter},
        {[](OptionsWindow &o) { return o.soundFileButtons[10]; },
         [](OptionsWindow &o) { return o.soundFileEdits[10]; }, 4, 1, "サウンドの選択",
         soundFilter},
        {[](OptionsWindow &o) { return o.soundFileButtons[6]; },
         [](OptionsWindow &o) { return o.soundFileEdits[6]; }, 4, 0, "サウンドの選択", soundFilter},
        {[](OptionsWindow &o) { return o.panelFileButtons[2]; },
         [](OptionsWindow &o) { return o.panelFileEdits[2]; }, 1, -1, "パネル画像の選択",
         pictureFilter},
    };
    opt().panelPictureOptions[1]->setChecked(true); // shows the picture groups
    for (const Case &c : cases) {
        showPage(c.page);
        if (c.subPage >= 0)
            QTest::mouseClick(opt().soundPageButtons[c.subPage], Qt::LeftButton);
        QLineEdit *target = c.target(opt());
        target->setText("old");
        // The record is emptied for each row, so the counts of 2 and 3 below belong to this row
        // alone.
        tp.resLib.fileDlgCalls.clear();
        // First a cancel, then a choice. The same .wav path serves for the picture row as well:
        // the window stores the path it is given and does not judge its extension.
        tp.resLib.fileDlgResults = {QString(), "/snd/chosen.wav"};
        QTest::mouseClick(c.button(opt()), Qt::LeftButton);
        EXPECT_EQ(target->text(), "old") << c.title.toStdString();
        QTest::mouseClick(c.button(opt()), Qt::LeftButton);
        EXPECT_EQ(target->text(), "/snd/chosen.wav");
        ASSERT_EQ(tp.resLib.fileDlgCalls.size(), 2u);
        const auto &call = tp.resLib.fileDlgCalls[0];
        EXPECT_EQ(call.owner, &opt());
        EXPECT_EQ(call.flags, 0);
        // At the file chosen now; with none, at the fare data folder.
        EXPECT_EQ(call.initial, "old");
        EXPECT_EQ(call.Title, c.title);
        EXPECT_EQ(call.Filter, c.filter);

        // With the target empty the dialog must start at the folder in edit 0. Both prepared
        // answers are used up by now, so this third click counts as a cancel and only its starting
        // place matters.
        opt().folderEdits[0]->setText("/data/routes");
        target->clear();
        QTest::mouseClick(c.button(opt()), Qt::LeftButton);
        ASSERT_EQ(tp.resLib.fileDlgCalls.size(), 3u);
        EXPECT_EQ(tp.resLib.fileDlgCalls[2].initial, "/data/routes");
        opt().folderEdits[0]->clear();
    }
}

TEST_F(OptionWindowTest, DigitColourRedrawsThePreviewAtOnceAndTheCellsOnOk)
{
    DisplayWindow &form = tp->displayWindow();
    // Kept to show that the display does not change before OK. Cell 0 is compared with the same
    // value at the end, so cells 0 and 5 must start in the same colour.
    const uint32_t before = form.segmentCells[5]->DigitForeColor();
    const CustColors edited = {0x00112233, 0x00445566};
    tp.resLib.colorCustColors = edited;
    tp.resLib.colorResult = 1;
    // Colours are held with red in the lowest byte, so 0x000000FF is pure red. The dialog's choice
    // differs from the button's old colour, so the change can be seen.
    tp.resLib.colorChoice = 0x000000FF;
    showPage(2);
    QTest::mouseClick(opt().digitColorButtons[2], Qt::LeftButton);

    ASSERT_EQ(tp.resLib.colorCalls.size(), 1u);
    EXPECT_EQ(tp.resLib.colorCalls[0].owner, &opt());
    EXPECT_EQ(tp.resLib.colorCalls[0].Color, 0x0072D2F8u); // starts from the button's colour
    // The custom colours edited in the dialog are kept in the window.
    EXPECT_EQ(opt().custColors, edited);
    EXPECT_EQ(opt().digitColorButtons[2]->BackColor(), 0x000000FFu);
    EXPECT_EQ(opt().sampleCell->DigitForeColor(), 0x000000FFu);
    // The preview cell has the new colour already, but the real cells wait for OK.
    EXPECT_EQ(form.segmentCells[5]->DigitForeColor(), before);

    // A cancelled dialog changes nothing.
    tp.resLib.colorResult = 0;
    // A choice is supplied although the result is 0, so code that ignored the result would turn
    // the button green and fail the next check.
    tp.resLib.colorChoice = 0x0000FF00;
    QTest::mouseClick(opt().digitColorButtons[0], Qt::LeftButton);
    EXPECT_EQ(opt().digitColorButtons[0]->BackColor(), 0x00808080u);

    QTest::mouseClick(opt().okButton, Qt::LeftButton);
    EXPECT_FALSE(opt().isVisible());
    // Both ends of the range 1 to 24 are checked, which would catch a loop that starts or stops
    // one cell off.
    for (int i : {1, 24})
        EXPECT_EQ(form.segmentCells[i]->DigitForeColor(), 0x000000FFu) << i;
    EXPECT_EQ(form.clockCells[1]->DigitForeColor(), 0x000000FFu);
    EXPECT_EQ(form.segmentCells[0]->DigitForeColor(),
              before); // the hidden information cell is not one
}

TEST_F(OptionWindowTest, OkAppliesLabelsAndStopNameDisplay)
{
    DisplayWindow &form = tp->displayWindow();
    showPage(1);
    // Ticked in code and then clicked, so the box ends up unticked by way of a real change.
    opt().Check1->setChecked(true);
    clickIndicator(opt().Check1);
    // Row 2 is the style that puts "な し" on the first label and numbers the rest from 1. The list
    // is disabled while Check1 is off, but its row can still be set in code and is still read by
    // OK.
    opt().ticketNumberStyleList->setCurrentIndex(2);
    opt().stopNameFontList->setCurrentIndex(4);
    opt().Check4->setChecked(true);
    OptionsWindow::setBtnColor(opt().stopNameColorButtons[0], 0x00102030);
    OptionsWindow::setBtnColor(opt().stopNameColorButtons[1], 0x00405060);
    QTest::mouseClick(opt().okButton, Qt::LeftButton);

    // isVisibleTo() asks whether the label would show if the form did, so the result does not
    // depend on the display window being open.
    for (int i = 1; i <= 24; ++i)
        EXPECT_FALSE(form.ticketNumberLabels[i]->isVisibleTo(&form)) << i;
    EXPECT_EQ(form.ticketNumberLabels[1]->text(), "な し"); // texts still written
    EXPECT_EQ(form.stopNameMatrix->BackColor(), 0x00102030u);
    EXPECT_EQ(form.stopNameMatrix->ForeColor(), 0x00405060u);
    EXPECT_EQ(form.stopNameMatrix->FontMode(), 4);
    EXPECT_TRUE(form.stopNameMatrix->FontBold());

    // OK has closed the window, so SetProp() is called directly here; it applies the controls as
    // they stand without the window being shown. An empty font choice is handed on as -1.
    opt().Check1->setChecked(true);
    opt().stopNameFontList->setCurrentIndex(-1);
    opt().SetProp();
    for (int i = 1; i <= 24; ++i)
        EXPECT_TRUE(form.ticketNumberLabels[i]->isVisibleTo(&form)) << i;
    EXPECT_EQ(form.stopNameMatrix->FontMode(), -1);
}

// Puts the program in the state after the third backlight button was pressed, with a distinct
// picture and a distinct label colour per state. The tests can then tell which state's values OK
// applied.
class OkWhileOn2Test : public OptionWindowTest
{
protected:
    void SetUp() override
    {
        // Must come first: it installs the plain message function, which would otherwise replace
        // the one set below.
        OptionWindowTest::SetUp();
        DisplayWindow &form = tp->displayWindow();
        // Hues 0, 100 and 200 at full strength give three pictures that cannot be equal. QImage
        // compares contents, so a test can tell which one is on display.
        for (int k = 0; k < 3; ++k) {
            form.backlightPictures[k] = QImage(20, 10, QImage::Format_RGB32);
            form.backlightPictures[k].fill(QColor::fromHsv(k * 100, 255, 255));
        }
        // Messages whose parent is the control panel go to a list of their own, so a test can
        // check that a message came from there and not from the options window.
        tp->messages().ask = [this](const MessageRequest &request) {
            (qobject_cast<ControlPanel *>(request.parent) ? controlPanelMessages : messages)
                .push_back(request);
            return int(QMessageBox::Ok);
        };
        // Pressed before the colours and the blank picture are set, so nothing this click applies
        // can be mistaken for the effect of OK. Messages it may have raised are dropped as well.
        controlPanel().backlightButtons[2]->click();
        controlPanelMessages.clear();
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[0], 0x00000011);
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[1], 0x00000022);
        OptionsWindow::setBtnColor(opt().ticketNumberColorButtons[2], 0x00332211);
        // Blanks the display last. A picture found there after OK must therefore have been put
        // there by OK.
        form.setPicture(QImage());
    }

    ControlPanel &controlPanel() { return tp->controlPanel(); }
    QColor labelColour(int i)
    {
        // QLabel draws its text in the WindowText role, so this is the colour the user sees. Red
        // is the low byte of the button colour: 0x00332211 reads as red 0x11, green 0x22, blue
        // 0x33.
        return tp->displayWindow().ticketNumberLabels[i]->palette().color(QPalette::WindowText);
    }

    std::vector<MessageRequest> controlPanelMessages;
};

TEST_F(OkWhileOn2Test, ColoursTheLabelsAndAppliesTheOn2Picture)
{
    QTest::mouseClick(opt().okButton, Qt::LeftButton);
    for (int i : {1, 12, 24})
        EXPECT_EQ(labelColour(i), QColor(0x11, 0x22, 0x33)) << i;
    // OK restores the picture of the current state, index 2, although SetUp had blanked the
    // display.
    EXPECT_EQ(tp->displayWindow().picture(), tp->displayWindow().backlightPictures[2]);
    EXPECT_TRUE(controlPanelMessages.empty());
}

TEST_F(OkWhileOn2Test, UnreadableUserPictureGivesTheMessageAndStillColours)
{
    const QString path = tp.folder() + "/panel.bmp";
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture\n");
    text.close();
    // The error is tied to this exact path, so the edit below must hold the same string for the
    // load to fail.
    tp.pictures.errors[path] = RkError::InvalidPicture;

    // Option 1 turns on separate pictures per state and option 5 selects the user's own file for
    // the state in use; edit 2 names that file.
    opt().panelPictureOptions[1]->setChecked(true);
    opt().panelPictureOptions[5]->setChecked(true);
    opt().panelFileEdits[2]->setText(path);
    QTest::mouseClick(opt().okButton, Qt::LeftButton);

    ASSERT_EQ(controlPanelMessages.size(), 1u);
    EXPECT_EQ(controlPanelMessages[0].text,
              "エラーです。\r\n\r\nエラーコード：481　指定した画像の内容が不正"
              "です。この部分では扱えません。");
    // A failed picture must not stop the rest of OK: the labels get their colour, and the display
    // stays blank as SetUp left it rather than showing the built-in picture.
    EXPECT_EQ(labelColour(7), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(tp->displayWindow().picture().isNull());
}

TEST_F(OptionWindowTest, EscapeAndCloseRequestsLeaveTheWindowOpen)
{
    // A plain QDialog hides itself on Escape, so the window has to refuse this on purpose. Closing
    // through its native window must be refused in the same way.
    QTest::keyClick(&opt(), Qt::Key_Escape);
    EXPECT_TRUE(opt().isVisible());
    // What the window system sends for Alt+F4.
    ASSERT_NE(opt().windowHandle(), nullptr);
    opt().windowHandle()->close();
    EXPECT_TRUE(opt().isVisible());
}

TEST_F(OptionWindowTest, EnterInATextBoxPressesOk)
{
    opt().folderEdits[0]->setFocus();
    QTest::keyClicks(opt().folderEdits[0], QStringLiteral("/x"));
    // Return typed in a line edit reaches the dialog and presses its default button. The text
    // typed before it must still be there after the window has closed.
    QTest::keyClick(opt().folderEdits[0], Qt::Key_Return);
    EXPECT_FALSE(opt().isVisible());
    EXPECT_EQ(opt().result(), int(QDialog::Accepted));
    EXPECT_EQ(opt().folderEdits[0]->text(), QStringLiteral("/x"));
}

// ---- ticket preview page ----

PlgInfo plgInfo(std::initializer_list<std::pair<int32_t PlgInfo::*, int32_t>> fields)
{
    // The braces set each field to 0, so a test names only the fields it cares about and the rest
    // read as "not supported". If a field is listed twice, the later value stays.
    PlgInfo info{};
    for (const auto &[field, value] : fields)
        info.*field = value;
    return info;
}

TEST(PluginCapabilityLines, ListTheCapabilities)
{
    struct Case
    {
        PlgInfo info;
        QStringList lines;
    };
    // Without bar codes there are six lines: five abilities, then company switching. With bar
    // codes four detail lines go in before the last one, giving ten. The values are written as
    // they come, so a KeitoMax of 0 shows as "1 ～ 0". For company switching 3 also counts as yes.
    const std::vector<Case> cases = {
        {plgInfo({{&PlgInfo::CanDate, 1}, {&PlgInfo::CanChimei, 1}}),
         {"日付の印字 ---> 可能", "時刻の印字 ---> 不可", "系統番号の印字 ---> 不可",
          "停名の印字 ---> 可能", "バーコード印字 ---> 不可", "社名切り替え:---> 不可"}},
        {plgInfo({{&PlgInfo::CanBarcode, 1},
                  {&PlgInfo::BarcodeCount, 2},
                  {&PlgInfo::BarcodeKeitoMode, 0},
                  {&PlgInfo::KeitoMax, 999},
                  {&PlgInfo::StopMin, 1},
                  {&PlgInfo::StopMax, 60}}),
         {"日付の印字 ---> 不可", "時刻の印字 ---> 不可", "系統番号の印字 ---> 不可",
          "停名の印字 ---> 不可", "バーコード印字 ---> 可能", "バーコード本数 ---> 2",
          "バーコード系統方式 ---> 系統番号＋往復フラグ", "設定可能な系統範囲 ---> 1 ～ 999",
          "停留所認識範囲 ---> 1 ～ 60", "社名切り替え:---> 不可"}},
        {plgInfo({{&PlgInfo::CanBarcode, 1},
                  {&PlgInfo::BarcodeKeitoMode, 1},
                  {&PlgInfo::CorpSwitch, 3}}),
         {"日付の印字 ---> 不可", "時刻の印字 ---> 不可", "系統番号の印字 ---> 不可",
          "停名の印字 ---> 不可", "バーコード印字 ---> 可能", "バーコード本数 ---> 0",
          "バーコード系統方式 ---> 連番式", "設定可能な系統範囲 ---> 1 ～ 0",
          "停留所認識範囲 ---> 0 ～ 0", "社名切り替え:---> 可能"}},
        // Only 1 counts as yes: 2 is "cannot", and bar-code details need exactly 1 too.
        {plgInfo({{&PlgInfo::CanDate, 2}, {&PlgInfo::CanTime, 1}, {&PlgInfo::CanBarcode, 2}}),
         {"日付の印字 ---> 不可", "時刻の印字 ---> 可能", "系統番号の印字 ---> 不可",
          "停名の印字 ---> 不可", "バーコード印字 ---> 不可", "社名切り替え:---> 不可"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OptionsWindow::plgInfoLines(c.info), c.lines) << c.lines.join('|').toStdString();
}

// Opens the plug-in page with the preview box ticked, because its groups are hidden and the date
// button is disabled while the box is off.
class PluginPageTest : public OptionWindowTest
{
protected:
    void SetUp() override
    {
        OptionWindowTest::SetUp();
        showPage(5);
        opt().ticketPreviewBox->setChecked(true);
    }

    // The library takes the next chosen file as a plug-in with these properties.
    void offerPlugin(const QString &path, const PlgInfo &info, const QStringList &corps,
                     const QString &comment = "remarks")
    {
        // Holds a single answer, so one click takes this path and a further click counts as a
        // cancel. A plgInfoResult of 1 means the file is a plug-in; tests set 0 to have it
        // refused.
        tp.resLib.fileDlgResults = {path};
        tp.resLib.plgInfoResult = 1;
        tp.resLib.plgInfo = info;
        tp.resLib.corpNames = corps;
        tp.resLib.plgComment = comment;
    }

    // The list belongs to the control panel, so loading a plug-in here changes another window.
    QComboBox *companies() { return tp->controlPanel().companyChoice; }
};

TEST_F(PluginPageTest, ChoosingAPluginFillsPageAndControlPanel)
{
    offerPlugin(
        "/plg/a.4SP",
        plgInfo(
            {{&PlgInfo::PrevWidth, 180}, {&PlgInfo::PrevHeight, 260}, {&PlgInfo::CorpSwitch, 3}}),
        {"東西バス", "南北交通"}, "A社用");
    QTest::mouseClick(opt().Command1, Qt::LeftButton);

    ASSERT_EQ(tp.resLib.fileDlgCalls.size(), 1u);
    const QChar nul(0);
    EXPECT_EQ(tp.resLib.fileDlgCalls[0].Title, "プラグインの選択");
    EXPECT_EQ(tp.resLib.fileDlgCalls[0].initial, "");
    EXPECT_EQ(tp.resLib.fileDlgCalls[0].Filter,
              QString("整理券プラグイン(*.4SP)") + nul + "*.4SP" + nul + nul);
    EXPECT_EQ(tp.resLib.fileDlgCalls[0].owner, &opt());
    EXPECT_EQ(opt().ticketPluginFolderEdit->text(), "/plg/a.4SP");
    EXPECT_EQ(opt().txtPlginComment->toPlainText(), "A社用");
    // Six lines, since this plug-in has no bar codes. The preview pane takes its size from
    // PrevWidth and PrevHeight, 180 by 260.
    EXPECT_EQ(opt().pluginInfoList->count(), 6);
    EXPECT_EQ(itemsOf(companies()), QStringList({"東西バス", "南北交通"}));
    EXPECT_EQ(tp->controlPanel().ticketPreview->size(), QSize(180, 260));

    // A second plug-in replaces the company list rather than adding to it.
    offerPlugin("/plg/b.4SP", plgInfo({{&PlgInfo::CorpSwitch, 1}}), {"北海観光"});
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    EXPECT_EQ(itemsOf(companies()), QStringList({"北海観光"}));
    EXPECT_EQ(opt().ticketPluginFolderEdit->text(), "/plg/b.4SP");

    // Without company switching the list is emptied and not filled.
    offerPlugin("/plg/c.4SP", plgInfo({}), {"never"});
    // The library still offers a name, but CorpSwitch is 0, so it must not be added. The names of
    // the plug-in before must be gone too.
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    EXPECT_EQ(companies()->count(), 0);
    EXPECT_EQ(opt().pluginInfoList->item(5)->text(), "社名切り替え:---> 不可");
    EXPECT_TRUE(messages.empty());
}

// The drawing call passes the list's selection: none until the user picks a company, whether
// the list was filled by choosing the plug-in or by the settings load.
TEST_F(PluginPageTest, CompanyListHasNoChoiceUntilTheUserMakesOne)
{
    offerPlugin("/plg/a.4SP", plgInfo({{&PlgInfo::CorpSwitch, 2}}), {"東西バス", "南北交通"});
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    ASSERT_EQ(companies()->count(), 2);
    // QComboBox selects its first row by itself when items are added to an empty list, so the code
    // has to set the index back to -1 after filling it.
    EXPECT_EQ(companies()->currentIndex(), -1);

    // Emptied by hand to imitate the first load from settings, which calls SetPlgin() without the
    // file dialog.
    companies()->clear();
    ASSERT_EQ(opt().SetPlgin("/plg/a.4SP"), 2);
    EXPECT_EQ(companies()->currentIndex(), -1);

    // A choice made stays when the library adds names again.
    companies()->setCurrentIndex(1);
    // The index is put back to -1 only for a list without a choice: row 1, picked before this
    // call, must survive it.
    ASSERT_EQ(opt().SetPlgin("/plg/a.4SP"), 2);
    EXPECT_EQ(companies()->currentIndex(), 1);
}

TEST_F(PluginPageTest, FileThatIsNoPluginEmptiesTheCompanyListAndSaysSo)
{
    offerPlugin("/plg/a.4SP", plgInfo({{&PlgInfo::PrevWidth, 90}, {&PlgInfo::CorpSwitch, 2}}),
                {"東西バス"}, "A社用");
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    // Kept from the good plug-in to show that a refused file leaves its lines alone.
    const QStringList oldLines = itemsOf(opt().pluginInfoList);

    tp.resLib.fileDlgResults = {"/tmp/readme.txt"};
    tp.resLib.plgInfoResult = 0;
    QTest::mouseClick(opt().Command1, Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageRequest::Critical);
    EXPECT_EQ(messages[0].title, "プラグインロードエラー");
    EXPECT_EQ(messages[0].text, "指定したファイルはプラグインでないか、内容が不正です");
    EXPECT_EQ(messages[0].buttons, MessageRequest::Ok);
    // The company list is emptied even though the load fails, while the path, the lines, the
    // remarks and the preview width of 90 stay as the last good plug-in set them.
    EXPECT_EQ(companies()->count(), 0);
    EXPECT_EQ(opt().ticketPluginFolderEdit->text(), "/plg/a.4SP");
    EXPECT_EQ(itemsOf(opt().pluginInfoList), oldLines);
    EXPECT_EQ(opt().txtPlginComment->toPlainText(), "A社用");
    EXPECT_EQ(tp->controlPanel().ticketPreview->width(), 90);
}

TEST_F(PluginPageTest, CancelChangesNothingAndEmptyPathLoadsNothing)
{
    offerPlugin("/plg/a.4SP", plgInfo({{&PlgInfo::CorpSwitch, 1}}), {"東西バス"});
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    // The record of files handed to the library is emptied, so it must still be empty after the
    // cancelled click and the call with an empty path.
    tp.resLib.plgInfoFiles.clear();

    QTest::mouseClick(opt().Command1, Qt::LeftButton); // no answer left: cancelled
    EXPECT_EQ(opt().ticketPluginFolderEdit->text(), "/plg/a.4SP");
    EXPECT_EQ(companies()->count(), 1);
    EXPECT_EQ(opt().SetPlgin(QString()), 0);
    EXPECT_TRUE(tp.resLib.plgInfoFiles.isEmpty());
    // 2 is the result for a loaded plug-in and 0 for an empty path. It is not the number of
    // companies: this plug-in has one.
    EXPECT_EQ(opt().SetPlgin("/plg/a.4SP"), 2);
}

TEST_F(PluginPageTest, ClearingLeavesPaneSizeAndCompanies)
{
    offerPlugin(
        "/plg/a.4SP",
        plgInfo(
            {{&PlgInfo::PrevWidth, 150}, {&PlgInfo::PrevHeight, 220}, {&PlgInfo::CorpSwitch, 1}}),
        {"東西バス"});
    QTest::mouseClick(opt().Command1, Qt::LeftButton);
    // Command11 clears the path, the lines and the remarks. What the plug-in set in the control
    // panel, the pane size and the companies, stays.
    QTest::mouseClick(opt().Command11, Qt::LeftButton);

    EXPECT_EQ(opt().ticketPluginFolderEdit->text(), "");
    EXPECT_EQ(opt().pluginInfoList->count(), 0);
    EXPECT_EQ(opt().txtPlginComment->toPlainText(), "");
    EXPECT_EQ(tp->controlPanel().ticketPreview->size(), QSize(150, 220));
    EXPECT_EQ(companies()->count(), 1);
}

TEST_F(PluginPageTest, DateDialogSetsTheFixedDate)
{
    // A known text in the label lets the cancel be checked without the clock. The year 1999 is
    // supplied with result 0, so it would show up if the result were ignored.
    opt().todayLabel->setText("2024/12/31");
    const QString today = opt().todayLabel->text();
    tp.resLib.dlg111Result = 0;
    tp.resLib.dlg111Date.wYear = 1999;
    QTest::mouseClick(opt().Command7, Qt::LeftButton);
    EXPECT_EQ(opt().todayLabel->text(), today);

    tp.resLib.dlg111Result = 1;
    // Resets the whole structure, so no field of the refused date is left over. The label pads
    // month and day: 1 and 5 become "01/05".
    tp.resLib.dlg111Date = SystemTime{};
    tp.resLib.dlg111Date.wYear = 2010;
    tp.resLib.dlg111Date.wMonth = 1;
    tp.resLib.dlg111Date.wDay = 5;
    tp.resLib.dlg111Date.wDayOfWeek = 2;
    QTest::mouseClick(opt().Command7, Qt::LeftButton);
    EXPECT_EQ(opt().todayLabel->text(), "2010/01/05");
    // Both clicks opened the dialog, the cancelled one included.
    ASSERT_EQ(tp.resLib.dlg111Owners.size(), 2u);
    EXPECT_EQ(tp.resLib.dlg111Owners[1], &opt());
    EXPECT_TRUE(
        opt().ticketDateOptions[0]->isChecked()); // choosing a date does not select the fixed date
}

} // namespace

// Each set of radio buttons is its own choice, also where one frame holds another frame's set.
TEST_F(OptionWindowTest, RadioSetsAreIndependentOfNestedFrames)
{
    // The sets are tested in pairs that share a frame. Changing Option2[0/1] must leave Option6
    // alone and the reverse; the same goes for Option7 and Option2[2/3].
    showPage(4);
    QTest::mouseClick(opt().Option2[1], Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(opt().Option2[1]->isChecked());
    EXPECT_FALSE(opt().Option2[0]->isChecked());
    EXPECT_TRUE(opt().Option6[1]->isChecked());
    EXPECT_FALSE(opt().Option6[0]->isChecked());

    opt().Option6[0]->setChecked(true);
    EXPECT_FALSE(opt().Option6[1]->isChecked());
    EXPECT_TRUE(opt().Option2[1]->isChecked());

    opt().Option7[1]->setChecked(true);
    EXPECT_FALSE(opt().Option7[0]->isChecked());
    EXPECT_TRUE(opt().Option2[2]->isChecked());
    opt().Option2[3]->setChecked(true);
    EXPECT_FALSE(opt().Option2[2]->isChecked());
    EXPECT_TRUE(opt().Option7[1]->isChecked());

    opt().panelPictureOptions[1]->setChecked(true);
    EXPECT_FALSE(opt().panelPictureOptions[0]->isChecked());
    // Options 3, 4 and 7 are the starting choices of the picture groups, and switching the mode
    // with option 1 must not touch them.
    for (int k : {7, 3, 4})
        EXPECT_TRUE(opt().panelPictureOptions[k]->isChecked()) << k;
}

// A screen smaller than the window (1024 x 600 at scale factor 2 leaves about 512 x 280): the
// pages scroll, OK stays in the window; back on a screen where it fits, the very same pixels.
TEST_F(OptionWindowTest, OnASmallScreenThePagesScrollAndOkStaysInReach)
{
    // The picture of the window at its full size with page 0 in front, used as the reference after
    // each return from a small screen. While the window fits there is no scroll area.
    const QImage fitting = opt().grab().toImage();
    ASSERT_EQ(opt().pageScroller(), nullptr);

    // The full size is 632 by 373. The first size is too small both ways, 700 by 300 only in
    // height and 600 by 500 only in width; each must bring in the scroll area.
    for (const QSize available : {QSize(510, 279), QSize(700, 300), QSize(600, 500)}) {
        opt().fitInto(available);
        ASSERT_NE(opt().pageScroller(), nullptr) << available.width();
        EXPECT_LE(opt().width(), available.width());
        EXPECT_LE(opt().height(), available.height());
        // The button's geometry is in its parent's coordinates, so this check needs OK to be a
        // direct child of the window, outside the scrolled part.
        EXPECT_TRUE(opt().rect().contains(opt().okButton->geometry()));
        EXPECT_TRUE(opt().okButton->isVisible());
        // Every page still comes to the front and can be scrolled into view.
        showPage(4);
        EXPECT_TRUE(opt().pages[4]->isVisible());
        opt().pageScroller()->ensureWidgetVisible(opt().pages[4]->findChild<QLineEdit *>());
        // OK closes the window as always.
        QTest::mouseClick(opt().okButton, Qt::LeftButton);
        EXPECT_FALSE(opt().isVisible());
        // OK has closed the window, so it is shown again before it is fitted and grabbed. At the
        // full size the scroll area must be gone.
        opt().show();
        opt().fitInto({632, 373});
        EXPECT_EQ(opt().pageScroller(), nullptr);
        EXPECT_EQ(opt().size(), QSize(632, 373));
        // Page 4 was in front, and the reference shows page 0. The comparison is pixel by pixel,
        // so a shifted control or a leftover frame would fail it.
        showPage(0);
        EXPECT_EQ(opt().grab().toImage(), fitting) << available.width();
    }
}
