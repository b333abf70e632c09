// SPDX-License-Identifier: MIT
#pragma once

#include "sound/IMediaDevice.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class IClock;
class MidiRenderer;
class PulseOutput;
struct SoundClip;

// Each alias holds players of its own for the files it has played lately, so the channels play
// independently and a sound played again reuses its loaded pipeline. A player is rewound as soon
// as its sound ends, where the pipeline rests, so the next play starts at once without a seek;
// a file asked for again while its sound still runs plays on another player of its own. A
// pipeline restarted in the middle of its sound (a seek while playing, or a stop and play) now
// and then stands still for good in the back end and never reports its end: that happens only
// when all of a file's players are busy, and a synchronous sound that stands still plays once
// more on a new player. Opening never waits for the media; only a synchronous play waits,
// through the clock (windows paint, input waits). A sound that has to end goes quiet rather
// than being stopped, since stopping waits on the back end. A MIDI file is rendered to samples
// once (MidiRenderer) and plays like a WAV file; where it cannot be, the back end plays the file
// itself, and such a MIDI player lets its soundfont go soon after its sound has ended.
//
// Where a PulseAudio server listens, a short sound libsndfile reads (WAV, MP3, ...) skips all
// of that: it is decoded once, kept, and played on a stream of its alias kept open
// (PulseOutput), so a click neither builds nor stops a pipeline. When that server goes away
// nothing plays (the sound server handler hears of it) until one listens again, and the next
// sound plays on the new one.
class QtMediaDevice : public QObject, public IMediaDevice
{
    Q_OBJECT
public:
    explicit QtMediaDevice(IClock &clock, QObject *parent = nullptr);
    ~QtMediaDevice() override;

    void close(const QString &alias) override;
    bool open(const QString &alias, const QString &path, MediaType type) override;
    void play(const QString &alias, bool fromStart, bool sync) override;
    void stop(const QString &alias) override;
    bool playing(const QString &alias) const override;
    void setVolume(double volume) override;
    bool serverLost() const override;
    void setServerHandler(std::function<void(bool lost)> handler) override;

    // Connects to the sound server now rather than at the first sound.
    void prepare();
    // A PulseAudio server listens: short sounds play as kept clips.
    bool serverReady() const;

    // Longest a synchronous sound may take to load.
    static constexpr int openTimeoutMs = 3000;
    // How long past its length a synchronous sound may take before it is given up.
    static constexpr int endMarginMs = 5000;
    // How long a synchronous sound's position may stand still before it is given up.
    static constexpr int stallMs = 300;
    // How long a MIDI player keeps its soundfont after its sound has ended.
    static constexpr int midiIdleMs = 750;
    // Files kept per alias; the one unused longest makes way for a new one.
    static constexpr size_t filesPerAlias = 4;
    // Players kept per file: those still running out unheard and one ready at the start. A
    // MIDI file has one, as each holds a whole soundfont. A synchronous play that stood still
    // adds one for a while; the player used longest ago goes once a sound has ended.
    static constexpr int playersPerFile = 3;
    // How soon after a file's last ready player was taken another is made; by then the step
    // that took it has been drawn.
    static constexpr int spareDelayMs = 200;
    // Decoded sounds kept, in bytes of samples; a longer sound streams through a player.
    static constexpr qint64 clipBytes = 8 << 20;
    static constexpr qint64 clipsBytes = 24 << 20;

    // How many players have been made so far, and how many are kept now (each one pipeline of
    // the back end).
    int playersMade() const { return m_playersMade; }
    int playersKept() const;
    // How many sounds played as kept clips.
    int clipsPlayed() const { return m_clipsPlayed; }

private:
    struct Player;
    struct Channel;
    Channel *find(const QString &alias) const;
    Player &playerFor(Channel &ch, const QString &path, bool sequencer);
    Player &makePlayer(Channel &ch, const QString &path, bool sequencer);
    // The file into the player: as it is, or a MIDI file's rendered samples.
    void setSource(Player &p);
    void addSpare(const QString &alias, const QString &path);
    void spareLater(const QString &alias, const Channel &ch, const Player &taken);
    void ended(Player &p);
    void dropLater(const Player &p);
    void start(Player &p);
    bool waitForEnd(Player &p);
    void unload(Player &p);
    void silence(Player &p, bool release);
    std::shared_ptr<const SoundClip> clipFor(const QString &path);
    struct KeptClip;

    IClock &m_clock;
    std::unique_ptr<MidiRenderer> m_midi;
    std::map<QString, std::unique_ptr<Channel>> m_channels;
    std::unique_ptr<PulseOutput> m_pulse;
    std::map<QString, KeptClip> m_clips;
    std::function<void(bool)> m_serverHandler;
    int m_clipsPlayed = 0;
    int m_playersMade = 0;
    quint64 m_uses = 0;
};
