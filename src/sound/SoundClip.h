// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// A short sound decoded once into 16-bit samples (libsndfile: WAV in its many codings, FLAC,
// Ogg, MP3 and the rest it reads), kept to be played again without decoding.
struct SoundClip
{
    QByteArray samples; // interleaved, signed 16-bit, machine order
    int rate = 0;
    int channels = 0;

    int frameBytes() const { return channels * 2; }
    qint64 frames() const { return samples.size() / frameBytes(); }
    qint64 lengthMs() const { return rate ? frames() * 1000 / rate : 0; }

    // The file decoded, or null when it is no sound libsndfile reads or decodes to more than
    // maxBytes of samples (a long sound is left to a streaming player).
    static std::shared_ptr<const SoundClip> decode(const QString &path, qint64 maxBytes);
};
