// SPDX-License-Identifier: MIT
#include "FareCsv.h"
#include "Hy3Tool.h"
#include "MidiWriter.h"
#include "SampleSounds.h"
#include "TapeSource.h"
#include "WavWriter.h"
#include "common/TestFiles.h"
#include "core/DataIo.h"
#include "core/TapeFile.h"

#include <QFile>
#include <QTextStream>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Compares the sample routes and sounds kept in the source tree with what the generators produce
// now, and runs the routes through the readers as well. The route and sound tests share this
// directory, which RK24_SOURCE_DIR fixes at build time. The remaining tests need no files: they
// check the WAV and MIDI writers byte by byte on small inputs.
const QString dataDir = QStringLiteral(RK24_SOURCE_DIR "/data");

// The committed files are what `ninja sampledata` makes from the sources beside them, and the
// program's own readers take them.
TEST(SampleDataTest, RoutesAreUpToDateWithTheirSourcesAndLoad)
{
    // Route 0, set from an empty keypad, is made from route 1's sources.
    const std::pair<const char *, const char *> routesAndSources[] = {
        {"0", "1"}, {"1", "1"}, {"2", "2"}};
    for (const auto &[number, sourceNumber] : routesAndSources) {
        SCOPED_TRACE(number);
        const QString route = QString::fromLatin1(number);
        const QString source = QString::fromLatin1(sourceNumber);
        const QString routes = dataDir + QStringLiteral("/routes/");
        const QString csv = routes + QStringLiteral("src/") + source + QStringLiteral(".csv");
        const QString txt = routes + QStringLiteral("src/") + source + QStringLiteral("tp.txt");
        const QString hy3 = routes + route + QStringLiteral(".hy3");
        const QString tape = routes + route + QStringLiteral("tp.csv");

        const std::vector<FareRow> rows = FareCsv::parse(QString::fromUtf8(readFile(csv)), csv);
        EXPECT_EQ(readFile(hy3), DataIo::encodeHy3(rows));
        EXPECT_EQ(readFile(tape), TapeSource::toTapeCsv(QString::fromUtf8(readFile(txt)), txt));

        DataIo io;
        int16_t count = 0;
        EXPECT_EQ(io.ReadFareFile(hy3, 0, count), DataIo::ReadOutcome::Ok);
        EXPECT_EQ(count, int16_t(rows.size()));
        const TapeParse parsed = TapeFile::read(tape);
        EXPECT_TRUE(parsed.ok());
        EXPECT_TRUE(parsed.warnings.empty());

        QString out, err;
        QTextStream o(&out), e(&err);
        // Warnings still leave the status at 0, so the captured err text is examined as well.
        EXPECT_EQ(Hy3Tool(o, e).run({"check", hy3, tape}), 0);
        e.flush();
        // The samples are long routes: late-night fares of four digits are warned about, no more.
        for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains(QStringLiteral(": 警告: "))) << line.toStdString();
    }
}

TEST(SampleDataTest, SoundsAreWhatTheGeneratorMakes)
{
    for (const SampleSound &sound : SampleSounds::all()) {
        SCOPED_TRACE(sound.fileName.toStdString());
        const QByteArray committed =
            readFile(dataDir + QStringLiteral("/sounds/") + sound.fileName);
        // Guards the indexing below, and also the final comparison: a generator that fails gives
        // an empty array there, which must not equal an empty file.
        ASSERT_FALSE(committed.isEmpty());
        if (sound.fileName.endsWith(QLatin1String(".mp3"))) {
            // The encoder's bytes belong to its version; the frame sync shows it is MP3.
            EXPECT_EQ(uchar(committed[0]), 0xFF);
            // The sync is eleven set bits: all of the first byte and the top three here. The mask
            // drops the version and layer bits. A file starting with an ID3 tag would fail.
            EXPECT_EQ(uchar(committed[1]) & 0xE0, 0xE0);
            continue;
        }
        QString error;
        EXPECT_EQ(committed, sound.make(error).value_or(QByteArray()));
    }
}

TEST(SampleDataTest, WavHeaderCountsTheBytesThatFollow)
{
    // Both int16_t extremes are included; five samples of two bytes give the 10 data bytes after
    // the 44-byte header.
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
    const QByteArray wav = WavWriter::encode(samples, 22050);
    ASSERT_EQ(wav.size(), 44 + 10);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out the tag and itself: 54 - 8 = 46.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(wav.constData() + 4), uint32_t(wav.size() - 8));
    EXPECT_EQ(qFromLittleEndian<uint32_t>(wav.constData() + 24), 22050u);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(wav.constData() + 28), 44100u); // bytes a second
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<uint32_t>(wav.constData() + 40), 10u);
    // Byte 8 of the data is the fifth sample.
    EXPECT_EQ(qFromLittleEndian<int16_t>(wav.constData() + 44 + 8), int16_t(-32768));
}

TEST(SampleDataTest, MidiDeltaTimesUseVariableLengthQuantities)
{
    // Seven bits go in each byte, highest group first, with the top bit set on all but the last:
    // 480 = 3 * 128 + 96 gives 83 60. Values holding a zero byte need an explicit length, or
    // QByteArray would stop at it.
    const std::pair<uint32_t, QByteArray> cases[] = {
        {0, QByteArray("\x00", 1)},
        {0x7F, "\x7F"},
        {0x80, QByteArray("\x81\x00", 2)},
        {480, "\x83\x60"},
        {0x3FFF, "\xFF\x7F"},
        {0x4000, QByteArray("\x81\x80\x00", 3)},
        {0x0FFFFFFF, "\xFF\xFF\xFF\x7F"},
    };
    for (const auto &[value, bytes] : cases)
        EXPECT_EQ(MidiWriter::variableLength(value), bytes) << value;

    MidiWriter midi(500000, 11);
    midi.note(0, 480, 60, 100);
    const QByteArray smf = midi.encode();
    EXPECT_EQ(smf.left(4), "MThd");
    EXPECT_EQ(smf.mid(14, 4), "MTrk");
    // The track length excludes the 14-byte file header and the track's own 8-byte tag and length,
    // hence 22.
    EXPECT_EQ(qFromBigEndian<uint32_t>(smf.constData() + 18), uint32_t(smf.size() - 22));
    // The track must close with the end-of-track event.
    EXPECT_EQ(smf.right(3), QByteArray("\xFF\x2F\x00", 3));
}

} // namespace
