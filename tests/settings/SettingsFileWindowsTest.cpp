// SPDX-License-Identifier: MIT
// The settings file through the real windows: what start-up loads, what the quit saves.
#include "common/FullDisk.h"
#include "common/TestProgram.h"
#include "core/SettingsBytes.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/SettingsApplier.h"
#include "app/widgets/BackColorButton.h"
#include "app/widgets/ReversedScrollBar.h"
#include "common/TestFiles.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "core/OptionInfo.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "settings/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Load failures end in this module line. The tests for failed loads match it with endsWith, while
// the failed save into an impossible folder checks that its message has no such line.
const QString LoadModuleLine = QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");

// The program's exit() at quit outlives the test and would end every later event loop at once;
// a run of the application loop clears it.
void clearPendingExit()
{
    // The zero timer fires once exec() is running, so exit() reaches a live loop and exec()
    // returns at once instead of waiting for windows to close.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The control panel's questions get `controlPanelAnswer`; every other message is recorded.
void answerQuitAndRecord(Program &prog, QStringList &messages, const int &controlPanelAnswer)
{
    // Both the list and the answer are captured by reference, so they must be named variables that
    // live as long as the program may ask. A caller passing a literal for the answer would leave
    // the lambda reading a dead temporary.
    prog.messages().ask = [&messages, &controlPanelAnswer](const MessageRequest &request) {
        // The cast gives null for a message without a parent as well as for one from another
        // window, so both kinds are recorded and answered with Ok.
        if (qobject_cast<ControlPanel *>(request.parent))
            return controlPanelAnswer;
        messages << request.text;
        // The cast makes both return statements yield int, which a lambda without a declared
        // return type needs.
        return int(QMessageBox::Ok);
    };
}

// A program on fakes whose settings-file messages are recorded. The date is 2009/12/31.
struct IniRun
{
    // Clock and message handler are in place before start(), so messages raised while loading are
    // recorded too. A test that wants a settings file writes it between building this struct and
    // calling start().
    IniRun()
    {
        tp.clock.setNow(QDateTime(QDate(2009, 12, 31), QTime(8, 0)));
        answerQuitAndRecord(tp.prog(), messages, controlPanelAnswer);
    }
    void start() { tp.start(); }
    OptionsWindow &opt() { return tp->optionsWindow(); }
    ControlPanel &controlPanel() { return tp->controlPanel(); }
    DisplayWindow &form() { return tp->displayWindow(); }

    TestProgram tp;
    QStringList messages;
    // Read afresh at each question, so changing it after construction takes effect. Yes lets the
    // control panel close.
    int controlPanelAnswer = QMessageBox::Yes;
};

// Where the control panel stands when no stored position is applied: its frame touches the bottom
// right corner of the primary screen. QRect::bottomRight() is the last pixel inside the rectangle,
// hence the extra point (1, 1). On a 1920x1080 screen at the origin, a 300x200 frame gives (1919,
// 1079) - (300, 200) + (1, 1) = (1620, 880).
QPoint bottomRightPlace(ControlPanel &controlPanel)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.bottomRight() -
           QPoint(controlPanel.frameGeometry().width(), controlPanel.frameGeometry().height()) +
           QPoint(1, 1);
}

TEST(SettingsFileWindows, FirstStartLoadsNothingAndWritesNothing)
{
    IniRun run;
    run.start();
    EXPECT_FALSE(QFile::exists(run.tp.settingsPath()));
    EXPECT_TRUE(run.messages.isEmpty());

    // The windows hold the defaults the record names.
    run.opt().GetOptionInfo();
    // GetOptionInfo() has just gathered the controls into OptionInfo, so this compares the windows
    // with a default record. The date is the one field set here, because the window fills it from
    // the fake clock.
    OptionInfoRecord defaults;
    defaults.FixedDate = QStringLiteral("2009/12/31");
    EXPECT_EQ(run.opt().OptionInfo, defaults);
    // Without a file a cell holds the number 0. A load leaves a blank text there instead, which
    // other tests use to tell whether the cells were loaded.
    EXPECT_EQ(run.form().segmentCells[1]->Value(), DigitValue(int16_t(0)));
}

