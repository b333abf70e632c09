// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// A Standard MIDI File of format 0: one track on one channel, a tempo, an instrument, notes.
class MidiWriter
{
public:
    static constexpr int TicksPerQuarter = 480;

    MidiWriter(int microsecondsPerQuarter, int program, int channel = 0);

    // Times in ticks from the start of the track.
    void note(int start, int length, int key, int velocity);

    QByteArray encode() const;

    // A MIDI variable-length quantity: seven bits a byte, the high bit set on all but the last.
    static QByteArray variableLength(uint32_t value);

private:
    struct Note
    {
        int start, length, key, velocity;
    };
    int m_tempo;
    int m_program;
    int m_channel;
    std::vector<Note> m_notes;
};
