// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// A RIFF WAVE file of 16-bit signed mono PCM.
class WavWriter
{
public:
    static QByteArray encode(const std::vector<int16_t> &samples, int sampleRate);
};