// The expected bytes are built without SettingsCodec. A layout change made in both its encoder and
// decoder would pass a round trip, but fails here.
TEST(SettingsFileWindows, QuitWithTheDefaultsWritesTheseBytes)
{
    IniRun run;
    run.start();
    // Taken before the close, because the saved file must hold this position and it depends on the
    // screen the test runs on.
    const QPoint controlPanelPlace = run.controlPanel().pos();
    EXPECT_TRUE(run.controlPanel().close());
    EXPECT_TRUE(run.messages.isEmpty());
    clearPendingExit();

    IniBytes e;
    // Each text is a 16-bit byte count followed by its bytes, so an empty one is just two zero
    // bytes. Two empty texts, the 16-bit 1 and the first colour make up the ten bytes checked
    // literally below.
    e.str({}).str({}).i16(1).colour(0xFFFFFF).colour(0xC0FFC0).colour(0xC0FFC0).i16(0).i16(0);
    // Radio buttons are stored as -1 when chosen and 0 when not. These are four pairs, each with
    // its first choice selected.
    for (int16_t v : std::initializer_list<int16_t>{-1, 0, -1, 0, -1, 0, -1, 0})
        e.i16(v);
    e.str({}).str({}).str({}).colour(0x808080).colour(0x969696).colour(0x72D2F8);
    for (int k = 0; k < 10; ++k)
        e.i16(0);
    e.colour(0x808080).colour(0x00FFFF).i16(-1).i16(0);
    e.str({}).str({}).i16(-1).i16(0).i16(0).i16(-1).str({}).i16(0).str({}).str({}).str({});
    e.i16(-1).i16(0).i16(-1).i16(0).str({}).str({}).str({}).str({});
    e.i16(0).str({}).i16(-1).i16(0).i16(0).str(QStringLiteral("2009/12/31"));
    // Window positions are stored as pixels times 15, so a panel at x = 100 is written as 1500.
    e.i16(0)
        .i32(1)
        .i32(0)
        .i16(0)
        .i16(0)
        .i32(controlPanelPlace.x() * 15)
        .i32(controlPanelPlace.y() * 15);
    e.i32(0).i32(0);
    // As many entries as custColors has, all zero by default.
    for (int k = 0; k < 17; ++k)
        e.colour(0);
    // A count of 24 comes before the cell settings, then three 16-bit values for each cell, 144
    // bytes together. The digits shown are not part of the file.
    e.i16(24);
    for (int k = 0; k < 24 * 3; ++k)
        e.i16(0);

    const QByteArray file = readFile(run.tp.settingsPath());
    // The literal size and opening bytes guard the hand-built expectation itself. The full
    // comparison uses hex text so that a mismatch can be read in the test output.
    EXPECT_EQ(file.size(), 392);
    EXPECT_EQ(file.left(10).toHex(' '), QByteArray("00 00 00 00 01 00 ff ff ff 00"));
    EXPECT_EQ(file.toHex(' '), e.b.toHex(' '));
}

