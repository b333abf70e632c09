// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

// A set of sound devices addressed by alias, each holding at most one opened sound. The Qt
// implementation plays through Qt Multimedia; tests use a fake that records the commands.
class IMediaDevice
{
public:
    enum class MediaType
    {
        WaveAudio,
        MpegVideo,
        Sequencer
    };

    virtual ~IMediaDevice() = default;

    // Stops and frees the alias; harmless when it is not open.
    virtual void close(const QString &alias) = 0;
    // Opens the file on the alias without waiting for it to load. False when the file is known
    // not to be a sound the device can open; the alias then stays closed. A file found broken
    // only while it loads plays nothing.
    virtual bool open(const QString &alias, const QString &path, MediaType type) = 0;
    // Starts the opened sound (from its beginning when fromStart). With sync the call returns
    // only when the sound has ended; the windows keep painting and take no input meanwhile.
    virtual void play(const QString &alias, bool fromStart, bool sync) = 0;
    // Stops the sound; the alias stays open.
    virtual void stop(const QString &alias) = 0;
    // True while the alias's sound is audible.
    virtual bool playing(const QString &alias) const = 0;
    // Loudness of every alias, 0 (silent) to 1 (as recorded); kept for sounds opened later.
    virtual void setVolume(double volume) { m_volume = volume; }
    double volume() const { return m_volume; }
    // True while the sound server the device played on has gone away and none listens yet:
    // nothing can be heard meanwhile.
    virtual bool serverLost() const { return false; }
    // Told each time the server goes (true) and comes back (false).
    virtual void setServerHandler(std::function<void(bool lost)> handler) { (void)handler; }

private:
    double m_volume = 1.0;
};
