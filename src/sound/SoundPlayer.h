// SPDX-License-Identifier: MIT
#pragma once

#include "sound/IMediaDevice.h"

#include <QString>
#include <cstdint>
#include <optional>

class IClock;

// Plays short sound files on the four channels "S1".."S4". A channel is a device alias named
// after the executable, so each channel holds one sound and different channels overlap. Fails
// silently: a missing, unknown or broken file just plays nothing.
class SoundPlayer
{
public:
    SoundPlayer(IMediaDevice &media, IClock &clock, QString exeBaseName);

    // Sync != 0 returns when the sound has ended, then sleeps WaitMs.
    void PlaySnd(const QString &FileName, const QString &Channel, int16_t Sync, int16_t WaitMs);
    void CloseAllSnd();

    // The device alias of a channel: executable base name + channel.
    QString alias(const QString &Channel) const;
    // The device type for a path, from its last three characters; none when not a sound.
    static std::optional<IMediaDevice::MediaType> mediaTypeOf(const QString &FileName);

private:
    IMediaDevice &m_media;
    IClock &m_clock;
    QString m_exeBaseName;
};