// Every setting the file keeps, changed away from its default.
void changeEverything(IniRun &run)
{
    OptionsWindow &o = run.opt();
    o.folderEdits[0]->setText(QStringLiteral("/data/運賃"));
    o.folderEdits[1]->setText(QStringLiteral("/data/放送"));
    o.Check1->setCheckState(Qt::Unchecked);
    o.ticketNumberColorButtons[0]->setBackColor(0x010203);
    o.ticketNumberColorButtons[1]->setBackColor(0x040506);
    o.ticketNumberColorButtons[2]->setBackColor(0x070809);
    o.ticketNumberStyleList->setCurrentIndex(5);
    o.Check2->setCheckState(Qt::Checked);
    o.panelPictureOptions[1]->setChecked(true);
    o.panelPictureOptions[6]->setChecked(true);
    o.panelPictureOptions[2]->setChecked(true);
    o.panelPictureOptions[5]->setChecked(true);
    for (int k = 0; k < 3; ++k)
        o.panelFileEdits[k]->setText(QStringLiteral("/pictures/p%1.bmp").arg(k));
    o.digitColorButtons[0]->setBackColor(0x112233);
    o.digitColorButtons[1]->setBackColor(0x445566);
    o.digitColorButtons[2]->setBackColor(0x778899);
    for (int k = 0; k < 5; ++k)
        o.infoCellBoxes[k]->setCheckState(Qt::Checked);
    // The lists get 10, 11, 12 and 13, and the fifth gets 149, so values that end up in the wrong
    // list are noticed.
    for (int k = 0; k < 4; ++k)
        o.infoCellLists[k]->setCurrentIndex(10 + k);
    o.infoCellLists[4]->setCurrentIndex(149);
    o.stopNameColorButtons[0]->setBackColor(0xAABBCC);
    o.stopNameColorButtons[1]->setBackColor(0xDDEEFF);
    o.stopNameFontList->setCurrentIndex(1);
    o.Check4->setCheckState(Qt::Checked);
    // Index 2 is left out: ten paths are set, as many as the record has sound files.
    for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        o.soundFileEdits[k]->setText(QStringLiteral("/sounds/音%1.wav").arg(k));
    o.Option6[0]->setChecked(true);
    o.Option2[1]->setChecked(true);
    o.Combo1->setCurrentIndex(42);
    o.Option7[1]->setChecked(true);
    o.Option2[3]->setChecked(true);
    o.ticketPreviewBox->setCheckState(Qt::Checked);
    o.ticketPluginFolderEdit->setText(QStringLiteral("/plugins/ticket.4SP"));
    o.ticketDateOptions[2]->setChecked(true);
    o.todayLabel->setText(QStringLiteral("2011/02/03"));
    // A different colour per slot, so that a shifted or swapped entry shows up in the comparison
    // after the restart.
    for (int k = 0; k < 17; ++k)
        o.custColors[k] = 0x00100000u + uint32_t(k);

    ControlPanel &c = run.controlPanel();
    c.move(100, 120);
    c.scrollBars[0]->setValue(1500);
    c.scrollBars[1]->setValue(2500);
    c.lateNightBox->setCheckState(Qt::Checked);
    c.previewToggle->setChecked(true);
    c.entryFrameDoubleClicked(1);
    c.backlightClicked(2); // ON2 at quit; a start always comes back OFF
    c.backlightButtons[2]->setChecked(true);

    DisplayWindow &f = run.form();
    f.move(33, 44);
    // Cells are numbered from 1. Cell 5 gets shift 2, zero mode 1 and fill 2; zero mode and fill
    // differ in every cell, so swapping the two cannot go unnoticed. The values 121 to 144 are set
    // to show that they do not survive a restart.
    for (int i = 1; i <= 24; ++i) {
        f.segmentCells[i]->setShift(int16_t(i % 3));
        f.segmentCells[i]->setZeroMode(int16_t(i % 4));
        f.segmentCells[i]->setFillZero(int16_t((i + 1) % 4));
        f.segmentCells[i]->setValue(DigitValue(int16_t(120 + i)));
    }
}

