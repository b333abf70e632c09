// SPDX-License-Identifier: MIT
#include "ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Sums tones into a buffer of doubles whose length is fixed at construction, then converts it to
// 16 bits. add() mixes into what is already there, so tones may overlap, and samples() leaves the
// mix unchanged.
ToneSynth::ToneSynth(int sampleRate, double totalSeconds)
    : m_rate(sampleRate), m_mix(size_t(std::lround(sampleRate * totalSeconds)), 0.0)
{
}

void ToneSynth::add(const Tone &tone)
{
    constexpr double edge = 0.004; // seconds of attack and of release
    const auto first = size_t(std::lround(tone.start * m_rate));
    const auto count = size_t(std::lround(tone.length * m_rate));
    // A tone that runs past the end of the buffer is cut there; the buffer does not grow.
    for (size_t n = 0; n < count && first + n < m_mix.size(); ++n) {
        const double t = double(n) / m_rate;
        const double phase = 2 * std::numbers::pi * tone.frequency * t;
        double wave;
        if (tone.square) {
            wave = std::sin(phase) >= 0 ? 0.6 : -0.6;
        } else {
            // Bell partials: the fundamental, a softer octave and a faint twelfth.
            wave = std::sin(phase) + 0.35 * std::sin(2 * phase) * std::exp(-4 * t) +
                   0.12 * std::sin(3 * phase) * std::exp(-8 * t);
            // 1 + 0.35 + 0.12, the most the partials can add up to, so the wave stays within -1 to
            // 1.
            wave /= 1.47;
        }
        double envelope = tone.level * std::exp(-tone.decay * t);
        // Ramps up from 0 at the start, and the next line ramps down towards the end: 0.001 s in,
        // the factor is 0.25.
        envelope *= std::min(1.0, t / edge);
        envelope *= std::min(1.0, (tone.length - t) / edge);
        m_mix[first + n] += wave * envelope;
    }
}

std::vector<int16_t> ToneSynth::samples() const
{
    double peak = 0;
    for (double v : m_mix)
        peak = std::max(peak, std::abs(v));
    // A peak of 1.9 gives 0.5, while 0.8 is left as it is. Values therefore stay within 0.95 of
    // full scale and fit int16_t.
    const double scale = peak > 0.95 ? 0.95 / peak : 1.0;
    std::vector<int16_t> out(m_mix.size());
    for (size_t i = 0; i < m_mix.size(); ++i)
        out[i] = int16_t(std::lround(m_mix[i] * scale * 32767));
    return out;
}
