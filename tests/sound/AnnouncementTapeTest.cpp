// SPDX-License-Identifier: MIT
#include "sound/AnnouncementTape.h"
#include "common/FakeClock.h"
#include "common/FakeMediaDevice.h"
#include "common/FakeResLib.h"
#include "common/FakeSpeechEngine.h"
#include "core/ShiftJis.h"
#include "sound/ITapeHost.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>

namespace {

// Drives an AnnouncementTape against fakes of its surroundings and checks what it leaves behind.
// This host answers the tape's questions from plain fields and stores what the tape sets, so a
// test writes the one and reads the other. The fixture writes small tape files to a temporary
// folder, loads one by its route, then steps forward or back. Speech is read from the engine's
// log, chimes from the media device's log. A tape needs TapeInit before a load can light the
// group, so most tests go through initAndLoad.
class FakeTapeHost : public ITapeHost
{
public:
    bool chimeAlways() override { return always; }
    bool chimeSync() override { return sync; }
    // The flag is shifted by 3 to index the 11 slots: flag 0 reads sounds[3], flag 3 reads
    // sounds[6]. Flags from -3 to 7 are in range; outside that, at() throws instead of reading
    // past the array.
    QString chimePath(int flag) override { return sounds.at(size_t(3 + flag)); }
    void setTapeGroup(bool enabled, const QString &text) override
    {
        groupEnabled = enabled;
        caption = text;
    }
    void setTapeGroupEnabled(bool enabled) override { groupEnabled = enabled; }
    void setTapeGroupToolTip(const QString &text) override { toolTip = text; }
    void setTapeButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    QWidget *dialogOwner() override { return &owner; }
    bool displayErased() override { return erased; }

