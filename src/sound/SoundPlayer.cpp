// SPDX-License-Identifier: MIT
#include "sound/SoundPlayer.h"

#include "core/PathUtil.h"
#include "platform/IClock.h"

#include <utility>

namespace {

// Trims spaces only, not other white space.
QString trimSpaces(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

const QString channels[] = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                            QStringLiteral("S4")};

} // namespace

SoundPlayer::SoundPlayer(IMediaDevice &media, IClock &clock, QString exeBaseName)
    : m_media(media), m_clock(clock), m_exeBaseName(std::move(exeBaseName))
{
}

QString SoundPlayer::alias(const QString &Channel) const
{
    return m_exeBaseName + Channel;
}

std::optional<IMediaDevice::MediaType> SoundPlayer::mediaTypeOf(const QString &FileName)
{
    // Only the last three characters count: no dot needed, ".wave" is not a wave file.
    const QString key = trimSpaces(FileName.right(3).toUpper());
    if (key == QLatin1String("WAV"))
        return IMediaDevice::MediaType::WaveAudio;
    if (key == QLatin1String("MP3"))
        return IMediaDevice::MediaType::MpegVideo;
    if (key == QLatin1String("MID"))
        return IMediaDevice::MediaType::Sequencer;
    return std::nullopt;
}

void SoundPlayer::PlaySnd(const QString &FileName, const QString &Channel, int16_t Sync,
                          int16_t WaitMs)
{
    // A missing file leaves whatever plays on the channel alone.
    if (FileName.isEmpty() || !PathUtil::isOrdinaryFile(FileName))
        return;

    const QString name = alias(Channel);
    m_media.close(name);

    const auto type = mediaTypeOf(FileName);
    if (!type)
        return;
    if (!m_media.open(name, FileName, *type))
        return;

    if (Sync != 0) {
        m_media.play(name, true, true);
        // A negative wait would be a near-endless sleep; it means no wait.
        if (WaitMs > 0)
            m_clock.wait(WaitMs);
    } else {
        m_media.stop(name);
        m_media.play(name, true, false);
    }
}

void SoundPlayer::CloseAllSnd()
{
    for (const QString &channel : channels)
        m_media.close(alias(channel));
}
