#include "sound/QtMediaDevice.h"

#include "platform/IClock.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>

struct QtMediaDevice::Player
{
    QString path;
    QAudioOutput output;
    QMediaPlayer player;
    // Set when the sound started last has come to an end, by itself or by a failure.
    bool ended = true;
    bool failed = false;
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

QtMediaDevice::Player &QtMediaDevice::playerFor(Channel &ch, const QString &path)
{
    auto &players = ch.players;
    const auto same = std::find_if(players.begin(), players.end(),
                                   [&](const auto &p) { return p->path == path; });
    if (same != players.end()) {
        if (!(*same)->failed) {
            (*same)->lastUse = ++m_uses;
            return **same;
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
    p->lastUse = ++m_uses;
    p->player.setAudioOutput(&p->output);
    connect(&p->player, &QMediaPlayer::mediaStatusChanged, this,
            [p](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    p->ended = true;
                if (status == QMediaPlayer::InvalidMedia)
                    p->failed = true;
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

void QtMediaDevice::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch || !ch->current)
        return;
    // The player keeps its file loaded for the next time it is asked for.
    if (ch->current->player.playbackState() != QMediaPlayer::StoppedState)
        ch->current->player.stop();
    ch->current = nullptr;
}

bool QtMediaDevice::open(const QString &alias, const QString &path, MediaType)
{
    // The back end finds the format from the file itself; the type is the caller's expectation.
    auto &slot = m_channels[alias];
    if (!slot)
        slot = std::make_unique<Channel>();
    close(alias);
    Player &p = playerFor(*slot, path);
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
    if (fromStart && p->player.position() != 0)
        p->player.setPosition(0);
    p->ended = false;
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
    if (ch && ch->current && ch->current->player.playbackState() != QMediaPlayer::StoppedState)
        ch->current->player.stop();
}

bool QtMediaDevice::playing(const QString &alias) const
{
    const Channel *ch = find(alias);
    return ch && ch->current && ch->current->player.playbackState() == QMediaPlayer::PlayingState;
}
