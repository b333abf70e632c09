// SPDX-License-Identifier: MIT
// MIDI files become WAV samples in memory, so they play wherever WAV plays.
#include "sound/MidiRenderer.h"
#include "common/TestFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// One track: a note of `ticks` at 480 ticks a beat and 120 beats a minute (a beat is 0.5 s).
QByteArray oneNote(int ticks)
{
    QByteArray track;
    auto var = [&](quint32 v) {
        QByteArray bytes(1, char(v & 0x7F));
        while (v >>= 7)
            bytes.prepend(char(0x80 | (v & 0x7F)));
        track += bytes;
    };
    var(0);
    track += QByteArray::fromHex("c009"); // glockenspiel, which rings for seconds
    var(0);
    track += QByteArray::fromHex("903c64"); // note on, middle C
    var(quint32(ticks));
    track += QByteArray::fromHex("803c00");
    var(0);
    track += QByteArray::fromHex("ff2f00");
    QByteArray file = QByteArray("MThd") + QByteArray::fromHex("00000006000000010"
                                                               "1e0");
    QByteArray length(4, '\0');
    qToBigEndian(quint32(track.size()), length.data());
    return file + "MTrk" + length + track;
}

double seconds(const QByteArray &wav)
{
    return double(wav.size() - 44) / (MidiRenderer::sampleRate * 4);
}

struct MidiRendererTest : ::testing::Test
{
    void SetUp() override
    {
        soundFont = MidiRenderer::findSoundFont();
        if (soundFont.isEmpty())
            GTEST_SKIP() << "no FluidSynth or no General MIDI soundfont (timgm6mb-soundfont)";
    }
    QTemporaryDir dir;
    QString soundFont;
};

TEST_F(MidiRendererTest, ANoteBecomesAWavOfItsLengthAndItsRelease)
{
    const QString midi = writeFile(dir.filePath("c.mid"), oneNote(480));
    QString error;
    const QByteArray wav = MidiRenderer::renderFile(midi, soundFont, &error);
    ASSERT_FALSE(wav.isEmpty()) << error.toStdString();
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(MidiRenderer::sampleRate));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
    // The half second of the note and its fading ring, however long the instrument would ring.
    EXPECT_GE(seconds(wav), 0.5);
    EXPECT_LE(seconds(wav), 0.5 + MidiRenderer::releaseMs / 1000.0 + 0.05);
    // Sound in the note's time.
    const auto *s = reinterpret_cast<const qint16 *>(wav.constData() + 44);
    const qsizetype n = (wav.size() - 44) / 2;
    int loudest = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(n, MidiRenderer::sampleRate); ++i)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian(s[i]))));
    EXPECT_GT(loudest, 300);
}

TEST_F(MidiRendererTest, WhatIsNoMidiFileIsRefusedWithAReason)
{
    QByteArray cut = oneNote(480);
    cut.chop(10);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mid", QByteArray()},
        {"wave.mid", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16)},
        {"header.mid", QByteArray("MThd")},
        {"huge.mid", QByteArray("MThd") + QByteArray(MidiRenderer::maxFileBytes, '\0')},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_TRUE(
            MidiRenderer::renderFile(writeFile(dir.filePath(c.name), c.bytes), soundFont, &error)
                .isEmpty())
            << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // A track cut short plays what it holds, or nothing: never more than the bound.
    const QByteArray wav =
        MidiRenderer::renderFile(writeFile(dir.filePath("cut.mid"), cut), soundFont);
    EXPECT_LE(seconds(wav), MidiRenderer::maxSeconds);

    QString error;
    EXPECT_TRUE(MidiRenderer::renderFile(writeFile(dir.filePath("ok.mid"), oneNote(48)),
                                         dir.filePath("no.sf2"), &error)
                    .isEmpty());
    EXPECT_TRUE(error.contains("soundfont")) << error.toStdString();
}

TEST_F(MidiRendererTest, RendersOffTheCallersThreadOnceForAnUnchangedFile)
{
    MidiRenderer renderer;
    const QString midi = writeFile(dir.filePath("c.mid"), oneNote(100));
    int calls = 0;
    QString first;
    QObject context;
    renderer.render(midi, &context, [&](const QString &wav) {
        ++calls;
        first = wav;
    });
    EXPECT_EQ(calls, 0); // returned before the rendering
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    ASSERT_FALSE(first.isEmpty());
    QFile wav(first);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(wav.readAll(), MidiRenderer::renderFile(midi, soundFont));
    wav.close();

    QString again;
    renderer.render(midi, &context, [&](const QString &file) { again = file; });
    EXPECT_EQ(again, first); // the same file, at once

    // Changed on disk (a longer note, a longer file): rendered afresh.
    writeFile(dir.filePath("c.mid"), oneNote(960));
    QString changed;
    renderer.render(midi, &context, [&](const QString &file) { changed = file; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 10000));
    EXPECT_GT(QFileInfo(changed).size(), QFileInfo(first).size());

    // Taken away by a cleaner: rendered again.
    QFile::remove(changed);
    QString back;
    renderer.render(midi, &context, [&](const QString &file) { back = file; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !back.isEmpty(); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(back));

    // No MIDI file: an empty path, so the caller plays the file as it is.
    QString refused = "unset";
    renderer.render(writeFile(dir.filePath("x.mid"), "RIFF"), &context,
                    [&](const QString &file) { refused = file; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused != "unset"; }, 10000));
    EXPECT_EQ(refused, QString());

    // A caller gone before the end hears nothing.
    bool heard = false;
    auto *gone = new QObject;
    renderer.render(writeFile(dir.filePath("d.mid"), oneNote(120)), gone,
                    [&](const QString &) { heard = true; });
    delete gone;
    QTest::qWait(1000);
    EXPECT_FALSE(heard);
}

// The program's sample chimes: how long they take to render (a figure, not a bound).
TEST_F(MidiRendererTest, SampleChimesRender)
{
    for (const char *name : {"chime.mid", "step3.mid", "tape3.mid"}) {
        const QString path = QStringLiteral(RK24_SOURCE_DIR "/data/sounds/") + name;
        QElapsedTimer timer;
        timer.start();
        QString error;
        const QByteArray wav = MidiRenderer::renderFile(path, soundFont, &error);
        const qint64 ms = timer.elapsed();
        ASSERT_FALSE(wav.isEmpty()) << name << ": " << error.toStdString();
        std::printf("midi %s: %.2f s of sound rendered in %lld ms (%s)\n", name, seconds(wav),
                    static_cast<long long>(ms), qPrintable(QFileInfo(soundFont).fileName()));
    }
}

} // namespace
