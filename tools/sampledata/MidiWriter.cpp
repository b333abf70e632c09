// SPDX-License-Identifier: MIT
#include "MidiWriter.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Collects notes in ticks and encodes them as a one-track MIDI file. note() only stores; encode()
// expands each note into an on and an off event, sorts them together with the tempo and instrument
// events, and writes each one after its distance in ticks from the event before. The track is
// built before the headers are written because its chunk starts with its length.
struct Event
{
    int tick;
    int order; // note-offs go before note-ons at the same tick
    QByteArray bytes;
};

void putBig32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putBig16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

} // namespace

MidiWriter::MidiWriter(int microsecondsPerQuarter, int program, int channel)
    : m_tempo(microsecondsPerQuarter), m_program(program), m_channel(channel)
{
}

void MidiWriter::note(int start, int length, int key, int velocity)
{
    m_notes.push_back(Note{start, length, key, velocity});
}

// Built from the low end, prepending higher groups: 480 gives 0x60, then 0x83 in front, so the
// bytes are 83 60. Zero still yields one byte.
QByteArray MidiWriter::variableLength(uint32_t value)
{
    QByteArray out(1, char(value & 0x7F));
    while (value >>= 7)
        out.prepend(char(0x80 | (value & 0x7F)));
    return out;
}

QByteArray MidiWriter::encode() const
{
    // The channel shares a byte with the message type, so it is held to four bits.
    const char ch = char(m_channel & 0x0F);
    std::vector<Event> events;
    QByteArray tempo("\xFF\x51\x03", 3);
    tempo.append(char((m_tempo >> 16) & 0xFF))
        .append(char((m_tempo >> 8) & 0xFF))
        .append(char(m_tempo & 0xFF));
    // Order 0 puts tempo and instrument ahead of notes at tick 0.
    events.push_back(Event{0, 0, tempo});
    events.push_back(
        Event{0, 0, QByteArray().append(char(0xC0 | ch)).append(char(m_program & 0x7F))});
    int end = 0;
    for (const Note &n : m_notes) {
        events.push_back(Event{
            n.start, 2,
            QByteArray().append(char(0x90 | ch)).append(char(n.key)).append(char(n.velocity))});
        // With order 1, a key ending at tick 480 is released before the same key starts again
        // there; the other way round, the release would cut off the new note.
        events.push_back(
            Event{n.start + n.length, 1,
                  QByteArray().append(char(0x80 | ch)).append(char(n.key)).append(char(0))});
        end = std::max(end, n.start + n.length);
    }
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    QByteArray track;
    int now = 0;
    for (const Event &e : events) {
        // The sort keeps this difference from going negative, which the unsigned cast could not
        // carry.
        track += variableLength(uint32_t(e.tick - now));
        track += e.bytes;
        now = e.tick;
    }
    track += variableLength(uint32_t(end - now));
    // The explicit length is needed because the literal contains a zero byte.
    track += QByteArray("\xFF\x2F\x00", 3);

    QByteArray out("MThd", 4);
    // Length of the three 16-bit fields that follow.
    putBig32(out, 6);
    putBig16(out, 0); // format 0
    putBig16(out, 1); // one track
    putBig16(out, TicksPerQuarter);
    out.append("MTrk", 4);
    putBig32(out, uint32_t(track.size()));
    out += track;
    return out;
}