    bool erased = false;
    bool always = true;
    bool sync = true;
    std::array<QString, 11> sounds;
    bool groupEnabled = false;
    // Starts as the caption for an unusable voice, matching groupEnabled, so a test that expects
    // the usable caption proves that the tape set it.
    QString caption = QStringLiteral("音合使用不可");
    bool buttonsEnabled = false;
    QString toolTip;
    QWidget owner;
};

class TapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // or sound file that could not be made.
        ASSERT_TRUE(tmp.isValid());
        // Only slots 3 to 6 get a file, which covers chime flags 0 to 3. The other slots keep an
        // empty path. The files hold no sound, since the tests compare logged commands.
        for (int i = 3; i <= 6; ++i) {
            host.sounds[size_t(i)] = tmp.filePath(QStringLiteral("s%1.wav").arg(i));
            QFile f(host.sounds[size_t(i)]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    QString folder() const { return tmp.path() + QLatin1Char('/'); }

    void writeTape(const QString &name, const QStringList &lines)
    {
        // Opening for writing empties an older file of the same name. The destructor closes the
        // file on return, so the lines are on disk before a TapeLoad reads them.
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString &l : lines)
            f.write(ShiftJis::encode(l) + "\r\n");
    }
    // n lines "line k,step,snd"; flags from the functions of k.
    void writeNumbered(const QString &name, int n, int snd = 0, int step = 0)
    {
        QStringList lines;
        for (int k = 1; k <= n; ++k)
            lines << QStringLiteral("line %1,%2,%3").arg(k).arg(step).arg(snd);
        writeTape(name, lines);
    }
    void initAndLoad(const QString &route)
    {
        // The engine is created here, so a test that wants creation to fail must set createResult
        // before calling this helper.
        tape.TapeInit();
        tape.TapeLoad(folder(), route);
    }
    // The chime commands of the log, open lines shortened to their sound file's name.
    QStringList chimes() const
    {
        QStringList out;
        for (const QString &cmd : media.log) {
            if (cmd.startsWith("open "))
                out << "open " + QFileInfo(cmd.section('"', 1, 1)).fileName();
            else if (cmd.startsWith("play ") || cmd.startsWith("stop "))
                out << cmd;
        }
        return out;
    }

    QTemporaryDir tmp;
    FakeResLib res;
    FakeSpeechEngine speech;
    FakeMediaDevice media;
    FakeClock clock;
    SoundPlayer snd{media, clock, QStringLiteral("rk24")};
    FakeTapeHost host;
    // Declared last because members are built in order of declaration and destroyed in reverse:
    // the fakes and the player handed over here exist before the tape and outlive it.
    AnnouncementTape tape{res, speech, snd, host};
};

TEST_F(TapeTest, InitSetsTheGroupByEngine)
{
    struct Case
    {
        QString os;
        bool engine;
        bool enabled;
        const char *caption;
        bool createAsked;
    };
    // The match on the system name is exact: "Windows Vista" never asks for an engine, while the
    // lower-case spelling is treated like any other system. On XP, a failed creation was still
    // asked for.
    const Case cases[] = {
        {"Windows XP", true, true, "音合使用可", true},
        {"Windows XP", false, false, "音合使用不可", true},
        {"Windows Vista", true, false, "音合使用不可", false},
        {"windows vista", true, true, "音合使用可", true},
    };
    for (const Case &c : cases) {
        FakeSpeechEngine engine;
        engine.createResult = c.engine;
        res.osName = c.os;
        FakeTapeHost h;
        AnnouncementTape t(res, engine, snd, h);
        t.TapeInit();
        EXPECT_EQ(t.VoiceEnabled(), c.enabled) << c.os.toStdString();
        EXPECT_EQ(h.groupEnabled, c.enabled) << c.os.toStdString();
        EXPECT_EQ(h.caption, QString::fromUtf8(c.caption)) << c.os.toStdString();
        EXPECT_EQ(engine.log.contains("create"), c.createAsked) << c.os.toStdString();
        // A working engine lights the group but not the buttons; those wait for a loaded tape.
        EXPECT_FALSE(h.buttonsEnabled);
    }
}

TEST_F(TapeTest, ForwardSpeaksEachLineOnceThenStops)
{
    writeNumbered("5tp.csv", 5);
    initAndLoad("5");
    EXPECT_EQ(tape.GetTapePos(), 0);
    EXPECT_EQ(tape.GetTapeCount(), 5);
    EXPECT_TRUE(host.groupEnabled);
    EXPECT_TRUE(host.buttonsEnabled);

    // One press more than there are lines: the sixth finds position 5 at the end, speaks nothing
    // and leaves the position there.
    for (int i = 0; i < 6; ++i)
        tape.TapeNext();
    EXPECT_EQ(speech.spoken, QStringList({"line 1", "line 2", "line 3", "line 4", "line 5"}));
    EXPECT_EQ(tape.GetTapePos(), 5);
    // Each announcement interrupts the previous one.
    EXPECT_EQ(speech.log.mid(1, 3), QStringList({"stop", "speak line 1", "status"}));
}

TEST_F(TapeTest, TroubledStatusStopsTheEngineAgain)
{
    writeNumbered("5tp.csv", 1);
    initAndLoad("5");
    speech.statusValue = -1;
    // Drops what initialising and loading logged, so the comparison below sees one press only. The
    // second stop follows from the status of -1.
    speech.log.clear();
    tape.TapeNext();
    EXPECT_EQ(speech.log, QStringList({"stop", "speak line 1", "status", "stop"}));
}

TEST_F(TapeTest, BackStopsAtLineOneWithoutReturningToTheStart)
{
    writeNumbered("5tp.csv", 5);
    initAndLoad("5");
    tape.TapeBack();
    EXPECT_EQ(tape.GetTapePos(), 1);
    EXPECT_TRUE(speech.spoken.isEmpty());
    tape.TapeNext();
    tape.TapeNext();
    tape.TapeBack();
    EXPECT_EQ(speech.spoken, QStringList({"line 2", "line 3", "line 2"}));
}

TEST_F(TapeTest, ShorterFileReplacesLongerOne)
{
    writeNumbered("20tp.csv", 20);
    writeNumbered("10tp.csv", 10);
    initAndLoad("20");
    // Moves the position to 1, so that the 0 expected after the second load shows a reset.
    tape.TapeNext();
    tape.TapeLoad(folder(), "10");
    EXPECT_EQ(tape.GetTapeCount(), 10);
    EXPECT_EQ(tape.GetTapePos(), 0);
    EXPECT_EQ(tape.GetTapeStepFlag(11), 0);
}

TEST_F(TapeTest, ChimeChoices)
{
    writeTape("1tp.csv", {"a,0,1", "b,0,2", "c,0,3", "d,0,4"});
    struct Case
    {
        bool always;
        bool sync;
        QStringList forward; // four presses
        QStringList back;    // from line 4 back to line 1
    };
    // With always set, each forward press plays the flag 0 chime, s3.wav, whatever the line's own
    // flag. Without it the line decides: "b" has flag 2, so slot 5, s5.wav, and "d" with flag 4
    // gets none. Going back uses the line's own flag in both cases, under the alias ending in S2
    // instead of S3. With sync the play command waits; without it a stop comes first.
    const Case cases[] = {
        {true,
         true,
         {"open s3.wav", "play rk24S3 from 0 wait", "open s3.wav", "play rk24S3 from 0 wait",
          "open s3.wav", "play rk24S3 from 0 wait", "open s3.wav", "play rk24S3 from 0 wait"},
         {"open s6.wav", "play rk24S2 from 0 wait", "open s5.wav", "play rk24S2 from 0 wait",
          "open s4.wav", "play rk24S2 from 0 wait"}},
        {false,
         false,
         {"open s4.wav", "stop rk24S3", "play rk24S3 from 0", "open s5.wav", "stop rk24S3",
          "play rk24S3 from 0", "open s6.wav", "stop rk24S3", "play rk24S3 from 0"},
         {"open s6.wav", "stop rk24S2", "play rk24S2 from 0", "open s5.wav", "stop rk24S2",
          "play rk24S2 from 0", "open s4.wav", "stop rk24S2", "play rk24S2 from 0"}},
    };
    for (const Case &c : cases) {
        host.always = c.always;
        host.sync = c.sync;
        speech.spoken.clear();
        initAndLoad("1");
        // Cleared after the load and again before going back, so each list holds the presses of
        // one direction.
        media.log.clear();
        for (int i = 0; i < 4; ++i)
            tape.TapeNext();
        EXPECT_EQ(chimes(), c.forward) << c.always;
        media.log.clear();
        for (int i = 0; i < 3; ++i)
            tape.TapeBack();
        EXPECT_EQ(chimes(), c.back) << c.always;
        // Line 4 (flag 4) is spoken even when no chime goes with it.
        EXPECT_EQ(speech.spoken, QStringList({"a", "b", "c", "d", "c", "b", "a"}));
    }
}

TEST_F(TapeTest, QuotedTextWithCommasIsSpokenWhole)
{
    // The ASCII comma inside the quotation marks does not split the field, so the 1 after the
    // closing mark is still read as the step flag. Positions 0 and 2 lie outside this one-line
    // tape and give 0.
    writeTape("1tp.csv", {"\"次は、駅前, 終点です。\",1,0"});
    initAndLoad("1");
    tape.TapeNext();
    EXPECT_EQ(speech.spoken, QStringList({"次は、駅前, 終点です。"}));
    EXPECT_EQ(tape.GetTapeStepFlag(1), 1);
    EXPECT_EQ(tape.GetTapeStepFlag(0), 0);
    EXPECT_EQ(tape.GetTapeStepFlag(2), 0);
}

TEST_F(TapeTest, FailedLoadDisablesTheGroupAndKeepsThePreviousTape)
{
    writeNumbered("1tp.csv", 3);
    writeTape("2tp.csv", {"a,0,0", "\"b,0,0", "c,0,0"});
    initAndLoad("1");
    tape.TapeNext();
    tape.TapeNext();

    // The tooltip names the file and, for a broken one, the line and field.
    const struct
    {
        const char *route;
        QString tip;
    } cases[] = {
        {"9", QStringLiteral("放送データ %1 がありません")
                  .arg(QDir::toNativeSeparators(folder() + QStringLiteral("9tp.csv")))},
        {"2", QStringLiteral("放送データ %1 を読めません（2 行目 1 項目: 引用符が閉じていません）")
                  .arg(QDir::toNativeSeparators(tmp.filePath(QStringLiteral("2tp.csv"))))},
    };
    for (const auto &c : cases) {
        // Lit again by hand before each case, so that the failing load itself must be what darkens
        // it.
        host.groupEnabled = true;
        tape.TapeLoad(folder(), c.route);
        EXPECT_FALSE(host.groupEnabled) << c.route;
        EXPECT_EQ(tape.GetTapeCount(), 3) << c.route;
        EXPECT_EQ(tape.GetTapePos(), 2) << c.route;
        EXPECT_EQ(host.toolTip, c.tip) << c.route;
    }
    // The dark group is a matter for the host alone: the kept tape still advances from position 2
    // and speaks its third line.
    tape.TapeNext();
    EXPECT_EQ(speech.spoken.back(), "line 3");
    EXPECT_EQ(host.caption, "音合使用可");
    tape.TapeLoad(folder(), "1");
    EXPECT_TRUE(host.toolTip.isEmpty());
}

TEST_F(TapeTest, RouteFileNameIgnoresCase)
{
    writeNumbered("12Tp.csv", 2);
    initAndLoad("12");
    EXPECT_EQ(tape.GetTapeCount(), 2);
    EXPECT_TRUE(host.groupEnabled);
}

TEST_F(TapeTest, NoVoiceOrVistaLeavesTheGroupAlone)
{
    writeNumbered("1tp.csv", 2);
    speech.createResult = false;
    initAndLoad("1");
    // The lines are loaded even without a voice; only the controls stay dark. On Vista, below, the
    // load reads nothing and the count stays 0.
    EXPECT_EQ(tape.GetTapeCount(), 2);
    EXPECT_FALSE(host.groupEnabled);
    EXPECT_FALSE(host.buttonsEnabled);
    EXPECT_TRUE(host.toolTip.startsWith(QStringLiteral("音声合成エンジンがありません")));

    res.osName = "Windows Vista";
    FakeTapeHost h;
    AnnouncementTape vista(res, speech, snd, h);
    vista.TapeLoad(folder(), "1");
    EXPECT_EQ(vista.GetTapeCount(), 0);
}

// An engine that stops answering is the engine that could not be made, for good: a later load
// does not light the group again, the caption says so and the tooltip says why.
TEST_F(TapeTest, UnreachableEngineDisablesTheGroupWithAToolTip)
{
    writeNumbered("1tp.csv", 2);
    for (const bool lostBeforeLoad : {true, false}) {
        FakeSpeechEngine engine;
        FakeTapeHost h;
        AnnouncementTape t(res, engine, snd, h);
        t.TapeInit();
        if (lostBeforeLoad)
            engine.becomeUnavailable();
        t.TapeLoad(folder(), "1");
        if (!lostBeforeLoad) {
            EXPECT_TRUE(h.groupEnabled);
            // The loss is reported to the tape at once, so the group goes dark with no further
            // call on the tape.
            engine.becomeUnavailable();
        }
        EXPECT_FALSE(h.groupEnabled) << lostBeforeLoad;
        EXPECT_FALSE(t.VoiceEnabled()) << lostBeforeLoad;
        EXPECT_TRUE(h.toolTip.startsWith(QStringLiteral("音声合成エンジンに接続できません")))
            << lostBeforeLoad;
        EXPECT_EQ(h.caption, QStringLiteral("音合使用不可")) << lostBeforeLoad;
        t.TapeLoad(folder(), "1");
        EXPECT_FALSE(h.groupEnabled) << lostBeforeLoad;
        EXPECT_EQ(t.GetTapeCount(), 2);
    }
}

// An engine whose server is back brings the group back as the tape had left it: lit after a good
// load, dark after a failed one or while the display is erased; the engine's tooltip goes.
TEST_F(TapeTest, EngineBackRestoresTheGroupAsItWent)
{
    writeNumbered("1tp.csv", 2);
    const struct
    {
        const char *route;
        bool erased;
        bool lit;
    } cases[] = {{"1", false, true}, {"9", false, false}, {"1", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.route) + (c.erased ? " erased" : ""));
        FakeSpeechEngine engine;
        FakeTapeHost h;
        AnnouncementTape t(res, engine, snd, h);
        t.TapeInit();
        t.TapeLoad(folder(), "1");
        // Route "9" has no file, so this load fails and leaves its own tooltip, with the tape of
        // route "1" still in place. For route "1" it is just a second good load.
        t.TapeLoad(folder(), c.route);
        engine.becomeUnavailable();
        // Set between loss and return, so the tape has to ask the host about the display when the
        // engine comes back.
        h.erased = c.erased;
        engine.becomeAvailable();
        EXPECT_EQ(h.groupEnabled, c.lit);
        EXPECT_TRUE(t.VoiceEnabled());
        // After the failed load the missing-file tooltip must return, so it is not empty there.
        // The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(h.toolTip.isEmpty(), std::string(c.route) == "1") << h.toolTip.toStdString();
        EXPECT_FALSE(h.toolTip.contains(QStringLiteral("音声合成エンジン")));
        EXPECT_EQ(h.caption, QStringLiteral("音合使用可"));
        t.TapeNext();
        EXPECT_EQ(engine.spoken, QStringList({"line 1"}));
        // A second report changes nothing.
        engine.becomeAvailable();
        EXPECT_EQ(h.groupEnabled, c.lit);
    }
}

