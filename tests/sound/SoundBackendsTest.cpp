// SPDX-License-Identifier: MIT
// The sound module loaded on first use, and a missing or broken module leaving sound and speech
// unavailable without a crash.
#include "sound/SoundBackends.h"
#include "common/FakeClock.h"
#include "sound/IMediaDevice.h"
#include "sound/ISpeechEngine.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

bool speechInstalled()
{
    return !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/texttospeech"))
                .isEmpty(QDir::Files);
}

// A WAV file of 0.1 s of silence.
QString silentWav(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("quiet.wav"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    const quint32 samples = 4410;
    QByteArray h(
        "RIFF----WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data----", 44);
    const auto put = [&h](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = char((v >> (8 * i)) & 0xff);
    };
    put(4, 36 + samples * 2);
    put(40, samples * 2);
    f.write(h);
    f.write(QByteArray(int(samples * 2), '\0'));
    return path;
}

TEST(SoundBackends, NothingBeforeTheFirstSoundLoadsTheModuleTheFirstSoundDoes)
{
    QTemporaryDir dir;
    FakeClock clock;
    SoundBackends backends(clock, QStringLiteral(RK24_SOUND_MODULE_PATH));
    int lost = 0;
    backends.speech().setUnavailableHandler([&] { ++lost; });

    // What the program does while its windows come up.
    backends.media().close(QStringLiteral("rk24S1"));
    backends.media().setVolume(0.5);
    backends.speech().useChoicesFile(dir.filePath(QStringLiteral("rk24.voice.ini")));
    EXPECT_EQ(backends.speech().create(), speechInstalled());
    backends.speech().stop();
    EXPECT_EQ(backends.speech().status(), 0);
    EXPECT_FALSE(backends.loaded());

    EXPECT_TRUE(backends.media().open(QStringLiteral("rk24S1"), silentWav(dir),
                                      IMediaDevice::MediaType::WaveAudio));
    EXPECT_TRUE(backends.loaded()) << qPrintable(backends.problem());
    EXPECT_TRUE(backends.problem().isEmpty());
    EXPECT_DOUBLE_EQ(backends.media().volume(), 0.5);
    backends.media().close(QStringLiteral("rk24S1"));
    // The module's engine was made as the tape was offered; it has not connected.
    EXPECT_EQ(lost, 0);
    EXPECT_FALSE(backends.speechAbandoned());
    backends.speech().release();
}

TEST(SoundBackends, LoadedInIdleTimeOnceAWindowHasShown)
{
    FakeClock clock;
    SoundBackends backends(clock, QStringLiteral(RK24_SOUND_MODULE_PATH));
    backends.loadOnceShown();
    QCoreApplication::processEvents();
    EXPECT_FALSE(backends.loaded());
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return backends.loaded(); }, 2000));
}

TEST(SoundBackends, AMissingOrBrokenModuleLeavesSoundSilentAndSpeechUnavailable)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.so"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // A library of another kind: a Qt plug-in without the module's entry.
    const QString foreign = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                            QStringLiteral("/platforms/libqoffscreen.so");
    struct Case
    {
        const char *what;
        QString path;
        bool present;
    };
    const Case cases[] = {{"missing", dir.filePath(QStringLiteral("none.so")), false},
                          {"not a library", garbage, true},
                          {"another library", foreign, QFile::exists(foreign)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!QFile::exists(c.path) && c.present)
            continue;
        FakeClock clock;
        SoundBackends backends(clock, c.path);
        int lost = 0;
        backends.speech().setUnavailableHandler([&] { ++lost; });
        // A missing module is known at once: no tape. A broken one only once it is loaded: the
        // tape offered goes unavailable then.
        const bool offered = backends.speech().create();
        EXPECT_EQ(offered, c.present && speechInstalled());
        EXPECT_FALSE(backends.media().open(QStringLiteral("rk24S1"), silentWav(dir),
                                           IMediaDevice::MediaType::WaveAudio));
        EXPECT_FALSE(backends.loaded());
        EXPECT_FALSE(backends.problem().isEmpty());
        EXPECT_EQ(lost, offered ? 1 : 0);
        // Everything after does nothing.
        backends.media().play(QStringLiteral("rk24S1"), true, true);
        EXPECT_FALSE(backends.media().playing(QStringLiteral("rk24S1")));
        backends.speech().speak(QStringLiteral("次は、駅前です。"));
        EXPECT_FALSE(backends.speech().speaking());
        EXPECT_FALSE(backends.speech().create());
        EXPECT_FALSE(backends.speechAbandoned());
    }
}

TEST(SoundBackends, FoundBesideTheExecutableOrAtTheInstalledPlace)
{
    const QStringList places = SoundBackends::modulePlaces(QStringLiteral("/opt/x/bin"));
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(places.first(), QStringLiteral("/opt/x/bin/") + SoundBackends::moduleFileName());
#if defined(Q_OS_LINUX)
    // The install rules' folder, relative to the executable's: the package stays relocatable.
    ASSERT_EQ(places.size(), 2);
    EXPECT_TRUE(places[1].startsWith(QStringLiteral("/opt/x/lib")));
    EXPECT_TRUE(places[1].endsWith(QStringLiteral("/rk24/") + SoundBackends::moduleFileName()));
#endif
}

} // namespace
