// SPDX-License-Identifier: MIT
// The driving aids on the whole program: picker, last route, tape lined up, automatic running
// on the fake clock, volume, manual.
#include "ControlPanelTest.h"

#include "app/Drive.h"
#include "app/DriveSettings.h"
#include "app/RoutePicker.h"
#include "core/StopTape.h"
#include "core/Timetable.h"

#include <QSortFilterProxyModel>
#include <QTextBrowser>

namespace {

// Nothing here depends on real time: a test advances the fake clock, ends speech by hand and calls
// tick itself, so each step of automatic running can be placed to the millisecond.
class DriveTest : public ControlPanelTest
{
protected:
    Drive &drive() { return tp->drive(); }

    // Route 3: five stops; its tape greets, announces each next stop with the step flag, adds
    // an English line after stop 2 and thanks at the end.
    void writeRouteWithTape()
    {
        // The tape belongs to the route by its name, the route number followed by "tp.csv", and is
        // read from the folder in folderEdits[1]. Its seven lines hold four step flags, one for
        // each of the stops 2 to 5. Counted from 1, the lines that bring those stops are 2, 4, 5
        // and 6; several tests rely on these positions.
        writePlainRoute(QStringLiteral("3"), 5);
        opt().folderEdits[1]->setText(tp.folder());
        writeFile(QStringLiteral("3tp.csv"),
                  ShiftJis::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                                  "次は、停留所2です,1,1\r\n"
                                                  "Next stop 2,0,0\r\n"
                                                  "次は、停留所3です,1,1\r\n"
                                                  "次は、停留所4です,1,1\r\n"
                                                  "次は、停留所5です,1,1\r\n"
                                                  "ありがとうございました,0,0\r\n")));
    }

    // A span runs from the departure at one stop to the arrival at the next. Stop 2 is left at
    // 9:02:30 and stop 3 reached at 9:03:30, which gives 60 seconds and not the 90 between the
    // arrivals. Stop 4 has no departure, so its span to 9:07:30 counts from its arrival at
    // 9:06:30.
    void writeTimetable()
    {
        // Spans to the next stop: 120, 60 (from the departure at stop 2), 180, 60 seconds.
        writeFile(QStringLiteral("3tt.csv"), "stop,arrival,departure\r\n"
                                             "停留所1,,9:00:00\r\n"
                                             "停留所2,9:02:00,9:02:30\r\n"
                                             "停留所3,9:03:30,9:03:30\r\n"
                                             "停留所4,9:06:30,\r\n"
                                             "停留所5,9:07:30,\r\n");
    }

    struct Arrival
    {
        int stop;
        qint64 afterMs; // virtual time since the previous arrival
        QString spoken; // the last announcement when the display got there
        int32_t tapePos;
    };

    // Runs on the fake clock in 10 ms steps, every announcement spoken to its end at once,
    // until running stops; records each arrival.
    std::vector<Arrival> runToTheEnd(qint64 limitMs = 600000)
    {
        std::vector<Arrival> arrivals;
        qint64 last = tp.clock.elapsedMs();
        int stop = controlPanel().route().stop();
        const qint64 end = last + limitMs;
        // The limit is virtual time; it ends the loop with too few arrivals, instead of hanging
        // the test, if running never stops.
        while (drive().running() && tp.clock.elapsedMs() < end) {
            // Speech has to end before the tick, because running does not go on while an
            // announcement is being spoken.
            tp.speech.finishSpeech();
            tp.clock.advance(10);
            drive().tick();
            // An arrival is seen as a change of the route's stop, so its time is exact to one 10
            // ms step.
            if (controlPanel().route().stop() != stop) {
                stop = controlPanel().route().stop();
                arrivals.push_back(
                    {stop, tp.clock.elapsedMs() - last,
                     tp.speech.spoken.isEmpty() ? QString() : tp.speech.spoken.last(),
                     tp->tape().GetTapePos()});
                // The next span counts from this arrival, so it includes the ticks spent on
                // further lines of the stop as well as the wait. Callers allow 30 ms for that.
                last = tp.clock.elapsedMs();
            }
        }
        return arrivals;
    }
};

