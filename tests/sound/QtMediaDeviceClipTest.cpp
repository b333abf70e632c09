// SPDX-License-Identifier: MIT
#include "platform/QtClock.h"
#include "sound/QtMediaDevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A mono 16-bit tone of `ms` milliseconds at 8 kHz.
void writeTone(const QString &path, int ms)
{
    const quint32 frames = quint32(8 * ms);
    QByteArray data(int(frames * 2), '\0');
    for (quint32 i = 0; i < frames; ++i)
        qToLittleEndian(qint16(8000 * std::sin(i * 0.3)), data.data() + 2 * i);
    QByteArray head("RIFF");
    const auto le = [&](quint32 v, int bytes) {
        char b[4];
        qToLittleEndian(v, b);
        head.append(b, bytes);
    };
    le(36 + frames * 2, 4);
    head += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
    head += "data";
    le(frames * 2, 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head + data);
}

// Against the sound server the desktop runs (skipped where none answers): WAV files play as
// kept clips, no media player built, with the channel rules of every sound.
TEST(QtMediaDeviceClip, PlaysOnTheServerWithTheChannelRules)
{
    QtClock clock;
    QtMediaDevice media(clock);
    media.prepare();
    QElapsedTimer t;
    t.start();
    while (!media.serverReady() && t.elapsed() < 3000)
        QTest::qWait(20);
    if (!media.serverReady())
        GTEST_SKIP() << "no PulseAudio server answers";

    QTemporaryDir dir;
    const QString shortTone = dir.filePath(QStringLiteral("short.wav"));
    const QString longTone = dir.filePath(QStringLiteral("long.wav"));
    writeTone(shortTone, 300);
    writeTone(longTone, 3000);
    const QString a = QStringLiteral("rk24S1"), b = QStringLiteral("rk24S2");
    using T = IMediaDevice::MediaType;

    // Ends by itself, in about its length.
    ASSERT_TRUE(media.open(a, shortTone, T::WaveAudio));
    media.play(a, true, false);
    EXPECT_TRUE(media.playing(a));
    t.start();
    while (media.playing(a) && t.elapsed() < 3000)
        QTest::qWait(10);
    EXPECT_GE(t.elapsed(), 200);
    EXPECT_LT(t.elapsed(), 1500);

    // Channels overlap; a stop or a new sound on one silences it at once, the other plays on.
    ASSERT_TRUE(media.open(a, longTone, T::WaveAudio));
    media.play(a, true, false);
    ASSERT_TRUE(media.open(b, longTone, T::WaveAudio));
    media.play(b, true, false);
    EXPECT_TRUE(media.playing(a));
    EXPECT_TRUE(media.playing(b));
    media.stop(a);
    EXPECT_FALSE(media.playing(a));
    EXPECT_TRUE(media.playing(b));
    media.close(b);
    EXPECT_FALSE(media.playing(b));
    ASSERT_TRUE(media.open(b, shortTone, T::WaveAudio));
    media.play(b, true, false);
    EXPECT_TRUE(media.playing(b));

    // A synchronous play returns once its sound has been heard.
    ASSERT_TRUE(media.open(a, shortTone, T::WaveAudio));
    t.start();
    media.play(a, true, true);
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_FALSE(media.playing(a));

    EXPECT_EQ(media.playersMade(), 0);
    EXPECT_EQ(media.clipsPlayed(), 5);
}

} // namespace
