#include "sound/QtMediaDevice.h"

#include "platform/IClock.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <malloc.h>

struct QtMediaDevice::Player
{
    QString path;
    QAudioOutput output;
    QMediaPlayer player;
    // Set when the sound started last has come to an end, by itself or by a failure.
    bool ended = true;
    bool failed = false;
    // A MIDI player's synthesizer holds a whole soundfont (well over 100 MB): it is let go a
    // moment after its sound has ended, unless the sound is played again meanwhile.
    bool heavy = false;
    bool unloaded = false;
    QTimer idle;
    quint64 lastUse = 0;

    bool loaded() const
    {
        switch (player.mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia:
            return true;
        default:
            return false;
        }
    }
};

struct QtMediaDevice::Channel
{
    std::vector<std::unique_ptr<Player>> players;
    Player *current = nullptr; // the opened sound; none while the alias is closed
};

QtMediaDevice::QtMediaDevice(IClock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

QtMediaDevice::~QtMediaDevice() = default;

QtMediaDevice::Channel *QtMediaDevice::find(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() ? nullptr : it->second.get();
}

void QtMediaDevice::unload(Player &p)
{
    if (p.unloaded)
        return;
    p.unloaded = true;
    p.ended = true;
    p.player.setSource(QUrl());
    // The soundfont leaves the heap full of freed pieces: hand them back too.
    malloc_trim(0);
}

QtMediaDevice::Player &QtMediaDevice::playerFor(Channel &ch, const QString &path, bool heavy)
{
    auto &players = ch.players;
    const auto same = std::find_if(players.begin(), players.end(),
                                   [&](const auto &p) { return p->path == path; });
    if (same != players.end()) {
        Player &p = **same;
        if (!p.failed) {
            p.lastUse = ++m_uses;
            if (p.unloaded) {
                p.unloaded = false;
                p.player.setSource(QUrl::fromLocalFile(path));
            }
            return p;
        }
        // It may have been mended since: try it afresh.
        players.erase(same);
    }
    if (players.size() >= playersPerAlias) {
        const auto oldest =
            std::min_element(players.begin(), players.end(),
                             [](const auto &a, const auto &b) { return a->lastUse < b->lastUse; });
        players.erase(oldest);
    }

    auto made = std::make_unique<Player>();
    Player *p = made.get();
    p->path = path;
    p->heavy = heavy;
    p->lastUse = ++m_uses;
    p->idle.setSingleShot(true);
    p->idle.setInterval(midiIdleMs);
    connect(&p->idle, &QTimer::timeout, this, [this, p] {
        if (p->ended && p->player.playbackState() != QMediaPlayer::PlayingState)
            unload(*p);
    });
    p->player.setAudioOutput(&p->output);
    connect(&p->player, &QMediaPlayer::mediaStatusChanged, this,
            [this, p](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    p->ended = true;
                if (status == QMediaPlayer::InvalidMedia)
                    p->failed = true;
                if (p->heavy && status == QMediaPlayer::EndOfMedia)
                    p->idle.start();
            });
    connect(&p->player, &QMediaPlayer::errorOccurred, this, [p](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) {
            p->failed = true;
            p->ended = true;
        }
    });
    connect(&p->player, &QMediaPlayer::playbackStateChanged, this,
            [p](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::StoppedState)
                    p->ended = true;
            });
    // Loads in the back end's own threads; nothing here waits for it.
    p->player.setSource(QUrl::fromLocalFile(path));
    ++m_playersMade;
    players.push_back(std::move(made));
    return *p;
}

void QtMediaDevice::silence(Player &p, bool release)
{
    // Stopping a playing pipeline waits on this thread for the back end's state change (a
    // loaded machine makes that a second): a sound that has to end goes quiet instead and runs
    // out unheard. A played-out MIDI player gives its soundfont back at once.
    p.ended = true;
    if (p.player.playbackState() == QMediaPlayer::PlayingState)
        p.output.setMuted(true);
    else if (p.heavy && release)
        p.idle.start();
}

void QtMediaDevice::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch || !ch->current)
        return;
    // The player keeps its file loaded for the next time it is asked for.
    Player &p = *ch->current;
    ch->current = nullptr;
    silence(p, true);
}

bool QtMediaDevice::open(const QString &alias, const QString &path, MediaType type)
{
    // The back end finds the format from the file itself; the type is the caller's expectation.
    auto &slot = m_channels[alias];
    if (!slot)
        slot = std::make_unique<Channel>();
    close(alias);
    Player &p = playerFor(*slot, path, type == MediaType::Sequencer);
    // A file still loading counts as open; one known to be broken does not.
    if (p.failed)
        return false;
    slot->current = &p;
    return true;
}

void QtMediaDevice::play(const QString &alias, bool fromStart, bool sync)
{
    Channel *ch = find(alias);
    if (!ch || !ch->current)
        return;
    Player *p = ch->current;
    if (p->failed)
        return;
    p->idle.stop();
    if (p->unloaded) {
        p->unloaded = false;
        p->player.setSource(QUrl::fromLocalFile(p->path));
    }
    p->output.setMuted(false);
    if (fromStart && p->player.position() != 0)
        p->player.setPosition(0);
    p->ended = false;
    if (p->player.playbackState() != QMediaPlayer::PlayingState)
        p->player.play();
    if (!sync)
        return;
    // A sound whose end never comes must not hold the program: give up when it does not load,
    // or a margin after its length once the back end knows it (some learn it while playing).
    const qint64 started = m_clock.elapsedMs();
    m_clock.waitUntil(
        [this, p, started] {
            const qint64 waited = m_clock.elapsedMs() - started;
            const qint64 length = p->player.duration();
            return p->ended || (!p->loaded() && waited > openTimeoutMs) ||
                   (length > 0 && waited > length + endMarginMs);
        },
        -1);
    if (!p->ended)
        p->player.stop();
}

void QtMediaDevice::stop(const QString &alias)
{
    Channel *ch = find(alias);
    if (ch && ch->current)
        silence(*ch->current, false);
}

bool QtMediaDevice::playing(const QString &alias) const
{
    const Channel *ch = find(alias);
    return ch && ch->current && !ch->current->output.isMuted() &&
           ch->current->player.playbackState() == QMediaPlayer::PlayingState;
}