TEST(SettingsFileWindows, EverySettingComesBackAfterARestart)
{
    IniRun first;
    first.start();
    changeEverything(first);
    // OptionInfo is a snapshot, so the changed controls must be gathered into it before it is
    // copied for the later comparison.
    first.opt().GetOptionInfo();
    const OptionInfoRecord saved = first.opt().OptionInfo;
    first.tp->settings().save();
    ASSERT_TRUE(first.messages.isEmpty());

    IniRun second;
    // Each program has its own folder, so the file is copied across. The first run stays alive,
    // and its custColors are compared further down.
    writeFile(second.tp.settingsPath(), readFile(first.tp.settingsPath()));
    second.start();
    EXPECT_TRUE(second.messages.isEmpty());

    OptionsWindow &o = second.opt();
    o.GetOptionInfo();
    EXPECT_EQ(o.OptionInfo, saved);
    EXPECT_EQ(o.OptionInfo.FareDir, QStringLiteral("/data/運賃"));
    EXPECT_EQ(o.custColors, first.opt().custColors);
    // Restored values keep their rules: the label group off, the per-state pictures shown.
    EXPECT_FALSE(o.Frame3->isEnabled());
    EXPECT_FALSE(o.panelPictureFrames[0]->isHidden());
    EXPECT_TRUE(o.infoCellLists[3]->isEnabled());
    // The preview cell shows the digit colours, and the plug-in was read again.
    EXPECT_EQ(o.sampleCell->BackColor(), 0x112233u);
    EXPECT_TRUE(second.tp.resLib.plgInfoFiles.contains(QStringLiteral("/plugins/ticket.4SP")));

    ControlPanel &c = second.controlPanel();
    // 100 and 120 go through the file as 1500 and 1800 and must divide back exactly.
    EXPECT_EQ(c.pos(), QPoint(100, 120));
    EXPECT_EQ(c.scrollBars[0]->value(), 1500);
    EXPECT_EQ(c.scrollBars[1]->value(), 2500);
    EXPECT_EQ(c.scrollValues[0]->text(), QStringLiteral("1500"));
    EXPECT_TRUE(c.lateNightBox->isChecked());
    EXPECT_TRUE(c.previewToggle->isChecked());
    EXPECT_EQ(c.width(), ControlPanel::WideClientWidth);
    EXPECT_EQ(c.route().InputMode(), 1);
    // The first run was saved with button 2 chosen, yet the restarted program has button 0.
    EXPECT_TRUE(c.backlightButtons[0]->isChecked());

    DisplayWindow &f = second.form();
    EXPECT_EQ(f.pos(), QPoint(33, 44));
    EXPECT_EQ(f.stopNameMatrix->BackColor(), 0xAABBCCu);
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(f.segmentCells[i]->Shift(), i % 3) << i;
        EXPECT_EQ(f.segmentCells[i]->ZeroMode(), i % 4) << i;
        EXPECT_EQ(f.segmentCells[i]->FillZero(), (i + 1) % 4) << i;
        // Blank rather than 121 to 144: a load restores how a cell shows its digits, not the
        // digits.
        EXPECT_EQ(f.segmentCells[i]->Value(), DigitValue(QStringLiteral(" "))) << i;
        EXPECT_EQ(f.segmentCells[i]->BackColor(), 0x112233u) << i;
    }
    EXPECT_EQ(f.clockCells[1]->DigitForeColor(), 0x778899u);
}

