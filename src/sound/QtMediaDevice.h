#pragma once

#include "sound/IMediaDevice.h"

#include <QObject>
#include <map>
#include <memory>

class IClock;
class QAudioOutput;
class QMediaPlayer;

// One QMediaPlayer with its own audio output per alias, so the channels play independently.
// Waits (opening, a synchronous play) go through the clock: windows paint, input waits.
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

    // Longest wait for a file to open.
    static constexpr int openTimeoutMs = 3000;
    // How long past its length a synchronous sound may take before it is given up.
    static constexpr int endMarginMs = 5000;

private:
    struct Channel;
    Channel &channel(const QString &alias);
    Channel *find(const QString &alias) const;

    IClock &m_clock;
    std::map<QString, std::unique_ptr<Channel>> m_channels;
};
