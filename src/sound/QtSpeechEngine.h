// SPDX-License-Identifier: MIT
#pragma once

#include "sound/ISpeechEngine.h"
#include "sound/VoiceChoices.h"

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVoice>
#include <functional>
#include <memory>

class QThread;
class ReadingSpeech;

// Speech through Qt TextToSpeech (speech-dispatcher on Linux). A Japanese voice is chosen when
// the engine has one. The voice settings live here while the program runs.
//
// The engine lives on a thread of its own: connecting to speech-dispatcher takes more than a
// second, which would otherwise hold up the start of the program. The connection starts once
// the windows' event loop runs (or at the first call that needs the engine), so a server that
// has to be started first does not compete with the windows for the processor. Speaking and
// stopping are handed over and return at once; what needs an answer (release, the settings dialog's
// queries) waits at most answerTimeoutMs. A server that does not answer by then, or does not
// connect within connectTimeoutMs, is given up: its thread is left to the operating system,
// every later call returns at once and the unavailable handler runs.
//
// A server that goes away (ended, or restarted) is noticed through a silent connection of our
// own to it, which ends when the server does: the speech library itself never tells, and some of
// its calls crash once its connection is gone. The engine of that connection is never called
// again; the unavailable handler runs, and every reconnectMs a new engine is tried as soon as
// a server listens at the address again, with the voice settings of the old one. Once it has
// connected the available-again handler runs.
class QtSpeechEngine : public ISpeechEngine
{
public:
    static constexpr int answerTimeoutMs = 2000;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int healthCheckMs = 500;
    static constexpr int reconnectMs = 2000;

    QtSpeechEngine();
    ~QtSpeechEngine() override;

    bool create() override;
    void release() override;
    void speak(const QString &text) override;
    void stop() override;
    int32_t status() override;
    void settingsDialog(QWidget *owner, const QString &title) override;
    bool speaking() const override;
    // The engine in use once connected; before that the one chosen, if any.
    QString engineName() const override;
    // The choices of an earlier run come back when the engine connects; the dialog writes them.
    void useChoicesFile(const QString &path) override;
    // What stands in front of this engine and makes the readings: the dialog offers its choice
    // and speaks the test phrase through it.
    void setReadings(ReadingSpeech *readings) { m_readings = readings; }
    ReadingSpeech *readings() const { return m_readings; }
    // What the dialog shows now, as it would be kept.
    VoiceChoices currentChoices() const;

    // True once the engine has been given up; its thread may still be stuck in the server.
    bool abandoned() const { return m_abandoned; }
    // True while the server is gone and a new one is waited for.
    bool lost() const { return m_phase == Phase::Lost; }
    // True once connected to a server that is still there.
    bool connected() const { return m_phase == Phase::Connected; }

    // What the settings dialog edits. All of these do nothing without an engine.
    bool created() const { return m_created; }
    static QStringList engines();
    QString engine() const;
    // Switches to another engine, keeping rate, pitch and volume. False when it cannot start.
    bool setEngine(const QString &name);
    QList<QVoice> voices() const;
    QVoice voice() const;
    void setVoice(const QVoice &voice);
    double rate() const { return m_values.rate; }
    void setRate(double rate);
    double pitch() const { return m_values.pitch; }
    void setPitch(double pitch);
    double volume() const { return m_values.volume; }
    void setVolume(double volume);

    // The voice settings, kept here so that they are read without asking the server (a server
    // gone in the middle of such a question crashes the library) and carry over to the engine
    // of a new connection.
    struct Values
    {
        double rate = 0.0;
        double pitch = 0.0;
        double volume = 1.0;
        QString engineName;
        QString voiceName;
        bool known = false; // read from the first server, or set by the user
    };

    // What the speech thread works on; shared with the work handed to it, so a stuck thread
    // never reaches into this object after it is gone. One per connection.
    struct Core;

private:
    enum class Phase
    {
        Idle,       // created, not yet connecting
        Connecting, // the speech thread is making the connection
        Connected,
        Lost, // the server went away or never came: waiting for one
        Abandoned
    };

    // Runs on the speech thread: later, or waiting at most answerTimeoutMs for it to finish.
    void post(std::function<void(Core &)> work) const;
    bool ask(std::function<void(Core &)> work) const;
    void abandon() const;
    void tick();
    // Hands the connection over to the speech thread; the first one waits for the event loop.
    void startConnecting() const;
    // The server has gone (true), checked at once from this thread.
    bool serverGone();
    void loseServer();

    std::shared_ptr<Core> m_core;
    QThread *m_thread = nullptr;  // left running, never deleted, once abandoned
    QObject *m_context = nullptr; // lives on m_thread; owns the engine
    bool m_created = false;
    mutable bool m_abandoned = false;
    mutable Phase m_phase = Phase::Idle;
    mutable bool m_reportedLost = false;
    mutable QTimer m_watch; // on the windows' thread: the connection made, watched, made again
    mutable QElapsedTimer m_sinceConnect;
    Values m_values;
    VoiceChoices m_choices;
    QString m_choicesPath;
    ReadingSpeech *m_readings = nullptr;
};