// Every field goes into its control and comes back out unchanged: a file read is written
// again byte for byte. Each field differs from its default and from its neighbours.
TEST(SettingsFileWindows, FileLoadedAndSavedAgainIsTheSameByteForByte)
{
    // Only the option fields are filled. The positions, scroll values, custom colours and cell
    // settings keep the record's defaults, and the byte comparison at the end covers them as well.
    SettingsCodec::Record r;
    OptionInfoRecord &o = r.OptionInfo;
    o.FareDir = QStringLiteral("/運賃");
    o.TapeDir = QStringLiteral("/tape");
    o.UseTicketNumber = 0;
    o.TicketNumberColor = {0x010203, 0x040506, 0x070809};
    o.TicketNumberStyle = 5;
    o.TicketNumberZero = 2;
    o.PanelAuto = 0;
    // In each pair the second choice is taken, the reverse of the defaults, so a load that skipped
    // these fields would be caught.
    o.PanelEach = -1;
    o.PanelOffIn = 0;
    o.PanelOffUser = -1;
    o.PanelOn1In = 0;
    o.PanelOn1User = -1;
    o.PanelOn2In = 0;
    o.PanelOn2User = -1;
    o.PanelFile = {QStringLiteral("/p0.bmp"), QStringLiteral("/p1.gif"), QStringLiteral("/p2.jpg")};
    o.DigitBack = 0x0A0B0C;
    o.DigitBase = 0x0D0E0F;
    o.DigitFore = 0x101112;
    o.InfoStop = 1;
    o.InfoStopCell = 10;
    // Values 1 and 2 both have to come back as they were, so a check box may not be reduced to on
    // or off.
    o.InfoStopZero = 2;
    o.InfoSeiri = 2;
    o.InfoSeiriCell = 11;
    o.InfoKeito = 1;
    o.InfoKeitoCell = 12;
    o.InfoData = 2;
    o.InfoDataColumn = 149;
    o.InfoDataCell = 13;
    o.StopNameBack = 0x131415;
    o.StopNameFore = 0x161718;
    o.StopNameFont = 1;
    o.StopNameBold = 1;
    o.KeitoSnd = QStringLiteral("/k.wav");
    o.ResetSnd = QStringLiteral("/r.wav");
    o.StepSndAlways = 0;
    o.StepSndByData = -1;
    o.StepSndSync = -1;
    o.StepSndAsync = 0;
    o.StepSnd = QStringLiteral("/s.wav");
    o.StepSndColumn = 42;
    o.StepSnd1 = QStringLiteral("/s1.wav");
    o.StepSnd2 = QStringLiteral("/s2.mp3");
    o.StepSnd3 = QStringLiteral("/s3.mid");
    o.TapeSndAlways = 0;
    o.TapeSndByFlag = -1;
    o.TapeSndSync = 0;
    o.TapeSndAsync = -1;
    o.TapeSnd = QStringLiteral("/t.wav");
    o.TapeSnd1 = QStringLiteral("/t1.wav");
    o.TapeSnd2 = QStringLiteral("/t2.mp3");
    o.TapeSnd3 = QStringLiteral("/t3.mid");
    o.UseSeiriPrev = 1;
    o.SeiriPlgFile = QStringLiteral("/plugins/ticket.4SP");
    o.DateNow = 0;
    o.DateKeep = 0;
    // Exactly one of the three date choices is set, as a radio group can hold. The date below
    // differs from the fake clock's 2009/12/31, so replacing it with today's would show.
    o.DateFixed = -1;
    o.FixedDate = QStringLiteral("2011/02/03");
    const QByteArray bytes = SettingsCodec::encode(r);

    IniRun run;
    writeFile(run.tp.settingsPath(), bytes);
    run.start();
    run.tp->settings().save();
    EXPECT_TRUE(run.messages.isEmpty());
    // Comparing the decoded records first points to a wrong option field; the byte comparison
    // after it also catches differences outside the options.
    EXPECT_EQ(SettingsCodec::decode(readFile(run.tp.settingsPath())).OptionInfo, o);
    EXPECT_EQ(readFile(run.tp.settingsPath()), bytes);
}

// A file the windows take up to one value, which a control refuses.
struct RefusalCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    // Runs on a record whose other fields are already valid, so the value it sets is the sole
    // reason for the refusal.
    std::function<void(SettingsCodec::Record &)> spoil;
    // The number expected after "Code:" in the message.
    int code;
    bool laterOptionsApplied; // Check2 comes right after the style list
    bool panelMoved;          // the control panel moves first in its own step
};

