// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// Mixes bell-like tones into a mono buffer: each tone a few harmonics under an exponential
// decay, with a short attack and release so nothing clicks.
class ToneSynth
{
public:
    struct Tone
    {
        double start = 0;  // seconds
        double length = 0; // seconds
        double frequency = 0;
        double level = 0.5;  // peak, 0..1
        double decay = 3.0;  // 1/s; 0 keeps the level
        bool square = false; // a hard electronic beep instead of a bell
    };

    ToneSynth(int sampleRate, double totalSeconds);

    void add(const Tone &tone);
    // The mix in 16 bits, scaled down only if the tones together would clip.
    std::vector<int16_t> samples() const;
    int sampleRate() const { return m_rate; }

private:
    int m_rate;
    std::vector<double> m_mix;
};
