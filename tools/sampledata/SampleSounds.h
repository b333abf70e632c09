// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The sounds the program ships with, one for every sound setting of the options window.
struct SampleSound
{
    QString fileName;
    QString setting; // the options label the file is meant for
    // Nothing when it cannot be made here (MP3 without the encoder library); error says why.
    std::function<std::optional<QByteArray>(QString &error)> make;
};

namespace SampleSounds {

std::vector<SampleSound> all();

} // namespace SampleSounds