TEST_F(DriveTest, PickerListsTheFolderWithRecentRoutesOnTopAndFiltersByTyping)
{
    writeRoute(QStringLiteral("12"), {row("駅前", 1), row("本町", 2), row("港", 3)});
    writeRoute(QStringLiteral("3"), {row("北口", 1), row("県庁", 2)});
    writeRoute(QStringLiteral("40"), {row("南口", 1), row("本町", 5)});
    writeFile(QStringLiteral("5.hy3"), QByteArray("\x05", 1)); // cut

    // Route 99 is named as recent but has no file in the folder, so it adds no row: the four rows
    // are the four files.
    RoutePickerDialog dialog(tp.folder(), {QStringLiteral("40"), QStringLiteral("99")},
                             &controlPanel());
    RouteListModel &m = dialog.model();
    ASSERT_EQ(m.rowCount(), 4);
    const auto text = [&](int r, int c) { return m.data(m.index(r, c)).toString(); };
    EXPECT_EQ(text(0, RouteListModel::RouteColumn), QStringLiteral("40"));
    EXPECT_EQ(text(0, RouteListModel::NoteColumn), QStringLiteral("最近"));
    // After the recent route the rest are in numeric order, 3, 5, 12; sorted as text, 12 would
    // come first.
    EXPECT_EQ(text(1, RouteListModel::RouteColumn), QStringLiteral("3"));
    EXPECT_EQ(text(2, RouteListModel::RouteColumn), QStringLiteral("5"));
    EXPECT_FALSE(text(2, RouteListModel::NoteColumn).isEmpty());
    // The cut file stays in the list with a note, but without flags its row can be neither
    // selected nor activated.
    EXPECT_EQ(m.flags(m.index(2, 0)), Qt::NoItemFlags);
    EXPECT_EQ(text(3, RouteListModel::FirstColumn), QStringLiteral("駅前"));
    EXPECT_EQ(text(3, RouteListModel::LastColumn), QStringLiteral("港"));
    EXPECT_EQ(text(3, RouteListModel::StopsColumn), QStringLiteral("3"));
    EXPECT_EQ(text(0, RouteListModel::TicketsColumn), QStringLiteral("5"));

    dialog.show();
    dialog.filterEdit()->setText(QStringLiteral("本町")); // as typed
    // The typed name is the last stop of route 40 and a middle stop of route 12. Only route 40 is
    // left, because the middle stops are not in the list.
    EXPECT_EQ(dialog.filtered().rowCount(), 1);
    // Typing selects the first match, and Enter takes it.
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenRoute(), QStringLiteral("40"));

    // Without recent routes the rows are 3, 5 and 12, so row 1 is the cut file. choose returns
    // false for it, and the dialog can still take another row.
    RoutePickerDialog again(tp.folder(), {}, &controlPanel());
    EXPECT_FALSE(again.choose(1)); // the broken one
    EXPECT_TRUE(again.choose(0));
    EXPECT_EQ(again.chosenRoute(), QStringLiteral("3"));
}

TEST_F(DriveTest, ChoosingARouteDoesWhatTheKeypadDoes)
{
    writePlainRoute(QStringLiteral("7"), 4);
    // A route without stops is the case between a good route and 99, which has no file at all.
    writeRoute(QStringLiteral("8"), {}, 0);
    opt().folderEdits[1]->setText(tp.folder());
    writeFile(QStringLiteral("7tp.csv"), ShiftJis::encode(QStringLiteral("一,0,0\r\n")));
    opt().soundFileEdits[0]->setText(sound("route.wav"));

    // Gathers what a route change leaves behind, from messages and sounds to cells, tape and lamp
    // waits. The defaulted comparison covers each field, so a field added later is compared as
    // well.
    struct Outcome
    {
        std::vector<QString> messages;
        QStringList log;
        int16_t count, pos;
        std::vector<int> cells;
        int32_t tapeCount;
        std::vector<int> lampWaits;
        bool operator==(const Outcome &) const = default;
    };
    // The records are emptied before the action runs, so an outcome holds only what that one
    // action caused. Do not move the clearing after set().
    const auto outcome = [&](const std::function<void()> &set) {
        messages.clear();
        tp.media.log.clear();
        tp.clock.waits.clear();
        set();
        Outcome o;
        for (const MessageRequest &m : messages)
            o.messages.push_back(m.text);
        o.log = tp.media.log;
        o.count = controlPanel().route().DataCount();
        o.pos = controlPanel().route().DataPos();
        o.cells = cells(1, 4);
        o.tapeCount = tp->tape().GetTapeCount();
        o.lampWaits = tp.clock.waits;
        return o;
    };
    // The keypad goes first and the picker second on the same program, so the picker's outcome is
    // compared with what the keypad just did for the same number.
    for (const QString route : {"7", "8", "99"}) {
        const Outcome keypad = outcome([&] { setRoute(route, QStringLiteral("1")); });
        const Outcome picked = outcome([&] { drive().chooseRoute(route); });
        EXPECT_EQ(picked, keypad) << route.toStdString();
        EXPECT_EQ(controlPanel().entryLabels[0]->text(), route);
        // chooseRoute fills in section 1 by itself, which is why the keypad side enters 1 too.
        EXPECT_EQ(controlPanel().entryLabels[2]->text(), QStringLiteral("1"));
    }
    // Only the last outcome is counted here, as each one starts by clearing the messages.
    EXPECT_EQ(messages.size(), 1u); // 99: no such route
    // Only the routes that were set count as recent.
    EXPECT_EQ(drive().settings().recentRoutes, QStringList{QStringLiteral("7")});
}

