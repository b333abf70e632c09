// SPDX-License-Identifier: MIT
#include "sound/QtMediaDevice.h"

#include "platform/IClock.h"
#include "sound/MidiRenderer.h"
#include "sound/PulseOutput.h"
#include "sound/SoundClip.h"

#include <QAudioOutput>
#include <QDateTime>
#include <QFileInfo>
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
    // Set when the sound started last has come to an end, by itself or by a failure, or has
    // been silenced.
    bool ended = true;
    bool failed = false;
    // Not playing and at the start of the sound (or still loading it): play() starts at once.
    bool ready = true;
    // A MIDI player's synthesizer holds a whole soundfont (well over 100 MB): it is let go a
    // moment after its sound has ended, unless the sound is played again meanwhile.
    bool heavy = false;
    bool unloaded = false;
    // A MIDI file rendered to a WAV file (MidiRenderer) and played as one; while it renders, a
    // play waits for it.
    bool midi = false;
    bool rendering = false;
    bool playWhenRendered = false;
    QTimer idle;
    quint64 lastUse = 0;
    qint64 startedMs = 0;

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
    bool busy() const { return player.playbackState() == QMediaPlayer::PlayingState; }
};

struct QtMediaDevice::Channel
{
    std::vector<std::unique_ptr<Player>> players;
    Player *current = nullptr;             // the opened sound; none while the alias is closed
    std::shared_ptr<const SoundClip> clip; // or the opened sound as a kept clip
};

struct QtMediaDevice::KeptClip
{
    std::shared_ptr<const SoundClip> clip; // none: the file is not one to keep
    QDateTime modified;
    qint64 size = -1;
    quint64 lastUse = 0;
};

