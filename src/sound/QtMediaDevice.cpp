#include "sound/QtMediaDevice.h"

#include "platform/IClock.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

struct QtMediaDevice::Channel
{
    QAudioOutput output;
    QMediaPlayer player;
    bool open = false;
    // Set when the sound started last has come to an end, by itself or by a failure.
    bool ended = true;
    bool failed = false;
};

QtMediaDevice::QtMediaDevice(IClock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

QtMediaDevice::~QtMediaDevice() = default;

QtMediaDevice::Channel *QtMediaDevice::find(const QString &alias) const
{
    const auto it = m_channels.find(alias);
    return it == m_channels.end() ? nullptr : it->second.get();
}

QtMediaDevice::Channel &QtMediaDevice::channel(const QString &alias)
{
    if (Channel *existing = find(alias))
        return *existing;
    auto created = std::make_unique<Channel>();
    Channel *ch = created.get();
    ch->player.setAudioOutput(&ch->output);
    connect(&ch->player, &QMediaPlayer::mediaStatusChanged, this,
            [ch](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    ch->ended = true;
                if (status == QMediaPlayer::InvalidMedia)
                    ch->failed = true;
            });
    connect(&ch->player, &QMediaPlayer::errorOccurred, this, [ch](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) {
            ch->failed = true;
            ch->ended = true;
        }
    });
    connect(&ch->player, &QMediaPlayer::playbackStateChanged, this,
            [ch](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::StoppedState)
                    ch->ended = true;
            });
    return *m_channels.emplace(alias, std::move(created)).first->second;
}

void QtMediaDevice::close(const QString &alias)
{
    Channel *ch = find(alias);
    if (!ch || !ch->open)
        return;
    ch->open = false;
    ch->player.stop();
    ch->player.setSource(QUrl());
}

bool QtMediaDevice::open(const QString &alias, const QString &path, MediaType)
{
    // The back end finds the format from the file itself; the type is the caller's expectation.
    Channel &ch = channel(alias);
    close(alias);
    ch.failed = false;
    ch.player.setSource(QUrl::fromLocalFile(path));
    const auto settled = [&ch] {
        const auto status = ch.player.mediaStatus();
        return ch.failed || status == QMediaPlayer::LoadedMedia ||
               status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::InvalidMedia;
    };
    m_clock.waitUntil(settled, openTimeoutMs);
    const auto status = ch.player.mediaStatus();
    if (ch.failed ||
        (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia)) {
        ch.player.setSource(QUrl());
        return false;
    }
    ch.open = true;
    return true;
}

void QtMediaDevice::play(const QString &alias, bool fromStart, bool sync)
{
    Channel *ch = find(alias);
    if (!ch || !ch->open)
        return;
    if (fromStart)
        ch->player.setPosition(0);
    ch->ended = false;
    ch->player.play();
    if (!sync)
        return;
    // A sound whose end never comes must not hold the program: give up a margin after its
    // length, once the back end knows the length (some only learn it while playing).
    const qint64 started = m_clock.elapsedMs();
    m_clock.waitUntil(
        [this, ch, started] {
            const qint64 length = ch->player.duration();
            return ch->ended ||
                   (length > 0 && m_clock.elapsedMs() - started > length + endMarginMs);
        },
        -1);
    if (!ch->ended)
        ch->player.stop();
}

void QtMediaDevice::stop(const QString &alias)
{
    if (Channel *ch = find(alias); ch && ch->open)
        ch->player.stop();
}

bool QtMediaDevice::playing(const QString &alias) const
{
    const Channel *ch = find(alias);
    return ch && ch->open && ch->player.playbackState() == QMediaPlayer::PlayingState;
}