TEST_F(DriveTest, TheLastRouteAndStopComeBackAtStartOnlyWhenChosen)
{
    writePlainRoute(QStringLiteral("7"), 6);
    setRoute(QStringLiteral("7"), QStringLiteral("2"));
    // Section 2 starts at stop 2, and two steps lead to stop 4, so the section and the stop kept
    // on quitting are different numbers and cannot be mixed up unnoticed.
    click(controlPanel().stepButtons[1]);
    click(controlPanel().stepButtons[1]);
    ASSERT_EQ(controlPanel().route().stop(), 4);
    drive().lastRouteAction->setChecked(true);
    drive().atQuit();

    // Read back from the file and not from the running program, so this checks what a later start
    // will find.
    const DriveSettings kept = DriveSettings::load(drive().settingsPath());
    EXPECT_TRUE(kept.lastRouteAtStart);
    EXPECT_EQ(kept.lastRoute, QStringLiteral("7"));
    EXPECT_EQ(kept.lastSection, 2);
    EXPECT_EQ(kept.lastStop, 4);

    for (const bool chosen : {false, true}) {
        TestProgram next;
        // The copy has to be in the new program's folder before start(), under the name the
        // program itself uses.
        QFile::copy(drive().settingsPath(), QDir(next.folder()).filePath("rk24.drive.ini"));
        next.start();
        next->optionsWindow().folderEdits[0]->setText(tp.folder());
        // The kept file has the choice switched on; it is overridden in memory so that both
        // answers are tried with the same kept route.
        next->drive().settings().lastRouteAtStart = chosen;
        QCoreApplication::processEvents(); // the start's queued restore
        // Called again by hand, now that the route folder and the choice are in place.
        next->drive().restoreLastRoute();
        ControlPanel &c = next->controlPanel();
        // The step button is enabled only while a route is set, so it shows whether anything was
        // restored.
        EXPECT_EQ(c.stepButtons[1]->isEnabled(), chosen);
        if (!chosen)
            continue;
        EXPECT_EQ(c.route().KukanNo(), 2);
        EXPECT_EQ(c.route().stop(), 4);
        double fare = 0;
        next->displayWindow().segmentCells[2]->Value().readAsNumber(fare);
        EXPECT_EQ(int(fare), 402); // the fares of stop 4 from column 2 on
        // The stops between were passed without their stepping sounds.
        EXPECT_TRUE(next.media.log.filter(QStringLiteral("alias rk24S2")).isEmpty());
    }
}

TEST_F(DriveTest, LiningUpPutsTheTapeOnTheLineThatBroughtTheStop)
{
    writeRouteWithTape();
    setRoute(QStringLiteral("3"), QStringLiteral("1"));
    // Each data step moves the stop but not the tape: three steps from stop 1 lead to stop 4 with
    // the tape still at 0.
    for (int i = 0; i < 3; ++i)
        click(controlPanel().stepButtons[1]); // データ送り: the tape stays at its start
    ASSERT_EQ(controlPanel().route().stop(), 4);
    EXPECT_EQ(tp->tape().GetTapePos(), 0);
    drive().alignAction->trigger();
    EXPECT_EQ(tp->tape().GetTapePos(), 5);
    click(controlPanel().tapeNextButton);
    EXPECT_EQ(tp.speech.spoken.last(), QStringLiteral("次は、停留所5です"));
    EXPECT_EQ(controlPanel().route().stop(), 5);
}

