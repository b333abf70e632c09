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
class QtSpeechEngine : public ISpeechEngine
{
public:
    static constexpr int answerTimeoutMs = 2000;
    static constexpr int connectTimeoutMs = 10000;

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

    // What the settings dialog edits. All of these do nothing without an engine.
    bool created() const { return m_created; }
    static QStringList engines();
    QString engine() const;
    // Switches to another engine, keeping rate, pitch and volume. False when it cannot start.
    bool setEngine(const QString &name);
    QList<QVoice> voices() const;
    QVoice voice() const;
    void setVoice(const QVoice &voice);
    double rate() const;
    void setRate(double rate);
    double pitch() const;
    void setPitch(double pitch);
    double volume() const;
    void setVolume(double volume);

    // What the speech thread works on; shared with the work handed to it, so a stuck thread
    // never reaches into this object after it is gone.
    struct Core;

private:
    // Runs on the speech thread: later, or waiting at most answerTimeoutMs for it to finish.
    void post(std::function<void(Core &)> work) const;
    bool ask(std::function<void(Core &)> work) const;
    void abandon() const;
    void watchConnection();
    // Hands the connection over to the speech thread, once.
    void startConnecting() const;

    std::shared_ptr<Core> m_core;
    QThread *m_thread = nullptr;  // left running, never deleted, once abandoned
    QObject *m_context = nullptr; // lives on m_thread; owns the engine
    bool m_created = false;
    mutable bool m_abandoned = false;
    QTimer m_connectWatch; // on the windows' thread, until the engine has connected
    mutable QElapsedTimer m_sinceCreate;
    mutable bool m_connectPosted = false;
    VoiceChoices m_choices;
    QString m_choicesPath;
    ReadingSpeech *m_readings = nullptr;
};