// Adds nothing to the GoogleTest base; it ties the parameter type to the tests below.
class SettingsFileRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// Pins the order of loading: cells, then options, then the control panel, then the display window.
// A refusal ends the load without undoing what was already applied, so reordering these steps
// changes the result.
TEST_P(SettingsFileRefusal, LoadStopsAtTheRefusedValueKeepingWhatCameBefore)
{
    SettingsCodec::Record r;
    r.OptionInfo.FareDir = QStringLiteral("/fare");
    r.OptionInfo.UseTicketNumber = 0;
    // Arrives in Check2. That box is therefore checked exactly when the load got past the style
    // list, which tells the first case from the others.
    r.OptionInfo.TicketNumberZero = 1;
    r.OptionInfo.FixedDate = QStringLiteral("2001/01/01");
    r.CtrlDataInfo.Left = 15 * 70;
    r.CtrlDataInfo.Top = 15 * 80;
    // Would put the display window at (50, 60). It is expected at (0, 0) below, since the load
    // ends before this step.
    r.FormInfo = {15 * 50, 15 * 60};
    // The record counts cells from 0 and the window from 1, so this entry belongs to
    // segmentCells[1].
    r.DigitInfo[0].ZeroMode = 2;
    GetParam().spoil(r);

    IniRun run;
    writeFile(run.tp.settingsPath(), SettingsCodec::encode(r));
    run.start();

    // One message in all: the first refused value ends the load, so later values raise none of
    // their own.
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(
        run.messages[0].startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(GetParam().code)))
        << run.messages[0].toStdString();
    EXPECT_TRUE(run.messages[0].endsWith(LoadModuleLine));

    // Cells and the fields before the refusal are in place.
    EXPECT_EQ(run.form().segmentCells[1]->ZeroMode(), 2);
    // Nothing was set for this cell, yet it is blank instead of 0, so the cells were loaded before
    // the options failed.
    EXPECT_EQ(run.form().segmentCells[5]->Value(), DigitValue(QStringLiteral(" ")));
    EXPECT_EQ(run.opt().folderEdits[0]->text(), QStringLiteral("/fare"));
    EXPECT_FALSE(run.opt().Check1->isChecked());
    EXPECT_EQ(run.opt().Check2->isChecked(), GetParam().laterOptionsApplied);
    // Compares two truth values: the panel must be at its stored place in the scroll cases and
    // must not be there in the others.
    EXPECT_EQ(run.controlPanel().pos() == QPoint(70, 80), GetParam().panelMoved);
    // The display window's position and the final apply are never reached.
    EXPECT_EQ(run.form().pos(), QPoint(0, 0));
    // The record turns ticket numbers off, but the label stays visible because the final apply did
    // not run.
    EXPECT_TRUE(run.form().ticketNumberLabels[1]->isVisible());
}