TEST_F(DriveTest, AutomaticRunningWaitsByTheTimetableScaledAndKeepsTheTapeLinedUp)
{
    writeRouteWithTape();
    writeTimetable();
    // The wait is the timetable span divided by the speed: 120 seconds at 60 times are 2000 ms, at
    // 10 times 12000 ms.
    const struct
    {
        int speed;
        std::vector<qint64> waits;
    } cases[] = {{60, {2000, 1000, 3000, 1000}}, {10, {12000, 6000, 18000, 6000}}};
    for (const auto &c : cases) {
        // Setting the route again puts stop and tape back to the start for the second speed.
        setRoute(QStringLiteral("3"), QStringLiteral("1"));
        // Cleared before startRunning, because starting already speaks the greeting, which belongs
        // to the expected list.
        tp.speech.spoken.clear();
        drive().settings().speed = c.speed;
        drive().startRunning();
        ASSERT_TRUE(drive().running());
        const std::vector<Arrival> arrivals = runToTheEnd();
        EXPECT_FALSE(drive().running()); // ended at the terminus
        ASSERT_EQ(arrivals.size(), 4u);
        for (size_t i = 0; i < arrivals.size(); ++i) {
            const Arrival &a = arrivals[i];
            EXPECT_EQ(a.stop, int(i) + 2);
            // Each wait starts when the stop's own lines have been spoken: one tick after.
            EXPECT_NEAR(a.afterMs, c.waits[i], 30) << c.speed << " stop " << a.stop;
            // The stop changes together with the line that announces it, so "Next stop 2" cannot
            // be the last text yet when stop 2 is reached.
            EXPECT_EQ(a.spoken, QStringLiteral("次は、停留所%1です").arg(a.stop));
            EXPECT_EQ(a.tapePos, StopTape::positionForStop(tp->tape().lines(),
                                                           tp->tape().GetTapeCount(), a.stop));
        }
        // Each line is spoken once and in order. The closing thanks come after the last stop, so
        // running has to go on past the arrival at stop 5 until the tape is through.
        EXPECT_EQ(tp.speech.spoken,
                  (QStringList{"ご乗車ありがとうございます", "次は、停留所2です", "Next stop 2",
                               "次は、停留所3です", "次は、停留所4です", "次は、停留所5です",
                               "ありがとうございました"}));
        EXPECT_EQ(controlPanel().route().stop(), 5);
    }
}

TEST_F(DriveTest, AnAnnouncementIsHeardToItsEndBeforeTheNextStep)
{
    writeRouteWithTape();
    setRoute(QStringLiteral("3"), QStringLiteral("1"));
    drive().startRunning(); // speaks the greeting
    tp.speech.finishSpeech();
    drive().tick(); // the wait begins: a minute at 60 times
    // Five seconds are well past the one second wait, so this tick must step to stop 2.
    tp.clock.advance(5000);
    drive().tick();
    ASSERT_EQ(controlPanel().route().stop(), 2);
    // A full wait passes here, but it does not count while the line is being spoken.
    tp.clock.advance(1000);
    drive().tick(); // "次は、停留所2です" is still being spoken
    EXPECT_EQ(tp.speech.spoken.last(), QStringLiteral("次は、停留所2です"));
    tp.speech.finishSpeech();
    drive().tick(); // "Next stop 2" is a line of this stop, spoken at once
    EXPECT_EQ(tp.speech.spoken.last(), QStringLiteral("Next stop 2"));
    tp.clock.advance(5000);
    drive().tick(); // still speaking: the wait has not begun
    tp.speech.finishSpeech();
    // Only this tick finds the speech over with no further line for this stop, and so begins the
    // wait. The 5000 ms before it are not credited.
    drive().tick();
    // The wait is 1000 ms: after 999 the stop must still be 2, and with one more millisecond it is
    // due, so the limit itself counts as reached.
    tp.clock.advance(999);
    drive().tick();
    EXPECT_EQ(controlPanel().route().stop(), 2);
    tp.clock.advance(1);
    drive().tick();
    EXPECT_EQ(controlPanel().route().stop(), 3);
}

