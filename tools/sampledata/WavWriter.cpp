// SPDX-License-Identifier: MIT
#include "WavWriter.h"

#include <QtEndian>

namespace {

// Builds a WAV file in memory: a 44-byte header, then the samples, with every number written
// little-endian. The sizes come from the sample count beforehand, so the header needs no patching
// afterwards.
void put32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

QByteArray WavWriter::encode(const std::vector<int16_t> &samples, int sampleRate)
{
    constexpr uint16_t channels = 1;
    constexpr uint16_t bitsPerSample = 16;
    constexpr uint16_t blockAlign = channels * bitsPerSample / 8;
    const uint32_t dataBytes = uint32_t(samples.size()) * blockAlign;

    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36. For 100 samples it is 236.
    put32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    // Size of the format fields from here to the data tag.
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, uint32_t(sampleRate));
    // Bytes per second: 44100 at a rate of 22050.
    put32(out, uint32_t(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bitsPerSample);
    out.append("data", 4);
    put32(out, dataBytes);
    // The cast keeps the bit pattern, so -1 is written as FF FF.
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}
