#pragma once

#include "sound/IMediaDevice.h"

#include <QObject>
#include <map>
#include <memory>
#include <vector>

class IClock;

// Each alias holds a few players of its own, one per file it has played lately, so the channels
// play independently and a sound played again reuses its loaded pipeline: no new source, no
// tear-down of a playing pipeline on the windows' thread. Opening never waits for the media;
// only a synchronous play waits, through the clock (windows paint, input waits). A sound that
// has to end goes quiet rather than being stopped, since stopping waits on the back end; a MIDI
// player lets its soundfont go soon after its sound has ended.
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

    // Longest a synchronous sound may take to load.
    static constexpr int openTimeoutMs = 3000;
    // How long past its length a synchronous sound may take before it is given up.
    static constexpr int endMarginMs = 5000;
    // How long a MIDI player keeps its soundfont after its sound has ended.
    static constexpr int midiIdleMs = 750;
    // Loaded files kept per alias; the one unused longest makes way for a new one.
    static constexpr size_t playersPerAlias = 4;

    // How many players have been made so far (each is one pipeline of the back end).
    int playersMade() const { return m_playersMade; }

private:
    struct Player;
    struct Channel;
    Channel *find(const QString &alias) const;
    Player &playerFor(Channel &ch, const QString &path, bool heavy);
    void unload(Player &p);
    void silence(Player &p, bool release);

    IClock &m_clock;
    std::map<QString, std::unique_ptr<Channel>> m_channels;
    int m_playersMade = 0;
    quint64 m_uses = 0;
};