TEST_F(DriveTest, AManualPressPausesRunningAndTheStopStays)
{
    writeRouteWithTape();
    // One button each from the step, tape and keypad groups, as any of them must pause running.
    for (QAbstractButton *press : std::initializer_list<QAbstractButton *>{
             controlPanel().stepButtons[0], controlPanel().tapeStopButton,
             controlPanel().keypadButtons[4]}) {
        setRoute(QStringLiteral("3"), QStringLiteral("2"));
        drive().startRunning();
        ASSERT_TRUE(drive().running());
        click(press);
        EXPECT_FALSE(drive().running());
        // Read after the click, since the press itself may change the stop; what matters is that
        // nothing moves it afterwards.
        const int16_t stop = controlPanel().route().stop();
        tp.speech.finishSpeech();
        // Two virtual minutes are far longer than a wait at this speed, so running that had not
        // paused would step on the next tick.
        tp.clock.advance(120000);
        drive().tick();
        EXPECT_EQ(controlPanel().route().stop(), stop);
    }
}

TEST_F(DriveTest, APressPausesBeforeItsHandlerRuns)
{
    writeRouteWithTape();
    writePlainRoute(QStringLiteral("6"), 3);
    setRoute(QStringLiteral("3"), QStringLiteral("1"));
    drive().startRunning();
    ASSERT_TRUE(drive().running());
    // Starts as true, so the test also fails if the reset handler never waits and the hook is not
    // called.
    bool runningDuringLampTest = true;
    // The hook runs inside the handler, while it waits in the lamp test. That is the only moment
    // at which the order of pause and handler can be seen.
    tp.clock.onWait = [&](int) { runningDuringLampTest = drive().running(); };
    controlPanel().route().setEntry(QStringLiteral("6"), QStringLiteral("1"));
    click(controlPanel().resetButtons[1]);
    // The hook refers to a local variable and must not outlive this test body.
    tp.clock.onWait = nullptr;
    EXPECT_FALSE(runningDuringLampTest);
    // Route 6 has three stops, so the handler did finish setting the new route after the pause.
    EXPECT_EQ(controlPanel().route().DataCount(), 3);
}

TEST_F(DriveTest, TheRouteListOpensOnceTheMenuThatChoseItHasClosed)
{
    writePlainRoute(QStringLiteral("6"), 3);
    // A modal loop inside the menu's own handler would outlive the menu: the dialog must open
    // only after trigger() has returned.
    bool inTrigger = false;
    bool openedInside = false;
    QString title;
    // An open modal dialog runs its own event loop and would hold up the test. The timer still
    // fires in that loop, notes what it finds and rejects the dialog so that the loop ends.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            openedInside = inTrigger;
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start();
    inTrigger = true;
    drive().pickAction->trigger();
    inTrigger = false;
    // The opening is queued, so the event loop has to run before the dialog can appear.
    QTest::qWait(200);
    EXPECT_FALSE(openedInside);
    // The title proves that the dialog really opened; without it openedInside would be false for
    // the wrong reason.
    EXPECT_EQ(title, QStringLiteral("系統の一覧"));
    EXPECT_FALSE(controlPanel().stepButtons[1]->isEnabled()); // cancelled: nothing set
}

TEST_F(DriveTest, WithoutATapeRunningStepsAsDataStepsAtTheFixedInterval)
{
    writePlainRoute(QStringLiteral("6"), 3);
    setRoute(QStringLiteral("6"), QStringLiteral("1"));
    drive().settings().speed = 10;
    drive().startRunning();
    const std::vector<Arrival> arrivals = runToTheEnd();
    // Three stops mean two arrivals, and without a timetable both take the same fixed interval
    // divided by the speed.
    ASSERT_EQ(arrivals.size(), 2u);
    for (const Arrival &a : arrivals)
        EXPECT_NEAR(a.afterMs, Drive::fixedIntervalSeconds * 1000 / 10.0, 30);
    EXPECT_FALSE(drive().running());
    EXPECT_EQ(controlPanel().route().stop(), 3);
    // At the terminus a start does nothing.
    drive().startRunning();
    EXPECT_FALSE(drive().running());
}

