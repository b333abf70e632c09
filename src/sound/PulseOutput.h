// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>

struct SoundClip;

// Plays decoded clips on the PulseAudio server (or one speaking its protocol), one stream per
// alias kept open between sounds. The connection and its streams live on a thread of their
// own; nothing here waits for the server: a new sound flushes what the stream still holds of
// the last one, writes the new one and uncorks, all sent without waiting for an answer. So a
// click never pays a round trip, and a new sound silences the old one at once.
//
// A lost server is noticed through the connection: its streams are let go and a new
// connection waits for a server to listen again; the next sound after that plays on it.
class PulseOutput : public QObject
{
    Q_OBJECT
public:
    explicit PulseOutput(QObject *parent = nullptr);
    ~PulseOutput() override;

    // Connects to the server, once; later calls do nothing. Cheap on this thread.
    void start();
    // A server has been reached and listens now: clips can be played.
    bool ready() const { return m_state == State::Ready; }
    // A server was reached and has gone away; none listens yet.
    bool lost() const { return m_state == State::Lost; }

    // The clip from its start on the alias; whatever the alias played goes quiet at once.
    void play(const QString &alias, std::shared_ptr<const SoundClip> clip);
    void silence(const QString &alias);
    // True until the alias's clip has been heard to its end (or silenced).
    bool playing(const QString &alias) const;
    void setVolume(double volume);
    // How many streams have been opened so far.
    int streamsMade() const { return m_streamsMade; }

    // How much of a sound the server holds ahead of the listener.
    static constexpr int bufferMs = 40;

signals:
    // The server went away (false) or one listens again (true).
    void availabilityChanged(bool available);

private:
    enum class State
    {
        Off,
        Connecting,
        Ready,
        Lost
    };
    struct Impl;
    struct Voice;
    void contextChanged(quint64 serial, int paState);
    void connectAgain();

    std::unique_ptr<Impl> d;
    State m_state = State::Off;
    bool m_everReady = false;
    int m_streamsMade = 0;
};
