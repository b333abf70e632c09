// SPDX-License-Identifier: MIT
#include "sound/SoundPlayer.h"
#include "common/FakeClock.h"
#include "common/FakeMediaDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives SoundPlayer against a fake media device and a fake clock, and compares the commands the
// device has logged. SetUp makes real files in a temporary folder because the player checks a path
// before it sends anything; their content hardly matters, as the fake decides which opens fail.
// The prefix rk24 and a channel such as S1 form the alias rk24S1 that the commands carry. In the
// calls to PlaySnd a third argument of 0 starts the sound and returns, 1 or -1 waits for its end,
// and the fourth is the sleep after that end.
class SndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const char *name :
             {"chime.wav", "Key.WAV", "melody.mid", "tone.mp3", "x.wave", "chimewav", "broken.wav",
              ".hidden.wav", "folder with space/a b.wav"})
            touch(name);
        // A folder with a sound's name: existing is not enough, the path must be a file.
        QDir(tmp.path()).mkpath(QStringLiteral("dir.wav"));
        // This file exists but the device refuses it, so the player gets as far as the open
        // command, unlike with a missing file.
        media.failOpen.insert(path("broken.wav"));
    }

    QString path(const QString &name) const { return tmp.filePath(name); }
    void touch(const QString &name)
    {
        QDir(tmp.path()).mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        // A fatal assertion leaves only this helper; SetUp goes on with the next name.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    QString openCmd(const QString &name, const char *type, const char *alias = "rk24S1") const
    {
        return QStringLiteral("open \"%1\" type %2 alias %3 wait").arg(path(name), type, alias);
    }

    QTemporaryDir tmp;
    FakeMediaDevice media;
    FakeClock clock;
    // Declared last because its initialiser uses media and clock, which must be built before it
    // and outlive it.
    SoundPlayer snd{media, clock, QStringLiteral("rk24")};
};

TEST_F(SndTest, CommandsSentForEachKindOfPath)
{
    struct Case
    {
        QString name; // relative to the temporary folder; empty = empty path
        QStringList expected;
    };
    const QString missing = QStringLiteral("nothere.wav");
    // An empty list means the path was turned down before the channel was touched. x.wave gets as
    // far as the close but has no type to open with, while chimewav opens as waveaudio without any
    // dot: the ending of the name counts, in either case of letters.
    const Case cases[] = {
        {QString(), {}},
        {missing, {}},
        {QStringLiteral(".hidden.wav"), {}},
        {QStringLiteral("dir.wav"), {}},
        {QStringLiteral("x.wave"), {"close rk24S1"}},
        {QStringLiteral("chime.wav"),
         {"close rk24S1", openCmd("chime.wav", "waveaudio"), "stop rk24S1", "play rk24S1 from 0"}},
        {QStringLiteral("Key.WAV"),
         {"close rk24S1", openCmd("Key.WAV", "waveaudio"), "stop rk24S1", "play rk24S1 from 0"}},
        {QStringLiteral("chimewav"),
         {"close rk24S1", openCmd("chimewav", "waveaudio"), "stop rk24S1", "play rk24S1 from 0"}},
        {QStringLiteral("melody.mid"),
         {"close rk24S1", openCmd("melody.mid", "sequencer"), "stop rk24S1", "play rk24S1 from 0"}},
        {QStringLiteral("tone.mp3"),
         {"close rk24S1", openCmd("tone.mp3", "mpegvideo"), "stop rk24S1", "play rk24S1 from 0"}},
        {QStringLiteral("folder with space/a b.wav"),
         {"close rk24S1", openCmd("folder with space/a b.wav", "waveaudio"), "stop rk24S1",
          "play rk24S1 from 0"}},
        {QStringLiteral("broken.wav"), {"close rk24S1", openCmd("broken.wav", "waveaudio")}},
    };
    for (const Case &c : cases) {
        media.log.clear();
        snd.PlaySnd(c.name.isEmpty() ? QString() : path(c.name), QStringLiteral("S1"), 0, 0);
        EXPECT_EQ(media.log, c.expected) << c.name.toStdString();
    }
    EXPECT_TRUE(clock.waits.empty());
}

TEST_F(SndTest, SyncPlayWaitsForTheEndThenSleeps)
{
    std::vector<int> waitsDuringPlay;
    // Copies the clock's waits while the synchronous play is still running; an empty copy proves
    // that the 250 ms sleep comes after the sound.
    media.onSyncPlay = [&](const QString &) { waitsDuringPlay = clock.waits; };

    snd.PlaySnd(path("chime.wav"), QStringLiteral("S2"), -1, 250);
    EXPECT_EQ(media.log, QStringList({"close rk24S2", openCmd("chime.wav", "waveaudio", "rk24S2"),
                                      "play rk24S2 from 0 wait"}));
    EXPECT_TRUE(waitsDuringPlay.empty());
    EXPECT_EQ(clock.waits, std::vector<int>{250});

    // No sleep at all after the end with 0, and a negative wait is no wait.
    clock.waits.clear();
    snd.PlaySnd(path("chime.wav"), QStringLiteral("S2"), 1, 0);
    snd.PlaySnd(path("chime.wav"), QStringLiteral("S2"), -1, -5);
    EXPECT_TRUE(clock.waits.empty());
}

TEST_F(SndTest, ChannelsHoldOneSoundEachAndOverlap)
{
    const QString alias1 = QStringLiteral("rk24S1"), alias2 = QStringLiteral("rk24S2");
    snd.PlaySnd(path("chime.wav"), QStringLiteral("S1"), 0, 0);
    snd.PlaySnd(path("tone.mp3"), QStringLiteral("S2"), 0, 0);
    EXPECT_TRUE(media.playing(alias1));
    EXPECT_TRUE(media.playing(alias2));

    // An empty or missing path leaves the playing sound alone.
    snd.PlaySnd(QString(), QStringLiteral("S1"), 0, 0);
    snd.PlaySnd(path("nothere.wav"), QStringLiteral("S1"), 0, 0);
    EXPECT_TRUE(media.playing(alias1));

    // A second sound on the channel cuts the first.
    snd.PlaySnd(path("melody.mid"), QStringLiteral("S1"), 0, 0);
    EXPECT_EQ(media.openPath(alias1), path("melody.mid"));
    EXPECT_TRUE(media.playing(alias1));
    // One close for chime.wav and one for melody.mid; the empty and the missing path between them
    // must add none.
    EXPECT_EQ(media.log.filter("close rk24S1").size(), 2);

    // A failing open silences the channel.
    snd.PlaySnd(path("broken.wav"), QStringLiteral("S2"), 0, 0);
    // The close sent ahead of the failed open is what ends tone.mp3.
    EXPECT_FALSE(media.playing(alias2));
    EXPECT_TRUE(media.openPath(alias2).isEmpty());
}

TEST_F(SndTest, CloseAllSndClosesTheFourChannelsInOrder)
{
    snd.CloseAllSnd();
    EXPECT_EQ(media.log,
              QStringList({"close rk24S1", "close rk24S2", "close rk24S3", "close rk24S4"}));
}

} // namespace
