// SPDX-License-Identifier: MIT
#include "SampleSounds.h"

#include "MidiWriter.h"
#include "Mp3Encoder.h"
#include "ToneSynth.h"
#include "WavWriter.h"

#include <cmath>

namespace {

constexpr int WavRate = 22050;
constexpr int Mp3Rate = 44100;
constexpr int Mp3Kbps = 64;

double key(int midiKey)
{
    return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0);
}

using Synth = std::function<ToneSynth(int rate)>;

// "ピンポーン": the two falling bell tones of a stop-request chime.
ToneSynth busChime(int rate)
{
    ToneSynth s(rate, 1.5);
    s.add({0.00, 0.60, key(88), 0.55, 3.0}); // E6
    s.add({0.30, 1.20, key(84), 0.60, 2.2}); // C6
    return s;
}

// "ピンポンポーン": three rising bells before an announcement.
ToneSynth risingChime(int rate)
{
    ToneSynth s(rate, 1.4);
    s.add({0.00, 0.50, key(72), 0.45, 3.5}); // C5
    s.add({0.22, 0.50, key(76), 0.45, 3.5}); // E5
    s.add({0.44, 0.96, key(79), 0.55, 2.4}); // G5
    return s;
}

// Route set: a quick rising triad.
ToneSynth keitoTone(int rate)
{
    ToneSynth s(rate, 0.8);
    s.add({0.00, 0.30, key(79), 0.45, 6.0}); // G5
    s.add({0.11, 0.30, key(84), 0.45, 6.0}); // C6
    s.add({0.22, 0.58, key(88), 0.50, 4.5}); // E6
    return s;
}

// A key of the route keypad.
ToneSynth keyBeep(int rate)
{
    ToneSynth s(rate, 0.09);
    s.add({0.00, 0.07, 1600.0, 0.30, 0.0, true});
    return s;
}

// Stepping: a short "pin-pon".
ToneSynth stepPinPon(int rate)
{
    ToneSynth s(rate, 0.6);
    s.add({0.00, 0.30, key(83), 0.50, 7.0}); // B5
    s.add({0.15, 0.45, key(79), 0.55, 6.0}); // G5
    return s;
}

// Stepping, value 1: a single "pin".
ToneSynth stepPin(int rate)
{
    ToneSynth s(rate, 0.35);
    s.add({0.00, 0.35, key(84), 0.55, 8.0}); // C6
    return s;
}

SampleSound wav(const QString &name, const QString &setting, ToneSynth (*synth)(int))
{
    return {name, setting, [synth](QString &) -> std::optional<QByteArray> {
                return WavWriter::encode(synth(WavRate).samples(), WavRate);
            }};
}

SampleSound mp3(const QString &name, const QString &setting, ToneSynth (*synth)(int))
{
    return {name, setting, [synth](QString &error) {
                return Mp3Encoder::encode(synth(Mp3Rate).samples(), Mp3Rate, Mp3Kbps, error);
            }};
}

// Four bell notes a quaver apart at 120 beats a minute, the last left to ring.
QByteArray fourNoteChime(const int (&keys)[4])
{
    MidiWriter midi(500000, 11); // vibraphone
    const int quaver = MidiWriter::TicksPerQuarter / 2;
    for (int i = 0; i < 4; ++i)
        midi.note(i * quaver, i == 3 ? 3 * quaver : 2 * quaver, keys[i], 100);
    return midi.encode();
}

} // namespace

namespace SampleSounds {

std::vector<SampleSound> all()
{
    return {
        wav(QStringLiteral("keito.wav"), QStringLiteral("系統設定時のサウンド"), keitoTone),
        wav(QStringLiteral("key.wav"), QStringLiteral("リセット時のサウンド"), keyBeep),
        {QStringLiteral("chime.mid"), QStringLiteral("放送前のサウンド（常に鳴らす）"),
         [](QString &) -> std::optional<QByteArray> {
             return fourNoteChime({77, 81, 84, 89}); // F5 A5 C6 F6, rising
         }},
        wav(QStringLiteral("tape1.wav"), QStringLiteral("放送前のサウンド「1」の場合"), busChime),
        mp3(QStringLiteral("tape2.mp3"), QStringLiteral("放送前のサウンド「2」の場合"),
            risingChime),
        {QStringLiteral("tape3.mid"), QStringLiteral("放送前のサウンド「3」の場合"),
         [](QString &) -> std::optional<QByteArray> {
             return fourNoteChime({89, 84, 81, 77}); // falling: the end of the line
         }},
        wav(QStringLiteral("step.wav"), QStringLiteral("送り・戻し時のサウンド（常に鳴らす）"),
            stepPinPon),
        wav(QStringLiteral("step1.wav"), QStringLiteral("送り・戻し時のサウンド「1」の場合"),
            stepPin),
        mp3(QStringLiteral("step2.mp3"), QStringLiteral("送り・戻し時のサウンド「2」の場合"),
            stepPinPon),
        {QStringLiteral("step3.mid"), QStringLiteral("送り・戻し時のサウンド「3」の場合"),
         [](QString &) -> std::optional<QByteArray> {
             MidiWriter midi(500000, 9);   // glockenspiel
             midi.note(0, 240, 84, 100);   // C6
             midi.note(240, 480, 91, 100); // G6
             return midi.encode();
         }},
    };
}

} // namespace SampleSounds