TEST_F(TapeTest, AdjustStopAndClose)
{
    writeNumbered("1tp.csv", 2);
    initAndLoad("1");
    tape.TapeAdjust();
    EXPECT_EQ(speech.log.last(), "dialog 音声の調節");
    EXPECT_EQ(speech.dialogOwner, &host.owner);
    tape.TapeNext();
    tape.TapeStop();
    EXPECT_FALSE(speech.speaking());
    tape.TapeClose();
    EXPECT_EQ(speech.log.last(), "release");
    // After the release a press still moves the position from 1 to 2, but nothing more is spoken.
    tape.TapeNext();
    EXPECT_EQ(speech.spoken, QStringList({"line 1"}));
    EXPECT_EQ(tape.GetTapePos(), 2);
}

TEST_F(TapeTest, FileExistsSeesOrdinaryFilesOnly)
{
    // Opening creates the file, so the false result expected for it comes from its being hidden,
    // not from its being absent.
    QFile hidden(tmp.filePath(".hidden.bmp"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    EXPECT_TRUE(AnnouncementTape::FileExists(host.sounds[3]));
    EXPECT_FALSE(AnnouncementTape::FileExists(QString()));
    EXPECT_FALSE(AnnouncementTape::FileExists(tmp.path()));
    EXPECT_FALSE(AnnouncementTape::FileExists(hidden.fileName()));
    EXPECT_FALSE(AnnouncementTape::FileExists(tmp.filePath("none.bmp")));
}

} // namespace
