// SPDX-License-Identifier: MIT
#pragma once

#include "sound/IMediaDevice.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

// Records every command in the words of the multimedia command strings ("close X",
// "open \"path\" type waveaudio alias X wait", "stop X", "play X from 0", "play X from 0 wait").
// Sounds never end on their own: a sync play ends at once, an async one plays until stopped,
// closed or finishSound().
class FakeMediaDevice : public IMediaDevice
{
public:
    void close(const QString &alias) override
    {
        log << QStringLiteral("close ") + alias;
        open_.erase(alias);
        playing_.remove(alias);
    }

    bool open(const QString &alias, const QString &path, MediaType type) override
    {
        log << QStringLiteral("open \"%1\" type %2 alias %3 wait").arg(path, typeName(type), alias);
        if (failOpen.contains(path))
            return false;
        open_[alias] = path;
        return true;
    }

    void play(const QString &alias, bool fromStart, bool sync) override
    {
        log << QStringLiteral("play ") + alias +
                   (fromStart ? QStringLiteral(" from 0") : QString()) +
                   (sync ? QStringLiteral(" wait") : QString());
        if (!open_.count(alias))
            return;
        if (sync) {
            if (onSyncPlay)
                onSyncPlay(alias);
        } else {
            playing_.insert(alias);
        }
    }

    void stop(const QString &alias) override
    {
        log << QStringLiteral("stop ") + alias;
        playing_.remove(alias);
    }

    bool playing(const QString &alias) const override { return playing_.contains(alias); }
    bool serverLost() const override { return lost_; }
    void setServerHandler(std::function<void(bool lost)> handler) override
    {
        serverHandler = std::move(handler);
    }
    // The sound server going away (true) or coming back (false), as the device would tell it.
    void serverGone(bool lost)
    {
        lost_ = lost;
        if (serverHandler)
            serverHandler(lost);
    }
    std::function<void(bool lost)> serverHandler;

    // The path open on an alias, empty when closed.
    QString openPath(const QString &alias) const
    {
        const auto it = open_.find(alias);
        return it == open_.end() ? QString() : it->second;
    }
    void finishSound(const QString &alias) { playing_.remove(alias); }

    static QString typeName(MediaType type)
    {
        switch (type) {
        case MediaType::WaveAudio:
            return QStringLiteral("waveaudio");
        case MediaType::MpegVideo:
            return QStringLiteral("mpegvideo");
        case MediaType::Sequencer:
            return QStringLiteral("sequencer");
        }
        return {};
    }

    QStringList log;
    QSet<QString> failOpen;                               // paths whose open fails
    std::function<void(const QString &alias)> onSyncPlay; // runs while a sync play "plays"

private:
    std::map<QString, QString> open_;
    QSet<QString> playing_;
    bool lost_ = false;
};
