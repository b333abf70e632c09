// SPDX-License-Identifier: MIT
#include "sound/SoundClip.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A PCM WAV file: the header says `frames` frames, `data` follows as it is.
QByteArray wav(int rate, int channels, int bits, quint32 frames, const QByteArray &data)
{
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // Bytes of one frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, 8-bit mono gives
    // 1.
    const quint32 block = quint32(channels * bits / 8);
    // Comes from `frames`, not from the size of `data`, so a case can declare more or less than it
    // holds: 1000 mono 16-bit frames declare 2000 bytes even when only 6 follow.
    const quint32 dataBytes = frames * block;
    // 36 is what follows the RIFF size field before the samples: 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's head.
    return QByteArray("RIFF") + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) +
           le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate) * block) +
           le16(quint16(block)) + le16(quint16(bits)) + "data" + le32(dataBytes) + data;
}

QByteArray samples16(std::initializer_list<qint16> values)
{
    QByteArray b;
    for (qint16 v : values) {
        char le[2];
        qToLittleEndian(v, le);
        b.append(le, 2);
    }
    return b;
}

TEST(SoundClip, DecodesWhatIsThereAndRefusesTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Twelve bytes with both extremes of the range, read as six mono frames or three stereo ones.
    const QByteArray ramp = samples16({0, 1000, -1000, 32767, -32768, 7});
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Counts the samples inside the data chunk, not the file: "data past its chunk" has 12
        // bytes of data but declares 4, and passes with a bound of 10.
        qint64 maxBytes;
        QByteArray expected; // empty: refused
        int rate;
        int channels;
    };
    // In the 8-bit case each byte loses 128 and moves up 8 bits: 0xff becomes 127 << 8 = 32512,
    // and 0x00 becomes -32768.
    const Case cases[] = {
        {"16-bit mono", wav(8000, 1, 16, 6, ramp), 1 << 20, ramp, 8000, 1},
        {"16-bit stereo", wav(22050, 2, 16, 3, ramp), 1 << 20, ramp, 22050, 2},
        // 8-bit samples are unsigned: 0x80 is silence.
        {"8-bit", wav(11025, 1, 8, 3, QByteArray("\x80\xff\x00", 3)), 1 << 20,
         samples16({0, 127 << 8, -32768}), 11025, 1},
        {"cut after three frames", wav(8000, 1, 16, 1000, ramp.left(6)), 1 << 20, ramp.left(6),
         8000, 1},
        {"exactly the bound", wav(8000, 1, 16, 6, ramp), 12, ramp, 8000, 1},
        {"longer than the bound", wav(8000, 1, 16, 6, ramp), 10, {}, 0, 0},
        {"data past its chunk", wav(8000, 1, 16, 2, ramp), 10, ramp.left(4), 8000, 1},
        {"no samples", wav(8000, 1, 16, 0, {}), 1 << 20, {}, 0, 0},
        {"empty file", {}, 1 << 20, {}, 0, 0},
        {"text", "not a sound at all, only words", 1 << 20, {}, 0, 0},
        {"header cut", wav(8000, 1, 16, 6, ramp).left(30), 1 << 20, {}, 0, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("%1.wav").arg(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Decoding opens the file by its path, so the buffered bytes must be on disk by then.
        f.close();
        const auto clip = SoundClip::decode(path, c.maxBytes);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(clip, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_EQ(clip->samples, c.expected) << c.what;
        EXPECT_EQ(clip->rate, c.rate) << c.what;
        EXPECT_EQ(clip->channels, c.channels) << c.what;
    }
    EXPECT_EQ(SoundClip::decode(dir.filePath(QStringLiteral("missing.wav")), 1 << 20), nullptr);
}

} // namespace