// The style list comes before Check2, so only that case leaves the box clear. The scroll values
// come after the panel has moved. 3001 fits 16 bits but is refused by its bar with code 380, while
// 70000 exceeds 32767 and fails with code 6.
INSTANTIATE_TEST_SUITE_P(
    , SettingsFileRefusal,
    ::testing::Values(
        RefusalCase{"StyleTwenty", [](auto &r) { r.OptionInfo.TicketNumberStyle = 20; }, 380, false,
                    false},
        RefusalCase{"CheckBoxThree", [](auto &r) { r.OptionInfo.InfoStop = 3; }, 380, true, false},
        RefusalCase{"CellPastTheList", [](auto &r) { r.OptionInfo.InfoDataCell = 24; }, 380, true,
                    false},
        RefusalCase{"ScrollOutsideItsBar", [](auto &r) { r.CtrlDataInfo.ScrollWait = 3001; }, 380,
                    true, true},
        RefusalCase{"ScrollBeyondSixteenBits", [](auto &r) { r.CtrlDataInfo.ScrollSpeed = 70000; },
                    6, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A file is decoded as a whole before a control is touched, so a damaged one leaves the start as
// if there were no file. This differs from a refused value, which keeps what came before it.
TEST(SettingsFileWindows, FileThatDoesNotReadWholeChangesNothing)
{
    SettingsCodec::Record r;
    r.OptionInfo.FareDir = QStringLiteral("/fare");
    r.CtrlDataInfo.Left = 15 * 70;
    const QByteArray whole = SettingsCodec::encode(r);
    // The first count takes bytes 0 and 1 and "/fare" bytes 2 to 6, so the next count is at bytes
    // 7 and 8. Changing the first text moves these offsets.
    QByteArray countPastEnd = whole;
    // The second text, after "/fare", announces 65535 bytes.
    countPastEnd[7] = char(0xFF);
    countPastEnd[8] = char(0xFF);

    // One file ends a single byte early; the other has its full length, but a count that reaches
    // past the end.
    for (const QByteArray &bytes : {whole.left(whole.size() - 1), countPastEnd}) {
        IniRun run;
        writeFile(run.tp.settingsPath(), bytes);
        run.start();
        ASSERT_EQ(run.messages.size(), 1);
        EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("エラー Code:62\r\n内容:")));
        EXPECT_TRUE(run.messages[0].endsWith(LoadModuleLine));
        EXPECT_TRUE(run.opt().folderEdits[0]->text().isEmpty());
        EXPECT_EQ(run.form().segmentCells[1]->Value(), DigitValue(int16_t(0)));
        // The stored left edge of 70 pixels was not used either; the panel is where a start
        // without a file puts it.
        EXPECT_EQ(run.controlPanel().pos(), bottomRightPlace(run.controlPanel()));
    }
}

TEST(SettingsFileWindows, SaveIntoAFolderThatCannotBeMadeShowsTheMessageAndTheQuitGoesOn)
{
    // The executable's "folder" is a file, so nothing can be written beside it, and the user's
    // settings folder is under that file too.
    IniRun run;
    const QString notAFolder = QDir(run.tp.folder()).filePath(QStringLiteral("file"));
    writeFile(notAFolder, "x");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", notAFolder.toLocal8Bit());
    // A second program that borrows the fakes of run, which is itself not started, because the
    // executable path has to be different here.
    Program prog(Services{run.tp.resLib, run.tp.clock, run.tp.pictures, run.tp.shell, run.tp.media,
                          run.tp.speech, notAFolder + QStringLiteral("/rk24")});
    QStringList messages;
    const int yes = QMessageBox::Yes;
    answerQuitAndRecord(prog, messages, yes);
    prog.start();
    // Finding no settings file is not an error, even in a folder that cannot exist; the trouble
    // appears at the save.
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_TRUE(prog.controlPanel().close());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("エラー Code:75\r\n内容:")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("に書き込めません")));
    // The extra "rk24" folder shows that this is the path under the configuration home. A file
    // beside the executable would be directly under notAFolder.
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(notAFolder + "/rk24/rk24.in4")));
    EXPECT_FALSE(messages[0].contains(QStringLiteral("モジュール")));
    EXPECT_TRUE(prog.quitRequested());
    qputenv("XDG_CONFIG_HOME", configHome);
    clearPendingExit();
}