TEST_F(DriveTest, RunningNeedsARouteAndAShownDisplay)
{
    drive().runAction->trigger();
    EXPECT_FALSE(drive().running());
    // Triggering a checkable action checks it, so a refused start has to take the mark back.
    EXPECT_FALSE(drive().runAction->isChecked());
    writePlainRoute(QStringLiteral("6"), 3);
    setRoute(QStringLiteral("6"), QStringLiteral("1"));
    click(controlPanel().eraseButton); // erased
    drive().runAction->trigger();
    EXPECT_FALSE(drive().running());
    // The second press of the same button shows the display again, and now both conditions are
    // met.
    click(controlPanel().eraseButton);
    drive().runAction->trigger();
    EXPECT_TRUE(drive().running());
    EXPECT_TRUE(drive().runAction->isChecked());
}

TEST_F(DriveTest, VolumeReachesTheSoundDeviceAndIsKeptBesideTheSettings)
{
    drive().setVolume(35);
    // The setting is a percentage, the device takes a fraction: 35 becomes 0.35.
    EXPECT_DOUBLE_EQ(tp.media.volume(), 0.35);
    drive().saveSettings();
    EXPECT_EQ(DriveSettings::load(drive().settingsPath()).volume, 35);
    EXPECT_FALSE(QFile::exists(tp.settingsPath())); // the .in4 is written at quit only
}

TEST_F(DriveTest, SettingsFileReadsWhatItWroteAndDefaultsWhatItCannotRead)
{
    DriveSettings s;
    s.lastRouteAtStart = true;
    s.lastRoute = QStringLiteral("120");
    s.lastSection = 3;
    s.lastStop = 9;
    s.recentRoutes = {QStringLiteral("120"), QStringLiteral("7")};
    s.speed = 10;
    // Zero is a proper volume and has to come back as 0, not as the default for a missing value.
    s.volume = 0;
    const QString file = path(QStringLiteral("x.drive.ini"));
    // save returns the error text, so an empty result means success.
    ASSERT_TRUE(DriveSettings::save(file, s).isEmpty());
    EXPECT_EQ(DriveSettings::load(file), s);

    // Each value is odd in its own way: "yes" does not switch the choice on, "12a" is no route
    // number, the recent list drops the "x" and the second 1 but keeps its order, speed 7 falls
    // back to 60 and volume 300 ends at 100.
    writeFile(QStringLiteral("y.drive.ini"), "[Route]\nLastAtStart=yes\nLast=12a\nRecent=1 x 1 2\n"
                                             "[AutoRun]\nSpeed=7\n[Sound]\nVolume=300\n");
    const DriveSettings odd = DriveSettings::load(path(QStringLiteral("y.drive.ini")));
    EXPECT_FALSE(odd.lastRouteAtStart);
    EXPECT_TRUE(odd.lastRoute.isEmpty());
    EXPECT_EQ(odd.recentRoutes, (QStringList{"1", "2"}));
    EXPECT_EQ(odd.speed, 60);
    EXPECT_EQ(odd.volume, 100);

    // A failed save says where, and the program goes on.
    ASSERT_TRUE(QDir(tp.folder()).mkdir(QStringLiteral("rk24.drive.ini")));
    // A folder now has the name of the settings file, so the file cannot be opened for writing.
    drive().saveSettings();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("rk24.drive.ini")));
}

TEST_F(DriveTest, TheManualOpensInsideTheProgramFromF1)
{
    controlPanel().show();
    // Qt matches a shortcut only in the active window, so the panel is activated before the key is
    // sent.
    QApplication::setActiveWindow(&controlPanel());
    QTest::keyClick(&controlPanel(), Qt::Key_F1);
    // Found as a child of the program's own window, which shows that the manual is not handed to
    // an outside viewer.
    auto *text = form().findChild<QTextBrowser *>(QStringLiteral("manualText"));
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    for (const char *topic : {"自動運行", "系統の一覧", "F1", "tp.csv", "tt.csv", ".hy3"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(topic))) << topic;
}

} // namespace
