// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// MP3 through the LAME library (Debian libmp3lame-dev).
class Mp3Encoder
{
public:
    // Constant bit rate mono. Nothing when the library is missing or fails; error says why.
    static std::optional<QByteArray> encode(const std::vector<int16_t> &samples, int sampleRate,
                                            int kbps, QString &error);
};