// The quit's save on a full disk: the settings file of the last run survives byte for byte,
// no temporary file is left, the message names the file and the quit goes on.
TEST(SettingsFileWindows, QuitOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    IniRun run;
    FullDisk disk;
    const QString exe = disk.path(QStringLiteral("rk24"));
    SettingsCodec::Record last;
    last.OptionInfo.FareDir = QStringLiteral("/srv/routes");
    last.OptionInfo.FixedDate = QStringLiteral("2009/12/31");
    const QByteArray old = SettingsCodec::encode(last);
    // A readable file from an earlier run, so the start loads without a message and the save has
    // something to lose.
    disk.put(QStringLiteral("rk24.in4"), old);
    Program prog(Services{run.tp.resLib, run.tp.clock, run.tp.pictures, run.tp.shell, run.tp.media,
                          run.tp.speech, exe});
    QStringList messages;
    const int yes = QMessageBox::Yes;
    answerQuitAndRecord(prog, messages, yes);
    prog.start();
    ASSERT_TRUE(messages.isEmpty());
    // Makes the new contents differ from the old, so a save that did go through could not pass the
    // byte comparison.
    prog.optionsWindow().folderEdits[0]->setText(QStringLiteral("/srv/other-routes"));

    // Filled after the start, so the save at quit is what runs out of space, and released before
    // the results are read.
    disk.fill();
    EXPECT_TRUE(prog.controlPanel().close());
    disk.release();
    EXPECT_EQ(messages, QStringList{QStringLiteral("エラー Code:75\r\n内容:") +
                                    disk.path(QStringLiteral("rk24.in4")) +
                                    QStringLiteral(" に書き込めません。")});
    EXPECT_EQ(readFile(disk.path(QStringLiteral("rk24.in4"))), old);
    // No half-written file; the lock goes with the program.
    EXPECT_EQ(disk.entries(),
              (QStringList{QStringLiteral("rk24.in4"), QStringLiteral("rk24.in4.lock")}));
    EXPECT_TRUE(prog.quitRequested());
    clearPendingExit();
}

TEST(SettingsFileWindows, SaveThatCannotEncodeLeavesTheOldFileWhole)
{
    IniRun run;
    run.start();
    const QByteArray old("an older settings file");
    // Written after the start, because this text is not a valid settings file and loading it would
    // add a message of its own.
    writeFile(run.tp.settingsPath(), old);
    // More bytes than a text's 16-bit count can announce.
    run.opt().todayLabel->setText(QString(70000, QLatin1Char('9')));

    run.tp->settings().save();
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("エラー Code:6\r\n内容:")));
    EXPECT_EQ(readFile(run.tp.settingsPath()), old);
}

// Both buttons of a pair may be stored as 0, and then neither may stay chosen. Qt ignores
// setChecked(false) on the chosen button of an exclusive group, so clearing the default choice
// takes more than that call.
TEST(SettingsFileWindows, RadioButtonLoadedAsZeroIsCleared)
{
    SettingsCodec::Record r;
    r.OptionInfo.PanelAuto = 0;
    r.OptionInfo.PanelEach = 0;
    r.OptionInfo.StepSndSync = 0;
    r.OptionInfo.StepSndAsync = 0;
    IniRun run;
    writeFile(run.tp.settingsPath(), SettingsCodec::encode(r));
    run.start();

    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_FALSE(run.opt().panelPictureOptions[0]->isChecked());
    EXPECT_FALSE(run.opt().panelPictureOptions[1]->isChecked());
    EXPECT_FALSE(run.opt().Option6[0]->isChecked());
    EXPECT_FALSE(run.opt().Option6[1]->isChecked());
    // Without the automatic choice the per-state picture groups show.
    EXPECT_FALSE(run.opt().panelPictureFrames[1]->isHidden());
}

TEST(SettingsFileWindows, FailedSaveLeavesTheOldFileWhole)
{
    // Root may write regardless of the permission bits, so the save would succeed and the test
    // would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    IniRun run;
    run.start();
    const QByteArray old("an older settings file");
    writeFile(run.tp.settingsPath(), old);
    QFile::Permissions was = QFile::permissions(run.tp.folder());
    // Without the write bit no new file can be created in the folder, while the old one can still
    // be read.
    QFile::setPermissions(run.tp.folder(), QFile::ReadOwner | QFile::ExeOwner);

    run.tp->settings().save();
    // Restored before the checks, so that the temporary folder can be removed whatever their
    // outcome.
    QFile::setPermissions(run.tp.folder(), was);
    EXPECT_EQ(run.messages.size(), 1);
    EXPECT_EQ(readFile(run.tp.settingsPath()), old);
}

} // namespace