QtMediaDevice::QtMediaDevice(IClock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_midi(std::make_unique<MidiRenderer>()),
      m_pulse(std::make_unique<PulseOutput>())
{
    connect(m_pulse.get(), &PulseOutput::availabilityChanged, this, [this](bool available) {
        if (m_serverHandler)
            m_serverHandler(!available);
    });
    // Connected once the event loop runs, after the windows have been shown, so the first
    // sound finds the connection made.
    QTimer::singleShot(0, this, &QtMediaDevice::prepare);
}

void QtMediaDevice::prepare()
{
    m_pulse->start();
}

bool QtMediaDevice::serverReady() const
{
    return m_pulse->ready();
}

bool QtMediaDevice::serverLost() const
{
    return m_pulse->lost();
}

void QtMediaDevice::setServerHandler(std::function<void(bool lost)> handler)
{
    m_serverHandler = std::move(handler);
}

std::shared_ptr<const SoundClip> QtMediaDevice::clipFor(const QString &path)
{
    // Decoded again when the file has changed since.
    const QFileInfo info(path);
    KeptClip &kept = m_clips[path];
    kept.lastUse = ++m_uses;
    if (kept.size == info.size() && kept.modified == info.lastModified())
        return kept.clip;
    kept.size = info.size();
    kept.modified = info.lastModified();
    kept.clip = SoundClip::decode(path, clipBytes);
    // The clips used longest ago make way.
    for (;;) {
        qint64 total = 0;
        auto oldest = m_clips.end();
        for (auto it = m_clips.begin(); it != m_clips.end(); ++it) {
            if (!it->second.clip)
                continue;
            total += it->second.clip->samples.size();
            if (it->first != path &&
                (oldest == m_clips.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        if (total <= clipsBytes || oldest == m_clips.end())
            break;
        m_clips.erase(oldest);
    }
    return m_clips[path].clip;
}

QtMediaDevice::~QtMediaDevice() = default;

void QtMediaDevice::setVolume(double volume)
{
    IMediaDevice::setVolume(std::clamp(volume, 0.0, 1.0));
    m_pulse->setVolume(this->volume());
    for (const auto &[alias, channel] : m_channels)
        for (const auto &player : channel->players)
            player->output.setVolume(float(this->volume()));
}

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
    p.ready = false;
    p.player.setSource(QUrl());
    // The soundfont leaves the heap full of freed pieces: hand them back too.
    malloc_trim(0);
}

void QtMediaDevice::ended(Player &p)
{
    // An end that comes well before the sound's length after its start belongs to the run
    // before, reported after this one was started: this run goes on.
    const qint64 length = p.player.duration();
    if (!p.ended && length > 0 && (m_clock.elapsedMs() - p.startedMs) * 2 < length) {
        p.player.play();
        return;
    }
    p.ended = true;
    // Rewound while nothing waits for it, so the next play needs no seek; the pipeline is
    // paused at its end here, where seeking is safe.
    p.player.setPosition(0);
    p.ready = true;
    if (p.heavy)
        p.idle.start();
    dropLater(p);
}

void QtMediaDevice::dropLater(const Player &p)
{
    // Not from inside the player's own signal: a moment later, when the file has players beyond
    // the bound, the one used longest ago goes (never the alias's open sound).
    const Player *which = &p;
    QTimer::singleShot(0, this, [this, which] {
        for (auto &[alias, ch] : m_channels) {
            auto &players = ch->players;
            const auto it = std::find_if(players.begin(), players.end(),
                                         [&](const auto &q) { return q.get() == which; });
            if (it == players.end())
                continue;
            const QString path = (*it)->path;
            const auto count = std::count_if(players.begin(), players.end(),
                                             [&](const auto &q) { return q->path == path; });
            if (count <= ((*it)->heavy ? 1 : playersPerFile))
                return;
            // The one used longest ago: a pipeline that stalled never ends by itself.
            auto gone = players.end();
            for (auto q = players.begin(); q != players.end(); ++q)
                if ((*q)->path == path && q->get() != ch->current &&
                    (gone == players.end() || (*q)->lastUse < (*gone)->lastUse))
                    gone = q;
            if (gone != players.end()) {
                players.erase(gone);
                // A pipeline leaves the heap full of freed pieces: hand them back.
                malloc_trim(0);
            }
            return;
        }
    });
}

int QtMediaDevice::playersKept() const
{
    int kept = 0;
    for (const auto &[alias, ch] : m_channels)
        kept += int(ch->players.size());
    return kept;
}

void QtMediaDevice::setSource(Player &p)
{
    if (!p.midi) {
        p.player.setSource(QUrl::fromLocalFile(p.path));
        return;
    }
    p.rendering = true;
    Player *which = &p;
    m_midi->render(p.path, &p.player, [which](const QString &wavFile) {
        Player &q = *which;
        q.rendering = false;
        if (wavFile.isEmpty()) {
            // Not to be rendered (no soundfont loads, a file FluidSynth refuses, a full disk):
            // the back end gets the file as it is, as a synthesizer of its own.
            q.midi = false;
            q.heavy = true;
            q.player.setSource(QUrl::fromLocalFile(q.path));
        } else {
            q.player.setSource(QUrl::fromLocalFile(wavFile));
        }
        if (q.playWhenRendered) {
            q.playWhenRendered = false;
            q.player.play();
        }
    });
}

QtMediaDevice::Player &QtMediaDevice::makePlayer(Channel &ch, const QString &path, bool sequencer)
{
    auto made = std::make_unique<Player>();
    Player *p = made.get();
    p->path = path;
    p->midi = sequencer && m_midi->available();
    p->heavy = sequencer && !p->midi;
    p->lastUse = ++m_uses;
    p->idle.setSingleShot(true);
    p->idle.setInterval(midiIdleMs);
    // Also one silenced while it still runs: unheard, and it may be a pipeline that stands
    // still and would hold its soundfont for good.
    connect(&p->idle, &QTimer::timeout, this, [this, p] {
        if (p->ended)
            unload(*p);
    });
    p->output.setVolume(float(volume()));
    p->player.setAudioOutput(&p->output);
    connect(&p->player, &QMediaPlayer::mediaStatusChanged, this,
            [this, p](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    ended(*p);
                if (status == QMediaPlayer::InvalidMedia) {
                    p->failed = true;
                    p->ended = true;
                }
            });
    connect(&p->player, &QMediaPlayer::errorOccurred, this, [p](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) {
            p->failed = true;
            p->ended = true;
        }
    });
    // Loads in the back end's own threads (a MIDI file renders in one of ours); nothing here
    // waits for it.
    setSource(*p);
    ++m_playersMade;
    ch.players.push_back(std::move(made));
    return *p;
}

QtMediaDevice::Player &QtMediaDevice::playerFor(Channel &ch, const QString &path, bool sequencer)
{
    const bool heavy = sequencer && !m_midi->available();
    auto &players = ch.players;
    // A broken file may have been mended since: try it afresh.
    std::erase_if(players, [&](const auto &p) { return p->path == path && p->failed; });

    Player *ready = nullptr, *oldest = nullptr;
    int count = 0;
    for (const auto &p : players) {
        if (p->path != path)
            continue;
        ++count;
        if (!ready && (p->unloaded || (p->ready && !p->busy())))
            ready = p.get();
        if (!oldest || p->lastUse < oldest->lastUse)
            oldest = p.get();
    }
    if (ready || (oldest && count >= (heavy ? 1 : playersPerFile))) {
        Player &p = ready ? *ready : *oldest;
        p.lastUse = ++m_uses;
        if (p.unloaded) {
            p.unloaded = false;
            p.ready = true;
            setSource(p);
        }
        return p;
    }
    if (oldest) // every player of the file still runs: one more, within the bound
        return makePlayer(ch, path, sequencer);

    // A new file: the one unused longest makes way when the alias holds enough already.
    std::vector<QString> files;
    for (const auto &p : players)
        if (std::find(files.begin(), files.end(), p->path) == files.end())
            files.push_back(p->path);
    if (files.size() >= filesPerAlias) {
        const auto lastUse = [&](const QString &file) {
            quint64 last = 0;
            for (const auto &p : players)
                if (p->path == file)
                    last = std::max(last, p->lastUse);
            return last;
        };
        const QString gone =
            *std::min_element(files.begin(), files.end(), [&](const QString &a, const QString &b) {
                return lastUse(a) < lastUse(b);
            });
        std::erase_if(players, [&](const auto &p) { return p->path == gone; });
    }
    return makePlayer(ch, path, sequencer);
}

void QtMediaDevice::addSpare(const QString &alias, const QString &path)
{
    Channel *ch = find(alias);
    if (!ch)
        return;
    int count = 0;
    bool known = false, midi = false;
    for (const auto &p : ch->players) {
        if (p->path != path)
            continue;
        known = true;
        midi = midi || p->midi;
        ++count;
        if (p->ready && !p->busy())
            return;
    }
    // Only for a file the alias still keeps.
    if (known && count < playersPerFile)
        makePlayer(*ch, path, midi);
}

void QtMediaDevice::spareLater(const QString &alias, const Channel &ch, const Player &taken)
{
    if (taken.heavy)
        return;
    int count = 0;
    for (const auto &p : ch.players) {
        if (p->path != taken.path)
            continue;
        ++count;
        if (p.get() != &taken && p->ready && !p->busy())
            return;
    }
    if (count < playersPerFile)
        QTimer::singleShot(spareDelayMs, this,
                           [this, alias, path = taken.path] { addSpare(alias, path); });
}

void QtMediaDevice::silence(Player &p, bool release)
{
    // Stopping a playing pipeline waits on this thread for the back end's state change (a
    // loaded machine makes that a second): a sound that has to end goes quiet instead and runs
    // out unheard. A played-out MIDI player gives its soundfont back at once.
    p.ended = true;
    p.playWhenRendered = false;
    if (p.busy()) {
        p.output.setMuted(true);
        if (p.heavy)
            p.idle.start();
    } else if (p.heavy && release) {
        p.idle.start();
    }
}

void QtMediaDevice::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (ch && ch->clip) {
        ch->clip.reset();
        m_pulse->silence(alias);
    }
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
    // A sound to keep plays on the server's own stream while one has been reached (and plays
    // nothing while it is away); a MIDI file, a long sound or one libsndfile does not read
    // goes to a player.
    if (type != MediaType::Sequencer && (m_pulse->ready() || m_pulse->lost())) {
        if (auto clip = clipFor(path)) {
            slot->clip = std::move(clip);
            return true;
        }
    }
    Player &p = playerFor(*slot, path, type == MediaType::Sequencer);
    // A file still loading counts as open; one known to be broken does not.
    if (p.failed)
        return false;
    slot->current = &p;
    return true;
}

void QtMediaDevice::start(Player &p)
{
    p.output.setMuted(false);
    p.ready = false;
    p.ended = false;
    p.startedMs = m_clock.elapsedMs();
    if (p.rendering)
        p.playWhenRendered = true;
    else if (!p.busy())
        p.player.play();
}

bool QtMediaDevice::waitForEnd(Player &p)
{
    // A sound whose end never comes must not hold the program: give up when it does not load,
    // when it stands still, or a margin after its length once the back end knows it (some
    // learn it while playing).
    const qint64 started = p.startedMs;
    qint64 lastPosition = -1, movedMs = started;
    bool stalled = false;
    m_clock.waitUntil(
        [&] {
            const qint64 now = m_clock.elapsedMs();
            const qint64 position = p.player.position();
            if (position != lastPosition) {
                lastPosition = position;
                movedMs = now;
            }
            const qint64 length = p.player.duration();
            stalled = p.loaded() && p.busy() && now - movedMs > stallMs;
            return p.ended || stalled || (!p.loaded() && now - started > openTimeoutMs) ||
                   (length > 0 && now - started > length + endMarginMs);
        },
        -1);
    if (p.ended)
        return true;
    p.player.stop();
    p.ended = true;
    p.ready = true;
    if (p.heavy)
        p.idle.start();
    return !stalled;
}

void QtMediaDevice::play(const QString &alias, bool fromStart, bool sync)
{
    Channel *ch = find(alias);
    if (ch && ch->clip) {
        if (!fromStart && m_pulse->playing(alias))
            return;
        m_pulse->play(alias, ch->clip);
        ++m_clipsPlayed;
        if (sync)
            m_clock.waitUntil([&] { return !m_pulse->playing(alias); }, -1);
        return;
    }
    if (!ch || !ch->current)
        return;
    Player *p = ch->current;
    if (p->failed)
        return;
    p->idle.stop();
    if (p->unloaded) {
        p->unloaded = false;
        p->ready = true;
        setSource(*p);
    }
    if (fromStart && !p->ready) {
        // No ready player was to be had: restarted where it is. A playing one is stopped
        // (which pauses the pipeline and rewinds it there, waiting on the back end), except a
        // MIDI one, whose stop would wait on its synthesizer.
        if (p->busy() && !p->heavy)
            p->player.stop();
        else
            p->player.setPosition(0);
    }
    start(*p);
    spareLater(alias, *ch, *p);
    if (!sync || waitForEnd(*p) || p->heavy)
        return;
    // A restarted pipeline that stands still never ends: once more on a new player (a MIDI one
    // would load a second soundfont). The stalled one is the first to go.
    p->lastUse = 0;
    p = &makePlayer(*ch, p->path, p->midi);
    ch->current = p;
    start(*p);
    waitForEnd(*p);
}

void QtMediaDevice::stop(const QString &alias)
{
    Channel *ch = find(alias);
    if (ch && ch->clip)
        m_pulse->silence(alias);
    else if (ch && ch->current)
        silence(*ch->current, false);
}

bool QtMediaDevice::playing(const QString &alias) const
{
    const Channel *ch = find(alias);
    if (ch && ch->clip)
        return m_pulse->playing(alias);
    // A MIDI sound still rendering counts: it starts as soon as it is rendered.
    return ch && ch->current && !ch->current->output.isMuted() &&
           (ch->current->busy() || ch->current->playWhenRendered);
}
