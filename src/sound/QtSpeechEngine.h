#pragma once

#include "sound/ISpeechEngine.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QThread>
#include <QVoice>
#include <atomic>
#include <functional>

class QTextToSpeech;

// Speech through Qt TextToSpeech (speech-dispatcher on Linux). A Japanese voice is chosen when
// the engine has one. The voice settings live here while the program runs.
//
// The engine lives on a thread of its own: connecting to speech-dispatcher takes more than a
// second, which would otherwise hold up the start of the program. Speaking and stopping are
// handed over and return at once; the settings dialog asks and waits.
class QtSpeechEngine : public ISpeechEngine
{
public:
    QtSpeechEngine();
    ~QtSpeechEngine() override;

    bool create() override;
    void release() override;
    void speak(const QString &text) override;
    void stop() override;
    int32_t status() override;
    void settingsDialog(QWidget *owner, const QString &title) override;
    bool speaking() const override;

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

private:
    // Runs on the speech thread: later, or waiting for it to finish.
    void post(std::function<void()> work) const;
    void runAndWait(const std::function<void()> &work) const;
    // On the speech thread.
    bool start(const QString &engineName);
    void preferJapanese();

    mutable QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread; owns the engine
    QTextToSpeech *m_tts = nullptr;
    bool m_created = false;
    std::atomic<int> m_state{0};
};
